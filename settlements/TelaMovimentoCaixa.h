#pragma once
// Movimento de caixa e vales do caixa escolhido: entradas e saídas com o
// motorista, a aba "Saldos" calculada dos movimentos e a reconstrução dos
// saldos gravados (F5).
#include "settlements/TelaMovimentoSaldo.h"

class QProgressBar;
class QStandardItemModel;
class QTableView;

class TCadMovCaixa : public TCadMovimentoSaldo {
    Q_OBJECT
public:
    explicit TCadMovCaixa(QWidget* parent = nullptr);
    static DeclaracaoCadastro declaracaoTela();

    QTableView* gradeSaldos() const { return m_gradeSaldos; }
    QProgressBar* progresso() const { return m_progresso; }

    // Aba "Saldos": totais diários de todos os movimentos do caixa.
    void calculaSaldos();
    // F5: pergunta e reconstrói os saldos gravados do caixa escolhido.
    void atualizarCaixas();
    void atualizaSelecao() override;

protected:
    void aoMostrar() override;
    void aoSairCampo(const QString& coluna) override;
    bool antesGravar() override;

private:
    void copiaNomeMotorista();

    QTableView* m_gradeSaldos = nullptr;
    QStandardItemModel* m_modeloSaldos = nullptr;
    QProgressBar* m_progresso = nullptr;
};
