#pragma once
// Janela principal: área de janelas filhas com a figura de fundo, menu,
// barra de navegação e barra de status. Todo comando passa pela checagem de
// permissão antes de abrir a sua tela (uma instância por tela).
#include <QHash>
#include <QMainWindow>
#include <QMdiArea>
#include <QPointer>

class BarraNavegacao;
class QMenu;
class QToolButton;
class TFSenha;
struct Comando;

// Área cliente com a figura de fundo esticada.
class AreaPrincipal : public QMdiArea {
public:
    explicit AreaPrincipal(QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* evento) override;
};

class TFPrincipal : public QMainWindow {
    Q_OBJECT
public:
    explicit TFPrincipal(QWidget* parent = nullptr);
    ~TFPrincipal() override;

    static QString titulo();

    AreaPrincipal* Area;
    BarraNavegacao* Barra;

    // Checagem de permissão com a mensagem de recusa.
    bool Permissao(const QString& entrada, bool exigeModificacao = false);

    // Executa o comando como o menu (pelaBarra falso) ou a barra o faria.
    void executa(const QString& id, bool pelaBarra);

    // Habilita menus e botões conforme as telas registradas.
    void atualizaComandos();

    // Tela aberta do comando (nula quando fechada).
    QWidget* tela(const QString& id) const { return m_telas.value(id); }

    // Para testes: o item de menu ("Relatórios/Estatísticas/Por Rota") e o
    // botão da barra ("Cadastros/Clientes").
    QAction* acaoMenu(const QString& caminho) const;
    QToolButton* botaoBarra(const QString& caminho) const;

    // O login abre quando a janela aparece pela primeira vez (desligável nos testes).
    void setPedeLogin(bool pede) { m_pedeLogin = pede; }

protected:
    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

private:
    void montaMenu();
    void montaBarra();
    void abreLogin();
    void reconectar();
    void abreTela(const Comando& cmd);
    void trazParaFrente(QWidget* tela);
    void ativaTela(QWidget* tela);
    QString textoDasTelas() const;

    QHash<QString, QPointer<QWidget>> m_telas;
    QHash<QString, QAction*> m_acoes;        // caminho do menu -> ação
    QHash<QString, QToolButton*> m_botoes;   // grupo/texto -> botão
    QPointer<TFSenha> m_senha;
    QMenu* m_utilitarios = nullptr;
    bool m_pedeLogin = true;
    bool m_jaMostrada = false;
};

TFPrincipal* Principal();
