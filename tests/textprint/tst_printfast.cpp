/*
 * Tests TPrintFast, the text printing driver. It checks column placement and accent overstrikes
 * from PrintAt, page headers and form feeds, the clean and raw capture in preview mode, and
 * failures at BeginPrint. initTestCase points TMPDIR and RODAFRETE_DRIVE_C at temporary folders
 * once for the whole case. It also installs the defineAvisoErro and defineExibicaoPreview hooks,
 * so error dialogs and preview displays become recorded strings and a counter. Most tests go
 * through imprimeEmArquivo, which runs one full job to a file port and returns the bytes, or
 * returns an error text that makes the comparison fail visibly. The printer command tables, the
 * port status decoding and the one-job-at-a-time rule are checked too.
 */
#include "textprint/printfast.h"
#include "textprint/PortaImpressao.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Every line the driver ends is terminated with CR LF.
const QByteArray CRLF("\r\n");
QByteArray espacos(int n) { return QByteArray(n, ' '); }
}

class TstPrintFast : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void acentos_data();
    void acentos();
    void colunas();
    void trabalhoCompletoByteAByte();
    void paginacao_data();
    void paginacao();
    void cabecalhoMaiorQuePagina();
    void previaLimpoEBruto();
    void modoMemoria();
    void tabelasDeComandos_data();
    void tabelasDeComandos();
    void statusDaPorta_data();
    void statusDaPorta();
    void falhasNoInicio_data();
    void falhasNoInicio();
    void umTrabalhoPorVez();

private:
    // Trabalho direto num arquivo; devolve os bytes gravados.
    QByteArray imprimeEmArquivo(const std::function<void(TPrintFast&)>& configura,
                                const std::function<void(TPrintFast&)>& escreve);

    // A single directory serves the whole case, so init removes the XP.KT marker that modoMemoria
    // creates.
    QTemporaryDir m_dir;
    QStringList m_avisos;
    // Counts calls to the preview display hook, and init resets it before each test.
    int m_exibicoes = 0;
};

void TstPrintFast::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QDir(m_dir.path()).mkpath(QStringLiteral("tmp"));
    QDir(m_dir.path()).mkpath(QStringLiteral("C"));
    qputenv("TMPDIR", QDir(m_dir.path()).filePath(QStringLiteral("tmp")).toLocal8Bit());
    qputenv("RODAFRETE_DRIVE_C", QDir(m_dir.path()).filePath(QStringLiteral("C")).toLocal8Bit());
    TPrintFast::defineAvisoErro([this](const QString& titulo, const QStringList& linhas) {
        m_avisos << titulo + QLatin1Char('|') + linhas.join(QLatin1Char('|'));
    });
    TPrintFast::defineExibicaoPreview([this](std::shared_ptr<TDocumentoPreview>) { ++m_exibicoes; });
}

void TstPrintFast::init()
{
    m_avisos.clear();
    m_exibicoes = 0;
    QFile::remove(QDir(m_dir.path()).filePath(QStringLiteral("C/XP.KT")));
}

QByteArray TstPrintFast::imprimeEmArquivo(const std::function<void(TPrintFast&)>& configura,
                                          const std::function<void(TPrintFast&)>& escreve)
{
    const QString caminho = QDir(m_dir.path()).filePath(QStringLiteral("porta.prn"));
    // Removing the previous output makes a job that writes nothing return "sem arquivo" instead of
    // stale bytes.
    QFile::remove(caminho);
    TPrintFast pf;
    // The header is off by default, and configura may switch it back on, as
    // trabalhoCompletoByteAByte and paginacao do.
    pf.PageHeader = false;
    pf.PrinterPort = caminho;
    if (configura)
        configura(pf);
    if (!pf.BeginPrint())
        return "BeginPrint falhou: " + pf.Erro().toUtf8();
    escreve(pf);
    if (!pf.EndPrint())
        return "EndPrint falhou: " + pf.Erro().toUtf8();
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        return "sem arquivo";
    return arquivo.readAll();
}

