/*
 * Report window where the user picks a transportador, an optional route and plate, and a set of
 * clients moved from the left table, which lists all clients by city, into the right one.
 * carregaClientes fills the left table and a cache of client details keyed by id. filtros turns
 * the screen into porrota::Filtros, which both carregaDados and conhecimentos pass to
 * porrota::consulta. carregaDados copies each row into m_viagens and adds sender and recipient
 * blocks from the cache, and declaracao lays these out grouped by route. conhecimentos instead
 * generates conhecimentos from the same rows and shows them in a separate non-modal window.
 */
#include "reports/RelatorioPorRota.h"

#include "ui/Comandos.h"
#include "reports/SelecaoClientes.h"
#include "core/DadosTabelas.h"
#include "core/Funcoes.h"
#include "ui/TelaMensagem.h"
#include "operations/TelaMostraConhecimentos.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

RF_TELA(TRelPorRota)

namespace {
// carregaDados copies query column i into the field named by entry i, so this order must follow
// the query's columns. Entries 10 and 11 (remetente, destinatario) are also read as client ids.
const char* const kColunasViagem[] = {"id_rota", "data_referencia", "placa_frete", "origem", "destino", "nota_fiscal",
    "valor_transp", "pedagio_transp", "pedagio_real", "ctrc", "remetente", "destinatario", "km_transp", "km_cliente",
    "r_origem", "r_destino"};
// These names follow the order in which carregaClientes stores each cache entry: razao, endereco,
// cnpj, inscricao, cidade, uf.
const char* const kBlocoCliente[] = {"RAZAO", "ENDERECO", "CNPJ", "INSCRICAO", "CIDADE", "UF"};

QTableWidget* tabela(const QStringList& titulos, QWidget* pai)
{
    // The tables are read-only and select one whole row at a time. Row height is the font height
    // plus 4 pixels.
    auto* t = new QTableWidget(0, int(titulos.size()), pai);
    t->setHorizontalHeaderLabels(titulos);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->verticalHeader()->hide();
    t->verticalHeader()->setDefaultSectionSize(t->fontMetrics().height() + 4);
    t->horizontalHeader()->setStretchLastSection(true);
    t->setMinimumSize(300, 160);
    return t;
}

// As duas listas e os botões entre elas, escolhidos também pelos códigos.
class ListasLocais : public QWidget, public SelecaoPorCodigos {
public:
    ListasLocais(TRelPorRota* tela) : QWidget(tela), m_tela(tela) {}
    QString rotuloSelecao() const override { return QStringLiteral("Locais Selecionados"); }
    // The SelecaoPorCodigos calls are passed straight to the window, so code-based selection fills
    // the same right-hand table as the buttons.
    void removeTodos() override { m_tela->removeTodos(); }
    bool adicionaCodigo(qint64 codigo) override { return m_tela->adicionaCodigo(codigo); }

private:
    TRelPorRota* m_tela;
};

void anexaLinha(QTableWidget* t, const QStringList& valores, const QVariant& chave)
{
    // The key is stored only on the column-0 item under Qt::UserRole. Every lookup by client id
    // reads it from there.
    const int l = t->rowCount();
    t->insertRow(l);
    for (int c = 0; c < valores.size(); ++c) {
        auto* i = new QTableWidgetItem(valores[c]);
        if (c == 0)
            i->setData(Qt::UserRole, chave);
        t->setItem(l, c, i);
    }
}
}

