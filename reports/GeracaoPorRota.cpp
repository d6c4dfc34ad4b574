/*
 * Builds the trip query for one carrier and turns the returned trips into proposed waybills, one
 * per run of consecutive trips on the same route. consulta() binds the period and the plate as
 * parameters and writes the carrier, route and client codes into the text as integer literals.
 * gera() expects the trips already ordered so that trips of a route sit together. It sums
 * kilometres, freight and toll in fixed point, reads the route and both client rows through the
 * callbacks, and returns the result ordered by route.
 */
#include "reports/GeracaoPorRota.h"

#include "core/Funcoes.h"
#include "operations/ValoresConhecimento.h"

#include <algorithm>

namespace porrota {

MontaConsulta consulta(const Filtros& f)
{
    MontaConsulta c;
    c << QStringLiteral("select l.id_rota,l.data_referencia,l.placa_frete,l.origem,l.destino,l.nota_fiscal,valor_transp,pedagio_transp,pedagio_real,l.ctrc,")
      << QStringLiteral("r.id_cliente as remetente, r.id_local as destinatario,l.km_transp,l.km_cliente,r.origem as r_origem,r.destino as r_destino")
      << QStringLiteral("from") << QStringLiteral("lancamentos l,") << QStringLiteral("rotas r,") << QStringLiteral("veiculos v")
      << QStringLiteral("where r.id_rota=l.id_rota") << QStringLiteral("and v.placa1=l.placa_frete")
      << QStringLiteral("and Data_Lancamento>=:Data1 and Data_Lancamento<=:Data2")
      << QStringLiteral("and (ind_considerar=\"\" or ind_considerar=\"N\" or ind_considerar is null)")
      << QStringLiteral("and (ind_desconto=\"\" or ind_desconto=\"N\" or ind_desconto is null)");
    c.liga(QStringLiteral("Data1"), f.data1).liga(QStringLiteral("Data2"), f.data2);
    // The carrier filter is appended unconditionally, so a carrier code of 0 produces
    // "id_transportador=0" rather than dropping the filter.
    c.codigo(QStringLiteral("and id_transportador="), f.transportador);
    if (f.rota > 0)
        c.codigo(QStringLiteral("and l.id_rota="), f.rota);
    if (!f.placa.trimmed().isEmpty())
        c.linha(QStringLiteral("and l.placa_frete=:Placa")).liga(QStringLiteral("Placa"), f.placa.trimmed());
    // The destinations form one parenthesised OR group. With clients {5, 7} the lines read "and
    // ((id_local=5", ")", "or (id_local=5", ")", "or (id_local=7", ")", ")". The first code
    // therefore appears twice, which does not change which rows match.
    if (!f.clientes.isEmpty()) {
        c.codigo(QStringLiteral("and ((id_local="), f.clientes.first());
        c << QStringLiteral(")");
        for (qint64 cliente : f.clientes) {
            c.codigo(QStringLiteral("or (id_local="), cliente);
            c << QStringLiteral(")");
        }
        c << QStringLiteral(")");
    }
    // Ordering by origin, destination and then route keeps the trips of each route adjacent, which
    // is what the run detection in gera() depends on.
    c << QStringLiteral("order by r_origem,r_destino,id_rota,data_referencia");
    return c;
}

namespace {
// Always yields exactly six entries (name, address, city, state, tax id, registration), each cut
// to its column width. When there is no client row, the six entries are empty strings, so the
// sender and receiver lists keep a fixed shape.
QStringList dadosCliente(const std::optional<conhecimento::Registro>& c)
{
    QStringList v;
    const std::pair<const char*, int> colunas[] = {{"RAZAO", 50}, {"ENDERECO", 50}, {"CIDADE", 50}, {"UF", 2},
                                                   {"CNPJ", 20}, {"INSCRICAO", 20}};
    for (const auto& [coluna, largura] : colunas)
        v << (c ? c->value(QLatin1String(coluna)).toString().left(largura) : QString());
    return v;
}
}

QVector<conhecimento::ConhecimentoGerado> gera(
    const QVector<Viagem>& viagens,
    const std::function<std::optional<conhecimento::Registro>(int rota)>& leRota,
    const conhecimento::BuscaCliente& leCliente)
{
    QVector<conhecimento::ConhecimentoGerado> gerados;
    // The outer index only advances by jumping to j, the first trip of a different route, so each
    // trip is summed exactly once.
    for (int i = 0; i < viagens.size();) {
        const Viagem& primeira = viagens[i];
        Fixo4 km, frete, pedagio;
        QStringList notas;
        int j = i;
        for (; j < viagens.size() && viagens[j].rota == primeira.rota; ++j) {
            km += viagens[j].kmCliente;
            frete += viagens[j].valorTransp;
            pedagio += viagens[j].pedagioTransp;
            if (!viagens[j].notaFiscal.trimmed().isEmpty())
                notas << viagens[j].notaFiscal;
        }
        i = j;
        const auto rota = leRota(primeira.rota);
        // A route that no longer exists skips its whole run of trips, because i already points
        // past them.
        if (!rota)
            continue;
        conhecimento::ConhecimentoGerado g;
        g.rota = primeira.rota;
        g.origem = primeira.origem.left(40);
        g.destino = primeira.destino.left(40);
        g.frete = frete.valor();
        g.pedagio = pedagio.valor();
        g.quantidade = km.valor();
        const double indice = rota->value(QStringLiteral("INDICE_ICM")).toDouble();
        Fixo4 total = frete + pedagio;
        // Índice de 100 ou mais não tem cálculo por dentro: fica a soma.
        if (indice > 0 && indice < 100)
            total = conhecimento::totalComIcms(total, Fixo4::de(indice));
        g.total = total.valor();
        // A positive index is shown as a number cut to 10 characters. Anything else prints
        // "ISENTO".
        g.icms = indice > 0 ? formataNumeroLivre(indice).left(10) : QStringLiteral("ISENTO");
        g.remetente = dadosCliente(leCliente(rota->value(QStringLiteral("ID_CLIENTE"))));
        g.destinatario = dadosCliente(leCliente(rota->value(QStringLiteral("ID_LOCAL"))));
        if (!notas.isEmpty())
            g.obs1 = (QStringLiteral("NF: ") + notas.join(QStringLiteral(", "))).left(200);
        gerados.append(g);
    }
    // If a route reappears in a later, non-adjacent run, it yields a second waybill. The stable
    // sort keeps those runs in their original trip order.
    std::stable_sort(gerados.begin(), gerados.end(), [](const auto& a, const auto& b) { return a.rota < b.rota; });
    return gerados;
}

} // namespace porrota
