/*
 * Lists bills whose route has imprime_pedagio 'N', grouped by route. carregaDados joins
 * conhecimentos with rotas for the chosen period and loads the result into m_conhecimentos.
 * relatorio() then prints one row per bill, under a header for each route.
 */
#include "reports/RelatorioSemPedagio.h"

#include "ui/Comandos.h"
#include "core/DadosTabelas.h"
#include "reports/ApoioRelatorios.h"

#include <QSqlQuery>

RF_TELA(TRelSemPedagio)

TRelSemPedagio::TRelSemPedagio(QWidget* parent)
    : TRelatorioBase(QStringLiteral("Relatório Conhec. Sem Pedágio"), parent)
{
    m_periodo = adicionaPeriodo();
}

bool TRelSemPedagio::carregaDados()
{
    MontaConsulta c;
    // Bills with a null date are included whatever the period. Sorting by route first keeps each
    // route's bills together for the id_rota grouping in relatorio.
    c << QStringLiteral("select")
      << QStringLiteral("conhec.conhecimento,conhec.data, conhec.veic_placa, conhec.rem_cidade, conhec.dest_cidade, conhec.nota_fiscal,")
      << QStringLiteral("conhec.frete_valor, conhec.id_rota, rota.imprime_pedagio") << QStringLiteral("from")
      << QStringLiteral("conhecimentos conhec,") << QStringLiteral("rotas rota") << QStringLiteral("where")
      << QStringLiteral("rota.id_rota=conhec.id_rota and imprime_pedagio='N'")
      << QStringLiteral(" and ((Data>=:Data1 and Data<=:Data2) or (data is null))")
      << QStringLiteral("order by rota.id_rota, data, conhec.rem_cidade, conhec.dest_cidade, conhec.id_conhecimento");
    c.liga(QStringLiteral("Data1"), m_periodo->data1).liga(QStringLiteral("Data2"), m_periodo->data2);
    QSqlQuery q(Dados()->Conexao());
    if (!abre(c, q))
        return false;
    m_conhecimentos.carrega(q);
    return true;
}

rel::Relatorio TRelSemPedagio::relatorio()
{
    rel::Relatorio r;
    r.titulo = QStringLiteral("Relação de Conhecimentos Sem Pedágio");
    r.permitePdf = false;
    // The chosen period is shown as a filter line under the title.
    r.linhasFiltro << apoio::textoPeriodo(m_periodo, QStringLiteral("Periodo: "), QStringLiteral(" até "));
    r.fonte = &m_conhecimentos;
    r.defineColunas({{QStringLiteral("Data Emissão"), QStringLiteral("data"), 20},
        {QStringLiteral("Veículo"), QStringLiteral("veic_placa"), 18}, {QStringLiteral("Origem"), QStringLiteral("rem_cidade"), 42},
        {QStringLiteral("Destino"), QStringLiteral("dest_cidade"), 42},
        {QStringLiteral("CTRC"), QStringLiteral("conhecimento"), 16, QStringLiteral("0")},
        {QStringLiteral("Nota Fiscal"), QStringLiteral("nota_fiscal"), 22},
        {QStringLiteral("Frete"), QStringLiteral("frete_valor"), 20, apoio::kValor}},
        1.5);
    // The group header shows "ROTA:" with the route id in bold. The footer band holds no elements,
    // so it only adds space between routes.
    rel::Grupo& g = r.agrupaPor({QStringLiteral("id_rota")});
    g.cabecalho = rel::Banda(6);
    apoio::rotuloEValor(g.cabecalho, QStringLiteral("ROTA:"), rel::campo(QStringLiteral("id_rota"), 12, 1, 30).negrito(), 12);
    apoio::colunasNoGrupo(r, g);
    g.rodape = rel::Banda(3);
    return r;
}
