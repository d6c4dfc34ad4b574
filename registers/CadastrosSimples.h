#pragma once
// Os doze cadastros simples: só declaração sobre a tela de cadastro padrão.
#include "ui/TelaCadastro.h"

#define RF_CADASTRO_SIMPLES(Classe)                                   \
    class Classe : public TCadastro {                                 \
    public:                                                           \
        explicit Classe(QWidget* parent = nullptr);                   \
    };

RF_CADASTRO_SIMPLES(TCadAcertos)
RF_CADASTRO_SIMPLES(TCadCaixas)
RF_CADASTRO_SIMPLES(TCadFinanceiro)
RF_CADASTRO_SIMPLES(TCadGrupos)
RF_CADASTRO_SIMPLES(TCadGruposClientes)
RF_CADASTRO_SIMPLES(TCadObservacoes)
RF_CADASTRO_SIMPLES(TCadProdutos)
RF_CADASTRO_SIMPLES(TCadTanques)
RF_CADASTRO_SIMPLES(TCadTiposEntradas)
RF_CADASTRO_SIMPLES(TCadTransportadores)
RF_CADASTRO_SIMPLES(TCadFornecedores)
RF_CADASTRO_SIMPLES(TCadTiposCargas)

#undef RF_CADASTRO_SIMPLES

// Declarações, na ordem da tabela de cadastros simples (para testes e menus).
const QVector<DeclaracaoCadastro>& declaracoesCadastrosSimples();
// Cria a tela pela classe ("TCadCaixas"); nullptr quando não é um cadastro simples.
TCadastro* criaCadastroSimples(const QString& classe, QWidget* pai);
