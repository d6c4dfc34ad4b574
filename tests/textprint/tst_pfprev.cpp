/*
 * Exercises TPFPreview, the window built from a TDocumentoPreview that carries clean text lines,
 * raw printer bytes, a title and a port. Each test gets a fresh temporary directory with a C
 * folder that RODAFRETE_DRIVE_C points at, so Imprime.exe, Print.exe and the RelTemp files live
 * there. Message boxes are routed through defineObservadorMensagens into m_mensagens as
 * "title|line|line" strings. The tests cover display, the F1 search, F3 raw writing to the port,
 * the automatic hand-off to Imprime.exe, saving, graphic mode through a replaceable display
 * callback, and the modal preview that TPrintFast opens in EndPrint.
 */
#include "ui/TelaMensagem.h"
#include "textprint/PFLocaliza.h"
#include "textprint/PFPrev.h"
#include "textprint/printfast.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {
// Returns "<ausente>" for a file that cannot be opened, so a missing file fails comparisons with a
// visible marker instead of matching empty content.
QByteArray leArquivo(const QString& caminho)
{
    QFile arquivo(caminho);
    return arquivo.open(QIODevice::ReadOnly) ? arquivo.readAll() : QByteArray("<ausente>");
}

void gravaExecutavel(const QString& caminho, const QByteArray& conteudo)
{
    QFile arquivo(caminho);
    // QVERIFY returns only from this helper, so a failed open records a failure while the calling
    // test keeps running.
    QVERIFY(arquivo.open(QIODevice::WriteOnly));
    arquivo.write(conteudo);
    arquivo.close();
    // The owner execute bit lets the "#!/bin/sh" content written here be launched as a program.
    arquivo.setPermissions(arquivo.permissions() | QFileDevice::ExeOwner);
}
}

class TstPFPreview : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void mostraTextoLimpo();
    void localizar_data();
    void localizar();
    void f3GravaNaPorta();
    void portaQueNaoAbre();
    void imprimeAoMostrarComImprime();
    void salvarDocETxt();
    void modoGrafico();
    void modoGraficoCancelado();
    void modoGraficoComProgramas_data();
    void modoGraficoComProgramas();
    void previaDoDriver();

private:
    std::shared_ptr<TDocumentoPreview> documento(const QString& titulo = QString()) const;
    QString emC(const QString& nome) const { return m_dir->filePath(QStringLiteral("C/") + nome); }

    std::unique_ptr<QTemporaryDir> m_dir;
    QStringList m_mensagens;
};

void TstPFPreview::init()
{
    // A new directory per test keeps RelTemp files and the "rodou" signal from one test from
    // satisfying checks in the next.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QDir(m_dir->path()).mkpath(QStringLiteral("C"));
    qputenv("RODAFRETE_DRIVE_C", m_dir->filePath(QStringLiteral("C")).toLocal8Bit());
    m_mensagens.clear();
    defineObservadorMensagens([this](const QString& titulo, const QStringList& linhas) {
        m_mensagens << titulo + QLatin1Char('|') + linhas.join(QLatin1Char('|'));
    });
}

void TstPFPreview::cleanup()
{
    // The observer captures this, so it is cleared before the fixture's directory and state go
    // away.
    defineObservadorMensagens({});
    m_dir.reset();
}

std::shared_ptr<TDocumentoPreview> TstPFPreview::documento(const QString& titulo) const
{
    auto doc = std::make_shared<TDocumentoPreview>();
    // The clean and raw lists describe the same three lines. The raw list adds the 0x0F and 0x12
    // condensed on/off codes and spells each accent as letter, backspace, mark, for example "c\b,"
    // for ç. It also has four entries where the clean list has three.
    doc->textoLimpo << QStringLiteral("Ação no início") << QStringLiteral("segunda Ação") << QStringLiteral("fim");
    doc->textoBruto = {"\x0F" "Ac\b,a\b~o no ini\b'cio", "segunda Ac\b,a\b~o", "fim", "\x12"};
    doc->titulo = titulo;
    // The port is a plain file in the temporary directory, so F3 output can be read back byte for
    // byte.
    doc->porta = m_dir->filePath(QStringLiteral("porta.prn"));
    return doc;
}

