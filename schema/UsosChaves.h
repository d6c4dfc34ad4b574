#pragma once
// Onde a chave de cada cadastro é guardada por outras tabelas: declarado uma
// vez, aqui ao lado das tabelas. A exclusão de um cadastro conta esses usos e
// é recusada enquanto houver algum.
#include <QString>
#include <QStringList>
#include <vector>

struct Referencia {
    QString tabela;   // tabela que guarda a chave ("lancamentos")
    QString coluna;   // coluna que a guarda ("ID_MOTORISTA")
    QString referida; // cadastro dono da chave ("motoristas")
};

// Todas as colunas que guardam a chave de outra tabela.
const std::vector<Referencia>& referencias();

// Usos de um cadastro agrupados pela tabela que o usa, na ordem declarada.
struct UsoChave {
    QString tabela;
    QStringList colunas;
    QString singular; // "viagem"
    QString plural;   // "viagens"
};
std::vector<UsoChave> usosDaTabela(const QString& referida);
