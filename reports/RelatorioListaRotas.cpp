/*
 * Builds the route-list report: the constructor adds a period filter and searches for carrier and
 * vehicle plate, carregaDados turns their current values into a grouped query over lancamentos and
 * loads the rows into m_rotas, and relatorio lays those rows out in four columns. consulta and
 * declaracao are static and take plain values, so the query and the layout can be built without
 * the window's filters; carregaDados has to fill m_rotas before relatorio hands it to the layout.
 */
#include "reports/RelatorioListaRotas.h"

#include "ui/Comandos.h"
#include "core/DadosTabelas.h"

#include <QSqlQuery>

RF_TELA(TRelListaRotas)

TRelListaRotas::TRelListaRotas(QWidget* parent)
    : TRelatorioBase(QStringLiteral("Relatório Lista Rotas"), parent)
{
    m_periodo = adicionaPeriodo();
    m_transportador = adicionaPesquisa(QStringLiteral("Transportador:"), CadastroPesquisa::Transportadores);
    m_veiculo = adicionaPesquisa(QStringLiteral("Placa Veículo:"), CadastroPesquisa::Veiculos, 1);
}

MontaConsulta TRelListaRotas::consulta(const QDate& data1, const QDate& data2, qint64 transportador, const QString& placa)
{
    // As marcas vazias, "N" ou nulas contam como "não": as viagens lançadas
    // pela tela de lançamentos (e as importadas) gravam "N".
    MontaConsulta c;
    c << QStringLiteral("select id_rota,origem,destino,count(*) from lancamentos where")
      << QStringLiteral(" Data_Lancamento>=:Data1 and Data_Lancamento<=:Data2")
      << QStringLiteral("and (ind_considerar='' or ind_considerar='N' or ind_considerar is null)")
      << QStringLiteral("and (ind_desconto='' or ind_desconto='N' or ind_desconto is null)");
    c.codigo(QStringLiteral(" and id_transportador="), transportador);
    // An empty plate leaves this condition out, so launches of every vehicle are counted.
    if (!placa.isEmpty())
        c.linha(QStringLiteral(" and placa_frete=:Placa")).liga(QStringLiteral("Placa"), placa);
    // Grouping on all three selected columns makes count(*) the number of launches per route;
    // origin then destination gives the printed order.
    c << QStringLiteral("group by id_rota,origem,destino") << QStringLiteral("order by origem,destino");
    // Both bounds are inclusive (>= and <=), so a launch dated exactly data2 is counted.
    c.liga(QStringLiteral("Data1"), data1).liga(QStringLiteral("Data2"), data2);
    return c;
}

rel::Relatorio TRelListaRotas::declaracao(const FonteDados* fonte, const QString& linhaPeriodo)
{
    rel::Relatorio r;
    r.titulo = QStringLiteral("Relatório - Lista de Rotas");
    r.linhasFiltro << linhaPeriodo;
    r.fonte = fonte;
    // The field name "count(*)" must match the unaliased fourth column of the query.
    r.defineColunas({{QStringLiteral("Rota"), QStringLiteral("id_rota"), 16, QStringLiteral("####0")},
        {QStringLiteral("Local Origem"), QStringLiteral("origem"), 72},
        {QStringLiteral("Local Destino"), QStringLiteral("destino"), 70},
        {QStringLiteral("Nro. Lanc."), QStringLiteral("count(*)"), 22, QStringLiteral("###,##0")}},
        3);
    return r;
}

bool TRelListaRotas::carregaDados()
{
    // When the vehicle search does not restrict, an empty plate is passed and consulta drops the
    // plate condition.
    const MontaConsulta c = consulta(m_periodo->data1, m_periodo->data2, m_transportador->codigo(),
        m_veiculo->restringe() ? m_veiculo->valor() : QString());
    QSqlQuery q(Dados()->Conexao());
    // On a failed open this returns false before touching m_rotas, which keeps whatever it held
    // before.
    if (!abre(c, q))
        return false;
    m_rotas.carrega(q);
    return true;
}

rel::Relatorio TRelListaRotas::relatorio()
{
    return declaracao(&m_rotas, m_periodo->textoFiltro());
}
