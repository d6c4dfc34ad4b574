#pragma once
// Identificação da sessão do programa no banco, para a trilha de auditoria:
// depois do login, cada conexão leva o usuário do programa e a máquina; uma
// alteração feita por conexão sem eles fica registrada como de fora do programa.
#include <QSqlDatabase>
#include <QString>

// Máquina desta cópia do programa.
QString maquinaLocal();

// Define @rf_usuario e @rf_maquina na conexão (valores ligados, nunca no texto).
bool identificaSessao(const QSqlDatabase& db, const QString& usuario, const QString& maquina, QString* erro);
