// bench_pdf [--paginas 2000] [--vezes 3]
// Gravação do PDF de um mesmo documento (páginas deitadas de 30 linhas por 12
// colunas, com cabeçalho e fios) pelo escritor próprio e pelo caminho antigo
// (QPdfWriter pintado pela prévia), lado a lado: tempo, páginas por segundo,
// tamanho do arquivo e a razão entre os dois. Não usa banco.
#include "bench/PdfQt.h"
#include "reports/engine/EscritorPdf.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>

#include <functional>

namespace {

// Builds the landscape document once, in memory, so every writer gets identical input. Each page
// has a timestamp, a title, 12 column headers, a 30 by 12 cell grid and one rule under the
// headers.
rel::Documento documento(int paginas)
{
    rel::Documento d;
    d.titulo = QStringLiteral("Benchmark do PDF");
    d.paisagem = true;
    const QStringList cidades{QStringLiteral("São Paulo"), QStringLiteral("Ribeirão Preto"),
        QStringLiteral("Uberlândia"), QStringLiteral("Goiânia"), QStringLiteral("Cuiabá")};
    for (int n = 0; n < paginas; ++n) {
        rel::Pagina p;
        p.papel = QSizeF(297, 210);
        // Adds a text item 4.2 high to the page currently being built.
        auto texto = [&p](const QString& t, double x, double y, double w, bool negrito, rel::Alinha a) {
            rel::Primitiva pr;
            pr.texto = t;
            pr.retangulo = QRectF(x, y, w, 4.2);
            pr.fonte.negrito = negrito;
            pr.alinha = a;
            p.itens << pr;
        };
        texto(QStringLiteral("05/03/2014 14:30:15"), 10, 10, 50, false, rel::Alinha::Esquerda);
        texto(QStringLiteral("Relatório de Teste — Página %1").arg(n + 1), 10, 16, 277, true, rel::Alinha::Centro);
        for (int c = 0; c < 12; ++c)
            texto(QStringLiteral("Coluna %1").arg(c + 1), 10 + c * 23, 24, 21, true, rel::Alinha::Esquerda);
        for (int l = 0; l < 30; ++l) {
            // Rows are 5.2 apart, starting at 30. The last row starts at 30 + 29*5.2 = 180.8.
            const double y = 30 + l * 5.2;
            for (int c = 0; c < 12; ++c) {
                // 360 is the number of cells per page (30*12), so v is different for every cell in
                // the document. For example, page 1, row 0, column 1 gives 361.
                const int v = n * 360 + l * 12 + c;
                // Columns 1, 4, 7 and 10 get a city name. The others get a right-aligned number
                // with a decimal comma: v=361 gives 494.57, shown as "494,57".
                if (c % 3 == 1)
                    texto(cidades[v % cidades.size()], 10 + c * 23, y, 21, false, rel::Alinha::Esquerda);
                else
                    texto(QString::number(v * 1.37, 'f', 2).replace('.', ','), 10 + c * 23, y, 21, false,
                        rel::Alinha::Direita);
            }
        }
        rel::Primitiva fio;
        fio.tipo = rel::Primitiva::Tipo::Linha;
        // A rectangle with zero height draws a horizontal rule at y=29, just below the headers,
        // which end at 24 + 4.2 = 28.2.
        fio.retangulo = QRectF(10, 29, 277, 0);
        p.itens << fio;
        d.paginas << p;
    }
    return d;
}

// Returns the best wall time in seconds. Any failed round returns -1 at once, so a failure is
// never hidden behind an earlier good time.
double melhorDe(int vezes, const std::function<bool()>& f)
{
    double melhor = -1;
    for (int i = 0; i < vezes; ++i) {
        QElapsedTimer t;
        t.start();
        if (!f())
            return -1;
        const double s = t.nsecsElapsed() / 1e9;
        if (melhor < 0 || s < melhor)
            melhor = s;
    }
    return melhor;
}

// Writes the document with the given deflate level. comeca has to run before the pages, and
// termina after them.
bool gravaProprio(const rel::Documento& d, const QString& arquivo, int nivel)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    rel::EscritorPdf pdf(f, nivel);
    bool ok = pdf.comeca(d.titulo);
    for (const rel::Pagina& p : d.paginas)
        ok = ok && pdf.escreve(p);
    // termina is called before ok is tested, so the file is finished even when an earlier step
    // failed.
    return pdf.termina() && ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("PDF próprio contra o QPdfWriter no mesmo documento."));
    p.addHelpOption();
    const QCommandLineOption opPaginas(QStringLiteral("paginas"), QStringLiteral("Páginas do documento."),
        QStringLiteral("n"), QStringLiteral("2000"));
    const QCommandLineOption opVezes(QStringLiteral("vezes"), QStringLiteral("Rodadas (vale a melhor)."),
        QStringLiteral("n"), QStringLiteral("3"));
    p.addOption(opPaginas);
    p.addOption(opVezes);
    p.process(app);
    // qMax keeps the page and round counts at least 1; a non-numeric value reads as 0 and becomes
    // 1.
    const int paginas = qMax(1, p.value(opPaginas).toInt());
    const int vezes = qMax(1, p.value(opVezes).toInt());
    QTextStream o(stdout);
    const rel::Documento d = documento(paginas);
    // The PDFs are written to a temporary directory that is removed at exit. Their sizes are read
    // before that, in the table below.
    QTemporaryDir dir;
    struct Linha {
        QString nome;
        QString arquivo;
        std::function<bool()> grava;
        double segundos = -1;
    };
    // The lambdas below capture linhas by reference and use its elements, so the list must not
    // grow or reallocate after this point.
    QList<Linha> linhas{
        {QStringLiteral("QPdfWriter (caminho antigo, base)"), dir.filePath("qt.pdf"), {}},
        {QStringLiteral("Escritor próprio, deflate rápido"), dir.filePath("proprio.pdf"), {}},
        {QStringLiteral("Escritor próprio, deflate 6"), dir.filePath("proprio6.pdf"), {}},
        {QStringLiteral("Escritor próprio, deflate 1"), dir.filePath("proprio1.pdf"), {}},
    };
    linhas[0].grava = [&] { return gravaPdfQt(d, linhas[0].arquivo); };
    linhas[1].grava = [&] { return gravaProprio(d, linhas[1].arquivo, rel::EscritorPdf::kDeflateRapido); };
    linhas[2].grava = [&] { return gravaProprio(d, linhas[2].arquivo, 6); };
    linhas[3].grava = [&] { return gravaProprio(d, linhas[3].arquivo, 1); };
    int rc = 0;
    for (Linha& l : linhas) {
        // o caminho antigo é lento: uma rodada basta como base
        l.segundos = melhorDe(&l == &linhas[0] ? 1 : vezes, l.grava);
        // A failed writer sets the exit code to 1, but the remaining writers still run and are
        // reported.
        if (l.segundos < 0)
            rc = 1;
    }
    o << QStringLiteral("%1 páginas deitadas de 30 x 12 células\n\n").arg(paginas);
    o << QStringLiteral("%1 %2 %3 %4 %5\n").arg(QStringLiteral("Caminho"), -36).arg(QStringLiteral("Tempo (s)"), 10)
             .arg(QStringLiteral("Pág/s"), 9).arg(QStringLiteral("Arquivo (MB)"), 13).arg(QStringLiteral("Razão"), 8);
    // Every ratio is measured against the QPdfWriter time. For example, 12 s against 1.5 s prints
    // "8.0x".
    const double base = linhas[0].segundos;
    for (const Linha& l : linhas)
        o << QStringLiteral("%1 %2 %3 %4 %5\n").arg(l.nome, -36).arg(l.segundos, 10, 'f', 3)
                 .arg(l.segundos > 0 ? paginas / l.segundos : 0, 9, 'f', 0)
                 .arg(QFileInfo(l.arquivo).size() / 1e6, 13, 'f', 2)
                 .arg(base > 0 && l.segundos > 0 ? QString::number(base / l.segundos, 'f', 1) + QLatin1Char('x') : QStringLiteral("-"), 8);
    o << QStringLiteral("\nRazão: tempo do caminho antigo / tempo do caminho (quanto mais, mais rápido). "
                        "Tempo: melhor de %1 rodadas (o caminho antigo, uma).\n").arg(vezes);
    return rc;
}
