/*
 * Lists the settlements of a cold-chamber trip period as two chained landscape reports over the
 * same loaded query. Each report takes one column table and gets the same period line and grand
 * totals. carregaDados() runs the query, optionally restricted to one chamber plate, and fills
 * m_acertos. relatorio() and relatoriosSeguintes() then build the two parts from that single
 * source.
 */
#include "reports/RelatorioAcertos.h"

#include "ui/Comandos.h"
#include "core/DadosTabelas.h"

#include <QLineEdit>
#include <QSqlQuery>

RF_TELA(TRelAcertos)

namespace {
const QString kValor = QStringLiteral("###,##0.00");

// One report column. `largura` is the column width, and `soma` adds a grand-total accumulator for
// the field in the summary band.
struct ColunaAcerto {
    const char* titulo;
    const char* campo;
    double largura;
    const char* mascara; // nula: texto; vazia: número sem máscara
    bool soma;
};

// First half of the columns. Its first column does not sum, which determines where the totals line
// sits.
const ColunaAcerto kParte1[] = {
    {"Acerto", "ID_LCTO_ACERTO", 14, nullptr, false},
    {"Nome do Motorista", "NOME_MOTORISTA", 52, nullptr, false},
    {"Total Fretes", "TOTAL_FRETES_GERAL", 21, "###,##0.00", true},
    {"Sub.Total Desp.", "TOTAL_DESPESAS_PAGAS", 21, "###,##0.00", true},
    {"Imposto Frete", "VALOR_IMPOSTO", 21, "###,##0.00", true},
    {"Seguro Cavalo", "SEGURO_CAVALO", 21, "###,##0.00", true},
    {"Seguro Carreta", "SEGURO_CARRETA", 21, "###,##0.00", true},
    {"IPVA Cavalo", "IPVA_CAVALO", 21, "###,##0.00", true},
    {"IPVA Carreta", "IPVA_CARRETA", 21, "###,##0.00", true},
    {"Rastr. Cavalo", "RASTREAMENTO_CAVALO", 21, "###,##0.00", true},
    {"Rastr. Carreta", "RASTREAMENTO_CARRETA", 21, "###,##0.00", true},
};

// Second half. The fuel columns use three decimals, and KM_TOTAL and TOTAL_LITROS have an empty
// mask.
const ColunaAcerto kParte2[] = {
    {"Gerenc. Cavalo", "GERENCIAMENTO_CAVALO", 23, "###,##0.00", true},
    {"Gerenc. Carreta", "GERENCIAMENTO_CARRETA", 23, "###,##0.00", true},
    {"Abast. Cavalo", "CAVALO_ABASTECIDAS", 21, "###,##0.000", true},
    {"Abast. Carreta", "CARRETA_ABASTECIDAS", 21, "###,##0.000", true},
    {"KM Rodados", "KM_TOTAL", 18, "", true},
    {"Total Litros", "TOTAL_LITROS", 18, "", true},
    {"Média", "MEDIA", 14, "###,##0.000", false},
    {"Total Acerto", "TOTAL_LIQUIDO", 21, "###,##0.00", true},
    {"Motor Receb.", "MOTORISTA_RECEBER", 20, "###,##0.00", true},
    {"Data Saida", "DATA_SAIDA", 17, nullptr, false},
    {"Data Retorno", "DATA_RETORNO", 21, nullptr, false},
    {"Cavalo", "PLACA_CAVALO", 16, nullptr, false},
    {"Camara", "PLACA_CAMARA", 16, nullptr, false},
};

// Shared builder for both halves. It builds the columns, right-aligns the unmasked numbers, and
// adds a summary with a rule, a "Total Geral:" label, one accumulator per summing column and the
// period line.
template <size_t N>
rel::Relatorio parte(const ColunaAcerto (&colunas)[N], const QString& titulo, const QString& marca,
                     const FonteDados* fonte, const QString& linhaPeriodo)
{
    rel::Relatorio r;
    r.titulo = titulo;
    r.paisagem = true;
    r.permitePlanilha = true;
    r.fonte = fonte;
    r.linhasFiltro << marca;
    QVector<rel::Coluna> cols;
    for (const ColunaAcerto& c : colunas) {
        rel::Coluna col;
        col.titulo = QString::fromUtf8(c.titulo);
        col.campo = QLatin1String(c.campo);
        col.largura = c.largura;
        if (c.mascara)
            col.mascara = QLatin1String(c.mascara);
        cols << col;
    }
    r.defineColunas(cols);
    // Números sem máscara (texto decimal curto, sem milhar) também alinham à direita.
    for (int i = 0; i < int(N); ++i)
        if (colunas[i].mascara && !*colunas[i].mascara) {
            r.detalhe.elementos[i].aDireita();
            r.cabecalhoColunas.elementos[i].aDireita();
        }
    // Quando a primeira coluna também soma, os totais descem uma linha para
    // não cobrirem o rótulo.
    const double yTotais = colunas[0].soma ? 6 : 1.5;
    r.sumario = rel::Banda(yTotais + 12.5);
    r.sumario << rel::linha(0, 0.5, r.larguraUtil(), 0.3)
              << rel::rotulo(QStringLiteral("Total Geral:"), 0, 1.5, 40).negrito();
    for (const ColunaAcerto& c : colunas) {
        if (!c.soma)
            continue;
        const QString campo = QLatin1String(c.campo);
        // The accumulator takes the field's own name, and the summary element refers to it by that
        // name.
        r.soma(campo, campo);
        // Every summing column in both tables has a non-null mask, which this dereference
        // requires. Masked totals all use kValor, so the three-decimal fuel totals print with two
        // decimals.
        const bool livre = !*c.mascara;
        r.sumario << rel::acumulador(campo, r.xDaColuna(campo), yTotais, r.larguraDaColuna(campo),
                                     livre ? QString() : kValor)
                         .aDireita()
                         .negrito();
    }
    r.sumario << rel::rotulo(linhaPeriodo, 0, yTotais + 5.5, 120);
    return r;
}
}

