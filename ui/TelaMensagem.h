#pragma once
// Janela de erro/aviso da aplicação: título em Linha1, mensagem em Memo1.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

class TFMensagemErro : public QDialog {
    Q_OBJECT
public:
    explicit TFMensagemErro(QWidget* parent = nullptr);

    QLabel* Linha1;
    QPlainTextEdit* Memo1;

    void adicionaLinha(const QString& linha);

protected:
    bool eventFilter(QObject* alvo, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

private:
    QLineEdit* m_foco; // segura o foco para o memo nunca receber o cursor
};

// Cria a janela, põe título e linhas e mostra de forma modal.
void mostraMensagem(const QString& titulo, const QStringList& linhas, QWidget* pai = nullptr);

// Títulos de uso geral.
inline QString tituloAtencao() { return QStringLiteral("ATENÇÃO"); }
inline QString tituloErro() { return QStringLiteral("ERRO"); }

// Caixa de mensagem simples (título da aplicação e "OK"), que algumas telas
// usam no lugar da janela de erro; passa pelo mesmo observador.
void mostraCaixaSimples(const QString& texto, QWidget* pai = nullptr);

// Falha de gravação: "ERRO" com o texto do servidor, ou o aviso de conexão perdida.
void MostraErro(const QString& mensagem);
// Texto que MostraErro exibe para uma mensagem (sem janela, para testes).
QString textoMostraErro(const QString& mensagem);

// Observador das mensagens mostradas (testes registram aqui o que a tela diria).
// Quando definido, mostraMensagem chama o observador em vez de abrir a janela.
using ObservadorMensagens = std::function<void(const QString& titulo, const QStringList& linhas)>;
void defineObservadorMensagens(ObservadorMensagens observador);
