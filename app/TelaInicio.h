#pragma once
// Tela de abertura: logotipo e "Inicializando...", com um temporizador de
// 3000 ms que faz a conexão e fecha a tela.
#include <QDialog>
#include <QTimer>
#include <functional>

class TFInicio : public QDialog {
    Q_OBJECT
public:
    explicit TFInicio(std::function<void()> aoDisparar, QWidget* parent = nullptr);

    QTimer Timer1;

private:
    void dispara();
    std::function<void()> m_aoDisparar;
};
