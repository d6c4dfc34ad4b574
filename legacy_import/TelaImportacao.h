#pragma once
// Janela "Importação de Dados": um botão por tabela antiga com sua barra de
// progresso, "TUDO" e o resumo de cada cópia. Enquanto uma cópia corre os
// botões ficam desabilitados e a janela não fecha.
#include "legacy_import/MotorImportacao.h"

#include <QMap>
#include <QWidget>

class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

class TFImportacao : public QWidget {
    Q_OBJECT
public:
    explicit TFImportacao(QWidget* pai = nullptr, const QString& pasta = QString());

    QLineEdit* Pasta;
    QPushButton* BotaoTudo;
    QPlainTextEdit* TextoResumo;

    QPushButton* botao(const QString& id) const { return m_botoes.value(id); }
    QProgressBar* barra(const QString& id) const { return m_barras.value(id); }
    bool copiando() const { return m_copiando; }

    // Copia um botão (pelo id) ou todos; devolve os resumos.
    std::vector<Importacao::Resumo> copia(const QString& id);

protected:
    void closeEvent(QCloseEvent* evento) override;

private:
    void escolhePasta();
    void habilita(bool sim);
    void mostraResumo(const Importacao::Resumo& r);

    QMap<QString, QPushButton*> m_botoes;
    QMap<QString, QProgressBar*> m_barras;
    bool m_copiando = false;
};
