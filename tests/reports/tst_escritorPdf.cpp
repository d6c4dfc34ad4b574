// O PDF do modelo de página conferido pelas ferramentas do poppler e do qpdf:
// texto extraído de volta, fontes embutidas, estrutura válida e a página
// desenhada igual à pintura da prévia.
#include "reports/engine/EscritorPdf.h"
#include "reports/engine/PintorPagina.h"
#include "reports/engine/PreRenderizador.h"
#include "reports/engine/TabelaTrabalho.h"

#include <QBuffer>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace rel;

namespace {

// Result of an external tool: exit code and stdout with stderr; the defaults, -1 and empty, mean
// it did not finish.
struct Saida {
    int codigo = -1;
    QString texto;
};

// Waits up to 60 s; a timeout or a failed start returns the defaults, and a crash gives code -1
// with the output read so far.
Saida roda(const QString& programa, const QStringList& args)
{
    QProcess p;
    // Merged channels put error text into texto, which the checks print on failure.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa, args);
    if (!p.waitForFinished(60000))
        return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
}

// Text item 5 units high at (x, y), with the default font unless given.
Primitiva textoEm(const QString& t, double x, double y, double largura, Fonte f = {}, Alinha a = Alinha::Esquerda)
{
    Primitiva p;
    p.texto = t;
    p.retangulo = QRectF(x, y, largura, 5);
    p.fonte = f;
    p.alinha = a;
    return p;
}

Primitiva forma(Primitiva::Tipo tipo, const QRectF& r, double espessura = 0.3)
{
    Primitiva p;
    p.tipo = tipo;
    p.retangulo = r;
    p.espessura = espessura;
    return p;
}

// Uma imagem pequena de barras, como a de um código de barras.
QImage barras()
{
    // Columns repeat two black and four white, since (x/2)%3 is 0 for x = 0, 1, 6, 7, 12, 13 and
    // so on.
    QImage img(40, 10, QImage::Format_RGB32);
    for (int x = 0; x < img.width(); ++x)
        for (int y = 0; y < img.height(); ++y)
            img.setPixel(x, y, (x / 2) % 3 == 0 ? 0xff000000 : 0xffffffff);
    return img;
}

// Relatório de verdade do motor: lista agrupada, em paisagem, com somas.
Documento relatorioDeViagens()
{
    // Static and filled only while empty, so repeated calls reuse the same 60 rows.
    static TabelaTrabalho t({{"PLACA", TipoCampo::Texto}, {"DESTINO", TipoCampo::Texto}, {"DATA", TipoCampo::Data},
        {"KM", TipoCampo::Real}, {"FRETE", TipoCampo::Real}});
    if (t.linhas() == 0)
        for (int i = 0; i < 60; ++i)
            t.anexa({{"PLACA", i < 30 ? "ABC-1234" : "XYZ-9876"}, {"DESTINO", i % 2 ? "São João del-Rei" : "Ribeirão Preto — SP"},
                {"DATA", QDate(2014, 1, 1).addDays(i)}, {"KM", 100.5 + i}, {"FRETE", 1234.56 * (i + 1)}});
    // Static and reset to Relatorio() on every call, so each call builds the report from blank
    // over the static table.
    static Relatorio r;
    r = Relatorio();
    r.titulo = QStringLiteral("Viagens por Veículo");
    r.paisagem = true;
    r.fonte = &t;
    r.linhasFiltro << QStringLiteral("Período: 01/01/2014 até 01/03/2014 — 1º trimestre, 2ª via…");
    r.defineColunas({{"Data", "DATA", 25}, {"Destino", "DESTINO", 70}, {"KM", "KM", 25, "###,##0.0"},
        {"Frete", "FRETE", 35, "###,##0.00"}});
    Grupo& g = r.agrupaPor({"PLACA"});
    g.cabecalho = Banda(6);
    g.cabecalho << campo("PLACA", 0, 0.5, 40).negrito().sublinhado();
    g.rodape = Banda(6);
    g.rodape << rotulo("Sub-Total:", 0, 0.5, 25).italico() << acumulador("frete", 127, 0.5, 35);
    r.soma("frete", "FRETE", 0);
    // A fixed preparation time keeps the pages the same on every run.
    return prepara(r, QDateTime(QDate(2014, 3, 5), QTime(14, 30)));
}

// Fração dos pixels com tinta de `a` sem um pixel de tom parecido (até `limiar`) no
// mesmo lugar de `b` ou a um pixel dele: os dois rasterizadores arredondam
// de jeitos diferentes, mas texto fora do lugar, faltando ou em outra fonte
// aparece.
double diferenca(const QImage& a, const QImage& b, int limiar)
{
    // Different sizes count as fully different.
    if (a.size() != b.size())
        return 1;
    qint64 diferentes = 0, tinta = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb* la = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            // Near-white pixels, gray above 240, are background and not counted.
            if (qGray(la[x]) > 240)
                continue;
            ++tinta;
            bool achou = false;
            for (int dy = -1; dy <= 1 && !achou; ++dy) {
                if (y + dy < 0 || y + dy >= b.height())
                    continue;
                const QRgb* lb = reinterpret_cast<const QRgb*>(b.constScanLine(y + dy));
                // Looks in the 3×3 neighbourhood of b for a gray within limiar of a's pixel; with
                // 64, black 0 matches anything up to 64.
                for (int dx = -1; dx <= 1 && !achou; ++dx)
                    achou = x + dx >= 0 && x + dx < b.width() && qAbs(qGray(la[x]) - qGray(lb[x + dx])) <= limiar;
            }
            if (!achou)
                ++diferentes;
        }
    }
    // With no ink in a the result is 0.
    return tinta ? double(diferentes) / tinta : 0.0;
}

