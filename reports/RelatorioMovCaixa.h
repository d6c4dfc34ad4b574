#pragma once
// "Relatório Movimento Caixa": os movimentos do caixa escolhido no período,
// dia a dia, entre o saldo inicial e o saldo depois de cada dia.
#include "reports/RelatorioMovimento.h"

class TRelMovCaixa : public TRelMovimento {
    Q_OBJECT
public:
    explicit TRelMovCaixa(QWidget* parent = nullptr);

    static rel::Relatorio declaracao(const FonteDados* fonte, double saldoInicial, const QString& caixa,
                                     const QString& linhaPeriodo);

protected:
    MontaConsulta consulta(int codigo, const QDate& data1, const QDate& data2) const override;
    bool leSaldoInicial(int codigo, const QDate& data1, double* saldo, QString* erro) const override;
    rel::Relatorio relatorio() override;
};
