/*
 * Tests the free functions used to route a finished job. escolheRotaImpressao picks a route from
 * marker files, the title and the job port, and escolhePortaImpressao resolves a port, using XP.KT
 * files. Other tests cover how port names map to devices, raw writing to a port, and handing text
 * to external programs and to the lp spooler. The graphic mode's line colours and pagination are
 * checked last. Each test gets a fresh temporary directory with C and bin folders, passed around
 * as the AmbienteImpressao from ambiente(). Shell scripts written there with the execute bit play
 * the role of the external programs.
 */
#include "textprint/CodificacaoImpressora.h"
#include "textprint/PortaImpressao.h"
#include "textprint/RelatorioGrafico.h"
#include "textprint/RotasImpressao.h"

#include <QDir>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QtTest>

namespace {
void gravaArquivo(const QString& caminho, const QByteArray& conteudo, bool executavel = false)
{
    // Creating the parent folders lets nested names such as "Sistema/NaoFiscalUranoWindows.kt" be
    // written.
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    QFile arquivo(caminho);
    QVERIFY(arquivo.open(QIODevice::WriteOnly));
    arquivo.write(conteudo);
    arquivo.close();
    if (executavel)
        arquivo.setPermissions(arquivo.permissions() | QFileDevice::ExeOwner);
}

QByteArray leArquivo(const QString& caminho)
{
    QFile arquivo(caminho);
    return arquivo.open(QIODevice::ReadOnly) ? arquivo.readAll() : QByteArray("<ausente>");
}

// Porta do trabalho nas tabelas: "-" é prévia sem porta.
std::optional<QString> porta(const QString& texto)
{
    // "-" stands for a preview without a port (nullopt). Any other text, including the empty
    // string, is passed on as a port.
    if (texto == QLatin1String("-"))
        return std::nullopt;
    return texto;
}
}

class TstRotasImpressao : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void rotas_data();
    void rotas();
    void escolhaDaPorta_data();
    void escolhaDaPorta();
    void linhasDaPorta_data();
    void linhasDaPorta();
    void destinos_data();
    void destinos();
    void gravacaoNaPorta();
    void programaImprime();
    void programaAusente();
    void spoolerDoSistema();
    void coresDoModoGrafico_data();
    void coresDoModoGrafico();
    void paginasDoModoGrafico();

private:
    AmbienteImpressao ambiente() const
    {
        // The first field is the C drive folder and the second is the executable folder, which
        // escolhaDaPorta reads as pastaExecutavel.
        return {m_dir->filePath(QStringLiteral("C")), m_dir->filePath(QStringLiteral("bin"))};
    }
    void criaMarcadores(const QStringList& nomes);

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TstRotasImpressao::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QDir(m_dir->path()).mkpath(QStringLiteral("C"));
    QDir(m_dir->path()).mkpath(QStringLiteral("bin"));
}

void TstRotasImpressao::cleanup()
{
    m_dir.reset();
}

void TstRotasImpressao::criaMarcadores(const QStringList& nomes)
{
    // Every marker gets the same content, so the route tests vary only which files exist.
    for (const QString& nome : nomes)
        gravaArquivo(ambiente().emC(nome), "LPT1\r\n");
}

void TstRotasImpressao::rotas_data()
{
    QTest::addColumn<QStringList>("marcadores");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("portaJob");
    QTest::addColumn<RotaImpressao>("rota");
    const QString usb = QStringLiteral("ImpressaoUSB.exe"), imprime = QStringLiteral("Imprime.exe");
    const QString lx = QStringLiteral("LX300.KT"), urano = QStringLiteral("Sistema/NaoFiscalUranoWindows.kt");
    // With no markers, the job goes to the port. ImpressaoUSB.exe wins over every other marker,
    // even for a "*" title. Imprime.exe is used for plain titles but refuses titles starting with
    // "*" and "Rel. Lista" ones. Port "EPSON" picks the Epson spooler. LX300.KT with a "*" title
    // picks the marker spooler even when Imprime.exe exists, and so does the Urano marker under
    // Sistema.
    QTest::newRow("nada") << QStringList() << "Relatório" << "LPT1" << RotaImpressao::Porta;
    QTest::newRow("USB antes de tudo") << QStringList{usb, imprime, lx} << "*Lista" << "EPSON" << RotaImpressao::ProgramaUSB;
    QTest::newRow("Imprime") << QStringList{imprime, lx} << "Relatório" << "LPT1" << RotaImpressao::ProgramaImprime;
    QTest::newRow("Imprime recusa *") << QStringList{imprime} << "*Relatório" << "LPT1" << RotaImpressao::Porta;
    QTest::newRow("Imprime recusa Rel. Lista") << QStringList{imprime} << "Rel. Lista de Clientes" << "-" << RotaImpressao::Porta;
    QTest::newRow("porta EPSON") << QStringList{lx} << "*x" << "EPSON" << RotaImpressao::SpoolerEpson;
    QTest::newRow("LX300") << QStringList{imprime, lx} << "*x" << "LPT1" << RotaImpressao::SpoolerMarcador;
    QTest::newRow("Urano") << QStringList{urano} << "" << "" << RotaImpressao::SpoolerMarcador;
}

