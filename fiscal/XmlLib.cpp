/*
 * Serializes libxml2 documents to UTF-8 bytes and initializes libxml2 with xmlsec once per
 * process.
 */
#include "fiscal/XmlLib.h"

#include <xmlsec/crypto.h>
#include <xmlsec/xmlsec.h>

#include <mutex>

namespace fiscal {

QByteArray serializa(xmlDocPtr doc)
{
    xmlChar* buf = nullptr;
    int n = 0;
    xmlDocDumpFormatMemoryEnc(doc, &buf, &n, "UTF-8", 0);
    QByteArray r(reinterpret_cast<const char*>(buf), n);
    xmlFree(buf);
    return r;
}

bool iniciaXmlSec()
{
    static bool ok = false;
    static std::once_flag uma;
    // call_once caches the first result, so a failed initialization is not retried.
    std::call_once(uma, [] {
        xmlInitParser();
        ok = xmlSecInit() >= 0 && xmlSecCryptoAppInit(nullptr) >= 0 && xmlSecCryptoInit() >= 0;
    });
    return ok;
}

} // namespace fiscal
