/*
 * Signs an XML document in memory with an enveloped XML-DSig signature through xmlsec. The input
 * is parsed with network access off, and the first child of the root that carries an Id is found.
 * That Id is registered as an XML ID, so the "#Id" reference can resolve. A Signature template is
 * appended to the root, the PKCS#12 key is loaded from the certificate, the template is signed in
 * place and the whole document is serialized. Every failure returns an empty array and writes a
 * message through erro, so erro must not be null.
 */
#include "fiscal/AssinaturaXml.h"

#include "fiscal/XmlLib.h"

#include <libxml/tree.h>
#include <xmlsec/crypto.h>
#include <xmlsec/templates.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmlsec.h>
#include <xmlsec/xmltree.h>

#include <memory>

namespace fiscal {

namespace {

// Primeiro filho elemento com atributo Id (infCte, infEvento).
xmlNodePtr filhoComId(xmlNodePtr pai)
{
    // Only direct children of the root are searched, and the first element with an Id wins. A null
    // root gives null.
    for (xmlNodePtr n = pai ? pai->children : nullptr; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE && xmlHasProp(n, BAD_CAST "Id"))
            return n;
    return nullptr;
}

// Modelo de <Signature> com a referência ao Id do grupo assinado.
xmlNodePtr modeloAssinatura(xmlDocPtr doc, xmlNodePtr raiz, const QByteArray& uri)
{
    // SignedInfo uses inclusive C14N and RSA-SHA1. No id is given to the Signature element.
    xmlNodePtr sig = xmlSecTmplSignatureCreate(doc, xmlSecTransformInclC14NId, xmlSecTransformRsaSha1Id, nullptr);
    if (!sig)
        return nullptr;
    // Appending makes Signature the last child of the root, after the signed group. The enveloped
    // transform keeps it out of the digest.
    xmlAddChild(raiz, sig);
    xmlNodePtr ref = xmlSecTmplSignatureAddReference(sig, xmlSecTransformSha1Id, nullptr,
                                                     BAD_CAST uri.constData(), nullptr);
    if (!ref || !xmlSecTmplReferenceAddTransform(ref, xmlSecTransformEnvelopedId)
        || !xmlSecTmplReferenceAddTransform(ref, xmlSecTransformInclC14NId))
        return nullptr;
    // X509Data gets an empty X509Certificate node, which xmlsec fills from the key's certificate
    // while signing.
    xmlNodePtr info = xmlSecTmplSignatureEnsureKeyInfo(sig, nullptr);
    xmlNodePtr x509 = info ? xmlSecTmplKeyInfoAddX509Data(info) : nullptr;
    if (!x509 || !xmlSecTmplX509DataAddCertificate(x509))
        return nullptr;
    return sig;
}

} // namespace

QByteArray assinaXml(const QByteArray& xml, const CertificadoA1& cert, QString* erro)
{
    if (!iniciaXmlSec()) {
        *erro = QStringLiteral("Biblioteca de assinatura (xmlsec1) não pôde ser iniciada.");
        return QByteArray();
    }
    // XML_PARSE_NONET stops the parser from fetching external resources.
    DocXml doc(xmlReadMemory(xml.constData(), int(xml.size()), nullptr, nullptr, XML_PARSE_NONET));
    xmlNodePtr raiz = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    xmlNodePtr inf = filhoComId(raiz);
    xmlAttrPtr id = inf ? xmlHasProp(inf, BAD_CAST "Id") : nullptr;
    if (!id) {
        *erro = QStringLiteral("XML sem infCte/infEvento com Id para assinar.");
        return QByteArray();
    }
    std::unique_ptr<xmlChar, decltype(xmlFree)> valorId(xmlNodeListGetString(doc.get(), id->children, 1), xmlFree);
    // Without a DTD the Id attribute is not an ID type, so it is registered by hand. For example,
    // Id "CTeX" gives the reference URI "#CTeX".
    xmlAddID(nullptr, doc.get(), valorId.get(), id);
    const QByteArray uri = QByteArray("#") + reinterpret_cast<const char*>(valorId.get());
    xmlNodePtr sig = modeloAssinatura(doc.get(), raiz, uri);
    if (!sig) {
        *erro = QStringLiteral("Não foi possível montar o modelo da assinatura.");
        return QByteArray();
    }
    std::unique_ptr<xmlSecDSigCtx, decltype(&xmlSecDSigCtxDestroy)> ctx(xmlSecDSigCtxCreate(nullptr),
                                                                      xmlSecDSigCtxDestroy);
    const QByteArray senha = cert.senha.toUtf8();
    // The key and its certificate come straight from the stored PKCS#12 bytes, with the password
    // in UTF-8.
    ctx->signKey = xmlSecCryptoAppKeyLoadMemory(reinterpret_cast<const xmlSecByte*>(cert.pkcs12.constData()),
                                                static_cast<xmlSecSize>(cert.pkcs12.size()), xmlSecKeyDataFormatPkcs12,
                                                senha.constData(), nullptr, nullptr);
    if (!ctx->signKey) {
        *erro = QStringLiteral("Chave do certificado não pôde ser lida (senha ou arquivo).");
        return QByteArray();
    }
    // Signing computes the digest and signature values into the template already attached to the
    // document.
    if (xmlSecDSigCtxSign(ctx.get(), sig) < 0) {
        *erro = QStringLiteral("Falha ao assinar o XML.");
        return QByteArray();
    }
    return serializa(doc.get());
}

} // namespace fiscal
