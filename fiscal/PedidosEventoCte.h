#pragma once
// O que o usuário digita para os eventos do CT-e, conferido antes de ir ao
// fisco: a justificativa do cancelamento e os grupos da carta de correção,
// nos limites do leiaute (texto de uma linha, caracteres até o Latin-1).
#include "fiscal/AcoesCte.h"

#include <QString>
#include <QVector>

namespace fiscal {

// Texto livre de uma linha com `nome` para a mensagem: vazio quando serve
// (de `minimo` a `maximo` caracteres, espaços repetidos contados como um);
// senão a mensagem, começando pelo nome do campo.
QString recusaTextoLivre(const QString& nome, const QString& texto, int minimo, int maximo);
// A justificativa do cancelamento: 15 a 255.
QString recusaJustificativa(const QString& texto);

// Vazio quando os grupos servem; senão a mensagem com a linha e o campo.
QString recusaCorrecoes(const QVector<CorrecaoCte>& correcoes);

} // namespace fiscal
