/*
 * A modal dialog that is shown at startup when the database schema is behind. It lists what is
 * missing and asks for a MariaDB administrator account. atualizar opens a separate named
 * connection with those credentials and runs esquema::atualizaBanco on it. It then closes and
 * removes that connection, and either accepts the dialog or writes the server's explanation into
 * MemoResultado. esquemaProntoNaPartida reads the state on the program's own connection, shows the
 * dialog only when an update is needed, then reads the state again and lets startup continue only
 * if the result is EmDia.
 */
#include "app/TelaAtualizaEsquema.h"

#include "core/DadosTabelas.h"
#include "core/EsquemaBanco.h"
#include "ui/CursorDeEspera.h"
#include "ui/TelaMensagem.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// A fixed name for the administrator connection. It keeps that connection apart from the program's
// own connection and lets removeDatabase find it again by name after the handle is gone.
const char* const kConexaoAdmin = "esquema_admin";
}

TTelaAtualizaEsquema::TTelaAtualizaEsquema(const Configuracao& cfg, const esquema::Estado& estado, QWidget* parent)
    : QDialog(parent), m_cfg(cfg)
{
    setObjectName(QStringLiteral("TelaAtualizaEsquema"));
    setWindowTitle(QStringLiteral("Atualização do Banco de Dados"));
    setModal(true);
    setMinimumWidth(520);

    auto* titulo = new QLabel(QStringLiteral("<b>O banco de dados \"%1\" precisa ser atualizado</b>")
                                  .arg(cfg.dataBase.toHtmlEscaped()),
                              this);
    auto* situacao = new QLabel(esquema::descreveEstado(estado).join(QLatin1Char('\n')), this);
    situacao->setWordWrap(true);
    auto* aviso = new QLabel(QStringLiteral("Faça antes uma cópia de segurança do banco. Informe uma conta de "
                                            "administrador do MariaDB para aplicar os passos; a senha não é guardada."),
                             this);
    aviso->setWordWrap(true);

    EdtAdministrador = new QLineEdit(this);
    EdtAdministrador->setObjectName(QStringLiteral("EdtAdministrador"));
    EdtAdministrador->setMaxLength(80);
    EdtSenha = new QLineEdit(this);
    EdtSenha->setObjectName(QStringLiteral("EdtSenha"));
    EdtSenha->setEchoMode(QLineEdit::Password);
    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Usuário administrador:"), EdtAdministrador);
    campos->addRow(QStringLiteral("Senha:"), EdtSenha);

    MemoResultado = new QPlainTextEdit(this);
    MemoResultado->setObjectName(QStringLiteral("MemoResultado"));
    MemoResultado->setReadOnly(true);
    MemoResultado->setPlaceholderText(QStringLiteral("Comando e mensagem do servidor, se um passo falhar."));
    MemoResultado->setFixedHeight(110);

    BtnAtualizar = new QPushButton(QIcon(QStringLiteral(":/imagens/confirmar.png")), QStringLiteral("&Atualizar"), this);
    BtnSair = new QPushButton(QIcon(QStringLiteral(":/imagens/cancelar.png")), QStringLiteral("&Sair"), this);
    BtnAtualizar->setDefault(true);
    connect(BtnAtualizar, &QPushButton::clicked, this, &TTelaAtualizaEsquema::atualizar);
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtnAtualizar);
    botoes->addWidget(BtnSair);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(titulo);
    layout->addWidget(situacao);
    layout->addWidget(aviso);
    layout->addLayout(campos);
    layout->addWidget(MemoResultado);
    layout->addLayout(botoes);
    EdtAdministrador->setFocus();
}

void TTelaAtualizaEsquema::atualizar()
{
    // Only the user name is required. An empty password is passed on to the server as typed.
    if (EdtAdministrador->text().trimmed().isEmpty()) {
        mostraMensagem(tituloAtencao(), {QStringLiteral("Informe o usuário administrador.")}, this);
        EdtAdministrador->setFocus();
        return;
    }
    // The result is declared outside the inner block so it survives after the block destroys the
    // QSqlDatabase handle.
    esquema::Resultado r;
    {
        // The wait cursor lives only until the closing brace, so it covers the connection attempt
        // and the update, and nothing after them.
        const CursorDeEspera espera;
        QString erro;
        QSqlDatabase admin = esquema::abreConexaoAdmin(m_cfg, EdtAdministrador->text().trimmed(), EdtSenha->text(),
                                                       QLatin1String(kConexaoAdmin), &erro);
        // If the connection did not open, no update runs and r keeps its default state; the
        // connection error becomes the message.
        if (admin.isOpen())
            r = esquema::atualizaBanco(admin);
        else
            r.mensagem = QStringLiteral("Não foi possível conectar como administrador: ") + erro;
        admin.close();
    }
    // Qt wants every QSqlDatabase copy out of scope before removeDatabase. That is why this call
    // sits after the block in which admin was destroyed.
    QSqlDatabase::removeDatabase(QLatin1String(kConexaoAdmin));
    if (r.ok) {
        // On success the typed password is cleared before the dialog closes.
        EdtSenha->clear();
        accept();
        return;
    }
    // On failure the dialog stays open. The description lines go into the memo, and the password
    // is selected so a retry can overwrite it.
    MemoResultado->setPlainText(r.descricao().join(QLatin1Char('\n')));
    EdtSenha->setFocus();
    EdtSenha->selectAll();
}

bool esquemaProntoNaPartida(TDados& dados)
{
    // The state is read on the connection the program already opened, not on the administrator
    // connection.
    esquema::Estado e = esquema::estadoBanco(dados.Conexao());
    if (e.precisaAtualizar()) {
        TTelaAtualizaEsquema tela(dados.configuracao(), e);
        // Dismissing the dialog (Sair or Esc) rejects it, and the program must end.
        if (tela.exec() != QDialog::Accepted)
            return false;
        // The state is read again because a successful dialog does not by itself prove the schema
        // is now current.
        e = esquema::estadoBanco(dados.Conexao());
    }
    // Only EmDia allows startup to go on. Any other situation, whether or not an update was
    // attempted, shows its description and returns false.
    if (e.situacao == esquema::Situacao::EmDia)
        return true;
    mostraMensagem(tituloAtencao(), esquema::descreveEstado(e));
    return false;
}
