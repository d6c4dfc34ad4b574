/*
 * A dialog that asks where the database server is. Its fields start from an initial Configuracao,
 * with fallback values for the server and database name. The accept override refuses to close
 * while a required text field is blank. configuracao() builds a new Configuracao from the fields
 * and joins the server and port into hostName. perguntaConfiguracaoBanco runs the dialog modally
 * and overwrites the caller's configuration only when the dialog was accepted.
 */
#include "app/TelaConfiguracaoBanco.h"
#include "ui/TelaMensagem.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TFConfiguracaoBanco::TFConfiguracaoBanco(const Configuracao& inicial, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FConfiguracaoBanco"));
    setWindowTitle(QStringLiteral("Rodafrete - Banco de Dados"));
    setWindowIcon(QIcon(QStringLiteral(":/logo.svg")));
    auto* explica = new QLabel(QStringLiteral("Informe o servidor MariaDB/MySQL onde ficam os dados do escritório.\n"
                                              "Peça estes dados a quem instalou o servidor."),
                               this);
    // An empty host in the initial configuration is shown as the local address so the field is
    // never blank at first.
    EdtServidor = new QLineEdit(inicial.host().isEmpty() ? QStringLiteral("127.0.0.1") : inicial.host(), this);
    EdtPorta = new QSpinBox(this);
    // The range covers the valid TCP ports, so the port needs no check in accept.
    EdtPorta->setRange(1, 65535);
    EdtPorta->setValue(inicial.porta());
    EdtBanco = new QLineEdit(inicial.dataBase.isEmpty() ? QStringLiteral("rodafrete") : inicial.dataBase, this);
    EdtUsuario = new QLineEdit(inicial.userName, this);
    EdtSenha = new QLineEdit(inicial.passWord, this);
    EdtSenha->setEchoMode(QLineEdit::Password);

    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("&Servidor:"), EdtServidor);
    campos->addRow(QStringLiteral("&Porta:"), EdtPorta);
    campos->addRow(QStringLiteral("&Banco:"), EdtBanco);
    campos->addRow(QStringLiteral("&Usuário:"), EdtUsuario);
    campos->addRow(QStringLiteral("S&enha:"), EdtSenha);

    auto* botoes = new QDialogButtonBox(this);
    botoes->addButton(QStringLiteral("&Gravar"), QDialogButtonBox::AcceptRole);
    botoes->addButton(QStringLiteral("&Cancelar"), QDialogButtonBox::RejectRole);
    // The Gravar button leads to the accept override below, which runs the required-field check
    // before the base accept.
    connect(botoes, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* l = new QVBoxLayout(this);
    l->addWidget(explica);
    l->addLayout(campos);
    l->addWidget(botoes);
    setMinimumWidth(420);
}

Configuracao TFConfiguracaoBanco::configuracao() const
{
    // A fresh Configuracao is built here, so any member not set below takes its default value, not
    // the value from inicial.
    Configuracao c;
    // The server and port are joined into one field. For example, "db.local" with port 3307 gives
    // "db.local:3307".
    c.hostName = EdtServidor->text().trimmed() + QLatin1Char(':') + QString::number(EdtPorta->value());
    c.dataBase = EdtBanco->text().trimmed();
    c.userName = EdtUsuario->text().trimmed();
    // The password is not trimmed, so leading and trailing spaces are kept.
    c.passWord = EdtSenha->text();
    return c;
}

void TFConfiguracaoBanco::accept()
{
    // The fields are checked in this order, and focus goes to the first blank one. The password is
    // optional.
    const std::pair<QLineEdit*, const char*> obrigatorios[] = {
        {EdtServidor, "Informe o Servidor!"}, {EdtBanco, "Informe o Banco!"}, {EdtUsuario, "Informe o Usuário!"}};
    for (const auto& [campo, mensagem] : obrigatorios) {
        if (campo->text().trimmed().isEmpty()) {
            mostraMensagem(tituloAtencao(), {QString::fromUtf8(mensagem)}, this);
            campo->setFocus();
            return;
        }
    }
    QDialog::accept();
}

bool perguntaConfiguracaoBanco(Configuracao& cfg)
{
    TFConfiguracaoBanco janela(cfg);
    if (janela.exec() != QDialog::Accepted)
        return false;
    // cfg is changed only on this accepted path, so the caller's values survive a cancel.
    cfg = janela.configuracao();
    return true;
}
