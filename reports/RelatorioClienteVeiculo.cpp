/*
 * Aggregates trips into one row per key, with nine fixed-point sums (toll, expenses, per diem,
 * weight, fuel, km, amounts), and lays those figures out as report columns and totals. The caller
 * calls esvazia(), then adiciona() for each query row, then fecha() to write the sums into the
 * table before the report reads it. TRelClienteVeiculo keys rows by client and plate and groups
 * the report by client with client and period totals.
 */
#include "reports/RelatorioClienteVeiculo.h"

#include "ui/Comandos.h"
#include "core/DadosTabelas.h"
#include "core/Funcoes.h"
#include "reports/ApoioRelatorios.h"

#include <QSqlQuery>

RF_TELA(TRelClienteVeiculo)

namespace {
const double kFonte = 6.5;
const double kLinha = 3.8;
}

// ---------------------------------------------------------------- tabela

const std::array<EstatisticasViagens::Figura, 9>& EstatisticasViagens::figuras()
{
    // The order of the nine figures fixes the index of each sum in m_somas and in the values array
    // in adiciona().
    static const std::array<Figura, 9> f{{{"PEDAGIO", "Pedágio", "###,##0.00"}, {"DESPESAS", "Despesas", "###,##0.00"},
        {"DIARIA", "Diárias", "###,##0.00"}, {"PESO", "Peso Liq.", "###,##0"}, {"COMBUSTIVEL", "Comb. Lt.", "###,##0"},
        {"KM_RODADOS", "KM Rodados", "###,##0"}, {"KM_LANCADOS", "KM Lanc.", "###,##0"},
        {"RS_LANCADOS", "R$ Lanc.", "###,##0.00"}, {"RS_PAGO", "R$ Pago", "###,##0.00"}}};
    return f;
}

EstatisticasViagens::EstatisticasViagens()
{
    m_tabela.adicionaColuna(QStringLiteral("CLIENTE"), TipoCampo::Inteiro);
    for (const char* c : {"NOME", "PLACA", "PLACA2"})
        m_tabela.adicionaColuna(QLatin1String(c), TipoCampo::Texto);
    for (const Figura& f : figuras())
        m_tabela.adicionaColuna(QLatin1String(f.campo), TipoCampo::Real);
}

// Clears the table, the key-to-row map and the sums together, keeping row numbers and sum indices
// aligned.
void EstatisticasViagens::esvazia()
{
    m_tabela.esvazia();
    m_linhas.clear();
    m_somas.clear();
}

// The first row seen for a key appends a table row with its code, name and plates. Later rows with
// the same key only add to the sums, so name and plates come from the first row.
void EstatisticasViagens::adiciona(const QString& chave, qint64 cliente, const apoio::ColunasConsulta& v)
{
    auto it = m_linhas.constFind(chave);
    if (it == m_linhas.cend()) {
        const int l = m_tabela.anexa({{QStringLiteral("CLIENTE"), cliente}, {QStringLiteral("NOME"), v("razao")},
            {QStringLiteral("PLACA"), v("placa_frete")}, {QStringLiteral("PLACA2"), v("placa2")}});
        it = m_linhas.insert(chave, l);
        m_somas.append(std::array<Fixo4, 9>{});
    }
    const auto n = [&v](const char* c) { return v(c).toDouble(); };
    // The per diem counts only when the per diem flag is set; otherwise it is 0 in every figure.
    const double diaria = flagSim(v("ind_diaria")) ? n("diaria_transp") : 0;
    const double valores[9] = {n("pedagio_transp"), n("valor_despesas"), diaria, n("peso_liquido"),
        n("combustivel_litros"), n("km_rodados"), n("km_transp"), 0, 0};
    std::array<Fixo4, 9>& s = m_somas[*it];
    for (int i = 0; i < 7; ++i)
        s[i] += valores[i];
    // RS_LANCADOS is freight plus per diem, and RS_PAGO is freight plus toll. Example: freight
    // 100, per diem 20 and toll 15 give 120 and 115.
    s[7] += Fixo4::de(n("valor_transp")) + Fixo4::de(diaria);
    s[8] += Fixo4::de(n("valor_transp")) + Fixo4::de(n("pedagio_transp"));
}

