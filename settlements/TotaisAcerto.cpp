/*
 * Computes a settlement's totals. leSomasAcerto sums ten detail columns in a single query, and
 * leTipoCarga and leVeiculo read the cargo type's commission and each vehicle's daily costs.
 * calculaTotais turns these, together with the settlement's own columns, into totals and two
 * commission values. recalculaAcerto runs the whole chain for the settlement being edited: it
 * writes the commissions into the paid-expense lines and re-sums when they changed. It then copies
 * the computed columns onto the settlement row without posting it, and any read failure stops it
 * with the SQL error text.
 */
#include "settlements/TotaisAcerto.h"
#include "core/ClientDataSet.h"
#include "core/DadosTabelas.h"
#include "core/Funcoes.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {
// Settlement columns copied into the working row before each calculation; null values become 0
// through numero.
const char* const kColunasLidas[] = {
    "TOTAL_DIAS", "KM_TOTAL", "CREDITOS", "DEBITOS", "OLEO_LUBRIFICANTE", "SEGURO_CAVALO", "IPVA_CAVALO",
    "RASTREAMENTO_CAVALO", "GERENCIAMENTO_CAVALO", "SEGURO_CARRETA", "IPVA_CARRETA", "RASTREAMENTO_CARRETA",
    "GERENCIAMENTO_CARRETA", "MEDIA", "PERCENTUAL_FRETE"};
// Columns produced by calculaTotais; recalculaAcerto writes every one of them back, plus MEDIA and
// PERCENTUAL_FRETE.
const char* const kColunasCalculadas[] = {
    "TOTAL_DIARIAS", "TOTAL_VALES", "TOTAL_FRETES_CTRC", "TOTAL_FRETES", "TOTAL_FRETES_GERAL", "TOTAL_DESPESAS_PAGAS",
    "TOTAL_DESPESAS", "CAVALO_LITROS", "CAVALO_ABASTECIDAS", "CARRETA_LITROS", "CARRETA_ABASTECIDAS", "TOTAL_LITROS",
    "SEGURO_TOTAL", "SEGURO_TERCEIRO", "VALOR_IMPOSTO", "SUB_TOTAL_FRETES", "MOTORISTA_RECEBER", "TOTAL_LIQUIDO"};

// Each daily cost is multiplied by the trip days and stored under a suffixed name, e.g. seguro
// 12.5 over 4 days gives SEGURO_CAVALO 50.
void custosDoVeiculo(const CustoDiarioVeiculo& v, const char* sufixo, double dias, QHash<QString, double>& linha)
{
    const QString s = QLatin1String(sufixo);
    linha[QStringLiteral("SEGURO_") + s] = v.seguro * dias;
    linha[QStringLiteral("IPVA_") + s] = v.ipva * dias;
    linha[QStringLiteral("RASTREAMENTO_") + s] = v.rastreamento * dias;
    linha[QStringLiteral("GERENCIAMENTO_") + s] = v.gerenciamento * dias;
}

double numero(const QVariant& v)
{
    return v.isNull() ? 0.0 : v.toDouble();
}

// A blank plate, or a plate with no row in veiculos, gives no value with *ok true, so that
// vehicle's costs are skipped; only a failed query sets *ok false and fills *erro.
std::optional<CustoDiarioVeiculo> leVeiculo(QSqlQuery& q, const QString& placa, QString* erro, bool* ok)
{
    *ok = true;
    if (placa.trimmed().isEmpty())
        return std::nullopt;
    q.prepare(QStringLiteral("SELECT SEGURO_DIARIO, IPVA_DIARIO, RASTREAMENTO_DIARIO, GERENCIAMENTO_DIARIO, "
                             "VALOR_DIA_SEGTOTAL, VALOR_DIA_SEGTERC FROM veiculos WHERE PLACA1 = ? LIMIT 1"));
    q.addBindValue(placa);
    if (!q.exec()) {
        *erro = ClientDataSet::textoErroSql(q.lastError());
        *ok = false;
        return std::nullopt;
    }
    if (!q.next())
        return std::nullopt;
    CustoDiarioVeiculo v;
    v.seguro = numero(q.value(0));
    v.ipva = numero(q.value(1));
    v.rastreamento = numero(q.value(2));
    v.gerenciamento = numero(q.value(3));
    v.segTotal = numero(q.value(4));
    v.segTerceiro = numero(q.value(5));
    return v;
}

