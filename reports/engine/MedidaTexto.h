#pragma once
// Medida e quebra de texto pelas mesmas métricas com que o pintor desenha:
// larguras em milímetros, proporcionais ao tamanho da fonte (sem arredondamento
// de pixel), de modo que uma linha medida aqui cabe igual na prévia, na
// impressora e no PDF.
#include "reports/engine/Documento.h"

#include <QFont>
#include <QStringList>

namespace rel {

// Quanto um texto pode passar da largura do seu elemento sem ser cortado (o
// respiro entre colunas); a quebra de linhas usa a mesma medida.
constexpr double kFolgaMm = 0.5;

// Família do relatório seguida das substitutas, para caracteres que ela não
// tem (símbolos, emoji, outras escritas).
QStringList familiasFonte();

// Fonte do relatório com `pixels` de corpo (eme), sem hinting.
QFont fonteEmPixels(const Fonte& f, double pixels);

// Largura do texto impresso, em milímetros.
double larguraTextoMm(const QString& texto, const Fonte& f);

// Linhas do texto que cabem em `larguraMm` (mais a folga), quebradas entre palavras; uma
// palavra maior que a largura é dividida entre caracteres. "\n" força a quebra.
// Nenhum caractere se perde: cada palavra aparece inteira, na ordem.
QStringList quebraEmLinhas(const QString& texto, const Fonte& f, double larguraMm);

} // namespace rel