MontaConsulta EstatisticasViagens::consulta(bool porLocal, const QDate& d1, const QDate& d2)
{
    MontaConsulta c;
    // With porLocal, the query also selects the route's location and joins the client name through
    // that location instead of through the route's client.
    c << (porLocal ? QStringLiteral("select c.razao,r.id_local,r.id_cliente,placa_frete, placa2,pedagio_transp,valor_despesas,peso_liquido,combustivel_litros,km_rodados,")
                   : QStringLiteral("select c.razao,r.id_cliente,placa_frete, placa2,pedagio_transp,valor_despesas,peso_liquido,combustivel_litros,km_rodados,"))
      << QStringLiteral("km_transp,valor_transp,(valor_transp+pedagio_transp) as valor_pago, ind_diaria,diaria_transp, l.id_rota")
      << QStringLiteral("from") << QStringLiteral("lancamentos l,") << QStringLiteral("rotas r,") << QStringLiteral("clientes c")
      << (porLocal ? QStringLiteral("where r.id_rota=l.id_rota and c.id_cliente=r.id_local")
                   : QStringLiteral("where r.id_rota=l.id_rota and c.id_cliente=r.id_cliente"));
    apoio::periodo(c, QStringLiteral("Data_Lancamento"), d1, d2);
    // As viagens marcadas para não considerar ficam de fora nos dois relatórios.
    c << apoio::kConsideradas;
    return c;
}

// Row l of the table receives m_somas[l], which holds because rows and sums are appended together
// in adiciona().
void EstatisticasViagens::fecha()
{
    for (int l = 0; l < m_somas.size(); ++l)
        for (int i = 0; i < 9; ++i)
            m_tabela.define(l, QLatin1String(figuras()[i].campo), m_somas[l][i].valor());
}

// The nine figure columns follow the caller's columns, all with the same width and the reduced
// font.
void EstatisticasViagens::colunas(rel::Relatorio& r, QVector<rel::Coluna> antes, double largura)
{
    for (const Figura& f : figuras())
        antes << rel::Coluna{QString::fromUtf8(f.titulo), QLatin1String(f.campo), largura, QLatin1String(f.mascara)};
    r.defineColunas(antes, 0.8, kLinha);
    for (rel::Banda* b : {&r.cabecalhoColunas, &r.detalhe})
        for (rel::Elemento& e : b->elementos)
            e.tamanho(kFonte);
}

// The level selects the reset point: 0 resets per group, -1 covers the whole report.
void EstatisticasViagens::somas(rel::Relatorio& r, const QString& prefixo, int nivel)
{
    for (const Figura& f : figuras())
        r.soma(prefixo + QLatin1String(f.campo), QLatin1String(f.campo), nivel);
}

// Each accumulator is placed under its figure column, using that figure's mask.
void EstatisticasViagens::linhaDeTotais(rel::Banda& b, const rel::Relatorio& r, const QString& titulo, const QString& prefixo)
{
    b << rel::linha(0, 0.4, r.larguraUtil(), 0.15)
      << rel::rotulo(titulo, 0, 0.8, 40).negrito().tamanho(kFonte).alto(kLinha);
    for (const Figura& f : figuras()) {
        const QString campo = QLatin1String(f.campo);
        b << rel::acumulador(prefixo + campo, r.xDaColuna(campo), 0.8, r.larguraDaColuna(campo), QLatin1String(f.mascara))
                 .negrito().tamanho(kFonte).alto(kLinha);
    }
}

// ---------------------------------------------------------------- janela

