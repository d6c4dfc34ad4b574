/*
 * Builds the "Localizar" dialog: a labelled text field plus a button box. The dialog only emits
 * localizar with the typed text and leaves the searching to whoever connects to it.
 */
#include "textprint/PFLocaliza.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFLocalizaTexto::TFLocalizaTexto(QWidget* pai) : QDialog(pai)
{
    setObjectName(QStringLiteral("FLocalizaTexto"));
    setWindowTitle(QStringLiteral("Localizar"));

    auto* rotulo = new QLabel(QStringLiteral("&Localizar:"), this);
    EditTexto = new QLineEdit(this);
    EditTexto->setObjectName(QStringLiteral("EditTexto"));
    EditTexto->setMinimumWidth(260);
    // The buddy makes Alt+L in the label's mnemonic move focus to the field.
    rotulo->setBuddy(EditTexto);

    auto* botoes = new QDialogButtonBox(this);
    BtnLocalizar = botoes->addButton(QStringLiteral("L&ocalizar próxima"), QDialogButtonBox::AcceptRole);
    BtnLocalizar->setObjectName(QStringLiteral("BtnLocalizar"));
    // As the default button, it is triggered by Enter in the field.
    BtnLocalizar->setDefault(true);
    botoes->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);

    auto* linha = new QHBoxLayout;
    linha->addWidget(rotulo);
    linha->addWidget(EditTexto, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(linha);
    layout->addWidget(botoes);

    // Only localizar is emitted, and accept() is not called, so the dialog stays open for more
    // searches. Only the Cancel button closes it.
    connect(botoes, &QDialogButtonBox::accepted, this, [this] { emit localizar(EditTexto->text()); });
    connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
}
