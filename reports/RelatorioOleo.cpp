/*
 * Two report windows share one conhecimentos query skeleton and one page layout. Each window
 * starts from inicioConsulta, appends its own conditions and the fixed order, loads the rows into
 * m_conhecimentos, and passes them to declaracao together with its own filter lines. Before the
 * base checks run, each confereFiltros refuses any search filter that faltaValor reports as
 * missing, going through recusa.
 */
#include "reports/RelatorioOleo.h"

#include "ui/Comandos.h"
#include "core/DadosTabelas.h"
#include "ui/TelaMensagem.h"
#include "reports/ApoioRelatorios.h"

#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>

RF_TELA(TRelOleo)
RF_TELA(TRelProtocolo)

namespace {
// Seleção e tabela comuns; cada janela monta a sua consulta.
MontaConsulta inicioConsulta()
{
    // The text ends with "where", so the first condition a caller appends must not begin with
    // "and". Both windows therefore open with a bare condition and a leading space.
    MontaConsulta c;
    c << QStringLiteral("select") << QStringLiteral("  nota_fiscal,conhecimento,veic_placa,")
      << QStringLiteral("  data,rem_cidade,peso,dest_cidade,") << QStringLiteral("  valor_merc,frete_valor,motorista")
      << QStringLiteral("from") << QStringLiteral("  conhecimentos") << QStringLiteral("where");
    return c;
}

// Ordem fixa, para que duas execuções iguais deem as mesmas páginas.
const QString kOrdem = QStringLiteral("order by id_conhecimento");

// Conhecimentos efetivados e não anulados.
const QString kEfetivados = QStringLiteral("and efetivado='S' and (anulado is null or anulado<>'S')");

rel::Relatorio declaracao(const QString& titulo, const QStringList& linhas, const FonteDados* fonte)
{
    rel::Relatorio r;
    r.titulo = titulo;
    r.permitePlanilha = true;
    r.linhasFiltro = linhas;
    r.fonte = fonte;
    const QString v2 = apoio::kValor;
    r.defineColunas({{QStringLiteral("N.Fiscal"), QStringLiteral("nota_fiscal"), 17},
        {QStringLiteral("CTRC"), QStringLiteral("conhecimento"), 13, QStringLiteral("0")},
        {QStringLiteral("Placa"), QStringLiteral("veic_placa"), 15}, {QStringLiteral("Data"), QStringLiteral("data"), 16},
        {QStringLiteral("Origem"), QStringLiteral("rem_cidade"), 25}, {QStringLiteral("Destino"), QStringLiteral("dest_cidade"), 25},
        {QStringLiteral("Motor"), QStringLiteral("motorista"), 24}, {QStringLiteral("Peso"), QStringLiteral("peso"), 15, v2},
        {QStringLiteral("Vlr. Merc."), QStringLiteral("valor_merc"), 16, v2},
        {QStringLiteral("Tot. Prest."), QStringLiteral("frete_valor"), 16, v2}},
        0.6);
    // Only the column header and the detail bands are set to font size 7. The summary elements set
    // their own sizes below.
    for (rel::Banda* b : {&r.cabecalhoColunas, &r.detalhe})
        for (rel::Elemento& e : b->elementos)
            e.tamanho(7);
    r.contaLinhas(QStringLiteral("N"));
    r.sumario = rel::Banda(8);
    r.sumario << rel::linha(0, 0.6, r.larguraUtil()) << rel::rotulo(QStringLiteral("Total Geral:"), 0, 1.2, 22).negrito()
              << rel::expressao([](const rel::Contexto& c) -> QVariant {
                     return QString::number(c.soma(QStringLiteral("N")).unidades() / 10000) + QStringLiteral(" Lançamentos");
                 }, 22, 1.2, 40).negrito();
    // Each of the three columns gets an accumulator named after the column. The total is drawn 6
    // units left of the column and 6 units wider, so it ends at the column's right edge. For
    // example, a column at x=100 with width 16 gets its total at x=94 with width 22.
    for (const char* campo : {"peso", "valor_merc", "frete_valor"}) {
        const QString c = QLatin1String(campo);
        r.soma(c, c);
        r.sumario << rel::acumulador(c, r.xDaColuna(c) - 6, 1.2, r.larguraDaColuna(c) + 6, v2).negrito().tamanho(7);
    }
    return r;
}

// Mensagem em caixa simples, com o foco de volta no controle.
bool recusa(const QString& mensagem, QWidget* foco)
{
    // With a null foco the box is shown without a parent window and no focus is set. Returning
    // false lets each confereFiltros return recusa's result directly.
    mostraCaixaSimples(mensagem, foco ? foco->window() : nullptr);
    if (foco)
        foco->setFocus();
    return false;
}
}

// ---------------------------------------------------------------- óleo vegetal

