/*
 * Number, date, mask and phone helpers for the Brazilian text form used on screens and reports,
 * plus the display of a field by its catalog type. Decimal rounding goes through paraUnidades,
 * which turns a double into a whole count of 10^-casas units using its 15-digit decimal text, so
 * halves round away from zero as written. arredonda, Fixo4::de and formataNumero use it and fall
 * back to floating-point rounding only when it refuses. The mask helpers share one alphabet of
 * input positions: 9 and 0 take digits, # a digit or sign, L/l letters, A/a letters or digits, and
 * C/c any character. The positions 9, # and the lowercase letters may stay blank.
 */
#include "core/Funcoes.h"
#include "schema/DefinicaoTabelas.h"

#include <QDateTime>

#include <QLocale>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace {
// Decompõe o valor na sua representação decimal curta (15 dígitos
// significativos) e arredonda em inteiro de unidades de 10^-casas. Falso para
// o que não cabe nessa forma (expoente, grande demais para as casas).
bool paraUnidades(double valor, int casas, int64_t* unidades)
{
    // Caminho curto (somas e células de relatório, milhões de vezes): abaixo de
    // 1e7 e com até 4 casas, o decimal de 15 dígitos e o produto calculado
    // diferem do valor exato em menos de 1e-4 unidade; fora da vizinhança da
    // metade de uma unidade, o arredondamento do decimal dá o mesmo inteiro
    // que o do produto. Perto da metade decide o decimal, como sempre.
    if (casas >= 0 && casas <= 4 && std::fabs(valor) < 1e7) {
        // Indexed by casas, which the condition above limits to 0 through 4.
        static const double fatores[] = {1, 10, 100, 1000, 10000};
        const double x = valor * fatores[casas];
        const double inteiro = std::nearbyint(x);
        // Values within 0.001 of a half fall through. For example, 2.675 with 2 places puts x at
        // or right beside 267.5, so the decimal path decides.
        if (std::fabs(x - inteiro) <= 0.499) {
            *unidades = int64_t(inteiro);
            return true;
        }
    }
    // These limits keep to_chars from using exponent form for large values and keep u inside
    // int64_t.
    if (!std::isfinite(valor) || std::fabs(valor) >= 1e14 || casas < 0 || std::fabs(valor) * std::pow(10.0, casas) >= 9e18)
        return false;
    char buf[64];
    // o mesmo que "%.15g", sem o custo do printf (chamado a cada valor impresso ou somado)
    const auto fim = std::to_chars(buf, buf + sizeof buf, std::fabs(valor), std::chars_format::general, 15);
    if (fim.ec != std::errc())
        return false;
    const int n = int(fim.ptr - buf);
    const auto digito = [](char c) { return c >= '0' && c <= '9'; };
    int64_t u = 0;
    int i = 0;
    for (; i < n && buf[i] != '.'; ++i) {
        // Exponent text, as produced for very small values, contains 'e' and is refused here,
        // sending callers to their fallback.
        if (!digito(buf[i]))
            return false;
        u = u * 10 + (buf[i] - '0');
    }
    const char* fracao = i < n ? buf + i + 1 : buf + n;
    const int nFracao = int(buf + n - fracao);
    for (int k = 0; k < nFracao; ++k)
        if (!digito(fracao[k]))
            return false;
    // Example: 12.345 with 2 places reads "12.345" and builds 1234 from the digits. The next digit
    // is '5', so the result is 1235.
    for (int k = 0; k < casas; ++k)
        u = u * 10 + (k < nFracao ? fracao[k] - '0' : 0);
    if (casas < nFracao && fracao[casas] >= '5')
        ++u;
    *unidades = valor < 0 ? -u : u;
    return true;
}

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
    // Comparing with 0.0 also matches -0.0, so a result that would print as negative zero becomes
    // positive zero.
    return r == 0.0 ? 0.0 : r;
}