void TstRotasImpressao::rotas()
{
    QFETCH(QStringList, marcadores);
    QFETCH(QString, titulo);
    QFETCH(QString, portaJob);
    QFETCH(RotaImpressao, rota);
    criaMarcadores(marcadores);
    QCOMPARE(escolheRotaImpressao(titulo, porta(portaJob), ambiente()), rota);
}

void TstRotasImpressao::escolhaDaPorta_data()
{
    QTest::addColumn<QByteArray>("xpNoC");
    QTest::addColumn<QByteArray>("xpNoPrograma");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("portaJob");
    QTest::addColumn<QString>("esperada");
    // Without a job port the result is LPT1. An explicit path or an empty spooler port wins over
    // XP.KT. Port "LPT1", in any case, reads the first XP.KT line, and a "#" title reads the
    // second, falling back to LPT1 if it is missing. The XP.KT in C takes precedence over the one
    // in the executable folder, and both CRLF and LF endings are accepted.
    QTest::newRow("nada, sem porta") << QByteArray() << QByteArray() << "R" << "-" << "LPT1";
    QTest::newRow("nada, porta do trabalho") << QByteArray() << QByteArray() << "R" << "/tmp/p" << "/tmp/p";
    QTest::newRow("porta do trabalho vence o XP") << QByteArray("LPT2\r\n") << QByteArray() << "R" << "/tmp/p" << "/tmp/p";
    QTest::newRow("spooler do trabalho vence o XP") << QByteArray("LPT2\r\n") << QByteArray() << "R" << "" << "";
    QTest::newRow("LPT1 consulta o XP") << QByteArray("/dev/usb/lp0\r\nLPT3\r\n") << QByteArray() << "R" << "LPT1" << "/dev/usb/lp0";
    QTest::newRow("# usa a segunda linha") << QByteArray("/dev/usb/lp0\r\nLPT3\r\n") << QByteArray() << "#Etq" << "LPT1" << "LPT3";
    QTest::newRow("# sem segunda linha") << QByteArray("LPT2") << QByteArray() << "#Etq" << "-" << "LPT1";
    QTest::newRow("XP do programa") << QByteArray() << QByteArray("LPT4\n") << "R" << "-" << "LPT4";
    QTest::newRow("XP do C primeiro") << QByteArray("LPT5\n") << QByteArray("LPT4\n") << "R" << "lpt1" << "LPT5";
}

void TstRotasImpressao::escolhaDaPorta()
{
    QFETCH(QByteArray, xpNoC);
    QFETCH(QByteArray, xpNoPrograma);
    QFETCH(QString, titulo);
    QFETCH(QString, portaJob);
    QFETCH(QString, esperada);
    // A null QByteArray means the file is not written at all, which differs from writing an empty
    // file.
    if (!xpNoC.isNull())
        gravaArquivo(ambiente().emC(QStringLiteral("XP.KT")), xpNoC);
    if (!xpNoPrograma.isNull())
        gravaArquivo(QDir(ambiente().pastaExecutavel).filePath(QStringLiteral("XP.KT")), xpNoPrograma);
    QCOMPARE(escolhePortaImpressao(titulo, porta(portaJob), ambiente()), esperada);
}

void TstRotasImpressao::linhasDaPorta_data()
{
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<int>("primeira");
    QTest::newRow("comum") << "Relatório" << 0;
    QTest::newRow("*") << "*Fechamento" << 1;
    QTest::newRow("#") << "#Etiqueta" << 1;
    QTest::newRow("##") << "##Etiqueta" << 0;
    QTest::newRow("Rel. Lista") << "Rel. Lista de Rotas" << 1;
}

