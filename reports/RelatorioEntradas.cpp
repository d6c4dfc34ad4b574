#include "reports/RelatorioEntradas.h"

#include "ui/Comandos.h"
#include "core/DadosTabelas.h"
#include "reports/ApoioRelatorios.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>

RF_TELA(TRelEntradas)

TRelEntradas::TRelEntradas(QWidget* parent)
    : TRelatorioBase(QStringLiteral("Relatório Entradas"), parent)
{
    m_periodo = adicionaPeriodo();
    apoio::entreDatas(m_periodo, QStringLiteral("até"));
    m_opcao = adicionaOpcoes(QStringLiteral("Período:"),
        {QStringLiteral("Data"), QStringLiteral("Pagamento"), QStringLiteral("Todos")}, Data);
}

bool TRelEntradas::confereFiltros()
{
    return m_opcao->checkedId() == Todos || TRelatorioBase::confereFiltros();
}

bool TRelEntradas::carregaDados()
{
    MontaConsulta c;
    c << QStringLiteral("select data_lancamento, data_pagamento, rps, valor,tipo,observacoes from lcto_entradas");
    if (m_opcao->checkedId() != Todos) {
        // Data filters on data_lancamento and Pagamento on data_pagamento. The one column name
        // fills both %1 placeholders, so both bounds always apply to the same column.
        const QString coluna = m_opcao->checkedId() == Data ? QStringLiteral("data_lancamento") : QStringLiteral("data_pagamento");
        c << QStringLiteral("where %1>=:Data1 and %1<=:Data2").arg(coluna);
        c.liga(QStringLiteral("Data1"), m_periodo->data1).liga(QStringLiteral("Data2"), m_periodo->data2);
    }
    // Rows are always ordered by posting date and id, even when the filter is on payment date.
    c << QStringLiteral("order by data_lancamento, id_lcto_entrada");
    QSqlQuery q(Dados()->Conexao());
    if (!abre(c, q))
        return false;
    m_entradas.carrega(q);
    return true;
}

rel::Relatorio TRelEntradas::relatorio()
{
    rel::Relatorio r;
    r.titulo = QStringLiteral("Relatório - Entradas");
    r.permitePlanilha = true;
    const int opcao = m_opcao->checkedId();
    r.linhasFiltro << (opcao == Todos ? QStringLiteral("Período: (Todos)")
                                      : apoio::textoPeriodo(m_periodo, QStringLiteral("Período: "), QStringLiteral(" até "))
                + (opcao == Data ? QStringLiteral(" (Data)") : QStringLiteral(" (Pagamento)")));
    r.fonte = &m_entradas;
    r.defineColunas({{QStringLiteral("Data Emissão"), QStringLiteral("data_lancamento"), 20},
        {QStringLiteral("Data Pagto"), QStringLiteral("data_pagamento"), 20}, {QStringLiteral("RPS"), QStringLiteral("rps"), 14, QStringLiteral("0")},
        {QStringLiteral("Valor R$"), QStringLiteral("valor"), 24, apoio::kValor},
        {QStringLiteral("Tipo / Descrição"), QStringLiteral("tipo"), 52}, {QStringLiteral("Observações"), QStringLiteral("observacoes"), 52}},
        1.2);
    // The VALOR accumulator sums the valor column over every row and feeds the summary band below.
    r.soma(QStringLiteral("VALOR"), QStringLiteral("valor"));
    const double x = r.xDaColuna(QStringLiteral("valor"));
    const double w = r.larguraDaColuna(QStringLiteral("valor"));
    r.sumario = rel::Banda(8);
    // The label starts 30 units left of the value column and is 28 wide, so its right-aligned text
    // ends 2 units before the total.
    r.sumario << rel::linha(x, 0.6, w) << rel::rotulo(QStringLiteral("Total Geral:"), x - 30, 1.2, 28).aDireita().negrito()
              << rel::acumulador(QStringLiteral("VALOR"), x, 1.2, w).negrito();
    return r;
}
