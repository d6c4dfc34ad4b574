#pragma once
// Cadastro de tabelas de faturamento: taxas por km de cada classe, com a
// reprecificação das rotas da tabela ao gravar e o reajuste por percentual.
#include "ui/TelaCadastro.h"

#include <QPointer>

class QLabel;
class TFAtualizaTabelas;

class TCadTabelas : public TCadastro {
    Q_OBJECT
public:
    explicit TCadTabelas(QWidget* parent = nullptr);

    static DeclaracaoCadastro declaracaoTela();
    QLabel* linhaProgresso() const { return m_progresso; }
    // "&Atualizar": monta a lista de seleção e abre a janela de reajuste.
    void abreAtualizacao();
    TFAtualizaTabelas* janelaAtualizacao() const { return m_atualizacao; }

protected:
    bool antesGravar() override;
    void depoisGravar() override;
    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

private:
    void montaManutencao();
    void reprecificaRotasDaTabela();

    QLabel* m_progresso = nullptr;
    QPushButton* m_atualizar = nullptr;
    QPointer<TFAtualizaTabelas> m_atualizacao;
    bool m_ocupada = false;
};
