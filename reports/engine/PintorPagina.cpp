#include "reports/engine/PintorPagina.h"

#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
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

// Fontes e métricas de uma pintura: criar QFont e QFontMetricsF a cada texto
// custa caro no PDF.
class CacheFontes {
public:
    CacheFontes(double pxPorMm, const QPaintDevice* dispositivo) : m_pxPorMm(pxPorMm), m_dispositivo(dispositivo) {}
    struct Entrada {
        QFont fonte;
        QFontMetricsF metricas;
    };
    const Entrada& para(const Fonte& f)
    {
        const int chave = int(f.pontos * 100) * 8 + f.negrito * 4 + f.italico * 2 + f.sublinhado;
        auto it = m_cache.find(chave);
        if (it == m_cache.end()) {
            const QFont q = fonteNoDispositivo(f, m_pxPorMm, m_dispositivo);
            it = m_cache.insert(chave, Entrada{q, QFontMetricsF(q, m_dispositivo)});
        }
        return *it;
    }

private:
    double m_pxPorMm;
    const QPaintDevice* m_dispositivo;
    QHash<int, Entrada> m_cache;
};

void pintaTexto(QPainter& p, CacheFontes& fontes, const Primitiva& t, double pxPorMm, QPointF origem)
{
    const CacheFontes::Entrada& f = fontes.para(t.fonte);
    if (p.font() != f.fonte)
        p.setFont(f.fonte);
    const QRectF r = emDispositivo(t.retangulo, pxPorMm, origem);
    QString texto = t.texto;
    // texto comprido não invade a coluna vizinha
    if (t.alinha == Alinha::Esquerda && f.metricas.horizontalAdvance(texto) > r.width() + pxPorMm * 0.5)
        texto = f.metricas.elidedText(texto, Qt::ElideRight, r.width() + pxPorMm * 0.5);
    p.drawText(r, int(alinhamento(t.alinha)) | Qt::TextDontClip | Qt::TextSingleLine, texto);
}

} // namespace

void pintaPagina(QPainter& p, const Pagina& pagina, double pxPorMm, QPointF origem)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setBrush(Qt::NoBrush);
    CacheFontes fontes(pxPorMm, p.device());
    for (const Primitiva& item : pagina.itens) {
        switch (item.tipo) {
        case Primitiva::Tipo::Texto:
            p.setPen(Qt::black);
            pintaTexto(p, fontes, item, pxPorMm, origem);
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