void TstRotasImpressao::linhasDaPorta()
{
    QFETCH(QString, titulo);
    QFETCH(int, primeira);
    const QList<QByteArray> bruto{"\x0F" "cab", "linha", "\x12"};
    // The first raw line is dropped for titles starting with "*", a single "#" or "Rel. Lista". A
    // plain title and "##" keep every line.
    QCOMPARE(linhasParaPorta(titulo, bruto), bruto.mid(primeira));
}

void TstRotasImpressao::destinos_data()
{
    QTest::addColumn<QString>("porta");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("caminho");
    // LPTn maps to /dev/lp(n-1) regardless of case, so lpt9 becomes /dev/lp8. LPT10 and device
    // paths are kept as plain paths, and an empty port means the spooler.
    QTest::newRow("LPT1") << "LPT1" << int(DestinoPorta::Paralela) << "/dev/lp0";
    QTest::newRow("lpt9") << "lpt9" << int(DestinoPorta::Paralela) << "/dev/lp8";
    QTest::newRow("LPT10") << "LPT10" << int(DestinoPorta::Caminho) << "LPT10";
    QTest::newRow("vazia") << "" << int(DestinoPorta::Spooler) << "";
    QTest::newRow("dispositivo") << "/dev/usb/lp0" << int(DestinoPorta::Caminho) << "/dev/usb/lp0";
}

void TstRotasImpressao::destinos()
{
    QFETCH(QString, porta);
    QFETCH(int, tipo);
    QFETCH(QString, caminho);
    const DestinoPorta destino = destinoDaPorta(porta);
    QCOMPARE(int(destino.tipo), tipo);
    QCOMPARE(destino.caminho, caminho);
}

void TstRotasImpressao::gravacaoNaPorta()
{
    const QString arquivo = m_dir->filePath(QStringLiteral("porta.prn"));
    gravaArquivo(arquivo, "conteúdo antigo que deve sumir");
    // Each line is followed by CRLF, including the empty one and the last one, and a form feed
    // inside a line is kept. The function returns an empty string on success and a non-empty error
    // when the path cannot be opened.
    QCOMPARE(gravaLinhasNaPorta(arquivo, {"\x0F" "A", "", "B\x0C"}), QString());
    QCOMPARE(leArquivo(arquivo), QByteArray("\x0F" "A\r\n\r\nB\x0C\r\n"));
    QVERIFY(!gravaLinhasNaPorta(m_dir->filePath(QStringLiteral("nao/existe")), {"x"}).isEmpty());
}

void TstRotasImpressao::programaImprime()
{
    const QString sinal = m_dir->filePath(QStringLiteral("rodou"));
    // The script records "$#", the number of arguments it was started with.
    gravaArquivo(ambiente().emC(QStringLiteral("Imprime.exe")),
                 "#!/bin/sh\nprintf '%s' \"$#\" > '" + sinal.toUtf8() + "'\n", true);
    // The stale content is longer than the new output, so the exact comparison proves the file was
    // truncated.
    gravaArquivo(ambiente().emC(QStringLiteral("RelTemp1.Txt")), "velho velho velho velho");
    const QStringList limpo{QString(), QStringLiteral("Ação")};
    QCOMPARE(imprimePeloImprime(limpo, {"\x0F" "Ac\b,a\b~o", "\x12"}, ambiente()), QString());
    // RelTemp1.Txt gets the clean lines in Latin-1 with CRLF, where the blank first line gives the
    // leading CRLF. RelTemp2.txt gets the raw lines with CRLF.
    QCOMPARE(leArquivo(ambiente().emC(QStringLiteral("RelTemp1.Txt"))), QByteArray("\r\nA\xE7\xE3o\r\n"));
    QCOMPARE(leArquivo(ambiente().emC(QStringLiteral("RelTemp2.txt"))), QByteArray("\x0F" "Ac\b,a\b~o\r\n\x12\r\n"));
    // Sem argumentos vindos do texto.
    QTRY_COMPARE(leArquivo(sinal), QByteArray("0"));
}

