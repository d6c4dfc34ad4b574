/*
 * Benchmarks report windows by timing their "Gerar" action until the PDF is written, until the
 * first preview page is painted, or until the preview holds every page. An event filter catches
 * each preview dialog as it is shown, so the timing code can hook its signals and close it.
 * `medeRelatorio` also runs the same query in the mariadb client, and `imprimeMedidas` prints the
 * collected measures as a table.
 */
#include "bench/MedeRelatorio.h"

#include "reports/TelaRelatorio.h"
#include "reports/engine/PintorPagina.h"
#include "reports/engine/PreviaRelatorio.h"

#include <QApplication>

#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>
#include <QTimer>

// Each round resets the PDF time and page count, and `melhorPdf` keeps the smallest PDF time over
// all rounds, which can come from a different round than the best total time. `paginas` ends with
// the last round's count.
MedidaRelatorio medeRelatorio(const QString& nome, const std::function<bool()>& gerar, const QString& arquivo,
    const QString& sqlCliente, const Medicao::Servidor& servidor, int vezes)
{
    MedidaRelatorio l{nome};
    double melhorPdf = -1, pdfRodada = 0;
    int paginas = 0;
    // como no programa: páginas preparadas e gravadas uma a uma, sem montar o documento
    TRelatorioBase::defineDestinoFluxo([&](const QVector<const rel::Relatorio*>& relatorios, TRelatorioBase*) {
        QElapsedTimer relogio;
        relogio.start();
        QString erro;
        int n = 0;
        QFile f(arquivo);
        // Each delivered document reopens the file with Truncate, so the file holds the last one
        // delivered; the error only goes to stdout and the round still goes on.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || !rel::gravaPdf(relatorios, f, &erro, &n))
            QTextStream(stdout) << nome << ": PDF falhou: " << erro << '\n';
        pdfRodada += relogio.nsecsElapsed() / 1e9;
        paginas += n;
    });
    l.nosso = Medicao::melhorDe(vezes, [&] {
        pdfRodada = 0;
        paginas = 0;
        const bool ok = gerar();
        if (melhorPdf < 0 || pdfRodada < melhorPdf)
            melhorPdf = pdfRodada;
        l.paginas = paginas;
        return ok;
    });
    // Clears the stream destination so later "Gerar" calls no longer write into this file.
    TRelatorioBase::defineDestinoFluxo({});
    l.segundosPdf = melhorPdf;
    QString erro;
    l.cliente = Medicao::clienteMariadb(servidor, sqlCliente, vezes, &erro);
    // The client reports failure as negative seconds.
    if (l.cliente.segundos < 0)
        QTextStream(stdout) << nome << ": mariadb falhou: " << erro << '\n';
    return l;
}

namespace {
// Chama `aoAbrir` com cada prévia que aparecer (a da prévia em fluxo nasce
// dentro do "Gerar").
class AoAbrirPrevia : public QObject {
public:
    // The filter is installed on the whole application for the object's lifetime, so previews
    // created inside "Gerar" are caught too.
    explicit AoAbrirPrevia(std::function<void(rel::PreviaRelatorio*)> aoAbrir) : m_aoAbrir(std::move(aoAbrir))
    {
        qApp->installEventFilter(this);
    }
    ~AoAbrirPrevia() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* alvo, QEvent* e) override
    {
        if (e->type() == QEvent::Show)
            if (auto* previa = qobject_cast<rel::PreviaRelatorio*>(alvo))
                m_aoAbrir(previa);
        // Returning false lets the Show event reach the dialog as usual.
        return false;
    }

private:
    std::function<void(rel::PreviaRelatorio*)> m_aoAbrir;
};
}

