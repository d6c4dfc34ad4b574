#pragma once
// Forma guardada da senha em `usuarios`.`senha`: texto Argon2id da libsodium
// (esquema, sal e hash num só valor). Valores de edições anteriores guardam a
// própria senha; esses só conferem quando iguais ao digitado e são trocados
// pela forma com hash no primeiro login.
#include <QString>

// Forma com hash da senha (limites "interativos"); vazio se a biblioteca falhar.
QString formaGuardadaSenha(const QString& senha);

// Verdadeiro quando o valor guardado tem a forma com hash.
bool senhaTemHash(const QString& guardada);

// Confere a senha digitada com o valor guardado (hash ou senha antiga).
bool senhaConfere(const QString& digitada, const QString& guardada);

// Verdadeiro quando o valor deve ser regravado: senha antiga ou hash com
// parâmetros mais fracos que os atuais.
bool senhaPrecisaNovaForma(const QString& guardada);
