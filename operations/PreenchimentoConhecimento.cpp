/*
 * Fills the conhecimento form (Ficha) from route and client rows and keeps its total and ICMS
 * consistent. leRota and leCliente read rows through bound-parameter queries. preencheDaRota and
 * preencheDaBuscaRotas clear what a previous route left, then copy client blocks, ICMS rate, KM
 * quantity and class freight, and compute the total. recalculaTotal and recalculaIcms work on a
 * copy and commit it only when no Recusa comes back, so a rejected field leaves the form
 * untouched. fichaDoGerado builds a fresh form from a generated row and splits its observations
 * into fixed-width lines.
 */
#include "operations/PreenchimentoConhecimento.h"

#include "core/DadosTabelas.h"
#include "core/Funcoes.h"
#include "operations/ValoresConhecimento.h"
#include "schema/DefinicaoTabelas.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace conhecimento {

namespace {
const QString kObs = QStringLiteral("OBS");
const QString kAliquota = QStringLiteral("ALIQUOTA");
const QString kIcms = QStringLiteral("VALOR_ICMS");
const QString kTotal = QStringLiteral("TOTAL_PRESTACAO");
const QString kBase = QStringLiteral("BASE_CALCULO");

// Campos que entram na soma do total, na ordem da tela.
const QStringList& camposDaSoma()
{
    static const QStringList c{QStringLiteral("FRETE_PESO"), QStringLiteral("FRETE_VALOR"), QStringLiteral("PEDAGIO"),
        QStringLiteral("OUTROS"), QStringLiteral("SEC_CAT"), QStringLiteral("DESPACHO")};
    return c;
}

const QStringList& camposConsignatario()
{
    static const QStringList c{QStringLiteral("CONSIG_NOME"), QStringLiteral("CONSIG_ENDERECO"),
        QStringLiteral("CONSIG_CIDADE"), QStringLiteral("CONSIG_UF")};
    return c;
}

// Passo 2 do preenchimento pela rota: o que a rota anterior pode ter deixado.
const QStringList& camposLimposPelaRota()
{
    // Built once, on first use, as the consignee fields plus the value, cargo, vehicle, redispatch
    // and company fields.
    static const QStringList c = camposConsignatario() + QStringList{kAliquota, QStringLiteral("FRETE_VALOR"),
        QStringLiteral("PEDAGIO"), QStringLiteral("FRETE_PESO"), QStringLiteral("SEC_CAT"), QStringLiteral("DESPACHO"),
        QStringLiteral("OUTROS"), kTotal, kBase, QStringLiteral("QUANTIDADE"), QStringLiteral("ESPECIE"),
        QStringLiteral("PESO"), QStringLiteral("M3"), QStringLiteral("NOTA_FISCAL"), QStringLiteral("VALOR_MERC"),
        QStringLiteral("VEIC_MARCA"), QStringLiteral("VEIC_PLACA"), QStringLiteral("REDESPACHO"), kRedeAPagar,
        kRedePago, QStringLiteral("EMPRESA"), QStringLiteral("EMP_ENDERECO"), QStringLiteral("EMP_UF"),
        QStringLiteral("EMP_CIDADE"), QStringLiteral("EMP_CNPJ"), QStringLiteral("EMP_CONHECIMENTO")};
    return c;
}

// Texto cortado à largura da coluna do conhecimento (por caracteres).
void defineCortado(Ficha& f, const QString& chave, const QString& texto)
{
    // The definition is cached on first call. If the table or column is missing, width 0 is passed
    // to cortaCaracteres.
    static const TabelaDef* def = definicaoTabela(QStringLiteral("conhecimentos"));
    const CampoDef* c = def ? def->campo(chave) : nullptr;
    f.define(chave, cortaCaracteres(texto, c ? c->largura : 0));
}

// Name, address, city and UF are always written. CNPJ and IE are written only when completo is
// set, which the consignee block never passes.
void preencheCliente(Ficha& f, const QString& prefixo, const Registro& cliente, bool completo)
{
    defineCortado(f, prefixo + QStringLiteral("NOME"), cliente.value(QStringLiteral("RAZAO")).toString());
    defineCortado(f, prefixo + QStringLiteral("ENDERECO"), cliente.value(QStringLiteral("ENDERECO")).toString());
    defineCortado(f, prefixo + QStringLiteral("CIDADE"), cliente.value(QStringLiteral("CIDADE")).toString());
    defineCortado(f, prefixo + QStringLiteral("UF"), cliente.value(QStringLiteral("UF")).toString());
    if (!completo)
        return;
    defineCortado(f, prefixo + QStringLiteral("CNPJ"), cliente.value(QStringLiteral("CNPJ")).toString());
    defineCortado(f, prefixo + QStringLiteral("IE"), cliente.value(QStringLiteral("INSCRICAO")).toString());
}

// Passo 3: remetente, destinatário e (quando a rota tem) consignatário.
void preencheClientes(Ficha& f, const Registro& rota, const BuscaCliente& busca)
{
    const auto bloco = [&](const char* coluna, const QString& prefixo, bool completo) {
        const QVariant id = rota.value(QLatin1String(coluna));
        // A null or blank id skips the block and leaves its fields as they were. A client the
        // search does not find does the same.
        if (id.isNull() || id.toString().trimmed().isEmpty())
            return;
        if (const auto c = busca(id))
            preencheCliente(f, prefixo, *c, completo);
    };
    bloco("ID_CLIENTE", QStringLiteral("REM_"), true);
    bloco("ID_LOCAL", QStringLiteral("DEST_"), true);
    bloco("ID_CONSIGNATARIO", QStringLiteral("CONSIG_"), false);
}

double numero(const Registro& r, const char* coluna) { return r.value(QLatin1String(coluna)).toDouble(); }

struct ColunasClasse {
    const char* classe;
    const char* frete;
    const char* pedagio;
    bool naBusca; // a busca de rotas também preenche esta classe
};
// The array order matters only for the first match. naBusca false keeps the route search from ever
// pricing Vanderléia.
const ColunasClasse kClasses[] = {
    {"Simples", "FRETE_SIMPLES_TRANSP", "PEDAGIO_SIMPLES", true},
    {"Trucada", "FRETE_TRUCADA_TRANSP", "PEDAGIO_TRUCADA", true},
    {"Bitrem", "FRETE_BITREM_TRANSP", "PEDAGIO_BITREM", true},
    {"Trucada Terceiro", "FRETE_TT_TRANSP", "PEDAGIO_TT", true},
    {"Simples Terceiro", "FRETE_ST_TRANSP", "PEDAGIO_ST", true},
    {"Vanderléia", "FRETE_VAND_TRANSP", "PEDAGIO_VAND", false},
};

// Passos 6 e 7: frete e pedágio da classe do veículo.
void preencheFretePorClasse(Ficha& f, const Registro& rota, bool daBusca)
{
    const QString tipo = f.valor(QStringLiteral("TIPO_VEICULO"));
    for (const ColunasClasse& c : kClasses) {
        const QString nome = QString::fromUtf8(c.classe);
        QString minuscula = nome;
        // When leaving the route field, a lowercase first letter also matches, so "trucada" hits
        // "Trucada". The route search needs the exact name and a naBusca entry.
        minuscula[0] = minuscula[0].toLower();
        const bool casa = daBusca ? (c.naBusca && tipo == nome) : (tipo == nome || tipo == minuscula);
        if (!casa)
            continue;
        const QString mascara = QStringLiteral("######0.00");
        f.define(QStringLiteral("FRETE_VALOR"), formataNumero(numero(rota, c.frete), mascara));
        f.define(QStringLiteral("PEDAGIO"), formataNumero(numero(rota, c.pedagio), mascara));
        // The first match wins. With no match, FRETE_VALOR and PEDAGIO keep what they held before.
        break;
    }
    // The toll is blanked unless IMPRIME_PEDAGIO is exactly "S", even when a class matched.
    if (rota.value(QStringLiteral("IMPRIME_PEDAGIO")).toString() != QLatin1String("S"))
        f.define(QStringLiteral("PEDAGIO"), QString());
}

void marcasDoFrete(Ficha& f, const QString& tipoFrete)
{
    // Any type other than "A", including an empty one, is marked as paid.
    const bool aPagar = tipoFrete == QLatin1String("A");
    f.define(kMarcaAPagar, aPagar ? QStringLiteral("X") : QString());
    f.define(kMarcaPago, aPagar ? QString() : QStringLiteral("X"));
}

bool temAvisoIsento(const QStringList& obs) { return obs.contains(kAvisoIsento); }

// Stops at the first field leValor rejects and reports it, so focus goes to the first bad field in
// screen order. recusa must not be null, because it is written through without a check.
std::optional<Fixo4> somaDaFicha(const Ficha& f, Recusa* recusa)
{
    Fixo4 total;
    for (const QString& campo : camposDaSoma()) {
        const auto v = leValor(f.valor(campo));
        if (!v) {
            *recusa = {QStringLiteral("Valor Inválido!"), campo};
            return std::nullopt;
        }
        total += *v;
    }
    return total;
}

Recusa recusaAliquota() { return {QStringLiteral("Alíquota Inválida!"), kAliquota}; }

// Passo 9 (com alíquota): total, base e ICMS pelo cálculo por dentro.
std::optional<Recusa> aplicaIcms(Ficha& f, bool milhar)
{
    Recusa recusa;
    // The fields are checked before the rate, so an invalid value is reported ahead of an invalid
    // rate.
    const auto soma = somaDaFicha(f, &recusa);
    if (!soma)
        return recusa;
    const auto aliquota = leAliquota(f.valor(kAliquota));
    if (!aliquota)
        return recusaAliquota();
    const Tributacao t = tributa(*soma, *aliquota, milhar);
    f.define(kTotal, t.total);
    f.define(kBase, t.base);
    f.define(kIcms, t.icms);
    return std::nullopt;
}

// Sem alíquota: o total é a soma dos campos.
std::optional<Recusa> aplicaSoma(Ficha& f)
{
    Recusa recusa;
    const auto s = somaDaFicha(f, &recusa);
    if (!s)
        return recusa;
    f.define(kTotal, formata(*s));
    return std::nullopt;
}
}