TRelAcertos::TRelAcertos(QWidget* parent) : TRelatorioBase(QStringLiteral("Relatório Câmara Fria"), parent)
{
    m_periodo = adicionaPeriodo();
    m_veiculo = adicionaPesquisa(QStringLiteral("Veículos:"), CadastroPesquisa::Veiculos, 1);
}

// The period is bound on the departure date, inclusive at both ends.
MontaConsulta TRelAcertos::consulta(const QDate& data1, const QDate& data2, const QString& placaCamara)
{
    MontaConsulta c;
    c << QStringLiteral("select a.*, m.NOME as NOME_MOTORISTA from lcto_acertos a")
      << QStringLiteral("left join motoristas m on m.ID_MOTORISTA=a.ID_MOTORISTA")
      << QStringLiteral("where a.data_saida>=:data1 and a.data_saida<=:data2");
    c.liga(QStringLiteral("data1"), data1).liga(QStringLiteral("data2"), data2);
    if (!placaCamara.isEmpty())
        c << QStringLiteral("and a.placa_camara=:placa"), c.liga(QStringLiteral("placa"), placaCamara);
    return c;
}

rel::Relatorio TRelAcertos::primeiraParte(const FonteDados* fonte, const QString& linhaPeriodo)
{
    return parte(kParte1, QStringLiteral("Relatório - Câmara Fria"), QStringLiteral("Coluna: 01/02"), fonte,
                 linhaPeriodo);
}

rel::Relatorio TRelAcertos::segundaParte(const FonteDados* fonte, const QString& linhaPeriodo)
{
    return parte(kParte2, QStringLiteral("Relatório - Câmara Fria (Continuação)"), QStringLiteral("Coluna: 02/02"),
                 fonte, linhaPeriodo);
}

QString TRelAcertos::linhaPeriodo() const
{
    // Uses the two date boxes' text as typed, not the converted dates.
    return QStringLiteral("Periodo: ") + m_periodo->inicial->text() + QStringLiteral(" até ") + m_periodo->final->text();
}

bool TRelAcertos::carregaDados()
{
    // The plate filter applies only when the vehicle box restricts. Otherwise the empty plate
    // selects every chamber.
    const QString placa = m_veiculo->restringe() ? m_veiculo->valor().trimmed() : QString();
    QSqlQuery q(Dados()->Conexao());
    if (!abre(consulta(m_periodo->data1, m_periodo->data2, placa), q))
        return false;
    m_acertos.carrega(q);
    return true;
}

rel::Relatorio TRelAcertos::relatorio()
{
    // Both parts read from the same m_acertos, so they cover the same rows in the same order.
    return primeiraParte(&m_acertos, linhaPeriodo());
}

QVector<rel::Relatorio> TRelAcertos::relatoriosSeguintes()
{
    return {segundaParte(&m_acertos, linhaPeriodo())};
}
