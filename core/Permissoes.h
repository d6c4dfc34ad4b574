#pragma once
// Direitos do usuário logado durante a execução: a checagem feita antes de
// abrir cada tela e o direito de modificação que ela deixa para a tela aberta.
#include <QString>

namespace Permissoes {

// Procura a entrada (exata, com caixa e acentos) no conjunto carregado no login.
// Com acesso "S" guarda a modificação da entrada e devolve verdadeiro; sem a
// linha ou com outro acesso devolve falso e não mexe no direito atual.
bool verifica(const QString& entrada);

// Acesso "S" à entrada, sem mexer no direito atual.
bool temAcesso(const QString& entrada);

// "S" ou "N" da última entrada concedida; vazio antes da primeira.
QString modificacaoAtual();
inline bool podeModificar() { return modificacaoAtual() == QLatin1String("S"); }
void defineModificacaoAtual(const QString& modificacao);

// Modificação de uma entrada no conjunto do usuário logado (direitos finos das
// telas), sem mudar o direito atual; vazio quando o usuário não tem a entrada.
QString modificacaoDe(const QString& entrada);

// Quem tem acesso a "Usuários" administra o sistema (cópias de segurança,
// aviso de cópia atrasada).
inline bool administrador() { return temAcesso(QStringLiteral("Usuários")); }

// Sinal de login bem-sucedido nesta execução.
bool usuarioLogado();
void defineUsuarioLogado(bool logado);

}
