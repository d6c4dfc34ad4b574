/*
 * Locates, reads and writes the user's .ini. caminhoArquivoConfiguracao picks the per-user folder
 * and migrates an old .ini found beside the executable. leConfiguracao and leConfiguracaoBackup
 * read values through QSettings. gravaConfiguracao writes the file by hand, with the password
 * scrambled through Criptografa and checked to come back unchanged. gravaBancoConfiguracao
 * rewrites only the DataBase key. Each path that creates or rewrites the file or its folder
 * restricts it to the owner.
 */
#include "core/Configuracao.h"
#include "core/Criptografia.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <sys/stat.h>
#include <unistd.h>

QString Configuracao::host() const
{
    // Splits at the last ':'. "db:3307" gives "db"; "db" comes back whole.
    const int p = hostName.lastIndexOf(QLatin1Char(':'));
    return p < 0 ? hostName : hostName.left(p);
}

int Configuracao::porta() const
{
    // "db:3307" gives 3307. "db", "db:" and "db:abc" give 3306, and so does "db:70000" because it
    // is out of range.
    const int p = hostName.lastIndexOf(QLatin1Char(':'));
    if (p < 0)
        return 3306;
    bool ok = false;
    const int n = hostName.mid(p + 1).toInt(&ok);
    return ok && n > 0 && n < 65536 ? n : 3306;
}

QString pastaConfiguracaoUsuario()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored, as an unset one is.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/rodafrete");
}

QString caminhoArquivoConfiguracao()
{
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    // The old file is the executable's path with ".ini" as extension, e.g. "/opt/x/rodafrete"
    // becomes "/opt/x/rodafrete.ini".
    return resolveArquivoConfiguracao(pastaConfiguracaoUsuario(),
                                      exe.absolutePath() + QLatin1Char('/') + exe.completeBaseName() +
                                          QStringLiteral(".ini"));
}

