#pragma once
// Lançamentos financeiros: valores debitados ou creditados a um transportador,
// classificados pelo cadastro de financeiro.
#include "ui/TelaCadastro.h"

class TCadLctoFinanceiro : public TCadastro {
    Q_OBJECT
public:
    explicit TCadLctoFinanceiro(QWidget* parent = nullptr);

    static DeclaracaoCadastro declaracaoTela();

protected:
    void aoMostrar() override;
    void aoIncluir() override;
    QStringList linhasExclusao() const override;
};
