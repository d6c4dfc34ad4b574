/*
 * Builds and reads the SOAP 1.2 messages for the CT-e web services using libxml2 and zlib.
 * Requests (status, consultation, cancellation and correction events) are assembled as byte
 * strings, escaped through `tag`, and wrapped by envelopeSoap. Replies go through
 * respostaDoEnvelope and then leResposta. Elements are found by local name only and copied out as
 * standalone documents by `sozinho`. Helpers assemble the cteProc and procEventoCTe wrappers, gzip
 * payloads, and rewrite a signed CT-e into a contingency one with a new key.
 */
#include "fiscal/MensagensSefaz.h"

#include "fiscal/DigitosFiscais.h"
#include "fiscal/XmlCte.h"
#include "fiscal/XmlLib.h"

#include <QRegularExpression>

#include <libxml/tree.h>
#include <zlib.h>

#include <functional>

namespace fiscal {

namespace {

// NONET stops libxml2 from fetching anything over the network while parsing. Callers test the
// returned DocXml for null before using it.
DocXml leDoc(const QByteArray& xml)
{
    // Resposta truncada ou ilegível é caso previsto: sem mensagens do libxml2 na saída.
    return DocXml(xmlReadMemory(xml.constData(), int(xml.size()), nullptr, nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
}

// Only the local name is compared, and the namespace is ignored, so prefixed and unprefixed
// elements match alike. A null node gives false.
bool nomeLocal(xmlNodePtr n, const char* nome)
{
    return n && n->type == XML_ELEMENT_NODE && xmlStrEqual(n->name, BAD_CAST nome);
}

// Only direct children are searched, and the first match in document order is returned. A null
// parent gives null.
xmlNodePtr filho(xmlNodePtr pai, const char* nome)
{
    for (xmlNodePtr n = pai ? pai->children : nullptr; n; n = n->next)
        if (nomeLocal(n, nome))
            return n;
    return nullptr;
}

xmlNodePtr primeiroElemento(xmlNodePtr pai)
{
    for (xmlNodePtr n = pai ? pai->children : nullptr; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE)
            return n;
    return nullptr;
}

// This is a depth-first walk over `n`, its following siblings and all their descendants, so nested
// elements with the same name are visited too. When the callback returns false, the scan of the
// current sibling chain stops, but enclosing levels continue.
void procura(xmlNodePtr n, const char* nome, const std::function<bool(xmlNodePtr)>& achou)
{
    for (; n; n = n->next) {
        if (nomeLocal(n, nome) && !achou(n))
            return;
        procura(n->children, nome, achou);
    }
}

// xmlNodeGetContent joins the text of all descendants. A null node gives a null QString, which
// makes chained `filho` lookups safe to pass in.
QString texto(xmlNodePtr n)
{
    if (!n)
        return QString();
    xmlChar* t = xmlNodeGetContent(n);
    const QString r = QString::fromUtf8(reinterpret_cast<const char*>(t));
    xmlFree(t);
    return r;
}

// Every child, including elements, is removed and replaced by a single text node. `n` must not be
// null.
void trocaTexto(xmlNodePtr n, const QString& valor)
{
    while (n->children) {
        xmlNodePtr c = n->children;
        xmlUnlinkNode(c);
        xmlFreeNode(c);
    }
    xmlAddChild(n, xmlNewText(BAD_CAST valor.toUtf8().constData()));
}

// O nó copiado para um documento próprio, com os namespaces que usa declarados.
QByteArray sozinho(xmlNodePtr n)
{
    // xmlReconciliateNs declares on the copy the namespaces it inherited from ancestors in the
    // source document, so the output parses on its own. The node is dumped without a declaration
    // and without indentation.
    DocXml novo(xmlNewDoc(BAD_CAST "1.0"));
    xmlNodePtr copia = xmlDocCopyNode(n, novo.get(), 1);
    xmlDocSetRootElement(novo.get(), copia);
    xmlReconciliateNs(novo.get(), copia);
    xmlBufferPtr buf = xmlBufferCreate();
    xmlNodeDump(buf, novo.get(), copia, 0, 0);
    QByteArray r(reinterpret_cast<const char*>(xmlBufferContent(buf)), xmlBufferLength(buf));
    xmlBufferFree(buf);
    return r;
}

QString escapa(const QString& s) { return s.toHtmlEscaped(); }

// The value is escaped for &, <, > and quotes. The element name is inserted as given.
QByteArray tag(const char* nome, const QString& valor)
{
    return QByteArray("<") + nome + '>' + escapa(valor).toUtf8() + "</" + nome + '>';
}

} // namespace

QByteArray namespaceWsdl(const QString& servico)
{
    return QByteArray("http://www.portalfiscal.inf.br/cte/wsdl/") + servico.toLatin1();
}

// Any service name not listed here falls back to the event operation.
QString operacaoSoap(const QString& servico)
{
    if (servico == QLatin1String("CTeRecepcaoSincV4"))
        return QStringLiteral("cteRecepcao");
    if (servico == QLatin1String("CTeStatusServicoV4"))
        return QStringLiteral("cteStatusServicoCT");
    if (servico == QLatin1String("CTeConsultaV4"))
        return QStringLiteral("cteConsultaCT");
    return QStringLiteral("cteRecepcaoEvento");
}

// `conteudo` is inserted verbatim inside cteDadosMsg, so it must be an XML fragment with no
// declaration of its own.
QByteArray envelopeSoap(const QString& servico, const QByteArray& conteudo)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                      "<soap12:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                      "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:soap12=\"")
        + kNamespaceSoap12 + "\"><soap12:Body><cteDadosMsg xmlns=\"" + namespaceWsdl(servico) + "\">" + conteudo
        + "</cteDadosMsg></soap12:Body></soap12:Envelope>";
}

namespace {
// The root must be Envelope in the SOAP 1.2 namespace. Any other envelope yields null, and every
// caller then returns an empty result.
xmlNodePtr corpoDoEnvelope(xmlDocPtr doc)
{
    xmlNodePtr env = xmlDocGetRootElement(doc);
    if (!nomeLocal(env, "Envelope") || !env->ns || !xmlStrEqual(env->ns->href, BAD_CAST kNamespaceSoap12))
        return nullptr;
    return filho(env, "Body");
}
} // namespace

// The first element in Body is the operation's result wrapper, and its first element is the
// returned message. If either step is missing, or the parse fails, an empty array is returned.
QByteArray respostaDoEnvelope(const QByteArray& envelope)
{
    DocXml doc = leDoc(envelope);
    xmlNodePtr corpo = doc ? corpoDoEnvelope(doc.get()) : nullptr;
    xmlNodePtr resultado = primeiroElemento(corpo);
    xmlNodePtr ret = primeiroElemento(resultado);
    return ret ? sozinho(ret) : QByteArray();
}

// When cteDadosMsg has no element child, its trimmed text is returned instead, which covers a
// payload sent as escaped text. servicoNs is emptied when the element has no namespace.
QByteArray dadosDoEnvelope(const QByteArray& envelope, QString* servicoNs)
{
    DocXml doc = leDoc(envelope);
    xmlNodePtr corpo = doc ? corpoDoEnvelope(doc.get()) : nullptr;
    xmlNodePtr msg = filho(corpo, "cteDadosMsg");
    if (!msg)
        return QByteArray();
    if (servicoNs)
        *servicoNs = msg->ns ? QString::fromUtf8(reinterpret_cast<const char*>(msg->ns->href)) : QString();
    xmlNodePtr el = primeiroElemento(msg);
    return el ? sozinho(el) : texto(msg).trimmed().toUtf8();
}

// windowBits 31 (15 plus 16) selects the gzip wrapper. The output is sized from deflateBound plus
// 32 so that a single Z_FINISH call can complete. Anything short of Z_STREAM_END gives an empty
// array.
QByteArray compactaGzip(const QByteArray& dados)
{
    z_stream z{};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return QByteArray();
    QByteArray saida(int(deflateBound(&z, uLong(dados.size()))) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dados.constData()));
    z.avail_in = uInt(dados.size());
    z.next_out = reinterpret_cast<Bytef*>(saida.data());
    z.avail_out = uInt(saida.size());
    const int r = deflate(&z, Z_FINISH);
    saida.resize(int(z.total_out));
    deflateEnd(&z);
    return r == Z_STREAM_END ? saida : QByteArray();
}