std::optional<Registro> leRegistro(const QString& sql, const QVariant& id)
{
    // A blank id returns nothing without running a query. A failed exec or a missing row also
    // returns nothing.
    if (id.isNull() || id.toString().trimmed().isEmpty())
        return std::nullopt;
    QSqlQuery q = Dados()->QManut();
    q.prepare(sql);
    q.addBindValue(id);
    if (!q.exec() || !q.next())
        return std::nullopt;
    Registro r;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        r.insert(rec.fieldName(i).toUpper(), q.value(i));
    return r;
}

std::optional<Registro> leRota(const QVariant& idRota)
{
    return leRegistro(QStringLiteral("select * from rotas where id_rota=?"), idRota);
}

std::optional<Registro> leCliente(const QVariant& idCliente)
{
    return leRegistro(QStringLiteral("select * from clientes where id_cliente=?"), idCliente);
}

void preencheDaRota(Ficha& f, const std::optional<Registro>& rota, const BuscaCliente& cliente)
{
    // With a route: clear the old fields, mark ICMS exempt with its warning, fill the clients, the
    // rate, the quantity and the class freight, then take a plain sum.
    if (rota) {
        f.limpa(camposLimposPelaRota());
        f.define(kIcms, kIsento);
        f.defineObs({kAvisoIsento});
        preencheClientes(f, *rota, cliente);
        const double indice = numero(*rota, "INDICE_ICM");
        // A positive INDICE_ICM replaces the exempt marker with a rate. Zero or a negative value
        // keeps the exemption.
        if (indice > 0) {
            f.define(kAliquota, formataNumeroLivre(indice));
            f.define(kIcms, QString());
        }
        f.define(QStringLiteral("QUANTIDADE"), formataNumeroLivre(numero(*rota, "KM_CLIENTE")) + QStringLiteral(" KM"));
        preencheFretePorClasse(f, *rota, false);
        Recusa recusa;
        // If the sum fails here, the total is simply not updated; no Recusa is reported.
        if (const auto soma = somaDaFicha(f, &recusa))
            f.define(kTotal, formata(*soma));
    }
    // This also runs when no route exists. An existing rate is applied on a copy; on success the
    // copy replaces the form and the observations are emptied, which drops the exemption warning.
    if (!f.vazio(kAliquota)) {
        // Alíquota inválida (digitada antes de uma rota inexistente): o total fica como está.
        Ficha tentativa = f;
        if (!aplicaIcms(tentativa, false)) {
            f = tentativa;
            f.defineObs({});
        }
    } else {
        // Without a rate, the observations are reset to the warning alone, which discards any
        // earlier lines.
        f.defineObs({kAvisoIsento});
    }
    // The route observation is appended after the ICMS step, so the resets above cannot remove it.
    const QString obsRota = rota ? rota->value(QStringLiteral("OBS_CONHECIMENTO")).toString() : QString();
    if (!obsRota.isEmpty())
        f.acrescentaObs(obsRota);
    // No route gives an empty type, which marks the freight as paid.
    marcasDoFrete(f, rota ? rota->value(QStringLiteral("TIPO_FRETE")).toString() : QString());
}

