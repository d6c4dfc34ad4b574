#pragma once
// Catálogo de permissões: as entradas que cada usuário tem em `permissoes`,
// na ordem em que são criadas.
#include <QStringList>

// As entradas, na ordem de criação (as 67 de sempre, os direitos restritos,
// "Dados da Empresa" e "Conhecimentos Eletrônicos", o envio do CT-e à SEFAZ).
const QStringList& catalogoPermissoes();

// Entradas acrescentadas em edições posteriores; o login garante que o usuário
// as tenha (valendo a partir do login seguinte).
const QStringList& entradasPosteriores();

// Direitos que ninguém recebe sem que alguém os conceda (trilha de auditoria,
// movimento fechado e envio de CT-e à SEFAZ): criados com "N"/"N", salvo para o primeiro usuário. O
// login os garante para que apareçam na grade de direitos do usuário.
const QStringList& direitosRestritos();
bool direitoRestrito(const QString& entrada);
