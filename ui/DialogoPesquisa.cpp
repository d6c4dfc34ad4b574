/*
 * Builds a dialog for picking one record of a ClientDataSet, keeping the grid selection and the
 * dataset's current record tied together. The constructor opens the dataset if needed, applies the
 * declared order, and wraps it in a ModeloDataSet shown in a read-only grid. Typing calls
 * localiza, which searches the column chosen in the combo and moves the selection to the found
 * row. Changing the combo reorders the dataset by that column and repeats the search, and moving
 * the grid row moves the dataset's record number. seleciona copies the key of the current record
 * and accepts, so chaveEscolhida is read after the dialog closes; callers may call localiza or
 * posicionaNaChave before showing it.
 */
#include "ui/DialogoPesquisa.h"
#include "core/ModeloDataSet.h"
#include "core/TextosPesquisa.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

DialogoPesquisa::DialogoPesquisa(const DeclaracaoPesquisa& decl, ClientDataSet* dados, QWidget* parent)
    : QDialog(parent), m_decl(decl), m_dados(dados)
{
    setObjectName(QStringLiteral("DialogoPesquisa"));
    setWindowTitle(decl.tituloJanela);
    // The dataset is opened before it is reordered and before the model is built, so both work on
    // loaded rows.
    if (!m_dados->isOpen())
        m_dados->open();
    if (!decl.ordem.isEmpty())
        m_dados->ordenaLocal(decl.ordem);

    m_modelo = new ModeloDataSet(dados, decl.colunas, this);
    m_grade = new QTableView(this);
    m_grade->setModel(m_modelo);
    m_grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grade->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grade->verticalHeader()->hide();
    // Row height is the font height plus 6 pixels.
    m_grade->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    m_grade->horizontalHeader()->setStretchLastSection(true);
    m_grade->setAlternatingRowColors(true);
    m_grade->resizeColumnsToContents();

    QFont negrito = font();
    negrito.setBold(true);
    auto* rotuloLocalizar = new QLabel(TextosPesquisa::rotuloCaracteres(), this);
    rotuloLocalizar->setFont(negrito);
    m_localizar = new QLineEdit(this);
    m_localizar->setObjectName(QStringLiteral("Localizar"));
    m_localizar->setToolTip(TextosPesquisa::dicaCaracteres());
    rotuloLocalizar->setBuddy(m_localizar);
    auto* rotuloPor = new QLabel(TextosPesquisa::rotuloLocalizarPor(), this);
    rotuloPor->setFont(negrito);
    m_localizarPor = new QComboBox(this);
    m_localizarPor->setToolTip(TextosPesquisa::dicaOrdem());
    // Each combo item shows the column title and keeps the column name as its data, which localiza
    // and the reorder lambda read back with currentData.
    for (const ColunaLista& c : m_modelo->colunas())
        m_localizarPor->addItem(c.titulo, c.coluna);
    rotuloPor->setBuddy(m_localizarPor);
    // Com ordem declarada, a localização começa pela coluna ordenada.
    if (!decl.ordem.isEmpty())
        m_localizarPor->setCurrentIndex(std::max(0, m_localizarPor->findData(decl.ordem.first(), Qt::UserRole, Qt::MatchFixedString)));

    auto* selecionar = new QPushButton(TextosPesquisa::botaoSelecionar(), this);
    auto* cancelar = new QPushButton(TextosPesquisa::botaoCancelar(), this);
    // As the default button, it is triggered by Enter, including Enter pressed in the search box.
    selecionar->setDefault(true);
    connect(selecionar, &QPushButton::clicked, this, &DialogoPesquisa::seleciona);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_grade, &QTableView::doubleClicked, this, &DialogoPesquisa::seleciona);
    // textEdited fires only on user edits, so the setText inside localiza does not call localiza
    // again.
    connect(m_localizar, &QLineEdit::textEdited, this, &DialogoPesquisa::localiza);
    connect(m_localizarPor, &QComboBox::currentIndexChanged, this, [this] {
        // Reorders by the newly chosen column and repeats the current search in that order.
        m_dados->ordenaLocal({m_localizarPor->currentData().toString()});
        localiza(m_localizar->text());
    });
    // seleciona reads the dataset's current record, so a row picked with the mouse or the keyboard
    // must move recNo.
    connect(m_grade->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& i) { m_dados->setRecNo(i.row()); });

    auto* busca = new QHBoxLayout;
    busca->addWidget(rotuloLocalizar);
    busca->addWidget(m_localizar, 1);
    busca->addWidget(rotuloPor);
    busca->addWidget(m_localizarPor);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(selecionar);
    botoes->addWidget(cancelar);
    auto* l = new QVBoxLayout(this);
    l->addLayout(busca);
    l->addWidget(m_grade, 1);
    l->addLayout(botoes);
    resize(640, 420);
    // Shows the record that was current when the dialog was built.
    sincronizaLinha();
    m_localizar->setFocus();
}

void DialogoPesquisa::localiza(const QString& texto)
{
    // Chamado também por quem abre a lista já com texto (caixa armada com F2).
    if (m_localizar->text() != texto)
        m_localizar->setText(texto);
    const QString coluna = m_localizarPor->currentData().toString();
    // Empty text or a failed search leaves the selection where it is.
    if (!texto.isEmpty() && m_dados->locate(coluna, texto, true, true))
        sincronizaLinha();
}

void DialogoPesquisa::posicionaNaChave(const QVariant& chave)
{
    // A null key or a key that is not found leaves the current row unchanged.
    if (!chave.isNull() && m_dados->locate(m_decl.chave, chave))
        sincronizaLinha();
}

void DialogoPesquisa::sincronizaLinha()
{
    // A negative recNo means there is no current record, for example in an empty dataset; in that
    // case nothing is selected.
    if (m_dados->recNo() >= 0) {
        m_grade->selectRow(m_dados->recNo());
        m_grade->scrollTo(m_modelo->index(m_dados->recNo(), 0));
    }
}

void DialogoPesquisa::seleciona()
{
    // With no current record the dialog stays open and nothing is chosen.
    if (m_dados->recNo() < 0)
        return;
    // The key is stored before accept, so chaveEscolhida is already valid when exec returns.
    m_escolhida = m_dados->value(m_decl.chave);
    accept();
}
