/*
 * Report combo whose edit text is a register key, chosen through a search dialog over the dataset
 * named by the lookup. Arrow-opened lists come from showPopup, and F2 only sets a flag so the next
 * user edit opens the list located on the typed text. abreLista clears that flag before the dialog
 * runs, so each F2 serves one opening.
 */
#include "reports/ComboPesquisa.h"

#include "core/DadosTabelas.h"
#include "ui/Maiusculas.h"
#include "ui/DialogoPesquisa.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>

ComboPesquisa::ComboPesquisa(CadastroPesquisa cadastro, QWidget* parent)
    : QComboBox(parent)
    , m_pesquisa(pesquisaRelatorio(cadastro))
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("AAA-0000")) + 48);
    setToolTip(m_pesquisa.lista.tituloJanela);
    // Text keys are forced to upper case; numeric keys accept only up to nine digits.
    if (m_pesquisa.chaveTexto)
        forcaMaiusculas(lineEdit());
    else
        lineEdit()->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), this));
    // textEdited fires only on user typing, so setEditText calls never open the list.
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString& texto) {
        if (m_armada && !texto.isEmpty())
            abreLista(texto);
    });
}

ClientDataSet* ComboPesquisa::dados() const
{
    return Dados() ? Dados()->cd(m_pesquisa.lista.nomeCurto) : nullptr;
}

QString ComboPesquisa::descricao() const
{
    ClientDataSet* cd = dados();
    // No dataset or blank value gives empty text; a closed dataset is opened on demand.
    if (!cd || valor().isEmpty())
        return {};
    if (!cd->isOpen())
        cd->open();
    // A numeric key is converted to match the dataset's key type; blank text was already rejected
    // above.
    const QVariant chave = m_pesquisa.chaveTexto ? QVariant(valor()) : QVariant(valor().toLongLong());
    return cd->procura(m_pesquisa.lista.chave, chave, m_pesquisa.lista.descricao).toString();
}

void ComboPesquisa::showPopup()
{
    abreLista();
}

void ComboPesquisa::abreLista(const QString& textoInicial)
{
    // Disarmed before the dialog, so the typing that follows does not reopen it.
    m_armada = false;
    ClientDataSet* cd = dados();
    if (!cd)
        return;
    DialogoPesquisa dialogo(m_pesquisa.lista, cd, window());
    if (!textoInicial.isEmpty())
        dialogo.localiza(textoInicial);
    if (dialogo.exec() == QDialog::Accepted)
        setEditText(dialogo.chaveEscolhida().toString());
    else if (!textoInicial.isEmpty())
        setEditText(QString()); // o texto digitado era só a localização
    lineEdit()->selectAll();
}

void ComboPesquisa::keyPressEvent(QKeyEvent* e)
{
    // F2 is consumed here and never reaches QComboBox.
    if (e->key() == Qt::Key_F2) {
        m_armada = true;
        return;
    }
    QComboBox::keyPressEvent(e);
}
