/*
 * Draws the preview's clean text lines on a paged paint device, one text line per row, in a
 * 7-point monospace font. Each line gets a colour from its marker columns. linhasPorPaginaGrafica
 * and desenhaRelatorioGrafico build the font from the same device, so the page breaks match the
 * row capacity computed.
 */
#include "textprint/RelatorioGrafico.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>

namespace {
constexpr qreal kRodapeMm = 8.0;
constexpr qreal kPontosFonte = 7.0;

qreal mmParaPixels(qreal mm, const QPaintDevice& dispositivo)
{
    // Uses vertical logical DPI: 8 mm at 300 dpi is about 94.5 px.
    return mm / 25.4 * dispositivo.logicalDpiY();
}

QFont fonteDoDispositivo(QPaintDevice& dispositivo)
{
    // The font is bound to the device so its metrics come out in device pixels.
    return QFont(fonteMonoespacada(kPontosFonte), &dispositivo);
}
}

QColor corDaLinhaGrafica(const QString& texto)
{
    // Index 84 is column 85. Lines shorter than that yield an empty string and stay black.
    if (texto.mid(84, 2) == QLatin1String("**"))
        return QColor(Qt::red);
    if (texto.mid(84, 1) == QLatin1String("*"))
        return QColor(255, 174, 94);
    return QColor(Qt::black);
}

LinhaGrafica linhaGrafica(int numero, const QString& texto)
{
    return {numero, texto.left(255)};
}

QFont fonteMonoespacada(qreal pontos)
{
    const QStringList familias = QFontDatabase::families();
    QString escolhida;
    for (const QString& candidata : {QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"),
                                     QStringLiteral("Nimbus Mono PS"), QStringLiteral("DejaVu Sans Mono")}) {
        if (familias.contains(candidata)) {
            escolhida = candidata;
            break;
        }
    }
    // If none of the listed families is installed, the system fixed-pitch font is used.
    QFont fonte = escolhida.isEmpty() ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : QFont(escolhida);
    fonte.setStyleHint(QFont::TypeWriter);
    fonte.setFixedPitch(true);
    fonte.setPointSizeF(pontos);
    return fonte;
}

int linhasPorPaginaGrafica(QPagedPaintDevice& dispositivo)
{
    const QFontMetricsF metricas(fonteDoDispositivo(dispositivo), &dispositivo);
    const qreal util = dispositivo.height() - mmParaPixels(kRodapeMm, dispositivo);
    // At least 1, so the modulo in desenhaRelatorioGrafico never divides by zero. For example,
    // (3300 − 94.5) / 30 gives 106 rows.
    return std::max(1, int(util / metricas.lineSpacing()));
}

int desenhaRelatorioGrafico(QPainter& pintor, QPagedPaintDevice& dispositivo, const QList<LinhaGrafica>& linhas)
{
    const QFont fonte = fonteDoDispositivo(dispositivo);
    const QFontMetricsF metricas(fonte, &dispositivo);
    const int porPagina = linhasPorPaginaGrafica(dispositivo);
    pintor.setFont(fonte);
    int paginas = 1;
    for (int i = 0; i < linhas.size(); ++i) {
        // Opens a new page every porPagina lines. An empty list still reports one page.
        const int naPagina = i % porPagina;
        if (i > 0 && naPagina == 0) {
            dispositivo.newPage();
            ++paginas;
        }
        pintor.setPen(corDaLinhaGrafica(linhas[i].TEXTO));
        // The baseline is the row offset plus the ascent, so row 0 sits at the top edge of the
        // printable area.
        pintor.drawText(QPointF(0, naPagina * metricas.lineSpacing() + metricas.ascent()), linhas[i].TEXTO);
    }
    return paginas;
}
