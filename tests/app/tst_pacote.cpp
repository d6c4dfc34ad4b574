// O pacote Debian: monta (scripts/pacote), confere o que leva e o que declara,
// resolve as dependências no apt, instala numa raiz descartável e roda de lá
// "--version" e um relatório pela linha de comando contra o banco de teste.
#include "core/Configuracao.h"
#include "core/DadosTabelas2.h"
#include "core/Login.h"
#include "core/Versao.h"
#include "tests/AmbienteTelas.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {
// Result of a child process: its exit code (-1 when it did not finish or did not exit normally)
// and its combined output.
struct Saida {
    int codigo = -1;
    QString texto;
};

// Runs a program synchronously. With an empty environment the child inherits the current one. It
// waits up to 600000 ms (ten minutes). On timeout it returns -1 and a text naming the program; a
// crash also gives -1, so callers checking for 0 reject both.
Saida roda(const QString& programa, const QStringList& args, const QProcessEnvironment& ambiente = {})
{
    QProcess p;
    if (!ambiente.isEmpty())
        p.setProcessEnvironment(ambiente);
    // Stdout and stderr are merged, so failure messages carry the error text.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa, args);
    if (!p.waitForFinished(600000))
        return {-1, QStringLiteral("não terminou: ") + programa};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
}
}

// initTestCase builds the package into m_pasta and stores its path in m_deb. The single test then
// inspects, extracts and runs it, so it depends on initTestCase having succeeded.
class TstPacote : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void pacoteLevaODeclaradoEInstala();

private:
    BancoTeste::AmbienteTelas m_amb;
    // Temporary folder removed with the fixture. It holds the package, the extracted root, the
    // config folder and the PDF.
    QTemporaryDir m_pasta;
    QString m_deb;
};

void TstPacote::initTestCase()
{
    // Skips rather than fails when any of the four tools is missing from PATH.
    for (const char* ferramenta : {"dpkg-deb", "dpkg-shlibdeps", "desktop-file-validate", "apt-get"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(ferramenta)).isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 ausente").arg(QString::fromLatin1(ferramenta))));
    RF_REQUER_SERVIDOR();
    // O executável ao lado desta pasta de testes é o que vai no pacote.
    QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
    // RF_BUILD is the parent of the test binary's folder; for example, a binary in build/tests
    // gives build.
    amb.insert(QStringLiteral("RF_BUILD"), QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).absolutePath());
    const Saida s = roda(BancoTeste::pastaFontes() + QStringLiteral("/scripts/pacote"),
                         {QStringLiteral("--sem-compilar"), QStringLiteral("--saida"), m_pasta.path()}, amb);
    QVERIFY2(s.codigo == 0, qPrintable(s.texto));
    // The package path is the last line of the trimmed script output. For example,
    // "...\n/tmp/x/a.deb\n" gives "/tmp/x/a.deb".
    m_deb = s.texto.trimmed().section(QLatin1Char('\n'), -1);
    QVERIFY2(QFileInfo(m_deb).isFile(), qPrintable(s.texto));
}

