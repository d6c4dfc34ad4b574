/*
 * City search dialog whose results live in a process-wide ConsultaCidades reached through
 * QCidade(), so callers can read the chosen city after the dialog is gone. The user types a
 * description, picks a UF, or both, and runs the query. ModeloCidades is then reset to show the
 * result rows, and each change of the grid's current row is copied into QCidade().setAtual. A
 * global flag is cleared on show and by cancel and set by select; through CidadeSelecionada() it
 * tells callers whether the current row is a real choice. Enter in a field searches, Enter in the
 * grid selects, and Up/Down in the description move the grid.
 */
#include "registers/TelaPesquisaCidade.h"
#include "core/DadosTabelas.h"
#include "ui/TelaMensagem.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// One value for the whole process, set true only by selecionar and cleared on each show and by
// cancelar.
bool g_cidadeSelecionada = false;

const char* const kUFs[] = {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                            "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};

bool teclaEnter(int tecla)
{
    return tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
}
}

ConsultaCidades& QCidade()
{
    // Built on first call and shared by every dialog and caller.
    static ConsultaCidades consulta;
    return consulta;
}

bool CidadeSelecionada() { return g_cidadeSelecionada; }
void defineCidadeSelecionada(bool selecionada) { g_cidadeSelecionada = selecionada; }

// Paints a 20x20 magnifier: a filled circle plus a thick round-capped handle toward the lower
// right.
QIcon iconeLupa()
{
    QPixmap p(20, 20);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(0x2b, 0x57, 0x97), 2.2));
    g.setBrush(QColor(0xdd, 0xee, 0xff));
    g.drawEllipse(QRectF(2.5, 2.5, 10.5, 10.5));
    g.setPen(QPen(QColor(0x4a, 0x3a, 0x2a), 3.2, Qt::SolidLine, Qt::RoundCap));
    g.drawLine(QPointF(12.5, 12.5), QPointF(17.5, 17.5));
    return QIcon(p);
}

// Grade sobre QCidade(): Descrição, UF, CEP.
class ModeloCidades : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    // Flat table: a valid parent has no children. Rows are read live from QCidade(), so the model
    // must be reset whenever the query changes.
    int rowCount(const QModelIndex& pai = {}) const override { return pai.isValid() ? 0 : int(QCidade().linhas().size()); }
    int columnCount(const QModelIndex& pai = {}) const override { return pai.isValid() ? 0 : 3; }
    QVariant data(const QModelIndex& i, int papel) const override
    {
        if (papel != Qt::DisplayRole || !i.isValid())
            return {};
        const Cidade& c = QCidade().linhas().at(i.row());
        // Column 0 is the description, 1 the UF and any other the CEP.
        return i.column() == 0 ? c.descricao : i.column() == 1 ? c.uf : c.cep;
    }
    QVariant headerData(int secao, Qt::Orientation o, int papel) const override
    {
        if (o != Qt::Horizontal || papel != Qt::DisplayRole)
            return {};
        static const QStringList titulos{QStringLiteral("Descrição"), QStringLiteral("UF"), QStringLiteral("CEP")};
        // value() gives an empty string for a section outside the three titles.
        return titulos.value(secao);
    }
    void recarrega()
    {
        // Nothing runs between begin and end: the data has already changed in QCidade(), and the
        // reset only makes views ask for rows again.
        beginResetModel();
        endResetModel();
    }
};

