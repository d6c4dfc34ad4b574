#pragma once
// "Caixa/Vales": escolha do caixa e do período do movimento de caixa.
#include "settlements/TelaSelecionaMovimento.h"

class TFSelecionaCaixa : public TFSelecionaMovimento {
    Q_OBJECT
public:
    explicit TFSelecionaCaixa(QWidget* parent = nullptr);
};
