/*
 * Counts, for one key value, the rows of each table listed by usosDaTabela that hold it, and joins
 * the non-zero counts into a sentence. A null key or no uses leaves texto empty with lido true;
 * the first failed count stops with lido false and erro set.
 */
#include "core/UsosCadastro.h"

#include "core/ClientDataSet.h"
#include "core/DadosTabelas.h"
#include "schema/UsosChaves.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

UsosLinha contaUsos(const QString& tabela, const QVariant& chave)
{
    UsosLinha r;
    r.lido = true;
    if (chave.isNull())
        return r;
    QStringList partes;
    for (const UsoChave& uso : usosDaTabela(tabela)) {
        // Tabela e colunas vêm da declaração do esquema; só a chave é parâmetro.
        QStringList condicoes;
        // Each column gets its own placeholder joined by "or", so a row counts once even when
        // several of its columns hold the key; the key is bound once per column.
        for (const QString& c : uso.colunas)
            condicoes << c + QStringLiteral(" = ?");
        QSqlQuery q = Dados()->QManut();
        q.prepare(QStringLiteral("select count(*) from %1 where %2").arg(uso.tabela, condicoes.join(QStringLiteral(" or "))));
        for (int i = 0; i < uso.colunas.size(); ++i)
            q.addBindValue(chave);
        if (!q.exec() || !q.next()) {
            r.lido = false;
            r.erro = ClientDataSet::textoErroSql(q.lastError());
            return r;
        }
        const qint64 n = q.value(0).toLongLong();
        if (n > 0)
            partes << QStringLiteral("%1 %2").arg(n).arg(n == 1 ? uso.singular : uso.plural);
    }
    if (partes.isEmpty())
        return r;
    const QString ultima = partes.takeLast();
    r.texto = QStringLiteral("usado em ")
        + (partes.isEmpty() ? ultima : partes.join(QStringLiteral(", ")) + QStringLiteral(" e ") + ultima);
    return r;
}
