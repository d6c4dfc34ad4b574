// Onde fica o .ini: na pasta do usuário, com o antigo ao lado do executável
// movido para lá sem perder nada e sem ficar legível por outros.
#include "core/Configuracao.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace {
// Writes the text and then sets owner read/write plus group and other read, so an old file starts
// out readable by others. The migration tests later check that the moved copy loses those bits. A
// failing QVERIFY here only returns from this helper.
void escreve(const QString& caminho, const QByteArray& texto)
{
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(texto);
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                     QFileDevice::ReadOther);
}

// A file that cannot be opened reads as the marker "<ausente>", so the data table can use a plain
// byte array for "no file".
QByteArray le(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

// Owner read/write only: the exact permission set the migrated file must end up with.
const QFileDevice::Permissions soDono = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
}

class TstConfiguracao : public QObject {
    Q_OBJECT
private slots:
    // Each row says which files exist before the call, whether the old folder is read-only, which
    // path must come back and what reading that path must yield.
    void localDoArquivo_data()
    {
        QTest::addColumn<bool>("haAntigo");
        QTest::addColumn<bool>("haNovo");
        QTest::addColumn<bool>("pastaAntigaSoLeitura");
        QTest::addColumn<QString>("esperado"); // "novo" ou "antigo"
        QTest::addColumn<QByteArray>("conteudoEsperado");
        // Nothing exists yet: the new path is returned but no file is created, so reading it
        // yields the "<ausente>" marker.
        QTest::newRow("primeira vez") << false << false << false << "novo" << QByteArray("<ausente>");
        QTest::newRow("antigo é movido") << true << false << false << "novo" << QByteArray("antigo");
        QTest::newRow("novo vence o antigo") << true << true << false << "novo" << QByteArray("novo");
        // Sem poder apagar o antigo, ele é copiado; a cópia passa a valer.
        QTest::newRow("antigo em pasta só de leitura") << true << false << true << "novo" << QByteArray("antigo");
    }

    void localDoArquivo()
    {
        QFETCH(bool, haAntigo);
        QFETCH(bool, haNovo);
        QFETCH(bool, pastaAntigaSoLeitura);
        QFETCH(QString, esperado);
        QFETCH(QByteArray, conteudoEsperado);
        // The temporary root holds bin (the executable's folder) and config/rodafrete (the user
        // folder), and is deleted when the test ends.
        QTemporaryDir raiz;
        const QString pastaExe = raiz.filePath(QStringLiteral("bin"));
        const QString pastaUsuario = raiz.filePath(QStringLiteral("config/rodafrete"));
        // Only the executable's folder is created up front. The user folder exists beforehand only
        // when haNovo is set, so the test can see whether the call creates it itself.
        QDir().mkpath(pastaExe);
        const QString antigo = pastaExe + QStringLiteral("/rodafrete.ini");
        if (haAntigo)
            escreve(antigo, "antigo");
        if (haNovo) {
            QDir().mkpath(pastaUsuario);
            escreve(pastaUsuario + QStringLiteral("/rodafrete.ini"), "novo");
        }
        // With write permission removed from bin, the old file cannot be deleted from it, which
        // forces a copy instead of a move.
        if (pastaAntigaSoLeitura)
            QFile::setPermissions(pastaExe, QFileDevice::ReadOwner | QFileDevice::ExeOwner);

        const QString caminho = resolveArquivoConfiguracao(pastaUsuario, antigo);
        // Write permission is restored right after the call, before any check can fail, so the
        // temporary tree can still be removed.
        QFile::setPermissions(pastaExe, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

        QCOMPARE(caminho, esperado == QLatin1String("novo") ? pastaUsuario + QStringLiteral("/rodafrete.ini") : antigo);
        QCOMPARE(le(caminho), conteudoEsperado);
        // When the call had to create the user folder, its group and other read bits must both be
        // clear.
        if (!haNovo) // pasta criada pelo programa: só do dono
            QCOMPARE(QFileInfo(pastaUsuario).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                     QFileDevice::Permissions());
        if (haAntigo && !haNovo) {
            // The ReadUser and WriteUser bits are masked out because they describe the running
            // user's access. What remains must be exactly owner read/write.
            QCOMPARE(QFile::permissions(caminho) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), soDono);
            // Movido: só fica o antigo quando a pasta dele não deixa apagar.
            QCOMPARE(QFileInfo::exists(antigo), pastaAntigaSoLeitura && ::geteuid() != 0);
        }
        // When a new file already exists, the old one is left as it was.
        if (haAntigo && haNovo)
            QCOMPARE(le(antigo), QByteArray("antigo"));
    }

    void pastaDoUsuarioSegueXdg()
    {
        // The current XDG_CONFIG_HOME is saved so it can be put back at the end. An absolute value
        // is used with "/rodafrete" appended, and a relative one falls back to ~/.config.
        const QByteArray antes = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", "/tmp/xdg-teste");
        QCOMPARE(pastaConfiguracaoUsuario(), QStringLiteral("/tmp/xdg-teste/rodafrete"));
        qputenv("XDG_CONFIG_HOME", "relativo"); // inválido: fica o padrão
        QCOMPARE(pastaConfiguracaoUsuario(), QDir::homePath() + QStringLiteral("/.config/rodafrete"));
        qputenv("XDG_CONFIG_HOME", antes);
    }
};

// Runs the tests without creating a GUI application.
QTEST_GUILESS_MAIN(TstConfiguracao)
#include "tst_configuracao.moc"
