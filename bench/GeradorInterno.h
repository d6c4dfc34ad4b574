/*
 * Declares the state shared by the generator steps and the plain records they pass between them.
 * The steps fill the vectors in Estado in turn, and later steps look up clients, drivers and price
 * tables by id minus one, so each of those records' id must equal its 1-based position in its
 * vector. Vehicle classes index the per-class arrays of price tables and routes.
 */
#pragma once
// Estado compartilhado pelas etapas do gerador (cadastros, operações, caixa).
#include "bench/Aleatorio.h"
#include "bench/GeradorDados.h"

#include <QStringList>
#include <QVariant>
#include <array>
#include <vector>

namespace Gerador {

// Classes de caminhão na ordem das colunas de tabelas e rotas.
enum Classe { Simples, Trucada, Bitrem, SimplesTerceiro, TrucadaTerceiro, Vanderleia, NumClasses };
using PorClasse = std::array<double, NumClasses>;
// classe must be a Classe value below NumClasses.
QString nomeTipoVeiculo(int classe); // "Simples" ... "Trucada Terceiro"

// id is a QVariant so that cities typed in by leCidades can be written with a null id.
struct Cidade {
    QVariant id; // nulo nas cidades digitadas
    QString nome;
    QString uf;
};

struct Cliente {
    int id;
    QString razao, endereco, cidade, uf, cnpj, inscricao;
    int grupo; // grupos_clientes
};

struct Motorista {
    int id;
    QString nome;
};

// classe selects the column in every PorClasse array, and idMotorista is the 1-based position of
// the vehicle's usual driver in motoristas.
struct Veiculo {
    int id;
    QString placa1, placa2, marca;
    int classe;
    int idMotorista;
    int idEmpresa;
};

// Per-class rates; transp[c] times the route's kmCliente gives a trip's VALOR_CLIENTE.
struct Tabela {
    int id;
    PorClasse transp{}, motor{}, perc{};
};

// idCliente, idLocal and idConsignatario are 1-based positions in clientes (sender, receiver and
// consignee of its conhecimentos), and idTabela is a 1-based position in tabelas; the per-class
// arrays are indexed by vehicle class.
struct Rota {
    int id, idCliente, idLocal, idConsignatario, idTabela;
    QString origem, destino;
    double kmTransp, kmMotor, kmCliente, diariaTransp, diariaMotor, indiceIcm;
    PorClasse freteTransp{}, freteMotor{}, pedagio{};
    bool freteAPagar;
    bool imprimePedagio;
};

}

struct GeradorDados::Estado {
    GeradorDados* dono = nullptr;
    QSqlDatabase db;
    OpcoesGerador opcoes;
    QuantidadesGerador qtd;
    QString erro;
    QList<QPair<QString, int>> gravadas;

    std::vector<Gerador::Cidade> cidadesSul, cidadesOutras;
    std::vector<Gerador::Cliente> clientes;
    std::vector<Gerador::Motorista> motoristas;
    std::vector<Gerador::Veiculo> veiculos;
    std::vector<Gerador::Tabela> tabelas;
    std::vector<Gerador::Rota> rotas;
    // Counts of code rows set by geraCodigos for later draws; they stay zero until it runs.
    int gruposClientes = 0;
    int tiposCarga = 0;
    int caixas = 0;

    // Subtracting anos years and adding one day makes the range hold exactly anos years ending on
    // dataFinal, with both ends included.
    QDate inicio() const { return opcoes.dataFinal.addYears(-opcoes.anos).addDays(1); }
    // Each step passes its own etapa number (40, 41 and 50 below), so each generator gets a
    // distinct seed; the product wraps modulo 2^32, as unsigned arithmetic does.
    std::uint32_t semente(std::uint32_t etapa) const { return opcoes.semente * 2654435761u + etapa; }

    // Grava n linhas de uma tabela numa transação, em lotes.
    bool insere(const QString& tabela, const QStringList& colunas, int n, const std::function<QVariantList(int)>& linha);
    void registra(const QString& tabela, int linhas);
    bool falha(const QString& mensagem);

    bool preparaBanco();
    bool leCidades();
    bool geraCodigos();
    bool geraPessoas();
    bool geraVeiculos();
    bool geraTabelasERotas();
    bool geraViagensEConhecimentos();
    bool geraCaixa();
};
