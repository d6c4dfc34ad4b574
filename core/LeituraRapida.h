#pragma once
// Leitura de um resultado inteiro direto das linhas do cliente MariaDB, sem a
// conversão de cada valor pelo driver do Qt (que passa todo DOUBLE por texto e
// pelo conversor lento do QString). Só para consultas sem parâmetros de texto.
#include "core/ColunasDados.h"
#include "schema/DefinicaoTabelas.h"

#include <QSqlDatabase>
#include <QVariant>
#include <QVector>

class QSqlError;
typedef struct st_mysql MYSQL;
typedef struct st_mysql_res MYSQL_RES;

namespace LeituraRapida {

// Conexão do cliente MariaDB por trás de `db`; nula quando não está aberta ou
// o driver não é o QMYSQL.
MYSQL* conexaoMysql(const QSqlDatabase& db);

// Roda `sql` e devolve o resultado que o servidor manda à medida que as linhas
// são lidas (mysql_use_result). Nulo com `erro` preenchido quando falha; nulo
// com `erro` sem nada quando o comando não devolve linhas.
MYSQL_RES* abreEmFluxo(MYSQL* m, const QString& sql, QSqlError* erro);
// Erro da conexão (texto do servidor e código do cliente).
QSqlError erroDe(MYSQL* m);
// A conexão caiu ou o servidor foi embora (2013 no meio, 2006 antes).
bool quedaDeConexao(const QSqlError& erro);

// Troca parâmetros de data e número pelo literal (":Data1" -> '2026-01-31').
// Falso quando algum parâmetro é texto: esse só vai ao servidor como parâmetro.
bool embuteParametros(QString* sql, const QList<QPair<QString, QVariant>>& parametros);

// Roda `sql` e preenche as colunas de `def` direto das linhas do cliente.
// Falso com `erro` preenchido (texto do servidor) quando a consulta falha;
// `indisponivel` fica verdadeiro quando o caminho rápido não se aplica.
bool le(const QSqlDatabase& db, const QString& sql, const TabelaDef& def, ColunasDados* linhas, QSqlError* erro,
        bool* indisponivel);

}
