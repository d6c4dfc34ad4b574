#pragma once
// Escolha de um conjunto de clientes: a lista dos cadastrados, a dos
// selecionados e os quatro botões entre elas (adiciona o atual, remove o
// atual, adiciona todos, remove todos). Duplo clique na lista adiciona.
#include <QVector>
#include <QWidget>

class QTableWidget;

// Conjunto escolhido numa janela de relatório que também pode ser preenchido
// pelos códigos (a linha de comando preenche assim).
class SelecaoPorCodigos {
public:
    virtual ~SelecaoPorCodigos() = default;
    // Rótulo da lista dos escolhidos, que vira o nome da opção.
    virtual QString rotuloSelecao() const = 0;
    virtual void removeTodos() = 0;
    // Falso quando o código não está entre os que podem ser escolhidos.
    virtual bool adicionaCodigo(qint64 codigo) = 0;
};

class SelecaoClientes : public QWidget, public SelecaoPorCodigos {
    Q_OBJECT
public:
    explicit SelecaoClientes(QWidget* parent = nullptr);

    // Lê os clientes cadastrados; falso depois de mostrar o erro do servidor.
    bool carrega();
    QTableWidget* cadastrados() const { return m_cadastrados; }
    QTableWidget* selecionados() const { return m_selecionados; }

    void adicionaAtual();
    // Adiciona o cliente de código dado; falso quando não está na lista.
    bool adicionaCodigo(qint64 codigo) override;
    void removeAtual();
    void adicionaTodos();
    void removeTodos() override;
    QString rotuloSelecao() const override;
    // Códigos selecionados, na ordem em que foram escolhidos.
    QVector<qint64> codigos() const;

private:
    void adiciona(int linha);

    QTableWidget* m_cadastrados;
    QTableWidget* m_selecionados;
};