// windowBits 31 accepts only gzip input. The loop inflates 16 KiB at a time while inflate reports
// Z_OK. Truncated input ends with another status, and output over 64 MiB is forced to
// Z_DATA_ERROR, so both return an empty array.
QByteArray descompactaGzip(const QByteArray& gz)
{
    z_stream z{};
    if (inflateInit2(&z, 31) != Z_OK)
        return QByteArray();
    QByteArray saida;
    char bloco[16384];
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gz.constData()));
    z.avail_in = uInt(gz.size());
    int r = Z_OK;
    while (r == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(bloco);
        z.avail_out = sizeof bloco;
        r = inflate(&z, Z_NO_FLUSH);
        saida.append(bloco, int(sizeof bloco - z.avail_out));
        if (saida.size() > 64 * 1024 * 1024)
            r = Z_DATA_ERROR;
    }
    inflateEnd(&z);
    return r == Z_STREAM_END ? saida : QByteArray();
}

// Input is trimmed either way. A declaration without its closing "?>" makes the result empty.
QByteArray semDeclaracao(const QByteArray& xml)
{
    QByteArray r = xml.trimmed();
    if (r.startsWith("<?xml")) {
        const int fim = r.indexOf("?>");
        r = fim < 0 ? QByteArray() : r.mid(fim + 2).trimmed();
    }
    return r;
}

