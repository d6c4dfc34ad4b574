#pragma once
// Quem está aí, nas linhas de comando (relatórios, importação): o mesmo login
// e os mesmos direitos das janelas. A senha nunca vai na linha de comando.
#include <QString>

class TDados2;
class QSqlDatabase;

namespace acesso {

// Senha: a variável de ambiente RODAFRETE_SENHA ou, sem ela e com terminal,
// perguntada nele sem eco. Vazia sem uma nem outro.
QString senhaLinhaComando(const QString& usuario);

// Confere usuário, senha e o direito (entrada do catálogo; vazia: só o login).
// Com `modificacao`, o direito precisa também de modificação "S".
// Vazio quando entrou; senão o motivo da recusa, pronto para a saída de erros.
// *conexaoPerdida diz se o motivo é o servidor que não responde mais.
QString confereUsuario(TDados2& d2, const QString& usuario, const QString& direito, bool modificacao,
                       bool* conexaoPerdida);

// O servidor ainda responde nesta conexão.
bool conexaoViva(const QSqlDatabase& db);
QString textoConexaoPerdida();

}
