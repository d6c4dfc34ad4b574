#pragma once
// Diálogo de seleção de um registro de outro cadastro, com localização
// caractere a caractere na coluna escolhida.
#include "ui/DeclaracaoCadastro.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QTableView;
class ModeloDataSet;

class DialogoPesquisa : public QDialog {
    Q_OBJECT
public:
    DialogoPesquisa(const DeclaracaoPesquisa& decl, ClientDataSet* dados, QWidget* parent = nullptr);

    QVariant chaveEscolhida() const { return m_escolhida; }
    void localiza(const QString& texto);
    // Abre sobre a linha da chave (valor atual de quem chamou); sem ela, fica onde está.
    void posicionaNaChave(const QVariant& chave);

private:
    void seleciona();
    void sincronizaLinha();

    DeclaracaoPesquisa m_decl;
    ClientDataSet* m_dados;
    ModeloDataSet* m_modelo;
    QTableView* m_grade;
    QLineEdit* m_localizar;
    QComboBox* m_localizarPor;
    QVariant m_escolhida;
};
