#pragma once
// Banco de dados de teste: cada suíte cria um banco novo no servidor que
// scripts/test sobe (variáveis RF_TEST_HOST, RF_TEST_PORT, RF_TEST_USER,
// RF_TEST_PASSWORD) e o apaga ao final.
#include "core/Configuracao.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QtTest>

namespace BancoTeste {

bool servidorDisponivel();

// Cria "rft_<sufixo>_<pid>", aplica os passos do esquema embutidos no
// programa (o mesmo caminho de "rodafrete banco atualizar") e cria a conta do
// dia a dia desse banco (usuário com o nome do banco). Devolve o nome do
// banco, vazio em caso de falha (com a mensagem em *erro).
QString criaBanco(const QString& sufixo, bool aplicaEsquema = true, QString* erro = nullptr);
// Aplica os passos que faltam com a conta de administrador dos testes.
bool aplicaPassos(const QString& banco, QString* erro = nullptr);
// Apaga o banco e a sua conta do dia a dia.
void apagaBanco(const QString& banco);

// Configuração apontando para o banco (HostName com ":porta"), conta de administrador.
Configuracao configuracao(const QString& banco);
// A mesma, com a conta do dia a dia (só SELECT, INSERT, UPDATE, DELETE).
Configuracao configuracaoContaDiaria(const QString& banco);

// Abre uma conexão QMYSQL independente (uma "segunda cópia do programa").
QSqlDatabase conecta(const QString& banco, const QString& nomeConexao);

// Roda um arquivo .sql inteiro pelo cliente mariadb.
bool aplicaArquivoSql(const QString& banco, const QString& arquivo, QString* erro = nullptr);

// Pasta dos fontes (para achar schema/).
QString pastaFontes();

}

// Executa e falha o teste mostrando o erro do servidor.
#define QVERIFY_SQL(q, comando) \
    QVERIFY2((q).comando, qPrintable((q).lastError().text()))

// Pula a suíte quando não há servidor de teste configurado.
#define RF_REQUER_SERVIDOR() \
    do { if (!BancoTeste::servidorDisponivel()) QSKIP("RF_TEST_HOST não definido (rode scripts/test)"); } while (0)
