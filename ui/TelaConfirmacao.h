#pragma once
// Janela de confirmação: três linhas centradas, "&Sim" (com o foco) e "&Não".
#include <QDialog>

class QLabel;
class QPushButton;

class TFConfirmacao : public QDialog {
    Q_OBJECT
public:
    explicit TFConfirmacao(QWidget* parent = nullptr);

    QLabel* Linha1;
    QLabel* Linha2;
    QLabel* Linha3;
    QPushButton* BtnSim;
    QPushButton* BtnNao;

    bool resposta() const { return m_resposta; }

protected:
    void showEvent(QShowEvent* evento) override;

private:
    bool m_resposta = false;
};

// Pergunta com as três linhas; verdadeiro quando o usuário responde "&Sim".
bool confirma(const QString& linha1, const QString& linha2, const QString& linha3, QWidget* pai = nullptr);

// Respondedor automático (testes): quando definido, confirma() não abre a janela.
using RespondedorConfirmacao = std::function<bool(const QString&, const QString&, const QString&)>;
void defineRespondedorConfirmacao(RespondedorConfirmacao respondedor);
