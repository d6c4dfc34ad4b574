/*
 * Builds a DadosCte from a stored conhecimento row, the issuing company and the client registry.
 * Every missing or invalid field is collected as a readable line instead of stopping at the first
 * one. dadosDoConhecimento finds sender and receiver by CNPJ/CPF or by the route, fills each party
 * through parteDoCliente, then derives municipalities, CFOP, values, components and ICMS from the
 * row. NF-e keys come from cte_documentos or from the options and pass through conferenciaChaves.
 * Success means the fault list ended empty.
 */
#include "fiscal/CteDoConhecimento.h"
#include "core/Versao.h"

#include "fiscal/DigitosFiscais.h"
#include "operations/ValoresConhecimento.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace fiscal {

namespace {

// Every text column is trimmed, so a value made only of spaces counts as empty in the checks.
QString texto(const QSqlQuery& q, const char* coluna)
{
    return q.value(QLatin1String(coluna)).toString().trimmed();
}

Fixo4 dinheiro(const QSqlQuery& q, const char* coluna)
{
    return Fixo4::de(q.value(QLatin1String(coluna)).toDouble());
}

// Valor guardado como texto ("120,00", "ISENTO", vazio).
Fixo4 dinheiroTexto(const QString& t)
{
    // Text that conhecimento::leValor cannot read, such as "ISENTO" or empty, yields a
    // default-constructed Fixo4.
    return conhecimento::leValor(t).value_or(Fixo4());
}

const char* const kSelecaoCliente =
    "select c.*, cid.COD_IBGE, cid.DESCRICAO as NOME_CIDADE, cid.UF as UF_CIDADE "
    "from clientes c left join cidade cid on cid.ID_CIDADE = c.ID_CIDADE where c.ID_CLIENTE = ?";

// Cliente pelo CNPJ/CPF do conhecimento (o de mesmo nome primeiro); 0 se nenhum.
int clientePorDocumento(QSqlDatabase db, const QString& documento, const QString& nome)
{
    // A document with no digits returns 0 without querying.
    const QString d = soDigitos(documento);
    if (d.isEmpty())
        return 0;
    QSqlQuery q(db);
    // The stored CNPJ is stripped of dots, slashes, hyphens and spaces in SQL, so it can match the
    // digits-only document.
    q.prepare(QStringLiteral("select ID_CLIENTE, upper(RAZAO) from clientes where "
                             "replace(replace(replace(replace(CNPJ,'.',''),'/',''),'-',''),' ','') = ? "
                             "order by ID_CLIENTE"));
    q.addBindValue(d);
    // The client whose upper-cased razão social equals the trimmed, upper-cased name wins;
    // otherwise the lowest ID_CLIENTE is kept. Example: IDs 7 and 9 share the CNPJ and only 9 has
    // the name, giving 9; if neither has it, the result is 7. A failed query gives 0.
    int primeiro = 0;
    if (q.exec())
        while (q.next()) {
            if (q.value(1).toString().trimmed() == nome.trimmed().toUpper())
                return q.value(0).toInt();
            if (primeiro == 0)
                primeiro = q.value(0).toInt();
        }
    return primeiro;
}

// Cliente da rota no papel dado (ID_CLIENTE remetente, ID_LOCAL destinatário).
int clienteDaRota(QSqlDatabase db, int idRota, const char* coluna)
{
    if (idRota <= 0)
        return 0;
    QSqlQuery q(db);
    // The column name is spliced into the SQL text rather than bound, so callers pass only fixed
    // names such as ID_CLIENTE or ID_LOCAL.
    q.prepare(QStringLiteral("select %1 from rotas where ID_ROTA = ?").arg(QLatin1String(coluna)));
    q.addBindValue(idRota);
    // No route, no row or a failed query all give 0, which the caller reports as a party missing
    // from the registry.
    return q.exec() && q.next() ? q.value(0).toInt() : 0;
}

// Parte do CT-e a partir do cadastro; as faltas dizem o papel, o cliente e o campo.
bool parteDoCliente(QSqlDatabase db, int idCliente, const QString& papel, ParteCte* p, QStringList* faltas)
{
    QSqlQuery q(db);
    q.prepare(QLatin1String(kSelecaoCliente));
    q.addBindValue(idCliente);
    if (!q.exec() || !q.next()) {
        *faltas << QStringLiteral("%1: cliente não encontrado no cadastro").arg(papel);
        return false;
    }
    // Fields are copied into p even when checks fail; complemento is always left empty for
    // clients.
    p->documento = soDigitos(texto(q, "CNPJ"));
    p->ie = inscricaoParaXml(texto(q, "INSCRICAO"));
    p->nome = texto(q, "RAZAO");
    p->fantasia = texto(q, "FANTASIA");
    p->endereco = {texto(q, "ENDERECO"), texto(q, "NUMERO"), QString(), texto(q, "BAIRRO"),
                   soDigitos(texto(q, "COD_IBGE")), texto(q, "NOME_CIDADE"), soDigitos(texto(q, "CEP")),
                   texto(q, "UF_CIDADE"), soDigitos(texto(q, "FONE"))};
    const QString quem = QStringLiteral("%1 %2 (cliente %3)").arg(papel, p->nome).arg(idCliente);
    // Only faults added from here on count, so faults already listed for other parties don't make
    // this party fail.
    const int antes = faltas->size();
    if (!cnpjOuCpfValido(p->documento))
        *faltas << quem + QStringLiteral(": CNPJ com dígito verificador errado ou incompleto");
    // An empty Inscrição Estadual is allowed; only a filled one is validated.
    if (!texto(q, "INSCRICAO").isEmpty() && !inscricaoEstadualValida(texto(q, "INSCRICAO")))
        *faltas << quem + QStringLiteral(": Inscrição Estadual inválida (algarismos ou ISENTO)");
    if (p->nome.isEmpty())
        *faltas << quem + QStringLiteral(": Razão Social não informada");
    if (p->endereco.logradouro.isEmpty())
        *faltas << quem + QStringLiteral(": Endereço não informado");
    if (p->endereco.numero.isEmpty())
        *faltas << quem + QStringLiteral(": Nº não informado");
    if (p->endereco.bairro.isEmpty())
        *faltas << quem + QStringLiteral(": Bairro não informado");
    // The IBGE code must have exactly 7 digits once non-digits are removed.
    if (p->endereco.codigoMunicipio.size() != 7)
        *faltas << quem + QStringLiteral(": Cidade sem código do IBGE (escolha a cidade na pesquisa)");
    if (!cepValido(p->endereco.cep))
        *faltas << quem + QStringLiteral(": CEP não informado ou incompleto");
    return faltas->size() == antes;
}

// Components follow a fixed order, and only those with a nonzero amount are appended. SEC_CAT is a
// text column and goes through dinheiroTexto.
void componentes(const QSqlQuery& q, DadosCte* d)
{
    const struct {
        const char* nome;
        Fixo4 valor;
    } lista[] = {{"FRETE PESO", dinheiro(q, "FRETE_PESO")},
                 {"FRETE VALOR", dinheiro(q, "FRETE_VALOR")},
                 {"SEC/CAT", dinheiroTexto(texto(q, "SEC_CAT"))},
                 {"DESPACHO", dinheiro(q, "DESPACHO")},
                 {"PEDAGIO", dinheiro(q, "PEDAGIO")},
                 {"OUTROS", dinheiro(q, "OUTROS")}};
    for (const auto& c : lista)
        if (c.valor.unidades() != 0)
            d->componentes.append({QLatin1String(c.nome), c.valor});
}

// CRT "1" selects Simples Nacional whatever the rate. A positive rate selects the taxed group. Its
// base is BASE_CALCULO when nonzero, else totalPrestacao, which must already be set. Its value is
// VALOR_ICMS when readable and nonzero, else it is computed. Example: rate 12, base 0, total 1000
// gives base 1000 and valorIcms(1000, 12). Any other case is exempt with CST "40".
void imposto(const QSqlQuery& q, const EmpresaEmitente& empresa, DadosCte* d)
{
    const Fixo4 aliquota = dinheiro(q, "ALIQUOTA");
    if (empresa.crt == QLatin1String("1")) {
        d->icms = GrupoIcms::SimplesNacional;
    } else if (aliquota.unidades() > 0) {
        d->icms = GrupoIcms::Tributado;
        d->aliquota = aliquota;
        d->baseCalculo = dinheiro(q, "BASE_CALCULO").unidades() != 0 ? dinheiro(q, "BASE_CALCULO") : d->totalPrestacao;
        const auto icms = conhecimento::leValor(texto(q, "VALOR_ICMS"));
        d->valorIcms = icms && icms->unidades() != 0 ? *icms : conhecimento::valorIcms(d->baseCalculo, aliquota);
    } else {
        d->icms = GrupoIcms::IsentoNaoTrib;
        d->cstIsencao = QStringLiteral("40");
    }
}

} // namespace

