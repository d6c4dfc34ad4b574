#pragma once
// Contas do relatório de KM rodados, sem widgets: observação sem as quebras
// finais, célula de km que cai para o valor, preço por km da classe do
// veículo, nome da unidade de destino e o resumo por unidade de uma seção.
#include "core/Funcoes.h"

#include <QString>
#include <QVariant>
#include <QVector>

namespace kmrodados {

// Tira as quebras de linha do fim do texto.
QString semQuebrasFinais(const QString& texto);

// km quando não é 0 (máscara de km), senão o valor em dinheiro.
QString celulaKm(const QVariant& km, const QVariant& valor);

// Preço por km do transportador na tabela, pela classe do veículo; 0 para
// classes sem preço. Colunas na ordem SIMPLES, TRUCADA, BITREM, TT, ST.
double precoPorKm(const QString& tipoVeiculo, const QVariantList& precosTabela);

// Cidade do cliente local: "Vadi" vira "ZARI", vazia vira "*".
QString nomeUnidade(const QString& cidade);

struct Unidade {
    QString destino;
    Fixo4 km, custo, pedagio, total;
};

// Resumo das unidades de destino de um veículo.
class Resumo {
public:
    // km nulo: o custo é o valor do frete (viagem sem km lançado).
    void adiciona(const QString& unidade, const QVariant& km, double precoKm, double valor, double pedagio);
    // Em ordem de destino, sem distinção de caixa.
    QVector<Unidade> ordenado() const;
    bool vazio() const { return m_unidades.isEmpty(); }
    void esvazia() { m_unidades.clear(); }

private:
    QVector<Unidade> m_unidades;
};

} // namespace kmrodados
