/*
 * Modal client search over the shared query dataset from Consultas()->QBuscaCliente(). A
 * three-column model feeds the grid. The combo picks a local sort, and each keystroke in the
 * search box moves the dataset's current record through locate. On show, the dataset is opened
 * only if it is closed, then sorted by razao and placed on its first record. Selecting reads the
 * six block columns from the current record and passes them to the caller's filler chosen by its
 * Lado, then accepts; a Lado other than "1" or "2" fills nothing.
 */
#include "registers/TelaBuscaClientes.h"
#include "core/ClientDataSet.h"
#include "core/DadosConsultas.h"
#include "ui/Maiusculas.h"
#include "core/ModeloDataSet.h"
#include "ui/GradeLista.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace {
const QStringList& colunasBloco()
{
    // Callers receive these values by position, razao first and inscricao last, so reordering this
    // list changes what each filler gets.
    static const QStringList c{QStringLiteral("razao"), QStringLiteral("endereco"), QStringLiteral("cidade"),
                               QStringLiteral("uf"), QStringLiteral("cnpj"), QStringLiteral("inscricao")};
    return c;
}
}

TFBuscaClientes::TFBuscaClientes(ChamadorBuscaClientes* chamador, QWidget* parent)
    : QDialog(parent), m_chamador(chamador), m_dados(Consultas()->QBuscaCliente())
{
    setObjectName(QStringLiteral("FBuscaClientes"));
    setWindowTitle(QStringLiteral("Clientes"));
    setModal(true);
    // Each column is given as field name, header title and a number; the model is parented to the
    // dialog and goes with it.
    m_modelo = new ModeloDataSet(m_dados,
                                 {{QStringLiteral("id_cliente"), QStringLiteral("Código"), 7},
                                  {QStringLiteral("razao"), QStringLiteral("Razão Social"), 40},
                                  {QStringLiteral("cidade"), QStringLiteral("Cidade"), 24}},
                                 this);
    montaTela();
    resize(640, 440);
}

void TFBuscaClientes::montaTela()
{
    CmbOrdem = new QComboBox(this);
    CmbOrdem->setObjectName(QStringLiteral("CmbOrdem"));
    CmbOrdem->addItems({QStringLiteral("Razão Social"), QStringLiteral("Cidade")});
    EdtConsulta = new QLineEdit(this);
    EdtConsulta->setObjectName(QStringLiteral("EdtConsulta"));
    forcaMaiusculas(EdtConsulta);

    Grade = criaGradeLista(m_modelo, this);

    BtnSelecionar = new QPushButton(style()->standardIcon(QStyle::SP_DialogApplyButton), QStringLiteral("&Selecionar"), this);
    BtnCancelar = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("&Cancelar"), this);
    // With autoDefault off and no default button set, Enter in a field does not click either
    // button.
    for (QPushButton* b : {BtnSelecionar, BtnCancelar}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(100);
    }

    auto* topo = new QGridLayout;
    topo->setHorizontalSpacing(8);
    topo->addWidget(new QLabel(QStringLiteral("Ordem Consulta"), this), 0, 0);
    topo->addWidget(new QLabel(QStringLiteral("Consulta"), this), 0, 1);
    topo->addWidget(CmbOrdem, 1, 0);
    topo->addWidget(EdtConsulta, 1, 1);
    // Only column 1 stretches, so the search box takes all extra width.
    topo->setColumnStretch(1, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtnSelecionar);
    botoes->addWidget(BtnCancelar);
    auto* l = new QVBoxLayout(this);
    l->addLayout(topo);
    l->addWidget(Grade, 1);
    l->addLayout(botoes);

    // activated fires only on a user choice, not on setCurrentIndex, which is why showEvent
    // applies its own sort.
    connect(CmbOrdem, &QComboBox::activated, this, &TFBuscaClientes::escolheOrdem);
    connect(EdtConsulta, &QLineEdit::textChanged, this, &TFBuscaClientes::localiza);
    connect(BtnSelecionar, &QPushButton::clicked, this, &TFBuscaClientes::selecionar);
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(Grade, &QTableView::doubleClicked, this, &TFBuscaClientes::selecionar);
    // Lets arrow keys typed in the search box move the list's record; see eventFilter.
    EdtConsulta->installEventFilter(this);
}

void TFBuscaClientes::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    // screen() can be null, in which case the dialog stays where it is.
    if (const QScreen* tela = screen())
        move(tela->availableGeometry().center() - rect().center());
    // Aberta, a lista é reaproveitada sem reler o servidor.
    if (!m_dados->isOpen())
        m_dados->open();
    // Each show goes back to razao order, whatever was chosen last time; setCurrentIndex does not
    // emit activated, so the sort is applied by hand.
    CmbOrdem->setCurrentIndex(0);
    m_dados->ordenaLocal({QStringLiteral("razao")});
    m_dados->first();
    // Runs after the sort and first() have moved the dataset.
    sincronizaGradeLista(Grade);
    EdtConsulta->setFocus();
}

void TFBuscaClientes::escolheOrdem(int indice)
{
    // A direct call thus leaves the combo matching the order applied.
    CmbOrdem->setCurrentIndex(indice);
    // Index 1 sorts by city, then razao within a city; any other index falls back to razao alone.
    if (indice == 1)
        m_dados->ordenaLocal({QStringLiteral("cidade"), QStringLiteral("razao")});
    else
        m_dados->ordenaLocal({QStringLiteral("razao")});
    EdtConsulta->setFocus();
    // Selecting the text makes the next keystroke replace the old search.
    EdtConsulta->selectAll();
}

void TFBuscaClientes::localiza(const QString& texto)
{
    // Clearing the box leaves the current record where it is.
    if (texto.isEmpty())
        return;
    // Searches the column that leads the current sort: cidade for index 1, razao otherwise.
    const QString coluna = CmbOrdem->currentIndex() == 1 ? QStringLiteral("cidade") : QStringLiteral("razao");
    m_dados->locate(coluna, texto, true, true);
}

void TFBuscaClientes::selecionar()
{
    // Without a caller, or with a negative recNo, nothing is filled, yet accept() still runs and
    // the dialog closes as accepted.
    if (m_chamador && m_dados->recNo() >= 0) {
        QStringList valores;
        for (const QString& c : colunasBloco())
            valores << m_dados->value(c).toString();
        // For example, Lado "1" sends the six values to preencheRemetente and "2" to
        // preencheDestinatario.
        if (m_chamador->Lado == QLatin1String("1"))
            m_chamador->preencheRemetente(valores);
        else if (m_chamador->Lado == QLatin1String("2"))
            m_chamador->preencheDestinatario(valores);
    }
    accept();
}

bool TFBuscaClientes::eventFilter(QObject* alvo, QEvent* evento)
{
    // When setaAndaNaLista reports the event as handled, the key is consumed and never reaches the
    // search box.
    if (alvo == EdtConsulta && setaAndaNaLista(evento, m_dados))
        return true;
    return QDialog::eventFilter(alvo, evento);
}