void TstRotasImpressao::programaAusente()
{
    // A program that does not exist is reported with false.
    QVERIFY(!iniciaProgramaSeExistir(ambiente().emC(QStringLiteral("Print.exe"))));
    // Without the USB program the clean text is still written to RelTemp.Txt, and no error is
    // returned.
    QCOMPARE(imprimePeloProgramaUSB({QString(), QStringLiteral("x")}, ambiente()), QString());
    QCOMPARE(leArquivo(ambiente().emC(QStringLiteral("RelTemp.Txt"))), QByteArray("\r\nx\r\n"));
}

void TstRotasImpressao::spoolerDoSistema()
{
    const QString bin = m_dir->filePath(QStringLiteral("bin"));
    const QString args = m_dir->filePath(QStringLiteral("args")), dados = m_dir->filePath(QStringLiteral("dados"));
    // A script named lp records its arguments and its standard input, so the spooler call can be
    // inspected.
    gravaArquivo(bin + QStringLiteral("/lp"),
                 "#!/bin/sh\necho \"$@\" > '" + args.toUtf8() + "'\ncat > '" + dados.toUtf8() + "'\n", true);
    const QByteArray pathAntigo = qgetenv("PATH");
    // bin is put first on PATH, so this lp is found before any system one. PATH is restored right
    // after each call.
    qputenv("PATH", bin.toLocal8Bit() + ':' + pathAntigo);
    const QString erro = imprimeTextoNoSpooler({QStringLiteral("Ação"), QStringLiteral("fim")});
    qputenv("PATH", pathAntigo);
    QCOMPARE(erro, QString());
    // The job is submitted raw with the title "Impressao", and its text is sent as Latin-1 with
    // CRLF after each line.
    QCOMPARE(leArquivo(args), QByteArray("-o raw -t Impressao\n"));
    QCOMPARE(leArquivo(dados), QByteArray("A\xE7\xE3o\r\nfim\r\n"));

    // A PATH holding only a folder that does not exist leaves lp unfindable, and the returned
    // error then names lp.
    qputenv("PATH", bin.toLocal8Bit() + "/vazio");
    const QString semLp = imprimeTextoNoSpooler({QStringLiteral("x")});
    qputenv("PATH", pathAntigo);
    QVERIFY(semLp.contains(QLatin1String("lp")));
}

void TstRotasImpressao::coresDoModoGrafico_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QColor>("cor");
    // With 84 spaces in front, the marks start at index 84. "**" gives red and "*" gives orange
    // (255, 174, 94). A star one position later, or text too short to reach index 84, gives black.
    const QString base(84, QLatin1Char(' '));
    QTest::newRow("**") << base + "** resto" << QColor(Qt::red);
    QTest::newRow("*") << base + "* resto" << QColor(255, 174, 94);
    QTest::newRow("* na 86") << base + " *" << QColor(Qt::black);
    QTest::newRow("curta") << "**" << QColor(Qt::black);
}

void TstRotasImpressao::coresDoModoGrafico()
{
    QFETCH(QString, texto);
    QFETCH(QColor, cor);
    QCOMPARE(corDaLinhaGrafica(texto), cor);
}

void TstRotasImpressao::paginasDoModoGrafico()
{
    QPdfWriter pdf(m_dir->filePath(QStringLiteral("grafico.pdf")));
    const MargensGraficas m;
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                  QMarginsF(m.esquerda, m.superior, m.direita, m.inferior), QPageLayout::Millimeter));
    // Lines per page are derived from the PDF device, which uses the A4 page and the
    // MargensGraficas margins set above.
    const int porPagina = linhasPorPaginaGrafica(pdf);
    // 7 pontos com entrelinha normal numa A4 de 282 mm úteis.
    QVERIFY2(porPagina > 80 && porPagina < 110, qPrintable(QString::number(porPagina)));
    QList<LinhaGrafica> linhas;
    for (int i = 1; i <= 200; ++i)
        linhas << linhaGrafica(i, QString(300, QLatin1Char('x')));
    // linhaGrafica cuts the text to 255 characters.
    QCOMPARE(linhas.last().TEXTO.size(), 255);
    QPainter pintor(&pdf);
    // The page count is the ceiling of 200 / porPagina. With 95 lines per page, for example, (200
    // + 94) / 95 = 3 pages.
    QCOMPARE(desenhaRelatorioGrafico(pintor, pdf, linhas), (200 + porPagina - 1) / porPagina);
}

QTEST_MAIN(TstRotasImpressao)
#include "tst_rotasimpressao.moc"
