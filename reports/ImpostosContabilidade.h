#pragma once
// Impostos sobre o faturamento do mês e seus vencimentos, sem tela.
#include "core/Funcoes.h"

#include <QDate>
#include <QString>
#include <QVector>

namespace contabilidade {

// "mm/aaaa" com mês de 1 a 12; falso para qualquer outra coisa.
bool leMes(const QString& texto, int* mes, int* ano);

struct Imposto {
    QString descricao;
    QDate vencimento;
    double valor = 0;      // arredondado a centavos sobre o valor decimal exato
};

// PIS, COFINS, C.S.L.L e I.R. sobre o faturamento F do mês (mês válido).
QVector<Imposto> impostos(Fixo4 faturamento, int mes, int ano);

} // namespace contabilidade
