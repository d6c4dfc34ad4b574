/*
 * Lists vehicles in landscape, two lines per vehicle. The kLinha2 columns reuse x positions from
 * kLinha1, so the second plate, chassis and renavam sit under the first ones. The user chooses
 * ordering by plate or by group; by group, the rows are also grouped under each group description.
 * carregaDados and relatorio both read the same option, so the query order and the layout agree.
 */
#include "reports/RelatorioVeiculos.h"

#include "ui/Comandos.h"
#include "core/DadosTabelas.h"

#include <QButtonGroup>
#include <QSqlQuery>

RF_TELA(TRelVeiculos)

namespace {
struct Coluna {
    const char* titulo;
    const char* campo;
    double x, largura;
};

// Primeira linha de cada veículo e, embaixo, a segunda, nas mesmas colunas.
const Coluna kLinha1[] = {
    {"Placa 1", "PLACA1", 0, 17}, {"Marca/Modelo", "MARCA_MODELO", 18, 38}, {"Espécie/Tipo", "ESPECIE_TIPO", 57, 35},
    {"Chassi", "CHASSI_1", 94, 31}, {"Renavam", "RENAVAM_1", 126, 21}, {"Ano", "ANO", 148, 9},
    {"Cor", "COR", 158, 16}, {"Seguro Total", "SEG_TOTAL", 175, 26}, {"Seguro Terceiro", "SEG_TERCEIRO", 202, 26},
    {"Rastreamento", "RASTREAMENTO", 229, 23}, {"Gerenciamento", "GERENCIAMENTO", 253, 24}};
const Coluna kLinha2[] = {
    {"Placa 2", "PLACA2", 0, 17}, {"Chassi", "CHASSI_2", 94, 31}, {"Renavam", "RENAVAM_2", 126, 21},
    {"Mod.", "MODELO", 148, 9}};

const double kAltura = 3.8;
}

TRelVeiculos::TRelVeiculos(QWidget* parent)
    : TRelatorioBase(QStringLiteral("Relatório Veículos"), parent)
{
    m_transportador = adicionaPesquisa(QStringLiteral("Transportador:"), CadastroPesquisa::Transportadores, 1);
    m_transportador->exigeValor = false;
    m_transportador->todosIgnoraValor = true;
    // checkedId() is cast straight to Ordem, so the ids of these options must match Ordem's
    // values.
    m_ordem = adicionaOpcoes(QStringLiteral("Relatório"), {QStringLiteral("Por Placa"), QStringLiteral("Por Grupo")}, 0);
}

MontaConsulta TRelVeiculos::consulta(qint64 transportador, Ordem ordem)
{
    MontaConsulta c;
    // The left join keeps vehicles that have no group; their DESCRICAO comes back null.
    c << QStringLiteral("select * from veiculos v") << QStringLiteral("left join grupos g on v.id_grupo=g.id_grupo");
    // Restricts the list to one transporter's vehicles only for a positive code.
    if (transportador > 0)
        c.codigo(QStringLiteral("where id_empresa="), transportador);
    // By group, rows are sorted by description first, so each group's vehicles come in a single
    // run under their group header.
    c << (ordem == PorGrupo ? QStringLiteral("order by descricao,placa1") : QStringLiteral("order by placa1"));
    return c;
}

rel::Relatorio TRelVeiculos::declaracao(const FonteDados* fonte, Ordem ordem, const QString& linhaFiltro)
{
    rel::Relatorio r;
    r.titulo = QStringLiteral("Relatório - Veículos");
    r.paisagem = true;
    r.linhasFiltro << linhaFiltro;
    r.fonte = fonte;
    // The header and detail bands are each two text lines tall, plus room for the rule below.
    r.cabecalhoColunas = rel::Banda(2 * kAltura + 2);
    r.detalhe = rel::Banda(2 * kAltura + 1.2);
    for (const Coluna& c : kLinha1) {
        r.cabecalhoColunas << rel::rotulo(QString::fromUtf8(c.titulo), c.x, 0.3, c.largura).negrito().alto(kAltura);
        r.detalhe << rel::campo(QLatin1String(c.campo), c.x, 0.3, c.largura).alto(kAltura);
    }
    for (const Coluna& c : kLinha2) {
        r.cabecalhoColunas << rel::rotulo(QString::fromUtf8(c.titulo), c.x, 0.3 + kAltura, c.largura).negrito().alto(kAltura);
        r.detalhe << rel::campo(QLatin1String(c.campo), c.x, 0.3 + kAltura, c.largura).alto(kAltura);
    }
    const double largura = r.larguraUtil();
    r.cabecalhoColunas << rel::linha(0, 2 * kAltura + 1.2, largura, 0.3);
    // A thin line under each vehicle separates its two lines from the next vehicle.
    r.detalhe << rel::linha(0, 2 * kAltura + 0.8, largura, 0.1).foraDaPlanilha();
    // Groups exist only in the by-group order, each headed by its description in larger bold text.
    if (ordem == PorGrupo) {
        rel::Grupo& g = r.agrupaPor({QStringLiteral("DESCRICAO")});
        g.cabecalho = rel::Banda(7);
        g.cabecalho << rel::campo(QStringLiteral("DESCRICAO"), 0, 1.5, largura).negrito().tamanho(9).alto(5)
                    << rel::linha(0, 6.6, largura, 0.3).foraDaPlanilha();
    }
    return r;
}

QString TRelVeiculos::linhaFiltro() const
{
    const bool todos = !m_transportador->restringe();
    return filtro::textoEscolha(QStringLiteral("Transportador"), todos ? QString() : m_transportador->descricao(), todos);
}

bool TRelVeiculos::carregaDados()
{
    // 0 means no transporter restriction.
    const qint64 transportador = m_transportador->restringe() ? m_transportador->codigo() : 0;
    QSqlQuery q(Dados()->Conexao());
    if (!abre(consulta(transportador, Ordem(m_ordem->checkedId())), q))
        return false;
    m_veiculos.carrega(q);
    return true;
}

rel::Relatorio TRelVeiculos::relatorio()
{
    return declaracao(&m_veiculos, Ordem(m_ordem->checkedId()), linhaFiltro());
}
