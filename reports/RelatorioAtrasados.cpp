/*
 * Lists overdue or lost waybills with identical columns, subtotals and grand totals. The
 * subclasses differ only in titles and in the WHERE clause passed as `condicao`. The query is
 * built from fixed select lines, that condition, an optional issue-date period and one of two
 * orderings. The report then groups by the first key of that ordering.
 */
#include "reports/RelatorioAtrasados.h"

#include "ui/Comandos.h"
#include "core/DadosTabelas.h"
#include "core/Funcoes.h"
#include "reports/ApoioRelatorios.h"

#include <QButtonGroup>
#include <QSqlQuery>

RF_TELA(TRelAtrasados)
RF_TELA(TRelPerdidos)

namespace {
// The select is split across two lines, and the second line (the "from conhecimentos" line)
// carries the subclass condition.
const QString kSelecao = QStringLiteral(
    "select pago,valor_pago,data, data_pagamento, conhecimento, tipo_conhecimento, frete_valor, frete_peso, total_prestacao,");
const QString kColunasFinais = QStringLiteral("rem_cidade, dest_cidade, nota_fiscal, veic_placa, motorista, id_rota from conhecimentos");

// Frete: o valor quando positivo, senão o frete peso.
QVariant frete(const rel::Contexto& c)
{
    // A freight value of zero or less falls back to the weight-based freight.
    const double valor = c.numero(QStringLiteral("frete_valor"));
    return valor > 0 ? valor : c.numero(QStringLiteral("frete_peso"));
}

// Prestação: o total enquanto não pago, o valor pago depois.
QVariant prestacao(const rel::Contexto& c)
{
    // Paid waybills show the amount actually paid; unpaid ones show the total installment.
    return flagSim(c.valor(QStringLiteral("pago"))) ? c.numero(QStringLiteral("valor_pago"))
                                                    : c.numero(QStringLiteral("total_prestacao"));
}

// Row height shared by the detail columns and both totals bands.
const double kLinha = 4;
}

TRelConhecPendentes::TRelConhecPendentes(const QString& tituloJanela, const QString& tituloRelatorio,
    const QString& condicao, QWidget* parent)
    : TRelatorioBase(tituloJanela, parent)
    , m_titulo(tituloRelatorio)
    , m_condicao(condicao)
{
    m_periodo = adicionaPeriodo();
    m_opcaoPeriodo = adicionaOpcoes(QStringLiteral("Período"), {QStringLiteral("Data de Emissão"), QStringLiteral("Todos")}, Todos);
    m_ordem = adicionaOpcoes(QStringLiteral("Ordem"), {QStringLiteral("Conhecimento"), QStringLiteral("Por Rota")}, PorConhecimento);
}

bool TRelConhecPendentes::confereFiltros()
{
    // Com "Todos" as datas não valem: podem ficar vazias.
    return m_opcaoPeriodo->checkedId() == Todos || TRelatorioBase::confereFiltros();
}

MontaConsulta TRelConhecPendentes::consulta() const
{
    MontaConsulta c;
    c << kSelecao << kColunasFinais + QLatin1Char(' ') + m_condicao;
    if (m_opcaoPeriodo->checkedId() == DataEmissao)
        apoio::periodo(c, QStringLiteral("Data"), m_periodo->data1, m_periodo->data2);
    // The first sort key matches the grouping key chosen in relatorio(), which keeps each group's
    // rows together.
    c << (m_ordem->checkedId() == PorRota ? QStringLiteral("order by id_rota, conhecimento, id_conhecimento")
                                          : QStringLiteral("order by tipo_conhecimento,conhecimento, id_conhecimento"));
    return c;
}

bool TRelConhecPendentes::carregaDados()
{
    QSqlQuery q(Dados()->Conexao());
    if (!abre(consulta(), q))
        return false;
    m_conhecimentos.carrega(q);
    return true;
}

