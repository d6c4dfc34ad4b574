#pragma once
// "Utilitários › Backup agora": cópia de segurança do banco do programa na
// pasta das cópias, com progresso; a janela não fecha enquanto copia.
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

class TFBackup : public QWidget {
    Q_OBJECT
public:
    explicit TFBackup(QWidget* pai = nullptr);

    QLabel* TextoPasta;
    QLabel* TextoUltima;
    QLabel* TextoSituacao;
    QProgressBar* Barra;
    QPushButton* BotaoCopiar;
    QPushButton* BotaoFechar;

    // Faz a cópia agora (o botão e a abertura da janela chamam).
    bool copia();

protected:
    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

private:
    void mostraUltima();
    QString m_pasta;
    bool m_copiando = false;
    bool m_jaMostrada = false;
};

// Depois do login: ao administrador, o aviso de cópia ausente ou atrasada.
void avisaCopiaAtrasada(QWidget* pai);
