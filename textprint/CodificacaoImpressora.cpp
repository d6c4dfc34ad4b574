/*
 * Converts between QString and the printers' one-byte Windows-1252 text, and splits or joins the
 * raw lines of a job. Both directions of the conversion use kFaixa80, so a byte from
 * paraBytesImpressora reads back as the same character through deBytesImpressora, except
 * characters that were replaced by '?'. The line functions do not depend on the encoding. The
 * QStringList overload of juntaLinhasCRLF encodes each line before it adds CR LF.
 */
#include "textprint/CodificacaoImpressora.h"

#include <array>

namespace {
// Faixa 0x80-0x9F do Windows-1252; zero marca posições sem caractere definido,
// que passam como o próprio código de controle.
constexpr std::array<char16_t, 32> kFaixa80 = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Code points below 0x80 and from 0xA0 to 0xFF are the same in Latin-1 and Windows-1252, so they
// pass through unchanged. Anything else is looked up in the 0x80-0x9F table.
char byteDe(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (int i = 0; i < int(kFaixa80.size()); ++i) {
        const char16_t definido = kFaixa80[i];
        // Examples: U+20AC matches index 0 and gives byte 0x80. U+0081 matches index 1, which is
        // an empty slot, and gives byte 0x81. U+0080 matches nothing, because slot 0 is defined.
        if (definido == c || (definido == 0 && c == 0x80 + i))
            return char(0x80 + i);
    }
    // Any code point that is neither Latin-1 nor in the table ends up here, for example U+4E2D.
    return '?';
}
}

QByteArray paraBytesImpressora(const QString& texto)
{
    QByteArray saida;
    saida.reserve(texto.size());
    // This works on UTF-16 units, so a character outside the BMP becomes two '?' bytes, and the
    // output always has the same length as texto.
    for (QChar c : texto)
        saida.append(byteDe(c.unicode()));
    return saida;
}

QString deBytesImpressora(const QByteArray& bytes)
{
    QString saida;
    saida.reserve(bytes.size());
    for (char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        // Only defined slots are translated. Bytes in empty slots, and every byte outside
        // 0x80-0x9F, become the code point with the same value.
        if (u >= 0x80 && u <= 0x9F && kFaixa80[u - 0x80] != 0)
            saida.append(QChar(kFaixa80[u - 0x80]));
        else
            saida.append(QChar(u));
    }
    return saida;
}

QList<QByteArray> separaLinhas(const QByteArray& dados)
{
    QList<QByteArray> linhas;
    qsizetype inicio = 0;
    const qsizetype n = dados.size();
    // Example: "a\r\nb\rc\n" gives ["a","b","c"], and "a\n\nb" gives ["a","","b"]. Empty input
    // gives an empty list.
    for (qsizetype i = 0; i < n; ++i) {
        const char c = dados.at(i);
        if (c != '\r' && c != '\n')
            continue;
        linhas.append(dados.mid(inicio, i - inicio));
        // A CR directly followed by LF counts as one break, so the LF does not produce an empty
        // line.
        if (c == '\r' && i + 1 < n && dados.at(i + 1) == '\n')
            ++i;
        inicio = i + 1;
    }
    // Text after the last break becomes a final line even when it has no terminator.
    if (inicio < n)
        linhas.append(dados.mid(inicio));
    return linhas;
}

QByteArray juntaLinhasCRLF(const QList<QByteArray>& linhas)
{
    QByteArray saida;
    for (const QByteArray& linha : linhas)
        saida += linha + "\r\n";
    return saida;
}

QByteArray juntaLinhasCRLF(const QStringList& linhas)
{
    QByteArray saida;
    for (const QString& linha : linhas)
        saida += paraBytesImpressora(linha) + "\r\n";
    return saida;
}