void TstPFPreview::mostraTextoLimpo()
{
    TPFPreview janela(documento(QStringLiteral("Relatório de Fretes")));
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    QCOMPARE(janela.PanelTitulo->text(), QStringLiteral("Relatório de Fretes"));
    // The memo shows a blank line ahead of the first clean line, which is why the expected text
    // starts with "\n".
    QCOMPARE(janela.MemoTexto->toPlainText(), QStringLiteral("\nAção no início\nsegunda Ação\nfim"));
    QVERIFY(janela.MemoTexto->isReadOnly());
    QCOMPARE(janela.MemoTexto->textCursor().position(), 0);
    QVERIFY(janela.MemoTexto->font().fixedPitch());
    QCOMPARE(janela.MemoTexto->font().pointSize(), 10);
    // Esc só marca o cancelamento.
    QTest::keyClick(&janela, Qt::Key_Escape);
    QVERIFY(janela.cancelado());
    QVERIFY(janela.isVisible());
    // F4 hides the window, whereas Esc before it only set the cancel flag.
    QTest::keyClick(&janela, Qt::Key_F4);
    QVERIFY(!janela.isVisible());
}

void TstPFPreview::localizar_data()
{
    QTest::addColumn<QString>("procura");
    QTest::addColumn<int>("inicio");
    // Offsets in the memo text "\nAção no início\nsegunda Ação\nfim": "Ação" starts at 1, after
    // the leading newline. "fim" starts at 29, which is 1 + 14 characters + newline, then 12 more
    // + newline.
    QTest::newRow("no começo") << QStringLiteral("Ação") << 1;
    QTest::newRow("mais adiante") << QStringLiteral("fim") << 29;
    // The search is case-sensitive, so lowercase "ação" finds nothing.
    QTest::newRow("maiúsculas contam") << QStringLiteral("ação") << -1;
    QTest::newRow("ausente") << QStringLiteral("xyz") << -1;
}

void TstPFPreview::localizar()
{
    QFETCH(QString, procura);
    QFETCH(int, inicio);
    TPFPreview janela(documento());
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    // F1 makes the memo editable and opens the search box returned by caixaLocalizar.
    QTest::keyClick(&janela, Qt::Key_F1);
    QVERIFY(!janela.MemoTexto->isReadOnly());
    TFLocalizaTexto* caixa = janela.caixaLocalizar();
    QVERIFY(caixa && caixa->isVisible());

    const QTextCursor antes = janela.MemoTexto->textCursor();
    // The second pass repeats the same search. A hit must select the same occurrence again (start
    // 1, not the second "Ação" at 24). A miss must leave the cursor where it was with nothing
    // selected.
    for (int vez = 0; vez < 2; ++vez) {
        caixa->EditTexto->setText(procura);
        caixa->BtnLocalizar->click();
        const QTextCursor cursor = janela.MemoTexto->textCursor();
        if (inicio < 0) {
            QCOMPARE(cursor.position(), antes.position());
            QVERIFY(!cursor.hasSelection());
        } else {
            QCOMPARE(cursor.selectionStart(), inicio);
            QCOMPARE(cursor.selectedText(), procura);
        }
    }
}

void TstPFPreview::f3GravaNaPorta()
{
    TPFPreview janela(documento());
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    // F3 writes the raw lines with CRLF after each one, including the lone "\x12" line. The window
    // stays open and no message is raised on success.
    QTest::keyClick(&janela, Qt::Key_F3);
    QCOMPARE(leArquivo(m_dir->filePath(QStringLiteral("porta.prn"))),
             QByteArray("\x0F" "Ac\b,a\b~o no ini\b'cio\r\nsegunda Ac\b,a\b~o\r\nfim\r\n\x12\r\n"));
    QVERIFY(janela.isVisible());
    QCOMPARE(m_mensagens, QStringList());
}

