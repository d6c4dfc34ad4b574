/*
 * Looks up CT-e web service endpoints in two database tables. The first gives the authorizer (or
 * its contingency) for a state; the second gives the URL for an authorizer, environment and
 * service. On failure each lookup writes a message to *erro and returns an empty string, so erro
 * must point to a string.
 */
#include "fiscal/ServicosSefaz.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace fiscal {

QString autorizadorDaUf(QSqlDatabase db, const QString& uf, bool contingencia, QString* erro)
{
    QSqlQuery q(db);
    // The flag only chooses which column is read from the same row.
    q.prepare(contingencia ? QStringLiteral("select CONTINGENCIA from cte_autorizadores where UF = ?")
                           : QStringLiteral("select AUTORIZADOR from cte_autorizadores where UF = ?"));
    // The state is trimmed and upper-cased, so " sp" finds the row for "SP".
    q.addBindValue(uf.trimmed().toUpper());
    if (!q.exec()) {
        *erro = q.lastError().text();
        return QString();
    }
    // A missing row and a blank column give the same message.
    if (!q.next() || q.value(0).toString().trimmed().isEmpty()) {
        *erro = QStringLiteral("UF %1 sem autorizadora cadastrada (tabela cte_autorizadores).").arg(uf);
        return QString();
    }
    return q.value(0).toString().trimmed();
}

QString autorizadorDoCte(QSqlDatabase db, const QString& uf, int tipoEmissao, QString* erro)
{
    // Types 7 and 8 name the contingency authorizer directly, with no query, and leave *erro
    // untouched. Any other type uses the state's regular authorizer.
    if (tipoEmissao == 7)
        return QStringLiteral("SVC-RS");
    if (tipoEmissao == 8)
        return QStringLiteral("SVC-SP");
    return autorizadorDaUf(db, uf, false, erro);
}

int tipoEmissaoSvc(const QString& autorizador)
{
    if (autorizador == QLatin1String("SVC-RS"))
        return 7;
    if (autorizador == QLatin1String("SVC-SP"))
        return 8;
    return 0;
}

QString enderecoServico(QSqlDatabase db, const QString& autorizador, int ambiente, const QString& servico,
                        QString* erro)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select URL from cte_servicos where AUTORIZADOR = ? and AMBIENTE = ? and SERVICO = ?"));
    q.addBindValue(autorizador);
    // The environment is bound as its decimal text, so 2 becomes "2".
    q.addBindValue(QString::number(ambiente));
    q.addBindValue(servico);
    if (!q.exec()) {
        *erro = q.lastError().text();
        return QString();
    }
    const QString url = q.next() ? q.value(0).toString().trimmed() : QString();
    if (!url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) {
        *erro = QStringLiteral("Endereço do serviço %1 de %2 (%3) não cadastrado ou sem https (tabela cte_servicos).")
                    .arg(servico, autorizador, ambiente == 1 ? QStringLiteral("produção") : QStringLiteral("homologação"));
        return QString();
    }
    return url;
}

} // namespace fiscal
