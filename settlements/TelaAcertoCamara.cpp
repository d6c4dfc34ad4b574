/*
 * Trip settlement screen for a truck and its refrigerated trailer, built on TCadastro: a main page
 * with plates, dates, driver, cargo type and km over three detail grids, then maintenance tabs for
 * daily rates, expenses, fuelings of both vehicles, cheques and the trip result. Totals are
 * recomputed by recalculaTotais through recalculaAcerto whenever a field that feeds them changes,
 * when focus leaves the paid-expenses grid, and before saving or printing. Including an acerto
 * writes its header to the database first, then opens its detail datasets and posts the default
 * lines; m_novo marks that state, so a later cancel deletes the whole acerto instead of just
 * reverting. m_atualizandoLinhas keeps recalculation and grid inserts or deletes from running
 * while aoIncluir writes those lines.
 */
#include "settlements/TelaAcertoCamara.h"
#include "ui/Comandos.h"
#include "core/DadosTabelas.h"
#include "core/Funcoes.h"
#include "ui/TelaConfirmacao.h"
#include "ui/TelaMensagem.h"
#include "ui/ConstrutoresCampos.h"
#include "ui/DialogoPesquisa.h"
#include "ui/GradeEdicao.h"
#include "ui/GradeLista.h"
#include "registers/PesquisasRelatorio.h"
#include "settlements/OperacoesAcerto.h"
#include "settlements/RegrasAcerto.h"
#include "settlements/RelatorioAcerto.h"
#include "settlements/TotaisAcerto.h"

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>

RF_TELA(TCadAcertoCamara)

namespace {
// Short names of the detail datasets: passed to detalheAcerto, used as keys of m_grades and
// m_modelos, and compared with the dataset's own nomeCurto in aplicaRegraCelula.
const QString kVale = QStringLiteral("LctoAcertoVale");
const QString kFrete1 = QStringLiteral("LctoAcertoFrete1");
const QString kFrete2 = QStringLiteral("LctoAcertoFrete2");
const QString kDiaria = QStringLiteral("LctoAcertoDiaria");
const QString kDespesa1 = QStringLiteral("LctoAcertoDespesa1");
const QString kDespesa2 = QStringLiteral("LctoAcertoDespesa2");
const QString kAbastec1 = QStringLiteral("LctoAcertoAbastec1");
const QString kAbastec2 = QStringLiteral("LctoAcertoAbastec2");
const QString kCheque = QStringLiteral("LctoAcertoCheque");

// Looks up NOME by ID_MOTORISTA in the Motorista dataset; a missing or closed dataset gives an
// empty name, so the list column and the exclusion text never open it themselves.
QString nomeMotorista(const QVariant& id)
{
    ClientDataSet* m = Dados()->cd(QStringLiteral("Motorista"));
    return m && m->isOpen() ? m->procura(QStringLiteral("ID_MOTORISTA"), id, QStringLiteral("NOME")).toString()
                            : QString();
}

// Opens a support dataset on first use and refreshes it on later uses, but skips the refresh while
// that dataset is in edit.
void abreApoio(const QString& nomeCurto)
{
    ClientDataSet* cd = Dados()->cd(nomeCurto);
    if (!cd->isOpen())
        cd->open();
    else if (!cd->emEdicao())
        cd->refresh();
}

// True when coluna equals one of the names exactly (case-sensitive); an empty list gives false.
bool ehColuna(const QString& coluna, std::initializer_list<const char*> nomes)
{
    for (const char* n : nomes)
        if (coluna == QLatin1String(n))
            return true;
    return false;
}

// Header column as a double with null read as 0, so an empty KM_INICIAL with KM_FINAL 1500 gives
// KM_TOTAL 1500.
double numero(const ClientDataSet& cd, const char* coluna)
{
    const QVariant v = cd.value(QLatin1String(coluna));
    return v.isNull() ? 0.0 : v.toDouble();
}
}

// Describes the screen to TCadastro: the list query (ordered by data_saida), the table and key
// used for the next code, the first field and the list columns.
DeclaracaoCadastro TCadAcertoCamara::declaracaoTela()
{
    DeclaracaoCadastro d;
    d.classe = QStringLiteral("TCadAcertoCamara");
    d.titulo = QStringLiteral("Acertos");
    d.catalogo = QStringLiteral("Acertos Camara Fria");
    d.nomeCurto = QStringLiteral("LctoAcerto");
    d.consultaLista = QStringLiteral("select * from lcto_acertos order by data_saida");
    d.tabelaProximo = QStringLiteral("LCTO_ACERTOS");
    d.chaveProximo = QStringLiteral("ID_LCTO_ACERTO");
    d.primeiroCampo = QStringLiteral("ID_MOTORISTA");
    d.colunaConsultaInicial = QStringLiteral("ID_LCTO_ACERTO");
    // Nome, e não o código: alinhado como texto.
    ColunaLista motorista = col("NOME_MOTORISTA", "Motorista", 30);
    // Computed per list row: the driver name for that row's ID_MOTORISTA in the LctoAcerto
    // dataset.
    motorista.calculada = [](int linha) {
        return nomeMotorista(Dados()->cd(QStringLiteral("LctoAcerto"))->valueAt(linha, QStringLiteral("ID_MOTORISTA")));
    };
    d.lista = {col("ID_LCTO_ACERTO", "Acerto", 8), col("DATA_SAIDA", "Saida", 10), col("DATA_RETORNO", "Retorno", 10),
               col("PLACA_CAVALO", "Placa Cavalo", 10), col("PLACA_CAMARA", "Placa Camara", 10), motorista,
               col("TOTAL_LIQUIDO", "Total Viagem", 12)};
    d.exclusaoLinha1 = QStringLiteral("Confirma Exclusão do Lancamento:");
    return d;
}