void TstPFPreview::portaQueNaoAbre()
{
    auto doc = documento();
    // The "nao" folder does not exist, so opening the port fails.
    doc->porta = m_dir->filePath(QStringLiteral("nao/existe.prn"));
    TPFPreview janela(doc);
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    janela.BtnImprimir->click();
    // A failed port produces exactly one message, titled "ERRO", and leaves the preview open.
    QCOMPARE(m_mensagens.size(), 1);
    QVERIFY2(m_mensagens.first().startsWith(QLatin1String("ERRO|")), qPrintable(m_mensagens.first()));
    QVERIFY(janela.isVisible());
}

void TstPFPreview::imprimeAoMostrarComImprime()
{
    const QString sinal = m_dir->filePath(QStringLiteral("rodou"));
    // When the script runs it creates the "rodou" file, which proves the program was launched.
    gravaExecutavel(emC(QStringLiteral("Imprime.exe")), "#!/bin/sh\ntouch '" + sinal.toUtf8() + "'\n");
    TPFPreview janela(documento(QStringLiteral("Relatório")));
    janela.show();
    // Merely showing the preview, with Imprime.exe present, writes RelTemp1.Txt and RelTemp2.txt.
    // RelTemp1.Txt holds the clean text in Latin-1 with a leading CRLF for the blank first line.
    // RelTemp2.txt holds the raw bytes. The QTRY checks then wait for the asynchronous close and
    // launch.
    QCOMPARE(leArquivo(emC(QStringLiteral("RelTemp1.Txt"))),
             QByteArray("\r\nA\xE7\xE3o no in\xED" "cio\r\nsegunda A\xE7\xE3o\r\nfim\r\n"));
    QCOMPARE(leArquivo(emC(QStringLiteral("RelTemp2.txt"))),
             QByteArray("\x0F" "Ac\b,a\b~o no ini\b'cio\r\nsegunda Ac\b,a\b~o\r\nfim\r\n\x12\r\n"));
    QTRY_VERIFY(!janela.isVisible());
    QTRY_VERIFY(QFile::exists(sinal));

    // Título com "*": o Imprime.exe não recebe, a prévia fica aberta.
    QFile::remove(emC(QStringLiteral("RelTemp1.Txt")));
    TPFPreview outra(documento(QStringLiteral("*Relatório")));
    outra.show();
    // The short wait gives any automatic hand-off time to happen before the test checks that it
    // did not.
    QTest::qWait(20);
    QVERIFY(outra.isVisible());
    QVERIFY(!QFile::exists(emC(QStringLiteral("RelTemp1.Txt"))));
}

void TstPFPreview::salvarDocETxt()
{
    TPFPreview janela(documento());
    const QString txt = m_dir->filePath(QStringLiteral("r.txt")), doc = m_dir->filePath(QStringLiteral("r.doc"));
    // salvaTexto returns an empty string on success. The .doc and .txt outputs are byte-identical
    // UTF-8 with "\n" endings and a trailing newline, unlike the CRLF port output.
    QCOMPARE(janela.salvaTexto(txt), QString());
    QCOMPARE(janela.salvaTexto(doc), QString());
    QCOMPARE(leArquivo(doc), leArquivo(txt));
    QCOMPARE(QString::fromUtf8(leArquivo(txt)), QStringLiteral("\nAção no início\nsegunda Ação\nfim\n"));
}

void TstPFPreview::modoGrafico()
{
    auto doc = std::make_shared<TDocumentoPreview>();
    for (int i = 1; i <= 200; ++i)
        doc->textoLimpo << QStringLiteral("linha %1").arg(i);
    TPFPreview janela(doc);
    QList<LinhaGrafica> recebidas;
    // The callback replaces the real graphic display and receives the converted lines, numbered in
    // LINHA from 1.
    janela.defineExibicaoGrafica([&recebidas](const QList<LinhaGrafica>& linhas, QWidget*) { recebidas = linhas; });
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    janela.BtnGrafico->click();
    QCOMPARE(recebidas.size(), 200);
    QCOMPARE(recebidas.first().LINHA, 1);
    QCOMPARE(recebidas.first().TEXTO, QStringLiteral("linha 1"));
    QCOMPARE(recebidas.last().LINHA, 200);
    // After handing the lines to the callback, the preview sets this status text and hides itself.
    QCOMPARE(janela.Status->text(), QStringLiteral("Relatório Convertido. Clique em imprimir..."));
    QVERIFY(!janela.isVisible());
}

