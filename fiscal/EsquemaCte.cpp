/*
 * Validates CT-e XML against the XSD schemas with libxml2 and turns each schema error into a
 * screen field name plus a Portuguese message. validaXml takes the parsed schema from a
 * mutex-guarded cache and parses the document without network access. libxml2 then calls
 * coletaErro for each error. coletaErro builds the element path with caminhoDoNo, names it through
 * nomeDoCampo and the two lookup tables, and rewrites the message with traduz. textoErros joins
 * the results one per line, and emiteCte splits that text back into refusals.
 */
#include "fiscal/EsquemaCte.h"

#include "core/Configuracao.h"
#include "fiscal/XmlLib.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QSettings>

#include <libxml/xmlschemas.h>

#include <map>

namespace fiscal {

QString pastaEsquemasCte()
{
    // The folder is looked up in order: the environment variable, then Fiscal/PastaEsquemas in the
    // configuration file, then esquemas/cte beside the executable.
    const QString ambiente = qEnvironmentVariable("RF_ESQUEMAS_CTE");
    if (!ambiente.isEmpty())
        return ambiente;
    const QString ini = QSettings(caminhoArquivoConfiguracao(), QSettings::IniFormat)
                            .value(QStringLiteral("Fiscal/PastaEsquemas"))
                            .toString();
    if (!ini.isEmpty())
        return ini;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("esquemas/cte"));
}