// Empty id gives SemTipo, no matching row gives NaoEncontrado, and a row gives Encontrado, with
// comissao set only when the column is not null; false only when the query fails.
bool leTipoCarga(QSqlQuery& q, const QVariant& id, TipoCargaAcerto* tipo, QString* erro)
{
    if (id.isNull() || id.toString().trimmed().isEmpty()) {
        tipo->situacao = TipoCargaAcerto::Situacao::SemTipo;
        return true;
    }
    q.prepare(QStringLiteral("SELECT COMISSAO FROM tipo_carga WHERE ID_TIPO_CARGA = ?"));
    q.addBindValue(id.toInt());
    if (!q.exec()) {
        *erro = ClientDataSet::textoErroSql(q.lastError());
        return false;
    }
    if (!q.next()) {
        tipo->situacao = TipoCargaAcerto::Situacao::NaoEncontrado;
        return true;
    }
    tipo->situacao = TipoCargaAcerto::Situacao::Encontrado;
    if (!q.value(0).isNull())
        tipo->comissao = q.value(0).toDouble();
    return true;
}

// Sobrescreve o valor da linha de despesa com a descrição exata; verdadeiro
// quando o valor gravado mudou.
bool gravaComissao(ClientDataSet& despesas, const QString& descricao, double valor, bool* ok)
{
    *ok = true;
    // No line with that exact description: nothing is written and it does not count as a change.
    if (!despesas.locate(QStringLiteral("DESCRICAO"), descricao))
        return false;
    const QVariant antes = despesas.value(QStringLiteral("VALOR"));
    // Comparing at four decimals through Fixo4 keeps float noise from forcing an edit and a second
    // pass; a null value is always written.
    if (!antes.isNull() && Fixo4::de(antes.toDouble()) == Fixo4::de(valor))
        return false;
    despesas.edit();
    despesas.setValue(QStringLiteral("VALOR"), valor);
    // A rejected post is cancelled so the data set does not stay in edit mode; *ok false makes the
    // caller take despesas1's last error.
    if (!despesas.post()) {
        despesas.cancel();
        *ok = false;
        return false;
    }
    return true;
}
}

bool leSomasAcerto(const QSqlDatabase& db, int idAcerto, SomasAcerto* s, QString* erro)
{
    struct Soma {
        const char* tabela;
        const char* coluna;
        double SomasAcerto::*destino;
    };
    // abastec1 and abastec2 appear twice, once summing VALOR and once LITROS.
    static const Soma kSomas[] = {
        {"lcto_acertos_vales", "VALOR", &SomasAcerto::vales},
        {"lcto_acertos_fretes1", "VALOR", &SomasAcerto::fretes1},
        {"lcto_acertos_fretes2", "VALOR", &SomasAcerto::fretes2},
        {"lcto_acertos_diarias", "VALOR", &SomasAcerto::diarias},
        {"lcto_acertos_despesas1", "VALOR", &SomasAcerto::despesas1},
        {"lcto_acertos_despesas2", "VALOR", &SomasAcerto::despesas2},
        {"lcto_acertos_abastec1", "VALOR", &SomasAcerto::abastec1},
        {"lcto_acertos_abastec2", "VALOR", &SomasAcerto::abastec2},
        {"lcto_acertos_abastec1", "LITROS", &SomasAcerto::litros1},
        {"lcto_acertos_abastec2", "LITROS", &SomasAcerto::litros2},
    };
    QStringList partes;
    QVariantList valores;
    // Every subquery has its own placeholder, so the same id is bound once per entry, in order.
    for (const Soma& x : kSomas) {
        partes << QStringLiteral("(SELECT COALESCE(SUM(%1), 0) FROM %2 WHERE ID_LCTO_ACERTO = ?)")
                      .arg(QLatin1String(x.coluna), QLatin1String(x.tabela));
        valores << idAcerto;
    }
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT ") + partes.join(QStringLiteral(", ")));
    for (int i = 0; i < valores.size(); ++i)
        q.bindValue(i, valores[i]);
    // A SELECT of scalar subqueries returns one row, so a failed exec or a missing row is an
    // error; erro may be null here.
    if (!q.exec() || !q.next()) {
        if (erro)
            *erro = ClientDataSet::textoErroSql(q.lastError());
        return false;
    }
    *s = SomasAcerto{};
    for (int i = 0; i < int(std::size(kSomas)); ++i)
        s->*kSomas[i].destino = q.value(i).toDouble();
    return true;
}

