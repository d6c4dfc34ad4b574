#pragma once
// Janela "Aguarde..." mostrada enquanto uma tela carrega; fecha sozinha
// quando a tela aberta marca que terminou (verificado a cada 200 ms).
#include <QTimer>
#include <QWidget>

class TTelaAguarde : public QWidget {
    Q_OBJECT
public:
    explicit TTelaAguarde(QWidget* parent = nullptr);

    void mostra();             // zera o sinal de pronto e aparece
    void setPronto(bool p) { m_pronto = p; }
    bool pronto() const { return m_pronto; }

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void verifica();

    bool m_pronto = false;
    QTimer m_timer;
};

// Instância única (criada na partida).
TTelaAguarde* TelaAguarde();
void defineTelaAguarde(TTelaAguarde* tela);
// Atalho para as telas: marca o fim do carregamento, se houver janela de espera.
void telaAguardePronta();
