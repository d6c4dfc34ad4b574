#pragma once
// XML do CT-e 4.00 (sem assinatura) a partir dos dados já conferidos.
#include "fiscal/DadosCte.h"

#include <QByteArray>

namespace fiscal {

inline const char* const kNamespaceCte = "http://www.portalfiscal.inf.br/cte";
inline const char* const kVersaoCte = "4.00";

// CTe com infCte e infCTeSupl; a assinatura entra depois, em AssinaturaXml.
QByteArray montaXmlCte(const DadosCte& d);

// Valor com duas casas e ponto decimal (centavos arredondados).
QString decimalXml(Fixo4 valor, int casas = 2);

} // namespace fiscal
