#pragma once
// Tela de cadastro padrão: página de acesso (lista, ordem, consulta, incluir)
// e página de manutenção (campos, gravar, cancelar, excluir), com as regras de
// estado, mensagens e modo somente leitura. Cada cadastro só se declara e,
// quando precisa, sobrescreve os ganchos.
#include "ui/DeclaracaoCadastro.h"
#include "ui/EditoresCampo.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QToolButton;
class ClientDataSet;
class ModeloDataSet;

class TCadastro : public QWidget {
    Q_OBJECT
public:
    TCadastro(DeclaracaoCadastro decl, QWidget* parent = nullptr);
    // Cadastro sobre um objeto de acesso que não está em TDados (usuários).
    TCadastro(DeclaracaoCadastro decl, ClientDataSet* dados, QWidget* parent = nullptr);
    ~TCadastro() override;

    // Direito de modificação atual ("S"/"N"), lido a cada uso.
    static void defineLeitorModificacao(std::function<QString()> leitor);
    static QString modificacao();

    const DeclaracaoCadastro& declaracao() const { return m_decl; }
    ClientDataSet* dados() const { return m_dados; }
    EditorCampo* editor(const QString& coluna) const;

    // Ações dos botões (públicas para atalhos e testes).
    void incluir();
    bool gravar();
    void cancelar();
    void excluir();
    virtual void atualizarLista();
    void consultar(const QString& texto);
    void ordenarPor(const QString& coluna);
    void abrirManutencao();   // duplo clique na lista

    QTabWidget* paginas() const { return m_paginas; }
    QTableView* grade() const { return m_grade; }
    QLineEdit* caixaConsulta() const { return m_consulta; }
    QPushButton* botao(const QString& nome) const;
    QString colunaConsulta() const { return m_colunaConsulta; }

protected:
    // Ganchos para cadastros com comportamento próprio.
    virtual void aoMostrar() {}                       // abre dados de apoio
    virtual void aoIncluir() {}                       // valores iniciais; cancelar a linha desiste da inclusão
    virtual bool antesGravar() { return true; }       // validações próprias
    virtual void depoisGravar() {}
    virtual bool gravaLinha();                        // próximo código (inclusão) e post
    virtual bool excluiLinha();                       // exclusão da linha atual
    virtual void aoSairCampo(const QString& coluna) { Q_UNUSED(coluna); }
    virtual void aoMudarLinha() {}
    virtual void aoAbrirManutencao() {}               // linha existente aberta na manutenção
    virtual void aoCancelar() {}                      // antes de descartar a linha
    virtual QStringList linhasExclusao() const;       // linhas 2 e 3 da confirmação
    virtual void abreLista();                         // ao mostrar: atualiza ou abre a lista

    // Incluir (e gravar ou descartar a linha nova) sem o direito de modificação.
    virtual bool podeIncluir() const { return modificacao() == QLatin1String("S"); }

    // Editor vinculado à coluna, fora da grade de campos: quem chama o posiciona.
    EditorCampo* criaEditorAvulso(const CampoTela& campo, QWidget* pai);

    // Área extra abaixo dos campos, na página "Principal".
    QGridLayout* gradeCampos() const { return m_gradeCampos; }
    QWidget* paginaPrincipal() const { return m_principal; }
    QTabWidget* paginasManutencao() const { return m_paginasManutencao; }
    QWidget* barraAcesso() const { return m_barraAcesso; }
    QHBoxLayout* barraManutencao() const { return m_barraManutencao; }
    // Grade de detalhe com o seu título abaixo dos campos; ela fica com a sobra de altura.
    void poeGradeAbaixoDosCampos(const QString& titulo, QWidget* grade);
    void recarregaCampos();
    virtual void focaPrimeiroCampo();               // ao incluir e ao abrir a manutenção
    void mostraAtencao(const QString& mensagem, QWidget* foco = nullptr);

    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    bool eventFilter(QObject* alvo, QEvent* evento) override;

private:
    void montaTela();
    void montaPaginaAcesso(QWidget* pagina);
    void montaPaginaManutencao(QWidget* pagina);
    void montaCampos();
    EditorCampo* registraEditor(std::unique_ptr<EditorCampo> editor);
    void alargaParaLista();
    void centraliza();
    void ordenaTabulacao();
    void aplicaDireito();
    void vaiParaPagina(int pagina);
    void aoTrocarPagina(int pagina);
    void aoEditorAlterado(EditorCampo* editor);
    void sincronizaGrade();
    bool validaEditores();
    bool podeGravarLinha() const;

    bool exclusaoLivre(const QStringList& linhas);
    void focaVizinho(bool adiante);

    DeclaracaoCadastro m_decl;
    ClientDataSet* m_dados = nullptr;
    ModeloDataSet* m_modelo = nullptr;
    std::vector<std::unique_ptr<EditorCampo>> m_editores;
    QTabWidget* m_paginas = nullptr;
    QTabWidget* m_paginasManutencao = nullptr;
    QWidget* m_principal = nullptr;
    QWidget* m_barraAcesso = nullptr;
    QGridLayout* m_gradeCampos = nullptr;
    QHBoxLayout* m_barraManutencao = nullptr;
    QTableView* m_grade = nullptr;
    QComboBox* m_ordem = nullptr;
    QLineEdit* m_consulta = nullptr;
    QString m_colunaConsulta;
    int m_paginaAtual = 0;
    bool m_trocaPorCodigo = false;
    bool m_gravandoEditor = false;
    bool m_tabulacaoOrdenada = false;
    bool m_alargada = false;
    QString m_ordemLista;      // coluna escolhida para ordenar a lista (vazia: ordem da consulta)
};