ComissoesAcerto calculaTotais(const ParametrosTotais& p, QHash<QString, double>& l)
{
    const SomasAcerto& s = p.somas;
    l[QStringLiteral("TOTAL_DIARIAS")] = s.diarias;
    l[QStringLiteral("TOTAL_VALES")] = s.vales;
    l[QStringLiteral("TOTAL_FRETES_CTRC")] = s.fretes1;
    l[QStringLiteral("TOTAL_FRETES")] = s.fretes2;
    // Diárias count toward overall freight, e.g. diarias 200, fretes1 500 and fretes2 300 give
    // 1000.
    l[QStringLiteral("TOTAL_FRETES_GERAL")] = s.diarias + (s.fretes1 + s.fretes2);
    l[QStringLiteral("TOTAL_DESPESAS_PAGAS")] = s.despesas1;
    l[QStringLiteral("TOTAL_DESPESAS")] = s.despesas2;
    l[QStringLiteral("CAVALO_LITROS")] = s.litros1;
    l[QStringLiteral("CAVALO_ABASTECIDAS")] = s.abastec1;
    l[QStringLiteral("CARRETA_LITROS")] = s.litros2;
    l[QStringLiteral("CARRETA_ABASTECIDAS")] = s.abastec2;
    l[QStringLiteral("TOTAL_LITROS")] = s.litros1;

    ComissoesAcerto c;
    const double fretes = s.fretes1 + s.fretes2;
    // With no cargo type the commission is 11% of fretes1+fretes2 (1000 gives 110). A found type
    // uses its own percentage, or 0 when it has none. An unknown type leaves frete empty, so its
    // expense line is not touched.
    switch (p.tipoCarga.situacao) {
    case TipoCargaAcerto::Situacao::SemTipo:
        c.frete = fretes * 11 / 100;
        break;
    case TipoCargaAcerto::Situacao::Encontrado:
        c.frete = p.tipoCarga.comissao ? *p.tipoCarga.comissao * fretes / 100 : 0.0;
        break;
    case TipoCargaAcerto::Situacao::NaoEncontrado:
        break;
    }
    // The daily commission is always 20% of TOTAL_DIARIAS, e.g. 200 gives 40.
    c.diaria = l.value(QStringLiteral("TOTAL_DIARIAS")) * 20 / 100;

    const double dias = l.value(QStringLiteral("TOTAL_DIAS"));
    double segTotal = 0, segTerceiro = 0;
    // A vehicle that is absent writes none of its cost columns, so the values read from the
    // settlement through kColunasLidas stay in the row.
    for (const auto& [veiculo, sufixo] : {std::pair{&p.cavalo, "CAVALO"}, std::pair{&p.camara, "CARRETA"}}) {
        if (!*veiculo)
            continue;
        custosDoVeiculo(**veiculo, sufixo, dias, l);
        // Full and third-party insurance are rounded to 4 places per vehicle before they are added
        // up.
        segTotal += arredonda((*veiculo)->segTotal * dias, 4);
        segTerceiro += arredonda((*veiculo)->segTerceiro * dias, 4);
    }
    l[QStringLiteral("SEGURO_TOTAL")] = segTotal;
    l[QStringLiteral("SEGURO_TERCEIRO")] = segTerceiro;

    const auto v = [&l](const char* coluna) { return l.value(QLatin1String(coluna)); };
    // Tax is 6% of diárias plus CTRC freight, e.g. (200 + 500) × 0.06 = 42.
    l[QStringLiteral("VALOR_IMPOSTO")] = (v("TOTAL_DIARIAS") + v("TOTAL_FRETES_CTRC")) * 0.06;
    l[QStringLiteral("SUB_TOTAL_FRETES")] = v("TOTAL_FRETES") + v("TOTAL_FRETES_CTRC");
    l[QStringLiteral("MOTORISTA_RECEBER")] = v("TOTAL_DESPESAS") + v("TOTAL_DESPESAS_PAGAS") - v("TOTAL_VALES");
    // Sem litros ou sem frete não há média nem percentual: zero, e não o valor
    // de antes da última linha excluída.
    l[QStringLiteral("MEDIA")] = v("TOTAL_LITROS") > 0 ? v("KM_TOTAL") / v("CAVALO_LITROS") : 0.0;
    // Overall freight less paid expenses, tax, each vehicle cost, both insurance totals, both fuel
    // values and debits, plus credits and oil.
    l[QStringLiteral("TOTAL_LIQUIDO")] = v("TOTAL_FRETES_GERAL") - v("TOTAL_DESPESAS_PAGAS") - v("VALOR_IMPOSTO")
        - v("SEGURO_CAVALO") - v("SEGURO_CARRETA") - v("IPVA_CAVALO") - v("IPVA_CARRETA") - v("RASTREAMENTO_CAVALO")
        - v("RASTREAMENTO_CARRETA") - v("GERENCIAMENTO_CAVALO") - v("GERENCIAMENTO_CARRETA") - v("SEGURO_TOTAL")
        - v("SEGURO_TERCEIRO") - v("CAVALO_ABASTECIDAS") - v("CARRETA_ABASTECIDAS") - v("DEBITOS") + v("CREDITOS")
        + v("OLEO_LUBRIFICANTE");
    // Net as a share of overall freight, e.g. 250 of 1000 gives 25; 0 when there is no freight.
    l[QStringLiteral("PERCENTUAL_FRETE")] =
        v("TOTAL_FRETES_GERAL") > 0 ? v("TOTAL_LIQUIDO") * 100 / v("TOTAL_FRETES_GERAL") : 0.0;
    return c;
}

