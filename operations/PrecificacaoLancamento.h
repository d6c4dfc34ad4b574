#pragma once
// Regras dos lançamentos de viagem sem telas: preço pela rota e pela classe do
// caminhão, KM rodados e a lista de colunas da duplicação.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

namespace Lancamentos {

// Valor de uma coluna de uma linha (rota, tabela de faturamento, lançamento).
using Linha = std::function<QVariant(const QString& coluna)>;

// O lançamento em edição: lido e gravado pela coluna.
struct Lancamento {
    Linha le;
    std::function<void(const QString& coluna, const QVariant& valor)> grava;
};

// De onde o preço vem. Cada busca devolve nada quando o registro não existe.
struct Fontes {
    std::function<std::optional<Linha>(int idRota)> rota;
    std::function<std::optional<QString>(const QString& placa)> tipoVeiculo; // TIPO do veículo de PLACA1 = placa
    std::function<std::optional<QString>(const QString& idCliente)> razaoCliente;
    std::function<std::optional<Linha>(int idTabela)> tabela; // lida do banco a cada preço
};

// Índice em Precificacao::colunasClasses() da classe cobrada pelo TIPO do
// veículo (comparação exata); nada para as classes sem preço.
std::optional<int> classeDoTipo(const QString& tipo);

// Preço ao sair da caixa de rota. Devolve se a rota mudou em relação à
// lembrada, ou nada com a caixa vazia. Para nos mesmos pontos da regra
// (rota ou veículo inexistentes) deixando o que já foi preenchido.
std::optional<bool> precificaPelaRota(const QString& textoRota, const QString& rotaLembrada, const Lancamento& lanc,
                                      const Fontes& fontes);

// KM rodados: cada leitura arredondada ao inteiro mais próximo (metade para o
// par) antes da subtração; vazio conta zero.
double kmRodados(const QVariant& kmSaida, const QVariant& kmChegada);

// Colunas que a duplicação copia (o CTRC fica de fora).
const QStringList& colunasDuplicadas();

// Texto cortado na largura da coluna de `lancamentos`, contando caracteres.
QVariant cabeNaColuna(const QString& coluna, const QVariant& valor);

}
