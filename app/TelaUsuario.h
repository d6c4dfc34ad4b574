#pragma once
// Cadastro de usuários: lista, login, nova senha e a grade de direitos do
// usuário (acesso e modificação por entrada do catálogo).
#include <QWidget>

class ClientDataSet;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class ModeloDataSet;
class ModeloPermissoes;

class TCadUsuarios : public QWidget {
    Q_OBJECT
public:
    explicit TCadUsuarios(QWidget* parent = nullptr);

    QTabWidget* Paginas;      // "&Acesso" e "&Manutenção"
    QTabWidget* PaginasManut; // "Principal"
    QLineEdit* EdtPesquisa;
    QComboBox* CbOrdem;
    QTableView* GridUsuarios;
    QLineEdit* EdtLogin;
    QLineEdit* EdtSenha;
    QTableView* GridPermissoes;
    QPushButton* BtnIncluir;
    QPushButton* BtnAtualizar;
    QPushButton* BtnGravar;
    QPushButton* BtnCancelar;
    QPushButton* BtnExcluir;
    QPushButton* BtnSair;

    void incluir();
    void gravar();
    void cancelar();
    void excluir();
    void entraManutencao();

protected:
    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    bool eventFilter(QObject* alvo, QEvent* evento) override;

private:
    QWidget* montaLista();
    QWidget* montaManutencao();
    void aoMudarPagina(int pagina);
    void vaiParaPagina(int pagina);
    void aplicaDireito();
    void pesquisa(const QString& texto);
    void ordena();
    void sincronizaGrade();
    void voltaParaLista();

    ClientDataSet* m_usuarios;
    ClientDataSet* m_permissoes;
    ModeloDataSet* m_modeloUsuarios;
    ModeloPermissoes* m_modeloPermissoes;
    bool m_trocaPorCodigo = false;
    bool m_enterComoTab = false;
};
