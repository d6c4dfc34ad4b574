#pragma once
// Cidades: pesquisa na tabela cidade e vínculo dos clientes antigos a ela
// (clientes com ID_CIDADE nulo, vindos da importação ou digitados à mão).
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVector>
#include <functional>
#include <optional>

class ClientDataSet;

struct Cidade {
    int id = 0;
    QString descricao;
    QString uf;
    QString cep;
};

// Troca as letras acentuadas da tabela fixa pela letra simples; as demais ficam.
QString tiraAcentos(const QString& texto);
// Nome na forma da tabela de cidades: sem acentos, maiúsculo, sem espaços nas pontas.
QString nomeCidadeNormalizado(const QString& nome);

// Resultado da pesquisa de cidades e a linha escolhida.
class ConsultaCidades {
public:
    // Cidades cuja descrição contém `descricao` (aparada) e cuja UF é `uf`;
    // filtro vazio não restringe. Ordem por descrição. Falso com *erro.
    bool pesquisa(const QSqlDatabase& db, const QString& descricao, const QString& uf, QString* erro = nullptr);
    void limpa();

    const QVector<Cidade>& linhas() const { return m_linhas; }
    bool vazia() const { return m_linhas.isEmpty(); }
    int atual() const { return m_atual; }
    void setAtual(int linha);
    const Cidade* linhaAtual() const;

private:
    QVector<Cidade> m_linhas;
    int m_atual = -1;
};

// Procura a cidade de mesmo nome e UF; uma consulta preparada para o lote todo.
class LocalizadorCidade {
public:
    explicit LocalizadorCidade(const QSqlDatabase& db);
    // Primeira cidade cuja DESCRICAO é `nome` já normalizado e cuja UF é `uf`.
    std::optional<Cidade> procura(const QString& nome, const QString& uf);

private:
    QSqlQuery m_q;
    bool m_preparada = false;
};

struct ResultadoLoteCidades {
    int lidos = 0;        // clientes percorridos
    int semCidade = 0;    // com ID_CIDADE nulo
    int vinculados = 0;   // gravados com a cidade da tabela
    int recusados = 0;    // gravação recusada pelo servidor (já mostrada pelo relator)
};

// Percorre os clientes na ordem atual da lista e liga à tabela de cidades os
// que têm ID_CIDADE nulo: CIDADE, ID_CIDADE e CEP da primeira cidade de mesmo
// nome (normalizado) e mesma UF, gravando cada cliente na hora. `aposCliente`
// roda depois de cada cliente (a tela processa as mensagens pendentes) e pode
// devolver falso para interromper. Não roda com uma linha pendente de gravação.
ResultadoLoteCidades vinculaCidadesClientes(ClientDataSet& clientes, const QSqlDatabase& db,
                                            const std::function<bool()>& aposCliente = {});
