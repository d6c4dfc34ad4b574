/*
 * Manages throwaway MariaDB databases for tests. Host, port, user and password come from RF_TEST_*
 * environment variables, with defaults for all but the password. Creating and dropping databases
 * and accounts, and running whole SQL files, go through the mariadb command-line client, while the
 * schema steps run over a Qt admin connection. Each database is named after the suite suffix and
 * the process id and gets a daily account of the same name. That account's password is fixed for
 * the process, so configuracaoContaDiaria can log in with it.
 */
#include "tests/BancoTeste.h"

#include "core/EsquemaBanco.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

namespace BancoTeste {
namespace {
QString host() { return qEnvironmentVariable("RF_TEST_HOST", QStringLiteral("127.0.0.1")); }
// An unset, empty or non-numeric RF_TEST_PORT reads as 0 and falls back to 3306.
int porta() { return qEnvironmentVariableIntValue("RF_TEST_PORT") ? qEnvironmentVariableIntValue("RF_TEST_PORT") : 3306; }
QString usuario() { return qEnvironmentVariable("RF_TEST_USER", QStringLiteral("root")); }
QString senha() { return qEnvironmentVariable("RF_TEST_PASSWORD"); }

// Senha da conta do dia a dia dos bancos deste processo (só vive no teste).
QString senhaContaDiaria()
{
    // Built once per process, so criaBanco and configuracaoContaDiaria always use the same value.
    static const QString s = QStringLiteral("Dia%1a%2").arg(QCoreApplication::applicationPid()).arg(qHash(host()) % 9973);
    return s;
}

bool rodaCliente(const QStringList& args, const QString& arquivoEntrada, QString* erro)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MYSQL_PWD"), senha()); // fora da linha de comando
    p.setProcessEnvironment(env);
    // The file becomes the client's standard input, which is how aplicaArquivoSql runs a whole
    // script.
    if (!arquivoEntrada.isEmpty())
        p.setStandardInputFile(arquivoEntrada);
    QStringList todos{QStringLiteral("--protocol=TCP"), QStringLiteral("-h"), host(), QStringLiteral("-P"),
                      QString::number(porta()), QStringLiteral("-u"), usuario(),
                      QStringLiteral("--default-character-set=utf8mb4")};
    todos += args;
    p.start(QStringLiteral("mariadb"), todos);
    // Waits up to 600000 ms; a timeout, a crash or a non-zero exit fails with the client's stderr
    // plus Qt's process error text.
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (erro)
            *erro = QString::fromUtf8(p.readAllStandardError()) + p.errorString();
        return false;
    }
    return true;
}
}

// Only RF_TEST_HOST decides whether tests run; the other settings have defaults.
bool servidorDisponivel() { return !qEnvironmentVariableIsEmpty("RF_TEST_HOST"); }

QString pastaFontes() { return QStringLiteral(RF_SOURCE_DIR); }

QString criaBanco(const QString& sufixo, bool aplicaEsquema, QString* erro)
{
    // E.g. suffix "Acerto" in process 4321 gives rft_acerto_4321, so suites and parallel runs do
    // not share a database.
    const QString banco = QStringLiteral("rft_%1_%2").arg(sufixo.toLower()).arg(QCoreApplication::applicationPid());
    // Dropping first replaces a database left behind by an earlier run that had the same name.
    if (!rodaCliente({QStringLiteral("-e"), QStringLiteral("DROP DATABASE IF EXISTS `%1`; CREATE DATABASE `%1` "
                                                           "CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci")
                                                .arg(banco)},
                     QString(), erro))
        return {};
    if (aplicaEsquema && !aplicaPassos(banco, erro))
        return {};
    // Conta do dia a dia só deste banco, com os mesmos direitos que scripts/run dá.
    if (!rodaCliente({QStringLiteral("-e"),
                      QStringLiteral("DROP USER IF EXISTS '%1'@'%'; CREATE USER '%1'@'%' IDENTIFIED BY '%2'; "
                                     "GRANT %3 ON `%1`.* TO '%1'@'%'")
                          .arg(banco, senhaContaDiaria(), esquema::privilegiosContaDiaria())},
                     QString(), erro))
        return {};
    return banco;
}

bool aplicaPassos(const QString& banco, QString* erro)
{
    const QString nome = QStringLiteral("passos_") + banco;
    bool ok = false;
    {
        QString falha;
        QSqlDatabase admin = esquema::abreConexaoAdmin(configuracao(banco), usuario(), senha(), nome, &falha);
        if (admin.isOpen()) {
            const esquema::Resultado r = esquema::atualizaBanco(admin);
            ok = r.ok;
            falha = r.descricao().join(QLatin1Char('\n'));
        }
        if (!ok && erro)
            *erro = falha;
    }
    QSqlDatabase::removeDatabase(nome);
    return ok;
}

void apagaBanco(const QString& banco)
{
    // Errors are ignored, and an empty name does nothing, so teardown after a failed criaBanco is
    // harmless.
    if (!banco.isEmpty())
        rodaCliente({QStringLiteral("-e"), QStringLiteral("DROP DATABASE IF EXISTS `%1`; DROP USER IF EXISTS '%1'@'%'")
                                               .arg(banco)},
                    QString(), nullptr);
}

bool aplicaArquivoSql(const QString& banco, const QString& arquivo, QString* erro)
{
    return rodaCliente({banco}, arquivo, erro);
}

Configuracao configuracao(const QString& banco)
{
    Configuracao c;
    c.hostName = host() + QLatin1Char(':') + QString::number(porta());
    c.dataBase = banco;
    c.userName = usuario();
    c.passWord = senha();
    return c;
}

Configuracao configuracaoContaDiaria(const QString& banco)
{
    Configuracao c = configuracao(banco);
    // The daily account has the same name as the database, as created in criaBanco.
    c.userName = banco;
    c.passWord = senhaContaDiaria();
    return c;
}

QSqlDatabase conecta(const QString& banco, const QString& nomeConexao)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), nomeConexao);
    db.setHostName(host());
    db.setPort(porta());
    db.setDatabaseName(banco);
    db.setUserName(usuario());
    db.setPassword(senha());
    // The handle is returned even when open fails; callers check isOpen or lastError.
    db.open();
    return db;
}

}
