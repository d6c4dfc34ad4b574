/*
 * Parses the payment date and day count the user types, marks overdue conhecimentos with a single
 * UPDATE, and picks row colors from the status flags. Parsing rejects rather than guesses,
 * returning nothing for any input it cannot read. The update is built by comandoAtrasados and
 * bound with a limit date derived from today.
 */
#include "operations/QuitacaoConhecimentos.h"

#include "core/ClientDataSet.h"
#include "core/Funcoes.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace conhecimento {

std::optional<QDate> leDataPagamento(const QString& texto)
{
    // Slashes are removed first, so "05/03/24" becomes "050324", which is day 5, month 3, year
    // 2024. Six digits place the year in 2000–2099 and eight digits give it in full. Other lengths
    // or any non-digit are rejected, and QDate rejects impossible dates such as 31/02.
    QString digitos = texto.trimmed();
    digitos.remove(QLatin1Char('/'));
    for (const QChar c : digitos)
        if (!c.isDigit())
            return std::nullopt;
    int dia = 0, mes = 0, ano = 0;
    if (digitos.size() == 6) {
        dia = digitos.mid(0, 2).toInt();
        mes = digitos.mid(2, 2).toInt();
        ano = 2000 + digitos.mid(4, 2).toInt();
    } else if (digitos.size() == 8) {
        dia = digitos.mid(0, 2).toInt();
        mes = digitos.mid(2, 2).toInt();
        ano = digitos.mid(4, 4).toInt();
    } else {
        return std::nullopt;
    }
    const QDate d(ano, mes, dia);
    if (!d.isValid())
        return std::nullopt;
    return d;
}

std::optional<int> leDias(const QString& texto)
{
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    // Zero is accepted; negative or non-numeric text is rejected.
    if (!ok || n < 0)
        return std::nullopt;
    return n;
}

QString comandoAtrasados()
{
    // "S" é a única marca de sim; vazio, nulo ou "N" contam como não.
    return QStringLiteral(
        "update conhecimentos set ATRASADO='S' "
        "where (PAGO is null or PAGO<>'S') and (ANULADO is null or ANULADO<>'S') "
        "and (ATRASADO is null or ATRASADO<>'S') "
        "and DATA<=:Limite and DATA>:Inicio");
}

std::optional<int> marcaAtrasados(QSqlDatabase db, int dias, const QDate& hoje, QString* erro)
{
    QSqlQuery q(db);
    q.prepare(comandoAtrasados());
    // The limit is today minus dias, so with 30 days only rows dated 30 or more days ago qualify.
    // Dates on or before 1900-01-01 are excluded.
    q.bindValue(QStringLiteral(":Limite"), hoje.addDays(-dias));
    q.bindValue(QStringLiteral(":Inicio"), QDate(1900, 1, 1));
    if (!q.exec()) {
        if (erro)
            *erro = ClientDataSet::textoErroSql(q.lastError());
        return std::nullopt;
    }
    // Rows already marked are excluded by the WHERE clause, so the count covers only newly marked
    // rows. Qt reports -1 when the driver cannot tell.
    return q.numRowsAffected();
}

CoresLinha coresDaLinha(const QVariant& efetivado, const QVariant& pago, const QVariant& anulado)
{
    // Later checks override earlier ones: annulled beats paid, and paid beats effected. For
    // example, a row both paid and effected gets light blue with black text. With no flag set, the
    // default CoresLinha is returned.
    CoresLinha c;
    if (flagSim(efetivado))
        c = {QColor(64, 181, 105), Qt::white};
    if (flagSim(pago))
        c = {QColor(171, 220, 243), Qt::black};
    if (flagSim(anulado))
        c = {Qt::red, Qt::white};
    return c;
}

} // namespace conhecimento