// montaPeriodo runs last because it works on the access bar's Atualizar button; the print button
// is placed right after Excluir in whichever layout holds it.
TCadAcertoCamara::TCadAcertoCamara(QWidget* parent) : TCadastro(declaracaoTela(), parent)
{
    montaPrincipal();
    montaPaginas();
    montaPeriodo();

    auto* imprimir = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogDetailedView), QString(), this);
    imprimir->setObjectName(QStringLiteral("Imprimir"));
    imprimir->setToolTip(QStringLiteral("Imprimir o acerto e o recibo"));
    connect(imprimir, &QPushButton::clicked, this, &TCadAcertoCamara::imprime);
    QPushButton* excluir = botao(QStringLiteral("Excluir"));
    for (QBoxLayout* l : excluir->parentWidget()->findChildren<QBoxLayout*>())
        if (const int i = l->indexOf(excluir); i >= 0)
            l->insertWidget(i + 1, imprimir);

    // The cargo-type combo is not a bound editor, so it is resynced whenever the current row moves
    // or changes.
    connect(dados(), &ClientDataSet::posicaoMudou, this, &TCadAcertoCamara::mostraTipoCarga);
    connect(dados(), &ClientDataSet::linhaAlterada, this, &TCadAcertoCamara::mostraTipoCarga);
    // Totals depend on the paid-expenses lines, so leaving that grid (the grid itself or any
    // child, such as an open cell editor) for a widget outside it recomputes them; the connection
    // is kept so the destructor can cut it.
    m_vigiaFoco = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* antes, QWidget* depois) {
        GradeEdicao* g = m_grades.value(kDespesa1);
        const auto dentro = [g](QWidget* w) { return g && w && (w == g || g->isAncestorOf(w)); };
        if (dentro(antes) && !dentro(depois))
            saiDasDespesasPagas();
    });
    // Lets other code ask this screen for a recalculation; cleared in the destructor so no call
    // reaches a destroyed screen.
    Dados()->totaisAcerto = [this] { recalculaTotais(); };
    resize(1040, 700);
}

TCadAcertoCamara::~TCadAcertoCamara()
{
    // A destruição dos widgets ainda muda o foco: a vigia não pode mais rodar.
    disconnect(m_vigiaFoco);
    // Dados() is checked because it may already be gone when the screen is destroyed.
    if (Dados())
        Dados()->totaisAcerto = nullptr;
}

// Builds a label stacked over an editor; the label is the editor's buddy, so its mnemonic moves
// focus there. Read-only editors get NoFocus so tabbing skips them, and Valor editors do not grow
// wider than their size hint.
QWidget* TCadAcertoCamara::campoRotulado(const QString& coluna, const QString& rotulo, QWidget* pai,
                                         bool somenteLeitura, TipoEditor tipo)
{
    CampoTela c = campo(coluna, rotulo);
    c.tipo = tipo;
    c.somenteLeitura = somenteLeitura;
    auto* caixa = new QWidget(pai);
    auto* l = new QVBoxLayout(caixa);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    EditorCampo* e = criaEditorAvulso(c, caixa);
    auto* r = new QLabel(rotulo, caixa);
    r->setBuddy(e->alvoFoco());
    l->addWidget(r);
    l->addWidget(e->widget());
    if (somenteLeitura)
        e->alvoFoco()->setFocusPolicy(Qt::NoFocus);
    if (tipo == TipoEditor::Valor)
        caixa->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    return caixa;
}

// One editable grid over a detail dataset: every cell change goes through aplicaRegraCelula, and
// Insert or Ctrl+Del are routed with the captured short name. Grid and model are registered under
// that name for the focus watcher, showEvent, the exclusion text and the print check.
QWidget* TCadAcertoCamara::montaGrade(const QString& nomeCurto, const QVector<ColunaLista>& colunas, QWidget* pai)
{
    auto* modelo = new ModeloEdicaoDataSet(detalheAcerto(nomeCurto), colunas, this);
    modelo->regraCelula = [this](ClientDataSet& cd, const QString& coluna) { aplicaRegraCelula(cd, coluna); };
    auto* g = new GradeEdicao(pai);
    g->setObjectName(QStringLiteral("Grade") + nomeCurto);
    g->setModel(modelo);
    g->setToolTip(QStringLiteral("Insert: nova linha   Ctrl+Del: exclui a linha"));
    ajustaLargurasColunas(g, 16);
    connect(g, &GradeEdicao::inclusaoPedida, this, [this, nomeCurto] { incluiLinha(nomeCurto); });
    connect(g, &GradeEdicao::exclusaoPedida, this, [this, nomeCurto](int linha) { excluiLinhaDetalhe(nomeCurto, linha); });
    m_grades.insert(nomeCurto, g);
    m_modelos.insert(nomeCurto, modelo);
    return g;
}

