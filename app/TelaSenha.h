#pragma once
// Janela de login: nome e senha (em maiúsculas), "Continuar" e "Cancelar".
// Sem usuários cadastrados, o primeiro login cria o usuário 1.
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

class TFSenha : public QDialog {
    Q_OBJECT
public:
    explicit TFSenha(QWidget* parent = nullptr);

    QComboBox* EdtUsuario;
    QLineEdit* EdtSenha;
    QPushButton* BtnContinuar;
    QPushButton* BtnCancelar;

    void continuar();

protected:
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* alvo, QEvent* evento) override;

private:
    void carregaUsuarios();
};
