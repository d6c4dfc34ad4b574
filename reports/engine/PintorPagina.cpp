#include "reports/engine/PintorPagina.h"

#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

namespace rel {

QString familiaFonte()
{
    static const QString familia = [] {
        const QStringList instaladas = QFontDatabase::families();
        for (const char* f : {"Liberation Sans", "DejaVu Sans", "Arial"})
            if (instaladas.contains(QLatin1String(f)))
                return QString::fromLatin1(f);
        return QStringLiteral("Sans Serif");
    }();
    return familia;
}

namespace {

QFont fonteNoDispositivo(const Fonte& f, double pxPorMm, const QPaintDevice* dispositivo)
{
    QFont q(familiaFonte());
    // a fonte é medida em pontos do dispositivo; o fator leva o zoom junto
    const double dpi = dispositivo ? dispositivo->logicalDpiY() : 96.0;
    q.setPointSizeF(qMax(0.5, f.pontos * pxPorMm * 25.4 / dpi));
    q.setBold(f.negrito);
    q.setItalic(f.italico);
    q.setUnderline(f.sublinhado);
    q.setHintingPreference(QFont::PreferNoHinting);
    return q;
}

Qt::Alignment alinhamento(Alinha a)
{
    switch (a) {
    case Alinha::Centro:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case Alinha::Direita:
        return Qt::AlignRight | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

QRectF emDispositivo(const QRectF& mm, double pxPorMm, QPointF origem)
{
    return QRectF(origem.x() + mm.x() * pxPorMm, origem.y() + mm.y() * pxPorMm,
        mm.width() * pxPorMm, mm.height() * pxPorMm);
}

void pintaTexto(QPainter& p, const Primitiva& t, double pxPorMm, QPointF origem)
{
    const QFont f = fonteNoDispositivo(t.fonte, pxPorMm, p.device());
    p.setFont(f);
    const QRectF r = emDispositivo(t.retangulo, pxPorMm, origem);
    QString texto = t.texto;
    if (t.alinha == Alinha::Esquerda) {
        // texto comprido não invade a coluna vizinha
        const QFontMetricsF fm(f, p.device());
        texto = fm.elidedText(texto, Qt::ElideRight, r.width() + pxPorMm * 0.5);
    }
    p.drawText(r, int(alinhamento(t.alinha)) | Qt::TextDontClip | Qt::TextSingleLine, texto);
}

} // namespace

void pintaPagina(QPainter& p, const Pagina& pagina, double pxPorMm, QPointF origem)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setBrush(Qt::NoBrush);
    for (const Primitiva& item : pagina.itens) {
        switch (item.tipo) {
        case Primitiva::Tipo::Texto:
            p.setPen(Qt::black);
            pintaTexto(p, item, pxPorMm, origem);
            break;
        case Primitiva::Tipo::Linha: {
            p.setPen(QPen(Qt::black, qMax(1.0, item.espessura * pxPorMm), Qt::SolidLine, Qt::FlatCap));
            const QRectF r = emDispositivo(item.retangulo, pxPorMm, origem);
            p.drawLine(r.topLeft(), r.bottomRight());
            break;
        }
        case Primitiva::Tipo::Retangulo:
            p.setPen(QPen(Qt::black, qMax(1.0, item.espessura * pxPorMm)));
            p.drawRect(emDispositivo(item.retangulo, pxPorMm, origem));
            break;
        }
    }
    p.restore();
}

namespace {
QPageLayout layoutDaPagina(const Pagina& pagina)
{
    const bool paisagem = pagina.papel.width() > pagina.papel.height();
    return QPageLayout(QPageSize(QPageSize::A4),
        paisagem ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}
}

bool gravaPdf(const Documento& doc, const QString& arquivo, QString* erro)
{
    QPdfWriter pdf(arquivo);
    pdf.setCreator(QStringLiteral("Rodafrete"));
    pdf.setTitle(doc.titulo);
    pdf.setResolution(600);
    if (!doc.paginas.isEmpty())
        pdf.setPageLayout(layoutDaPagina(doc.paginas.first()));
    QPainter p;
    if (!p.begin(&pdf)) {
        if (erro)
            *erro = QStringLiteral("Não foi possível gravar o arquivo %1.").arg(QFileInfo(arquivo).fileName());
        return false;
    }
    const double pxPorMm = pdf.resolution() / 25.4;
    for (int i = 0; i < doc.paginas.size(); ++i) {
        if (i > 0) {
            pdf.setPageLayout(layoutDaPagina(doc.paginas[i]));
            pdf.newPage();
        }
        pintaPagina(p, doc.paginas[i], pxPorMm);
    }
    return p.end();
}

} // namespace rel