// Unlike preencheDaRota, no ICMS is computed here. The observations are built in one pass, and the
// total counts only freight, toll and outros.
void preencheDaBuscaRotas(Ficha& f, const Registro& rota, const BuscaCliente& cliente)
{
    f.limpa(camposLimposPelaRota());
    f.define(kIcms, kIsento);
    f.define(QStringLiteral("ID_ROTA"), rota.value(QStringLiteral("ID_ROTA")).toString());
    preencheClientes(f, rota, cliente);
    const double indice = numero(rota, "INDICE_ICM");
    if (indice > 0)
        f.define(kAliquota, formataNumeroLivre(indice));
    QStringList obs{kAvisoIsento};
    const QString obsRota = rota.value(QStringLiteral("OBS_CONHECIMENTO")).toString();
    if (!obsRota.isEmpty())
        obs << obsRota;
    f.defineObs(obs);
    f.define(QStringLiteral("QUANTIDADE"), formataNumeroLivre(numero(rota, "KM_CLIENTE")) + QStringLiteral(" KM"));
    preencheFretePorClasse(f, rota, true);
    const auto total = soma({f.valor(QStringLiteral("FRETE_VALOR")), f.valor(QStringLiteral("PEDAGIO")),
                             f.valor(QStringLiteral("OUTROS"))});
    // A sum that fails becomes zero.
    f.define(kTotal, formata(total.value_or(Fixo4()), true));
}

