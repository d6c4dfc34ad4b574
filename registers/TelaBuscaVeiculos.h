#pragma once
// Busca de veículos pelo começo da placa: a tela do conhecimento abre esta
// janela e recebe o modelo (15 primeiros caracteres) e a placa escolhidos.
#include <QDialog>

class ClientDataSet;
class ModeloDataSet;
class QLineEdit;
class QSortFilterProxyModel;
class QTableView;

class TFBuscaVeiculo : public QDialog {
    Q_OBJECT
public:
    // caixaModelo e caixaPlaca são as caixas do chamador (podem ser nulas).
    TFBuscaVeiculo(QLineEdit* caixaModelo, QLineEdit* caixaPlaca, QWidget* parent = nullptr);

    QLineEdit* caixaBusca() const { return m_busca; }
    QTableView* grade() const { return m_grade; }
    int veiculosMostrados() const;

    // Mostra só as placas que começam pelo texto (vazio mostra todas).
    void restringe(const QString& texto);
    // "&Selecionar": escreve modelo e placa da linha atual nas caixas e fecha.
    void selecionar();

    QString modeloEscolhido() const { return m_modeloEscolhido; }
    QString placaEscolhida() const { return m_placaEscolhida; }

signals:
    void veiculoEscolhido(const QString& modelo, const QString& placa);

protected:
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* alvo, QEvent* evento) override;

private:
    void moveLinha(int passo);
    int linhaDoVeiculo() const; // linha do veículo atual no objeto de acesso; -1 sem linha

    ClientDataSet* m_veiculos;
    ModeloDataSet* m_modelo;
    QSortFilterProxyModel* m_faixa;
    QLineEdit* m_caixaModelo;
    QLineEdit* m_caixaPlaca;
    QLineEdit* m_busca;
    QTableView* m_grade;
    QString m_modeloEscolhido;
    QString m_placaEscolhida;
};
