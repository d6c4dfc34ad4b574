/*
 * Checks who is at the command line with the same login and rights as the windows.
 * senhaLinhaComando takes the password from RODAFRETE_SENHA or from a terminal prompt without
 * echo. confereUsuario rereads the user list, refuses when no user exists yet, logs in with the
 * user and password upper-cased, and then checks the requested right. Whenever a refusal could
 * come from a server that stopped answering, conexaoViva probes the connection so that the message
 * and *conexaoPerdida report the lost connection instead.
 */
#include "core/AcessoLinhaComando.h"

#include "core/DadosTabelas.h"
#include "core/DadosTabelas2.h"
#include "core/Login.h"
#include "core/Permissoes.h"

#include <QSqlQuery>
#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace acesso {

QString senhaLinhaComando(const QString& usuario)
{
    if (qEnvironmentVariableIsSet("RODAFRETE_SENHA"))
        return QString::fromLocal8Bit(qgetenv("RODAFRETE_SENHA"));
    // Without the variable and without a terminal (for example, piped input), this returns an
    // empty password at once rather than waiting for input.
    if (!isatty(STDIN_FILENO))
        return {};
    std::fprintf(stderr, "Senha de %s: ", usuario.toLocal8Bit().constData());
    std::fflush(stderr);
    termios antes{};
    // Echo is turned off only if the terminal settings could be read, and the same settings are
    // put back after the read. TCSAFLUSH also drops input typed before the prompt.
    const bool semEco = tcgetattr(STDIN_FILENO, &antes) == 0;
    if (semEco) {
        termios agora = antes;
        agora.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &agora);
    }
    // fgets stops at 511 bytes, so a longer password is cut there.
    char linha[512] = {};
    const bool leu = std::fgets(linha, sizeof linha, stdin) != nullptr;
    if (semEco)
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &antes);
    std::fputc('\n', stderr);
    if (!leu)
        return {};
    QString senha = QString::fromLocal8Bit(linha);
    // Drops any trailing newlines and carriage returns. For example, "abc\r\n" becomes "abc".
    while (senha.endsWith(QLatin1Char('\n')) || senha.endsWith(QLatin1Char('\r')))
        senha.chop(1);
    return senha;
}

bool conexaoViva(const QSqlDatabase& db)
{
    if (!db.isOpen())
        return false;
    QSqlQuery q(db);
    // True only when a trivial query actually runs, so a connection that is open but dead counts
    // as lost.
    return q.exec(QStringLiteral("SELECT 1"));
}

QString textoConexaoPerdida()
{
    return QStringLiteral("Conexão com o banco de dados perdida (o servidor não responde ou caiu); nada mais foi feito.");
}

QString confereUsuario(TDados2& d2, const QString& usuario, const QString& direito, bool modificacao,
                       bool* conexaoPerdida)
{
    *conexaoPerdida = false;
    auto perdida = [&] {
        *conexaoPerdida = true;
        return textoConexaoPerdida();
    };
    if (usuario.isEmpty())
        return textoRecusaLogin(ResultadoLogin::InformeUsuario)
            + QStringLiteral(" (--usuario NOME; a senha na variável de ambiente RODAFRETE_SENHA ou digitada no terminal)");
    // Lista de usuários lida agora; sem usuários o primeiro acesso criaria um:
    // isso só pela janela de login.
    d2.CDUsuario->close();
    if (primeiroAcesso(d2)) {
        if (Dados() && !conexaoViva(Dados()->Conexao()))
            return perdida();
        return textoRecusaLogin(ResultadoLogin::UsuarioNaoCadastrado);
    }
    const QString senha = senhaLinhaComando(usuario);
    const ResultadoLogin r = efetuaLogin(d2, usuario.toUpper(), senha.toUpper());
    // A failed login, or a connection found dead right after it, is reported as a lost connection
    // when the server no longer answers. Otherwise it gets the generic failure text.
    if (r == ResultadoLogin::Falhou || (Dados() && !conexaoViva(Dados()->Conexao())))
        return Dados() && !conexaoViva(Dados()->Conexao()) ? perdida() : QStringLiteral("Falha ao conferir o usuário.");
    if (r != ResultadoLogin::Entrou)
        return textoRecusaLogin(r);
    // An empty right means login only.
    if (direito.isEmpty())
        return {};
    if (!Permissoes::verifica(direito) || (modificacao && !Permissoes::podeModificar())) {
        // Direitos que não carregaram porque o servidor caiu não são "sem permissão".
        if (Dados() && !conexaoViva(Dados()->Conexao()))
            return perdida();
        return QStringLiteral("Usuário sem permissão de acesso! (precisa do direito \"%1\"%2)")
            .arg(direito, modificacao ? QStringLiteral(" com modificação") : QString());
    }
    return {};
}

}
