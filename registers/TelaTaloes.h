#pragma once
// Cadastro de talões de cheques: o talão é gravado ao incluir, as folhas são
// geradas ao sair do número final e preenchidas na grade, no lugar.
#include "ui/TelaCadastro.h"

class GradeEdicao;
class ModeloEdicaoDataSet;

class TCadTaloes : public TCadastro {
    Q_OBJECT
public:
    explicit TCadTaloes(QWidget* parent = nullptr);

    static DeclaracaoCadastro declaracaoTela();
    static constexpr int kMaximoFolhas = 1000;

    GradeEdicao* gradeFolhas() const { return m_gradeFolhas; }
    bool talaoNovo() const { return m_novo; }
    void geraFolhas();

protected:
    void aoIncluir() override;
    void depoisGravar() override;
    void aoCancelar() override;
    bool excluiLinha() override;
    void aoAbrirManutencao() override;
    void aoSairCampo(const QString& coluna) override;
    QStringList linhasExclusao() const override;
    void showEvent(QShowEvent* evento) override;

private:
    ClientDataSet* folhas() const;
    void abreFolhasDoTalao();
    bool excluiTalaoComFolhas();
    void desfazFolhasGeradas();
    void excluiFolha(int linha);

    GradeEdicao* m_gradeFolhas = nullptr;
    ModeloEdicaoDataSet* m_modeloFolhas = nullptr;
    bool m_novo = false;
};
