#pragma once
// O que o usuário digita para os eventos do CT-e, conferido antes de ir ao
// fisco: a justificativa do cancelamento e os grupos da carta de correção,
// nos limites do leiaute (texto de uma linha, caracteres até o Latin-1).
#include "fiscal/AcoesCte.h"

#include <QString>
#include <QVector>

namespace fiscal {

// Vazio quando a justificativa serve (15 a 255 caracteres, sem os espaços
// das pontas); senão a mensagem, começando pelo nome do campo.
QString recusaJustificativa(const QString& texto);

// Vazio quando os grupos servem; senão a mensagem com a linha e o campo.
QString recusaCorrecoes(const QVector<CorrecaoCte>& correcoes);

} // namespace fiscal
