/*
 * Builds a frameless, fixed-size modal login dialog with an editable user-name combo and a
 * password field, both forced to upper case, and passes the typed pair to efetuaLogin. On each
 * show it centres itself, closes the user dataset, asks primeiroAcesso whether this is a first
 * access, and fills the combo with every name in CDUsuario. When primeiroAcesso returned true, a
 * notice is queued to appear once the dialog is on screen. Continuar, or Enter in the password
 * field, runs continuar, which accepts the dialog only on ResultadoLogin::Entrou. Cancelar rejects
 * it.
 */
#include "app/TelaSenha.h"
#include "core/DadosTabelas2.h"
#include "core/Login.h"
#include "ui/Maiusculas.h"
#include "ui/TelaMensagem.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

TFSenha::TFSenha(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FSenha"));
    setWindowTitle(tituloAcessoSistema());
    setModal(true);
    setFixedSize(336, 141);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral(
        "TFSenha { background: white; border: 1px solid #5b6b7c; }"
        "QLabel#Titulo { color: #1d4a80; font-weight: bold; }"
        "QFrame#Faixa { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #e9eef5, stop:1 #ffffff); }"));

    auto* faixa = new QFrame(this);
    faixa->setObjectName(QStringLiteral("Faixa"));
    auto* figura = new QLabel(faixa);
    figura->setPixmap(QIcon(QStringLiteral(":/imagens/login.svg")).pixmap(88, 88));
    figura->setAlignment(Qt::AlignCenter);
    auto* lFaixa = new QVBoxLayout(faixa);
    lFaixa->setContentsMargins(6, 6, 6, 6);
    lFaixa->addWidget(figura);
    faixa->setFixedWidth(104);

    auto* titulo = new QLabel(tituloAcessoSistema(), this);
    titulo->setObjectName(QStringLiteral("Titulo"));

    // With NoInsert, a typed name is never added to the list. continuar reads currentText, so both
    // typed and picked names work.
    EdtUsuario = new QComboBox(this);
    EdtUsuario->setObjectName(QStringLiteral("EdtUsuario"));
    EdtUsuario->setEditable(true);
    EdtUsuario->setInsertPolicy(QComboBox::NoInsert);
    // Thirty characters matches the length the user screen declares for the login column.
    EdtUsuario->lineEdit()->setMaxLength(30);
    forcaMaiusculas(EdtUsuario->lineEdit());
    // O foco fica na própria caixa (a linha de edição a tem como procuradora).
    EdtUsuario->installEventFilter(this);

    EdtSenha = new QLineEdit(this);
    EdtSenha->setObjectName(QStringLiteral("EdtSenha"));
    EdtSenha->setEchoMode(QLineEdit::Password);
    forcaMaiusculas(EdtSenha);
    EdtSenha->installEventFilter(this);

    BtnContinuar = new QPushButton(QIcon(QStringLiteral(":/imagens/confirmar.png")), QStringLiteral("Continuar"), this);
    BtnCancelar = new QPushButton(QIcon(QStringLiteral(":/imagens/cancelar.png")), QStringLiteral("Cancelar"), this);
    BtnContinuar->setObjectName(QStringLiteral("BtnContinuar"));
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    // Neither button becomes the dialog's default, so Enter is left entirely to eventFilter.
    BtnContinuar->setAutoDefault(false);
    BtnCancelar->setAutoDefault(false);
    connect(BtnContinuar, &QPushButton::clicked, this, &TFSenha::continuar);
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);

    auto* campos = new QGridLayout;
    campos->setVerticalSpacing(3);
    campos->addWidget(titulo, 0, 0, 1, 2);
    campos->addWidget(new QLabel(QStringLiteral("Nome do Usuário"), this), 1, 0, 1, 2);
    campos->addWidget(EdtUsuario, 2, 0, 1, 2);
    campos->addWidget(new QLabel(QStringLiteral("Senha de Acesso"), this), 3, 0, 1, 2);
    campos->addWidget(EdtSenha, 4, 0, 1, 2);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtnContinuar);
    botoes->addWidget(BtnCancelar);
    auto* direita = new QVBoxLayout;
    direita->setContentsMargins(8, 6, 8, 6);
    direita->addLayout(campos);
    direita->addStretch();
    direita->addLayout(botoes);
    auto* principal = new QHBoxLayout(this);
    principal->setContentsMargins(1, 1, 1, 1);
    principal->setSpacing(0);
    principal->addWidget(faixa);
    principal->addLayout(direita, 1);
}

void TFSenha::carregaUsuarios()
{
    const ClientDataSet* u = Dados2()->CDUsuario;
    EdtUsuario->clear();
    for (int i = 0; i < u->recordCount(); ++i)
        EdtUsuario->addItem(u->valueAt(i, QStringLiteral("nome")).toString());
    // Index -1 and empty edit text start the dialog with no user preselected, even though the list
    // was just filled.
    EdtUsuario->setCurrentIndex(-1);
    EdtUsuario->setEditText(QString());
}

void TFSenha::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    // Moves the dialog so its centre lands on the available-area centre. For example, with a
    // 1920x1080 area the centre is (960,540); the 336x141 rect centre is (167,70), so the dialog
    // moves to (793,470).
    if (const QScreen* tela = screen())
        move(tela->availableGeometry().center() - rect().center());
    TDados2* d2 = Dados2();
    // Closed on every show, before primeiroAcesso and carregaUsuarios use it, so no rows are kept
    // from an earlier show.
    d2->CDUsuario->close();
    const bool primeiro = primeiroAcesso(*d2);
    carregaUsuarios();
    EdtUsuario->setFocus();
    if (primeiro)
        QTimer::singleShot(0, this, [this] {
            mostraMensagem(tituloAtencao(), {textoPrimeiroAcesso()}, this);
            EdtUsuario->setFocus();
        });
}

bool TFSenha::eventFilter(QObject* alvo, QEvent* evento)
{
    if (evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        // Both the main Return key and the keypad Enter count.
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            if (alvo == EdtSenha)
                continuar();
            else
                EdtSenha->setFocus();
            // Consuming the key keeps QDialog's own Enter handling from acting on the same press.
            return true;
        }
    }
    return QDialog::eventFilter(alvo, evento);
}

void TFSenha::continuar()
{
    const ResultadoLogin r = efetuaLogin(*Dados2(), EdtUsuario->currentText(), EdtSenha->text());
    switch (r) {
    case ResultadoLogin::Entrou:
        accept();
        return;
    // No message and no focus change; both fields keep what was typed.
    case ResultadoLogin::Falhou:
        return;
    // Only the user name is at issue, so the password is kept and focus goes to the name.
    case ResultadoLogin::InformeUsuario:
        mostraMensagem(tituloAcessoSistema(), {textoRecusaLogin(r)}, this);
        EdtUsuario->setFocus();
        return;
    // Every other refusal is shown with the text textoRecusaLogin gives for that result.
    default:
        mostraMensagem(tituloAcessoSistema(), {textoRecusaLogin(r)}, this);
        // A próxima tentativa começa do zero, sem somar à senha recusada.
        EdtSenha->clear();
        EdtSenha->setFocus();
        return;
    }
}
