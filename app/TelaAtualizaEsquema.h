#pragma once
// Janela da partida quando faltam passos do esquema: diz quais e pede uma conta
// de administrador do MariaDB para aplicá-los. A senha não é guardada.
#include "core/Configuracao.h"

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
namespace esquema { struct Estado; }

class TTelaAtualizaEsquema : public QDialog {
    Q_OBJECT
public:
    TTelaAtualizaEsquema(const Configuracao& cfg, const esquema::Estado& estado, QWidget* parent = nullptr);

    QLineEdit* EdtAdministrador;
    QLineEdit* EdtSenha;
    QPlainTextEdit* MemoResultado;
    QPushButton* BtnAtualizar;
    QPushButton* BtnSair;

    void atualizar();

private:
    Configuracao m_cfg;
};

// Confere o esquema do banco já conectado antes do login. Verdadeiro quando o
// banco está em dia (depois de atualizado, se foi o caso); falso quando o
// programa deve terminar (a razão já foi mostrada).
class TDados;
bool esquemaProntoNaPartida(TDados& dados);
