#pragma once
// "Movimento fechado até DD/MM/AAAA": a data até a qual caixa, tanque,
// viagens, conhecimentos, entradas e acertos ficam fechados. Direito próprio;
// a troca fica na trilha de auditoria (gatilho do banco).
#include <QDate>
#include <QWidget>

class QDateEdit;
class QLabel;
class QPushButton;

class TFMovimentoFechado : public QWidget {
    Q_OBJECT
public:
    explicit TFMovimentoFechado(QWidget* parent = nullptr);

    QDateEdit* campoData() const { return m_data; }
    // Grava a data do campo (vazio reabre tudo); reabrir pede confirmação.
    bool gravar();

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void le();

    QDateEdit* m_data = nullptr;
    QLabel* m_situacao = nullptr;
    QPushButton* m_gravar = nullptr;
    QDate m_gravada;
};
