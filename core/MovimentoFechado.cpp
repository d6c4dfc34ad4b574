/*
 * Keeps the closing date in row 1 of movimento_fechado. le reads it, define writes it with an
 * insert-or-update, and confere reads it again on each call and checks every given date against
 * it.
 */
#include "core/MovimentoFechado.h"

#include <QSqlError>
#include <QSqlQuery>

namespace movimentoFechado {
namespace {
constexpr int kTabelaInexistente = 1146; // ER_NO_SUCH_TABLE
}

bool le(const QSqlDatabase& db, QDate* ate, QString* erro)
{
    *ate = QDate();
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT FECHADO_ATE FROM movimento_fechado WHERE ID_MOVIMENTO_FECHADO = 1"))) {
        // Only a missing table counts as nothing closed; any other failure reports its text.
        if (q.lastError().nativeErrorCode().toInt() == kTabelaInexistente)
            return true;
        *erro = q.lastError().text();
        return false;
    }
    // No row leaves the date invalid, which also means nothing is closed.
    if (q.next())
        *ate = q.value(0).toDate();
    return true;
}

bool define(const QSqlDatabase& db, const QDate& ate, QString* erro)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO movimento_fechado (ID_MOVIMENTO_FECHADO, FECHADO_ATE) VALUES (1, ?) "
                             "ON DUPLICATE KEY UPDATE FECHADO_ATE = VALUES(FECHADO_ATE)"));
    // An invalid date is bound as a typed null, so the row stays but nothing is closed.
    q.addBindValue(ate.isValid() ? QVariant(ate) : QVariant(QMetaType(QMetaType::QDate)));
    if (!q.exec()) {
        *erro = q.lastError().text();
        return false;
    }
    return true;
}

QString textoRecusa(const QDate& ate)
{
    return QStringLiteral("Movimento fechado até %1: lançamento dessa data ou anterior não pode ser gravado nem "
                          "excluído.")
        .arg(ate.toString(QStringLiteral("dd/MM/yyyy")));
}

bool confere(const QSqlDatabase& db, std::initializer_list<QDate> datas, QString* erro)
{
    QDate ate;
    if (!le(db, &ate, erro))
        return false;
    // The first date in the closed period stops the check with the refusal text.
    for (const QDate& d : datas)
        if (fechada(d, ate)) {
            *erro = textoRecusa(ate);
            return false;
        }
    return true;
}

}
