#pragma once
// Escolha de um conjunto de clientes: a lista dos cadastrados, a dos
// selecionados e os quatro botões entre elas (adiciona o atual, remove o
// atual, adiciona todos, remove todos). Duplo clique na lista adiciona.
#include <QVector>
#include <QWidget>

class QTableWidget;

class SelecaoClientes : public QWidget {
    Q_OBJECT
public:
    explicit SelecaoClientes(QWidget* parent = nullptr);

    // Lê os clientes cadastrados; falso depois de mostrar o erro do servidor.
    bool carrega();
    QTableWidget* cadastrados() const { return m_cadastrados; }
    QTableWidget* selecionados() const { return m_selecionados; }

    void adicionaAtual();
    // Adiciona o cliente de código dado; falso quando não está na lista.
    bool adicionaCodigo(qint64 codigo);
    void removeAtual();
    void adicionaTodos();
    void removeTodos();
    // Códigos selecionados, na ordem em que foram escolhidos.
    QVector<qint64> codigos() const;

private:
    void adiciona(int linha);

    QTableWidget* m_cadastrados;
    QTableWidget* m_selecionados;
};