// Grid rows: 0 holds the plates with search buttons, dates and days; 1 the driver (columns 0 to 2)
// and cargo type (3 to 4); 2 the km fields. Below come the freight and voucher grids and the
// freight subtotal.
void TCadAcertoCamara::montaPrincipal()
{
    QWidget* p = paginaPrincipal();
    auto* corpo = new QWidget(p);
    auto* v = new QVBoxLayout(corpo);
    v->setContentsMargins(0, 0, 0, 0);

    auto* form = new QGridLayout;
    form->setHorizontalSpacing(10);
    int coluna = 0;
    // The search button gets no focus so the tab order stays among the editors; clicking it opens
    // the vehicle search for that plate column.
    for (const auto& [col_, rot] : {std::pair{"PLACA_CAVALO", "Placa Frete"}, std::pair{"PLACA_CAMARA", "Placa Câmara"}}) {
        const QString c = QLatin1String(col_);
        auto* caixa = campoRotulado(c, QString::fromUtf8(rot), corpo, false, TipoEditor::Texto);
        auto* b = new QToolButton(caixa);
        b->setObjectName(QStringLiteral("Pesquisa") + c);
        b->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
        b->setToolTip(QStringLiteral("Veículos"));
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, this, [this, c] { escolhePlaca(c); });
        auto* linha = new QHBoxLayout;
        linha->addWidget(caixa);
        linha->addWidget(b, 0, Qt::AlignBottom);
        form->addLayout(linha, 0, coluna++);
    }
    form->addWidget(campoRotulado(QStringLiteral("DATA_SAIDA"), QStringLiteral("Data Saida"), corpo, false, TipoEditor::Data), 0, coluna++);
    form->addWidget(campoRotulado(QStringLiteral("DATA_RETORNO"), QStringLiteral("Data Retorno"), corpo, false, TipoEditor::Data), 0, coluna++);
    // Days are read-only here; aoSairCampo fills them from the two dates.
    form->addWidget(campoRotulado(QStringLiteral("TOTAL_DIAS"), QStringLiteral("Dias"), corpo, true, TipoEditor::Texto), 0, coluna++);

    CampoTela motorista = campo(QStringLiteral("ID_MOTORISTA"), QStringLiteral("Motorista"));
    motorista.tipo = TipoEditor::Pesquisa;
    motorista.pesquisa = pesquisaRelatorio(CadastroPesquisa::Motoristas).lista;
    auto* caixaMotorista = new QWidget(corpo);
    auto* lm = new QVBoxLayout(caixaMotorista);
    lm->setContentsMargins(0, 0, 0, 0);
    lm->setSpacing(2);
    EditorCampo* em = criaEditorAvulso(motorista, caixaMotorista);
    lm->addWidget(new QLabel(QStringLiteral("Motorista"), caixaMotorista));
    lm->addWidget(em->widget());
    form->addWidget(caixaMotorista, 1, 0, 1, 3);

    auto* caixaTipo = new QWidget(corpo);
    auto* lt = new QVBoxLayout(caixaTipo);
    lt->setContentsMargins(0, 0, 0, 0);
    lt->setSpacing(2);
    // Item 0 is a blank entry with null data; activated fires only on user choice, and the value
    // is written only when the screen allows changes and a row is current, then totals follow.
    m_tipoCarga = new QComboBox(caixaTipo);
    m_tipoCarga->setObjectName(QStringLiteral("ID_TIPO_CARGA"));
    m_tipoCarga->setMinimumWidth(220);
    connect(m_tipoCarga, &QComboBox::activated, this, [this] {
        if (modificacao() != QLatin1String("S") || dados()->recNo() < 0)
            return;
        dados()->setValue(QStringLiteral("ID_TIPO_CARGA"), m_tipoCarga->currentData());
        recalculaTotais();
    });
    auto* rt = new QLabel(QStringLiteral("Tipo de Carga"), caixaTipo);
    rt->setBuddy(m_tipoCarga);
    lt->addWidget(rt);
    lt->addWidget(m_tipoCarga);
    form->addWidget(caixaTipo, 1, 3, 1, 2);

    form->addWidget(campoRotulado(QStringLiteral("KM_INICIAL"), QStringLiteral("KM Inicial"), corpo, false), 2, 0);
    form->addWidget(campoRotulado(QStringLiteral("KM_FINAL"), QStringLiteral("KM Final"), corpo, false), 2, 1);
    form->addWidget(campoRotulado(QStringLiteral("KM_TOTAL"), QStringLiteral("KM Total"), corpo), 2, 2);
    // Fields use columns 0 to 4; the empty column 6 takes the extra width so they keep their
    // natural size on the left.
    form->setColumnStretch(6, 1);
    v->addLayout(form);

    auto* grades = new QHBoxLayout;
    // A titled box holding a grid that takes the spare height and its right-aligned total; largura
    // is the stretch factor, so the three boxes share the width 3:3:2.
    const auto secao = [&](const QString& titulo, const QString& nomeCurto, const QVector<ColunaLista>& colunas,
                           const char* total, int largura) {
        auto* g = new QGroupBox(titulo, corpo);
        auto* l = new QVBoxLayout(g);
        l->addWidget(montaGrade(nomeCurto, colunas, g), 1);
        l->addWidget(campoRotulado(QLatin1String(total), QStringLiteral("Total"), g), 0, Qt::AlignRight);
        grades->addWidget(g, largura);
    };
    secao(QStringLiteral("Fretes COM CTRC"), kFrete1,
          {col("ORIGEM", "Origem", 8), col("DESTINO", "Destino", 8), col("CTRC", "N.CTRC", 5), col("VALOR", "Valor", 9)},
          "TOTAL_FRETES_CTRC", 3);
    secao(QStringLiteral("Fretes SEM CTRC"), kFrete2,
          {col("ORIGEM", "Origem", 8), col("DESTINO", "Destino", 8), col("RPS", "RPS", 5), col("VALOR", "Valor", 9)},
          "TOTAL_FRETES", 3);
    secao(QStringLiteral("Vales"), kVale, {col("DESCRICAO", "Descrição", 12), col("VALOR", "Valor", 9)}, "TOTAL_VALES", 2);
    v->addLayout(grades, 1);
    v->addWidget(campoRotulado(QStringLiteral("SUB_TOTAL_FRETES"), QStringLiteral("Sub-Total Fretes"), corpo), 0,
                 Qt::AlignLeft);

    QGridLayout* g = gradeCampos();
    g->addWidget(corpo, 0, 0);
    g->setRowStretch(0, 1);
}

