#pragma once
// Apoio comum às peças que usam libxml2 e xmlsec1: documento com dono,
// serialização sem declaração extra e a iniciação única das bibliotecas.
#include <QByteArray>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>

namespace fiscal {

struct LiberaDoc {
    void operator()(xmlDocPtr d) const { xmlFreeDoc(d); }
};
using DocXml = std::unique_ptr<xmlDoc, LiberaDoc>;

// Documento em UTF-8, sem recuo (a assinatura vale sobre os bytes como estão).
QByteArray serializa(xmlDocPtr doc);

// xmlSecInit + motor OpenSSL, uma vez por processo. Falso se falhou.
bool iniciaXmlSec();

} // namespace fiscal