TRelPorRota::TRelPorRota(QWidget* parent) : TRelatorioBase(QStringLiteral("Relatório por Rota"), parent)
{
    m_periodo = adicionaPeriodo();
    m_transportador = adicionaPesquisa(QStringLiteral("Transportador:"), CadastroPesquisa::Transportadores);
    m_rota = adicionaPesquisa(QStringLiteral("Rota:"), CadastroPesquisa::Rotas, 1, QStringLiteral("&Todas"));
    m_placa = adicionaPesquisa(QStringLiteral("Placa Veículo:"), CadastroPesquisa::Veiculos, 1, QStringLiteral("&Todas"));

    auto* listas = new ListasLocais(this);
    auto* h = new QHBoxLayout(listas);
    h->setContentsMargins(0, 0, 0, 0);
    auto* esquerda = new QVBoxLayout;
    esquerda->addWidget(new QLabel(QStringLiteral("Locais de Faturamento"), listas));
    m_clientes = tabela({QStringLiteral("Cidade"), QStringLiteral("Razão")}, listas);
    // Column widths are multiples of the width of "M", so they scale with the font.
    m_clientes->setColumnWidth(0, m_clientes->fontMetrics().horizontalAdvance(QStringLiteral("M")) * 11);
    esquerda->addWidget(m_clientes);
    auto* busca = new QHBoxLayout;
    busca->addWidget(new QLabel(QStringLiteral("Localizar:"), listas));
    m_localizar = new QLineEdit(listas);
    busca->addWidget(m_localizar);
    esquerda->addLayout(busca);
    auto* meio = new QVBoxLayout;
    meio->addStretch(1);
    // Buttons and symbols are paired by index, so both arrays must keep the same order and length,
    // matching the loop count of 4.
    const std::pair<const char*, void (TRelPorRota::*)()> botoes[] = {
        {"Adiciona Cliente Selecionado", &TRelPorRota::adicionaCliente},
        {"Remove Cliente Selecionado Abaixo", &TRelPorRota::removeCliente},
        {"Adiciona Todos os Clientes", &TRelPorRota::adicionaTodos},
        {"Remove Todos Selecionados", &TRelPorRota::removeTodos}};
    const char* simbolos[] = {">", "<", ">>", "<<"};
    for (int i = 0; i < 4; ++i) {
        auto* b = new QToolButton(listas);
        b->setText(QLatin1String(simbolos[i]));
        b->setToolTip(QString::fromUtf8(botoes[i].first));
        b->setMinimumWidth(36);
        connect(b, &QToolButton::clicked, this, botoes[i].second);
        meio->addWidget(b);
    }
    meio->addStretch(1);
    auto* direita = new QVBoxLayout;
    direita->addWidget(new QLabel(QStringLiteral("Locais Selecionados"), listas));
    m_selecao = tabela({QStringLiteral("Código"), QStringLiteral("Razão Social"), QStringLiteral("Cidade")}, listas);
    const int m = m_selecao->fontMetrics().horizontalAdvance(QStringLiteral("M"));
    m_selecao->setColumnWidth(0, m * 5);
    m_selecao->setColumnWidth(1, m * 12);
    direita->addWidget(m_selecao);
    h->addLayout(esquerda);
    h->addLayout(meio);
    h->addLayout(direita);
    // The lists span all three grid columns of a new row added at the bottom.
    grade()->addWidget(listas, grade()->rowCount(), 0, 1, 3);

    auto* gera = new QPushButton(QStringLiteral("Conhecimentos"), this);
    // Without auto-default, the button does not become the default when it gets focus. Return in
    // the locate box is handled by eventFilter instead.
    gera->setAutoDefault(false);
    auto* linhaBotao = new QHBoxLayout;
    linhaBotao->addStretch(1);
    linhaBotao->addWidget(gera);
    grade()->addLayout(linhaBotao, grade()->rowCount(), 0, 1, 3);
    connect(gera, &QPushButton::clicked, this, &TRelPorRota::conhecimentos);
    adicionaProgresso();

    connect(m_localizar, &QLineEdit::textChanged, this, &TRelPorRota::localizaCidade);
    m_localizar->installEventFilter(this);

    // Types are chosen by name. data_referencia is a date. Names containing origem or destino
    // (r_origem and r_destino included), placa_frete and nota_fiscal are text. id_rota, ctrc,
    // remetente and destinatario are integers, and the rest are real.
    for (const char* c : kColunasViagem) {
        const QString n = QLatin1String(c);
        const bool texto = n.contains(QLatin1String("origem")) || n.contains(QLatin1String("destino"))
            || n == QLatin1String("placa_frete") || n == QLatin1String("nota_fiscal");
        const bool inteiro = n == QLatin1String("id_rota") || n == QLatin1String("ctrc") || n == QLatin1String("remetente")
            || n == QLatin1String("destinatario");
        m_viagens.adicionaColuna(n, n == QLatin1String("data_referencia") ? TipoCampo::Data
                                     : texto ? TipoCampo::Texto : inteiro ? TipoCampo::Inteiro : TipoCampo::Real);
    }
    // Adds twelve more text fields, REM_RAZAO through DEST_UF, which carregaDados fills from the
    // client cache.
    for (const char* prefixo : {"REM_", "DEST_"})
        for (const char* c : kBlocoCliente)
            m_viagens.adicionaColuna(QLatin1String(prefixo) + QLatin1String(c), TipoCampo::Texto);
}