QString cfop(const QString& codigoConhecimento, const QString& ufEmpresa, const QString& ufIni, const QString& ufFim)
{
    // A stored code is kept only when it has four digits and starts with 1, 2, 3, 5, 6 or 7.
    // Example: company SP, start SP, end RJ gives 6352; start MG, end MG gives 5932.
    static const QRegularExpression valido(QStringLiteral("^[1-35-7][0-9]{3}$"));
    if (valido.match(codigoConhecimento.trimmed()).hasMatch())
        return codigoConhecimento.trimmed();
    const bool mesmaUf = ufIni == ufFim;
    if (ufIni != ufEmpresa)
        return mesmaUf ? QStringLiteral("5932") : QStringLiteral("6932");
    return mesmaUf ? QStringLiteral("5352") : QStringLiteral("6352");
}

QStringList chavesGravadas(QSqlDatabase db, int idConhecimento, QString* erro)
{
    QStringList r;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select CHAVE from cte_documentos where ID_CONHECIMENTO = ? order by ID_CTE_DOCUMENTO"));
    q.addBindValue(idConhecimento);
    // A failed query returns an empty list, the same as a conhecimento with no keys; only erro,
    // when given, tells the two apart.
    if (!q.exec()) {
        if (erro)
            *erro = q.lastError().text();
        return r;
    }
    while (q.next())
        r << q.value(0).toString();
    return r;
}

