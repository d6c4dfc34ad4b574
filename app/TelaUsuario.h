#pragma once
// Cadastro de usuários sobre a tela de cadastro padrão: lista, login, nova
// senha e a grade de direitos do usuário (acesso e modificação por entrada do
// catálogo).
#include "ui/TelaCadastro.h"

class GradeEdicao;
class QLineEdit;
class ModeloPermissoes;

class TCadUsuarios : public TCadastro {
    Q_OBJECT
public:
    explicit TCadUsuarios(QWidget* parent = nullptr);

    static DeclaracaoCadastro declaracaoTela();

    QLineEdit* EdtLogin = nullptr;
    QLineEdit* EdtSenha = nullptr;   // senha nova; não vem do banco
    GradeEdicao* GridPermissoes = nullptr;

protected:
    void aoMostrar() override;
    void abreLista() override;
    void aoIncluir() override;
    void aoAbrirManutencao() override;
    void aoCancelar() override;
    bool antesGravar() override;
    bool gravaLinha() override;
    void depoisGravar() override;
    bool excluiLinha() override;
    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    bool eventFilter(QObject* alvo, QEvent* evento) override;

private:
    void montaSenha();
    void montaGradePermissoes();

    ClientDataSet* m_permissoes;
    ModeloPermissoes* m_modeloPermissoes = nullptr;
};
