/*
 * Rules for incoming-payment entries that need no widgets: the month/year text shown for a date,
 * the default paid amount, the display name of a status code, and the fixed list of columns a
 * duplicated entry copies.
 */
#include "operations/RegrasEntradas.h"
#include "core/Funcoes.h"

namespace Entradas {

QString mesAno(const QDate& data)
{
    // Drops the first three characters and keeps the next seven, so a "dd/mm/yyyy" text becomes
    // "mm/yyyy"; an invalid date gives an empty string without calling formataData.
    return data.isValid() ? formataData(data).mid(3, 7) : QString();
}

QVariant valorPagoPadrao(const QVariant& valor, const QVariant& valorPago)
{
    // Text that is not a number also converts to 0.0, so it is replaced by the amount as well.
    if (valorPago.isNull() || valorPago.toString().trimmed().isEmpty() || valorPago.toDouble() == 0.0)
        return valor;
    return valorPago;
}

QString textoSituacao(const QVariant& situacao)
{
    const QString s = situacao.toString();
    if (s == QLatin1String("A"))
        return QStringLiteral("Atrasado");
    if (s == QLatin1String("P"))
        return QStringLiteral("Perdido");
    if (s == QLatin1String("E"))
        return QStringLiteral("Efetivado");
    // Null, empty and any other code all land here.
    return QStringLiteral("  ");
}

const QStringList& colunasDuplicadas()
{
    // Built once on first call; ID_TIPO_CARGA is left out of the list.
    static const QStringList colunas{
        QStringLiteral("DATA_LANCAMENTO"), QStringLiteral("MES_ANO"), QStringLiteral("DATA_PAGAMENTO"),
        QStringLiteral("RPS"), QStringLiteral("VALOR"), QStringLiteral("VALOR_PAGO"),
        QStringLiteral("NOTA_FISCAL"), QStringLiteral("ID_GRUPO"), QStringLiteral("ID_MOTORISTA"),
        QStringLiteral("ID_PLACA"), QStringLiteral("TIPO_VEICULO"), QStringLiteral("ID_REMETENTE"),
        QStringLiteral("ID_DESTINATARIO"), QStringLiteral("NOME_REMETENTE"), QStringLiteral("NOME_DESTINATARIO"),
        QStringLiteral("CIDADE_REMETENTE"), QStringLiteral("CIDADE_DESTINATARIO"), QStringLiteral("TIPO"),
        QStringLiteral("OBSERVACOES"), QStringLiteral("SITUACAO"), QStringLiteral("PLACA")};
    return colunas;
}


}
