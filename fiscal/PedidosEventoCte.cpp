/*
 * Checks the free text typed for CT-e events before it is sent. Each text is first scanned for
 * characters the layout refuses, then measured against a minimum and a maximum after its
 * whitespace is collapsed. recusaJustificativa and recusaCorrecoes both build on recusaTextoLivre.
 * Each returns an empty string when the input passes, or else the first message found, prefixed by
 * the field name and, for correction groups, by the line.
 */
#include "fiscal/PedidosEventoCte.h"

#include <tuple>

namespace fiscal {

namespace {

// Caractere que o leiaute não aceita (controle ou fora do Latin-1); nulo quando não há.
QChar caractereInvalido(const QString& t)
{
    // Refuses code points below 0x20 (tabs and line breaks included), DEL and the C1 range
    // 0x7F–0x9F, and anything above 0xFF. The first such character is the one reported.
    for (const QChar c : t)
        if (c.unicode() < 0x20 || c.unicode() > 0xFF || (c.unicode() >= 0x7F && c.unicode() < 0xA0))
            return c;
    return {};
}

} // namespace

QString recusaTextoLivre(const QString& nome, const QString& texto, int minimo, int maximo)
{
    // A quebra de linha vira espaço no simplified(): o caractere é conferido antes.
    if (const QChar c = caractereInvalido(texto.trimmed()); !c.isNull())
        return QStringLiteral("%1: o caractere \"%2\" não é aceito pelo fisco.")
            .arg(nome, c.isPrint() ? QString(c) : QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0')));
    // Length counts after simplified(): "  ab   cd " becomes "ab cd", which is 5 characters.
    const QString t = texto.simplified();
    // A minimum of 0 or 1 only asks for a value; a larger minimum quotes the count that was typed.
    if (t.size() < minimo)
        return minimo <= 1 ? QStringLiteral("%1: informe o valor.").arg(nome)
                           : QStringLiteral("%1: mínimo de %2 caracteres (digitados: %3).").arg(nome).arg(minimo).arg(t.size());
    if (t.size() > maximo)
        return QStringLiteral("%1: máximo de %2 caracteres (digitados: %3).").arg(nome).arg(maximo).arg(t.size());
    return {};
}

QString recusaJustificativa(const QString& texto)
{
    return recusaTextoLivre(QStringLiteral("Justificativa"), texto, 15, 255);
}

QString recusaCorrecoes(const QVector<CorrecaoCte>& correcoes)
{
    if (correcoes.isEmpty())
        return QStringLiteral("Carta de Correção: informe ao menos uma correção (grupo, campo e valor).");
    // Stops at the first bad line, numbered from 1 as the user sees it. Within a line, Grupo,
    // Campo and Valor are checked in that order; each is required, with limits of 20, 20 and 500.
    for (int i = 0; i < correcoes.size(); ++i) {
        const CorrecaoCte& c = correcoes[i];
        const QString linha = QStringLiteral("Linha %1, ").arg(i + 1);
        for (const auto& [nome, texto, maximo] :
             {std::tuple{"Grupo", c.grupo, 20}, std::tuple{"Campo", c.campo, 20}, std::tuple{"Valor", c.valor, 500}})
            if (const QString r = recusaTextoLivre(QLatin1String(nome), texto, 1, maximo); !r.isEmpty())
                return linha + r;
        // Item 0 stands for an empty cell and passes. The -1 that the correction dialog gives for
        // non-numeric text is refused, and so is anything above 99.
        if (c.item < 0 || c.item > 99)
            return linha + QStringLiteral("Item: de 1 a 99 (ou vazio).");
    }
    return {};
}

} // namespace fiscal
