#pragma once
// Itens do acerto de motorista: transportador, motorista, datas de lançamento
// e de referência, o tipo de acerto (crédito ou dedução) e o valor.
#include "ui/TelaCadastro.h"

class TCadLctoAcertoMotorista : public TCadastro {
    Q_OBJECT
public:
    explicit TCadLctoAcertoMotorista(QWidget* parent = nullptr);

    static DeclaracaoCadastro declaracaoTela();

protected:
    void aoMostrar() override;
    void aoIncluir() override;
    QStringList linhasExclusao() const override;
};
