/*
 * Runs the windowless "banco" command and returns a process exit code from the Saida values. The
 * arguments after the command word are parsed into a Pedido. A Configuracao is built from the .ini
 * file or the installation defaults, with the command-line overrides applied on top. One MySQL
 * connection is opened under a fixed name, as administrator when a user is given. The schema state
 * is printed, and for "atualizar" the missing steps are applied. The connection is closed and
 * removed only after its handle has gone out of scope.
 */
#include "app/ComandoBanco.h"

#include "core/Configuracao.h"
#include "core/EsquemaBanco.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSqlError>
#include <QTextStream>

namespace {
// Exit codes of the command. Pendente also covers every schema situation that codigoDoEstado does
// not list by name.
enum Saida { Ok = 0, Falha = 1, Pendente = 2, MaisNovo = 3, Irreconhecivel = 4 };

// One fixed connection name, so conecta, esquema::abreConexaoAdmin and the final removeDatabase
// all refer to the same registered connection.
const char* const kConexao = "banco_linha_comando";

// Function-local static streams are created on first use and kept for later calls, so executa
// flushes them by hand before it returns a code.
QTextStream& saida()
{
    static QTextStream s(stdout);
    return s;
}
QTextStream& erro()
{
    static QTextStream s(stderr);
    return s;
}

// Prints the reason and both usage forms to stderr. It always returns Falha, so callers can return
// its result directly.
int uso(const QString& motivo)
{
    erro() << motivo << "\n"
           << "uso: rodafrete banco versao [--admin-usuario NOME] [--ini ARQUIVO] [--servidor HOST:PORTA] [--banco NOME]\n"
           << "     rodafrete banco atualizar --admin-usuario NOME [--ini ARQUIVO] [--servidor HOST:PORTA] [--banco NOME]\n"
           << "A senha do administrador vem da variável de ambiente RODAFRETE_ADMIN_SENHA." << Qt::endl;
    return Falha;
}

struct Pedido {
    QString acao;
    QString ini;
    QString admin;
    QString servidor; // "host:porta", no lugar do HostName do .ini
    QString banco;    // no lugar do DataBase do .ini
};

// Returns an empty string on success, or else the message for uso. The first argument must be the
// action, and each option takes the next argument as its value. A repeated option keeps its last
// value. For example, ["versao", "--banco"] yields "--banco sem valor".
QString le(const QStringList& args, Pedido& p)
{
    if (args.isEmpty())
        return QStringLiteral("falta a ação (versao ou atualizar)");
    p.acao = args.first();
    if (p.acao != QLatin1String("versao") && p.acao != QLatin1String("atualizar"))
        return QStringLiteral("ação desconhecida: ") + p.acao;
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        QString* destino = a == QLatin1String("--ini")             ? &p.ini
                         : a == QLatin1String("--admin-usuario") ? &p.admin
                         : a == QLatin1String("--servidor")      ? &p.servidor
                         : a == QLatin1String("--banco")         ? &p.banco
                                                                 : nullptr;
        if (!destino)
            return QStringLiteral("opção desconhecida: ") + a;
        // The ++i moves onto the value, so the loop's own increment then skips past it. A value
        // that is blank after trimming counts as missing.
        if (++i >= args.size() || args[i].trimmed().isEmpty())
            return a + QStringLiteral(" sem valor");
        *destino = args[i].trimmed();
    }
    // Checked after the loop, so --admin-usuario may appear anywhere among the options.
    if (p.acao == QLatin1String("atualizar") && p.admin.isEmpty())
        return QStringLiteral("atualizar pede --admin-usuario (os passos mudam tabelas)");
    return {};
}

// O .ini do programa (ou o de --ini); sem ele, os padrões da instalação.
// --servidor e --banco valem sobre os dois.
Configuracao configuracao(const Pedido& p)
{
    const QString caminho = p.ini.isEmpty() ? caminhoArquivoConfiguracao() : p.ini;
    // If the path does not exist, the installation defaults are used, even when --ini named that
    // path.
    Configuracao cfg = QFileInfo::exists(caminho) ? leConfiguracao(caminho) : configuracaoPadraoInstalacao();
    if (!p.servidor.isEmpty())
        cfg.hostName = p.servidor;
    if (!p.banco.isEmpty())
        cfg.dataBase = p.banco;
    return cfg;
}

