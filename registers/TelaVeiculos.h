#pragma once
// Cadastro de veículos: tela de cadastro padrão com pesquisas de grupo,
// transportador e motorista, a grade de custos e a cópia do nome do grupo
// na linha do veículo a cada gravação.
#include "ui/TelaCadastro.h"

class CaixaPesquisa;
class QGridLayout;

class TCadVeiculos : public TCadastro {
    Q_OBJECT
public:
    explicit TCadVeiculos(QWidget* parent = nullptr);

    static DeclaracaoCadastro declaracaoVeiculos();

    // Caixa de pesquisa do campo ("ID_GRUPO", "ID_EMPRESA", "ID_MOTORISTA").
    CaixaPesquisa* caixaPesquisa(const QString& coluna) const;

protected:
    void aoMostrar() override;
    bool antesGravar() override;

private:
    void montaLayout();
    void montaGradeCustos(QGridLayout* grade);
    QWidget* campo(const QString& coluna) const;
};

// Descrição do grupo para a cópia em NOME_GRUPO: a do cadastro de grupos
// aberto na aplicação ou, se o grupo não estiver lá, a do servidor.
QString descricaoGrupo(const QVariant& idGrupo);