void TstPacote::pacoteLevaODeclaradoEInstala()
{
    const Saida info = roda(QStringLiteral("dpkg-deb"), {QStringLiteral("--info"), m_deb});
    QCOMPARE(info.codigo, 0);
    // The control data must name the package, carry the same version the program reports, and
    // depend on the runtime libraries listed.
    for (const QString& esperado : {QStringLiteral("Package: rodafrete"), QStringLiteral("Version: ") + versaoPrograma(),
                                    QStringLiteral("libqt6sql6-mysql"), QStringLiteral("libqt6widgets6"),
                                    QStringLiteral("libsodium"), QStringLiteral("cups-client")})
        QVERIFY2(info.texto.contains(esperado), qPrintable(esperado + QStringLiteral(" ausente de:\n") + info.texto));
    // Nada de ferramentas de compilação nas dependências.
    for (const QString& proibido : {QStringLiteral("-dev"), QStringLiteral("cmake"), QStringLiteral("g++")})
        QVERIFY2(!info.texto.section(QStringLiteral("Depends:"), 1).section(QLatin1Char('\n'), 0, 0).contains(proibido),
                 qPrintable(info.texto));

    const Saida conteudo = roda(QStringLiteral("dpkg-deb"), {QStringLiteral("--contents"), m_deb});
    for (const char* arquivo : {"./usr/bin/rodafrete", "./usr/share/applications/rodafrete.desktop",
                                "./usr/share/icons/hicolor/scalable/apps/rodafrete.svg"})
        QVERIFY2(conteudo.texto.contains(QString::fromLatin1(arquivo)), arquivo);

    // -s only simulates the install, and Debug::NoLocking lets it run without taking the apt lock.
    // Dependency resolution is checked without installing anything.
    const Saida apt = roda(QStringLiteral("apt-get"), {QStringLiteral("install"), QStringLiteral("-s"),
                                                       QStringLiteral("-o"), QStringLiteral("Debug::NoLocking=1"), m_deb});
    QVERIFY2(apt.codigo == 0, qPrintable(apt.texto));

    const QString raiz = m_pasta.filePath(QStringLiteral("raiz"));
    // -x unpacks the files into a plain folder without running package scripts, giving a
    // disposable install root.
    QCOMPARE(roda(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), m_deb, raiz}).codigo, 0);
    const Saida desktop = roda(QStringLiteral("desktop-file-validate"),
                               {raiz + QStringLiteral("/usr/share/applications/rodafrete.desktop")});
    // The validator must exit with 0 and print nothing, so warnings fail as well.
    QVERIFY2(desktop.codigo == 0 && desktop.texto.trimmed().isEmpty(), qPrintable(desktop.texto));

    const QString exe = raiz + QStringLiteral("/usr/bin/rodafrete");
    const Saida versao = roda(exe, {QStringLiteral("--version")});
    QCOMPARE(versao.codigo, 0);
    // The output must start with the program name followed by versaoPrograma(), the version
    // already checked in the control data.
    QVERIFY2(versao.texto.startsWith(QStringLiteral("Rodafrete ") + versaoPrograma()), qPrintable(versao.texto));

    // Um relatório pelo programa instalado, com o .ini na pasta do usuário.
    QString erro;
    // The test database is only started here, after packaging and extraction have passed.
    QVERIFY2(m_amb.inicia(QStringLiteral("pacote"), &erro), qPrintable(erro));
    TDados2 dados2(*m_amb.dados);
    defineDados2(&dados2);
    // Logging in through the local data layer prepares the database; the global pointer is cleared
    // right after, since dados2 lives on this stack frame.
    QCOMPARE(efetuaLogin(dados2, QStringLiteral("ADMIN"), QStringLiteral("SEGREDO")), ResultadoLogin::Entrou);
    defineDados2(nullptr);
    const QString config = m_pasta.filePath(QStringLiteral("config"));
    QVERIFY(QDir().mkpath(config + QStringLiteral("/rodafrete")));
    // The .ini is written where the XDG_CONFIG_HOME set below makes the installed program look for
    // it.
    QVERIFY(gravaConfiguracao(config + QStringLiteral("/rodafrete/rodafrete.ini"), BancoTeste::configuracao(m_amb.banco)));
    QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
    amb.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    // The password goes to the child through the environment, not on the command line.
    amb.insert(QStringLiteral("RODAFRETE_SENHA"), QStringLiteral("SEGREDO"));
    const QString pdf = m_pasta.filePath(QStringLiteral("veiculos.pdf"));
    const Saida relatorio = roda(exe,
                                 {QStringLiteral("relatorio"), QStringLiteral("veiculos"), QStringLiteral("--usuario"),
                                  QStringLiteral("ADMIN"), QStringLiteral("--transportador"), QStringLiteral("todos"),
                                  QStringLiteral("--pdf"), pdf},
                                 amb);
    QVERIFY2(relatorio.codigo == 0, qPrintable(relatorio.texto));
    QFile f(pdf);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Success is judged by the file's first five bytes, the PDF header.
    QVERIFY(f.read(5) == "%PDF-");
}

QTEST_MAIN(TstPacote)
#include "tst_pacote.moc"