TfrmPesquisaCidade::TfrmPesquisaCidade(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      m_modelo(new ModeloCidades(this))
{
    setObjectName(QStringLiteral("frmPesquisaCidade"));
    setWindowTitle(QStringLiteral("Pesquisar Cidade"));
    // The dialog is not deleted on close, so it can live on the stack, as in
    // TCadClientes::escolheCidade.
    setAttribute(Qt::WA_DeleteOnClose, false);
    montaTela();
    setFixedSize(584, 369);
    // Clears earlier results so each new dialog starts with an empty grid.
    QCidade().limpa();
}

void TfrmPesquisaCidade::montaTela()
{
    auto* caixa = new QGroupBox(QStringLiteral("Pesquisar Cidade"), this);
    caixa->setObjectName(QStringLiteral("GrpPesquisa"));
    caixa->setStyleSheet(QStringLiteral("#GrpPesquisa { background: white; border: 1px solid #b8c4d0; border-radius: 3px;"
                                        " margin-top: 10px; padding-top: 8px; font-weight: bold; }"
                                        "#GrpPesquisa::title { subcontrol-origin: margin; left: 8px; padding: 0 3px; }"
                                        "#GrpPesquisa * { font-weight: normal; }"));

    EdtDescricao = new QLineEdit(caixa);
    EdtDescricao->setObjectName(QStringLiteral("EdtDescricao"));
    // Description input is limited to 20 characters.
    EdtDescricao->setMaxLength(20);
    EdtDescricao->setMinimumWidth(200);
    CmbUF = new QComboBox(caixa);
    CmbUF->setObjectName(QStringLiteral("CmbUF"));
    for (const char* uf : kUFs)
        CmbUF->addItem(QLatin1String(uf));
    // A blank UF entry at the end lets the user search by description alone.
    CmbUF->addItem(QString());
    ImgPesquisa = new QToolButton(caixa);
    ImgPesquisa->setObjectName(QStringLiteral("ImgPesquisa"));
    ImgPesquisa->setIcon(iconeLupa());
    ImgPesquisa->setIconSize(QSize(20, 20));
    ImgPesquisa->setAutoRaise(true);
    ImgPesquisa->setCursor(Qt::PointingHandCursor);
    ImgPesquisa->setToolTip(QStringLiteral("Pesquisar"));
    ImgPesquisa->setFocusPolicy(Qt::NoFocus);

    auto* localizar = new QGroupBox(QStringLiteral("Localizar:"), caixa);
    RbInicio = new QRadioButton(QStringLiteral("Contém Inicio"), localizar);
    RbMeio = new QRadioButton(QStringLiteral("Contém Meio"), localizar);
    RbInicio->setChecked(true);
    auto* ll = new QHBoxLayout(localizar);
    ll->setContentsMargins(8, 2, 8, 2);
    ll->addWidget(RbInicio);
    ll->addWidget(RbMeio);

    auto* campos = new QGridLayout;
    campos->setHorizontalSpacing(8);
    campos->addWidget(new QLabel(QStringLiteral("Descrição"), caixa), 0, 0);
    campos->addWidget(new QLabel(QStringLiteral("UF"), caixa), 0, 1);
    campos->addWidget(EdtDescricao, 1, 0);
    campos->addWidget(CmbUF, 1, 1);
    campos->addWidget(ImgPesquisa, 1, 2);
    // The option group spans both rows in column 3, and column 4 absorbs the extra width.
    campos->addWidget(localizar, 0, 3, 2, 1);
    campos->setColumnStretch(4, 1);

    Grade = new QTableView(caixa);
    Grade->setObjectName(QStringLiteral("Grade"));
    Grade->setModel(m_modelo);
    Grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grade->setSelectionMode(QAbstractItemView::SingleSelection);
    Grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grade->setShowGrid(false);
    Grade->verticalHeader()->hide();
    Grade->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    Grade->horizontalHeader()->setHighlightSections(false);
    // Description and UF have fixed pixel widths; CEP stretches to fill the rest.
    Grade->setColumnWidth(0, 340);
    Grade->setColumnWidth(1, 50);
    Grade->horizontalHeader()->setStretchLastSection(true);

    auto* lc = new QVBoxLayout(caixa);
    lc->setContentsMargins(10, 14, 10, 10);
    lc->addLayout(campos);
    lc->addWidget(Grade, 1);

    BtnSelecionar = new QPushButton(QStringLiteral("&Selecionar"), this);
    BtnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    for (QPushButton* b : {BtnSelecionar, BtnCancelar}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(100);
    }
    BtnSelecionar->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    BtnCancelar->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtnSelecionar);
    botoes->addWidget(BtnCancelar);

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(8, 6, 8, 8);
    l->addWidget(caixa, 1);
    l->addLayout(botoes);

    connect(ImgPesquisa, &QToolButton::clicked, this, &TfrmPesquisaCidade::pesquisar);
    connect(BtnSelecionar, &QPushButton::clicked, this, &TfrmPesquisaCidade::selecionar);
    connect(BtnCancelar, &QPushButton::clicked, this, &TfrmPesquisaCidade::cancelar);
    connect(Grade, &QTableView::doubleClicked, this, &TfrmPesquisaCidade::selecionar);
    // An invalid index, as after a reset, passes row -1.
    connect(Grade->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [](const QModelIndex& i) { QCidade().setAtual(i.row()); });
    // One filter handles Enter and the arrows for these three widgets.
    for (QWidget* w : {static_cast<QWidget*>(EdtDescricao), static_cast<QWidget*>(CmbUF), static_cast<QWidget*>(Grade)})
        w->installEventFilter(this);
}