namespace {

const QHash<QString, QString>& nomesGrupos()
{
    // Keys are XML element names; nomeDoCampo uses the nearest ancestor found here as the section
    // prefix.
    static const QHash<QString, QString> g{
        {QStringLiteral("ide"), QStringLiteral("Identificação")},
        {QStringLiteral("compl"), QStringLiteral("Observações")},
        {QStringLiteral("emit"), QStringLiteral("Dados da Empresa")},
        {QStringLiteral("enderEmit"), QStringLiteral("Dados da Empresa")},
        {QStringLiteral("rem"), QStringLiteral("Remetente")},
        {QStringLiteral("enderReme"), QStringLiteral("Remetente")},
        {QStringLiteral("dest"), QStringLiteral("Destinatário")},
        {QStringLiteral("enderDest"), QStringLiteral("Destinatário")},
        {QStringLiteral("toma4"), QStringLiteral("Tomador")},
        {QStringLiteral("enderToma"), QStringLiteral("Tomador")},
        {QStringLiteral("vPrest"), QStringLiteral("Composição do Frete")},
        {QStringLiteral("Comp"), QStringLiteral("Composição do Frete")},
        {QStringLiteral("imp"), QStringLiteral("ICMS")},
        {QStringLiteral("infCarga"), QStringLiteral("Mercadoria")},
        {QStringLiteral("infQ"), QStringLiteral("Mercadoria")},
        {QStringLiteral("infNFe"), QStringLiteral("NF-e")},
        {QStringLiteral("infOutros"), QStringLiteral("Nota Fiscal")},
        {QStringLiteral("rodo"), QStringLiteral("Modal Rodoviário")}};
    return g;
}

const QHash<QString, QString>& nomesCampos()
{
    // Keys are XML element names; names that are not listed are shown as they are.
    static const QHash<QString, QString> c{
        {QStringLiteral("CNPJ"), QStringLiteral("CNPJ")},
        {QStringLiteral("CPF"), QStringLiteral("CPF")},
        {QStringLiteral("IE"), QStringLiteral("Inscrição Estadual")},
        {QStringLiteral("xNome"), QStringLiteral("Razão Social")},
        {QStringLiteral("xFant"), QStringLiteral("Nome Fantasia")},
        {QStringLiteral("xLgr"), QStringLiteral("Endereço")},
        {QStringLiteral("nro"), QStringLiteral("Nº")},
        {QStringLiteral("xBairro"), QStringLiteral("Bairro")},
        {QStringLiteral("cMun"), QStringLiteral("Cidade (código IBGE)")},
        {QStringLiteral("xMun"), QStringLiteral("Cidade")},
        {QStringLiteral("CEP"), QStringLiteral("CEP")},
        {QStringLiteral("UF"), QStringLiteral("UF")},
        {QStringLiteral("fone"), QStringLiteral("Telefone")},
        {QStringLiteral("CRT"), QStringLiteral("Regime Tributário")},
        {QStringLiteral("RNTRC"), QStringLiteral("RNTRC")},
        {QStringLiteral("chave"), QStringLiteral("Chave de Acesso")},
        {QStringLiteral("nDoc"), QStringLiteral("Nota Fiscal Nº")},
        {QStringLiteral("CFOP"), QStringLiteral("CFOP")},
        {QStringLiteral("natOp"), QStringLiteral("Nat. da Prest.")},
        {QStringLiteral("serie"), QStringLiteral("Série")},
        {QStringLiteral("nCT"), QStringLiteral("Número")},
        {QStringLiteral("cMunIni"), QStringLiteral("Cidade de Início (código IBGE)")},
        {QStringLiteral("cMunFim"), QStringLiteral("Cidade de Término (código IBGE)")},
        {QStringLiteral("cMunEnv"), QStringLiteral("Cidade da Empresa (código IBGE)")},
        {QStringLiteral("vTPrest"), QStringLiteral("Total Prestação")},
        {QStringLiteral("vRec"), QStringLiteral("Valor a Receber")},
        {QStringLiteral("vComp"), QStringLiteral("Valor")},
        {QStringLiteral("vBC"), QStringLiteral("Base Calculo")},
        {QStringLiteral("pICMS"), QStringLiteral("Aliquota")},
        {QStringLiteral("vICMS"), QStringLiteral("Valor ICMS")},
        {QStringLiteral("vCarga"), QStringLiteral("Valor da Mercadoria")},
        {QStringLiteral("proPred"), QStringLiteral("Natureza da Carga")},
        {QStringLiteral("qCarga"), QStringLiteral("Peso (Kg)")},
        {QStringLiteral("xObs"), QStringLiteral("Observações")}};
    return c;
}

QString caminhoDoNo(xmlNodePtr no)
{
    QStringList partes;
    // Walks from the failing element up towards the root and stops before infCte or CTe; a null or
    // non-element node gives an empty path. Example: xLgr inside enderEmit inside emit gives
    // "emit/enderEmit/xLgr".
    for (xmlNodePtr n = no; n && n->type == XML_ELEMENT_NODE; n = n->parent) {
        const QString nome = QString::fromUtf8(reinterpret_cast<const char*>(n->name));
        if (nome == QLatin1String("infCte") || nome == QLatin1String("CTe"))
            break;
        partes.prepend(nome);
    }
    return partes.join(QLatin1Char('/'));
}

// Mensagem do libxml2 em português, sem os nomes de espaço.
QString traduz(const QString& original)
{
    // Captures the offending value when the message quotes one; otherwise v is empty.
    static const QRegularExpression valor(QStringLiteral("The value '([^']*)'"));
    static const QRegularExpression esperado(QStringLiteral("Expected is(?: one of)? \\( ([^)]*) \\)"));
    const QString v = valor.match(original).captured(1);
    // Example: "Missing child element(s). Expected is ( {ns}xNome )" loses the braced namespace
    // and maps xNome, giving "falta informar Razão Social"; several expected names are joined with
    // " ou ".
    if (original.contains(QLatin1String("Missing child element")) || original.contains(QLatin1String("not expected"))) {
        QStringList faltam;
        const QString lista = esperado.match(original).captured(1);
        for (QString e : lista.split(QLatin1String(", "), Qt::SkipEmptyParts)) {
            e.remove(QRegularExpression(QStringLiteral("\\{[^}]*\\}")));
            faltam << nomesCampos().value(e.trimmed(), e.trimmed());
        }
        // An unexpected element with no expected list becomes a generic out-of-place message.
        return faltam.isEmpty() ? QStringLiteral("campo fora do lugar")
                                : QStringLiteral("falta informar %1").arg(faltam.join(QStringLiteral(" ou ")));
    }
    if (original.contains(QLatin1String("'maxLength'")))
        return QStringLiteral("texto longo demais ('%1')").arg(v);
    // Minimum-length errors and messages without a quoted value are both reported as not filled
    // in.
    if (original.contains(QLatin1String("'minLength'")) || v.isEmpty())
        return QStringLiteral("não informado");
    return QStringLiteral("valor '%1' inválido").arg(v);
}

void coletaErro(void* dados, const xmlError* e)
{
    auto* erros = static_cast<QVector<ErroEsquema>*>(dados);
    // O libxml2 repete o mesmo erro como "valor não aceito pelo tipo"; fica o primeiro.
    const QString caminho = caminhoDoNo(static_cast<xmlNodePtr>(e->node));
    // Only an error whose path equals the previous error's path is dropped; errors without a path
    // are all kept.
    if (!erros->isEmpty() && erros->last().caminho == caminho && !caminho.isEmpty())
        return;
    const QString original = QString::fromUtf8(e->message).trimmed();
    erros->append({caminho, nomeDoCampo(caminho), traduz(original)});
}

// Silences libxml2 while it reads the XSD; a failed read is reported by esquema's own message.
void ignoraErro(void*, const xmlError*) {}

struct LiberaEsquema {
    void operator()(xmlSchemaPtr s) const { xmlSchemaFree(s); }
};

// Esquemas já lidos, por arquivo: a leitura dos .xsd leva tempo e não muda.
xmlSchemaPtr esquema(const QString& arquivo, QString* erro)
{
    static QMutex trava;
    // Parsed schemas stay in the cache until the program exits and are freed by LiberaEsquema; the
    // mutex lets several threads share the cache. Failed reads are not cached, so the next call
    // tries again.
    static std::map<QString, std::unique_ptr<xmlSchema, LiberaEsquema>> lidos;
    QMutexLocker l(&trava);
    auto it = lidos.find(arquivo);
    if (it != lidos.end())
        return it->second.get();
    xmlSchemaParserCtxtPtr p = xmlSchemaNewParserCtxt(QFile::encodeName(arquivo).constData());
    xmlSchemaSetParserStructuredErrors(p, reinterpret_cast<xmlStructuredErrorFunc>(&ignoraErro), nullptr);
    // A null parser context skips parsing and ends in the not-found message.
    xmlSchemaPtr s = p ? xmlSchemaParse(p) : nullptr;
    xmlSchemaFreeParserCtxt(p);
    if (!s) {
        *erro = QStringLiteral("Esquema do CT-e não encontrado ou ilegível: %1").arg(arquivo);
        return nullptr;
    }
    // The cache keeps ownership, so callers get a borrowed pointer and must not free it.
    lidos[arquivo].reset(s);
    return s;
}

} // namespace

