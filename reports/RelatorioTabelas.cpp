/*
 * Prints the billing tables in landscape, one row per table. kClasses drives two passes. The first
 * pass lays out six transporter price columns, one per class; the second lays out a motorist price
 * and percentage pair for each class under a centered class title. Header and detail cells go into
 * the same column through xValor, which keeps them aligned. That makes 18 value columns; the last
 * starts at xValor(17) = 264.5 mm and ends near 277 mm.
 */
#include "reports/RelatorioTabelas.h"

#include "ui/Comandos.h"
#include "core/DadosTabelas.h"

#include <QSqlQuery>

RF_TELA(TRelTabelas)

namespace {
const QString kMascara = QStringLiteral("###,##0.0000");
const double kAltura = 3.8;
const double kInicioValores = 52;
const double kLarguraValor = 12.5;
const double kFonte = 7;

struct Classe {
    const char* titulo;
    const char* transp;
    const char* motor;
    const char* perc;
};
const Classe kClasses[] = {
    {"Simples", "SIMPLES_TRANSP", "SIMPRES_MOTOR", "PERC_SIMPLES"},
    {"Trucada", "TRUCADA_TRANSP", "TRUCADA_MOTOR", "PERC_TRUCADA"},
    {"Bitrem", "BITREM_TRANSP", "BITREM_MOTOR", "PERC_BITREM"},
    {"Sim. Terc.", "ST_TRANSP", "ST_MOTOR", "PERC_ST"},
    {"Tru. Terc.", "TT_TRANSP", "TT_MOTOR", "PERC_TT"},
    {"Vander.", "VAND_TRANSP", "VAND_MOTOR", "PERC_VAND"}};

// Column 0 starts at 52 mm and each column is 12.5 mm wide, so column 6 starts at 127 mm.
double xValor(int coluna) { return kInicioValores + coluna * kLarguraValor; }

rel::Elemento titulo(const QString& texto, double x, double y, double largura)
{
    return rel::rotulo(texto, x, y, largura).negrito().tamanho(kFonte).alto(kAltura);
}
}

TRelTabelas::TRelTabelas(QWidget* parent)
    : TRelatorioBase(QStringLiteral("Relatório Tabelas"), parent)
{
    m_tabela = adicionaPesquisa(QStringLiteral("Tabela:"), CadastroPesquisa::TabelasFaturamento, 1,
        QStringLiteral("Todas"));
    m_tabela->exigeValor = false;
    m_tabela->todosIgnoraValor = true;
}

MontaConsulta TRelTabelas::consulta(qint64 tabela)
{
    MontaConsulta c;
    c << QStringLiteral("select * from tabelas");
    if (tabela > 0)
        c.codigo(QStringLiteral("where id_tabela="), tabela);
    c << QStringLiteral("order by id_tabela");
    return c;
}

rel::Relatorio TRelTabelas::declaracao(const FonteDados* fonte, const QString& linhaFiltro)
{
    rel::Relatorio r;
    r.titulo = QStringLiteral("Relatório Tabelas de Faturamento");
    r.paisagem = true;
    r.linhasFiltro << linhaFiltro;
    r.fonte = fonte;

    // Duas linhas de títulos: a classe em cima, "Transp.", "Motor." e "Perc." embaixo.
    rel::Banda& cab = r.cabecalhoColunas;
    // The header has two title rows: class names at y 0 and subtitles at y kAltura.
    cab = rel::Banda(2 * kAltura + 2);
    rel::Banda& det = r.detalhe;
    det = rel::Banda(kAltura + 0.4);
    cab << titulo(QStringLiteral("Cód."), 0, kAltura, 9).aDireita() << titulo(QStringLiteral("Descrição"), 11, kAltura, 40);
    det << rel::campo(QStringLiteral("ID_TABELA"), 0, 0.2, 9, QStringLiteral("####0")).tamanho(kFonte).alto(kAltura)
        << rel::campo(QStringLiteral("DESCRICAO"), 11, 0.2, 40).tamanho(kFonte).alto(kAltura);
    // Adds the header subtitle and the detail field in the same column, so the two stay lined up.
    const auto valor = [&](const char* campo, int coluna, const QString& nome) {
        cab << titulo(nome, xValor(coluna), kAltura, kLarguraValor - 0.5).aDireita();
        det << rel::campo(QLatin1String(campo), xValor(coluna), 0.2, kLarguraValor - 0.5, kMascara)
                   .tamanho(kFonte).alto(kAltura);
    };
    int coluna = 0;
    for (const Classe& c : kClasses) {
        // Uma coluna só para cada classe: letra menor, para "Sim. Terc." não encostar em "Bitrem".
        cab << titulo(QString::fromUtf8(c.titulo), xValor(coluna), 0, kLarguraValor - 0.5).aDireita().tamanho(kFonte - 1);
        valor(c.transp, coluna++, QStringLiteral("Transp."));
    }
    for (const Classe& c : kClasses) {
        // The motorist titles span two columns and are underlined, grouping "Motor." and "Perc."
        // under their class.
        cab << titulo(QString::fromUtf8(c.titulo), xValor(coluna), 0, 2 * kLarguraValor - 0.5).centralizado()
            << rel::linha(xValor(coluna) + 1, kAltura - 0.1, 2 * kLarguraValor - 2, 0.1).foraDaPlanilha();
        valor(c.motor, coluna++, QStringLiteral("Motor."));
        valor(c.perc, coluna++, QStringLiteral("Perc."));
    }
    cab << rel::linha(0, 2 * kAltura + 1.2, r.larguraUtil(), 0.3);
    return r;
}

bool TRelTabelas::carregaDados()
{
    QSqlQuery q(Dados()->Conexao());
    // When the search does not restrict the selection, 0 is passed and consulta returns every
    // table.
    if (!abre(consulta(m_tabela->restringe() ? m_tabela->codigo() : 0), q))
        return false;
    m_tabelas.carrega(q);
    return true;
}

rel::Relatorio TRelTabelas::relatorio()
{
    // The filter line reads "all" when unrestricted, otherwise the chosen table's description.
    const bool todas = !m_tabela->restringe();
    return declaracao(&m_tabelas,
        filtro::textoEscolha(QStringLiteral("Tabela"), todas ? QString() : m_tabela->descricao(), todas));
}
