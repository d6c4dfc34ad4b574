#pragma once
// Primeira partida sem .ini e sem padrões da instalação (programa instalado
// pelo pacote): pergunta onde está o banco — servidor, porta, banco, usuário
// e senha — e devolve a configuração a gravar.
#include "core/Configuracao.h"

#include <QDialog>

class QLineEdit;
class QSpinBox;

class TFConfiguracaoBanco : public QDialog {
    Q_OBJECT
public:
    explicit TFConfiguracaoBanco(const Configuracao& inicial, QWidget* parent = nullptr);

    Configuracao configuracao() const;

    QLineEdit* EdtServidor;
    QSpinBox* EdtPorta;
    QLineEdit* EdtBanco;
    QLineEdit* EdtUsuario;
    QLineEdit* EdtSenha;

    void accept() override;
};

// Mostra a janela; falso quando o usuário desistiu.
bool perguntaConfiguracaoBanco(Configuracao& cfg);