// Dispositivo que aceita `limite` bytes e depois recusa.
class DiscoCheio : public QIODevice {
public:
    // Opened in the constructor, ready for gravaPdf to write.
    explicit DiscoCheio(qint64 limite) : m_limite(limite) { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 n) override
    {
        // A write that would pass the limit is refused whole, never in part; with limit 0 the
        // first write fails.
        if (m_escritos + n > m_limite) {
            setErrorString(QStringLiteral("Sem espaço no disco"));
            return -1;
        }
        m_escritos += n;
        return n;
    }

private:
    qint64 m_limite;
    qint64 m_escritos = 0;
};

} // namespace

class TstEscritorPdf : public QObject {
    Q_OBJECT
private slots:
    void textoVoltaIgual_data();
    void textoVoltaIgual();
    void fontesEmbutidasEEstruturaValida();
    void paginaIgualAPrevia();
    void falhaDeEscritaEhFalha();
    void imagemQueNaoComprimeVoltaIgual();
};

void TstEscritorPdf::textoVoltaIgual_data()
{
    QTest::addColumn<QString>("texto");
    QTest::newRow("acentos") << QStringLiteral("Ação, régua, pôr, além, Índio, ÇÃO");
    QTest::newRow("pontuação WinAnsi") << QStringLiteral("1º lugar — 2ª via… “aspas” € 10");
    // "(", ")" and "\" must be escaped inside PDF literal strings.
    QTest::newRow("parênteses e barra") << QStringLiteral("(a) \\ (b)");
    QTest::newRow("fora do WinAnsi") << QStringLiteral("Ωμέγα Ł ő");
    QTest::newRow("substituta Noto") << QStringLiteral("seta → ok ✓");
}

void TstEscritorPdf::textoVoltaIgual()
{
    QFETCH(QString, texto);
    Pagina p;
    // The same text twice, the second with another Fonte, so both fonts must extract back.
    p.itens << textoEm(texto, 10, 20, 180) << textoEm(texto, 10, 30, 180, Fonte{10, true, true, false});
    QTemporaryDir dir;
    const QString arquivo = dir.filePath("t.pdf");
    Documento d;
    d.paginas << p;
    QVERIFY(gravaPdf(d, arquivo));
    const Saida s = roda("pdftotext", {"-layout", arquivo, "-"});
    QCOMPARE(s.codigo, 0);
    // Both copies must come back intact from pdftotext.
    QCOMPARE(s.texto.count(texto), 2);
}

