/*
 * Measures text width by running it through the same layout used for printing, and wraps text into
 * lines at word boundaries using that measure. quebraEmLinhas adds the slack to the width, splits
 * the text on newlines and spaces, and grows each line while it fits. A word that does not fit
 * even on its own goes to divideNaLargura, which cuts it between characters.
 */
#include "reports/engine/MedidaTexto.h"

#include "reports/engine/FontesRelatorio.h"

namespace rel {

namespace {

// Uma palavra que não cabe sozinha: dividida no maior pedaço que cabe.
QStringList divideNaLargura(const QString& palavra, const Fonte& f, double larguraMm)
{
    QStringList pedacos;
    QString atual;
    for (const QChar c : palavra) {
        // The first character is always taken, so each piece holds at least one character. A low
        // surrogate is never split from its high surrogate, so a pair is never cut in half.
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

double larguraTextoMm(const QString& texto, const Fonte& f)
{
    // A mesma disposição que a prévia, a impressora e o PDF usam, sem corte.
    Primitiva t;
    t.texto = texto;
    t.fonte = f;
    // Right alignment avoids the "…" cut that dispoeTexto applies to left-aligned text. The huge
    // rectangle keeps the text inside its width, so the letters are not shrunk either and the
    // result is the natural width.
    t.alinha = Alinha::Direita;
    t.retangulo = QRectF(0, 0, 1e6, 10);
    // One buffer per thread, reused across calls, so repeated measuring does not reallocate the
    // glyph vectors.
    static thread_local TextoDisposto disposto;
    dispoeTexto(t, disposto);
    return disposto.largura;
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
            // A word that fits alone comes back as one piece, which then starts the new line.
            QStringList pedacos = divideNaLargura(palavra, f, larguraMm);
            // The last piece stays open as the current line, so the next words can still join it.
            atual = pedacos.takeLast();
            linhas << pedacos;
        }
        // An empty paragraph (two "\n" in a row) still adds an empty line, so blank lines survive
        // the wrap.
        linhas << atual;
    }
    return linhas;
}

} // namespace rel