// Tabs after the main page, in this order: Diárias, Despesas, Abastecimento - Cavalo,
// Abastecimento - Carreta, Cheques, Resultado da Viagem. The main page is index 0, so the cavalo
// fuelings are index 3, as confereImpressao relies on.
void TCadAcertoCamara::montaPaginas()
{
    QTabWidget* abas = paginasManutencao();
    const auto pagina = [abas](const QString& titulo) {
        auto* w = new QWidget;
        w->setObjectName(titulo);
        abas->addTab(w, titulo);
        return w;
    };
    // A row of labeled total fields built with campoRotulado's defaults, followed by a stretch
    // that keeps them to the left.
    const auto linhaTotais = [this](QWidget* pai, std::initializer_list<std::pair<const char*, const char*>> campos) {
        auto* l = new QHBoxLayout;
        for (const auto& [c, r] : campos)
            l->addWidget(campoRotulado(QLatin1String(c), QString::fromUtf8(r), pai));
        l->addStretch();
        return l;
    };

    QWidget* diarias = pagina(QStringLiteral("Diárias"));
    auto* ld = new QVBoxLayout(diarias);
    ld->addWidget(montaGrade(kDiaria, {col("ORIGEM", "Origem", 24), col("DESTINO", "Destino", 24), col("RPS", "RPS", 8),
                                       col("VALOR", "Valor", 12)}, diarias), 1);
    // Freight totals already shown on the main page get a second editor here for the same columns.
    ld->addLayout(linhaTotais(diarias, {{"TOTAL_DIARIAS", "Total Diárias R$"}, {"TOTAL_FRETES_CTRC", "Fretes COM CTRC"},
                                        {"TOTAL_FRETES", "Fretes SEM CTRC"}, {"TOTAL_FRETES_GERAL", "Total Fretes"}}));

    QWidget* despesas = pagina(QStringLiteral("Despesas"));
    auto* le = new QHBoxLayout(despesas);
    // Two side-by-side boxes of equal width; the kDespesa1 grid is the one the constructor's focus
    // watcher observes.
    for (const auto& [titulo, nome, total] : {std::tuple{"Despesas Pagas", &kDespesa1, "TOTAL_DESPESAS_PAGAS"},
                                               std::tuple{"Outras Despesas", &kDespesa2, "TOTAL_DESPESAS"}}) {
        auto* g = new QGroupBox(QString::fromUtf8(titulo), despesas);
        auto* l = new QVBoxLayout(g);
        l->addWidget(montaGrade(*nome, {col("DESCRICAO", "Descrição", 30), col("VALOR", "Valor", 12)}, g), 1);
        l->addWidget(campoRotulado(QLatin1String(total), QStringLiteral("Total"), g), 0, Qt::AlignRight);
        le->addWidget(g, 1);
    }

    QWidget* cavalo = pagina(QStringLiteral("Abastecimento - Cavalo"));
    auto* lc = new QVBoxLayout(cavalo);
    lc->addWidget(montaGrade(kAbastec1, {col("DATA", "Data", 10), col("POSTO", "Posto", 18), col("LITROS", "Litros", 8),
                                         col("KM", "KM", 8), col("TOTAL_KM", "Total KM", 8), col("MEDIA", "Média", 7),
                                         col("VALOR", "Valor R$", 10), col("FORMA_PAGTO", "Forma de Pagamento", 16),
                                         col("NUMERO_CHEQUE", "Nº Cheque", 10)}, cavalo), 1);
    lc->addLayout(linhaTotais(cavalo, {{"CAVALO_LITROS", "Litros"}, {"CAVALO_ABASTECIDAS", "Valor R$"}}));

    QWidget* carreta = pagina(QStringLiteral("Abastecimento - Carreta"));
    auto* lr = new QVBoxLayout(carreta);
    lr->addWidget(montaGrade(kAbastec2, {col("DATA", "Data", 10), col("POSTO", "Posto", 18), col("LITROS", "Litros", 8),
                                         col("HORA_INICIAL", "Hor.Inicial", 8), col("HORA_FINAL", "Hor.Final", 8),
                                         col("MEDIA", "Média", 7), col("VALOR", "Valor R$", 10),
                                         col("FORMA_PAGTO", "Forma de Pagamento", 16),
                                         col("NUMERO_CHEQUE", "Nº Cheque", 10)}, carreta), 1);
    lr->addLayout(linhaTotais(carreta, {{"CARRETA_LITROS", "Litros"}, {"CARRETA_ABASTECIDAS", "Valor R$"}}));

    QWidget* cheques = pagina(QStringLiteral("Cheques"));
    auto* lq = new QVBoxLayout(cheques);
    lq->addWidget(montaGrade(kCheque, {col("NUMERO_CHEQUE", "Nro Cheque", 10), col("BANCO", "Banco", 16),
                                       col("VALOR", "Valor", 10), col("DATA_EMISSAO", "Data Emissão", 10),
                                       col("DATA_BANCO", "Data Banco", 10), col("DESTINO", "Destino", 18),
                                       col("SITUACAO", "Situação", 14)}, cheques), 1);

    QWidget* resultado = pagina(QStringLiteral("Resultado da Viagem"));
    auto* gr = new QGridLayout(resultado);
    gr->setHorizontalSpacing(16);
    // Result items placed column by column, eight per column: index i goes to row i%8, column i/8.
    // With 15 items column 0 takes rows 0 to 7 and column 1 rows 0 to 6; for example index 8
    // (RASTREAMENTO_CARRETA) lands at row 0, column 1.
    struct Item {
        const char* coluna;
        const char* rotulo;
    };
    const Item kResultado[] = {
        {"TOTAL_FRETES_GERAL", "Total dos Fretes (+)"}, {"TOTAL_DESPESAS_PAGAS", "Sub-Total das Despesas (-)"},
        {"VALOR_IMPOSTO", "Imposto 6% Frete (-)"}, {"SEGURO_CAVALO", "Seguro Cavalo (-)"},
        {"SEGURO_CARRETA", "Seguro Carreta (-)"}, {"IPVA_CAVALO", "IPVA Cavalo (-)"}, {"IPVA_CARRETA", "IPVA Carreta (-)"},
        {"RASTREAMENTO_CAVALO", "Rastreamento Cavalo (-)"}, {"RASTREAMENTO_CARRETA", "Rastreamento Carreta (-)"},
        {"GERENCIAMENTO_CAVALO", "Gerenc. Risco Cavalo (-)"}, {"GERENCIAMENTO_CARRETA", "Gerenc. Risco Carreta (-)"},
        {"SEGURO_TOTAL", "Seguro Total (-)"}, {"SEGURO_TERCEIRO", "Seguro Terceiro (-)"},
        {"CAVALO_ABASTECIDAS", "Abastecida Cavalo (-)"}, {"CARRETA_ABASTECIDAS", "Abastecida Carreta (-)"}};
    int linha = 0;
    for (const Item& i : kResultado) {
        gr->addWidget(campoRotulado(QLatin1String(i.coluna), QString::fromUtf8(i.rotulo), resultado), linha % 8,
                      linha / 8);
        ++linha;
    }
    // Columns 2 and 3 hold the user-entered credits, debits and oil (somenteLeitura false) and the
    // computed results.
    gr->addWidget(campoRotulado(QStringLiteral("CREDITOS"), QStringLiteral("Outros Créditos (+)"), resultado, false), 0, 2);
    gr->addWidget(campoRotulado(QStringLiteral("DESCR_CREDITO"), QStringLiteral("Descrição"), resultado, false,
                                TipoEditor::Texto), 0, 3);
    gr->addWidget(campoRotulado(QStringLiteral("DEBITOS"), QStringLiteral("Outros Débito (-)"), resultado, false), 1, 2);
    gr->addWidget(campoRotulado(QStringLiteral("DESCR_DEBITO"), QStringLiteral("Descrição"), resultado, false,
                                TipoEditor::Texto), 1, 3);
    gr->addWidget(campoRotulado(QStringLiteral("OLEO_LUBRIFICANTE"), QStringLiteral("Oleo Lubrificante"), resultado,
                                false), 2, 2);
    gr->addWidget(campoRotulado(QStringLiteral("TOTAL_LIQUIDO"), QStringLiteral("Total Liquido (=)"), resultado), 3, 2);
    gr->addWidget(campoRotulado(QStringLiteral("PERCENTUAL_FRETE"), QStringLiteral("% Sobre Frete Total"), resultado), 3, 3);
    gr->addWidget(campoRotulado(QStringLiteral("MOTORISTA_RECEBER"), QStringLiteral("Motorista a Receber"), resultado), 4, 2);
    gr->addWidget(campoRotulado(QStringLiteral("KM_TOTAL"), QStringLiteral("KM Rodados"), resultado), 5, 2);
    gr->addWidget(campoRotulado(QStringLiteral("TOTAL_LITROS"), QStringLiteral("Total Litros"), resultado), 5, 3);
    gr->addWidget(campoRotulado(QStringLiteral("MEDIA"), QStringLiteral("Média"), resultado), 6, 2);
    gr->addWidget(campoRotulado(QStringLiteral("OBSERVACOES"), QStringLiteral("Observações"), resultado, false,
                                TipoEditor::Memo), 8, 0, 1, 4);
    // Column 4 and row 9 take the spare space, keeping the fields packed at the top left.
    gr->setColumnStretch(4, 1);
    gr->setRowStretch(9, 1);
}

