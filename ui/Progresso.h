#pragma once
// Repintura das linhas de situação durante laços longos: deixa a interface
// desenhar (sem aceitar cliques e teclas no meio do laço) no máximo a cada
// poucos milissegundos, para a linha andar sem pesar no laço.
#include <QElapsedTimer>

class Progresso {
public:
    explicit Progresso(int intervaloMs = 15) : m_intervalo(intervaloMs) {}
    void repinta();

private:
    QElapsedTimer m_relogio;
    int m_intervalo;
};
