#pragma once
// "Relatório Movimento Tanque": os movimentos do tanque escolhido no período,
// dia a dia, com litros e valores de entrada e saída e o saldo em litros.
#include "reports/RelatorioMovimento.h"

class TRelMovTanque : public TRelMovimento {
    Q_OBJECT
public:
    explicit TRelMovTanque(QWidget* parent = nullptr);

    static rel::Relatorio declaracao(const FonteDados* fonte, double saldoInicial, const QString& tanque,
                                     const QString& linhaPeriodo);

protected:
    MontaConsulta consulta(int codigo, const QDate& data1, const QDate& data2) const override;
    bool leSaldoInicial(int codigo, const QDate& data1, double* saldo, QString* erro) const override;
    rel::Relatorio relatorio() override;
};