std::optional<Recusa> recalculaTotal(Ficha& f)
{
    Ficha nova = f;
    // A blank rate selects the plain sum; otherwise the sum goes through the ICMS calculation.
    if (auto recusa = nova.vazio(kAliquota) ? aplicaSoma(nova) : aplicaIcms(nova, false))
        return recusa;
    f = nova;
    return std::nullopt;
}

std::optional<Recusa> recalculaIcms(Ficha& f)
{
    Ficha nova = f;
    // The observations are copied first, so the warning is added or removed together with the
    // committed copy.
    QStringList obs = nova.obs();
    if (!nova.vazio(kAliquota)) {
        if (auto recusa = aplicaIcms(nova, false))
            return recusa;
        // removeAll drops every copy of the warning.
        obs.removeAll(kAvisoIsento);
    } else {
        if (auto recusa = aplicaSoma(nova))
            return recusa;
        nova.define(kBase, QString());
        nova.define(kIcms, kIsento);
        // The warning is added only when absent, so leaving a blank rate repeatedly keeps a single
        // copy.
        if (!temAvisoIsento(obs))
            obs << kAvisoIsento;
    }
    nova.defineObs(obs);
    f = nova;
    return std::nullopt;
}

Ficha fichaDoGerado(const ConhecimentoGerado& g, const std::optional<Registro>& rota, const BuscaCliente& cliente,
                    const QDate& hoje, const QString& periodo1, const QString& periodo2)
{
    // Starts from fichaPadrao, so any field not written below keeps its default value.
    Ficha f = fichaPadrao();
    f.defineObs({});
    f.define(QStringLiteral("DATA"), formataData(hoje));
    f.define(QStringLiteral("ID_ROTA"), QString::number(g.rota));
    f.define(QStringLiteral("CODIGO"), g.obs6);
    f.limpa(camposConsignatario());
    if (rota)
        preencheClientes(f, *rota, cliente);
    f.define(QStringLiteral("QUANTIDADE"), formataNumero(g.quantidade, QStringLiteral("###,##0")) + QStringLiteral(" KM"));
    defineCortado(f, QStringLiteral("NOTA_FISCAL"), g.notaFiscal);
    const QString frete = formataNumero(g.frete, QStringLiteral("####0.00"));
    f.define(QStringLiteral("FRETE_VALOR"), frete);
    // The total starts equal to the freight and stays so unless the ICMS step below succeeds.
    f.define(kTotal, frete);
    if (rota && numero(*rota, "INDICE_ICM") > 0) {
        f.define(kAliquota, formataNumeroLivre(numero(*rota, "INDICE_ICM")));
        f.define(kIcms, QString());
    }
    if (!f.vazio(kAliquota)) {
        // The base is seeded with the freight before the calculation. A Recusa from aplicaIcms is
        // not checked, so a rejected rate leaves total and base equal to the freight.
        f.define(kBase, frete);
        aplicaIcms(f, true);
    } else {
        f.acrescentaObs(kAvisoIsento);
    }
    f.acrescentaObs(QStringLiteral("PERIODO: ") + periodo1 + QStringLiteral(" ATE ") + periodo2);
    if (!g.obs1.isEmpty()) {
        // obs1 is cut to 140 characters and split into lines of 46, 46 and 48. For example, 100
        // characters give lines of 46, 46 and 8; empty pieces are skipped.
        const QString obs1 = g.obs1.left(140);
        for (const QString& parte : {obs1.mid(0, 46), obs1.mid(46, 46), obs1.mid(92, 48)})
            if (!parte.isEmpty())
                f.acrescentaObs(parte);
    }
    const QString obsRota = rota ? rota->value(QStringLiteral("OBS_CONHECIMENTO")).toString() : QString();
    // The route observation is cut to 48 characters, like the last obs1 line.
    if (!obsRota.isEmpty())
        f.acrescentaObs(obsRota.left(48));
    marcasDoFrete(f, rota ? rota->value(QStringLiteral("TIPO_FRETE")).toString() : QString());
    return f;
}

} // namespace conhecimento
