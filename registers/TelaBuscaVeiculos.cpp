/*
 * Modal vehicle search over the shared Veiculo dataset from Dados()->cd. Rows go through
 * ModeloDataSet into the FaixaPlacas proxy, which hides plates that do not start with the typed
 * text, and the grid shows the proxy. Each change of the grid's current row maps back through the
 * proxy and sets the dataset's record number. Typing calls restringe, which refilters and jumps to
 * the first visible row, and Up/Down in the search box step through visible rows. Selecionar
 * writes model and plate into the caller's boxes, emits veiculoEscolhido and accepts.
 */
#include "registers/TelaBuscaVeiculos.h"
#include "core/DadosTabelas.h"
#include "core/ModeloDataSet.h"
#include "core/TextosPesquisa.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Plate column used for display, filtering and sorting.
const QString kPlaca = QStringLiteral("PLACA1");
// Maximum length of the returned model text: a 20-character MARCA_MODELO keeps its first 15.
constexpr int kTamanhoModelo = 15;

// Faixa de placas que começam pelo texto digitado. Fica numa camada da
// própria janela: o objeto de acesso compartilhado nunca é restrito, então
// fechar a janela (de qualquer jeito) devolve todos os veículos às outras telas.
class FaixaPlacas : public QSortFilterProxyModel {
public:
    // Keeps the dataset so plates can be read by source row number.
    FaixaPlacas(ClientDataSet* veiculos, QObject* pai) : QSortFilterProxyModel(pai), m_veiculos(veiculos) {}

    void definePrefixo(const QString& prefixo)
    {
        m_prefixo = prefixo;
        // Makes filterAcceptsRow run again for every source row.
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int linha, const QModelIndex&) const override
    {
        if (m_prefixo.isEmpty())
            return true;
        // Reads the dataset at the source row number, so model row i must be dataset row i; prefix
        // "abc" matches plate "ABC1234", since case is ignored.
        return m_veiculos->valueAt(linha, kPlaca).toString().startsWith(m_prefixo, Qt::CaseInsensitive);
    }

private:
    ClientDataSet* m_veiculos;
    QString m_prefixo;
};
}

TFBuscaVeiculo::TFBuscaVeiculo(QLineEdit* caixaModelo, QLineEdit* caixaPlaca, QWidget* parent)
    : QDialog(parent), m_caixaModelo(caixaModelo), m_caixaPlaca(caixaPlaca)
{
    setObjectName(QStringLiteral("TFBuscaVeiculo"));
    setWindowTitle(QStringLiteral("Veículos"));
    setModal(true);
    // The dataset is shared and opened only if closed.
    m_veiculos = Dados()->cd(QStringLiteral("Veiculo"));
    if (!m_veiculos->isOpen())
        m_veiculos->open();

    auto* rotulo = new QLabel(TextosPesquisa::rotuloCaracteres(), this);
    QFont negrito = rotulo->font();
    negrito.setBold(true);
    rotulo->setFont(negrito);
    m_busca = new QLineEdit(this);
    m_busca->setObjectName(QStringLiteral("Busca"));
    m_busca->installEventFilter(this);
    // A mnemonic in the label text then moves focus to the search box.
    rotulo->setBuddy(m_busca);

    m_modelo = new ModeloDataSet(m_veiculos,
                                 {ColunaLista{kPlaca, QStringLiteral("Placa 1"), 10},
                                  ColunaLista{QStringLiteral("ESPECIE_TIPO"), QStringLiteral("Espécie/Tipo"), 30},
                                  ColunaLista{QStringLiteral("TIPO"), QStringLiteral("Tipo"), 18}},
                                 this);
    m_faixa = new FaixaPlacas(m_veiculos, this);
    m_faixa->setSourceModel(m_modelo);
    m_grade = new QTableView(this);
    m_grade->setObjectName(QStringLiteral("Grade"));
    m_grade->setModel(m_faixa);
    m_grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grade->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grade->setAlternatingRowColors(true);
    // ClickFocus keeps the grid out of the Tab order, so keyboard focus stays in the search box.
    m_grade->setFocusPolicy(Qt::ClickFocus);
    m_grade->verticalHeader()->hide();
    m_grade->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    m_grade->horizontalHeader()->setStretchLastSection(true);
    m_grade->horizontalHeader()->setHighlightSections(false);
    // Widths come from the advance of '0': 10 or 30 digits plus 12 px; with an 8 px digit, column
    // 0 is 92 px. The last column stretches.
    const int zero = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    m_grade->setColumnWidth(0, zero * 10 + 12);
    m_grade->setColumnWidth(1, zero * 30 + 12);
    // Each current-row change is mapped to a dataset row; an invalid index gives -1 and the record
    // is left alone.
    connect(m_grade->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        const int r = linhaDoVeiculo();
        if (r >= 0)
            m_veiculos->setRecNo(r);
    });
    connect(m_grade, &QTableView::doubleClicked, this, &TFBuscaVeiculo::selecionar);
    connect(m_busca, &QLineEdit::textChanged, this, &TFBuscaVeiculo::restringe);

    auto* selecionar = new QPushButton(TextosPesquisa::botaoSelecionar(), this);
    selecionar->setObjectName(QStringLiteral("Selecionar"));
    // As default button, it is clicked by Enter typed in the search box.
    selecionar->setDefault(true);
    auto* cancelar = new QPushButton(TextosPesquisa::botaoCancelar(), this);
    cancelar->setObjectName(QStringLiteral("Cancelar"));
    connect(selecionar, &QPushButton::clicked, this, &TFBuscaVeiculo::selecionar);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(selecionar);
    botoes->addWidget(cancelar);
    auto* l = new QVBoxLayout(this);
    l->addWidget(rotulo);
    l->addWidget(m_busca);
    l->addWidget(m_grade, 1);
    l->addLayout(botoes);
    resize(560, 420);
}