QString nomeDoCampo(const QString& caminho)
{
    const QStringList partes = caminho.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (partes.isEmpty())
        return QStringLiteral("CT-e");
    const QString campo = nomesCampos().value(partes.last(), partes.last());
    // Searches the ancestors from nearest to farthest. Example: "emit/enderEmit/xLgr" finds
    // enderEmit first and gives "Dados da Empresa - Endereço"; when no group is known, only the
    // field name is returned.
    for (int i = partes.size() - 2; i >= 0; --i) {
        const QString grupo = nomesGrupos().value(partes.at(i));
        if (!grupo.isEmpty())
            return grupo + QStringLiteral(" - ") + campo;
    }
    return campo;
}

QVector<ErroEsquema> validaCte(const QByteArray& xml, const QString& pastaEsquemas)
{
    // Always uses cte_v4.00.xsd from the given folder.
    return validaXml(xml, pastaEsquemas, QStringLiteral("cte_v4.00.xsd"));
}

QVector<ErroEsquema> validaXml(const QByteArray& xml, const QString& pastaEsquemas, const QString& arquivoXsd)
{
    QVector<ErroEsquema> erros;
    QString erro;
    // The full path is the cache key, so the same file in another folder is parsed and cached
    // separately.
    xmlSchemaPtr s = esquema(QDir(pastaEsquemas).filePath(arquivoXsd), &erro);
    if (!s)
        return {{QString(), QStringLiteral("Esquema"), erro}};
    // XML_PARSE_NONET stops the parser from fetching anything over the network.
    DocXml doc(xmlReadMemory(xml.constData(), int(xml.size()), nullptr, nullptr, XML_PARSE_NONET));
    if (!doc)
        return {{QString(), QStringLiteral("CT-e"), QStringLiteral("XML mal formado")}};
    // Each call gets its own validation context, so concurrent validations share only the cached
    // schema.
    xmlSchemaValidCtxtPtr v = xmlSchemaNewValidCtxt(s);
    xmlSchemaSetValidStructuredErrors(v, reinterpret_cast<xmlStructuredErrorFunc>(&coletaErro), &erros);
    const int r = xmlSchemaValidateDoc(v, doc.get());
    xmlSchemaFreeValidCtxt(v);
    // A non-zero result with no collected error, as on an internal libxml2 failure, still yields
    // one error, so the returned list is never empty when validation did not pass.
    if (r != 0 && erros.isEmpty())
        erros.append({QString(), QStringLiteral("CT-e"), QStringLiteral("documento recusado pelo esquema")});
    // An empty vector means the document passed the schema.
    return erros;
}

QString textoErros(const QVector<ErroEsquema>& erros)
{
    QStringList linhas;
    // Writes one line per error, as "campo: mensagem", in the order libxml2 reported them.
    for (const ErroEsquema& e : erros)
        linhas << e.campo + QStringLiteral(": ") + e.mensagem;
    return linhas.join(QLatin1Char('\n'));
}

} // namespace fiscal