TRelPorRota::~TRelPorRota()
{
    if (m_lista)
        m_lista->close();
}

void TRelPorRota::showEvent(QShowEvent* e)
{
    TRelatorioBase::showEvent(e);
    // Clients are loaded on the first show, and not again while the left table has rows.
    if (m_clientes->rowCount() == 0)
        carregaClientes();
}

void TRelPorRota::closeEvent(QCloseEvent* e)
{
    TRelatorioBase::closeEvent(e);
    // A lista dos gerados pertence a esta janela e fecha com ela.
    if (e->isAccepted() && m_lista)
        m_lista->close();
}

void TRelPorRota::carregaClientes()
{
    // The table and the cache are both cleared first, so a reload leaves nothing stale. On a query
    // error both stay empty.
    m_clientes->setRowCount(0);
    m_dadosClientes.clear();
    QSqlQuery q(Dados()->Conexao());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("select cidade,razao,id_cliente,endereco,cnpj,inscricao,uf from clientes order by cidade,razao"))) {
        MostraErro(q.lastError().text());
        return;
    }
    while (q.next()) {
        const qint64 id = q.value(2).toLongLong();
        // The value indexes follow the select list: 0 cidade, 1 razao, 2 id_cliente, 3 endereco, 4
        // cnpj, 5 inscricao, 6 uf.
        anexaLinha(m_clientes, {q.value(0).toString(), q.value(1).toString()}, id);
        m_dadosClientes.insert(id, {q.value(1).toString(), q.value(3).toString(), q.value(4).toString(),
                                    q.value(5).toString(), q.value(0).toString(), q.value(6).toString()});
    }
    // Selecting row 0 gives the add button a current row straight away.
    if (m_clientes->rowCount() > 0)
        m_clientes->selectRow(0);
}

void TRelPorRota::adicionaCliente()
{
    const int l = m_clientes->currentRow();
    // With no current row nothing is added. A client already in the selection, found by id, is not
    // added twice. Name and city are cut to 40 characters.
    if (l < 0)
        return;
    const qint64 id = m_clientes->item(l, 0)->data(Qt::UserRole).toLongLong();
    for (int i = 0; i < m_selecao->rowCount(); ++i)
        if (m_selecao->item(i, 0)->data(Qt::UserRole).toLongLong() == id)
            return;
    anexaLinha(m_selecao, {QString::number(id), m_clientes->item(l, 1)->text().left(40), m_clientes->item(l, 0)->text().left(40)}, id);
}

bool TRelPorRota::adicionaCodigo(qint64 codigo)
{
    // Loading here lets code-based selection work before the window is shown. A match also becomes
    // the current row of the left table; an unknown code returns false and adds nothing.
    if (m_clientes->rowCount() == 0)
        carregaClientes();
    for (int l = 0; l < m_clientes->rowCount(); ++l)
        if (m_clientes->item(l, 0)->data(Qt::UserRole).toLongLong() == codigo) {
            m_clientes->setCurrentCell(l, 0);
            adicionaCliente();
            return true;
        }
    return false;
}

void TRelPorRota::removeCliente()
{
    const int l = m_selecao->currentRow();
    // Only the current row of the right-hand table is removed; with no current row nothing
    // happens.
    if (l >= 0)
        m_selecao->removeRow(l);
}

void TRelPorRota::adicionaTodos()
{
    // Every row goes through adicionaCliente, so the duplicate check still applies. Afterwards the
    // row that was current before is restored.
    const int atual = m_clientes->currentRow();
    for (int l = 0; l < m_clientes->rowCount(); ++l) {
        m_clientes->setCurrentCell(l, 0);
        adicionaCliente();
    }
    if (atual >= 0)
        m_clientes->setCurrentCell(atual, 0);
}

void TRelPorRota::removeTodos()
{
    m_selecao->setRowCount(0);
}

