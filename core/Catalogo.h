#pragma once
// Catálogo de permissões: as entradas que cada usuário tem em `permissoes`,
// na ordem em que são criadas.
#include <QStringList>

// As 68 entradas, na ordem de criação (a última, "Dados da Empresa", é a do CT-e).
const QStringList& catalogoPermissoes();

// Entradas acrescentadas em edições posteriores; o login garante que o usuário
// as tenha (valendo a partir do login seguinte).
const QStringList& entradasPosteriores();
