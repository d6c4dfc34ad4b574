/*
 * Builds the unsigned CT-e XML from a DadosCte into a byte array, using a QXmlStreamWriter wrapped
 * in the small Escritor helper. montaXmlCte writes the root and infCte (with the versao and Id
 * attributes), then calls the group writers in the layout's fixed order: ide, optional compl,
 * emit, rem, dest, vPrest, imp and infCTeNorm, and ends with infCTeSupl beside infCte. Each writer
 * opens and closes all of its own elements, so the element stack is balanced whenever one returns.
 * Free text goes through textoXml for normalizing and cutting, and money and quantities go through
 * decimalXml.
 */
#include "fiscal/XmlCte.h"

#include "fiscal/ChaveCte.h"
#include "fiscal/DigitosFiscais.h"

#include <QXmlStreamWriter>

namespace fiscal {

int indicadorIeTomador(const ParteCte& tomador)
{
    // "ISENTO" is checked before the empty test: it gives 2, an empty IE gives 9 and any other
    // value gives 1. This matches escreveDocumento, which leaves the IE tag out when it is empty.
    if (tomador.ie == QLatin1String("ISENTO"))
        return 2;
    return tomador.ie.isEmpty() ? 9 : 1;
}

const ParteCte& parteTomadora(const DadosCte& d)
{
    switch (d.tomador) {
    case Tomador::Destinatario: return d.destinatario;
    case Tomador::Outros: return d.outroTomador;
    // Any tomador other than Destinatario or Outros resolves to the remetente.
    default: return d.remetente;
    }
}

QString decimalXml(Fixo4 valor, int casas)
{
    // unidades() is treated as ten-thousandths, since divisor is 10^(4 − casas) for casas up to 4.
    // Half a divisor is added to the magnitude before the integer division, so rounding is half
    // away from zero. Example: 12.3456 is 123456 units; with casas 2, divisor is 100 and (123456 +
    // 50) / 100 = 1235, escala is 100, and the result is "12" + "." + "35" = "12.35".
    int64_t divisor = 1;
    for (int i = casas; i < 4; ++i)
        divisor *= 10;
    const int64_t u = valor.unidades();
    const int64_t absoluto = (u < 0 ? -u : u) + divisor / 2;
    const int64_t arredondado = absoluto / divisor;
    int64_t escala = 1;
    for (int i = 0; i < casas; ++i)
        escala *= 10;
    QString r = QString::number(arredondado / escala);
    if (casas > 0)
        r += QLatin1Char('.') + QStringLiteral("%1").arg(arredondado % escala, casas, 10, QLatin1Char('0'));
    // The minus sign is added only when the rounded result is not zero, so −0.0005 at two places
    // prints "0.00", not "-0.00".
    return (u < 0 && arredondado != 0 ? QStringLiteral("-") : QString()) + r;
}

namespace {

// Texto aceito pelo leiaute: só caracteres até U+00FF, sem quebras nem espaços
// repetidos ou nas pontas, cortado no tamanho do campo.
QString textoXml(const QString& texto, int maximo)
{
    QString r;
    r.reserve(texto.size());
    for (QChar c : texto) {
        if (c.isSpace() || c.unicode() > 0xFF || c.unicode() < 0x20)
            c = QLatin1Char(' ');
        // Drops a space at the start or right after another space, so runs collapse to one; e.g. "
        // A\n\tB" becomes "A B".
        if (c == QLatin1Char(' ') && (r.isEmpty() || r.endsWith(QLatin1Char(' '))))
            continue;
        r += c;
    }
    // Trimmed again after the cut because left() may end on a space.
    return r.trimmed().left(maximo).trimmed();
}

class Escritor {
public:
    explicit Escritor(QByteArray* saida) : w(saida) {}

    void abre(const char* nome) { w.writeStartElement(QLatin1String(nome)); }
    void fecha() { w.writeEndElement(); }
    void campo(const char* nome, const QString& valor) { w.writeTextElement(QLatin1String(nome), valor); }
    void texto(const char* nome, const QString& valor, int maximo) { campo(nome, textoXml(valor, maximo)); }
    void opcional(const char* nome, const QString& valor, int maximo = 60)
    {
        // The element is left out when the normalized text would be empty, so whitespace-only
        // input writes nothing.
        if (!textoXml(valor, maximo).isEmpty())
            texto(nome, valor, maximo);
    }
    void numero(const char* nome, int valor) { campo(nome, QString::number(valor)); }
    void valor(const char* nome, Fixo4 v, int casas = 2) { campo(nome, decimalXml(v, casas)); }

