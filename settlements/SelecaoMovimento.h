#pragma once
// Caixa e tanque escolhidos nas janelas de seleção: valem para os movimentos
// novos, para os saldos e para os relatórios até outra escolha.
#include <QString>

struct Selecionado {
    int codigo = 0;
    QString descricao;
    bool valido() const { return codigo > 0; }
};

const Selecionado& caixaSelecionado();
void defineCaixaSelecionado(const Selecionado& caixa);
const Selecionado& tanqueSelecionado();
void defineTanqueSelecionado(const Selecionado& tanque);