void TstEscritorPdf::fontesEmbutidasEEstruturaValida()
{
    Documento d = relatorioDeViagens();
    Pagina extra;
    extra.itens << textoEm(QStringLiteral("Ωμέγα → ✓ normal"), 10, 10, 100)
                << textoEm(QStringLiteral("negrito Ω"), 10, 20, 100, Fonte{8, true})
                << textoEm(QStringLiteral("itálico Ω"), 10, 30, 100, Fonte{8, false, true});
    Primitiva img = forma(Primitiva::Tipo::Imagem, QRectF(10, 40, 40, 10));
    img.imagem = barras();
    extra.itens << img << img; // a mesma imagem entra uma vez só
    d.paginas << extra;
    QTemporaryDir dir;
    const QString arquivo = dir.filePath("r.pdf");
    QVERIFY(gravaPdf(d, arquivo));

    // qpdf --check validates the structure; its output is shown on failure.
    const Saida check = roda("qpdf", {"--check", arquivo});
    QVERIFY2(check.codigo == 0, qPrintable(check.texto));
    const Saida fontes = roda("pdffonts", {arquivo});
    QCOMPARE(fontes.codigo, 0);
    // mid(2) drops pdffonts' two header lines.
    const QStringList linhas = fontes.texto.split('\n', Qt::SkipEmptyParts).mid(2);
    QVERIFY(linhas.size() >= 5); // simples e compostas, regular, negrito, itálico, substituta
    for (const QString& l : linhas) {
        // The emb and sub columns must both read yes for every font.
        QVERIFY2(l.contains(QRegularExpression(R"(\s+yes\s+yes\s+\S+\s+\d+\s+\d+\s*$)")), qPrintable(l)); // emb, sub
        if (l.contains("CID TrueType"))
            QVERIFY2(l.contains(QRegularExpression(R"(yes\s+yes\s+yes)")), qPrintable(l)); // com ToUnicode
    }
    QVERIFY(fontes.texto.contains("LiberationSans-Bold"));
    QVERIFY(fontes.texto.contains("NotoSans"));
    const Saida imagens = roda("pdfimages", {"-list", arquivo});
    // Both drawings of the bar image must be listed as 40×10 gray.
    QCOMPARE(imagens.texto.count(QRegularExpression(R"(\n\s+\d+\s+\d+\s+image\s+40\s+10\s+gray)")), 2);
    const QString pdf = roda("pdftotext", {"-layout", arquivo, "-"}).texto;
    // Texts from the report and the extra page that must survive extraction, including the
    // ABC-1234 subtotal.
    for (const char* t : {"Viagens por Veículo", "1º trimestre, 2ª via…", "Ribeirão Preto — SP", "Sub-Total:",
             "574.070,40", "Ωμέγα → ✓ normal"})
        QVERIFY2(pdf.contains(QString::fromUtf8(t)), t);
}

// A página do PDF rasterizada pelo poppler e a mesma página pintada pela
// prévia numa imagem do mesmo tamanho quase não diferem.
void TstEscritorPdf::paginaIgualAPrevia()
{
    Documento d = relatorioDeViagens();
    Pagina& p = d.paginas.first();
    // A filled rectangle, an image and red bold text add fills, bitmaps and colour to the compared
    // page.
    Primitiva fundo = forma(Primitiva::Tipo::Retangulo, QRectF(200, 30, 60, 12), 0);
    fundo.fundo = qRgb(200, 220, 255);
    Primitiva img = forma(Primitiva::Tipo::Imagem, QRectF(200, 50, 60, 15));
    img.imagem = barras();
    Primitiva vermelho = textoEm(QStringLiteral("Atenção: vencido"), 200, 70, 60, Fonte{10, true});
    vermelho.cor = qRgb(200, 0, 0);
    p.itens << fundo << img << vermelho;
    // Keeps only the first page, the one pdftoppm -singlefile renders.
    d.paginas.resize(1);
    QTemporaryDir dir;
    const QString arquivo = dir.filePath("p.pdf");
    QVERIFY(gravaPdf(d, arquivo));
    const int dpi = 100;
    QCOMPARE(roda("pdftoppm", {"-png", "-r", QString::number(dpi), "-singlefile", arquivo, dir.filePath("p")}).codigo, 0);
    const QImage doPdf = QImage(dir.filePath("p.png")).convertToFormat(QImage::Format_RGB32);
    QVERIFY(!doPdf.isNull());

    QImage previa(doPdf.size(), QImage::Format_RGB32);
    // 100 dpi is about 3937 dots per metre.
    previa.setDotsPerMeterX(qRound(dpi / 0.0254));
    previa.setDotsPerMeterY(qRound(dpi / 0.0254));
    previa.fill(Qt::white);
    {
        QPainter pintor(&previa);
        // The scale dpi/25.4 is pixels per millimetre, about 3.94, so page units are millimetres.
        pintaPagina(pintor, p, dpi / 25.4);
    }
    // Taken both ways, so ink missing from either image counts.
    const double fracao = qMax(diferenca(doPdf, previa, 64), diferenca(previa, doPdf, 64));
    // On failure both images are kept in the temporary directory for inspection.
    if (fracao > 0.08) {
        doPdf.save(dir.filePath("pdf.png"));
        previa.save(dir.filePath("previa.png"));
        dir.setAutoRemove(false);
    }
    QVERIFY2(fracao <= 0.08, qPrintable(QStringLiteral("%1 dos pixels diferem; imagens em %2").arg(fracao).arg(dir.path())));
}

