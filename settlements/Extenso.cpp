/*
 * Spells a money amount in Portuguese words with each word capitalized, as in "Cento e Vinte Reais
 * e Cinco Centavos". `valorPorExtenso` rounds the absolute value to cents and splits it into reais
 * and centavos. `inteiro` breaks reais into groups of three digits by scale, and `ate999` spells
 * each group. The sign is added back only at the end.
 */
#include "settlements/Extenso.h"
#include "core/Funcoes.h"

#include <QStringList>
#include <cmath>

namespace {
// Index 0 is empty, and 1 to 19 are listed whole because the words for 11 to 19 are not built from
// tens plus units.
const char* const kUnidades[] = {"", "Um", "Dois", "Três", "Quatro", "Cinco", "Seis", "Sete", "Oito", "Nove", "Dez",
    "Onze", "Doze", "Treze", "Quatorze", "Quinze", "Dezesseis", "Dezessete", "Dezoito", "Dezenove"};
// The first two slots are never used, since values below 20 go to `kUnidades`.
const char* const kDezenas[] = {"", "", "Vinte", "Trinta", "Quarenta", "Cinquenta", "Sessenta", "Setenta", "Oitenta",
    "Noventa"};
const char* const kCentenas[] = {"", "Cento", "Duzentos", "Trezentos", "Quatrocentos", "Quinhentos", "Seiscentos",
    "Setecentos", "Oitocentos", "Novecentos"};

// 1 a 999.
QString ate999(int n)
{
    // Exactly 100 is "Cem", while 101 to 199 use "Cento" from the table.
    if (n == 100)
        return QStringLiteral("Cem");
    QStringList partes;
    if (n >= 100)
        partes << QString::fromUtf8(kCentenas[n / 100]);
    const int resto = n % 100;
    if (resto >= 20) {
        partes << QString::fromUtf8(kDezenas[resto / 10]);
        if (resto % 10)
            partes << QString::fromUtf8(kUnidades[resto % 10]);
    } else if (resto > 0) {
        partes << QString::fromUtf8(kUnidades[resto]);
    }
    // For 345 the parts are Trezentos, Quarenta and Cinco, giving "Trezentos e Quarenta e Cinco".
    return partes.join(QStringLiteral(" e "));
}

// Inteiro por extenso, com "mil", "milhão", "bilhão"; vazio para zero.
QString inteiro(qint64 n)
{
    struct Escala {
        qint64 valor;
        const char* singular;
        const char* plural;
    };
    // Scales run from largest to smallest so each division takes the top group first. The unit
    // scale has no name, so its group is spelled alone.
    static const Escala kEscalas[] = {{1000000000000LL, "Trilhão", "Trilhões"}, {1000000000LL, "Bilhão", "Bilhões"},
        {1000000LL, "Milhão", "Milhões"}, {1000LL, "Mil", "Mil"}, {1, "", ""}};
    QStringList grupos;
    int ultimo = 0;
    for (const Escala& e : kEscalas) {
        const int g = int(n / e.valor);
        n %= e.valor;
        if (g == 0)
            continue;
        QString texto;
        // A single thousand is "Mil", never "Um Mil".
        if (e.valor == 1000 && g == 1)
            texto = QStringLiteral("Mil");
        else
            texto = ate999(g) + (e.valor > 1 ? QLatin1Char(' ') + QString::fromUtf8(g == 1 ? e.singular : e.plural)
                                             : QString());
        grupos << texto;
        ultimo = g;
    }
    // With one group it is returned as is, and zero yields an empty string through `value(0)`.
    if (grupos.size() < 2)
        return grupos.value(0);
    // "Mil e Cem", "Mil e Vinte", mas "Mil Duzentos e Trinta".
    const QString ligacao = (ultimo < 100 || ultimo % 100 == 0) ? QStringLiteral(" e ") : QStringLiteral(" ");
    const QString fim = grupos.takeLast();
    return grupos.join(QLatin1Char(' ')) + ligacao + fim;
}
}

QString valorPorExtenso(double valor)
{
    const Fixo4 f = Fixo4::de(arredonda2(std::fabs(valor)));
    // For 12.34 this gives 1234 cents, then 12 reais and 34 centavos.
    const qint64 centavosTotais = f.unidades() / 100;
    const qint64 reais = centavosTotais / 100;
    const int centavos = int(centavosTotais % 100);
    if (reais == 0 && centavos == 0)
        return QStringLiteral("Zero Reais");
    QStringList partes;
    if (reais > 0) {
        QString r = inteiro(reais);
        // "Um Milhão de Reais": a escala fecha o número sem unidades depois.
        if (reais % 1000000 == 0)
            r += QStringLiteral(" de");
        partes << r + (reais == 1 ? QStringLiteral(" Real") : QStringLiteral(" Reais"));
    }
    if (centavos > 0)
        partes << ate999(centavos) + (centavos == 1 ? QStringLiteral(" Centavo") : QStringLiteral(" Centavos"));
    // For 1.05 this gives "Um Real e Cinco Centavos".
    const QString texto = partes.join(QStringLiteral(" e "));
    // Values that round to zero have already returned "Zero Reais", so "Menos" never precedes
    // zero.
    return valor < 0 ? QStringLiteral("Menos ") + texto : texto;
}