void TRelPorRota::localizaCidade(const QString& texto)
{
    // With empty text the current row stays. Otherwise the first city starting with the text,
    // compared case-sensitively, becomes current and is scrolled into view. Because the rows are
    // sorted by city, this is the earliest match in that order.
    if (texto.isEmpty())
        return;
    for (int l = 0; l < m_clientes->rowCount(); ++l)
        if (m_clientes->item(l, 0)->text().startsWith(texto)) {
            m_clientes->setCurrentCell(l, 0);
            m_clientes->scrollToItem(m_clientes->item(l, 0));
            return;
        }
}

bool TRelPorRota::eventFilter(QObject* alvo, QEvent* e)
{
    if (alvo == m_localizar && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        // Return or Enter in the locate box adds the current client and selects the typed text, so
        // new typing replaces it. Returning true stops the key from reaching anything else.
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            adicionaCliente();
            m_localizar->selectAll();
            return true;
        }
    }
    return TRelatorioBase::eventFilter(alvo, e);
}

bool TRelPorRota::confereFiltros()
{
    // Base checks run first. Then the transportador must read as a code, and at least one client
    // must be selected.
    if (!TRelatorioBase::confereFiltros())
        return false;
    qint64 codigo = 0;
    if (!filtro::leCodigo(m_transportador->valor(), &codigo)) {
        avisa(QStringLiteral("Informe o Transportador!"), m_transportador->combo);
        return false;
    }
    if (m_selecao->rowCount() == 0) {
        avisa(QStringLiteral("Selecione o Cliente!"), m_clientes);
        return false;
    }
    // The code and name are stored for filtros and for the report header. If the name lookup
    // fails, the name stays empty and the check still passes.
    m_codigoTransportador = codigo;
    m_nomeTransportador.clear();
    QSqlQuery q(Dados()->Conexao());
    q.prepare(QStringLiteral("select NOME from transportadores where ID_TRANSPORTADOR=?"));
    q.addBindValue(codigo);
    if (q.exec() && q.next())
        m_nomeTransportador = q.value(0).toString();
    return true;
}

porrota::Filtros TRelPorRota::filtros() const
{
    porrota::Filtros f;
    f.data1 = m_periodo->data1;
    f.data2 = m_periodo->data2;
    f.transportador = m_codigoTransportador;
    // When a filter does not restrict, rota is sent as 0 and placa as an empty string.
    f.rota = m_rota->restringe() ? m_rota->codigo() : 0;
    f.placa = m_placa->restringe() ? m_placa->valor() : QString();
    for (int l = 0; l < m_selecao->rowCount(); ++l)
        f.clientes << m_selecao->item(l, 0)->data(Qt::UserRole).toLongLong();
    return f;
}

QString TRelPorRota::textoPeriodo() const
{
    // The period text comes from the date boxes exactly as typed.
    return m_periodo->inicial->text() + QStringLiteral(" até ") + m_periodo->final->text();
}

bool TRelPorRota::carregaDados()
{
    // The source is emptied first, so a second run does not append to the rows of the first.
    m_viagens.esvazia();
    QSqlQuery q(Dados()->Conexao());
    if (!abre(porrota::consulta(filtros()), q))
        return false;
    iniciaProgresso(q.size());
    // The loop also stops when interrompida() reports a stop. Rows read up to that point are kept
    // and the method still returns true.
    while (q.next() && !interrompida()) {
        const int l = m_viagens.anexa();
        for (int i = 0; i < int(std::size(kColunasViagem)); ++i)
            m_viagens.define(l, QLatin1String(kColunasViagem[i]), q.value(i));
        // The six prefixed fields are filled only when the id is not null and is present in the
        // cache; otherwise they stay unset.
        const auto bloco = [&](const char* prefixo, const QVariant& id) {
            const auto c = m_dadosClientes.constFind(id.toLongLong());
            if (id.isNull() || c == m_dadosClientes.cend())
                return;
            for (int i = 0; i < 6; ++i)
                m_viagens.define(l, QLatin1String(prefixo) + QLatin1String(kBlocoCliente[i]), c.value().value(i));
        };
        bloco("REM_", q.value(10));
        bloco("DEST_", q.value(11));
        avancaProgresso();
    }
    return true;
}