// The first match is returned in document order, with nested matches counted as well.
QByteArray elemento(const QByteArray& xml, const char* nome)
{
    const QVector<QByteArray> todos = elementos(xml, nome);
    return todos.isEmpty() ? QByteArray() : todos.first();
}

// The callback always returns true, so every matching element at every depth is collected.
// Unparseable input gives an empty vector.
QVector<QByteArray> elementos(const QByteArray& xml, const char* nome)
{
    QVector<QByteArray> r;
    DocXml doc = leDoc(xml);
    if (doc)
        procura(xmlDocGetRootElement(doc.get()), nome, [&](xmlNodePtr n) {
            r << sozinho(n);
            return true;
        });
    return r;
}

// The first segment must equal the root's local name, and each later segment selects the first
// direct child with that name. For "a/b/c", the result is the text of the first c inside the first
// b under root a. Any miss gives an empty string.
QString valorXml(const QByteArray& xml, const QString& caminho)
{
    DocXml doc = leDoc(xml);
    const QStringList partes = caminho.split(QLatin1Char('/'));
    xmlNodePtr n = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    if (!n || partes.isEmpty() || !nomeLocal(n, partes.first().toUtf8().constData()))
        return QString();
    for (int i = 1; i < partes.size() && n; ++i)
        n = filho(n, partes.at(i).toUtf8().constData());
    return texto(n);
}

QByteArray pedidoStatus(int ambiente, int codigoUf)
{
    return QByteArray("<consStatServCTe xmlns=\"") + kNamespaceCte + "\" versao=\"" + kVersaoCte + "\">"
        + tag("tpAmb", QString::number(ambiente)) + tag("cUF", QString::number(codigoUf))
        + tag("xServ", QStringLiteral("STATUS")) + "</consStatServCTe>";
}

QByteArray pedidoConsulta(int ambiente, const QString& chave)
{
    return QByteArray("<consSitCTe xmlns=\"") + kNamespaceCte + "\" versao=\"" + kVersaoCte + "\">"
        + tag("tpAmb", QString::number(ambiente)) + tag("xServ", QStringLiteral("CONSULTAR")) + tag("chCTe", chave)
        + "</consSitCTe>";
}

