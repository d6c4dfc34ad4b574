#pragma once
// Saldos dos cartões de combustível dos motoristas, por data.
#include "ui/TelaCadastro.h"

class TCadSaldosCartoes : public TCadastro {
    Q_OBJECT
public:
    explicit TCadSaldosCartoes(QWidget* parent = nullptr);

    static DeclaracaoCadastro declaracaoTela();

protected:
    void aoMostrar() override;
    QStringList linhasExclusao() const override;
};