Fixo4 Fixo4::de(double valor)
{
    int64_t u = 0;
    if (!paraUnidades(valor, 4, &u))
        u = int64_t(std::llround(valor * 10000.0));
    return deUnidades(u);
}

namespace {
// Unidades de 10^-casas no formato brasileiro: vírgula decimal, ponto de milhar.
QString textoDeUnidades(int64_t unidades, int casas, bool milhar)
{
    char buf[48];
    // Digits are written from the end of the buffer backwards. Example: -123456 units, 2 places,
    // milhar true give "56", ",", "4", "3", "2", ".", "1" and "-", read as "-1.234,56".
    int pos = int(sizeof buf);
    uint64_t resto = unidades < 0 ? uint64_t(-unidades) : uint64_t(unidades);
    for (int k = 0; k < casas; ++k) {
        buf[--pos] = char('0' + resto % 10);
        resto /= 10;
    }
    if (casas > 0)
        buf[--pos] = ',';
    int noGrupo = 0;
    // The do-while guarantees at least one integer digit, so zero with 2 places reads "0,00".
    do {
        if (milhar && noGrupo == 3) {
            buf[--pos] = '.';
            noGrupo = 0;
        }
        buf[--pos] = char('0' + resto % 10);
        resto /= 10;
        ++noGrupo;
    } while (resto > 0);
    if (unidades < 0)
        buf[--pos] = '-';
    return QString::fromLatin1(buf + pos, int(sizeof buf) - pos);
}
}

QString formataNumero(double valor, const QString& mascara)
{
    const int ponto = mascara.indexOf(QLatin1Char('.'));
    // Places count every character after the first '.', so "#,##0.00" gives 2. Any ',' in the mask
    // turns on thousands grouping.
    const int casas = ponto < 0 ? 0 : int(mascara.size()) - ponto - 1;
    const bool milhar = mascara.contains(QLatin1Char(','));
    int64_t unidades = 0;
    // A mask with more than 12 places goes to the locale formatter.
    if (casas <= 12 && paraUnidades(valor, casas, &unidades))
        return textoDeUnidades(unidades, casas, milhar);
    double r = arredonda(valor, casas);
    if (r == 0.0)
        r = 0.0; // sem "-0,00"
    static const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    QString s = br.toString(r, 'f', casas);
    if (!milhar)
        s.remove(br.groupSeparator());
    return s;
}