namespace {
const char* const kCondicaoUso =
    "A Carta de Correção é disciplinada pelo Art. 58-B do CONVÊNIO/SINIEF 06/89: Fica permitida a utilização de "
    "carta de correção, para regularização de erro ocorrido na emissão de documentos fiscais relativos à prestação "
    "de serviço de transporte, desde que o erro não esteja relacionado com: I - as variáveis que determinam o valor "
    "do imposto tais como: base de cálculo, alíquota, diferença de preço, quantidade, valor da prestação;II - a "
    "correção de dados cadastrais que implique mudança do emitente, tomador, remetente ou do destinatário;III - a "
    "data de emissão ou de saída.";

// Only tipo "110111" produces a cancellation body, and every other tipo produces a correction
// letter. An item number is written zero-padded to two digits, so 3 becomes "03". An item of zero
// or less is omitted. The fixed xCondUso text always closes the correction body.
QByteArray detalheEvento(const DadosEvento& e)
{
    if (e.tipo == QLatin1String("110111"))
        return QByteArray("<evCancCTe>") + tag("descEvento", QStringLiteral("Cancelamento")) + tag("nProt", e.protocolo)
            + tag("xJust", e.justificativa) + "</evCancCTe>";
    QByteArray d = QByteArray("<evCCeCTe>") + tag("descEvento", QStringLiteral("Carta de Correção"));
    for (const GrupoCorrecao& g : e.correcoes) {
        d += "<infCorrecao>" + tag("grupoAlterado", g.grupo) + tag("campoAlterado", g.campo)
            + tag("valorAlterado", g.valor);
        if (g.item > 0)
            d += tag("nroItemAlterado", QStringLiteral("%1").arg(g.item, 2, 10, QLatin1Char('0')));
        d += "</infCorrecao>";
    }
    return d + tag("xCondUso", QString::fromUtf8(kCondicaoUso)) + "</evCCeCTe>";
}
} // namespace

QByteArray pedidoEvento(const DadosEvento& e)
{
    // The Id is "ID" + tipo + chave + the sequence padded to three digits. For example, sequencia
    // 1 appends "001".
    const QString id = QStringLiteral("ID%1%2%3").arg(e.tipo, e.chave).arg(e.sequencia, 3, 10, QLatin1Char('0'));
    return QByteArray("<eventoCTe xmlns=\"") + kNamespaceCte + "\" versao=\"" + kVersaoCte + "\"><infEvento Id=\""
        + id.toLatin1() + "\">" + tag("cOrgao", QString::number(e.orgao)) + tag("tpAmb", QString::number(e.ambiente))
        + tag("CNPJ", e.cnpj) + tag("chCTe", e.chave) + tag("dhEvento", e.momento.toString(Qt::ISODate))
        + tag("tpEvento", e.tipo) + tag("nSeqEvento", QString::number(e.sequencia)) + "<detEvento versaoEvento=\""
        + kVersaoCte + "\">" + detalheEvento(e) + "</detEvento></infEvento></eventoCTe>";
}

// Unparseable input returns a default RespostaLida with `retorno` empty. `lida` is true only when
// cStat is an integer. For retEventoCTe, the fields come from infEvento and `protocolo` holds the
// whole reply. Otherwise cStat and xMotivo come from the root, and protCTe and direct
// procEventoCTe children are optional.
RespostaLida leResposta(const QByteArray& retorno)
{
    RespostaLida r;
    DocXml doc = leDoc(retorno);
    xmlNodePtr raiz = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    if (!raiz)
        return r;
    r.retorno = retorno;
    xmlNodePtr base = nomeLocal(raiz, "retEventoCTe") ? filho(raiz, "infEvento") : raiz;
    const QString cStat = texto(filho(base, "cStat"));
    r.cStat = cStat.toInt(&r.lida);
    r.motivo = texto(filho(base, "xMotivo"));
    if (nomeLocal(raiz, "retEventoCTe")) {
        r.protocolo = retorno;
        r.cStatProt = r.cStat;
        r.motivoProt = r.motivo;
        r.nProt = texto(filho(base, "nProt"));
        r.chave = texto(filho(base, "chCTe"));
        r.recebimento = texto(filho(base, "dhRegEvento"));
        return r;
    }
    if (xmlNodePtr prot = filho(raiz, "protCTe")) {
        xmlNodePtr inf = filho(prot, "infProt");
        r.protocolo = sozinho(prot);
        r.cStatProt = texto(filho(inf, "cStat")).toInt();
        r.motivoProt = texto(filho(inf, "xMotivo"));
        r.nProt = texto(filho(inf, "nProt"));
        r.chave = texto(filho(inf, "chCTe"));
        r.recebimento = texto(filho(inf, "dhRecbto"));
    }
    for (xmlNodePtr n = raiz->children; n; n = n->next)
        if (nomeLocal(n, "procEventoCTe"))
            r.eventos << sozinho(n);
    return r;
}

