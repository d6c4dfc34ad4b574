#pragma once
// Trilha de auditoria e movimento fechado, escritos pelo próprio banco:
// gatilhos gravam em `auditoria` cada inclusão, alteração e exclusão das
// tabelas de dinheiro (valores antigos e novos em JSON) e recusam mexer em
// linhas datadas até a data de `movimento_fechado`.
//
// O passo do esquema que cria tudo isso é um arquivo fixo; este gerador só
// serviu para escrevê-lo a partir das declarações das tabelas (e para
// escrever, num passo novo, os gatilhos de uma tabela que ganhe colunas).
#include "schema/DefinicaoTabelas.h"

#include <QString>
#include <QStringList>
#include <vector>

struct TabelaAuditada {
    TabelaDef def;
    // Data que decide o movimento fechado, com "{r}" no lugar de OLD/NEW;
    // vazia quando a tabela não segue o movimento fechado.
    QString dataMovimento;
    // Passo do esquema que cria os gatilhos da tabela.
    int passo = 4;
};

// As tabelas auditadas, incluindo a própria `movimento_fechado`.
const std::vector<TabelaAuditada>& tabelasAuditadas();
const TabelaAuditada* tabelaAuditada(const QString& tabela);

// Tabelas que o passo da trilha cria (fora das declarações das tabelas de dados).
QStringList tabelasDaTrilha();

// Colunas cujo valor não vai para a trilha (só o fato de ter mudado).
bool colunaOculta(const QString& tabela, const QString& coluna);

// Texto do passo 004 (tabelas, rotinas e gatilhos), para o cliente mariadb.
QString sqlPassoAuditoria();
// Texto de um passo posterior: os gatilhos da trilha das tabelas daquele passo.
QString sqlPassoTrilha(int passo);
