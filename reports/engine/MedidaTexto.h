#pragma once
// Medida e quebra de texto pelas mesmas fontes e avanços com que a prévia, a
// impressora e o PDF dispõem o texto (FontesRelatorio): larguras em
// milímetros, de modo que uma linha medida aqui cabe igual em todos.
#include "reports/engine/Documento.h"

#include <QStringList>

namespace rel {

// Quanto um texto pode passar da largura do seu elemento sem ser cortado (o
// respiro entre colunas); a quebra de linhas usa a mesma medida.
constexpr double kFolgaMm = 0.5;

// Largura do texto impresso, em milímetros.
double larguraTextoMm(const QString& texto, const Fonte& f);

// Linhas do texto que cabem em `larguraMm` (mais a folga), quebradas entre palavras; uma
// palavra maior que a largura é dividida entre caracteres. "\n" força a quebra.
// Nenhum caractere se perde: cada palavra aparece inteira, na ordem.
QStringList quebraEmLinhas(const QString& texto, const Fonte& f, double larguraMm);

} // namespace rel
