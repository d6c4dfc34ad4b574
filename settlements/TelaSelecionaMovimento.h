#pragma once
// Janela de seleção de um caixa ou tanque e do período: abre os movimentos do
// período e as linhas de saldo do escolhido, guarda a escolha e mostra a tela
// de movimento.
#include "settlements/SelecaoMovimento.h"

#include <QWidget>

class ClientDataSet;
class ModeloDataSet;
class QLineEdit;
class QTableView;
struct ColunaLista;

class TFSelecionaMovimento : public QWidget {
    Q_OBJECT
public:
    struct Tipo {
        QString classe;            // "TFSelecionaCaixa"
        QString titulo;            // "Caixa/Vales"
        QString cadastro;          // nome curto do cadastro ("Caixa")
        QString chave;             // "ID_CAIXA"
        QString consultaCadastro;  // "select * from caixas order by descricao"
        QString movimentos;        // nome curto dos movimentos ("LctoCaixa")
        QString consultaMovimentos; // até o código; o resto vem depois dele
        QString restoMovimentos;
        QString saldos;            // nome curto das linhas de saldo
        QString consultaSaldos;
        QString restoSaldos;
        void (*define)(const Selecionado&);
        QString tela;              // comando da tela de movimento
    };

    TFSelecionaMovimento(Tipo tipo, const QVector<ColunaLista>& colunas, QWidget* parent = nullptr);

    QTableView* grade() const { return m_grade; }
    QLineEdit* dataInicial() const { return m_data1; }
    QLineEdit* dataFinal() const { return m_data2; }
    ClientDataSet* cadastro() const { return m_cadastro; }

    // "Selecionar" ou duplo clique: falso quando não abriu (sem linha, data
    // inválida, movimento pendente na tela aberta).
    bool selecionar();

protected:
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* alvo, QEvent* evento) override;

private:
    QDate leData(QLineEdit* campo, bool* ok);

    Tipo m_tipo;
    ClientDataSet* m_cadastro;
    ModeloDataSet* m_modelo;
    QTableView* m_grade;
    QLineEdit* m_data1;
    QLineEdit* m_data2;
};
