/*
 * Report window that reads lancamentos joined with rotas and veiculos for one transportador and
 * one cliente in the period, keeping only rows whose pedagio_transp is above zero. carregaDados
 * fills m_viagens. relatorio then uses m_viagens as the source of a layout grouped by placa_frete,
 * with a header describing the vehicle and a footer holding the toll total of each group.
 */
#include "reports/RelatorioPedagios.h"

#include "ui/Comandos.h"
#include "core/DadosTabelas.h"
#include "reports/ApoioRelatorios.h"

#include <QSqlQuery>

RF_TELA(TRelPedagios)

TRelPedagios::TRelPedagios(QWidget* parent)
    : TRelatorioBase(QStringLiteral("Relatório Pedágios"), parent)
{
    m_periodo = adicionaPeriodo();
    m_transportador = adicionaPesquisa(QStringLiteral("Transportador:"), CadastroPesquisa::Transportadores);
    m_cliente = adicionaPesquisa(QStringLiteral("Cliente:"), CadastroPesquisa::Clientes);
    // Only the plate filter gets the "Todas" label and a restringe test. The transportador and
    // cliente codes are always added to the query.
    m_veiculo = adicionaPesquisa(QStringLiteral("Placa Veículo:"), CadastroPesquisa::Veiculos, 1, QStringLiteral("Todas"));
}

bool TRelPedagios::carregaDados()
{
    MontaConsulta c;
    c << QStringLiteral("select") << QStringLiteral("l.id_transportador,r.id_cliente,l.id_rota,l.placa_frete,v.placa2,l.placa_cavalo,l.origem,")
      << QStringLiteral("l.destino, l.nota_fiscal, l.pedagio_transp, v.especie_tipo, l.data_referencia")
      << QStringLiteral("from") << QStringLiteral("lancamentos l,") << QStringLiteral("rotas r,") << QStringLiteral("veiculos v")
      << QStringLiteral("where r.id_rota=l.id_rota") << QStringLiteral("and v.placa1=l.placa_frete");
    apoio::periodo(c, QStringLiteral("Data_Lancamento"), m_periodo->data1, m_periodo->data2);
    c << apoio::kConsideradas;
    c.codigo(QStringLiteral(" and l.id_transportador="), m_transportador->codigo());
    c.codigo(QStringLiteral(" and r.id_cliente="), m_cliente->codigo());
    if (m_veiculo->restringe())
        c.linha(QStringLiteral(" and l.placa_frete=:Placa")).liga(QStringLiteral("Placa"), m_veiculo->valor());
    // Sorting first by placa_frete brings each vehicle's rows together, which the grouping on
    // placa_frete below needs.
    c << QStringLiteral(" and pedagio_transp>0") << QStringLiteral("order by placa_frete,data_lancamento,origem,l.id_lancamento");
    QSqlQuery q(Dados()->Conexao());
    if (!abre(c, q))
        return false;
    m_viagens.carrega(q);
    return true;
}

rel::Relatorio TRelPedagios::relatorio()
{
    rel::Relatorio r;
    r.titulo = QStringLiteral("Recebimento e Controle de Pedágios");
    r.fonte = &m_viagens;
    r.defineColunas({{QStringLiteral("Data"), QStringLiteral("data_referencia"), 18},
        {QStringLiteral("Local Origem"), QStringLiteral("origem"), 55}, {QStringLiteral("Local Destino"), QStringLiteral("destino"), 55},
        {QStringLiteral("Nota Fiscal"), QStringLiteral("nota_fiscal"), 26},
        {QStringLiteral("Valor (R$)"), QStringLiteral("pedagio_transp"), 26, apoio::kValor}},
        2.2);

    rel::Grupo& g = r.agrupaPor({QStringLiteral("placa_frete")}, true);
    g.cabecalho = rel::Banda(15);
    // Every header value is a field 50 units wide. Left values sit at x=22 and right values at
    // x=122, on rows y=1 and y=5.5; the period line goes at y=10.
    const auto valor = [](const char* campo, double x, double y) { return rel::campo(QLatin1String(campo), x, y, 50); };
    apoio::rotuloEValor(g.cabecalho, QStringLiteral("Placa Frete:"), valor("placa_frete", 22, 1).negrito(), 22);
    apoio::rotuloEValor(g.cabecalho, QStringLiteral("Tipo Veículo:"), valor("especie_tipo", 122, 1), 22);
    apoio::rotuloEValor(g.cabecalho, QStringLiteral("Placa Cavalo:"), valor("placa_cavalo", 22, 5.5), 22);
    apoio::rotuloEValor(g.cabecalho, QStringLiteral("Placa Carreta:"), valor("placa2", 122, 5.5), 22);
    apoio::rotuloEValor(g.cabecalho, QStringLiteral("Período:"),
        rel::rotulo(apoio::textoPeriodo(m_periodo, {}, QStringLiteral(" até ")), 22, 10, 80), 22);
    apoio::colunasNoGrupo(r, g);

    // PEDAGIO sums pedagio_transp. Its footer total uses the column's own x and width, so it lines
    // up exactly under the Valor column.
    r.soma(QStringLiteral("PEDAGIO"), QStringLiteral("pedagio_transp"), 0);
    g.rodape = rel::Banda(8);
    const double x = r.xDaColuna(QStringLiteral("pedagio_transp"));
    const double w = r.larguraDaColuna(QStringLiteral("pedagio_transp"));
    g.rodape << rel::linha(x, 0.6, w, 0.2) << rel::acumulador(QStringLiteral("PEDAGIO"), x, 1.2, w).negrito();
    return r;
}
