/*
 * Runs passo in one transaction, with each object's relatorErro swapped for a lambda that keeps
 * the last message in recusa. The reporters are restored before commit or rollback. A failed step
 * returns that message; a failed commit returns the server error.
 */
#include "core/GravacaoConjunta.h"
#include "core/ClientDataSet.h"

#include <QSqlError>
#include <QVector>

bool gravaJuntas(QSqlDatabase db, const QList<ClientDataSet*>& objetos, const std::function<bool()>& passo,
                 QString* erro)
{
    erro->clear();
    if (!db.transaction()) {
        *erro = ClientDataSet::textoErroSql(db.lastError());
        return false;
    }
    QString recusa;
    QVector<ClientDataSet::RelatorErro> relatores;
    for (ClientDataSet* o : objetos) {
        relatores << o->relatorErro;
        o->relatorErro = [&recusa](const QString& m) { recusa = m; };
    }
    const bool feito = passo();
    for (int i = 0; i < objetos.size(); ++i)
        objetos[i]->relatorErro = relatores[i];
    if (feito && db.commit())
        return true;
    *erro = feito ? ClientDataSet::textoErroSql(db.lastError()) : recusa;
    db.rollback();
    return false;
}
