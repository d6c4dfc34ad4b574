/*
 * Totals a carrier's trips in the period per billing location, limited to the locations ticked in
 * the client selection. Rows come from the shared trip-statistics query with "porLocal" set. Each
 * row is folded into EstatisticasViagens keyed by location id, and the table is then sorted by
 * code. The report shows one line per location plus the period total.
 */
#include "reports/RelatorioClienteFaturamento.h"

#include "ui/Comandos.h"
#include "core/DadosTabelas.h"
#include "reports/ApoioRelatorios.h"
#include "reports/SelecaoClientes.h"

#include <QGridLayout>
#include <QSqlQuery>
#include <QTableWidget>

RF_TELA(TRelClienteFaturamento)

TRelClienteFaturamento::TRelClienteFaturamento(QWidget* parent)
    : TRelatorioBase(QStringLiteral("Estatísticas - Clientes/Faturamento"), parent)
{
    m_periodo = adicionaPeriodo();
    m_transportador = adicionaPesquisa(QStringLiteral("Transportador:"), CadastroPesquisa::Transportadores);
    m_selecao = new SelecaoClientes(this);
    // The client selection spans all three grid columns on a new row below the filters.
    grade()->addWidget(m_selecao, grade()->rowCount(), 0, 1, 3);
    adicionaProgresso();
    // The client list loads only when a data connection exists.
    if (Dados())
        m_selecao->carrega();
}

bool TRelClienteFaturamento::confereFiltros()
{
    // Asks for a client only when the carrier box is otherwise valid. A carrier problem is left to
    // the base check's message.
    if (!filtro::faltaValor(m_transportador->estado()) && m_selecao->codigos().isEmpty()) {
        avisa(QStringLiteral("Selecione o Cliente!"), m_selecao->cadastrados());
        return false;
    }
    return TRelatorioBase::confereFiltros();
}

bool TRelClienteFaturamento::carregaDados()
{
    MontaConsulta c = EstatisticasViagens::consulta(true, m_periodo->data1, m_periodo->data2);
    c.codigo(QStringLiteral(" and id_transportador="), m_transportador->codigo());
    apoio::umDosLocais(c, m_selecao->codigos());
    c << QStringLiteral("order by id_cliente,placa_Frete,data_lancamento,l.id_lancamento");

    // The table is emptied before opening, so a failed query or an interrupted loop leaves no
    // stale rows.
    m_dados.esvazia();
    QSqlQuery q(Dados()->Conexao());
    if (!abre(c, q))
        return false;
    iniciaProgresso(q.size());
    const apoio::ColunasConsulta v(q);
    while (q.next() && !interrompida()) {
        const qint64 local = v("id_local").toLongLong();
        // Keying by location id gives one row per location, whatever the plate or route.
        m_dados.adiciona(QString::number(local), local, v);
        avancaProgresso();
    }
    m_dados.fecha();
    // Rows are created in query order (by client and plate), so this re-sorts them by location
    // code.
    m_dados.tabela().ordena({QStringLiteral("CLIENTE")});
    return true;
}

rel::Relatorio TRelClienteFaturamento::relatorio()
{
    rel::Relatorio r;
    r.titulo = QStringLiteral("Estatísticas - Cliente/Faturamento");
    r.linhasFiltro << m_transportador->descricao()
                   << apoio::textoPeriodo(m_periodo, QStringLiteral("Periodo: "), QStringLiteral(" até "));
    r.fonte = &m_dados.tabela();
    EstatisticasViagens::colunas(r, {{QStringLiteral("Local Faturamento"), QStringLiteral("CLIENTE"), 9, QStringLiteral("####0")},
        {QString(), QStringLiteral("NOME"), 33}}, 15.4);
    // o título "Local Faturamento" cobre o código e o nome
    for (rel::Elemento& e : r.cabecalhoColunas.elementos)
        if (e.texto == QLatin1String("Local Faturamento")) {
            // 42 is the 9-wide code column plus the 33-wide name column, so the single header
            // spans both.
            e.largura = 42;
            e.aEsquerda();
        }
    EstatisticasViagens::somas(r, QStringLiteral("T_"), -1);
    // Height of one totals row (3.8) plus 3 for the rule and spacing.
    r.sumario = rel::Banda(3.8 + 3);
    EstatisticasViagens::linhaDeTotais(r.sumario, r, QStringLiteral("Total Período:"), QStringLiteral("T_"));
    return r;
}
