#pragma once
// Busca de clientes do conhecimento: lista de clientes em maiúsculas,
// ordenada por razão social ou por cidade, com localização ao digitar.
// "&Selecionar" preenche o bloco do remetente (lado "1") ou do destinatário
// (lado "2") de quem chamou.
#include <QDialog>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;
class ClientDataSet;
class ModeloDataSet;

// Quem abre a busca: marca o lado antes de abrir e recebe os seis valores
// (razão, endereço, cidade, UF, CNPJ, inscrição), nesta ordem.
class ChamadorBuscaClientes {
public:
    virtual ~ChamadorBuscaClientes() = default;
    QString Lado; // "1" remetente, "2" destinatário
    virtual void preencheRemetente(const QStringList& valores) = 0;
    virtual void preencheDestinatario(const QStringList& valores) = 0;
};

class TFBuscaClientes : public QDialog {
    Q_OBJECT
public:
    explicit TFBuscaClientes(ChamadorBuscaClientes* chamador, QWidget* parent = nullptr);

    QComboBox* CmbOrdem;
    QLineEdit* EdtConsulta;
    QTableView* Grade;
    QPushButton* BtnSelecionar;
    QPushButton* BtnCancelar;

    void escolheOrdem(int indice); // 0 "Razão Social", 1 "Cidade"
    void localiza(const QString& texto);
    void selecionar();

protected:
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* alvo, QEvent* evento) override;

private:
    void montaTela();

    ChamadorBuscaClientes* m_chamador;
    ClientDataSet* m_dados;
    ModeloDataSet* m_modelo;
};