QString formataNumeroLivre(double valor)
{
    // inteiros (km, quantidades) sem o conversor de ponto flutuante; o "-0" fica com ele
    if (std::fabs(valor) < 1e15 && valor == std::trunc(valor) && valor != 0)
        return QString::number(int64_t(valor));
    QString s = QString::number(valor, 'g', 15);
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

double leNumero(const QString& texto, bool* ok)
{
    QString t = texto.trimmed();
    bool valido = false;
    double v = 0;
    if (!t.isEmpty()) {
        // Every dot is taken as a thousands separator and the comma as the decimal mark, so
        // "1.234,5" reads 1234.5 and "1.5" reads 15.
        t.remove(QLatin1Char('.'));
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        v = t.toDouble(&valido);
    }
    if (ok)
        *ok = valido;
    // Invalid or empty text returns 0 with ok false.
    return valido ? v : 0.0;
}

QString formataData(const QDate& data)
{
    if (!data.isValid())
        return {};
    int a = 0, m = 0, d = 0;
    data.getDate(&a, &m, &d);
    // Years outside four digits go to Qt's formatter.
    if (a < 1 || a > 9999)
        return data.toString(QStringLiteral("dd/MM/yyyy"));
    // montada à mão: relatórios formatam uma data por linha, e o formatador do Qt passa pelo calendário
    const char16_t t[10] = {char16_t(u'0' + d / 10), char16_t(u'0' + d % 10), u'/', char16_t(u'0' + m / 10),
        char16_t(u'0' + m % 10), u'/', char16_t(u'0' + a / 1000), char16_t(u'0' + a / 100 % 10),
        char16_t(u'0' + a / 10 % 10), char16_t(u'0' + a % 10)};
    return QString(reinterpret_cast<const QChar*>(t), 10);
}

QDate leData(const QString& texto, bool* ok)
{
    const QString t = texto.trimmed();
    QString soDigitos = t;
    soDigitos.remove(QLatin1Char('/')).remove(QLatin1Char(' '));
    // Empty text, or text with only slashes and spaces such as a blank date mask, is accepted as a
    // null date with ok true.
    if (soDigitos.isEmpty()) {
        if (ok)
            *ok = true;
        return {};
    }
    // Any other text must match dd/MM/yyyy exactly, with ok false when it does not.
    const QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    if (ok)
        *ok = d.isValid();
    return d;
}

namespace {
bool posicaoDeEntrada(QChar m)
{
    return QStringLiteral("90#LlAaCc").contains(m);
}

bool opcional(QChar m)
{
    return QStringLiteral("9#lac").contains(m);
}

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
    // The phone mask is shown in its 11-digit shape.
    if (mascara == mascaraFone())
        return QStringLiteral("(99)99999-9999");
    QString s = mascara;
    for (QChar& c : s)
        if (posicaoDeEntrada(c))
            c = QStringLiteral("90#").contains(c) ? QLatin1Char('9') : QLatin1Char('M');
    return s;
}

bool mascaraIncompleta(const QString& texto, const QString& mascara)
{
    // Empty text, a still-blank mask or a different length does not count as incomplete. Only a
    // same-length text with a blank input position does.
    if (texto.trimmed().isEmpty() || texto == mascaraEmBranco(mascara) || texto.size() != mascara.size())
        return false;
    for (int i = 0; i < mascara.size(); ++i)
        if (posicaoDeEntrada(mascara.at(i)) && texto.at(i) == QLatin1Char(' '))
            return true;
    return false;
}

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
        // The middle block gets what remains after the 2-digit area code and the last 4 digits.
        // For example, "1234567890" gives "(12)3456-7890", and 11 digits give a 5-digit middle
        // block.
        const int meio = int(digitos.size()) - 6;
        return QLatin1Char('(') + digitos.left(2) + QLatin1Char(')') + digitos.mid(2, meio) + QLatin1Char('-')
               + digitos.right(4);
    }
    *ok = false;
    // Any other digit count returns the text unchanged with ok false.
    return texto;
}

bool textoAtendeMascara(const QString& texto, const QString& mascara)
{
    if (mascara.isEmpty() || texto.trimmed().isEmpty() || texto == mascaraEmBranco(mascara))
        return true;
    if (mascara == mascaraFone()) {
        bool ok = false;
        // A phone is accepted only when it is already exactly in the formatted shape.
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

QString cortaCaracteres(const QString& texto, int largura)
{
    // This check counts UTF-16 units, which are never fewer than code points, so a text within the
    // width returns at once.
    if (largura <= 0 || texto.size() <= largura)
        return texto;
    // Cuts by code points, so a character outside the BMP counts once and is never split in half.
    const QList<uint> codigos = texto.toUcs4();
    if (codigos.size() <= largura)
        return texto;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(codigos.constData()), largura);
}

QString formataCampo(const CampoDef& c, const QVariant& v)
{
    if (v.isNull())
        return {};
    switch (c.tipo) {
    case TipoCampo::Real:
        // A Real field without a format uses the free form.
        return c.formato.isEmpty() ? formataNumeroLivre(v.toDouble()) : formataNumero(v.toDouble(), c.formato);
    case TipoCampo::Data:
        return formataData(v.toDate());
    case TipoCampo::DataHora:
        return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    case TipoCampo::Hora:
        return v.toTime().toString(QStringLiteral("hh:mm:ss"));
    case TipoCampo::Blob:
        return QStringLiteral("(BLOB)");
    default:
        return v.toString();
    }
}
