#pragma once
// Janela "Atualização de Tabelas": escolhe tabelas de faturamento, aplica um
// acréscimo ou desconto percentual às taxas e, se pedido, reprecifica as rotas.
#include "core/DadosTabelas2.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

class TFAtualizaTabelas : public QWidget {
    Q_OBJECT
public:
    explicit TFAtualizaTabelas(QVector<TabelaSelecionada>& selecao, QWidget* parent = nullptr);

    // "Aplicar": falso quando o percentual é recusado (nada muda).
    bool aplicar();

    QLineEdit* caixaPercentual() const { return m_percentual; }
    QRadioButton* acrescimo() const { return m_acrescimo; }
    QRadioButton* desconto() const { return m_desconto; }
    QCheckBox* atualizarRotas() const { return m_rotas; }
    QLabel* linhaStatus() const { return m_status; }
    QTableView* grade() const { return m_grade; }

protected:
    void closeEvent(QCloseEvent* evento) override;

private:
    void fecha();

    QVector<TabelaSelecionada>& m_selecao;
    QTableView* m_grade;
    QLineEdit* m_percentual;
    QRadioButton* m_acrescimo;
    QRadioButton* m_desconto;
    QCheckBox* m_rotas;
    QLabel* m_status;
    bool m_aplicando = false;
};
