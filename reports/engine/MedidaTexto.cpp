#include "reports/engine/MedidaTexto.h"

#include "reports/engine/PintorPagina.h"

#include <QFontMetricsF>
#include <QHash>
#include <QRawFont>

namespace rel {

namespace {
// Pixels por milímetro da medida: grande o bastante para a proporção ser exata.
const double kPxPorMm = 40;

double pixelsDoCorpo(const Fonte& f, double pxPorMm) { return f.pontos * 25.4 / 72.0 * pxPorMm; }

struct Medidor {
    QFont fonte;
    QRawFont bruta;
};

Medidor& medidor(const Fonte& f)
{
    static QHash<int, Medidor> cache;
    const int chave = int(f.pontos * 100) * 8 + f.negrito * 4 + f.italico * 2 + f.sublinhado;
    auto it = cache.find(chave);
    if (it == cache.end()) {
        const QFont q = fonteEmPixels(f, pixelsDoCorpo(f, kPxPorMm));
        QRawFont bruta = QRawFont::fromFont(q);
        bruta.setPixelSize(pixelsDoCorpo(f, kPxPorMm));
        it = cache.insert(chave, Medidor{q, bruta});
    }
    return *it;
}

// Uma palavra que não cabe sozinha: dividida no maior pedaço que cabe.
QStringList divideNaLargura(const QString& palavra, const Fonte& f, double larguraMm)
{
    QStringList pedacos;
    QString atual;
    for (const QChar c : palavra) {
        if (!atual.isEmpty() && !c.isLowSurrogate() && larguraTextoMm(atual + c, f) > larguraMm) {
            pedacos << atual;
            atual.clear();
        }
        atual += c;
    }
    if (!atual.isEmpty())
        pedacos << atual;
    return pedacos;
}
} // namespace

QStringList familiasFonte()
{
    return {familiaFonte(), QStringLiteral("Noto Sans"), QStringLiteral("Noto Sans Symbols"),
            QStringLiteral("Noto Sans Symbols 2"), QStringLiteral("Symbola")};
}

QFont fonteEmPixels(const Fonte& f, double pixels)
{
    QFont q;
    q.setFamilies(familiasFonte());
    q.setPixelSize(qMax(1, qRound(pixels)));
    q.setBold(f.negrito);
    q.setItalic(f.italico);
    q.setUnderline(f.sublinhado);
    q.setHintingPreference(QFont::PreferNoHinting);
    return q;
}

double larguraTextoMm(const QString& texto, const Fonte& f)
{
    Medidor& m = medidor(f);
    if (m.bruta.isValid()) {
        QVector<quint32> glifos(texto.size());
        int n = int(glifos.size());
        if (m.bruta.glyphIndexesForChars(texto.constData(), int(texto.size()), glifos.data(), &n)
            && !glifos.mid(0, n).contains(0u)) {
            QVector<QPointF> avancos(n);
            m.bruta.advancesForGlyphIndexes(glifos.constData(), avancos.data(), n, QRawFont::UseDesignMetrics);
            double largura = 0;
            for (const QPointF& a : avancos)
                largura += a.x();
            return largura / kPxPorMm;
        }
    }
    // caractere fora da fonte principal: a composição comum escolhe a substituta
    return QFontMetricsF(m.fonte).horizontalAdvance(texto) / kPxPorMm;
}

QStringList quebraEmLinhas(const QString& texto, const Fonte& f, double larguraMm)
{
    larguraMm += kFolgaMm;
    QStringList linhas;
    for (const QString& paragrafo : texto.split(QLatin1Char('\n'))) {
        QString atual;
        for (const QString& palavra : paragrafo.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString junto = atual.isEmpty() ? palavra : atual + QLatin1Char(' ') + palavra;
            if (larguraTextoMm(junto, f) <= larguraMm) {
                atual = junto;
                continue;
            }
            if (!atual.isEmpty())
                linhas << atual;
            QStringList pedacos = divideNaLargura(palavra, f, larguraMm);
            atual = pedacos.takeLast();
            linhas << pedacos;
        }
        linhas << atual;
    }
    return linhas;
}

} // namespace rel