TRelClienteVeiculo::TRelClienteVeiculo(QWidget* parent)
    : TRelatorioBase(QStringLiteral("Estatísticas - Cliente/Veículo"), parent)
{
    m_periodo = adicionaPeriodo();
    m_transportador = adicionaPesquisa(QStringLiteral("Transportador:"), CadastroPesquisa::Transportadores);
    m_cliente = adicionaPesquisa(QStringLiteral("Cliente:"), CadastroPesquisa::Clientes, 2);
    // "Todas" labels the vehicle box's all-plates option.
    m_veiculo = adicionaPesquisa(QStringLiteral("Placa Veículo:"), CadastroPesquisa::Veiculos, 2, QStringLiteral("Todas"));
    adicionaProgresso();
}

bool TRelClienteVeiculo::carregaDados()
{
    MontaConsulta c = EstatisticasViagens::consulta(false, m_periodo->data1, m_periodo->data2);
    c.codigo(QStringLiteral(" and id_transportador="), m_transportador->codigo());
    if (m_cliente->restringe())
        c.codigo(QStringLiteral(" and r.id_cliente="), m_cliente->codigo());
    if (m_veiculo->restringe())
        c.linha(QStringLiteral(" and placa_frete=:Placa")).liga(QStringLiteral("Placa"), m_veiculo->valor());
    // Ordering by client first keeps each client's rows together for the CLIENTE grouping. Rows
    // are appended in that order.
    c << QStringLiteral("order by id_cliente,placa_Frete,data_lancamento,l.id_lancamento");

    m_dados.esvazia();
    QSqlQuery q(Dados()->Conexao());
    if (!abre(c, q))
        return false;
    iniciaProgresso(q.size());
    const apoio::ColunasConsulta v(q);
    while (q.next() && !interrompida()) {
        const qint64 cliente = v("id_cliente").toLongLong();
        // The client|plate key gives one row per vehicle within each client.
        m_dados.adiciona(QString::number(cliente) + QLatin1Char('|') + v("placa_frete").toString(), cliente, v);
        avancaProgresso();
    }
    m_dados.fecha();
    return true;
}

rel::Relatorio TRelClienteVeiculo::relatorio()
{
    rel::Relatorio r;
    r.titulo = QStringLiteral("Estatísticas - Cliente/Veículo");
    r.linhasFiltro << apoio::textoPeriodo(m_periodo, QStringLiteral("Periodo: "), QStringLiteral(" até "))
                   << m_transportador->descricao();
    r.fonte = &m_dados.tabela();
    EstatisticasViagens::colunas(r, {{QStringLiteral("Placa"), QStringLiteral("PLACA"), 15},
        {QStringLiteral("Placa 2"), QStringLiteral("PLACA2"), 15}}, 16.4);

    rel::Grupo& g = r.agrupaPor({QStringLiteral("CLIENTE")});
    g.cabecalho = rel::Banda(6);
    g.cabecalho << rel::rotulo(QStringLiteral("Cliente:"), 0, 1, 14).negrito()
                << rel::campo(QStringLiteral("CLIENTE"), 14, 1, 12).negrito().aEsquerda()
                << rel::campo(QStringLiteral("NOME"), 26, 1, 120).negrito();
    apoio::colunasNoGrupo(r, g);
    // C_ sums reset at each client group; T_ sums cover the period.
    EstatisticasViagens::somas(r, QStringLiteral("C_"), 0);
    EstatisticasViagens::somas(r, QStringLiteral("T_"), -1);
    g.rodape = rel::Banda(kLinha + 3);
    EstatisticasViagens::linhaDeTotais(g.rodape, r, QStringLiteral("Total do Cliente:"), QStringLiteral("C_"));
    r.sumario = rel::Banda(kLinha + 3);
    EstatisticasViagens::linhaDeTotais(r.sumario, r, QStringLiteral("Total Período:"), QStringLiteral("T_"));
    return r;
}
