#pragma once
// Regras do login: primeiro acesso (usuário 1 com o catálogo inteiro),
// conferência de nome e senha e o registro do login bem-sucedido.
#include <QString>

class TDados2;

enum class ResultadoLogin {
    Entrou,
    InformeUsuario,
    InformeSenha,
    UsuarioNaoCadastrado,
    SenhaIncorreta,
    Falhou // erro de banco, já mostrado pelo tratamento das gravações
};

QString tituloAcessoSistema();
QString textoPrimeiroAcesso();
// Texto da recusa; vazio para Entrou e Falhou.
QString textoRecusaLogin(ResultadoLogin resultado);

// Abre a lista de usuários (se fechada); verdadeiro quando não há nenhum.
bool primeiroAcesso(TDados2& dados2);

// "Continuar": nome e senha como digitados (já em maiúsculas).
ResultadoLogin efetuaLogin(TDados2& dados2, const QString& nome, const QString& senha);

// Outro usuário (id diferente de idProprio) já tem exatamente este nome, comparado
// como o login compara (maiúsculas e espaços contam). *erro recebe a falha de banco.
bool nomeUsuarioEmUso(const QString& nome, int idProprio, QString* erro);
QString textoUsuarioJaCadastrado();