namespace {
// A pasta nasce só do dono: o .ini guarda a senha do banco.
void criaPastaDoDono(const QString& pasta)
{
    // Permissions are set only on a folder created here; an existing folder keeps its mode.
    if (!QFileInfo::exists(pasta) && QDir().mkpath(pasta))
        QFile::setPermissions(pasta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}
}

QString resolveArquivoConfiguracao(const QString& pastaUsuario, const QString& arquivoAntigo)
{
    const QString novo = pastaUsuario + QStringLiteral("/rodafrete.ini");
    criaPastaDoDono(pastaUsuario);
    // The new file wins once it exists, so a migration happens at most once. With no old file, the
    // new path is returned even though it does not exist yet.
    if (QFileInfo::exists(novo) || !QFileInfo(arquivoAntigo).isFile())
        return novo;
    // Copia antes de apagar: o antigo só some quando o novo está inteiro, e
    // o novo nasce já restrito ao dono.
    QFile antigo(arquivoAntigo);
    if (!antigo.open(QIODevice::ReadOnly))
        return arquivoAntigo;
    const QByteArray conteudo = antigo.readAll();
    antigo.close();
    QFile copia(novo);
    // NewOnly fails if the new file appeared in the meantime. The old path is then kept, and the
    // new file is created with mode 600.
    if (!copia.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return arquivoAntigo;
    // A short write removes the incomplete copy, so a later call retries the migration.
    if (copia.write(conteudo) != conteudo.size() || !copia.flush()) {
        copia.remove();
        return arquivoAntigo;
    }
    copia.close();
    // If the old file cannot be removed, both stay. The new one is used from then on because it
    // exists.
    if (!QFile::remove(arquivoAntigo))
        qWarning("rodafrete: %s copiado para %s, mas não pôde ser apagado", qPrintable(arquivoAntigo),
                 qPrintable(novo));
    return novo;
}

Configuracao configuracaoPadraoInstalacao()
{
    Configuracao c;
    // Unset variables give empty strings.
    c.hostName = qEnvironmentVariable("RODAFRETE_HOSTNAME");
    c.dataBase = qEnvironmentVariable("RODAFRETE_DATABASE");
    c.userName = qEnvironmentVariable("RODAFRETE_USER_NAME");
    c.passWord = qEnvironmentVariable("RODAFRETE_PASSWORD");
    return c;
}

namespace {
// O começo do embaralhamento é sorteado e, com ele, o caminho dos bytes: para
// os caracteres de 247 a 250 alguns começos não voltam. Sorteia de novo até a
// volta devolver a mesma senha; vazio se nenhum serviu.
QString embaralhaConferido(const QString& senha)
{
    // Tries up to 256 scrambles and returns the first one that unscrambles to the same password.
    // An empty result is treated as failure by gravaConfiguracao only when the password is not
    // empty.
    for (int tentativa = 0; tentativa < 256; ++tentativa) {
        const QString e = Criptografa(QStringLiteral("C"), senha);
        if (Criptografa(QStringLiteral("D"), e) == senha)
            return e;
    }
    return {};
}
}

QString motivoSenhaNaoEmbaralhavel(const QString& senha)
{
    // O embaralhamento soma o código do caractere módulo 251 e guarda um byte:
    // acima de 250 (ou 0) a volta dá outro caractere.
    for (const QChar c : senha)
        if (c.unicode() == 0 || c.unicode() > 250)
            return QStringLiteral("a senha do banco tem o caractere \"%1\", que o arquivo de configuração não "
                                  "consegue guardar; use letras sem \"û ü ý þ ÿ\" e só caracteres do Latin-1")
                .arg(c);
    return {};
}

QString confereModoConfiguracao(const QString& caminho)
{
    struct stat st{};
    const QByteArray nome = QFile::encodeName(caminho);
    // No warning when stat fails or when neither group nor others have any permission bit.
    if (::stat(nome.constData(), &st) != 0 || (st.st_mode & 077) == 0)
        return {};
    // Only the owner can chmod. If the chmod fails, the code falls through to the second message,
    // which asks the owner to fix the mode.
    if (st.st_uid == ::geteuid() && ::chmod(nome.constData(), S_IRUSR | S_IWUSR) == 0)
        return QStringLiteral("Aviso: %1 podia ser lido por outros usuários (guarda a senha do banco); "
                              "o modo foi corrigido para 600.")
            .arg(caminho);
    return QStringLiteral("Aviso: %1 pode ser lido por outros usuários e guarda a senha do banco; "
                          "o dono do arquivo deve deixá-lo com modo 600 (chmod 600).")
        .arg(caminho);
}

bool gravaConfiguracao(const QString& caminho, const Configuracao& cfg, QString* erro)
{
    // Both password checks run before the file is opened, so a refused password never truncates an
    // existing file.
    if (const QString motivo = motivoSenhaNaoEmbaralhavel(cfg.passWord); !motivo.isEmpty()) {
        if (erro)
            *erro = motivo;
        return false;
    }
    const QString embaralhada = embaralhaConferido(cfg.passWord);
    if (embaralhada.isEmpty() && !cfg.passWord.isEmpty()) {
        if (erro)
            *erro = QStringLiteral("a senha do banco não volta igual do embaralhamento do arquivo de configuração; "
                                   "troque os caracteres \"÷ ø ù ú\" da senha");
        return false;
    }
    QFile f(caminho);
    // Cria já restrito ao dono antes de escrever a senha.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        if (erro)
            *erro = f.errorString();
        return false;
    }
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Each key lives in a section of its own name, with CRLF lines, e.g.
    // "[HostName]\r\nHostName=db:3306\r\n\r\n". Values are written as raw UTF-8 without QSettings
    // escaping.
    auto secao = [&f](const char* nome, const QString& valor) {
        f.write(QByteArray("[") + nome + "]\r\n" + nome + "=" + valor.toUtf8() + "\r\n\r\n");
    };
    secao("HostName", cfg.hostName);
    secao("DataBase", cfg.dataBase);
    secao("User_Name", cfg.userName);
    secao("PassWord", embaralhada);
    // The flush result catches write errors; the file is closed when `f` leaves scope.
    if (!f.flush() || f.error() != QFileDevice::NoError) {
        if (erro)
            *erro = f.errorString();
        return false;
    }
    return true;
}

Configuracao leConfiguracao(const QString& caminho)
{
    QSettings ini(caminho, QSettings::IniFormat);
    Configuracao c;
    // Keys are "Section/Key" pairs with the same name twice, matching the layout gravaConfiguracao
    // writes.
    c.hostName = ini.value(QStringLiteral("HostName/HostName")).toString();
    c.dataBase = ini.value(QStringLiteral("DataBase/DataBase")).toString();
    c.userName = ini.value(QStringLiteral("User_Name/User_Name")).toString();
    c.passWord = Criptografa(QStringLiteral("D"), ini.value(QStringLiteral("PassWord/PassWord")).toString());
    bool ok = false;
    // A missing, non-numeric, zero or negative TempoLimite keeps the default of 300 seconds.
    const int limite = ini.value(QStringLiteral("LinhaComando/TempoLimite")).toInt(&ok);
    if (ok && limite > 0)
        c.tempoLimiteLinhaComando = limite;
    return c;
}

QString pastaBackupPadrao()
{
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    // An empty or unset XDG_DATA_HOME falls back to ~/.local/share.
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/rodafrete/backups");
}

ConfiguracaoBackup leConfiguracaoBackup(const QString& caminho)
{
    QSettings ini(caminho, QSettings::IniFormat);
    ConfiguracaoBackup c;
    auto inteiro = [&ini](const char* chave, int padrao) {
        bool ok = false;
        const int n = ini.value(QStringLiteral("%1/%1").arg(QLatin1String(chave))).toInt(&ok);
        // A missing, non-numeric or negative value keeps the default; 0 is accepted.
        return ok && n >= 0 ? n : padrao;
    };
    c.pasta = ini.value(QStringLiteral("BackupPasta/BackupPasta")).toString().trimmed();
    // A blank value also counts as the default folder. Only in that case does comandoBackup create
    // the folder.
    c.pastaPadrao = c.pasta.isEmpty();
    if (c.pastaPadrao)
        c.pasta = pastaBackupPadrao();
    c.diarias = inteiro("BackupDiarias", c.diarias);
    c.mensais = inteiro("BackupMensais", c.mensais);
    c.avisoDias = inteiro("BackupAvisoDias", c.avisoDias);
    return c;
}

bool gravaBancoConfiguracao(const QString& caminho, const QString& banco)
{
    {
        QSettings ini(caminho, QSettings::IniFormat);
        ini.setValue(QStringLiteral("DataBase/DataBase"), banco);
        ini.sync();
        if (ini.status() != QSettings::NoError)
            return false;
    }
    return QFile::setPermissions(caminho, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