void TstEscritorPdf::falhaDeEscritaEhFalha()
{
    const Documento d = relatorioDeViagens();
    // Limits that make the first write fail, an early one, and one part way through.
    for (const qint64 limite : {qint64(0), qint64(100), qint64(3000)}) {
        DiscoCheio disco(limite);
        QString erro;
        QVERIFY(!gravaPdf(d, disco, &erro));
        // The device's errorString must come back unchanged.
        QCOMPARE(erro, QStringLiteral("Sem espaço no disco"));
    }
    QTemporaryDir dir;
    QString erro;
    // A missing directory must fail with the file name and the system's error text.
    QVERIFY(!gravaPdf(d, dir.filePath("nao/existe/r.pdf"), &erro));
    QVERIFY2(erro.startsWith(QStringLiteral("Não foi possível gravar o arquivo r.pdf"))
                 && erro.contains(QStringLiteral("No such file or directory")),
             qPrintable(erro));
    QBuffer memoria;
    memoria.open(QIODevice::WriteOnly);
    QVERIFY(gravaPdf(d, memoria));
    // Written to memory, the output must be a whole PDF from header to end marker.
    QVERIFY(memoria.data().startsWith("%PDF-1.4") && memoria.data().endsWith("%%EOF\n"));
}

// Ruído não comprime: o deflate rápido sai em blocos guardados, maiores que a
// entrada; a imagem extraída do PDF tem de voltar pixel a pixel.
void TstEscritorPdf::imagemQueNaoComprimeVoltaIgual()
{
    QImage ruido(300, 200, QImage::Format_RGB32);
    // Fixed seed 7, so the noise is the same on every run.
    quint32 s = 7;
    for (int y = 0; y < ruido.height(); ++y)
        for (int x = 0; x < ruido.width(); ++x) {
            s = s * 1103515245u + 12345u;
            // The upper 24 bits of each step become the RGB value, with opaque alpha.
            ruido.setPixel(x, y, 0xff000000u | (s >> 8));
        }
    Pagina p;
    Primitiva img = forma(Primitiva::Tipo::Imagem, QRectF(10, 10, 150, 100));
    img.imagem = ruido;
    p.itens << img;
    Documento d;
    d.paginas << p;
    QTemporaryDir dir;
    const QString arquivo = dir.filePath("ruido.pdf");
    QVERIFY(gravaPdf(d, arquivo));
    QCOMPARE(roda("qpdf", {"--check", arquivo}).codigo, 0);
    // pdfimages writes the extracted image as img-000.png.
    QCOMPARE(roda("pdfimages", {"-png", arquivo, dir.filePath("img")}).codigo, 0);
    const QImage volta = QImage(dir.filePath("img-000.png")).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(volta.size(), ruido.size());
    // Exact equality: any lossy or altered encoding fails.
    QVERIFY(volta == ruido);
}

QTEST_MAIN(TstEscritorPdf)
#include "tst_escritorPdf.moc"
