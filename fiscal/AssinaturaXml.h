#pragma once
// Assinatura XML-DSig envelopada do infCte (ou do infEvento) (C14N, RSA-SHA1, SHA-1, X509Data),
// com a biblioteca xmlsec1 sobre OpenSSL.
#include "fiscal/CertificadoA1.h"

#include <QByteArray>
#include <QString>

namespace fiscal {

// Devolve o XML com <Signature> como último filho da raiz; vazio e *erro
// preenchido quando não conseguiu.
QByteArray assinaXml(const QByteArray& xml, const CertificadoA1& cert, QString* erro);

} // namespace fiscal
