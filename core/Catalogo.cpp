/*
 * Keeps the permission catalogue as static lists built on first call and returned by reference, so
 * every caller shares one copy in a fixed order. catalogoPermissoes has 71 entries in creation
 * order. entradasPosteriores holds 8 of them, and direitosRestritos holds 3 of them, which
 * direitoRestrito looks up.
 */
#include "core/Catalogo.h"

// The exact spelling is the key: accents, spaces and case all count. "Relatorio Camara Fria" and
// "Relatório Camara Fria" would be two different entries. Reordering the list changes the order in
// which entries are created.
const QStringList& catalogoPermissoes()
{
    // C++ initialises a function-local static once, on the first call, even when several threads
    // call at the same time.
    static const QStringList catalogo{
        QStringLiteral("Cadastro Acertos"),
        QStringLiteral("Cadastro Clientes"),
        QStringLiteral("Cadastro Financeiro"),
        QStringLiteral("Cadastro Grupos"),
        QStringLiteral("Cadastro Motoristas"),
        QStringLiteral("Cadastro Observações"),
        QStringLiteral("Cadastro Produtos"),
        QStringLiteral("Cadastro Rotas"),
        QStringLiteral("Cadastro Tabelas Faturamento"),
        QStringLiteral("Cadastro Transportador"),
        QStringLiteral("Cadastro Veículos"),
        QStringLiteral("Custos - Conjuntos"),
        QStringLiteral("Custos Cam. Fria"),
        QStringLiteral("Lançamentos Viagem"),
        QStringLiteral("Lançamentos Financeiro"),
        QStringLiteral("Acertos Motorista"),
        QStringLiteral("Conhecimentos"),
        QStringLiteral("Usuários"),
        QStringLiteral("Relatório Fechamento Cliente"),
        QStringLiteral("Relatório KM Rodados"),
        QStringLiteral("Relatório Cliente/Veíc"),
        QStringLiteral("Relatório Cliente/Fat"),
        QStringLiteral("Relatório Lançamentos"),
        QStringLiteral("Relatório Motoristas"),
        QStringLiteral("Relatório Pedágios"),
        QStringLiteral("Relatório Óleo/Veíc."),
        QStringLiteral("Relatório Por Rota"),
        QStringLiteral("Relatório Lista Rotas"),
        QStringLiteral("Relatório Acertos"),
        QStringLiteral("Relatório Clientes"),
        QStringLiteral("Relatório Deduções"),
        QStringLiteral("Relatório Grupos"),
        QStringLiteral("Relatório Cad. Motoristas"),
        QStringLiteral("Relatório Produtos"),
        QStringLiteral("Relatório Rotas"),
        QStringLiteral("Relatório Tab. Faturam."),
        QStringLiteral("Relatório Transportador"),
        QStringLiteral("Relatório Veículos"),
        QStringLiteral("Cadastro Caixas"),
        QStringLiteral("Cadastro Tipos Entradas"),
        QStringLiteral("Cadastro Tanques"),
        QStringLiteral("Movimento Caixa"),
        QStringLiteral("Movimento Tanque"),
        QStringLiteral("Lançamento Entradas"),
        QStringLiteral("Rel. Conhec. Atrasados"),
        QStringLiteral("Rel. Conhec. Perdidos"),
        QStringLiteral("Rel. Conhec. Financeiro"),
        QStringLiteral("Rel. Conhec. Contabilidade"),
        QStringLiteral("Rel. Conhec. Entrada"),
        QStringLiteral("Relatório de Vales"),
        QStringLiteral("Relatório Mvto Caixa"),
        QStringLiteral("Relatório Mvto Tanque"),
        QStringLiteral("Acertos Camara Fria"),
        QStringLiteral("Saldos Cartões"),
        QStringLiteral("Cadastro Talões"),
        QStringLiteral("Cadastro Grupos Clientes"),
        QStringLiteral("Cadastro Fornecedores"),
        QStringLiteral("Quitação CTRC"),
        QStringLiteral("Quitação Entradas"),
        QStringLiteral("Relatorio Camara Fria"),
        QStringLiteral("Lançamento Entradas - Incluir"),
        QStringLiteral("Conhecimentos - Incluir"),
        QStringLiteral("Rel. Conhec. Sem Pedágio"),
        QStringLiteral("Cadastros Tipos Carga"),
        QStringLiteral("Relatório Tabelas"),
        QStringLiteral("Relatório Óleo Vegetal"),
        QStringLiteral("Relatório Protocolo Entrega"),
        QStringLiteral("Auditoria"),
        QStringLiteral("Movimento fechado"),
        QStringLiteral("Dados da Empresa"),
        QStringLiteral("Conhecimentos Eletrônicos"),
    };
    return catalogo;
}

const QStringList& entradasPosteriores()
{
    // Every item here also appears in catalogoPermissoes, spelled the same way. An entry added
    // only here would be guaranteed at login but missing from the creation order.
    static const QStringList entradas{
        QStringLiteral("Cadastro Fornecedores"),
        QStringLiteral("Quitação CTRC"),
        QStringLiteral("Quitação Entradas"),
        QStringLiteral("Relatorio Camara Fria"),
        QStringLiteral("Lançamento Entradas - Incluir"),
        QStringLiteral("Conhecimentos - Incluir"),
        QStringLiteral("Rel. Conhec. Sem Pedágio"),
        QStringLiteral("Dados da Empresa"),
    };
    return entradas;
}

const QStringList& direitosRestritos()
{
    static const QStringList entradas{QStringLiteral("Auditoria"), QStringLiteral("Movimento fechado"),
                                      QStringLiteral("Conhecimentos Eletrônicos")};
    return entradas;
}

// An exact, case-sensitive match against the three restricted names. For example, "auditoria" in
// lower case is not restricted.
bool direitoRestrito(const QString& entrada) { return direitosRestritos().contains(entrada); }