rel::Relatorio TRelPorRota::declaracao(const FonteDados* fonte, const QString& periodo, const QString& transportador)
{
    rel::Relatorio r;
    r.titulo = QStringLiteral("Recebimento e Controle de Pedágios");
    r.fonte = fonte;
    r.margens.esquerda = 8;
    r.margens.direita = 8;
    const double w = r.larguraUtil();
    const double a = 4;
    const QString valor = QStringLiteral("####0.00");

    rel::Grupo& g = r.agrupaPor({QStringLiteral("id_rota")}, true);
    // The route header is repeated, not printed only once per route.
    g.repeteCabecalho = true;
    // The band is 33 high. Client lines are a=4 apart starting at y=7, so they sit at 7, 11, 15
    // and 19; column titles are at 27 and the rule at 32.
    g.cabecalho = rel::Banda(33);
    rel::Banda& c = g.cabecalho;
    c << rel::rotulo(QStringLiteral("Rota:"), 0, 1, 12).negrito() << rel::campo(QStringLiteral("id_rota"), 12, 1, 20)
      << rel::rotulo(QStringLiteral("Transportador:"), 40, 1, 26).negrito() << rel::rotulo(transportador, 66, 1, 80)
      << rel::rotulo(periodo, w - 50, 1, 50).aDireita();
    const auto bloco = [&](const QString& titulo, const QString& prefixo, double x) {
        // Each client block is half the width minus 2. The second block starts at w/2+2, which
        // leaves a 4-unit gap between the blocks.
        const double wb = w / 2 - 2;
        c << rel::rotulo(titulo, x, 7, 26).negrito() << rel::campo(prefixo + QStringLiteral("RAZAO"), x + 26, 7, wb - 26)
          << rel::rotulo(QStringLiteral("Endereço:"), x, 7 + a, 26).negrito()
          << rel::campo(prefixo + QStringLiteral("ENDERECO"), x + 26, 7 + a, wb - 26)
          << rel::rotulo(QStringLiteral("CNPJ:"), x, 7 + 2 * a, 26).negrito()
          << rel::campo(prefixo + QStringLiteral("CNPJ"), x + 26, 7 + 2 * a, 40)
          << rel::rotulo(QStringLiteral("I.E.:"), x + 66, 7 + 2 * a, 10).negrito()
          << rel::campo(prefixo + QStringLiteral("INSCRICAO"), x + 76, 7 + 2 * a, wb - 76)
          << rel::rotulo(QStringLiteral("Cidade:"), x, 7 + 3 * a, 26).negrito()
          << rel::campo(prefixo + QStringLiteral("CIDADE"), x + 26, 7 + 3 * a, 50)
          << rel::rotulo(QStringLiteral("UF:"), x + 76, 7 + 3 * a, 8).negrito()
          << rel::campo(prefixo + QStringLiteral("UF"), x + 84, 7 + 3 * a, 10);
    };
    bloco(QStringLiteral("Remetente:"), QStringLiteral("REM_"), 0);
    bloco(QStringLiteral("Destinatário:"), QStringLiteral("DEST_"), w / 2 + 2);

    struct Col {
        const char* titulo;
        const char* campo;
        double largura;
        const char* mascara;
    };
    // Somadas aos espaços entre elas, cabem na largura útil do retrato.
    const Col colunas[] = {{"Data", "data_referencia", 17, ""}, {"Placa", "placa_frete", 15, ""},
        {"Local Origem", "origem", 27, ""}, {"Local Destino", "destino", 27, ""}, {"NF", "nota_fiscal", 15, ""},
        {"CTRC", "ctrc", 11, ""}, {"KM Rod.", "km_cliente", 13, "####0"}, {"Frete R$", "valor_transp", 17, "####0.00"},
        {"Pedágio Cad", "pedagio_transp", 19.5, "####0.00"}, {"Pedágio Real", "pedagio_real", 19.5, "####0.00"}};
    // The detail band is a=4 high. Each column starts 1.2 after the previous one ends: Data at 0
    // with width 17, Placa at 18.2, Local Origem at 34.4.
    r.detalhe = rel::Banda(a);
    double x = 0;
    QHash<QString, std::pair<double, double>> posicao;
    for (const Col& col : colunas) {
        const QString titulo = QString::fromUtf8(col.titulo), campo = QLatin1String(col.campo);
        rel::Elemento t = rel::rotulo(titulo, x, 27, col.largura).negrito();
        rel::Elemento d = rel::campo(campo, x, 0, col.largura, QLatin1String(col.mascara)).alto(a);
        // Columns that have a mask are numeric, and both their title and their value are
        // right-aligned.
        if (*col.mascara) {
            t.aDireita();
            d.aDireita();
        }
        c << t;
        r.detalhe << d;
        // posicao records each column's x and width so the totals below line up under their
        // columns.
        posicao.insert(campo, {x, col.largura});
        x += col.largura + 1.2;
    }
    c << rel::linha(0, 32, w, 0.3);

    const char* somas[] = {"km_cliente", "valor_transp", "pedagio_transp", "pedagio_real"};
    for (const char* s : somas) {
        // Each summed field gets two accumulators: R_ with argument 0, shown in the route footer,
        // and T_ with argument -1, shown in the summary.
        r.soma(QStringLiteral("R_") + QLatin1String(s), QLatin1String(s), 0);
        r.soma(QStringLiteral("T_") + QLatin1String(s), QLatin1String(s), -1);
    }
    g.rodape = rel::Banda(8);
    g.rodape << rel::linha(0, 0.5, w, 0.2) << rel::rotulo(QStringLiteral("Total da Rota:"), 0, 2, 40).negrito();
    for (const char* s : somas) {
        const auto [xs, ls] = posicao.value(QLatin1String(s));
        const QString mascara = QLatin1String(s) == QLatin1String("km_cliente") ? QStringLiteral("####0") : valor;
        // Totals start 6 units left of the column and are 6 units wider, so with right alignment
        // they end at the column's right edge.
        g.rodape << rel::acumulador(QStringLiteral("R_") + QLatin1String(s), xs - 6, 2, ls + 6, mascara).aDireita().negrito();
    }

    r.sumario = rel::Banda(16);
    r.sumario << rel::rotulo(periodo, 0, 1, 60).negrito();
    const char* titulosSoma[] = {"KM Rod.", "Frete R$", "Pedágio Cad", "Pedágio Real"};
    // The summary uses its own masks: kilometres without decimals, money with grouping separators.
    const QString mascarasTotal[] = {QStringLiteral("####0"), QStringLiteral("###,##0.00"), QStringLiteral("##,###0.00"),
                                     QStringLiteral("##,###0.00")};
    for (int i = 0; i < 4; ++i) {
        const auto [xs, ls] = posicao.value(QLatin1String(somas[i]));
        r.sumario << rel::rotulo(QString::fromUtf8(titulosSoma[i]), xs - 6, 6, ls + 6).aDireita().negrito()
                  << rel::acumulador(QStringLiteral("T_") + QLatin1String(somas[i]), xs - 6, 11, ls + 6, mascarasTotal[i])
                         .aDireita().negrito();
    }
    r.sumario << rel::rotulo(QStringLiteral("Total da Rota:"), 0, 11, 40).negrito();
    return r;
}