// Any round where "Gerar" fails or page 1 never arrives returns -1 at once, without the earlier
// rounds' best.
double ateAPrimeiraPagina(const std::function<bool()>& gerar, int vezes)
{
    double melhor = -1;
    for (int i = 0; i < vezes; ++i) {
        // marca o tempo em que a página 1 fica pintada e fecha a prévia
        QElapsedTimer relogio;
        double segundos = -1;
        AoAbrirPrevia marca([&](rel::PreviaRelatorio* previa) {
            // Using the preview as the connection context ties the slot to the dialog's lifetime.
            QObject::connect(previa, &rel::PreviaRelatorio::paginaRecebida, previa, [&, previa](int n) {
                if (n != 1)
                    return;
                // Forces the paint to happen now, so the measured time includes drawing page 1.
                previa->findChild<rel::FolhaPrevia*>()->repaint();
                segundos = relogio.nsecsElapsed() / 1e9;
                previa->reject();
            });
        });
        relogio.start();
        if (!gerar() || segundos < 0)
            return -1;
        if (melhor < 0 || segundos < melhor)
            melhor = segundos;
    }
    return melhor;
}

Medicao::Resultado previaCompleta(const std::function<bool()>& gerar, int vezes)
{
    // fecha a prévia assim que a última página chegar
    AoAbrirPrevia fecha([](rel::PreviaRelatorio* previa) {
        // `singleShot(0)` defers the close until after the `concluida` handlers return.
        QObject::connect(previa, &rel::PreviaRelatorio::concluida, previa,
            [previa] { QTimer::singleShot(0, previa, &QDialog::reject); });
    });
    return Medicao::melhorDe(vezes, gerar);
}

QString comDatas(QString sql, const QDate& d1, const QDate& d2)
{
    // Doubled quotes in the format produce literal quotes, so 2007-01-01 becomes '2007-01-01' in
    // the SQL text.
    const QString f = QStringLiteral("''yyyy-MM-dd''");
    return sql.replace(QStringLiteral(":Data1"), d1.toString(f), Qt::CaseInsensitive)
        .replace(QStringLiteral(":Data2"), d2.toString(f), Qt::CaseInsensitive);
}

void imprimeMedidas(QTextStream& o, const QList<MedidaRelatorio>& medidas, double partidaCliente)
{
    o << '\n'
      << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9\n")
             .arg(QStringLiteral("Relatório"), -40).arg(QStringLiteral("Páginas"), 8)
             .arg(QStringLiteral("Gerar+PDF (s)"), 14).arg(QStringLiteral("pág.+PDF (s)"), 11)
             .arg(QStringLiteral("mariadb (s)"), 12).arg(QStringLiteral("Razão"), 7).arg(QStringLiteral("Pág/s"), 8)
             .arg(QStringLiteral("CPU (s)"), 8).arg(QStringLiteral("Memória"), 9);
    for (const MedidaRelatorio& l : medidas) {
        // The ratio is printed only when both times are positive; otherwise it shows "-".
        const bool ok = l.nosso.segundos > 0 && l.cliente.segundos > 0;
        // A negative width left-aligns the name; pages per second is pages over our best time,
        // e.g. 120 pages in 2.0 s gives 60.0.
        o << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9\n")
                 .arg(l.nome, -40).arg(l.paginas, 8)
                 .arg(Medicao::formataSegundos(l.nosso.segundos), 14).arg(Medicao::formataSegundos(l.segundosPdf), 11)
                 .arg(Medicao::formataSegundos(l.cliente.segundos), 12)
                 .arg(ok ? QString::number(l.nosso.segundos / l.cliente.segundos, 'f', 2) + QLatin1Char('x') : QStringLiteral("-"), 7)
                 .arg(l.nosso.segundos > 0 ? QString::number(l.paginas / l.nosso.segundos, 'f', 1) : QStringLiteral("-"), 8)
                 .arg(Medicao::formataSegundos(l.nosso.cpuSegundos), 8).arg(Medicao::formataMb(l.nosso.memoriaKb), 9);
    }
    o << QStringLiteral("\nTempos: melhor de cada série. Gerar+PDF: da conferência dos filtros ao PDF gravado "
                        "(consulta, páginas e arquivo), sem prévia; pág.+PDF: páginas montadas e gravadas uma a uma. O tempo do mariadb inclui partida do processo e "
                        "conexão (%1 s com \"SELECT 1\"). CPU e Memória: do nosso processo (CPU da melhor rodada, "
                        "crescimento do pico de memória residente).\n")
             .arg(Medicao::formataSegundos(partidaCliente));
    o.flush();
}
