// Gravação dos arquivos de saída: por inteiro ou nada, destinos do próprio
// programa ou que não são arquivos comuns recusados, mensagem com a pasta e o
// motivo do sistema.
#include "core/Configuracao.h"
#include "core/GravacaoArquivo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <sys/resource.h>

// Fixture for gravacao::gravaArquivo and the configuration writer; every slot works inside m_dir,
// a temporary directory that lives as long as the fixture object.
class TstGravacaoArquivo : public QObject {
    Q_OBJECT
private slots:
    void destinoRecusadoNadaEscrito_data();
    void destinoRecusadoNadaEscrito();
    void falhaNaEscritaMantemOAnterior();
    void gravaPorInteiro();
    void senhaQueOEmbaralhamentoNaoCarrega_data();
    void senhaQueOEmbaralhamentoNaoCarrega();
    void iniLegivelPorOutrosFicaSoDoDono();

private:
    // Escreve como o gerador de PDF: em pedaços, sem olhar o retorno de cada um.
    static bool escreve64k(QIODevice& d, QString*)
    {
        // Sixteen writes of 4096 bytes make 64 KiB in total: the size gravaPorInteiro checks, and
        // far past the 4096-byte limit set in falhaNaEscritaMantemOAnterior.
        for (int i = 0; i < 16; ++i)
            d.write(QByteArray(4096, 'x'));
        // The writer reports success no matter what happened, so any failure the tests expect has
        // to be caught by gravaArquivo from the device itself.
        return true;
    }
    QTemporaryDir m_dir;
};

void TstGravacaoArquivo::destinoRecusadoNadaEscrito_data()
{
    QTest::addColumn<QString>("destino");
    QTest::addColumn<QString>("motivo");
    // Each row pairs a destination with a fragment the error text must contain; the body replaces
    // "@" with m_dir, and replaces "@ini" and "@exe" with the configuration file path and the
    // running executable.
    QTest::newRow("dispositivo") << "/dev/full" << "não é um arquivo comum";
    QTest::newRow("pasta") << "@" << "é uma pasta";
    QTest::newRow("o .ini do programa") << "@ini" << "arquivo do próprio programa";
    QTest::newRow("o executável") << "@exe" << "arquivo do próprio programa";
    QTest::newRow("pasta inexistente") << "@/nao/existe/x.pdf" << "No such file or directory";
}

void TstGravacaoArquivo::destinoRecusadoNadaEscrito()
{
    QFETCH(QString, destino);
    QFETCH(QString, motivo);
    if (destino == QLatin1String("@ini"))
        destino = caminhoArquivoConfiguracao();
    else if (destino == QLatin1String("@exe"))
        destino = QCoreApplication::applicationFilePath();
    else
        destino.replace(QLatin1Char('@'), m_dir.path());
    // The current bytes are saved only when the destination is a regular file, so the test can
    // show later that the refused write left it unchanged; for /dev/full, a directory or a missing
    // path this stays empty and the later comparison is skipped.
    const QByteArray antes = QFileInfo(destino).isFile() ? [&] {
        QFile f(destino);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }() : QByteArray();
    QString erro;
    QVERIFY(!gravacao::gravaArquivo(destino, &TstGravacaoArquivo::escreve64k, &erro));
    QVERIFY2(erro.contains(motivo), qPrintable(erro));
    // Besides the reason, the message has to name the file itself.
    QVERIFY2(erro.contains(QFileInfo(destino).fileName()), qPrintable(erro));
    if (!antes.isEmpty()) {
        QFile f(destino);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), antes);
    }
}

