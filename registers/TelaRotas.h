#pragma once
// Cadastro de rotas: origem e destino de um cliente, distâncias, diárias e os
// fretes por classe de caminhão, preenchidos pela tabela de faturamento.
#include "ui/TelaCadastro.h"

class TCadRotas : public TCadastro {
    Q_OBJECT
public:
    explicit TCadRotas(QWidget* parent = nullptr);

    static DeclaracaoCadastro declaracaoTela();

protected:
    void aoMostrar() override;
    void aoIncluir() override;
    bool antesGravar() override;
    void aoSairCampo(const QString& coluna) override;
    QStringList linhasExclusao() const override;
    void showEvent(QShowEvent* evento) override;

private:
    void montaManutencao();
    void precificaPelaTabela();
};
