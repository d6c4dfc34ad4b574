#pragma once
// "Conhecimentos Gerados": um conhecimento proposto por rota; cada um abre na
// tela do conhecimento, em modo gerado, pronto para conferir e imprimir.
#include "operations/PreenchimentoConhecimento.h"

#include <QDialog>
#include <QVector>

class QPushButton;
class QTableWidget;
class TFConhecimento;

class TFMostraConhecimentos : public QDialog {
    Q_OBJECT
public:
    TFMostraConhecimentos(QVector<conhecimento::ConhecimentoGerado> gerados, const QString& periodo1,
                          const QString& periodo2, QWidget* parent = nullptr);

    QTableWidget* grade() const { return m_grade; }
    const QVector<conhecimento::ConhecimentoGerado>& gerados() const { return m_gerados; }
    // Abre o conhecimento da linha atual. Os testes recebem a tela antes de ela
    // ser mostrada (modal) pelo observador.
    void imprimir();
    using ObservadorAbertura = std::function<void(TFConhecimento* tela)>;
    static void defineObservadorAbertura(ObservadorAbertura observador);

private:
    QVector<conhecimento::ConhecimentoGerado> m_gerados;
    QString m_periodo1, m_periodo2;
    QTableWidget* m_grade;
};
