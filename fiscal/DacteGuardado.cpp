/*
 * Loads DACTE data for an access key from the cte table. It adds the stored protocol when the XML
 * itself carries none.
 */
#include "fiscal/DacteGuardado.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace dacte {

bool leDacteGuardado(QSqlDatabase db, const QString& chave, DadosDacte* dados, QString* erro)
{
    QSqlQuery q(db);
    // AUTORIZADO rows come first, then the highest ID_CTE; XML_PROC is preferred to XML_ASSINADO.
    q.prepare(QStringLiteral("select coalesce(XML_PROC, XML_ASSINADO), XML_RETORNO, SITUACAO from cte where CHAVE = ? "
                             "order by SITUACAO = 'AUTORIZADO' desc, ID_CTE desc limit 1"));
    q.addBindValue(chave);
    if (!q.exec()) {
        *erro = QStringLiteral("Erro ao ler o CT-e: %1").arg(q.lastError().text());
        return false;
    }
    if (!q.next() || q.value(0).toString().isEmpty()) {
        *erro = QStringLiteral("Nenhum CT-e guardado com a chave %1.").arg(chave);
        return false;
    }
    if (!leDacte(q.value(0).toString().toUtf8(), dados, erro))
        return false;
    // The key inside the XML must match the one requested.
    if (dados->chave != chave) {
        *erro = QStringLiteral("O XML guardado com a chave %1 traz a chave %2.").arg(chave, dados->chave);
        return false;
    }
    // XML_RETORNO is consulted only when no status survived from the XML, and its failure is
    // ignored.
    if (dados->situacao.isEmpty())
        juntaProtocolo(q.value(1).toString().toUtf8(), dados);
    dados->cancelado = q.value(2).toString() == QLatin1String("CANCELADO");
    return true;
}

} // namespace dacte
