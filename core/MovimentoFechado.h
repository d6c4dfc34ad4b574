#pragma once
// Movimento fechado: a data até a qual (inclusive) caixa, tanque,
// conhecimentos, viagens, entradas e acertos não podem ser incluídos,
// alterados nem excluídos. O banco recusa por gatilho com o mesmo texto; a
// conferência aqui deixa o programa recusar antes de mexer em qualquer linha.
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <initializer_list>

namespace movimentoFechado {

// Data gravada (inválida = nada fechado). Falso em erro de banco, com *erro.
// Banco sem a tabela (passo ainda não aplicado) conta como nada fechado.
bool le(const QSqlDatabase& db, QDate* ate, QString* erro);

// Grava a nova data (inválida reabre tudo).
bool define(const QSqlDatabase& db, const QDate& ate, QString* erro);

// Texto da recusa, igual ao do banco.
QString textoRecusa(const QDate& ate);

// Verdadeiro quando a data cai no período fechado (data vazia nunca cai).
inline bool fechada(const QDate& data, const QDate& ate) { return data.isValid() && ate.isValid() && data <= ate; }

// Confere as datas (a nova e a gravada antes) contra o fechamento; falso com a
// recusa (ou o erro de banco) em *erro.
bool confere(const QSqlDatabase& db, std::initializer_list<QDate> datas, QString* erro);

}