void TstPFPreview::modoGraficoCancelado()
{
    auto doc = std::make_shared<TDocumentoPreview>();
    for (int i = 1; i <= 200; ++i)
        doc->textoLimpo << QStringLiteral("linha %1").arg(i);
    TPFPreview janela(doc);
    int exibidas = -1;
    janela.defineExibicaoGrafica([&exibidas](const QList<LinhaGrafica>& linhas, QWidget*) { exibidas = int(linhas.size()); });
    // Esc arrives when the progress bar reaches 50. The callback still runs, but with only the
    // lines converted so far, 50 in this case.
    connect(janela.Progresso, &QProgressBar::valueChanged, &janela, [&janela](int valor) {
        if (valor == 50)
            QTest::keyClick(&janela, Qt::Key_Escape);
    });
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    janela.ModoGrafico();
    QCOMPARE(exibidas, 50);
}

void TstPFPreview::modoGraficoComProgramas_data()
{
    QTest::addColumn<QString>("programa");
    QTest::addColumn<bool>("arquivosDoImprime");
    QTest::newRow("Print.exe") << QStringLiteral("Print.exe") << false;
    // O Imprime.exe recebe o trabalho mesmo com título iniciado por "*".
    QTest::newRow("Imprime.exe") << QStringLiteral("Imprime.exe") << true;
}

void TstPFPreview::modoGraficoComProgramas()
{
    QFETCH(QString, programa);
    QFETCH(bool, arquivosDoImprime);
    const QString sinal = m_dir->filePath(QStringLiteral("rodou"));
    // With a program file in C, BtnGrafico launches it instead of calling the graphic display
    // callback, which is why exibiu must stay false.
    gravaExecutavel(emC(programa), "#!/bin/sh\ntouch '" + sinal.toUtf8() + "'\n");
    // A title starting with "*" keeps the plain preview from auto-starting Imprime.exe, so only
    // the graphic button triggers it here.
    TPFPreview janela(documento(QStringLiteral("*Lista")));
    bool exibiu = false;
    janela.defineExibicaoGrafica([&exibiu](const QList<LinhaGrafica>&, QWidget*) { exibiu = true; });
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    janela.BtnGrafico->click();
    QTRY_VERIFY(QFile::exists(sinal));
    QTRY_VERIFY(!janela.isVisible());
    QVERIFY(!exibiu);
    // Only the Imprime.exe route writes RelTemp2.txt and leaves tabelaLinhas empty. The Print.exe
    // route fills one table row per clean line, three in all.
    QCOMPARE(QFile::exists(emC(QStringLiteral("RelTemp2.txt"))), arquivosDoImprime);
    QCOMPARE(janela.tabelaLinhas().size(), arquivosDoImprime ? 0 : 3);
}

void TstPFPreview::previaDoDriver()
{
    // O driver abre a prévia de forma modal no EndPrint.
    instalaPreviewTexto();
    QStringList limpo;
    // A zero-delay timer fires once EndPrint's modal loop is running. It copies the clean text and
    // then closes the window with BtnSair, which lets EndPrint return.
    QTimer::singleShot(0, [&limpo] {
        auto* janela = qobject_cast<TPFPreview*>(QApplication::activeModalWidget());
        if (!janela)
            return;
        limpo = janela->textoLimpo();
        janela->BtnSair->click();
    });
    TPrintFast pf;
    pf.PageHeader = false;
    pf.Preview = true;
    QVERIFY(pf.BeginPrint());
    pf.SendCode(pf.Comando(CondensedOn));
    pf.PrintAt({}, QStringLiteral("Ação"), true, 3);
    pf.SendCode(pf.Comando(CondensedOff));
    QVERIFY(pf.EndPrint());
    // The clean text starts with a blank entry and indents "Ação" to column 3 with spaces. The
    // condensed codes do not appear in it.
    QCOMPARE(limpo, QStringList({QString(), QStringLiteral("   Ação")}));
}

QTEST_MAIN(TstPFPreview)
#include "tst_pfprev.moc"
