#pragma once
// Pasta de tabelas Paradox da edição anterior com volumes de produção
// (2.000 clientes, 5.000 rotas, 200.000 viagens, 100.000 conhecimentos e
// 50.000 movimentos de caixa na escala 1.0), determinística; os demais
// arquivos vazios.
#include <QString>
#include <functional>

struct LinhasParadox {
    int total = 0;       // linhas escritas em todos os arquivos
};

bool geraPastaParadox(const QString& pasta, double escala, LinhasParadox* linhas, QString* erro,
                      const std::function<void(const QString& arquivo, int linhas)>& aoConcluir = {});
