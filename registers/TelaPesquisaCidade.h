#pragma once
// Pesquisa de cidades: escolhe uma cidade da tabela cidade por parte do nome
// e pela UF. Quem abre lê, depois do exec(), a marca de cidade escolhida e a
// linha atual de QCidade().
#include "registers/LoteCidades.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class QToolButton;
class ModeloCidades;

class TfrmPesquisaCidade : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPesquisaCidade(QWidget* parent = nullptr);

    QLineEdit* EdtDescricao;
    QComboBox* CmbUF;
    QToolButton* ImgPesquisa;
    QRadioButton* RbInicio;
    QRadioButton* RbMeio;
    QPushButton* BtnSelecionar;
    QPushButton* BtnCancelar;
    QTableView* Grade;

    void pesquisar();
    void selecionar();
    void cancelar();

protected:
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* alvo, QEvent* evento) override;

private:
    void montaTela();
    void posiciona();
    void moveLinha(int passo);

    ModeloCidades* m_modelo;
};

// Consulta de cidades compartilhada (a grade mostra as linhas dela).
ConsultaCidades& QCidade();

// Marca da aplicação: verdadeira depois de "&Selecionar", falsa depois de "&Cancelar".
bool CidadeSelecionada();
void defineCidadeSelecionada(bool selecionada);

// Figura de pesquisa (lupa) usada ao lado das caixas que abrem pesquisas.
class QIcon;
QIcon iconeLupa();