bool recalculaAcerto(ClientDataSet& acerto, ClientDataSet& despesas1, QString* erro)
{
    QString e;
    const QVariant id = acerto.value(QStringLiteral("ID_LCTO_ACERTO"));
    if (id.isNull()) {
        *erro = QStringLiteral("Acerto sem número.");
        return false;
    }
    // One query object serves the three lookups, and a failure in one skips the ones after it.
    QSqlQuery q = Dados()->QManut();
    ParametrosTotais p;
    bool ok = leTipoCarga(q, acerto.value(QStringLiteral("ID_TIPO_CARGA")), &p.tipoCarga, &e);
    bool okVeiculo = true;
    if (ok) {
        p.cavalo = leVeiculo(q, acerto.value(QStringLiteral("PLACA_CAVALO")).toString(), &e, &okVeiculo);
        ok = okVeiculo;
    }
    if (ok) {
        p.camara = leVeiculo(q, acerto.value(QStringLiteral("PLACA_CAMARA")).toString(), &e, &okVeiculo);
        ok = okVeiculo;
    }
    QHash<QString, double> linha;
    // Segunda volta só quando uma comissão mudou: as somas já a incluem.
    for (int volta = 0; ok && volta < 2; ++volta) {
        // The sums are read again on each pass, so the second pass includes the commission lines
        // posted in the first.
        if (!leSomasAcerto(Dados()->Conexao(), id.toInt(), &p.somas, &e)) {
            ok = false;
            break;
        }
        // The row is rebuilt from the settlement on each pass, so no total from the previous pass
        // carries over.
        linha.clear();
        for (const char* c : kColunasLidas)
            linha[QLatin1String(c)] = numero(acerto.value(QLatin1String(c)));
        const ComissoesAcerto comissoes = calculaTotais(p, linha);
        // If the expense set is closed or being edited, the totals are computed but no commission
        // is written.
        if (!despesas1.isOpen() || despesas1.emEdicao())
            break;
        bool mudou = false, gravou = true;
        // No frete value leaves the freight line alone; the daily line is written only if the
        // freight write did not fail.
        if (comissoes.frete)
            mudou |= gravaComissao(despesas1, descricaoComissaoFrete(), *comissoes.frete, &gravou);
        if (gravou)
            mudou |= gravaComissao(despesas1, descricaoComissaoDiaria(), comissoes.diaria, &gravou);
        if (!gravou) {
            e = despesas1.ultimoErro();
            ok = false;
        }
        // Nothing changed, so the sums already match the commissions and no second pass is needed.
        if (!mudou)
            break;
    }
    if (!ok) {
        *erro = e;
        return false;
    }
    QStringList escritas{QStringLiteral("MEDIA"), QStringLiteral("PERCENTUAL_FRETE")};
    for (const char* c : kColunasCalculadas)
        escritas << QLatin1String(c);
    // Vehicle cost columns are written only for vehicles that were found, which are the same
    // columns calculaTotais filled.
    for (const auto& [veiculo, sufixo] : {std::pair{&p.cavalo, "CAVALO"}, std::pair{&p.camara, "CARRETA"}})
        if (*veiculo)
            for (const char* custo : {"SEGURO_", "IPVA_", "RASTREAMENTO_", "GERENCIAMENTO_"})
                escritas << QLatin1String(custo) + QLatin1String(sufixo);
    // setValue only changes the row in memory; posting it is left to the caller.
    for (const QString& c : escritas)
        acerto.setValue(c, linha.value(c));
    return true;
}