// Counts only rows that pass the prefix filter.
int TFBuscaVeiculo::veiculosMostrados() const
{
    return m_faixa->rowCount();
}

int TFBuscaVeiculo::linhaDoVeiculo() const
{
    const QModelIndex atual = m_grade->currentIndex();
    // Maps the proxy row back to the source model's row.
    return atual.isValid() ? m_faixa->mapToSource(atual).row() : -1;
}

void TFBuscaVeiculo::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    // The dataset is sorted by plate on each show, and any text left in the box is applied again.
    m_veiculos->ordenaLocal({kPlaca});
    restringe(m_busca->text());
    // Falls back to the primary screen when the window has none yet.
    if (QScreen* tela = screen() ? screen() : QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());
    m_busca->setFocus();
}

void TFBuscaVeiculo::restringe(const QString& texto)
{
    // m_faixa is created as a FaixaPlacas in the constructor, which this cast relies on.
    static_cast<FaixaPlacas*>(m_faixa)->definePrefixo(texto);
    // With no visible rows, no row is made current here.
    if (m_faixa->rowCount() > 0)
        m_grade->setCurrentIndex(m_faixa->index(0, 0));
}

void TFBuscaVeiculo::moveLinha(int passo)
{
    const int linhas = m_faixa->rowCount();
    if (linhas == 0)
        return;
    // No current row counts as row 0; with 5 rows, Down at row 4 stays at 4.
    const int atual = m_grade->currentIndex().isValid() ? m_grade->currentIndex().row() : 0;
    const int nova = std::clamp(atual + passo, 0, linhas - 1);
    m_grade->setCurrentIndex(m_faixa->index(nova, 0));
}

bool TFBuscaVeiculo::eventFilter(QObject* alvo, QEvent* evento)
{
    // Only Up and Down are taken; other keys reach the box, so typing still works.
    if (alvo == m_busca && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        if (tecla == Qt::Key_Down || tecla == Qt::Key_Up) {
            moveLinha(tecla == Qt::Key_Down ? 1 : -1);
            return true;
        }
    }
    return QDialog::eventFilter(alvo, evento);
}

void TFBuscaVeiculo::selecionar()
{
    // Sem veículo na faixa, o chamador recebe textos vazios.
    const int r = m_faixa->rowCount() > 0 ? linhaDoVeiculo() : -1;
    m_modeloEscolhido = r >= 0 ? m_veiculos->valueAt(r, QStringLiteral("MARCA_MODELO")).toString().left(kTamanhoModelo) : QString();
    m_placaEscolhida = r >= 0 ? m_veiculos->valueAt(r, kPlaca).toString() : QString();
    // A null box is skipped, but both values are still stored and emitted.
    if (m_caixaModelo)
        m_caixaModelo->setText(m_modeloEscolhido);
    if (m_caixaPlaca)
        m_caixaPlaca->setText(m_placaEscolhida);
    emit veiculoEscolhido(m_modeloEscolhido, m_placaEscolhida);
    accept();
}