TRelOleo::TRelOleo(QWidget* parent)
    : TRelatorioBase(QStringLiteral("Relatório Oleo Vegetal"), parent)
{
    m_periodo = adicionaPeriodo();
    apoio::entreDatas(m_periodo, QStringLiteral("até"));
    m_motorista = adicionaPesquisa(QStringLiteral("Motorista:"), CadastroPesquisa::Motoristas, 1);
    m_veiculo = adicionaPesquisa(QStringLiteral("Placa Veículo:"), CadastroPesquisa::Veiculos, 1);
    // "Todos" marcado: o valor que ficou na caixa não restringe.
    m_motorista->todosIgnoraValor = true;
    m_veiculo->todosIgnoraValor = true;
}

bool TRelOleo::confereFiltros()
{
    // The motorist is checked before the plate, so only the first missing value is reported on
    // each attempt.
    if (filtro::faltaValor(m_motorista->estado()))
        return recusa(QStringLiteral("Informe o Motorista!"), m_motorista->combo);
    if (filtro::faltaValor(m_veiculo->estado()))
        return recusa(QStringLiteral("Informe a Placa!"), m_veiculo->combo);
    return TRelatorioBase::confereFiltros();
}

bool TRelOleo::carregaDados()
{
    MontaConsulta c = inicioConsulta();
    // Only rows with id_tipo_carga=3 are read. kEfetivados begins with "and", so it must follow
    // this first condition.
    c << QStringLiteral(" id_tipo_carga=3") << kEfetivados;
    apoio::periodo(c, QStringLiteral("data"), m_periodo->data1, m_periodo->data2);
    // Motorist and plate narrow the query only when restringe() allows it. The plate is bound as
    // :Placa instead of being pasted into the SQL text.
    if (m_motorista->restringe())
        c.codigo(QStringLiteral(" and id_motorista="), m_motorista->codigo());
    if (m_veiculo->restringe())
        c.linha(QStringLiteral(" and veic_placa=:Placa")).liga(QStringLiteral("Placa"), m_veiculo->valor());
    c << kOrdem;
    QSqlQuery q(Dados()->Conexao());
    if (!abre(c, q))
        return false;
    m_conhecimentos.carrega(q);
    return true;
}

rel::Relatorio TRelOleo::relatorio()
{
    // When the plate filter does not restrict, the Placa line shows "TODAS". The Motorista line
    // uses textoEscolha's default text for that case.
    return declaracao(QStringLiteral("Relatório de Faturamento do Óleo Vegetal"),
        {filtro::textoEscolha(QStringLiteral("Placa"), m_veiculo->valor(), !m_veiculo->restringe(), QStringLiteral("TODAS")),
            filtro::textoEscolha(QStringLiteral("Motorista"), m_motorista->descricao(), !m_motorista->restringe()),
            apoio::textoPeriodo(m_periodo, QStringLiteral("Período: "), QStringLiteral(" até "))},
        &m_conhecimentos);
}

// ---------------------------------------------------------------- protocolo

TRelProtocolo::TRelProtocolo(QWidget* parent)
    : TRelatorioBase(QStringLiteral("Relatório Protocolo Entrega"), parent)
{
    m_periodo = adicionaPeriodo();
    m_grupo = adicionaPesquisa(QStringLiteral("Grupo:"), CadastroPesquisa::GruposClientes);
}

bool TRelProtocolo::confereFiltros()
{
    if (filtro::faltaValor(m_grupo->estado()))
        return recusa(QStringLiteral("Informe o Grupo!"), m_grupo->combo);
    return TRelatorioBase::confereFiltros();
}

bool TRelProtocolo::carregaDados()
{
    MontaConsulta c = inicioConsulta();
    // The efetivado test is written out here because kEfetivados starts with "and", and this is
    // the first condition after "where".
    c << QStringLiteral(" efetivado='S' and (anulado is null or anulado<>'S')");
    // This report filters on data_entrega, whereas the oil report filters on data.
    apoio::periodo(c, QStringLiteral("data_entrega"), m_periodo->data1, m_periodo->data2);
    // The group code is always applied, with no restringe test, and it is compared with
    // id_remetente.
    c.codigo(QStringLiteral(" and id_remetente="), m_grupo->codigo());
    c << kOrdem;
    QSqlQuery q(Dados()->Conexao());
    if (!abre(c, q))
        return false;
    m_conhecimentos.carrega(q);
    return true;
}

rel::Relatorio TRelProtocolo::relatorio()
{
    return declaracao(QStringLiteral("Relatório - Protocolo de Entrega"),
        {QStringLiteral("Grupo: ") + m_grupo->descricao(), apoio::textoPeriodo(m_periodo, QStringLiteral("Período: "), QStringLiteral(" até "))},
        &m_conhecimentos);
}
