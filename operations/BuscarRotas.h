#pragma once
// Busca de rotas: lista de rotas com origem e destino em maiúsculas, ordem à
// escolha e localização pelas primeiras letras da origem.
//
// Duas formas de abrir, e quem abriu por último recebe a escolha:
//  - viagens: janela não modal, única; "&Selecionar" entrega a rota a
//    ChamadaBuscaRotas::aoSelecionar enquanto a tela que abriu existir;
//  - conhecimento: janela modal; escolheRota devolve a rota escolhida (conferida
//    no banco) e quem chamou faz o preenchimento.
// Nos dois casos "&Cancelar" (e a escolha) devolvem o foco ao campo de rota de
// quem chamou, com o texto selecionado.
#include <QDialog>
#include <QPointer>
#include <QVariant>
#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;
class ClientDataSet;
class ModeloDataSet;

struct ChamadaBuscaRotas {
    QPointer<QWidget> tela;      // tela que abriu; fechada, a escolha só fecha a busca
    QPointer<QWidget> campoRota; // recebe o foco de volta
    std::function<void(int idRota)> aoSelecionar; // só na forma não modal
};

class TFBuscaRotas : public QDialog {
    Q_OBJECT
public:
    // Forma não modal (viagens). Reaproveita a janela aberta; `rotaAtual`, quando
    // preenchida, posiciona a lista nessa rota.
    static TFBuscaRotas* abreNaoModal(ChamadaBuscaRotas chamada, const QVariant& rotaAtual = {});
    // Forma modal (conhecimento): a rota escolhida, ou nada se cancelada.
    static std::optional<int> escolheRota(QWidget* campoRota, QWidget* pai, const QVariant& rotaAtual = {});
    // Janela não modal aberta, se houver.
    static TFBuscaRotas* aberta();

    QComboBox* CmbOrdem;
    QLineEdit* EdtConsulta;
    QTableView* Grade;
    QPushButton* BtnSelecionar;
    QPushButton* BtnCancelar;

    void escolheOrdem(int indice); // 0 origem/destino, 1 destino/origem, 2 código
    void localiza(const QString& texto);
    void posicionaEm(const QVariant& idRota);
    void selecionar();
    void cancelar();
    QVariant rotaAtual() const;
    void reject() override; // Esc: o mesmo que "&Cancelar"

protected:
    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    bool eventFilter(QObject* alvo, QEvent* evento) override;

private:
    TFBuscaRotas(ChamadaBuscaRotas chamada, bool modal, QWidget* pai);
    void montaTela();
    void sincronizaGrade();
    void devolveFoco();
    void fecha();

    ChamadaBuscaRotas m_chamada;
    bool m_modal;
    bool m_fechando = false;
    std::optional<int> m_escolhida;
    ClientDataSet* m_dados;
    ModeloDataSet* m_modelo;
};

// Confere no banco se a rota existe.
bool rotaCadastrada(int idRota);
