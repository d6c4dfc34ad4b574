#include "core/SessaoAuditada.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>

QString maquinaLocal() { return QSysInfo::machineHostName(); }

bool identificaSessao(const QSqlDatabase& db, const QString& usuario, const QString& maquina, QString* erro)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SET @rf_usuario = ?, @rf_maquina = ?"));
    q.addBindValue(usuario.isEmpty() ? QVariant() : QVariant(usuario));
    q.addBindValue(maquina);
    if (q.exec())
        return true;
    if (erro)
        *erro = q.lastError().text();
    return false;
}