void TfrmPesquisaCidade::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    // Fechar pela caixa do título ou por Esc também é "nenhuma cidade".
    defineCidadeSelecionada(false);
    // Each show starts with UF set to "RS".
    CmbUF->setCurrentText(QStringLiteral("RS"));
    posiciona();
    EdtDescricao->setFocus();
}

void TfrmPesquisaCidade::posiciona()
{
    const QScreen* tela = screen();
    if (!tela)
        return;
    const QRect disponivel = tela->availableGeometry();
    int centroX = disponivel.center().x();
    // Centers horizontally on the parent window, or on its central widget when that window is a
    // QMainWindow, and vertically on the screen; an area centered at x 700 puts this 584 px dialog
    // at x 408.
    if (QWidget* principal = parentWidget() ? parentWidget()->window() : nullptr) {
        QWidget* area = principal;
        if (auto* janela = qobject_cast<QMainWindow*>(principal); janela && janela->centralWidget())
            area = janela->centralWidget();
        centroX = area->mapToGlobal(area->rect().center()).x();
    }
    move(centroX - width() / 2, disponivel.center().y() - height() / 2);
}

void TfrmPesquisaCidade::pesquisar()
{
    const QString descricao = EdtDescricao->text().trimmed();
    const QString uf = CmbUF->currentText().trimmed();
    // Both empty, including the blank UF entry after trimming, shows a message and runs no query.
    if (descricao.isEmpty() && uf.isEmpty()) {
        mostraMensagem(tituloAtencao(), {QStringLiteral("Nenhum Parâmetro de Pesquisa Informado!")}, this);
        return;
    }
    QString erro;
    const bool ok = QCidade().pesquisa(Dados()->Conexao(), descricao, uf, &erro);
    // The model is reset even after a failure, so the grid matches whatever QCidade() now holds.
    m_modelo->recarrega();
    if (!ok) {
        MostraErro(erro);
        return;
    }
    // With no rows, focus stays in the fields for another try.
    if (QCidade().vazia())
        return;
    // Making row 0 current also sets QCidade().setAtual(0) through the row-change connection.
    Grade->setCurrentIndex(m_modelo->index(0, 0));
    Grade->setFocus();
}

void TfrmPesquisaCidade::moveLinha(int passo)
{
    if (QCidade().vazia())
        return;
    // The step is clamped to the rows: with 3 rows, Down at row 2 stays at 2, and with no current
    // row (-1) both Down and Up land on 0.
    const int linha = std::clamp(QCidade().atual() + passo, 0, int(QCidade().linhas().size()) - 1);
    Grade->setCurrentIndex(m_modelo->index(linha, 0));
}

void TfrmPesquisaCidade::selecionar()
{
    // The flag is set before accept, so it is already true when exec returns to the caller.
    defineCidadeSelecionada(true);
    accept();
}

void TfrmPesquisaCidade::cancelar()
{
    defineCidadeSelecionada(false);
    reject();
}

bool TfrmPesquisaCidade::eventFilter(QObject* alvo, QEvent* evento)
{
    if (evento->type() != QEvent::KeyPress)
        return QDialog::eventFilter(alvo, evento);
    const int tecla = static_cast<QKeyEvent*>(evento)->key();
    // Enter in the grid selects, while Enter in the description or UF runs the search.
    if (alvo == Grade && teclaEnter(tecla)) {
        selecionar();
        return true;
    }
    if ((alvo == EdtDescricao || alvo == CmbUF) && teclaEnter(tecla)) {
        pesquisar();
        return true;
    }
    if (alvo == EdtDescricao && (tecla == Qt::Key_Down || tecla == Qt::Key_Up)) {
        moveLinha(tecla == Qt::Key_Down ? 1 : -1);
        return true;
    }
    return QDialog::eventFilter(alvo, evento);
}
