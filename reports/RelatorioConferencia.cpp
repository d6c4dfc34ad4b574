/*
 * Builds the vehicle-by-vehicle conference report of a transporter's trips in the chosen period.
 * carregaDados runs one query over lancamentos, joined to motoristas and rotas and ordered by
 * plate, and loads the rows into m_viagens. relatorio then reads the option group to choose the
 * transporter or driver fields. It also points the report at m_viagens, so carregaDados must have
 * run first. Each sum is registered twice, V_ per plate group and T_ over the whole report, and
 * linhaDeTotais prints them under their columns in the group footer and the summary.
 */
#include "reports/RelatorioConferencia.h"

#include "ui/Comandos.h"
#include "core/DadosTabelas.h"
#include "core/Funcoes.h"
#include "reports/ApoioRelatorios.h"

#include <QButtonGroup>
#include <QSqlQuery>

RF_TELA(TRelConferencia)

namespace {
// Font size and row height shared by the column cells, the group footer and the summary; pequeno
// applies both.
const double kFonte = 6.5;
const double kLinha = 3.8;

// Os oito números somados: campo ou nome da coluna na declaração, máscara.
struct Total {
    const char* nome;
    const char* mascara;
};
// Order matters: the first seven entries pair by index with campos in relatorio, and DIARIA, last,
// is summed through an expression. Each nome is looked up as a column name by linhaDeTotais, so
// the aliased columns PEDAGIO, KM, VALOR and DIARIA keep one name whether they show transporter or
// driver fields.
const Total kTotais[] = {{"PEDAGIO", "###,##0.00"}, {"valor_Despesas", "###,##0.00"}, {"peso_liquido", "###,##0"},
    {"combustivel_litros", "###,##0"}, {"km_rodados", "###,##0"}, {"KM", "###,##0"}, {"VALOR", "###,##0.00"},
    {"DIARIA", "###,##0.00"}};

// Yields the route's daily value only for trips whose ind_diaria flag is set; other trips get an
// empty QVariant, so the cell stays blank.
QVariant diaria(const rel::Contexto& c, const QString& campo)
{
    return flagSim(c.valor(QStringLiteral("ind_diaria"))) ? c.valor(campo) : QVariant();
}

rel::Elemento pequeno(rel::Elemento e) { return e.tamanho(kFonte).alto(kLinha); }

// Puts one bold accumulator per kTotais entry at that column's x and width, at height y. The
// accumulator name is prefix plus nome, so prefix must be one of the prefixes registered in
// relatorio.
void linhaDeTotais(rel::Banda& b, const rel::Relatorio& r, const QString& prefixo, double y)
{
    for (const Total& t : kTotais) {
        const QString n = QLatin1String(t.nome);
        b << pequeno(rel::acumulador(prefixo + n, r.xDaColuna(n), y, r.larguraDaColuna(n), QLatin1String(t.mascara))).negrito();
    }
}
}

// The option group starts on Transportador, and its checked id picks the field suffix in
// relatorio.
TRelConferencia::TRelConferencia(QWidget* parent)
    : TRelatorioBase(QStringLiteral("Relatório Conferência"), parent)
{
    m_periodo = adicionaPeriodo();
    m_transportador = adicionaPesquisa(QStringLiteral("Transportador:"), CadastroPesquisa::Transportadores);
    m_veiculo = adicionaPesquisa(QStringLiteral("Placa Veículo:"), CadastroPesquisa::Veiculos, 1);
    m_opcao = adicionaOpcoes(QString(), {QStringLiteral("Transportador"), QStringLiteral("Motorista")}, Transportador);
    // o grupo não tem título na janela; o nome serve à linha de comando
    if (auto* caixa = qobject_cast<QWidget*>(m_opcao->parent()))
        caixa->setAccessibleName(QStringLiteral("Modelo"));
}

