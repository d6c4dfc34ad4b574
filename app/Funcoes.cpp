/*
 * Converts numbers, dates, phone numbers and masked input between values and the Brazilian display
 * format, with a decimal comma, dots for thousands and dd/MM/yyyy dates. Rounding first goes
 * through paraUnidades, which rounds the 15-digit decimal text instead of the binary value.
 * arredonda and Fixo4::de fall back to floating-point arithmetic when that text route is refused.
 * The mask functions share one set of character classes: 9 0 # L l A a C c mark entry positions,
 * and the lowercase letters together with 9 and # mark positions that may be left blank.
 */
#include "app/Funcoes.h"

#include <QLocale>
#include <cmath>
#include <cstdio>

namespace {
// Decompõe o valor na sua representação decimal curta (15 dígitos
// significativos) e arredonda em inteiro de unidades de 10^-casas.
bool paraUnidades(double valor, int casas, int64_t* unidades)
{
    // Below 1e14 the result fits in int64_t. Very small values print with an exponent under %.15g
    // and are refused just below, which sends them to the fallback.
    if (!std::isfinite(valor) || std::fabs(valor) >= 1e14)
        return false;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", std::fabs(valor));
    const QString s = QString::fromLatin1(buf);
    if (s.contains(QLatin1Char('e')))
        return false;
    const int ponto = s.indexOf(QLatin1Char('.'));
    const QString inteira = ponto < 0 ? s : s.left(ponto);
    QString fracao = ponto < 0 ? QString() : s.mid(ponto + 1);
    // Padding to casas+1 digits guarantees that the rounding digit at index casas exists. For
    // 1.005 with casas 2, the text is "1.005": u becomes 100, the third digit is 5, so u becomes
    // 101 and the result is 1.01.
    fracao = fracao.leftJustified(casas + 1, QLatin1Char('0'));
    int64_t u = inteira.toLongLong();
    for (int i = 0; i < casas; ++i)
        u = u * 10 + fracao.at(i).digitValue();
    // Works on the absolute value and restores the sign afterwards, so halves round away from
    // zero: -2.5 with casas 0 gives -3.
    if (fracao.at(casas).digitValue() >= 5)
        ++u;
    *unidades = valor < 0 ? -u : u;
    return true;
}

// Returns 1 for zero or negative casas.
int64_t potencia10(int casas)
{
    int64_t p = 1;
    while (casas-- > 0)
        p *= 10;
    return p;
}
}

double arredonda(double valor, int casas)
{
    int64_t u = 0;
    if (!paraUnidades(valor, casas, &u)) {
        const double p = std::pow(10.0, casas);
        return std::round(valor * p) / p;
    }
    const double r = double(u) / double(potencia10(casas));
    // A negative value that rounds to zero becomes positive zero here.
    return r == 0.0 ? 0.0 : r;
}

Fixo4 Fixo4::de(double valor)
{
    int64_t u = 0;
    if (!paraUnidades(valor, 4, &u))
        u = int64_t(std::llround(valor * 10000.0));
    return deUnidades(u);
}

QString formataNumero(double valor, const QString& mascara)
{
    const int ponto = mascara.indexOf(QLatin1Char('.'));
    // Decimals are the characters after the dot, and a comma anywhere turns on grouping. With
    // "#,##0.00", 1234.5 gives "1.234,50", and without the comma it gives "1234,50".
    const int casas = ponto < 0 ? 0 : int(mascara.size()) - ponto - 1;
    const bool milhar = mascara.contains(QLatin1Char(','));
    double r = arredonda(valor, casas);
    // -0.0 compares equal to 0.0, so this assignment replaces it with positive zero.
    if (r == 0.0)
        r = 0.0; // sem "-0,00"
    static const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    QString s = br.toString(r, 'f', casas);
    if (!milhar)
        s.remove(br.groupSeparator());
    return s;
}

