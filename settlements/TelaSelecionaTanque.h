#pragma once
// "Tanques": escolha do tanque e do período do movimento de combustível.
#include "settlements/TelaSelecionaMovimento.h"

class TFSelecionaTanque : public TFSelecionaMovimento {
    Q_OBJECT
public:
    explicit TFSelecionaTanque(QWidget* parent = nullptr);
};