// Puts a label and a masked date field for each end of the period just before Atualizar on the
// access bar; object names drop the space (DataInicial, DataFinal). Atualizar's existing
// connections to this screen are removed and replaced by atualizaPeriodo, so refreshing applies
// the period filter.
void TCadAcertoCamara::montaPeriodo()
{
    auto* barra = qobject_cast<QBoxLayout*>(barraAcesso()->layout());
    auto* atualizar = barraAcesso()->findChild<QToolButton*>(QStringLiteral("Atualizar"));
    m_dataInicial = new QLineEdit(barraAcesso());
    m_dataFinal = new QLineEdit(barraAcesso());
    int i = barra->indexOf(atualizar);
    for (const auto& [rotulo, caixa] : {std::pair{"Data Inicial", m_dataInicial}, std::pair{"Data Final", m_dataFinal}}) {
        caixa->setObjectName(QString::fromUtf8(rotulo).remove(QLatin1Char(' ')));
        // Mask with eight required digits, blanks shown as spaces; the width fits the sample text
        // plus 12 pixels.
        caixa->setInputMask(QStringLiteral("99/99/9999; "));
        caixa->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 12);
        barra->insertWidget(i++, new QLabel(QString::fromUtf8(rotulo), barraAcesso()));
        barra->insertWidget(i++, caixa);
    }
    disconnect(atualizar, nullptr, this, nullptr);
    connect(atualizar, &QToolButton::clicked, this, &TCadAcertoCamara::atualizaPeriodo);
}

// Support datasets are opened or refreshed before the combo is filled, since carregaTiposCarga
// reads TipoCarga. The default period runs from day 1 of the current month to today.
void TCadAcertoCamara::aoMostrar()
{
    abreApoio(QStringLiteral("TipoCarga"));
    abreApoio(QStringLiteral("Veiculo"));
    abreApoio(QStringLiteral("Motorista"));
    carregaTiposCarga();
    const QDate hoje = QDate::currentDate();
    m_dataInicial->setText(formataData(QDate(hoje.year(), hoje.month(), 1)));
    m_dataFinal->setText(formataData(hoje));
}

// After the base class shows the screen, rows are sorted locally by code and the last (highest
// code) becomes current. Grids are editable and tabs from index 1 on enabled only when
// modificacao() is "S"; printing stays enabled either way.
void TCadAcertoCamara::showEvent(QShowEvent* evento)
{
    TCadastro::showEvent(evento);
    dados()->ordenaLocal({QStringLiteral("ID_LCTO_ACERTO")});
    dados()->last();
    const bool pode = modificacao() == QLatin1String("S");
    for (ModeloEdicaoDataSet* m : std::as_const(m_modelos))
        m->setEditavel(pode);
    for (int i = 1; i < paginasManutencao()->count(); ++i)
        paginasManutencao()->widget(i)->setEnabled(pode);
    if (QPushButton* b = botao(QStringLiteral("Imprimir")))
        b->setEnabled(true);
}