rel::Relatorio TRelPorRota::relatorio()
{
    return declaracao(&m_viagens, textoPeriodo(), m_nomeTransportador);
}

bool TRelPorRota::conhecimentos()
{
    // conhecimentos runs its own query with the same filters. It refuses while a run is in
    // progress or the checks fail, and it reads only columns 0, 3 to 7 and 13 by position.
    if (emExecucao() || !confereFiltros())
        return false;
    QSqlQuery q(Dados()->Conexao());
    if (!abre(porrota::consulta(filtros()), q))
        return false;
    QVector<porrota::Viagem> viagens;
    while (q.next()) {
        porrota::Viagem v;
        v.rota = q.value(0).toInt();
        v.origem = q.value(3).toString();
        v.destino = q.value(4).toString();
        v.notaFiscal = q.value(5).toString();
        v.valorTransp = q.value(6).toDouble();
        v.pedagioTransp = q.value(7).toDouble();
        v.kmCliente = q.value(13).toDouble();
        viagens.append(v);
    }
    auto gerados = porrota::gera(viagens, [](int rota) { return conhecimento::leRota(rota); }, &conhecimento::leCliente);
    // Any earlier list is closed before a new one opens, so m_lista holds only the latest. The
    // list is a separate, non-modal window whose parent is this one.
    if (m_lista)
        m_lista->close();
    m_lista = new TFMostraConhecimentos(std::move(gerados), m_periodo->inicial->text(), m_periodo->final->text(), this);
    m_lista->setWindowFlag(Qt::Window);
    m_lista->setModal(false);
    m_lista->show();
    return true;
}
