#pragma once
// Área com rolagem que pede o tamanho inteiro do seu conteúdo: a janela abre
// do tamanho do formulário quando ele cabe na tela e, quando não cabe, encolhe
// até a tela e mostra as barras de rolagem.
#include <QScrollArea>

class RolagemAjustada : public QScrollArea {
public:
    explicit RolagemAjustada(QWidget* conteudo, QWidget* pai = nullptr);
    QSize sizeHint() const override;
};
