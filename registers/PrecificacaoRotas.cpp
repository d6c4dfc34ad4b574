/*
 * Maps the six truck classes to their column names in tables and routes, and reads a billing
 * table's rates into per-class arrays. It turns those rates plus a route's two distances into
 * optional freights and writes back only the freights that were computed. The flow is
 * TaxasTabela::de or deLinha, then calcula, then aplica; precificaRota chains the last two on the
 * current route row. The column array is a function-local static, built on first use and shared
 * with the adjustment code.
 */
#include "registers/PrecificacaoRotas.h"
#include "core/ClientDataSet.h"
#include "core/Funcoes.h"

namespace Precificacao {

// Row i must be class i in the header's fixed order, because every per-class array is indexed the
// same way.
const std::array<ColunasClasse, kClasses>& colunasClasses()
{
    // A taxa de motorista da classe Simples se chama SIMPRES_MOTOR no banco.
    static const std::array<ColunasClasse, kClasses> c{{
        {"SIMPLES_TRANSP", "SIMPRES_MOTOR", "PERC_SIMPLES", "FRETE_SIMPLES_TRANSP", "FRETE_SIMPLES_MOTOR", "PEDAGIO_SIMPLES"},
        {"TRUCADA_TRANSP", "TRUCADA_MOTOR", "PERC_TRUCADA", "FRETE_TRUCADA_TRANSP", "FRETE_TRUCADA_MOTOR", "PEDAGIO_TRUCADA"},
        {"BITREM_TRANSP", "BITREM_MOTOR", "PERC_BITREM", "FRETE_BITREM_TRANSP", "FRETE_BITREM_MOTOR", "PEDAGIO_BITREM"},
        {"ST_TRANSP", "ST_MOTOR", "PERC_ST", "FRETE_ST_TRANSP", "FRETE_ST_MOTOR", "PEDAGIO_ST"},
        {"TT_TRANSP", "TT_MOTOR", "PERC_TT", "FRETE_TT_TRANSP", "FRETE_TT_MOTOR", "PEDAGIO_TT"},
        {"VAND_TRANSP", "VAND_MOTOR", "PERC_VAND", "FRETE_VAND_TRANSP", "FRETE_VAND_MOTOR", "PEDAGIO_VAND"},
    }};
    return c;
}

namespace {
double numero(const QVariant& v)
{
    return v.isNull() ? 0.0 : v.toDouble();
}
}

// Takes a column reader so the same loop serves a data-set row (deLinha) or any other source.
// Example: valor("SIMPLES_TRANSP") returning null gives transp[0] = 0.
TaxasTabela TaxasTabela::de(const std::function<QVariant(const QString& coluna)>& valor)
{
    TaxasTabela t;
    for (int i = 0; i < kClasses; ++i) {
        const ColunasClasse& c = colunasClasses()[size_t(i)];
        t.transp[size_t(i)] = numero(valor(QLatin1String(c.taxaTransp)));
        t.motor[size_t(i)] = numero(valor(QLatin1String(c.taxaMotor)));
        t.percentual[size_t(i)] = numero(valor(QLatin1String(c.percentual)));
    }
    return t;
}

TaxasTabela TaxasTabela::deLinha(const ClientDataSet& tabela)
{
    return de([&tabela](const QString& coluna) { return tabela.value(coluna); });
}

FretesRota calcula(const TaxasTabela& taxas, const QVariant& kmTransportador, const QVariant& kmMotorista)
{
    const double kmt = numero(kmTransportador);
    const double kmm = numero(kmMotorista);
    // kVand is 5, the last class (Vanderléia).
    constexpr size_t kVand = kClasses - 1;
    FretesRota f;
    if (kmt > 0)
        for (size_t i = 0; i < kClasses; ++i)
            f.transp[i] = arredonda2(taxas.transp[i] * kmt);
    if (kmm > 0) {
        for (size_t i = 0; i < kVand; ++i)
            f.motor[i] = arredonda2(kmm * taxas.motor[i] * taxas.percentual[i] / 100.0);
        // kmt is not tested here. With kmm 100 and an empty KM_TRANSPORTADOR this stores 0, not an
        // empty optional.
        f.motor[kVand] = arredonda2(taxas.motor[kVand] * kmt);
    }
    return f;
}

void aplica(const FretesRota& fretes, ClientDataSet& rota)
{
    for (size_t i = 0; i < kClasses; ++i) {
        const ColunasClasse& c = colunasClasses()[i];
        // An empty optional skips setValue, so the route keeps its column value. A computed 0 is
        // written as 0.
        if (fretes.transp[i])
            rota.setValue(QLatin1String(c.freteTransp), *fretes.transp[i]);
        if (fretes.motor[i])
            rota.setValue(QLatin1String(c.freteMotor), *fretes.motor[i]);
    }
}

void precificaRota(const TaxasTabela& taxas, ClientDataSet& rota)
{
    // Both distances come from the route's current row. rota must already be in edit or insert for
    // setValue.
    aplica(calcula(taxas, rota.value(QStringLiteral("KM_TRANSPORTADOR")), rota.value(QStringLiteral("KM_MOTORISTA"))), rota);
}

}