// Disco cheio imitado pelo limite de tamanho de arquivo do processo: a
// escrita falha no meio, o destino anterior fica e nenhum temporário sobra.
void TstGravacaoArquivo::falhaNaEscritaMantemOAnterior()
{
    const QString destino = m_dir.filePath(QStringLiteral("cheio.pdf"));
    {
        QFile f(destino);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("ANTERIOR");
    }
    // With SIGXFSZ ignored, a write past the size limit fails with EFBIG ("File too large")
    // instead of killing the test process.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit antes{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &antes), 0);
    rlimit pouco = antes;
    // Under a 4096-byte soft limit only the first of the sixteen 4096-byte chunks fits, so the
    // write fails partway through.
    pouco.rlim_cur = 4096;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &pouco), 0);
    QString erro;
    const bool gravou = gravacao::gravaArquivo(destino, &TstGravacaoArquivo::escreve64k, &erro);
    // The old limit is restored before any check, so a failed QVERIFY cannot return early and
    // leave the limit in place for the tests that follow.
    setrlimit(RLIMIT_FSIZE, &antes);
    QVERIFY(!gravou);
    QVERIFY2(erro.contains(QStringLiteral("na pasta ") + QDir::toNativeSeparators(m_dir.path())), qPrintable(erro));
    QVERIFY2(erro.contains(QStringLiteral("File too large")), qPrintable(erro));
    QFile f(destino);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("ANTERIOR"));
    // Only cheio.pdf may remain in the directory, which shows that any temporary file used during
    // the write was removed after the failure.
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("cheio.pdf")});
}

void TstGravacaoArquivo::gravaPorInteiro()
{
    // The "sub/.." step checks that a destination path going through a parent directory still
    // lands on ok.pdf in m_dir; sub is created so the path can be resolved.
    const QString destino = m_dir.filePath(QStringLiteral("sub/../ok.pdf"));
    QDir(m_dir.path()).mkdir(QStringLiteral("sub"));
    QString erro;
    QVERIFY2(gravacao::gravaArquivo(destino, &TstGravacaoArquivo::escreve64k, &erro), qPrintable(erro));
    // 64 * 1024 = 16 chunks × 4096 bytes, so the whole output reached the final file.
    QCOMPARE(QFileInfo(m_dir.filePath(QStringLiteral("ok.pdf"))).size(), 64 * 1024);
}

void TstGravacaoArquivo::senhaQueOEmbaralhamentoNaoCarrega_data()
{
    // Each row gives a password and whether gravaConfiguracao should accept it; a rejected
    // password must leave no file behind and an error naming the problem.
    QTest::addColumn<QString>("senha");
    QTest::addColumn<bool>("aceita");
    QTest::newRow("ascii") << "Segredo#2024" << true;
    QTest::newRow("acentos do Latin-1") << "ação-Ñandú" << true;
    QTest::newRow("247 a 250 voltam iguais") << "÷øùú÷øùú÷øùú" << true;
    QTest::newRow("ü") << "lingüiça" << false;
    QTest::newRow("ÿ") << "ÿ" << false;
    QTest::newRow("fora do Latin-1") << "senha€" << false;
}

void TstGravacaoArquivo::senhaQueOEmbaralhamentoNaoCarrega()
{
    QFETCH(QString, senha);
    QFETCH(bool, aceita);
    const QString ini = m_dir.filePath(QStringLiteral("senha.ini"));
    // The file from the previous row is removed so that QFile::exists reflects only this row's
    // outcome.
    QFile::remove(ini);
    Configuracao c;
    c.hostName = QStringLiteral("127.0.0.1");
    c.passWord = senha;
    QString erro;
    QCOMPARE(gravaConfiguracao(ini, c, &erro), aceita);
    QCOMPARE(QFile::exists(ini), aceita);
    if (aceita)
        QCOMPARE(leConfiguracao(ini).passWord, senha); // a volta devolve a mesma senha
    else
        QVERIFY2(erro.contains(QStringLiteral("não consegue guardar")), qPrintable(erro));
}

void TstGravacaoArquivo::iniLegivelPorOutrosFicaSoDoDono()
{
    const QString ini = m_dir.filePath(QStringLiteral("aberto.ini"));
    Configuracao c;
    c.passWord = QStringLiteral("x");
    QVERIFY(gravaConfiguracao(ini, c));
    // A freshly written configuration passes the mode check with no message.
    QVERIFY(confereModoConfiguracao(ini).isEmpty());
    // Opening the file for reading by group and others imitates a loosened ini, which
    // confereModoConfiguracao is then expected to report and tighten.
    QFile::setPermissions(ini, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    QVERIFY(confereModoConfiguracao(ini).contains(QStringLiteral("corrigido para 600")));
    // After the check, both the group and the other read bits must be cleared.
    QCOMPARE(QFile::permissions(ini) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
}

QTEST_GUILESS_MAIN(TstGravacaoArquivo)
#include "tst_gravacao_arquivo.moc"
