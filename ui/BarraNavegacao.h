#pragma once
// Barra de navegação lateral: grupos de botões grandes (um grupo aberto por
// vez, cabeçalhos dos grupos embaixo), seções rotuladas e recolhimento para
// uma faixa estreita com o nome do sistema.
#include <QWidget>

class QButtonGroup;
class QLabel;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

class BarraNavegacao : public QWidget {
    Q_OBJECT
public:
    explicit BarraNavegacao(QWidget* parent = nullptr);

    void adicionaGrupo(const QString& titulo, const QIcon& icone);
    void adicionaSecao(const QString& texto);                         // no último grupo
    QToolButton* adicionaBotao(const QString& texto, const QIcon& icone); // no último grupo

    void abreGrupo(const QString& titulo);
    QString grupoAberto() const;
    QStringList grupos() const;

    void setRecolhida(bool recolhida);
    bool recolhida() const { return m_recolhida; }

private:
    void mostraGrupo(int indice);

    QWidget* m_aberta;
    QWidget* m_faixa;
    QLabel* m_titulo;
    QStackedWidget* m_paginas;
    QVBoxLayout* m_cabecalhos;
    QButtonGroup* m_grupoCabecalhos;
    QVector<QVBoxLayout*> m_colunas;
    QStringList m_titulos;
    bool m_recolhida = false;
};