void TstPrintFast::acentos_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QByteArray>("bytes");
    // Each accent is written as the base letter, a backspace and the mark: ç becomes "c\b," and ã
    // becomes "a\b~".
    QTest::newRow("Ação") << QStringLiteral("Ação") << QByteArray("Ac\b,a\b~o");
    QTest::newRow("agudos e circunflexos")
        << QStringLiteral("ÉÂô") << QByteArray("E\b'A\b^o\b^");
    QTest::newRow("crase e trema") << QStringLiteral("àÜ") << QByteArray("a\b`U\b\"");
    QTest::newRow("cedilha maiúscula") << QStringLiteral("Ç") << QByteArray("C\b,");
    // º is written as the single byte 0xF8, not as an overstrike.
    QTest::newRow("ordinal") << QStringLiteral("Nº") << QByteArray("N\xF8");
    // Letters without an overstrike entry, such as è and ñ, fall back to their single Latin-1
    // byte.
    QTest::newRow("sem tabela") << QStringLiteral("èñ") << QByteArray("\xE8\xF1");
}

void TstPrintFast::acentos()
{
    QFETCH(QString, texto);
    QFETCH(QByteArray, bytes);
    // Depois do texto, "|" na coluna do comprimento original: a sobreposição conta uma coluna.
    const QByteArray saida = imprimeEmArquivo({}, [&](TPrintFast& pf) {
        pf.PrintAt({}, texto, false, 0);
        // For "Ação" the "|" goes to column 4 and follows the bytes directly, with no padding.
        // That shows each overstrike sequence advanced the column by only one.
        pf.PrintAt({}, QStringLiteral("|"), true, int(texto.size()));
    });
    QCOMPARE(saida, bytes + "|" + CRLF);
}

void TstPrintFast::colunas()
{
    const QByteArray saida = imprimeEmArquivo({}, [](TPrintFast& pf) {
        pf.PrintAt({}, QStringLiteral("A"), false, 8);
        pf.PrintAt({}, QStringLiteral("B"), true, 85);
        // À esquerda da coluna atual: colado ao anterior; a coluna passa a ser 5 + 1.
        pf.PrintAt({}, QStringLiteral("ABC"), false, 10);
        pf.PrintAt({}, QStringLiteral("D"), false, 5);
        pf.PrintAt({}, QStringLiteral("E"), false, 8);
        // O prefixo vai antes dos espaços e não conta coluna.
        pf.PrintAt(pf.Comando(BoldOn), QStringLiteral("F"), true, 12);
    });
    // Trace: "A" at column 8 leaves the column at 9, so "B" at 85 gets 76 spaces. On the next line
    // "ABC" at 10 ends at 13, and "D" asked for 5 is glued on, so the column becomes 6. "E" at 8
    // then needs 2 spaces, and "F" at 12 needs 3, with the bold code placed before them.
    QCOMPARE(saida, espacos(8) + "A" + espacos(76) + "B" + CRLF
                        + espacos(10) + "ABCD" + espacos(2) + "E" + "\x1B" "E" + espacos(3) + "F" + CRLF);
}

void TstPrintFast::trabalhoCompletoByteAByte()
{
    const QByteArray saida = imprimeEmArquivo(
        [](TPrintFast& pf) {
            pf.PageHeader = true;
            pf.DataHora = false;
            pf.PageWidth = 40;
            pf.HeaderData.Title1 = QStringLiteral("FRETES");
            pf.HeaderData.Title2 = QStringLiteral("Mês");
            pf.HeaderData.Left2 = QStringLiteral("E");
            pf.HeaderData.Right2 = QStringLiteral("D");
            pf.HeaderData.ColHeader1 = QStringLiteral("Cliente,0;Valor,30");
        },
        [](TPrintFast& pf) {
            pf.SendCode(pf.Comando(CondensedOn));
            pf.PrintAt({}, QStringLiteral("Ação"), false, 2);
            pf.PrintAt({}, QStringLiteral("10,00"), true, 30);
            pf.SendCode(pf.Comando(CondensedOff));
        });
    // The 0x0F sent before any text lands ahead of the header, so the header is emitted by the
    // first PrintAt. The title is centred, (40 - 6) / 2 = 17, and "Pagina: 0001" ends exactly at
    // column 40. Right2 also ends at column 40. The header text gets accent overstrikes too, as in
    // "Me\b^s". The closing "\x12" has no CRLF because no line was ended after it.
    const QByteArray esperado = "\x0F" + espacos(17) + "FRETES" + espacos(5) + "Pagina:" + espacos(1) + "0001" + CRLF
                                + "E" + espacos(18) + "Me\b^s" + espacos(17) + "D" + CRLF
                                + " " + CRLF
                                + "Cliente" + espacos(23) + "Valor" + CRLF
                                + QByteArray(40, '-') + CRLF
                                + espacos(2) + "Ac\b,a\b~o" + espacos(24) + "10,00" + CRLF
                                + "\x12";
    QCOMPARE(saida, esperado);
}