bool TRelConferencia::carregaDados()
{
    MontaConsulta c;
    c << QStringLiteral("select")
      << QStringLiteral("l.placa_frete,l.data_referencia,l.origem,l.destino,pedagio_transp,pedagio_motor,valor_Despesas,combustivel_litros,peso_liquido,")
      << QStringLiteral("km_saida,km_chegada,km_rodados,km_transp,valor_transp,km_motor,valor_motor,ind_diaria,nota_fiscal,m.nome,r.diaria_transp,r.diaria_motor")
      << QStringLiteral("from") << QStringLiteral("lancamentos l")
      << QStringLiteral("left join motoristas m on (m.id_motorista=l.id_motorista)")
      << QStringLiteral("left join rotas r on (r.id_rota=l.id_rota)")
      << QStringLiteral(" where l.Data_Lancamento>=:Data1 and l.Data_Lancamento<=:Data2");
    // The period limits are bound as parameters and compared inclusively on Data_Lancamento.
    c.liga(QStringLiteral("Data1"), m_periodo->data1).liga(QStringLiteral("Data2"), m_periodo->data2);
    c.codigo(QStringLiteral(" and l.id_transportador="), m_transportador->codigo());
    // The plate condition is added only when the vehicle search actually restricts; otherwise
    // every plate of the transporter comes back.
    if (m_veiculo->restringe())
        c.linha(QStringLiteral(" and l.placa_frete=:Placa")).liga(QStringLiteral("Placa"), m_veiculo->valor());
    // Plate first keeps each vehicle's trips together for the plate grouping in relatorio, then
    // date and odometer within the vehicle.
    c << QStringLiteral("order by placa_frete,data_lancamento,km_saida,km_chegada,l.id_lancamento");
    QSqlQuery q(Dados()->Conexao());
    if (!abre(c, q))
        return false;
    m_viagens.carrega(q);
    return true;
}

