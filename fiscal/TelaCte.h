#pragma once
// Janela do CT-e de um conhecimento gravado: mostra o que vai no documento,
// escolhe o tomador, recebe as chaves das NF-e e emite (assina e valida);
// as recusas aparecem com o nome do campo e nada fica como assinado.
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TFCte : public QDialog {
    Q_OBJECT
public:
    TFCte(int idConhecimento, QWidget* pai = nullptr);

    bool emitir();       // verdadeiro quando assinou e guardou
    void gravarXml();
    QPlainTextEdit* chaves() const { return m_chaves; }
    QPlainTextEdit* recusas() const { return m_recusas; }
    QComboBox* tomador() const { return m_tomador; }
    QLineEdit* outroTomador() const { return m_outro; }

private:
    void monta();
    void carrega();
    void mostraUltimo();

    int m_id;
    QLabel* m_resumo = nullptr;
    QLabel* m_ultimo = nullptr;
    QComboBox* m_tomador = nullptr;
    QLineEdit* m_outro = nullptr;
    QPlainTextEdit* m_chaves = nullptr;
    QPlainTextEdit* m_recusas = nullptr;
    QPushButton* m_emitir = nullptr;
    QPushButton* m_xml = nullptr;
};

// Abre a janela do CT-e do conhecimento gravado com este número e tipo; sem
// ele, avisa que é preciso gravar antes.
void abreCteDoConhecimento(const QString& numero, const QString& tipo, QWidget* pai);
void abreCte(int idConhecimento, QWidget* pai);
