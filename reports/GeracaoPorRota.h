#pragma once
// Viagens de um transportador por rota: a consulta comum ao relatório e à
// geração de um conhecimento proposto por rota (totais em ponto fixo).
#include "operations/PreenchimentoConhecimento.h"
#include "reports/FiltroRelatorio.h"

#include <QDate>
#include <QVector>

namespace porrota {

struct Filtros {
    QDate data1, data2;
    qint64 transportador = 0;
    qint64 rota = 0;          // 0: todas
    QString placa;            // vazia: todas
    QList<qint64> clientes;   // destinos escolhidos (ID_LOCAL das rotas)
};

MontaConsulta consulta(const Filtros& f);

struct Viagem {
    int rota = 0;
    QString origem, destino, notaFiscal;
    double kmCliente = 0, valorTransp = 0, pedagioTransp = 0;
};

// Um conhecimento por sequência de viagens da mesma rota; rotas que não
// existem mais ficam de fora. O resultado sai ordenado pela rota.
QVector<conhecimento::ConhecimentoGerado> gera(
    const QVector<Viagem>& viagens,
    const std::function<std::optional<conhecimento::Registro>(int rota)>& leRota,
    const conhecimento::BuscaCliente& leCliente);

} // namespace porrota
