#pragma once
// Usuários das suítes que conferem login e direitos: ADMIN (primeiro acesso,
// catálogo inteiro, senha "SEGREDO") e VISITA (senha "SENHA", sem direito algum).
#include "core/DadosTabelas2.h"
#include "core/Login.h"
#include "core/Senhas.h"
#include "tests/BancoTeste.h"

#include <memory>

namespace BancoTeste {

struct UsuariosTeste {
    std::unique_ptr<TDados2> dados2;

    // ADMIN entra (o que cria o catálogo dele) e VISITA é cadastrada.
    bool cria(TDados& dados, QString* erro)
    {
        dados2 = std::make_unique<TDados2>(dados);
        defineDados2(dados2.get());
        if (efetuaLogin(*dados2, QStringLiteral("ADMIN"), QStringLiteral("SEGREDO")) != ResultadoLogin::Entrou) {
            *erro = QStringLiteral("o primeiro acesso de ADMIN falhou");
            return false;
        }
        QSqlQuery q(dados.Conexao());
        q.prepare(QStringLiteral("insert into usuarios (id_usuario, nome, senha) values (2, 'VISITA', ?)"));
        q.addBindValue(formaGuardadaSenha(QStringLiteral("SENHA")));
        if (!q.exec()) {
            *erro = q.lastError().text();
            return false;
        }
        return true;
    }

    void encerra()
    {
        defineDados2(nullptr);
        dados2.reset();
    }
};

}
