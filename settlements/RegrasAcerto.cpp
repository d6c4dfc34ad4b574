/*
 * Field rules for the settlement screen that take dates, text and numbers and return plain values,
 * or nothing when the inputs do not apply; rounding and number parsing come from core functions.
 */
#include "settlements/RegrasAcerto.h"
#include "core/Funcoes.h"

std::optional<int> diasDaViagem(const QDate& saida, const QDate& retorno)
{
    // A same-day trip gives 0 days; a return before departure gives nothing, just like a missing
    // date.
    if (!saida.isValid() || !retorno.isValid() || retornoAntesDaSaida(saida, retorno))
        return std::nullopt;
    return int(saida.daysTo(retorno));
}

bool retornoAntesDaSaida(const QDate& saida, const QDate& retorno)
{
    return saida.isValid() && retorno.isValid() && retorno < saida;
}

std::optional<double> valorAbastecidaSede(const QString& posto, double litros)
{
    // The comparison trims and uppercases, so " abastecida sede " matches; e.g. 100 litres give
    // 100 × 2.05 = 205, rounded to four places.
    if (litros <= 0 || posto.trimmed().toUpper() != QLatin1String("ABASTECIDA SEDE"))
        return std::nullopt;
    return arredonda(litros * kPrecoLitroSede, 4);
}

std::optional<double> mediaHorimetro(const QString& horaInicial, const QString& horaFinal, double valor)
{
    if (horaInicial.trimmed().isEmpty() || horaFinal.trimmed().isEmpty())
        return std::nullopt;
    bool okInicial = false, okFinal = false;
    const double inicial = leNumero(horaInicial, &okInicial);
    const double final_ = leNumero(horaFinal, &okFinal);
    // Unreadable readings, or a final reading not above the initial one, give 0 rather than
    // nothing; e.g. "100" and "110" with valor 50 give 50 ÷ 10 = 5.00.
    if (!okInicial || !okFinal || final_ - inicial <= 0)
        return 0.0;
    return arredonda2(valor / (final_ - inicial));
}