rel::Relatorio TRelConferencia::relatorio()
{
    // The suffix names every layout-dependent field, e.g. Motorista gives pedagio_motor, km_motor,
    // valor_motor and diaria_motor.
    const bool motorista = m_opcao->checkedId() == Motorista;
    const QString sufixo = motorista ? QStringLiteral("motor") : QStringLiteral("transp");
    const QString pedagio = QStringLiteral("pedagio_") + sufixo;
    const QString km = QStringLiteral("km_") + sufixo;
    const QString valor = QStringLiteral("valor_") + sufixo;
    const QString valorDiaria = QStringLiteral("diaria_") + sufixo;

    rel::Relatorio r;
    r.titulo = motorista ? QStringLiteral("Relatório Conhecimentos (Conferência) - Motorista")
                         : QStringLiteral("Relatório Conhecimentos (Conferência) - Transportador");
    r.paisagem = true;
    r.fonte = &m_viagens;
    const QString v2 = apoio::kValor, q0 = apoio::kQuantidade;
    // The sixth element names a column whose field changes with the layout, so kTotais and
    // linhaDeTotais can find it by a fixed name.
    r.defineColunas({{QStringLiteral("Data"), QStringLiteral("data_referencia"), 15},
        {QStringLiteral("Local Saida"), QStringLiteral("origem"), 25}, {QStringLiteral("Local Destino"), QStringLiteral("destino"), 25},
        {QStringLiteral("Pedágio"), pedagio, 15, v2, {}, QStringLiteral("PEDAGIO")},
        {QStringLiteral("Despesas"), QStringLiteral("valor_Despesas"), 15, v2},
        {QStringLiteral("Peso Liq."), QStringLiteral("peso_liquido"), 15, q0},
        {QStringLiteral("Combustivel"), QStringLiteral("combustivel_litros"), 15, q0},
        {QStringLiteral("KM Saida"), QStringLiteral("km_saida"), 14, q0},
        {QStringLiteral("KM Chegada"), QStringLiteral("km_chegada"), 15, q0},
        {QStringLiteral("KM Rodados"), QStringLiteral("km_rodados"), 15, q0},
        {QStringLiteral("KM Lanç."), km, 14, q0, {}, QStringLiteral("KM")},
        {QStringLiteral("R$ Lanç."), valor, 17, v2, {}, QStringLiteral("VALOR")},
        {QStringLiteral("Diária"), {}, 15, v2, [valorDiaria](const rel::Contexto& c) { return diaria(c, valorDiaria); }, QStringLiteral("DIARIA")},
        {QStringLiteral("N. Fiscal"), QStringLiteral("nota_fiscal"), 16}, {QStringLiteral("Motorista"), QStringLiteral("nome"), 26}},
        1.2, kLinha);
    // Runs after defineColunas so that every generated header and detail element ends up at the
    // small font.
    for (rel::Banda* b : {&r.cabecalhoColunas, &r.detalhe})
        for (rel::Elemento& e : b->elementos)
            e.tamanho(kFonte);

    const QString periodo = apoio::textoPeriodo(m_periodo, {}, QStringLiteral(" até "));
    rel::Grupo& g = r.agrupaPor({QStringLiteral("placa_frete")}, true);
    g.cabecalho = rel::Banda(7);
    // The group header shows the plate and the period text, both built once per report.
    apoio::rotuloEValor(g.cabecalho, QStringLiteral("Tipo Veículo:"), rel::campo(QStringLiteral("placa_frete"), 22, 1, 40).negrito(), 22);
    apoio::rotuloEValor(g.cabecalho, QStringLiteral("Período:"), rel::rotulo(periodo, 100, 1, 80), 14);
    apoio::colunasNoGrupo(r, g);

    const QString campos[] = {pedagio, QStringLiteral("valor_Despesas"), QStringLiteral("peso_liquido"),
        QStringLiteral("combustivel_litros"), QStringLiteral("km_rodados"), km, valor};
    // i walks kTotais and campos together, e.g. i=0 with the driver layout sums pedagio_motor into
    // V_PEDAGIO per plate and T_PEDAGIO overall.
    for (int i = 0; i < 7; ++i) {
        r.soma(QStringLiteral("V_") + QLatin1String(kTotais[i].nome), campos[i], 0);
        r.soma(QStringLiteral("T_") + QLatin1String(kTotais[i].nome), campos[i], -1);
    }
    // The daily value depends on ind_diaria, so it cannot be a plain field sum; the same lambda as
    // the Diária column keeps cell and totals in agreement.
    const auto somaDiaria = [valorDiaria](const rel::Contexto& c) { return diaria(c, valorDiaria); };
    r.somaExpressao(QStringLiteral("V_DIARIA"), somaDiaria, 0);
    r.somaExpressao(QStringLiteral("T_DIARIA"), somaDiaria, -1);
    r.contaLinhas(QStringLiteral("V_VIAGENS"), 0);
    r.contaLinhas(QStringLiteral("T_VIAGENS"), -1);

    g.rodape = rel::Banda(kLinha + 3);
    g.rodape << rel::linha(0, 0.4, r.larguraUtil(), 0.15)
             << pequeno(rel::rotulo(QStringLiteral("Total do Veículo:"), 0, 0.8, 26)).negrito()
             << pequeno(rel::expressao([](const rel::Contexto& c) -> QVariant {
                    // Prints the plate's row count as text, e.g. 12 followed by " Viagens".
                    return QString::number(c.soma(QStringLiteral("V_VIAGENS")).valor()) + QStringLiteral(" Viagens");
                }, 26, 0.8, 40)).negrito();
    linhaDeTotais(g.rodape, r, QStringLiteral("V_"), 0.8);

    // Two rows tall: the centred period at 1.2, then the totals row at 2 + kLinha, i.e. 5.8.
    r.sumario = rel::Banda(2 * kLinha + 5);
    r.sumario << rel::linha(0, 0.6, r.larguraUtil(), 0.3)
              << pequeno(rel::rotulo(periodo, 0, 1.2, r.larguraUtil())).centralizado().negrito()
              << pequeno(rel::rotulo(QStringLiteral("Total do Periodo:"), 0, 2 + kLinha, 26)).negrito()
              << pequeno(rel::acumulador(QStringLiteral("T_VIAGENS"), 26, 2 + kLinha, 12, QStringLiteral("####0"))).negrito().aEsquerda();
    linhaDeTotais(r.sumario, r, QStringLiteral("T_"), 2 + kLinha);
    return r;
}