// Declarations are stripped from both parts so that only the one written here remains. The
// contents are not checked.
QByteArray montaCteProc(const QByteArray& cteAssinado, const QByteArray& protCTe)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<cteProc xmlns=\"") + kNamespaceCte
        + "\" versao=\"" + kVersaoCte + "\">" + semDeclaracao(cteAssinado) + semDeclaracao(protCTe) + "</cteProc>";
}

QByteArray montaProcEvento(const QByteArray& eventoAssinado, const QByteArray& retEvento)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<procEventoCTe xmlns=\"") + kNamespaceCte
        + "\" versao=\"" + kVersaoCte + "\">" + semDeclaracao(eventoAssinado) + semDeclaracao(retEvento)
        + "</procEventoCTe>";
}

// This extracts the 44-character key of digits and uppercase letters after "chCTe:", with spaces
// allowed around the colon. Without a match it returns an empty string.
QString chaveNoMotivo(const QString& motivo)
{
    static const QRegularExpression re(QStringLiteral("chCTe\\s*:\\s*([0-9A-Z]{44})"));
    const QRegularExpressionMatch m = re.match(motivo);
    return m.hasMatch() ? m.captured(1) : QString();
}

// Index 34 of the key receives the emission-type digit. The check digit is then recomputed with
// digitoModulo11 over the first 43 characters. A key that is not 44 characters long, or a tipo
// outside 1 to 9, gives an empty string.
QString chaveComTipoEmissao(const QString& chave, int tipoEmissao)
{
    if (chave.size() != 44 || tipoEmissao < 1 || tipoEmissao > 9)
        return QString();
    QString corpo = chave.left(43);
    corpo[34] = QLatin1Char(char('0' + tipoEmissao));
    return corpo + QString::number(digitoModulo11(corpo));
}

// This fails with an empty array, leaving novaChave untouched, when infCte, ide, tpEmis or cDV is
// missing, or when the key taken from Id is invalid.
QByteArray cteEmContingencia(const QByteArray& cteAssinado, int tipoEmissao, const QDateTime& entrada,
                             const QString& justificativa, QString* novaChave)
{
    DocXml doc = leDoc(cteAssinado);
    xmlNodePtr raiz = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    xmlNodePtr inf = filho(raiz, "infCte");
    xmlNodePtr ide = filho(inf, "ide");
    xmlChar* idAntigo = inf ? xmlGetProp(inf, BAD_CAST "Id") : nullptr;
    // mid(3) drops the three-character prefix of the Id attribute, leaving the old key.
    const QString chaveAntiga = QString::fromLatin1(reinterpret_cast<const char*>(idAntigo)).mid(3);
    xmlFree(idAntigo);
    const QString chave = chaveComTipoEmissao(chaveAntiga, tipoEmissao);
    if (!ide || chave.isEmpty() || !filho(ide, "tpEmis") || !filho(ide, "cDV"))
        return QByteArray();
    trocaTexto(filho(ide, "tpEmis"), QString::number(tipoEmissao));
    trocaTexto(filho(ide, "cDV"), chave.right(1));
    // Old dhCont and xJust are removed first, so the new pair added below appears exactly once, at
    // the end of ide.
    for (const char* velho : {"dhCont", "xJust"})
        if (xmlNodePtr n = filho(ide, velho)) {
            xmlUnlinkNode(n);
            xmlFreeNode(n);
        }
    xmlNewTextChild(ide, ide->ns, BAD_CAST "dhCont", BAD_CAST entrada.toString(Qt::ISODate).toUtf8().constData());
    xmlNewTextChild(ide, ide->ns, BAD_CAST "xJust", BAD_CAST justificativa.toUtf8().constData());
    xmlSetProp(inf, BAD_CAST "Id", BAD_CAST(QStringLiteral("CTe") + chave).toLatin1().constData());
    // The old key is replaced inside the QR code text so that it matches the new Id.
    if (xmlNodePtr qr = filho(filho(raiz, "infCTeSupl"), "qrCodCTe"))
        trocaTexto(qr, texto(qr).replace(chaveAntiga, chave));
    // Removing the Signature makes the output unsigned, so it must be signed again before it is
    // sent.
    if (xmlNodePtr sig = filho(raiz, "Signature")) {
        xmlUnlinkNode(sig);
        xmlFreeNode(sig);
    }
    *novaChave = chave;
    return serializa(doc.get());
}

} // namespace fiscal
