#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

// Enquanto existe, as janelas de `dono` para cima recusam fechar: uma tela não
// é liberada enquanto a mensagem (ou pergunta) que ela abriu está à vista.
class TravaFechamento : public QObject {
public:
    explicit TravaFechamento(QWidget* dono);
    ~TravaFechamento() override;

protected:
    bool eventFilter(QObject* alvo, QEvent* evento) override;

private:
    QList<QPointer<QWidget>> m_travadas;
};
