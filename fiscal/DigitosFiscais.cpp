/*
 * Checks and formats Brazilian tax identifiers given as free text. Each validator first reduces
 * the input to ASCII digits with soDigitos and checks the length. It then recomputes the check
 * digits from weighted sums and compares them with the trailing digits. CNPJ and CPF share the
 * weighted-sum and remainder helpers in the anonymous namespace, while access keys use a
 * right-to-left modulo 11 with cycling weights. No function keeps state, and the UF table is a
 * static built once.
 */
#include "fiscal/DigitosFiscais.h"

#include <QHash>

namespace fiscal {

QString soDigitos(const QString& texto)
{
    QString r;
    r.reserve(texto.size());
    // Only ASCII 0 to 9 are kept, so letters, punctuation, spaces and other scripts' digits are
    // all dropped; empty input gives an empty string.
    for (const QChar c : texto)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            r += c;
    return r;
}

// Expects digits only: "12345678901234" becomes "12.345.678/9012-34" and "12345678901" becomes
// "123.456.789-01"; any other size, including already punctuated text, comes back unchanged.
QString cnpjOuCpfFormatado(const QString& d)
{
    if (d.size() == 14)
        return QStringLiteral("%1.%2.%3/%4-%5").arg(d.left(2), d.mid(2, 3), d.mid(5, 3), d.mid(8, 4), d.mid(12));
    if (d.size() == 11)
        return QStringLiteral("%1.%2.%3-%4").arg(d.left(3), d.mid(3, 3), d.mid(6, 3), d.mid(9));
    return d;
}

namespace {

// Soma ponderada dos algarismos com os pesos dados, da esquerda para a direita.
int somaPesos(const QString& d, const int* pesos, int n)
{
    int soma = 0;
    // The caller must pass at least n characters, all ASCII digits; the validators here guarantee
    // this by checking the size of the soDigitos output first.
    for (int i = 0; i < n; ++i)
        soma += d.at(i).digitValue() * pesos[i];
    return soma;
}

int digitoCadastro(int soma)
{
    // Example: sum 25 leaves remainder 3 and gives digit 8; remainders 0 and 1 give digit 0, so
    // the result always stays in 0..9.
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

bool todosIguais(const QString& d)
{
    // Reads d.at(0), so d must not be empty; both validators check the size before calling. Inputs
    // like "11111111111" would pass the digit arithmetic and are rejected here.
    return d.count(d.at(0)) == d.size();
}

} // namespace

bool cnpjValido(const QString& texto)
{
    const QString d = soDigitos(texto);
    if (d.size() != 14 || todosIguais(d))
        return false;
    // The first check digit comes from the first 12 digits, the second from 13, which include the
    // first check digit.
    static const int p1[12] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    static const int p2[13] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    return digitoCadastro(somaPesos(d, p1, 12)) == d.at(12).digitValue()
        && digitoCadastro(somaPesos(d, p2, 13)) == d.at(13).digitValue();
}

bool cpfValido(const QString& texto)
{
    const QString d = soDigitos(texto);
    if (d.size() != 11 || todosIguais(d))
        return false;
    static const int p1[9] = {10, 9, 8, 7, 6, 5, 4, 3, 2};
    static const int p2[10] = {11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
    return digitoCadastro(somaPesos(d, p1, 9)) == d.at(9).digitValue()
        && digitoCadastro(somaPesos(d, p2, 10)) == d.at(10).digitValue();
}

bool cnpjOuCpfValido(const QString& texto)
{
    const QString d = soDigitos(texto);
    // Any size other than 14, including 0, goes to cpfValido, which rejects it unless it has 11
    // digits.
    return d.size() == 14 ? cnpjValido(d) : cpfValido(d);
}

int digitoModulo11(const QString& digitos)
{
    int soma = 0;
    int peso = 2;
    // Example: "123" sums 3*2 + 2*3 + 1*4 = 16, remainder 5, digit 6; after weight 9 the next
    // weight goes back to 2.
    for (int i = digitos.size() - 1; i >= 0; --i) {
        soma += digitos.at(i).digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

bool chaveValida(const QString& chave)
{
    // Comparing with soDigitos rejects any non-digit character instead of ignoring it, unlike the
    // CNPJ and CPF checks.
    if (chave.size() != 44 || soDigitos(chave) != chave)
        return false;
    return digitoModulo11(chave.left(43)) == chave.at(43).digitValue();
}

bool inscricaoEstadualValida(const QString& texto)
{
    // Trimming and upper-casing make " isento " count as exempt.
    const QString t = texto.trimmed().toUpper();
    if (t == QLatin1String("ISENTO"))
        return true;
    for (const QChar c : t)
        if (!c.isDigit() && c != QLatin1Char('.') && c != QLatin1Char('-') && c != QLatin1Char('/'))
            return false;
    // Only the count of digits is checked, from 2 to 14; the inscription has no check-digit test
    // here.
    const int n = soDigitos(t).size();
    return n >= 2 && n <= 14;
}

QString inscricaoParaXml(const QString& texto)
{
    const QString t = texto.trimmed().toUpper();
    return t == QLatin1String("ISENTO") ? t : soDigitos(t);
}

bool cepValido(const QString& texto)
{
    return soDigitos(texto).size() == 8;
}

int codigoUf(const QString& uf)
{
    static const QHash<QString, int> codigos{
        {QStringLiteral("RO"), 11}, {QStringLiteral("AC"), 12}, {QStringLiteral("AM"), 13},
        {QStringLiteral("RR"), 14}, {QStringLiteral("PA"), 15}, {QStringLiteral("AP"), 16},
        {QStringLiteral("TO"), 17}, {QStringLiteral("MA"), 21}, {QStringLiteral("PI"), 22},
        {QStringLiteral("CE"), 23}, {QStringLiteral("RN"), 24}, {QStringLiteral("PB"), 25},
        {QStringLiteral("PE"), 26}, {QStringLiteral("AL"), 27}, {QStringLiteral("SE"), 28},
        {QStringLiteral("BA"), 29}, {QStringLiteral("MG"), 31}, {QStringLiteral("ES"), 32},
        {QStringLiteral("RJ"), 33}, {QStringLiteral("SP"), 35}, {QStringLiteral("PR"), 41},
        {QStringLiteral("SC"), 42}, {QStringLiteral("RS"), 43}, {QStringLiteral("MS"), 50},
        {QStringLiteral("MT"), 51}, {QStringLiteral("GO"), 52}, {QStringLiteral("DF"), 53}};
    // The lookup runs after trim and upper-case, so " rs " gives 43; unknown or empty input gives
    // 0.
    return codigos.value(uf.trimmed().toUpper(), 0);
}

} // namespace fiscal
