#pragma once
// Massa de dados determinística para medir telas e relatórios com volumes de
// produção: cadastros, rotas precificadas pelas tabelas de faturamento, três
// anos de viagens, conhecimentos e movimentos de caixa. Semente fixa: a mesma
// escala sobre o mesmo esquema grava sempre as mesmas linhas.
#include <QDate>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

struct OpcoesGerador {
    double escala = 1.0;
    std::uint32_t semente = 20261130;
    QDate dataFinal = QDate(2026, 11, 30); // viagens nos três anos até este dia
    int anos = 3;
    bool limpaAntes = false;               // apaga o que houver nas tabelas geradas
};

struct QuantidadesGerador {
    int clientes = 2000;
    int motoristas = 300;
    int transportadores = 60;
    int veiculos = 400;
    int produtos = 40;
    int tabelas = 30;
    int rotas = 5000;
    int lancamentos = 200000;
    int conhecimentos = 100000;
    int movimentosCaixa = 50000;

    static QuantidadesGerador naEscala(double escala);
};

class GeradorDados {
public:
    // A conexão precisa estar aberta, sobre um banco com o esquema aplicado
    // (a tabela `cidade` preenchida dá as cidades dos clientes).
    explicit GeradorDados(const QSqlDatabase& db, const OpcoesGerador& opcoes = {});
    ~GeradorDados();

    bool gera();
    QString ultimoErro() const;

    const QuantidadesGerador& quantidades() const;
    QDate dataInicial() const;
    QDate dataFinal() const;
    // Linhas gravadas por tabela, na ordem em que foram geradas.
    QList<QPair<QString, int>> linhasGravadas() const;

    // Chamado a cada tabela concluída (nome e linhas), para mostrar andamento.
    std::function<void(const QString& tabela, int linhas)> aoConcluirTabela;

    struct Estado;

private:
    std::unique_ptr<Estado> m;
};
