#include "reports/engine/PintorPagina.h"

#include "reports/engine/MedidaTexto.h"

#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>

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
    QFont q;
    q.setFamilies(familiasFonte());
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

} // namespace

// Fontes de uma pintura, com o glifo e o avanço de cada caractere já vistos:
// o texto do relatório vai ao dispositivo como glifos posicionados, sem passar
// pela composição de texto a cada célula (a parte cara do PDF).
class CacheFontes {
public:
    CacheFontes(double pxPorMm, const QPaintDevice* dispositivo) : m_pxPorMm(pxPorMm), m_dispositivo(dispositivo) {}

    struct Entrada {
        QFont fonte;
        QRawFont bruta;
        QHash<char16_t, QPair<quint32, double>> glifos;

        // Glifo e avanço de `c`; falso quando a fonte não o tem (o texto vai pelo caminho comum).
        bool glifo(char16_t c, quint32* indice, double* avanco)
        {
            auto it = glifos.constFind(c);
            if (it == glifos.cend()) {
                const QChar ch(c);
                quint32 g = 0;
                int n = 1;
                if (ch.isSurrogate() || !bruta.glyphIndexesForChars(&ch, 1, &g, &n) || n != 1)
                    g = 0;
                QPointF a;
                // avanço proporcional ao corpo, como na medida da quebra de linhas
                if (g != 0)
                    bruta.advancesForGlyphIndexes(&g, &a, 1, QRawFont::UseDesignMetrics);
                it = glifos.insert(c, qMakePair(g, a.x()));
            }
            *indice = it->first;
            *avanco = it->second;
            return *indice != 0;
        }
    };

    Entrada& para(const Fonte& f)
    {
        const int chave = int(f.pontos * 100) * 8 + f.negrito * 4 + f.italico * 2 + f.sublinhado;
        auto it = m_cache.find(chave);
        if (it == m_cache.end()) {
            const QFont q = fonteNoDispositivo(f, m_pxPorMm, m_dispositivo);
            QRawFont bruta = QRawFont::fromFont(q);
            const double dpi = m_dispositivo ? m_dispositivo->logicalDpiY() : 96.0;
            bruta.setPixelSize(q.pointSizeF() * dpi / 72.0);
            it = m_cache.insert(chave, Entrada{q, bruta, {}});
        }
        return *it;
    }

private:
    double m_pxPorMm;
    const QPaintDevice* m_dispositivo;
    QHash<int, Entrada> m_cache;
};

namespace {

// Texto como glifos posicionados; falso quando algum caractere não está na
// fonte (então a composição comum escolhe a fonte substituta).
bool pintaGlifos(QPainter& p, CacheFontes::Entrada& f, const Primitiva& t, const QRectF& r, double folga)
{
    if (!f.bruta.isValid())
        return false;
    const QString& texto = t.texto;
    QVector<quint32> indices(texto.size());
    QVector<double> avancos(texto.size());
    double largura = 0;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        if (!f.glifo(texto.at(i).unicode(), &indices[i], &avancos[i]))
            return false;
        largura += avancos[i];
    }
    // texto comprido não invade a coluna vizinha
    const double limite = r.width() + folga;
    if (t.alinha == Alinha::Esquerda && largura > limite) {
        quint32 gReticencias = 0;
        double aReticencias = 0;
        if (!f.glifo(u'\u2026', &gReticencias, &aReticencias))
            return false;
        while (!indices.isEmpty() && largura + aReticencias > limite) {
            largura -= avancos.takeLast();
            indices.removeLast();
        }
        indices.append(gReticencias);
        avancos.append(aReticencias);
        largura += aReticencias;
    }
    double x = r.left();
    if (t.alinha == Alinha::Direita)
        x = r.right() - largura;
    else if (t.alinha == Alinha::Centro)
        x = r.left() + (r.width() - largura) / 2;
    const double linha = f.bruta.ascent() + f.bruta.descent();
    const double base = r.center().y() - linha / 2 + f.bruta.ascent();
    QVector<QPointF> posicoes(indices.size());
    double avanco = 0;
    for (qsizetype i = 0; i < indices.size(); ++i) {
        posicoes[i] = QPointF(avanco, 0);
        avanco += avancos[i];
    }
    QGlyphRun run;
    run.setRawFont(f.bruta);
    run.setGlyphIndexes(indices);
    run.setPositions(posicoes);
    run.setUnderline(t.fonte.sublinhado);
    p.drawGlyphRun(QPointF(x, base), run);
    return true;
}

void pintaTexto(QPainter& p, CacheFontes& fontes, const Primitiva& t, double pxPorMm, QPointF origem)
{
    CacheFontes::Entrada& f = fontes.para(t.fonte);
    const QRectF r = emDispositivo(t.retangulo, pxPorMm, origem);
    const double folga = pxPorMm * kFolgaMm;
    if (pintaGlifos(p, f, t, r, folga))
        return;
    if (p.font() != f.fonte)
        p.setFont(f.fonte);
    const QFontMetricsF metricas(f.fonte, p.device());
    QString texto = t.texto;
    if (t.alinha == Alinha::Esquerda && metricas.horizontalAdvance(texto) > r.width() + folga)
        texto = metricas.elidedText(texto, Qt::ElideRight, r.width() + folga);
    p.drawText(r, int(alinhamento(t.alinha)) | Qt::TextDontClip | Qt::TextSingleLine, texto);
}

} // namespace

PintorPaginas::PintorPaginas(double pxPorMm, const QPaintDevice* dispositivo)
    : m_pxPorMm(pxPorMm), m_fontes(std::make_unique<CacheFontes>(pxPorMm, dispositivo))
{
}

PintorPaginas::~PintorPaginas() = default;

void PintorPaginas::pinta(QPainter& p, const Pagina& pagina, QPointF origem)
{
    const double pxPorMm = m_pxPorMm;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setBrush(Qt::NoBrush);
    for (const Primitiva& item : pagina.itens) {
        switch (item.tipo) {
        case Primitiva::Tipo::Texto:
            p.setPen(Qt::black);
            pintaTexto(p, *m_fontes, item, pxPorMm, origem);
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

void pintaPagina(QPainter& p, const Pagina& pagina, double pxPorMm, QPointF origem)
{
    PintorPaginas(pxPorMm, p.device()).pinta(p, pagina, origem);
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
    PintorPaginas pintor(pdf.resolution() / 25.4, &pdf);
    for (int i = 0; i < doc.paginas.size(); ++i) {
        if (i > 0) {
            pdf.setPageLayout(layoutDaPagina(doc.paginas[i]));
            pdf.newPage();
        }
        pintor.pinta(p, doc.paginas[i]);
    }
    return p.end();
}

} // namespace rel
