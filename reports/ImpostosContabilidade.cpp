/*
 * Parses a "month/year" text and computes the four taxes on a month's revenue, together with their
 * due dates. leMes() validates the input; impostos() assumes that validated month and year. Values
 * are computed from the exact fixed-point amount and rounded once, to cents.
 */
#include "reports/ImpostosContabilidade.h"

#include <QRegularExpression>

namespace contabilidade {

bool leMes(const QString& texto, int* mes, int* ano)
{
    // Surrounding spaces are allowed. The month may have one or two digits and the year must have
    // exactly four.
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,2})/(\\d{4})\\s*$"));
    const auto m = re.match(texto);
    if (!m.hasMatch())
        return false;
    const int mm = m.captured(1).toInt();
    if (mm < 1 || mm > 12)
        return false;
    *mes = mm;
    *ano = m.captured(2).toInt();
    return true;
}

namespace {
// F × num / den em centavos, metade para longe do zero, sem arredondar antes.
double centavos(Fixo4 f, qint64 num, qint64 den)
{
    // 128-bit arithmetic keeps revenue units × rate from overflowing. Example for PIS on 1000.00:
    // units = 10,000,000, n = 650,000,000, d = 10000 × 100 = 1,000,000, q = 650, r = 0, giving
    // 6.50.
    const __int128 n = __int128(f.unidades()) * num;
    const __int128 d = __int128(den) * 100; // unidades de 1/10000 -> centavos
    __int128 q = n / d;
    const __int128 r = n % d;
    if (2 * (r < 0 ? -r : r) >= d)
        q += n < 0 ? -1 : 1;
    return double(qint64(q)) / 100.0;
}
}

QVector<Imposto> impostos(Fixo4 faturamento, int mes, int ano)
{
    // Dia 25 do mês seguinte; trimestrais no dia 30 do mês seguinte ao trimestre.
    const QDate base(ano, mes, 25);
    // Adding 30 days to the 25th always lands in the following month (between its 24th and 27th),
    // including across the year boundary. Only that month's year and month are kept.
    const QDate seguinte = base.addDays(30);
    const QDate dia25(seguinte.year(), seguinte.month(), 25);
    // Last month of the quarter: month 5 gives (4/3 + 1) × 3 = 6, so the due date is day 30 of
    // month 7. The next month is always 4, 7, 10 or January, so day 30 always exists.
    const int fimTrimestre = ((mes - 1) / 3 + 1) * 3;
    const QDate dia30 = fimTrimestre == 12 ? QDate(ano + 1, 1, 30) : QDate(ano, fimTrimestre + 1, 30);
    return {{QStringLiteral("PIS (0,65% Fat.)"), dia25, centavos(faturamento, 65, 10000)},
        {QStringLiteral("COFINS (3% Fat)"), dia25, centavos(faturamento, 3, 100)},
        {QStringLiteral("C.S.L.L (12% x 9% Fat)"), dia30, centavos(faturamento, 12 * 9, 100 * 100)},
        {QStringLiteral("I.R. (8% x 15% Fat)"), dia30, centavos(faturamento, 8 * 15, 100 * 100)}};
}

} // namespace contabilidade