    QXmlStreamWriter w;
};

void escreveEndereco(Escritor& e, const char* grupo, const EnderecoCte& a, bool comFoneNoEndereco)
{
    e.abre(grupo);
    e.texto("xLgr", a.logradouro, 255);
    e.texto("nro", a.numero, 60);
    e.opcional("xCpl", a.complemento);
    e.texto("xBairro", a.bairro, 60);
    e.campo("cMun", a.codigoMunicipio);
    e.texto("xMun", a.municipio, 60);
    if (!a.cep.isEmpty())
        e.campo("CEP", a.cep);
    e.campo("UF", a.uf);
    // Only the emitente passes true; the other parties write fone beside their name instead. A
    // phone shorter than 6 characters is dropped and a longer one is cut to 14.
    if (comFoneNoEndereco && a.fone.size() >= 6)
        e.campo("fone", a.fone.left(14));
    e.fecha();
}

void escreveDocumento(Escritor& e, const ParteCte& p)
{
    // An 11-character documento is written as CPF and any other length as CNPJ; the IE is left out
    // when empty.
    e.campo(p.documento.size() == 11 ? "CPF" : "CNPJ", p.documento);
    if (!p.ie.isEmpty())
        e.campo("IE", p.ie);
}

// Remetente, destinatário e tomador "outros": mesma forma, grupos de nomes diferentes.
void escreveParte(Escritor& e, const char* grupo, const char* grupoEndereco, const ParteCte& p,
                  bool comFantasia)
{
    e.abre(grupo);
    escreveDocumento(e, p);
    e.texto("xNome", p.nome, 60);
    if (comFantasia)
        e.opcional("xFant", p.fantasia);
    if (p.endereco.fone.size() >= 6)
        e.campo("fone", p.endereco.fone.left(14));
    escreveEndereco(e, grupoEndereco, p.endereco, false);
    e.fecha();
}

void escreveIde(Escritor& e, const DadosCte& d)
{
    e.abre("ide");
    e.numero("cUF", codigoUf(d.uf));
    // cCT is zero-padded to eight digits, e.g. 1234 becomes "00001234"; cDV below is the last
    // character of the key.
    e.campo("cCT", QStringLiteral("%1").arg(d.codigo, 8, 10, QLatin1Char('0')));
    e.campo("CFOP", d.cfop);
    e.texto("natOp", d.naturezaOperacao, 60);
    e.campo("mod", QStringLiteral("57"));
    e.numero("serie", d.serie);
    e.numero("nCT", d.numero);
    e.campo("dhEmi", d.emissao.toString(Qt::ISODate));
    e.campo("tpImp", QStringLiteral("1"));
    e.campo("tpEmis", QStringLiteral("1"));
    e.campo("cDV", d.chave.right(1));
    e.numero("tpAmb", d.ambiente);
    e.campo("tpCTe", QStringLiteral("0"));
    e.campo("procEmi", QStringLiteral("0"));
    e.texto("verProc", d.versaoProcesso, 20);
    e.campo("cMunEnv", d.emitente.endereco.codigoMunicipio);
    e.texto("xMunEnv", d.emitente.endereco.municipio, 60);
    e.campo("UFEnv", d.emitente.endereco.uf);
    e.campo("modal", QStringLiteral("01"));
    e.campo("tpServ", QStringLiteral("0"));
    e.campo("cMunIni", d.municipioIniCodigo);
    e.texto("xMunIni", d.municipioIni, 60);
    e.campo("UFIni", d.ufIni);
    e.campo("cMunFim", d.municipioFimCodigo);
    e.texto("xMunFim", d.municipioFim, 60);
    e.campo("UFFim", d.ufFim);
    e.campo("retira", QStringLiteral("1"));
    // The IE indicator comes from whichever party parteTomadora picks, so for Outros it reflects
    // outroTomador.
    e.numero("indIEToma", indicadorIeTomador(parteTomadora(d)));
    // toma3 writes the enum's integer value directly, so the Tomador values must equal the
    // layout's toma codes; Outros instead gets the full toma4 group with toma 4.
    if (d.tomador == Tomador::Outros) {
        e.abre("toma4");
        e.campo("toma", QStringLiteral("4"));
        escreveDocumento(e, d.outroTomador);
        e.texto("xNome", d.outroTomador.nome, 60);
        e.opcional("xFant", d.outroTomador.fantasia);
        if (d.outroTomador.endereco.fone.size() >= 6)
            e.campo("fone", d.outroTomador.endereco.fone.left(14));
        escreveEndereco(e, "enderToma", d.outroTomador.endereco, false);
        e.fecha();
    } else {
        e.abre("toma3");
        e.numero("toma", int(d.tomador));
        e.fecha();
    }
    e.fecha();
}

void escreveEmitente(Escritor& e, const DadosCte& d)
{
    e.abre("emit");
    e.campo("CNPJ", d.emitente.documento);
    e.campo("IE", d.emitente.ie);
    e.texto("xNome", d.emitente.nome, 60);
    e.opcional("xFant", d.emitente.fantasia);
    escreveEndereco(e, "enderEmit", d.emitente.endereco, true);
    e.numero("CRT", d.crt);
    e.fecha();
}

void escreveValores(Escritor& e, const DadosCte& d)
{
    e.abre("vPrest");
    e.valor("vTPrest", d.totalPrestacao);
    e.valor("vRec", d.valorReceber);
    for (const ComponenteCte& c : d.componentes) {
        e.abre("Comp");
        e.texto("xNome", c.nome, 15);
        e.valor("vComp", c.valor);
        e.fecha();
    }
    e.fecha();
}

void escreveImposto(Escritor& e, const DadosCte& d)
{
    e.abre("imp");
    e.abre("ICMS");
    switch (d.icms) {
    case GrupoIcms::Tributado:
        e.abre("ICMS00");
        e.campo("CST", QStringLiteral("00"));
        e.valor("vBC", d.baseCalculo);
        e.valor("pICMS", d.aliquota);
        e.valor("vICMS", d.valorIcms);
        e.fecha();
        break;
    case GrupoIcms::IsentoNaoTrib:
        e.abre("ICMS45");
        e.campo("CST", d.cstIsencao);
        e.fecha();
        break;
    case GrupoIcms::SimplesNacional:
        e.abre("ICMSSN");
        e.campo("CST", QStringLiteral("90"));
        e.campo("indSN", QStringLiteral("1"));
        e.fecha();
        break;
    }
    // Closes ICMS and then imp.
    e.fecha();
    e.fecha();
}

void escreveNormal(Escritor& e, const DadosCte& d)
{
    e.abre("infCTeNorm");
    e.abre("infCarga");
    e.valor("vCarga", d.valorCarga);
    e.texto("proPred", d.produtoPredominante, 60);
    e.abre("infQ");
    e.campo("cUnid", QStringLiteral("01"));
    e.campo("tpMed", QStringLiteral("PESO BRUTO"));
    // Weight goes out with four decimal places instead of the two-place default of valor.
    e.valor("qCarga", d.pesoKg, 4);
    e.fecha();
    e.fecha();

    e.abre("infDoc");
    // Writes either one infNFe per NF-e key or, when there are none, a single infOutros carrying
    // outroDocumento.
    if (!d.chavesNfe.isEmpty()) {
        for (const QString& chave : d.chavesNfe) {
            e.abre("infNFe");
            e.campo("chave", chave);
            e.fecha();
        }
    } else {
        e.abre("infOutros");
        e.campo("tpDoc", QStringLiteral("99"));
        e.campo("descOutros", QStringLiteral("NOTA FISCAL"));
        e.texto("nDoc", d.outroDocumento, 20);
        e.fecha();
    }
    e.fecha();

    // Escritor::abre takes no attributes, so infModal is started on the raw writer; the three
    // closes below end rodo, infModal and infCTeNorm, in that order.
    e.w.writeStartElement(QStringLiteral("infModal"));
    e.w.writeAttribute(QStringLiteral("versaoModal"), QLatin1String(kVersaoCte));
    e.abre("rodo");
    e.campo("RNTRC", d.rntrc);
    e.fecha();
    e.fecha();
    e.fecha();
}

} // namespace

QByteArray montaXmlCte(const DadosCte& d)
{
    QByteArray saida;
    Escritor e(&saida);
    e.w.writeStartDocument();
    // The default namespace is written before the root, so it lands on CTe and applies to every
    // element below it.
    e.w.writeDefaultNamespace(QLatin1String(kNamespaceCte));
    e.abre("CTe");
    e.w.writeStartElement(QStringLiteral("infCte"));
    e.w.writeAttribute(QStringLiteral("versao"), QLatin1String(kVersaoCte));
    e.w.writeAttribute(QStringLiteral("Id"), QStringLiteral("CTe") + d.chave);
    escreveIde(e, d);
    // compl is written only when the normalized observations are not empty, with the same
    // 2000-character limit as xObs.
    if (!textoXml(d.observacoes, 2000).isEmpty()) {
        e.abre("compl");
        e.texto("xObs", d.observacoes, 2000);
        e.fecha();
    }
    escreveEmitente(e, d);
    escreveParte(e, "rem", "enderReme", d.remetente, true);
    escreveParte(e, "dest", "enderDest", d.destinatario, false);
    escreveValores(e, d);
    escreveImposto(e, d);
    escreveNormal(e, d);
    e.fecha(); // infCte
    // infCTeSupl is a sibling of infCte inside CTe, written after infCte closes.
    e.abre("infCTeSupl");
    e.campo("qrCodCTe", urlQrCode(d.ufAutorizadora, d.chave, d.ambiente));
    e.fecha();
    e.fecha(); // CTe
    e.w.writeEndDocument();
    return saida;
}

} // namespace fiscal