void TstPrintFast::paginacao_data()
{
    QTest::addColumn<bool>("extras");
    QTest::addColumn<int>("linhasNaPrimeira");
    // Só Title1: cabeçalho de 4 linhas que contam 7, sobram 54 de 60.
    QTest::newRow("só Title1") << false << 54;
    // Left3 e ColHeader1 contam duas vezes cada.
    QTest::newRow("Left3 e ColHeader1") << true << 50;
}

void TstPrintFast::paginacao()
{
    QFETCH(bool, extras);
    QFETCH(int, linhasNaPrimeira);
    int pagina = 0;
    const QByteArray saida = imprimeEmArquivo(
        [extras](TPrintFast& pf) {
            pf.PageHeader = true;
            pf.DataHora = false;
            pf.QtLines = 60;
            pf.HeaderData.Title1 = QStringLiteral("TITULO");
            if (extras) {
                pf.HeaderData.Left3 = QStringLiteral("esq");
                pf.HeaderData.ColHeader1 = QStringLiteral("Col,0");
            }
        },
        [&pagina](TPrintFast& pf) {
            for (int i = 1; i <= 70; ++i)
                pf.PrintAt({}, QStringLiteral("L%1").arg(i), true, 0);
            pagina = pf.Pagina_Atual;
        });
    const QList<QByteArray> linhas = saida.split('\n');
    // With the default width the title starts at (80 - 6) / 2 = 37, and the page label ends at
    // column 80.
    const QByteArray primeira = espacos(37) + "TITULO" + espacos(25) + "Pagina:" + espacos(1) + "0001\r";
    QCOMPARE(linhas.first(), primeira);
    // Seventy lines on a 60-line page give exactly one form feed, which makes two pages.
    QCOMPARE(saida.count('\x0C'), 1);

    // The header prints 4 lines, or 6 with Left3 and ColHeader1, so these indexes locate L1 and
    // the page break in the split output.
    const int cabecalho = extras ? 6 : 4;
    QCOMPARE(linhas.at(cabecalho), QByteArray("L1\r"));
    QCOMPARE(linhas.at(cabecalho + linhasNaPrimeira - 1), "L" + QByteArray::number(linhasNaPrimeira) + "\r");
    const QByteArray topoPagina2 = linhas.at(cabecalho + linhasNaPrimeira);
    QVERIFY2(topoPagina2.startsWith('\x0C'), topoPagina2.constData());
    // Page 2 starts with the form feed, then repeats the header's first line up to "Pagina:" (75
    // bytes) with the number 0002.
    QCOMPARE(topoPagina2.mid(1), primeira.left(75) + " 0002\r");
    QCOMPARE(linhas.at(2 * cabecalho + linhasNaPrimeira), "L" + QByteArray::number(linhasNaPrimeira + 1) + "\r");
    // Pagina_Atual, read inside the writer before EndPrint, already shows the second page.
    QCOMPARE(pagina, 2);
}

void TstPrintFast::cabecalhoMaiorQuePagina()
{
    const QByteArray saida = imprimeEmArquivo(
        [](TPrintFast& pf) {
            pf.PageHeader = true;
            pf.DataHora = false;
            // With QtLines 1, smaller than the header itself, each "x" still prints on its own
            // line. This layout produces exactly three form feeds for three lines.
            pf.QtLines = 1;
        },
        [](TPrintFast& pf) {
            for (int i = 0; i < 3; ++i)
                pf.PrintAt({}, QStringLiteral("x"), true, 0);
        });
    QCOMPARE(saida.count("\r\nx\r\n"), 3);
    QCOMPARE(saida.count('\x0C'), 3);
}

