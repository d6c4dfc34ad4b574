/*
 * Converts one legacy value to the type of its destination column. converte treats null, invalid
 * and empty-string values as an empty result, then dispatches on destino.tipo to a helper. Each
 * helper returns a Convertido whose erro is set on failure. Text columns go through textoOrigem
 * and cortaTexto and report cortado.
 */
#include "legacy_import/ConversaoValores.h"

#include "core/Funcoes.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>
#include <cmath>

namespace Importacao {

QString textoOrigem(const QVariant& valor)
{
    if (valor.isNull() || !valor.isValid())
        return {};
    switch (valor.typeId()) {
    case QMetaType::Double: {
        // Quinze algarismos significativos, como a edição anterior mostrava.
        QString s = QString::number(valor.toDouble(), 'g', 15);
        if (s == QLatin1String("-0"))
            s = QStringLiteral("0");
        return s.replace(QLatin1Char('.'), QLatin1Char(','));
    }
    case QMetaType::QDate:
        return formataData(valor.toDate());
    case QMetaType::QDateTime:
        return valor.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    case QMetaType::QTime:
        return valor.toTime().toString(QStringLiteral("hh:mm:ss"));
    case QMetaType::Bool:
        return valor.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return valor.toString();
    }
}

bool leNumeroEstrito(const QString& texto, double* numero)
{
    // After trimming, only an optional sign, digits and an optional comma fraction are accepted:
    // "1234,56" reads as 1234.56, while "1.234,56" and "1234.56" are refused.
    static const QRegularExpression forma(QStringLiteral("^[+-]?\\d+(,\\d+)?$"));
    const QString t = texto.trimmed();
    if (!forma.match(t).hasMatch())
        return false;
    bool ok = false;
    *numero = QString(t).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok;
}

QString cortaTexto(const QString& texto, int largura, bool* cortado)
{
    const QString cabe = cortaCaracteres(texto, largura);
    *cortado = cabe.size() != texto.size();
    return cabe;
}

namespace {
Convertido erro(const QString& texto) { return Convertido{QVariant(), false, texto}; }

Convertido paraInteiro(const QVariant& origem, bool longo)
{
    double d = 0;
    // Integer variants pass straight through. Doubles and strings must be whole and within the
    // limit, 9.0e15 for 64-bit columns and 2147483647 for int, so "12,0" gives 12 and "12,5"
    // fails.
    if (origem.typeId() == QMetaType::Int || origem.typeId() == QMetaType::LongLong)
        return {longo ? QVariant(origem.toLongLong()) : QVariant(origem.toInt())};
    if (origem.typeId() == QMetaType::Double)
        d = origem.toDouble();
    else if (origem.typeId() == QMetaType::QString) {
        if (!leNumeroEstrito(origem.toString(), &d))
            return erro(QStringLiteral("não é um número válido"));
    } else {
        return erro(QStringLiteral("não é um número válido"));
    }
    if (d != std::floor(d) || std::fabs(d) > (longo ? 9.0e15 : 2147483647.0))
        return erro(QStringLiteral("não é um número inteiro válido"));
    return {longo ? QVariant(qint64(d)) : QVariant(int(d))};
}

Convertido paraReal(const QVariant& origem)
{
    switch (origem.typeId()) {
    case QMetaType::Double:
        // NaN e infinito o servidor recusaria linha a linha: param a cópia aqui.
        if (!std::isfinite(origem.toDouble()))
            return erro(QStringLiteral("não é um número finito"));
        return {origem.toDouble()};
    case QMetaType::Int: case QMetaType::LongLong:
        return {origem.toDouble()};
    case QMetaType::QString: {
        double d = 0;
        if (!leNumeroEstrito(origem.toString(), &d))
            return erro(QStringLiteral("não é um número válido"));
        return {d};
    }
    default:
        return erro(QStringLiteral("não é um número válido"));
    }
}

Convertido paraData(const QVariant& origem)
{
    if (origem.typeId() == QMetaType::QDate)
        return {origem};
    if (origem.typeId() == QMetaType::QDateTime)
        return {origem.toDateTime().date()};
    if (origem.typeId() == QMetaType::QString) {
        bool ok = false;
        // leData reads the trimmed text; both its ok flag and the date's validity must hold.
        const QDate d = leData(origem.toString().trimmed(), &ok);
        if (ok && d.isValid())
            return {d};
    }
    return erro(QStringLiteral("não é uma data válida"));
}

Convertido paraHora(const QVariant& origem)
{
    if (origem.typeId() == QMetaType::QTime)
        return {origem};
    if (origem.typeId() == QMetaType::QDateTime)
        return {origem.toDateTime().time()};
    if (origem.typeId() == QMetaType::QString) {
        const QString t = origem.toString().trimmed();
        // Formats are tried in order, so "7:05" fails the two-digit hour forms and matches "h:mm".
        for (const QString& formato : {QStringLiteral("hh:mm:ss"), QStringLiteral("hh:mm"), QStringLiteral("h:mm")}) {
            const QTime h = QTime::fromString(t, formato);
            if (h.isValid())
                return {h};
        }
    }
    return erro(QStringLiteral("não é uma hora válida"));
}
}

Convertido converte(const QVariant& origem, const CampoDef& destino)
{
    if (origem.isNull() || !origem.isValid())
        return {};
    if (origem.typeId() == QMetaType::QString && origem.toString().isEmpty())
        return {}; // texto vazio deixa a coluna vazia
    switch (destino.tipo) {
    case TipoCampo::Inteiro:
        return paraInteiro(origem, false);
    case TipoCampo::Inteiro64:
        return paraInteiro(origem, true);
    case TipoCampo::Real:
        return paraReal(origem);
    case TipoCampo::Data:
        return paraData(origem);
    case TipoCampo::DataHora: {
        if (origem.typeId() == QMetaType::QDateTime)
            return {origem};
        Convertido c = paraData(origem);
        // A date-only value for a date-time column becomes that date at 00:00; a failed date
        // passes its error through unchanged.
        if (c.erro.isEmpty())
            c.valor = QDateTime(c.valor.toDate(), QTime(0, 0));
        return c;
    }
    case TipoCampo::Hora:
        return paraHora(origem);
    case TipoCampo::Blob:
        // Non-binary values are stored as the UTF-8 bytes of their text.
        return {origem.typeId() == QMetaType::QByteArray ? origem : QVariant(origem.toString().toUtf8())};
    case TipoCampo::Texto:
    case TipoCampo::Caractere:
    case TipoCampo::Memo: {
        Convertido c;
        c.valor = cortaTexto(textoOrigem(origem), destino.largura, &c.cortado);
        return c;
    }
    }
    // Reached only for a tipo value outside the listed cases, and gives an empty result.
    return {};
}

}