// Rebuilds the combo from TipoCarga: the blank entry first, then one item per row with its ID as
// data, then reselects for the current row.
void TCadAcertoCamara::carregaTiposCarga()
{
    ClientDataSet* tipos = Dados()->cd(QStringLiteral("TipoCarga"));
    m_tipoCarga->clear();
    m_tipoCarga->addItem(QString(), QVariant());
    for (int i = 0; i < tipos->recordCount(); ++i)
        m_tipoCarga->addItem(tipos->valueAt(i, QStringLiteral("DESCRICAO")).toString(),
                             tipos->valueAt(i, QStringLiteral("ID_TIPO_CARGA")));
    mostraTipoCarga();
}

// Null ID selects the blank entry; an ID not in the list makes findData return -1, which max turns
// into 0, also blank.
void TCadAcertoCamara::mostraTipoCarga()
{
    const QVariant id = dados()->value(QStringLiteral("ID_TIPO_CARGA"));
    m_tipoCarga->setCurrentIndex(id.isNull() ? 0 : std::max(0, m_tipoCarga->findData(id.toInt())));
}

// Description of the current row's cargo type, for the printed report.
QString TCadAcertoCamara::descricaoTipoCarga() const
{
    const QVariant id = dados()->value(QStringLiteral("ID_TIPO_CARGA"));
    return Dados()->cd(QStringLiteral("TipoCarga"))
        ->procura(QStringLiteral("ID_TIPO_CARGA"), id, QStringLiteral("DESCRICAO"))
        .toString();
}

// Only when changes are allowed and a row is current; a cancelled dialog or null key leaves the
// plate as it was, otherwise the chosen key goes into the column and totals are recomputed.
void TCadAcertoCamara::escolhePlaca(const QString& coluna)
{
    if (modificacao() != QLatin1String("S") || dados()->recNo() < 0)
        return;
    ClientDataSet* veiculos = Dados()->cd(QStringLiteral("Veiculo"));
    DialogoPesquisa dialogo(pesquisaRelatorio(CadastroPesquisa::Veiculos).lista, veiculos, window());
    if (dialogo.exec() != QDialog::Accepted || dialogo.chaveEscolhida().isNull())
        return;
    dados()->setValue(coluna, dialogo.chaveEscolhida());
    recalculaTotais();
}

// Does nothing while the record is in edit. Both dates must parse and be valid; the first bad one
// is reported and focused. The range is inclusive on data_saida, and after reopening the rows are
// sorted by code with the last one current, as in showEvent.
void TCadAcertoCamara::atualizaPeriodo()
{
    if (dados()->emEdicao())
        return;
    bool ok1 = false, ok2 = false;
    const QDate d1 = leData(m_dataInicial->text(), &ok1), d2 = leData(m_dataFinal->text(), &ok2);
    if (!ok1 || !d1.isValid()) {
        mostraAtencao(QStringLiteral("Data Inicial inválida!"), m_dataInicial);
        return;
    }
    if (!ok2 || !d2.isValid()) {
        mostraAtencao(QStringLiteral("Data Final inválida!"), m_dataFinal);
        return;
    }
    dados()->setCommandText(
        QStringLiteral("select * from lcto_acertos where data_saida>=:Data1 and data_saida<=:data2 order by data_saida"));
    dados()->setParam(QStringLiteral("Data1"), d1);
    dados()->setParam(QStringLiteral("data2"), d2);
    dados()->open();
    dados()->ordenaLocal({QStringLiteral("ID_LCTO_ACERTO")});
    dados()->last();
}

// Returns true without work when the record is not in edit or while m_atualizandoLinhas is set;
// otherwise runs recalculaAcerto over the header and paid expenses, showing its error on failure.
// Callers use false to stop a save, a cancel's post or a print.
bool TCadAcertoCamara::recalculaTotais()
{
    if (!dados()->emEdicao() || m_atualizandoLinhas)
        return true;
    m_atualizandoLinhas = true;
    QString erro;
    const bool ok = recalculaAcerto(*dados(), *detalheAcerto(kDespesa1), &erro);
    m_atualizandoLinhas = false;
    if (!ok)
        MostraErro(erro);
    return ok;
}

// Called by the focus watcher when focus leaves the paid-expenses grid.
void TCadAcertoCamara::saiDasDespesasPagas()
{
    recalculaTotais();
}

// Order matters: the header must be stored (gravaAcertoNovo with the next code) before detail
// lines can be written, then the record goes back into edit, its detail datasets are opened by the
// new code and the default lines posted. The flag blocks recalculation and grid row requests
// throughout.
void TCadAcertoCamara::aoIncluir()
{
    // O sinal de linhas em atualização cai em qualquer saída.
    struct Limpa {
        bool& f;
        ~Limpa() { f = false; }
    } limpa{m_atualizandoLinhas};
    m_atualizandoLinhas = true;
    m_novo = false;
    QString erro;
    // Next code of LCTO_ACERTOS by ID_LCTO_ACERTO, handed to gravaAcertoNovo.
    const auto proximo = [] { return Dados()->ProximoCodigo(QStringLiteral("LCTO_ACERTOS"), QStringLiteral("ID_LCTO_ACERTO")); };
    if (!gravaAcertoNovo(*dados(), proximo, &erro)) {
        // Sem o acerto no banco nenhuma linha pode ser gravada: desiste da inclusão.
        dados()->cancel();
        MostraErro(erro);
        return;
    }
    // The header is already in the database; re-entering edit lets the user keep filling it in,
    // and m_novo makes a later cancel delete it.
    dados()->edit();
    m_novo = true;
    abreDetalhesAcerto(dados()->value(QStringLiteral("ID_LCTO_ACERTO")).toInt());
    if (!postaLinhasPadrao(&erro)) {
        // Faltando uma linha padrão (a da comissão, por exemplo) os totais sairiam
        // errados sem aviso: desiste da inclusão, com o acerto e as linhas já gravadas.
        m_novo = false;
        QString erroExclusao;
        const bool desfeito = excluiAcertoCompleto(*dados(), &erroExclusao);
        MostraErro(erro);
        // The deletion error is shown only when deleting failed and left a message.
        if (!desfeito && !erroExclusao.isEmpty())
            MostraErro(erroExclusao);
        return;
    }
    // The new default lines start in view at the top of each grid.
    for (GradeEdicao* g : std::as_const(m_grades))
        g->scrollToTop();
}

