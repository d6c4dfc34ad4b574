/*
 * Declares the conhecimento consultation dialog, with accessors that let outside code reach the
 * grid, the model, the filter boxes and the buttons, and with public actions that are the same
 * ones the buttons trigger. Every widget pointer is created in montaTela. m_regraOriginal holds
 * the data set's earlier antesPost hook for as long as the dialog exists.
 */
#pragma once
// "Consulta Conhecimentos": grade editável dos conhecimentos gravados, onde se
// efetiva, quita, anula, marca atrasado/perdido; reimpressão, exclusão e
// marcação em lote dos atrasados.
#include <QDialog>
#include <QStringList>

class ClientDataSet;
class GradeEdicao;
class ModeloConsultaConhecimentos;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class TFConhecimento;

class TFConsConhecimentos : public QDialog {
    Q_OBJECT
public:
    // `digitacao`: a tela do conhecimento que recebe a reimpressão (pode ser nula).
    TFConsConhecimentos(TFConhecimento* digitacao, QWidget* parent = nullptr);
    // Puts the saved antesPost hook back on the shared data set.
    ~TFConsConhecimentos() override;

    GradeEdicao* grade() const { return m_grade; }
    ModeloConsultaConhecimentos* modelo() const { return m_modelo; }
    QLineEdit* dataInicial() const { return m_data1; }
    QLineEdit* dataFinal() const { return m_data2; }
    QCheckBox* mostrarSemData() const { return m_semData; }
    QLineEdit* consulta() const { return m_consulta; }
    QPushButton* botaoReimpressao() const { return m_reimpressao; }
    QPushButton* botaoExcluir() const { return m_excluir; }
    QPushButton* botaoAtrasados() const { return m_atrasados; }

    // Both return false when a pending edit cannot be saved, a date is unreadable, or the query
    // fails to open.
    bool filtrar();
    bool todos();
    void reimpressao();
    void excluir();
    void cte();
    void atualizarAtrasados();
    void incluirLinha();
    void localiza(const QString& texto);

protected:
    void showEvent(QShowEvent* evento) override;
    void done(int resultado) override;
    bool eventFilter(QObject* alvo, QEvent* evento) override;

private:
    void montaTela();
    void aplicaDireitos();
    bool abre(const QString& sql, bool comDatas);

    // May be null; reimpressao then does nothing.
    TFConhecimento* m_digitacao;
    // Shared data set obtained from Dados(); the dialog only borrows it.
    ClientDataSet* m_dados;
    ModeloConsultaConhecimentos* m_modelo;
    GradeEdicao* m_grade;
    QLineEdit* m_data1;
    QLineEdit* m_data2;
    QCheckBox* m_semData;
    QComboBox* m_ordem;
    QLineEdit* m_consulta;
    QPushButton* m_filtrar;
    QPushButton* m_todos;
    QPushButton* m_reimpressao;
    QPushButton* m_excluir;
    QPushButton* m_atrasados;
    QPushButton* m_cte;
    QPushButton* m_voltar;
    std::function<bool(ClientDataSet&)> m_regraOriginal;
};
