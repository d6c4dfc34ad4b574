#pragma once
// Cópia das tabelas da edição anterior para o banco: esvazia o destino no
// servidor, lê a origem na sua ordem, aplica a regra de cada campo e grava em
// blocos dentro de uma transação por bloco. Uma linha recusada pelo servidor
// entra no resumo e a cópia segue; um valor que não converte ou a queda da
// conexão param a cópia com a tabela, a linha, o campo e o valor.
#include "legacy_import/MapeamentosImportacao.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class TDados;

namespace Importacao {

struct Resumo {
    QString rotulo;
    QString arquivo;
    QString tabela;
    int lidas = 0;
    int importadas = 0;
    int puladas = 0;
    int rejeitadas = 0;
    int cortadas = 0;   // valores de texto cortados à largura da coluna
    bool parou = false;
    QString parada;     // por que parou
    QStringList ocorrencias; // linhas recusadas, cortes, detalhes órfãos
    std::vector<Resumo> detalhes;
    qint64 milissegundos = 0;

    // "Clientes (Clientes.DB -> clientes): 10 lidas, 9 importadas, 1 pulada, 0 rejeitadas, 0 cortadas"
    QString linha() const;
    // Linha e, havendo, a parada e as linhas dos detalhes.
    QString texto() const;
};

class Motor {
public:
    Motor(TDados& dados, const QString& pasta);

    // Chamado a cada bloco gravado (e no começo, com 0).
    std::function<void(const Botao& botao, int feitas, int total)> progresso;
    // Registro das ocorrências; vazio para não gravar.
    QString arquivoLog;
    int linhasPorBloco = 2000;

    Resumo importa(const Botao& botao);
    // Todos na ordem de "TUDO"; para no primeiro que parar.
    std::vector<Resumo> importaTudo();

    // Arquivo da pasta com o nome dado, sem distinção de caixa.
    static QString localizaArquivo(const QString& pasta, const QString& nome);

private:
    void registra(const Resumo& r);
    TDados& m_dados;
    QString m_pasta;
};

}
