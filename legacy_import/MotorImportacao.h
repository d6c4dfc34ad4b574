#pragma once
// Cópia das tabelas da edição anterior para o banco: numa transação por
// botão esvazia o destino, lê a origem na sua ordem, aplica a regra de cada
// campo e grava em blocos. Uma linha recusada pelo servidor entra no resumo e
// a cópia segue; um valor que não converte, um arquivo danificado ou a queda
// da conexão param a cópia com a tabela, a linha, o campo e o valor, e a
// transação desfeita deixa o destino como estava.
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

    // Linhas recusadas, cortadas ou detalhes sem acerto (aqui ou nos detalhes).
    bool comAvisos() const;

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
    // Origem sem linhas com o destino preenchido: esvaziar só se isto disser
    // que sim (--substituir-vazias ou a confirmação da janela). Vazio recusa.
    std::function<bool(const Botao& botao, qint64 linhasNoDestino)> confirmaOrigemVazia;

    Resumo importa(const Botao& botao);
    // Todos na ordem de "TUDO"; para no primeiro que parar.
    std::vector<Resumo> importaTudo();

    // Arquivo da pasta com o nome dado, sem distinção de caixa.
    static QString localizaArquivo(const QString& pasta, const QString& nome);

    // Conferência da pasta antes de copiar: um .DB ou .MB do botão que existe
    // mas não é arquivo comum; vazio quando não há.
    static QString confereArquivos(const QString& pasta, const Botao& botao);

    // Tabelas que o botão substitui (o destino e, nos acertos, as de detalhe).
    static QStringList tabelasDoBotao(const Botao& botao);

private:
    void registra(const Resumo& r);
    // Motivo para não esvaziar o destino com a origem vazia; vazio se pode.
    QString recusaOrigemVazia(const Botao& botao, const QString& arquivo);
    TDados& m_dados;
    QString m_pasta;
};

}
