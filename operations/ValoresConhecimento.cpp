/*
 * Turns typed money text into four-decimal fixed-point values, adds fields together, grosses a sum
 * up by an ICMS rate charged inside the price, and formats the results with a decimal comma. All
 * rounding goes through divideArredondando on 128-bit intermediates, so the product of two unit
 * counts cannot overflow before it is divided.
 */
#include "operations/ValoresConhecimento.h"

#include <cmath>

namespace conhecimento {

namespace {
// Divisão inteira com arredondamento de metade para longe do zero.
int64_t divideArredondando(__int128 numerador, __int128 denominador)
{
    if (denominador < 0) {
        numerador = -numerador;
        denominador = -denominador;
    }
    const bool negativo = numerador < 0;
    const __int128 n = negativo ? -numerador : numerador;
    __int128 q = n / denominador;
    // Rounds half away from zero on the magnitude. For 7/2, q is 3 and the remainder is 1; since
    // 1*2 >= 2, q becomes 4. For -7/2 the result is -4.
    if ((n % denominador) * 2 >= denominador)
        ++q;
    return int64_t(negativo ? -q : q);
}

constexpr int64_t kEscala = 10000; // quatro casas
}

std::optional<Fixo4> leValor(const QString& texto)
{
    if (texto.trimmed().isEmpty())
        return Fixo4();
    bool ok = false;
    const double v = leNumero(texto, &ok);
    // NaN, infinity and magnitudes of 1e12 or more are rejected. Below that bound the value in
    // ten-thousandths stays under 1e16, inside int64.
    if (!ok || !std::isfinite(v) || std::fabs(v) >= 1e12)
        return std::nullopt;
    return Fixo4::de(v);
}

std::optional<Fixo4> soma(const QStringList& textos, QString* invalido)
{
    Fixo4 total;
    for (const QString& t : textos) {
        const auto v = leValor(t);
        // Stops at the first bad field and returns no partial total.
        if (!v) {
            if (invalido)
                *invalido = t;
            return std::nullopt;
        }
        total += *v;
    }
    return total;
}

std::optional<Fixo4> leAliquota(const QString& texto)
{
    if (texto.trimmed().isEmpty())
        return std::nullopt;
    const auto v = leValor(texto);
    // Units are ten-thousandths, so 100 * kEscala is 100%. A rate of 12% is 120000 units, and 100%
    // itself is refused.
    if (!v || v->unidades() < 0 || v->unidades() >= 100 * kEscala)
        return std::nullopt;
    return v;
}

Fixo4 totalComIcms(Fixo4 soma, Fixo4 aliquota)
{
    // soma ÷ (1 − a/100) = soma × 100·10⁴ ÷ (100·10⁴ − a·10⁴), tudo em unidades.
    const __int128 cem = 100 * kEscala;
    // Example: a sum of 100 (1000000 units) at 12% gives 1e12 / 880000 = 1136363.64. That rounds
    // to 1136364 units, or 113.6364.
    return Fixo4::deUnidades(divideArredondando(__int128(soma.unidades()) * cem, cem - aliquota.unidades()));
}

Fixo4 valorIcms(Fixo4 total, Fixo4 aliquota)
{
    // total × a ÷ 100, direto para centavos.
    const int64_t centavos = divideArredondando(__int128(total.unidades()) * aliquota.unidades(),
                                                __int128(kEscala) * 100 * 100);
    // Example: 1136364 * 120000 / 1e8 = 1363.64, which rounds to 1364 cents and is stored back as
    // 136400 units (13.64).
    return Fixo4::deUnidades(centavos * 100);
}

Fixo4 centavos(Fixo4 valor)
{
    return Fixo4::deUnidades(divideArredondando(valor.unidades(), 100) * 100);
}

QString formata(Fixo4 valor, bool milhar)
{
    const int64_t c = centavos(valor).unidades() / 100;
    const int64_t absoluto = c < 0 ? -c : c;
    QString inteira = QString::number(absoluto / 100);
    if (milhar)
        for (int i = int(inteira.size()) - 3; i > 0; i -= 3)
            inteira.insert(i, QLatin1Char('.'));
    const QString s = inteira + QLatin1Char(',') + QStringLiteral("%1").arg(absoluto % 100, 2, 10, QLatin1Char('0'));
    return c < 0 ? QLatin1Char('-') + s : s;
}

Tributacao tributa(Fixo4 soma, Fixo4 aliquota, bool milhar)
{
    const Fixo4 total = totalComIcms(soma, aliquota);
    const QString t = formata(total, milhar);
    return {t, t, formata(valorIcms(total, aliquota), milhar)};
}

} // namespace conhecimento