void TstPrintFast::previaLimpoEBruto()
{
    TPrintFast pf;
    pf.PageHeader = false;
    pf.Preview = true;
    pf.PrinterPort = QStringLiteral("LPT2");
    pf.HeaderData.Title2 = QStringLiteral("Título");
    // With E_Mail set to "EXPORTA", the preview is only captured in Previa(). The display hook is
    // not called and no temporary file remains. After E_Mail is cleared, the second job calls the
    // hook once.
    pf.E_Mail = QStringLiteral("EXPORTA");
    QVERIFY(pf.BeginPrint());
    pf.SendCode(pf.Comando(CondensedOn));
    pf.PrintAt({}, QStringLiteral("Ação"), false, 8);
    pf.PrintAt(pf.Comando(BoldOn), QStringLiteral("B"), true, 14);
    pf.PrintAt({}, QString(), true, 0);
    pf.SendCode(pf.Comando(CondensedOff));
    QVERIFY(pf.EndPrint());

    const auto previa = pf.Previa();
    QVERIFY(previa);
    // The clean list starts with an empty entry and drops the code-only "\x12" line. It puts "B"
    // at column 14 (8 + 4 + 2 spaces) without the bold code. The raw list keeps the codes on the
    // text line and ends with "\x12".
    QCOMPARE(previa->textoLimpo, QStringList({QString(), QStringLiteral("        Ação  B"), QString()}));
    QCOMPARE(previa->textoBruto,
             QList<QByteArray>({"\x0F" + espacos(8) + "Ac\b,a\b~o" + "\x1B" "E" + espacos(2) + "B", "", "\x12"}));
    QCOMPARE(previa->titulo, QStringLiteral("Título"));
    // The job's port is carried into the preview as it was given.
    QCOMPARE(previa->porta, std::optional<QString>(QStringLiteral("LPT2")));
    QCOMPARE(m_exibicoes, 0);
    QCOMPARE(QDir(QDir::tempPath()).entryList(QDir::Files), QStringList());

    pf.E_Mail.clear();
    QVERIFY(pf.BeginPrint());
    pf.PrintAt({}, QStringLiteral("x"), true, 0);
    QVERIFY(pf.EndPrint());
    QCOMPARE(m_exibicoes, 1);
}

void TstPrintFast::modoMemoria()
{
    QFile marcador(QDir(m_dir.path()).filePath(QStringLiteral("C/XP.KT")));
    QVERIFY(marcador.open(QIODevice::WriteOnly));
    // An XP.KT marker in C naming LPT1 is what sets this run apart from previaLimpoEBruto, along
    // with E_Mail "EXPORTAR".
    marcador.write("LPT1\r\n");
    marcador.close();

    TPrintFast pf;
    pf.PageHeader = false;
    pf.Preview = true;
    pf.E_Mail = QStringLiteral("EXPORTAR");
    QVERIFY(pf.BeginPrint());
    pf.SendCode(pf.Comando(CondensedOn));
    pf.PrintAt({}, QStringLiteral("A"), false, 2);
    pf.PrintAt({}, QStringLiteral("B"), true, 5);
    pf.SendCode(pf.Comando(CondensedOff));
    QVERIFY(pf.EndPrint());
    // In this mode each SendCode code sits on a raw line of its own, while the clean list still
    // starts with a blank entry.
    QCOMPARE(pf.Previa()->textoBruto, QList<QByteArray>({"\x0F", "  A  B", "\x12"}));
    QCOMPARE(pf.Previa()->textoLimpo, QStringList({QString(), QStringLiteral("  A  B")}));
    QCOMPARE(QDir(QDir::tempPath()).entryList(QDir::Files), QStringList());
}

void TstPrintFast::tabelasDeComandos_data()
{
    QTest::addColumn<int>("modelo");
    QTest::addColumn<QList<QByteArray>>("esperado");
    const QByteArray e("\x1B");
    // Each table has 14 entries in a fixed order. The 7th entry is the bold-on code (ESC E for
    // Epson, matching colunas), and the last two are form feed and ESC C. "W\0" is built with an
    // explicit length because a plain literal would stop at the NUL byte.
    QTest::newRow("Epson 9 pinos") << int(pfEpson9pinos)
        << QList<QByteArray>{"\x0F", "\x12", e + "M\x0F", e + "P", e + "M", e + "P", e + "E", e + "F",
                             e + "W\x01", e + QByteArray("W\0", 2), e + "0", e + "2", "\x0C", e + "C"};
    QTest::newRow("Deskjet 600") << int(pfDeskjet600)
        << QList<QByteArray>{e + "(s16.67H", e + "(s10H", e + "(s20H", e + "(s10H", e + "(s12H", e + "(s10H",
                             e + "(s3B", e + "(s-3B", e + "(s3B", e + "(s-3B", e + "(s1P", e + "(s0P", "\x0C", e + "C"};
    QTest::newRow("Rima") << int(pfRima)
        << QList<QByteArray>{"\x0F", "\x12", e + "[\x05", e + QByteArray("[\0", 2), e + "[\x02", e + "[\x01",
                             e + "E", e + "F", e + "W\x01", e + QByteArray("W\0", 2), e + "0", e + "2", "\x0C", e + "C"};
    QTest::newRow("Emilia PS") << int(pfEmiliaPS)
        << QList<QByteArray>{"\x0F", "\x12", "\x1E" "5", "\x1E" "0", "\x1E" "2", "\x1E" "0", e + "g", e + "h",
                             e + "W\x01", e + QByteArray("W\0", 2), e + "0", e + "2", "\x0C", e + "C"};
}

