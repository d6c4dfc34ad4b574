#pragma once
// Cadastro de motoristas: tela de cadastro padrão, só com a declaração.
#include "ui/TelaCadastro.h"

class TCadMotoristas : public TCadastro {
    Q_OBJECT
public:
    explicit TCadMotoristas(QWidget* parent = nullptr);

    static DeclaracaoCadastro declaracaoMotoristas();
};
