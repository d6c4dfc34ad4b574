#pragma once
// Movimento dos tanques de combustível: entradas (nota do fornecedor, preço
// por litro) e saídas (abastecimento de veículos), cada uma no seu painel, com
// os saldos diários gravados do tanque na aba "Saldos".
#include "settlements/TelaMovimentoSaldo.h"

class QComboBox;
class QStackedWidget;
class QTableView;
class ModeloDataSet;

class TCadMovTanque : public TCadMovimentoSaldo {
    Q_OBJECT
public:
    explicit TCadMovTanque(QWidget* parent = nullptr);
    static DeclaracaoCadastro declaracaoTela();

    QComboBox* tipoMovimento() const { return m_tipo; }
    QStackedWidget* paineis() const { return m_paineis; }
    QWidget* painelEntrada() const { return m_entrada; }
    QWidget* painelSaida() const { return m_saida; }
    QTableView* gradeSaldos() const { return m_gradeSaldos; }
    // Editor de uma coluna no painel de entrada ou no de saída.
    EditorCampo* editorNoPainel(const QString& coluna, bool saida) const;

protected:
    void aoMostrar() override;
    void aoIncluir() override;
    void aoAbrirManutencao() override;
    void focaPrimeiroCampo() override;
    void aoSairCampo(const QString& coluna) override;
    bool antesGravar() override;
    void saldosMudaram() override;
    void aoConfirmarData() override;
    void aplicaDireitoMovimento() override;
    bool eventFilter(QObject* alvo, QEvent* evento) override;

private:
    QWidget* montaPainel(const QVector<CampoTela>& campos, QVector<EditorCampo*>* editores);
    void escolhePainel();
    bool saida() const;
    void copiaNomeVeiculo();
    void calculaPrecoUnitario();

    QComboBox* m_tipo = nullptr;
    QStackedWidget* m_paineis = nullptr;
    QWidget* m_entrada = nullptr;
    QWidget* m_saida = nullptr;
    QVector<EditorCampo*> m_editoresEntrada, m_editoresSaida;
    QTableView* m_gradeSaldos = nullptr;
    ModeloDataSet* m_modeloSaldos = nullptr;
};