void TstPrintFast::tabelasDeComandos()
{
    QFETCH(int, modelo);
    QFETCH(QList<QByteArray>, esperado);
    const TTabelaComandos tabela = tabelaComandos(TPrinterName(modelo));
    QCOMPARE(QList<QByteArray>(tabela.begin(), tabela.end()), esperado);
}

void TstPrintFast::statusDaPorta_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("mensagem");
    // An empty message means the port is ready. The rows fix the precedence: switched off wins
    // over out of paper, out of paper wins over ready, and any other byte gives the generic
    // problem message.
    QTest::newRow("pronta") << 0x90 << QString();
    QTest::newRow("desligada") << 0xC8 << QStringLiteral("IMPRESSORA DESLIGADA");
    QTest::newRow("desligada vence sem papel") << 0xD8 << QStringLiteral("IMPRESSORA DESLIGADA");
    QTest::newRow("sem papel") << 0x18 << QStringLiteral("IMPRESSORA SEM PAPEL");
    QTest::newRow("sem papel vence pronta") << 0x98 << QStringLiteral("IMPRESSORA SEM PAPEL");
    QTest::newRow("outro") << 0x80 << QStringLiteral("PROBLEMA COM IMPRESSORA");
}

void TstPrintFast::statusDaPorta()
{
    QFETCH(int, status);
    QFETCH(QString, mensagem);
    QCOMPARE(avaliaStatusPorta(static_cast<unsigned char>(status)), mensagem);
}

void TstPrintFast::falhasNoInicio_data()
{
    QTest::addColumn<QString>("porta");
    QTest::addColumn<QString>("erro");
    // /dev/lp8 não existe neste ambiente: o status não pode ser lido.
    QTest::newRow("paralela sem status") << QStringLiteral("LPT9") << QStringLiteral("PROBLEMA COM IMPRESSORA");
    // For a path that cannot be opened, the error text includes the path itself.
    QTest::newRow("caminho inválido") << QStringLiteral("/nao/existe/porta") << QStringLiteral("/nao/existe/porta");
}

void TstPrintFast::falhasNoInicio()
{
    QFETCH(QString, porta);
    QFETCH(QString, erro);
    // LPT9 maps to /dev/lp8, so the row is skipped where that device really exists.
    if (porta.startsWith(QLatin1String("LPT")) && QFile::exists(QStringLiteral("/dev/lp8")))
        QSKIP("há uma porta paralela /dev/lp8 nesta máquina");
    TPrintFast pf;
    pf.PrinterPort = porta;
    QVERIFY(!pf.BeginPrint());
    QVERIFY2(pf.Erro().contains(erro), qPrintable(pf.Erro()));
    // A failed BeginPrint raises exactly one "ERRO" warning. The later SendCode, PrintAt and
    // EndPrint calls are ignored without raising another, and EndPrint returns false.
    QCOMPARE(m_avisos.size(), 1);
    QVERIFY(m_avisos.first().startsWith(QLatin1String("ERRO|")));
    pf.SendCode(pf.Comando(CondensedOff));
    pf.PrintAt({}, QStringLiteral("x"), true, 0);
    QVERIFY(!pf.EndPrint());
    QCOMPARE(m_avisos.size(), 1);
}

void TstPrintFast::umTrabalhoPorVez()
{
    TPrintFast primeiro;
    primeiro.Preview = true;
    primeiro.E_Mail = QStringLiteral("EXPORTA");
    QVERIFY(primeiro.BeginPrint());
    TPrintFast segundo;
    segundo.Preview = true;
    // While the first job is still open, a second BeginPrint is refused. Once the first job ends,
    // the second one can start.
    QVERIFY(!segundo.BeginPrint());
    QVERIFY(primeiro.EndPrint());
    segundo.E_Mail = QStringLiteral("EXPORTA");
    QVERIFY(segundo.BeginPrint());
    QVERIFY(segundo.EndPrint());
}

QTEST_GUILESS_MAIN(TstPrintFast)
#include "tst_printfast.moc"