// Up to 15 significant digits, with an exponent when QString::number chooses one. Only the decimal
// point is swapped, and no grouping is added.
QString formataNumeroLivre(double valor)
{
    QString s = QString::number(valor, 'g', 15);
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

// Every dot is dropped as a thousands separator before the comma becomes the decimal point, so
// "1.234,5" reads as 1234.5 and "1.5" reads as 15. Empty or invalid text returns 0 with ok false.
double leNumero(const QString& texto, bool* ok)
{
    QString t = texto.trimmed();
    bool valido = false;
    double v = 0;
    if (!t.isEmpty()) {
        t.remove(QLatin1Char('.'));
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        v = t.toDouble(&valido);
    }
    if (ok)
        *ok = valido;
    return valido ? v : 0.0;
}

QString formataData(const QDate& data)
{
    return data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QDate leData(const QString& texto, bool* ok)
{
    const QString t = texto.trimmed();
    QString soDigitos = t;
    soDigitos.remove(QLatin1Char('/')).remove(QLatin1Char(' '));
    // Text made only of slashes and spaces, such as an untouched date mask, is an accepted empty
    // date and returns an invalid QDate with ok true.
    if (soDigitos.isEmpty()) {
        if (ok)
            *ok = true;
        return {};
    }
    const QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    if (ok)
        *ok = d.isValid();
    return d;
}

namespace {
// Mask characters that stand for typed input. Every other character is a literal that must appear
// as written.
bool posicaoDeEntrada(QChar m)
{
    return QStringLiteral("90#LlAaCc").contains(m);
}

bool opcional(QChar m)
{
    return QStringLiteral("9#lac").contains(m);
}

// '#' also accepts a sign. C, c and any other character accept everything.
bool atende(QChar c, QChar m)
{
    switch (m.toLatin1()) {
    case '9': case '0': return c.isDigit();
    case '#': return c.isDigit() || c == QLatin1Char('+') || c == QLatin1Char('-');
    case 'L': case 'l': return c.isLetter();
    case 'A': case 'a': return c.isLetterOrNumber();
    default: return true;
    }
}
}

// Keeps the literals and blanks out the entry positions, so "(99)" becomes "(  )". This matches
// the text of an untouched field.
QString mascaraEmBranco(const QString& mascara)
{
    QString s = mascara;
    for (QChar& c : s)
        if (posicaoDeEntrada(c))
            c = QLatin1Char(' ');
    return s;
}

QString mascaraPreenchida(const QString& mascara)
{
    // For the phone mask, the example shows the 11-digit form that formataFone produces.
    if (mascara == mascaraFone())
        return QStringLiteral("(99)99999-9999");
    QString s = mascara;
    for (QChar& c : s)
        if (posicaoDeEntrada(c))
            c = QStringLiteral("90#").contains(c) ? QLatin1Char('9') : QLatin1Char('M');
    return s;
}

// True only for a partly filled field. Blank text, the untouched mask and text of a different
// length all give false.
bool mascaraIncompleta(const QString& texto, const QString& mascara)
{
    if (texto.trimmed().isEmpty() || texto == mascaraEmBranco(mascara) || texto.size() != mascara.size())
        return false;
    for (int i = 0; i < mascara.size(); ++i)
        if (posicaoDeEntrada(mascara.at(i)) && texto.at(i) == QLatin1Char(' '))
            return true;
    return false;
}

// Keeps only the digits. 10 digits give (dd)dddd-dddd and 11 digits give (dd)ddddd-dddd, where
// meio is 4 or 5. For example, "11987654321" becomes "(11)98765-4321". No digits gives an empty
// string with ok true. Any other count returns the input unchanged with ok false.
QString formataFone(const QString& texto, bool* ok)
{
    QString digitos;
    for (const QChar c : texto)
        if (c.isDigit())
            digitos += c;
    *ok = true;
    if (digitos.isEmpty())
        return {};
    if (digitos.size() == 10 || digitos.size() == 11) {
        const int meio = int(digitos.size()) - 6;
        return QLatin1Char('(') + digitos.left(2) + QLatin1Char(')') + digitos.mid(2, meio) + QLatin1Char('-')
               + digitos.right(4);
    }
    *ok = false;
    return texto;
}

bool textoAtendeMascara(const QString& texto, const QString& mascara)
{
    if (mascara.isEmpty() || texto.trimmed().isEmpty() || texto == mascaraEmBranco(mascara))
        return true;
    // Phone text passes only when it already has the exact form that formataFone would produce.
    if (mascara == mascaraFone()) {
        bool ok = false;
        return formataFone(texto, &ok) == texto && ok;
    }
    if (texto.size() != mascara.size())
        return false;
    for (int i = 0; i < mascara.size(); ++i) {
        const QChar m = mascara.at(i), c = texto.at(i);
        if (!posicaoDeEntrada(m)) {
            if (c != m)
                return false;
        } else if (c == QLatin1Char(' ')) {
            if (!opcional(m))
                return false;
        } else if (!atende(c, m)) {
            return false;
        }
    }
    return true;
}