QStringList conferenciaChaves(const QStringList& chaves)
{
    QStringList f;
    for (int i = 0; i < chaves.size(); ++i) {
        const QString c = soDigitos(chaves.at(i));
        // Each key gets at most one message, numbered from 1. Comparing the digits with the
        // trimmed text rejects keys with spaces or punctuation inside. Repeats are found by
        // indexOf on the raw text, so the first occurrence passes and each later copy is reported.
        if (c.size() != 44 || c != chaves.at(i).trimmed())
            f << QStringLiteral("NF-e %1: a chave deve ter 44 algarismos").arg(i + 1);
        else if (!chaveValida(c))
            f << QStringLiteral("NF-e %1: chave com dígito verificador errado").arg(i + 1);
        else if (chaves.indexOf(chaves.at(i)) != i)
            f << QStringLiteral("NF-e %1: chave repetida").arg(i + 1);
    }
    return f;
}

bool dadosDoConhecimento(QSqlDatabase db, int idConhecimento, const EmpresaEmitente& empresa,
                         const OpcoesCte& opcoes, DadosCte* d, QStringList* faltas)
{
    *d = DadosCte();
    // Both outputs are reset, so nothing from an earlier call remains; company faults come first
    // in the list.
    faltas->clear();
    for (const QString& f : conferenciaEmpresa(empresa))
        *faltas << QStringLiteral("Dados da Empresa - ") + f;

    QSqlQuery q(db);
    q.prepare(QStringLiteral("select * from conhecimentos where ID_CONHECIMENTO = ?"));
    q.addBindValue(idConhecimento);
    // A missing conhecimento is the only early stop; every other problem is added to faltas and
    // processing continues.
    if (!q.exec() || !q.next()) {
        *faltas << QStringLiteral("Conhecimento não encontrado");
        return false;
    }
    const int idRota = q.value(QStringLiteral("ID_ROTA")).toInt();
    // If no client matches the document, the route decides: ID_CLIENTE for the sender, ID_LOCAL
    // for the receiver.
    int idRem = clientePorDocumento(db, texto(q, "REM_CNPJ"), texto(q, "REM_NOME"));
    if (idRem == 0)
        idRem = clienteDaRota(db, idRota, "ID_CLIENTE");
    int idDest = clientePorDocumento(db, texto(q, "DEST_CNPJ"), texto(q, "DEST_NOME"));
    if (idDest == 0)
        idDest = clienteDaRota(db, idRota, "ID_LOCAL");
    if (idRem == 0)
        *faltas << QStringLiteral("Remetente %1: CNPJ %2 não está no cadastro de clientes")
                       .arg(texto(q, "REM_NOME"), texto(q, "REM_CNPJ"));
    else
        parteDoCliente(db, idRem, QStringLiteral("Remetente"), &d->remetente, faltas);
    if (idDest == 0)
        *faltas << QStringLiteral("Destinatário %1: CNPJ %2 não está no cadastro de clientes")
                       .arg(texto(q, "DEST_NOME"), texto(q, "DEST_CNPJ"));
    else
        parteDoCliente(db, idDest, QStringLiteral("Destinatário"), &d->destinatario, faltas);

    // By default, TIPO_FRETE "A PAGAR" makes the receiver the payer and any other value the
    // sender. With Outros, an idOutroTomador of 0 is reported as a client not found.
    d->tomador = opcoes.tomadorPadrao
        ? (texto(q, "TIPO_FRETE") == QLatin1String("A PAGAR") ? Tomador::Destinatario : Tomador::Remetente)
        : opcoes.tomador;
    if (d->tomador == Tomador::Outros)
        parteDoCliente(db, opcoes.idOutroTomador, QStringLiteral("Tomador"), &d->outroTomador, faltas);

    d->emitente.documento = soDigitos(empresa.cnpj);
    d->emitente.ie = soDigitos(empresa.inscricao);
    d->emitente.nome = empresa.razao;
    d->emitente.fantasia = empresa.fantasia;
    d->emitente.endereco = {empresa.endereco, empresa.numero, empresa.complemento, empresa.bairro,
                            soDigitos(empresa.codigoIbge), empresa.cidade, soDigitos(empresa.cep), empresa.uf,
                            soDigitos(empresa.fone)};
    d->uf = empresa.uf;
    d->ufAutorizadora = empresa.ufAutorizadora;
    d->ambiente = empresa.ambiente.toInt();
    d->crt = empresa.crt.toInt();
    d->rntrc = soDigitos(empresa.rntrc);
    d->versaoProcesso = QStringLiteral("RODAFRETE ") + versaoPrograma();

    // Start and end come from the sender's and receiver's addresses, so they stay empty when that
    // party wasn't found. They must be set before cfop reads ufIni and ufFim.
    d->municipioIniCodigo = d->remetente.endereco.codigoMunicipio;
    d->municipioIni = d->remetente.endereco.municipio;
    d->ufIni = d->remetente.endereco.uf;
    d->municipioFimCodigo = d->destinatario.endereco.codigoMunicipio;
    d->municipioFim = d->destinatario.endereco.municipio;
    d->ufFim = d->destinatario.endereco.uf;
    d->cfop = cfop(texto(q, "CODIGO"), empresa.uf, d->ufIni, d->ufFim);
    d->naturezaOperacao = texto(q, "NAT_PRES").isEmpty() ? QStringLiteral("TRANSPORTE") : texto(q, "NAT_PRES");

    // totalPrestacao must be set before imposto, which may use it as the ICMS base.
    d->totalPrestacao = dinheiro(q, "TOTAL_PRESTACAO");
    d->valorReceber = d->totalPrestacao;
    if (d->totalPrestacao.unidades() <= 0)
        *faltas << QStringLiteral("Total Prestação: não informado no conhecimento");
    componentes(q, d);
    imposto(q, empresa, d);

    d->valorCarga = dinheiro(q, "VALOR_MERC");
    d->produtoPredominante = texto(q, "NATUREZA");
    if (d->produtoPredominante.isEmpty())
        *faltas << QStringLiteral("Natureza da Carga: não informada no conhecimento");
    d->pesoKg = dinheiro(q, "PESO");

    // An empty key list passes when NOTA_FISCAL holds a number.
    d->chavesNfe = opcoes.usaChavesGravadas ? chavesGravadas(db, idConhecimento) : opcoes.chavesNfe;
    *faltas << conferenciaChaves(d->chavesNfe);
    d->outroDocumento = texto(q, "NOTA_FISCAL");
    if (d->chavesNfe.isEmpty() && d->outroDocumento.isEmpty())
        *faltas << QStringLiteral("Nota Fiscal Nº: informe as chaves das NF-e ou o número da nota");
    d->observacoes = q.value(QStringLiteral("OBS")).toString();
    // The result covers every collected fault, including those from parteDoCliente, whose own
    // return values are not used.
    return faltas->isEmpty();
}

} // namespace fiscal