// Dates are checked first, so an invalid range stops the save before any recalculation.
bool TCadAcertoCamara::antesGravar()
{
    // Recalcular falhou: o erro já foi mostrado e o acerto continua em edição.
    return confereDatas() && recalculaTotais();
}

// Retorno antes da saída daria dias, seguro e IPVA negativos.
bool TCadAcertoCamara::confereDatas()
{
    if (!retornoAntesDaSaida(dados()->value(QStringLiteral("DATA_SAIDA")).toDate(),
                             dados()->value(QStringLiteral("DATA_RETORNO")).toDate()))
        return true;
    // Switches to the main page, where the return date editor is, before warning and focusing it.
    paginasManutencao()->setCurrentIndex(0);
    mostraAtencao(QStringLiteral("A Data Retorno não pode ser anterior à Data Saida!"),
                  editor(QStringLiteral("DATA_RETORNO"))->alvoFoco());
    return false;
}

void TCadAcertoCamara::depoisGravar()
{
    // Once saved, a later cancel only reverts changes instead of deleting the acerto.
    m_novo = false;
}

// A new acerto is removed entirely on cancel. For an existing one the header edits are reverted,
// then it is reopened, recomputed and posted because detail lines are posted one by one as they
// are added; a failed re-edit stops there, and a failed recalculation or post cancels.
void TCadAcertoCamara::aoCancelar()
{
    if (m_novo) {
        m_novo = false;
        QString erro;
        if (!excluiAcertoCompleto(*dados(), &erro) && !erro.isEmpty())
            MostraErro(erro);
        return;
    }
    if (!dados()->emEdicao())
        return;
    dados()->cancel();
    // As linhas já estão gravadas: os totais guardados precisam concordar com elas.
    dados()->edit();
    if (!dados()->emEdicao())
        return;
    if (!recalculaTotais() || !dados()->post())
        dados()->cancel();
}

// Removes the acerto with its lines; on failure it stays and a non-empty error is shown.
bool TCadAcertoCamara::excluiLinha()
{
    QString erro;
    if (!excluiAcertoCompleto(*dados(), &erro)) {
        if (!erro.isEmpty())
            MostraErro(erro);
        return false;
    }
    m_novo = false;
    return true;
}

// Lines shown in the exclusion confirmation after exclusaoLinha1: the acerto code and the driver's
// name.
QStringList TCadAcertoCamara::linhasExclusao() const
{
    return {dados()->value(QStringLiteral("ID_LCTO_ACERTO")).toString(),
            nomeMotorista(dados()->value(QStringLiteral("ID_MOTORISTA")))};
}

// Loads the detail datasets of the opened acerto and syncs the combo; when changes are allowed
// KM_TOTAL is refreshed, for example KM_INICIAL 120000 and KM_FINAL 121500 give 1500.
void TCadAcertoCamara::aoAbrirManutencao()
{
    m_novo = false;
    abreDetalhesAcerto(dados()->value(QStringLiteral("ID_LCTO_ACERTO")).toInt());
    mostraTipoCarga();
    if (modificacao() == QLatin1String("S"))
        dados()->setValue(QStringLiteral("KM_TOTAL"), numero(*dados(), "KM_FINAL") - numero(*dados(), "KM_INICIAL"));
}

void TCadAcertoCamara::aoSairCampo(const QString& coluna)
{
    if (!dados()->emEdicao())
        return;
    // Days are written and totals recomputed only when diasDaViagem returns a value that differs
    // from the stored one, so leaving a date unchanged costs nothing.
    if (ehColuna(coluna, {"DATA_SAIDA", "DATA_RETORNO"})) {
        // Sem as duas datas não há dias (e nenhum custo de veículo por dia).
        const std::optional<int> dias = diasDaViagem(dados()->value(QStringLiteral("DATA_SAIDA")).toDate(),
                                                     dados()->value(QStringLiteral("DATA_RETORNO")).toDate());
        if (dias && dados()->value(QStringLiteral("TOTAL_DIAS")) != QVariant(*dias)) {
            dados()->setValue(QStringLiteral("TOTAL_DIAS"), *dias);
            recalculaTotais();
        }
    } else if (ehColuna(coluna, {"KM_INICIAL", "KM_FINAL"})) {
        // Km fields only refresh KM_TOTAL; totals are not recomputed here.
        dados()->setValue(QStringLiteral("KM_TOTAL"), numero(*dados(), "KM_FINAL") - numero(*dados(), "KM_INICIAL"));
    } else if (ehColuna(coluna, {"CREDITOS", "DEBITOS", "DESCR_CREDITO", "DESCR_DEBITO", "OLEO_LUBRIFICANTE"})) {
        recalculaTotais();
    }
}

