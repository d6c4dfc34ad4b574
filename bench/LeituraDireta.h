#pragma once
// Protótipo de medida: lê o resultado de um SELECT sem parâmetros direto das
// linhas da biblioteca cliente (MYSQL_RES de QSqlResult::handle(), protocolo
// de texto) e converte cada coluna pelo tipo declarado, sem passar por
// QSqlQuery::value(). Serve só para mostrar, ao lado do open() do
// ClientDataSet, quanto custa a conversão feita pelo driver QMYSQL.
#include "schema/DefinicaoTabelas.h"

#include <QSqlDatabase>
#include <QVariant>
#include <QVector>

namespace LeituraDireta {

// Falso quando o driver não expõe as funções/identificadores esperados.
bool disponivel(const QSqlDatabase& db);

// Linhas no formato do ClientDataSet (uma QVariant por campo declarado).
bool le(const QSqlDatabase& db, const QString& sql, const TabelaDef& def, QVector<QVector<QVariant>>* linhas,
        QString* erro = nullptr);

}
