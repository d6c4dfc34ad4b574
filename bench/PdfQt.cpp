/*
 * Writes a rel::Documento to a PDF with QPdfWriter at 600 dpi, drawing each page with
 * rel::PintorPaginas. Each page is always A4 with zero margins, and its orientation comes from the
 * page's papel.
 */
#include "bench/PdfQt.h"

#include "reports/engine/PintorPagina.h"

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

namespace {
QPageLayout layoutDaPagina(const rel::Pagina& pagina)
{
    // Only the orientation follows papel; the size stays A4 whatever papel holds.
    const bool paisagem = pagina.papel.width() > pagina.papel.height();
    return QPageLayout(QPageSize(QPageSize::A4), paisagem ? QPageLayout::Landscape : QPageLayout::Portrait,
        QMarginsF(0, 0, 0, 0));
}
}

bool gravaPdfQt(const rel::Documento& doc, const QString& arquivo)
{
    QPdfWriter pdf(arquivo);
    pdf.setCreator(QStringLiteral("Rodafrete"));
    pdf.setTitle(doc.titulo);
    pdf.setResolution(600);
    if (!doc.paginas.isEmpty())
        pdf.setPageLayout(layoutDaPagina(doc.paginas.first()));
    QPainter p;
    if (!p.begin(&pdf))
        return false;
    // Pixels per millimetre: 600 / 25.4 ≈ 23.6.
    rel::PintorPaginas pintor(pdf.resolution() / 25.4, &pdf);
    for (int i = 0; i < doc.paginas.size(); ++i) {
        if (i > 0) {
            // The layout is set before newPage so that the new page takes it.
            pdf.setPageLayout(layoutDaPagina(doc.paginas[i]));
            pdf.newPage();
        }
        pintor.pinta(p, doc.paginas[i]);
    }
    return p.end();
}
