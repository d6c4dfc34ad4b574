#pragma once
// Leitura de um resultado inteiro direto das linhas do cliente MariaDB, sem a
// conversão de cada valor pelo driver do Qt (que passa todo DOUBLE por texto e
// pelo conversor lento do QString). Só para consultas sem parâmetros de texto.
#include "core/ColunasDados.h"
#include "schema/DefinicaoTabelas.h"

#include <QSqlDatabase>
#include <QVariant>
#include <QVector>

typedef struct st_mysql MYSQL;

namespace LeituraRapida {

// Literal SQL de uma data, data e hora ou número; `ok` falso para os demais
// tipos (texto só vai ao servidor como parâmetro).
QString literal(const QVariant& v, bool* ok);

// Conexão do cliente MariaDB por trás de `db`; nula quando não está aberta ou
// o driver não é o QMYSQL.
MYSQL* conexaoMysql(const QSqlDatabase& db);

// Troca parâmetros de data e número pelo literal (":Data1" -> '2026-01-31').
// Falso quando algum parâmetro é texto: esse só vai ao servidor como parâmetro.
bool embuteParametros(QString* sql, const QList<QPair<QString, QVariant>>& parametros);

// Roda `sql` e preenche as colunas de `def` direto das linhas do cliente.
// Falso com `erro` preenchido (texto do servidor) quando a consulta falha;
// `indisponivel` fica verdadeiro quando o caminho rápido não se aplica.
bool le(const QSqlDatabase& db, const QString& sql, const TabelaDef& def, ColunasDados* linhas, class QSqlError* erro,
        bool* indisponivel);

}
