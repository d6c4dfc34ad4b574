#pragma once
// Identificação da sessão do programa no banco, para a trilha de auditoria:
// depois do login, a conexão leva o usuário do programa e a máquina (e de novo
// a cada reconexão); uma alteração feita por conexão sem eles fica registrada
// como de fora do programa.
#include <QSqlDatabase>
#include <QString>

// Usuário do programa nesta execução (vazio antes do login).
void defineUsuarioSessao(const QString& usuario);
QString usuarioSessao();

// Máquina desta cópia do programa.
QString maquinaLocal();

// Define @rf_usuario (nulo sem usuário) e @rf_maquina na conexão, com valores
// ligados, nunca no texto do comando.
bool identificaSessao(const QSqlDatabase& db, QString* erro);
