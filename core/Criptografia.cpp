/*
 * Scrambles text reversibly into uppercase hex. A random first byte seeds a chain: each
 * character's code is added to the previous output byte, reduced modulo kModulo and XORed with the
 * key character at its position, with the key repeating every 94 characters. desembaralha undoes
 * each step using the previous byte read from the input, and Criptografa dispatches on mode "C" or
 * "D".
 */
#include "core/Criptografia.h"

#include <QRandomGenerator>

namespace {
// Chave de 94 caracteres (maiúsculas, dígitos e um espaço) e módulo.
const char kChave[] =
    "Q7W2E9R4T1Y6U3I8O5P0ASDFGHJKLZXCVBNM KX4R7T2W9Q3E8Y1U6I5O0PZLAMSKDJFHG"
    "VBNCXMQWERTYUIOP24681357";
const int kModulo = 251;
static_assert(sizeof(kChave) - 1 == 94, "a chave tem 94 caracteres");

int codigoChave(int posicao) { return static_cast<unsigned char>(kChave[posicao]); }

QString embaralha(const QString& texto)
{
    // The seed varies per call, so equal texts scramble differently. desembaralha recovers it from
    // the first two hex digits.
    int s = int(QRandomGenerator::global()->bounded(256));
    QString saida = QStringLiteral("%1").arg(s, 2, 16, QLatin1Char('0')).toUpper();
    int posicao = -1;
    for (const QChar p : texto) {
        posicao = (posicao + 1) % 94;
        s = ((s + p.unicode()) % kModulo) ^ codigoChave(posicao);
        saida += QStringLiteral("%1").arg(s, 2, 16, QLatin1Char('0')).toUpper();
    }
    return saida;
}

QString desembaralha(const QString& texto)
{
    bool ok = false;
    int anterior = texto.mid(0, 2).toInt(&ok, 16);
    if (!ok)
        return {};
    QString saida;
    int posicao = -1;
    for (int i = 2; i + 1 < texto.size(); i += 2) {
        const int b = texto.mid(i, 2).toInt(&ok, 16);
        if (!ok)
            return {};
        posicao = (posicao + 1) % 94;
        const int c = b ^ codigoChave(posicao);
        const int codigo = c > anterior ? c - anterior : c - anterior + kModulo;
        saida += QChar(codigo);
        anterior = b;
    }
    return saida;
}
}

QString Criptografa(const QString& modo, const QString& texto)
{
    if (texto.isEmpty())
        return {};
    if (modo == QLatin1String("C"))
        return embaralha(texto);
    if (modo == QLatin1String("D"))
        return desembaralha(texto);
    return {};
}