// With an admin user, the connection is delegated to esquema::abreConexaoAdmin with the password
// from the environment. Otherwise the QMYSQL connection uses the configured credentials and a
// 10-second connect timeout. On failure falha receives the error text, and the returned handle is
// not open.
QSqlDatabase conecta(const Configuracao& cfg, const Pedido& p, QString& falha)
{
    if (!p.admin.isEmpty())
        return esquema::abreConexaoAdmin(cfg, p.admin, qEnvironmentVariable("RODAFRETE_ADMIN_SENHA"),
                                         QLatin1String(kConexao), &falha);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QLatin1String(kConexao));
    db.setHostName(cfg.host());
    db.setPort(cfg.porta());
    db.setDatabaseName(cfg.dataBase);
    db.setUserName(cfg.userName);
    db.setPassword(cfg.passWord);
    db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=10"));
    if (!db.open())
        falha = db.lastError().text();
    return db;
}

int codigoDoEstado(const esquema::Estado& e)
{
    switch (e.situacao) {
    case esquema::Situacao::EmDia: return Ok;
    case esquema::Situacao::MaisNovo: return MaisNovo;
    case esquema::Situacao::Irreconhecivel: return Irreconhecivel;
    case esquema::Situacao::Erro: return Falha;
    default: return Pendente;
    }
}

// Always prints the program version, the expected schema step and where the database is, followed
// by the state lines. For "versao", or when nothing is pending, it only maps the state to a code.
// Otherwise it runs the update and sends the result lines to stdout on success or to stderr on
// failure.
int executa(QSqlDatabase& db, const Pedido& p)
{
    const esquema::Estado e = esquema::estadoBanco(db);
    saida() << "Programa " << esquema::versaoDoPrograma() << ", passo do esquema " << esquema::passoEsquemaEsperado()
            << "\nBanco " << db.databaseName() << " em " << db.hostName() << ':' << db.port() << "\n";
    for (const QString& l : esquema::descreveEstado(e))
        saida() << l << "\n";
    saida().flush();
    if (p.acao == QLatin1String("versao") || !e.precisaAtualizar())
        return codigoDoEstado(e);
    const esquema::Resultado r = esquema::atualizaBanco(db);
    for (const QString& l : r.descricao())
        (r.ok ? saida() : erro()) << l << "\n";
    saida().flush();
    erro().flush();
    if (r.ok)
        return Ok;
    // A failed step leaves steps still pending. Any other failure re-reads the state so the code
    // reflects what the database now holds.
    return r.passoComFalha ? Pendente : codigoDoEstado(esquema::estadoBanco(db));
}
}

int executaComandoBanco(const QStringList& args)
{
    Pedido p;
    const QString motivo = le(args, p);
    if (!motivo.isEmpty())
        return uso(motivo);
    // Only checks that the variable is set, so an empty password passes here and fails later at
    // the connection.
    if (!p.admin.isEmpty() && !qEnvironmentVariableIsSet("RODAFRETE_ADMIN_SENHA"))
        return uso(QStringLiteral("defina RODAFRETE_ADMIN_SENHA com a senha de ") + p.admin);
    int codigo = Falha;
    {
        QString falha;
        QSqlDatabase db = conecta(configuracao(p), p, falha);
        if (db.isOpen())
            codigo = executa(db, p);
        else
            erro() << "Não foi possível conectar ao banco de dados: " << falha << Qt::endl;
        db.close();
    }
    QSqlDatabase::removeDatabase(QLatin1String(kConexao));
    return codigo;
}

int comandoBanco(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Rodafrete"));
    // mid(2) drops the program name and the word "banco", leaving the action first as le expects.
    return executaComandoBanco(QCoreApplication::arguments().mid(2));
}