rel::Relatorio TRelConhecPendentes::relatorio()
{
    const bool porRota = m_ordem->checkedId() == PorRota;
    rel::Relatorio r;
    r.titulo = m_titulo;
    r.paisagem = true;
    r.linhasFiltro << (m_opcaoPeriodo->checkedId() == Todos ? QStringLiteral("Período: TUDO")
                                                            : apoio::textoPeriodo(m_periodo, QStringLiteral("Período: "), QStringLiteral(" até ")));
    r.fonte = &m_conhecimentos;
    // Freight and installment have no field; they are computed by frete() and prestacao(). They
    // are named FRETE and PRESTACAO so the totals can locate their columns.
    r.defineColunas({{QStringLiteral("Data Emissão"), QStringLiteral("data"), 18},
        {QStringLiteral("Conhecimento"), QStringLiteral("conhecimento"), 20, QStringLiteral("0")},
        {QStringLiteral("Tipo Conhecimento"), QStringLiteral("tipo_conhecimento"), 24},
        {QStringLiteral("Frete R$"), {}, 20, apoio::kValor, frete, QStringLiteral("FRETE")},
        {QStringLiteral("Prestação R$"), {}, 20, apoio::kValor, prestacao, QStringLiteral("PRESTACAO")},
        {QStringLiteral("Data Pagto"), QStringLiteral("data_pagamento"), 17},
        {QStringLiteral("Origem"), QStringLiteral("rem_cidade"), 32}, {QStringLiteral("Destino"), QStringLiteral("dest_cidade"), 32},
        {QStringLiteral("Nota Fiscal"), QStringLiteral("nota_fiscal"), 20}, {QStringLiteral("Placa"), QStringLiteral("veic_placa"), 16},
        {QStringLiteral("Motorista"), QStringLiteral("motorista"), 36}},
        1.5, kLinha);
    for (rel::Banda* b : {&r.cabecalhoColunas, &r.detalhe})
        for (rel::Elemento& e : b->elementos)
            e.tamanho(7);

    // Groups by route when ordered by route, otherwise by waybill type, matching the ORDER BY in
    // consulta().
    rel::Grupo& g = r.agrupaPor({porRota ? QStringLiteral("id_rota") : QStringLiteral("tipo_conhecimento")});
    if (porRota) {
        // Only route grouping gets a header band showing the route.
        g.cabecalho = rel::Banda(6);
        apoio::rotuloEValor(g.cabecalho, QStringLiteral("ROTA:"), rel::campo(QStringLiteral("id_rota"), 12, 1, 30).negrito(), 12);
    }
    apoio::colunasNoGrupo(r, g);

    // G_ sums reset per group (level 0). T_ sums cover the whole report (level -1).
    for (const char* n : {"FRETE", "PRESTACAO"}) {
        const QString nome = QLatin1String(n);
        const auto f = QLatin1String(n) == QLatin1String("FRETE") ? frete : prestacao;
        r.somaExpressao(QStringLiteral("G_") + nome, f, 0);
        r.somaExpressao(QStringLiteral("T_") + nome, f, -1);
    }
    // Draws a rule from the start of the freight column to the end of the installment column. It
    // places the label in the 30 units left of the freight column and one accumulator under each
    // column.
    const auto totais = [&r](rel::Banda& b, const QString& titulo, const QString& prefixo) {
        b = rel::Banda(kLinha + 3);
        const double x = r.xDaColuna(QStringLiteral("FRETE"));
        b << rel::linha(x, 0.5, r.xDaColuna(QStringLiteral("PRESTACAO")) + r.larguraDaColuna(QStringLiteral("PRESTACAO")) - x, 0.2)
          << rel::rotulo(titulo, x - 30, 1, 28).aDireita().negrito().tamanho(7).alto(kLinha);
        for (const char* n : {"FRETE", "PRESTACAO"})
            b << rel::acumulador(prefixo + QLatin1String(n), r.xDaColuna(QLatin1String(n)), 1, r.larguraDaColuna(QLatin1String(n)))
                     .negrito().tamanho(7).alto(kLinha);
    };
    totais(g.rodape, QStringLiteral("Sub-Total:"), QStringLiteral("G_"));
    totais(r.sumario, QStringLiteral("Total Geral:"), QStringLiteral("T_"));
    return r;
}

// Atrasados: pagos ou não (marca "S", vazia, "N" ou nula), não anulados.
TRelAtrasados::TRelAtrasados(QWidget* parent)
    : TRelConhecPendentes(QStringLiteral("Relatório Conhec. Atrasados"), QStringLiteral("Relação de Conhecimentos Atrasados"),
          QStringLiteral("where (pago='S' or pago='' or pago='N' or pago is null) and (anulado='' or anulado is null)  and atrasado='S'"),
          parent)
{
}

// Perdidos: só os não pagos, não anulados.
TRelPerdidos::TRelPerdidos(QWidget* parent)
    : TRelConhecPendentes(QStringLiteral("Relatório Conhec. Perdidos"), QStringLiteral("Relação de Conhecimentos Perdidos"),
          QStringLiteral("where (pago='' or pago='N' or pago is null) and (anulado='' or anulado is null)  and perdido='S'"),
          parent)
{
}
