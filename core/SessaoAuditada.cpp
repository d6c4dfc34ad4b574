/*
 * Holds the program user in a file global. On each identificaSessao call it copies that user, with
 * the host name, into the connection's @rf_usuario and @rf_maquina variables.
 */
#include "core/SessaoAuditada.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>

namespace {
QString g_usuario;
}

void defineUsuarioSessao(const QString& usuario) { g_usuario = usuario; }
QString usuarioSessao() { return g_usuario; }

QString maquinaLocal() { return QSysInfo::machineHostName(); }

bool identificaSessao(const QSqlDatabase& db, QString* erro)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SET @rf_usuario = ?, @rf_maquina = ?"));
    q.addBindValue(g_usuario.isEmpty() ? QVariant() : QVariant(g_usuario));
    q.addBindValue(maquinaLocal());
    if (q.exec())
        return true;
    if (erro)
        *erro = q.lastError().text();
    return false;
}