// Runs for every cell change in any grid, on that grid's dataset.
void TCadAcertoCamara::aplicaRegraCelula(ClientDataSet& linha, const QString& coluna)
{
    // Texto mais longo que a coluna é cortado em vez de recusado pelo servidor.
    if (const CampoDef* def = linha.definicao().campo(coluna);
        def && def->tipo == TipoCampo::Texto && def->largura > 0) {
        const QString t = linha.value(coluna).toString();
        const QString cabe = cortaCaracteres(t, def->largura);
        if (cabe != t)
            linha.setValue(coluna, cabe);
    }
    const QString nome = linha.definicao().nomeCurto;
    const auto valor = [&linha](const char* c) { return linha.value(QLatin1String(c)).toDouble(); };
    // Changing the litres of either fueling sets VALOR only when valorAbastecidaSede returns a
    // value for that station; otherwise the typed value stays.
    if ((nome == kAbastec1 || nome == kAbastec2) && coluna == QLatin1String("LITROS")) {
        if (const auto v = valorAbastecidaSede(linha.value(QStringLiteral("POSTO")).toString(), valor("LITROS")))
            linha.setValue(QStringLiteral("VALOR"), *v);
    } else if (nome == kAbastec1 && coluna == QLatin1String("KM")) {
        // Odômetro anterior: o KM da linha de cima mais próxima que o tenha, senão o KM inicial.
        double anterior = numero(*dados(), "KM_INICIAL");
        // Rows with KM 0 or empty are skipped. Example: KM_INICIAL 100000, row 0 KM 100450, row 1
        // blank, row 2 KM 101000 with 50 litres: the previous reading is 100450, TOTAL_KM 550 and
        // MEDIA 11.
        for (int r = linha.recNo() - 1; r >= 0; --r) {
            const double km = linha.valueAt(r, QStringLiteral("KM")).toDouble();
            if (km != 0) {
                anterior = km;
                break;
            }
        }
        const double totalKm = valor("KM") - anterior;
        // The qint64 cast drops the fraction toward zero, so 550.7 km is stored as 550; MEDIA
        // still uses the unrounded value and is set only with positive km and litres.
        linha.setValue(QStringLiteral("TOTAL_KM"), qint64(totalKm));
        if (totalKm > 0 && valor("LITROS") > 0)
            linha.setValue(QStringLiteral("MEDIA"), totalKm / valor("LITROS"));
    } else if (nome == kAbastec2 && ehColuna(coluna, {"HORA_INICIAL", "HORA_FINAL"})) {
        // MEDIA changes only when mediaHorimetro returns a value for the two hour texts.
        if (const auto media = mediaHorimetro(linha.value(QStringLiteral("HORA_INICIAL")).toString(),
                                              linha.value(QStringLiteral("HORA_FINAL")).toString(), valor("VALOR")))
            linha.setValue(QStringLiteral("MEDIA"), *media);
    }
}

// Ignored unless the header is in edit, no default lines are being written, changes are allowed
// and the detail dataset is open. A row still in edit is posted first and a failed post stops
// here. The new row is appended and posted at once, or cancelled if that fails; then the grid
// moves to it and opens the editor on its first column.
void TCadAcertoCamara::incluiLinha(const QString& nomeCurto)
{
    ClientDataSet* cd = detalheAcerto(nomeCurto);
    if (!dados()->emEdicao() || m_atualizandoLinhas || modificacao() != QLatin1String("S") || !cd->isOpen())
        return;
    if (cd->emEdicao() && !cd->post())
        return;
    cd->append();
    if (!cd->post()) {
        cd->cancel();
        return;
    }
    GradeEdicao* g = m_grades.value(nomeCurto);
    const QModelIndex i = g->model()->index(cd->recNo(), 0);
    g->setCurrentIndex(i);
    g->setFocus();
    g->edit(i);
}

// Refused while the header is not in edit, lines are being written, changes are not allowed, a
// detail row is in edit, or the row number does not exist.
void TCadAcertoCamara::excluiLinhaDetalhe(const QString& nomeCurto, int linha)
{
    ClientDataSet* cd = detalheAcerto(nomeCurto);
    if (!dados()->emEdicao() || m_atualizandoLinhas || modificacao() != QLatin1String("S") || cd->emEdicao()
        || !cd->setRecNo(linha))
        return;
    // The confirmation shows the row's display text in the grid's first column, and the row is
    // removed only when confirmed.
    const QString texto = cd->textoExibicao(linha, cd->indiceCampo(m_modelos.value(nomeCurto)->colunaDe(0)));
    if (confirma(QStringLiteral("Confirma Exclusão da Linha:"), texto, QString(), this))
        cd->remove();
}

// Checks in order: dates, driver, plate, cargo type, and at least one cavalo fueling; the first
// failure moves to its tab and focuses the field. Null or whitespace-only values count as missing.
bool TCadAcertoCamara::confereImpressao()
{
    const auto falta = [this](const char* coluna) {
        const QVariant v = dados()->value(QLatin1String(coluna));
        return v.isNull() || v.toString().trimmed().isEmpty();
    };
    const auto avisa = [this](const QString& mensagem, QWidget* foco) {
        paginasManutencao()->setCurrentIndex(0);
        mostraAtencao(mensagem, foco);
        return false;
    };
    if (!confereDatas())
        return false;
    if (falta("ID_MOTORISTA"))
        return avisa(QStringLiteral("Informe o Motorista!"), editor(QStringLiteral("ID_MOTORISTA"))->alvoFoco());
    if (falta("PLACA_CAVALO"))
        return avisa(QStringLiteral("Informe a Placa!"), editor(QStringLiteral("PLACA_CAVALO"))->alvoFoco());
    if (falta("ID_TIPO_CARGA"))
        return avisa(QStringLiteral("Informe o Tipo de Carga!"), m_tipoCarga);
    if (detalheAcerto(kAbastec1)->recordCount() == 0) {
        // Index 3 is the Abastecimento - Cavalo tab (main page 0, Diárias 1, Despesas 2).
        paginasManutencao()->setCurrentIndex(3);
        mostraAtencao(QStringLiteral("Informe o Abastecimento!"), m_grades.value(kAbastec1));
        return false;
    }
    return true;
}

// Needs a current row and an open cavalo fueling dataset (opened with the details) before the
// checks. Recalculation acts only while in edit, so a saved acerto prints its stored totals.
void TCadAcertoCamara::imprime()
{
    if (dados()->recNo() < 0 || !detalheAcerto(kAbastec1)->isOpen() || !confereImpressao())
        return;
    // O impresso usa a linha recalculada agora, gravada ou não.
    if (!recalculaTotais())
        return;
    TRelAcerto::imprime(*dados(), descricaoTipoCarga(), nomeMotorista(dados()->value(QStringLiteral("ID_MOTORISTA"))),
                        this);
}
