/*
 * Starts a private CUPS daemon for tests, running as root, with everything under a temporary
 * directory and a raw queue named matricial whose backend appends each job to arquivoSaida. inicia
 * must run first. It returns empty on success, or else the reason it stopped. It writes the
 * backend and both configuration files, starts cupsd in the foreground, points CUPS_SERVER at the
 * daemon's socket, and then uses lpadmin to create the queue and make it the default. The
 * destructor unsets CUPS_SERVER and stops the daemon; registro returns the tail of the daemon's
 * error log for failure messages.
 */
#pragma once
// Um CUPS particular para testes: cupsd numa pasta temporária, ouvindo num
// soquete próprio, com uma fila "raw" cujo backend de teste grava cada
// trabalho num arquivo. Precisa de root (o cupsd roda os backends como lp).
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace BancoTeste {

class FilaCups {
public:
    // Vazio quando pronta; senão, o motivo (para QSKIP ou falha).
    QString inicia()
    {
        if (::geteuid() != 0)
            return QStringLiteral("o cupsd de teste precisa de root");
        // Because a path list is given, findExecutable searches only /usr/sbin and not PATH.
        const QString cupsd = QStandardPaths::findExecutable(QStringLiteral("cupsd"), {QStringLiteral("/usr/sbin")});
        if (cupsd.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("lpadmin"), {QStringLiteral("/usr/sbin")}).isEmpty())
            return QStringLiteral("cupsd ou lpadmin ausentes (pacotes cups-daemon e cups-client)");
        const QString d = m_dir.path();
        for (const char* sub : {"bin/backend", "cache", "spool", "tmp", "log", "state", "ppd", "saida"})
            QDir(d).mkpath(QString::fromLatin1(sub));
        // ServerBin points to d/bin, so the system filter and daemon directories are linked in,
        // and only the backend directory is private.
        QFile::link(QStringLiteral("/usr/lib/cups/filter"), d + QStringLiteral("/bin/filter"));
        QFile::link(QStringLiteral("/usr/lib/cups/daemon"), d + QStringLiteral("/bin/daemon"));
        // Opens the directory to group and others for reading and traversal, since the backends
        // run as lp.
        QFile::setPermissions(d, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                     QFileDevice::ReadOther | QFileDevice::ExeOther | QFileDevice::ReadGroup |
                                     QFileDevice::ExeGroup);
        // CUPS runs a backend with no arguments to list devices. With arguments, the sixth is the
        // job file, which is absent when data comes on stdin. The target is DEVICE_URI minus
        // "arquivo:", and >> appends, so successive jobs accumulate in one file.
        escreve(QStringLiteral("bin/backend/arquivo"),
                "#!/bin/sh\n"
                "[ $# -eq 0 ] && { echo 'direct arquivo \"Desconhecido\" \"Arquivo de teste\"'; exit 0; }\n"
                "destino=\"${DEVICE_URI#arquivo:}\"\n"
                "if [ -n \"$6\" ]; then cat \"$6\" >> \"$destino\"; else cat >> \"$destino\"; fi\n",
                0755);
        // Listens only on the socket path inside the temporary directory, and every location
        // allows all clients.
        escreve(QStringLiteral("cupsd.conf"),
                "Listen " + socket().toUtf8() + "\nLogLevel info\nWebInterface No\nBrowsing No\n"
                "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n");
        const QByteArray p = d.toUtf8();
        // Puts all daemon directories and logs under the temporary directory. The chown that
        // follows gives saida to lp, or to uid 7 when lp is unknown.
        escreve(QStringLiteral("cups-files.conf"),
                "ServerRoot " + p + "\nServerBin " + p + "/bin\nCacheDir " + p + "/cache\nStateDir " + p +
                    "/state\nRequestRoot " + p + "/spool\nTempDir " + p + "/tmp\nErrorLog " + p +
                    "/log/error_log\nAccessLog " + p + "/log/access_log\nPageLog " + p +
                    "/log/page_log\nUser lp\nGroup lp\nSystemGroup root\n");
        ::chown(QFile::encodeName(d + QStringLiteral("/saida")).constData(), lpUid(), static_cast<gid_t>(-1));
        // -f keeps cupsd in the foreground, so it stays the child that QProcess can terminate.
        m_cupsd.start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), d + QStringLiteral("/cupsd.conf"),
                              QStringLiteral("-s"), d + QStringLiteral("/cups-files.conf")});
        if (!m_cupsd.waitForStarted())
            return QStringLiteral("cupsd não iniciou");
        // Set before lpadmin starts, so lpadmin inherits it and talks to this daemon.
        qputenv("CUPS_SERVER", socket().toUtf8());
        // Waits up to 50 × 100 ms for the socket. On timeout it carries on, and lpadmin then
        // reports the failure.
        for (int i = 0; i < 50 && !QFileInfo::exists(socket()); ++i)
            QTest::qWait(100);
        QProcess lpadmin;
        // -E enables the queue, and -m raw passes job data to the backend without filtering.
        lpadmin.start(QStringLiteral("/usr/sbin/lpadmin"),
                      {QStringLiteral("-p"), QStringLiteral("matricial"), QStringLiteral("-E"), QStringLiteral("-v"),
                       QStringLiteral("arquivo:") + arquivoSaida(), QStringLiteral("-m"), QStringLiteral("raw")});
        lpadmin.waitForFinished();
        QProcess padrao;
        padrao.start(QStringLiteral("/usr/sbin/lpadmin"), {QStringLiteral("-d"), QStringLiteral("matricial")});
        padrao.waitForFinished();
        // Checked only after both commands have run; the message joins both error outputs.
        if (lpadmin.exitCode() != 0 || padrao.exitCode() != 0)
            return QStringLiteral("lpadmin falhou: ") + QString::fromLocal8Bit(lpadmin.readAllStandardError()) +
                   QString::fromLocal8Bit(padrao.readAllStandardError());
        return {};
    }

    ~FilaCups()
    {
        qunsetenv("CUPS_SERVER");
        // Waits up to 5000 ms for the daemon to exit.
        if (m_cupsd.state() != QProcess::NotRunning) {
            m_cupsd.terminate();
            m_cupsd.waitForFinished(5000);
        }
    }

    QString arquivoSaida() const { return m_dir.path() + QStringLiteral("/saida/matricial.prn"); }

    // Registro de erros do cupsd, para a mensagem de uma falha.
    QString registro() const
    {
        QFile f(m_dir.path() + QStringLiteral("/log/error_log"));
        // Returns only the last 4000 bytes, or an empty string if the log cannot be opened.
        return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll().right(4000)) : QString();
    }

private:
    QString socket() const { return m_dir.path() + QStringLiteral("/cups.sock"); }

    static uid_t lpUid()
    {
        const passwd* lp = ::getpwnam("lp");
        return lp ? lp->pw_uid : 7;
    }

    // Applies the mode with chmod after writing; the default is 0644.
    void escreve(const QString& nome, const QByteArray& texto, int modo = 0644)
    {
        QFile f(m_dir.path() + QLatin1Char('/') + nome);
        if (f.open(QIODevice::WriteOnly))
            f.write(texto);
        f.close();
        ::chmod(QFile::encodeName(f.fileName()).constData(), static_cast<mode_t>(modo));
    }

    // Fora da pasta temporária do teste: o backend roda como lp e precisa
    // atravessar o caminho até a pasta de saída.
    QTemporaryDir m_dir{QStringLiteral("/tmp/rodafrete-cups-XXXXXX")};
    // Members are destroyed in reverse order, so this process object goes before m_dir removes the
    // directory.
    QProcess m_cupsd;
};

}
