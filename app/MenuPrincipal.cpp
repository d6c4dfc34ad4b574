/*
 * Holds the fixed layout of the main window. itensMenu lists the menu entries in display order,
 * including submenus and separators. itensBarra lists the navigation bar buttons by group, with
 * section labels. iconeComando and iconeGrupo map command ids and group names to resource paths
 * under ":/imagens/". The tables are function-local statics, built on first call and returned by
 * reference for the rest of the run. Both tables use the same command id strings, and a command in
 * both may carry different captions, such as "Cliente/Veículo" in the menu and "Cliente/Veíc." on
 * the bar.
 */
#include "app/MenuPrincipal.h"

#include <QHash>

namespace {
// Builds an ItemMenu field by field. The literals are decoded as UTF-8 because the labels contain
// accented characters.
ItemMenu m(const char* menu, const char* sub, const char* texto, const char* comando)
{
    return {QString::fromUtf8(menu), QString::fromUtf8(sub), QString::fromUtf8(texto), QString::fromUtf8(comando)};
}

// Builds an ItemBarra the same way, with group, section, caption and command id in that order.
ItemBarra b(const char* grupo, const char* secao, const char* texto, const char* comando)
{
    return {QString::fromUtf8(grupo), QString::fromUtf8(secao), QString::fromUtf8(texto), QString::fromUtf8(comando)};
}
}

const QVector<ItemMenu>& itensMenu()
{
    // Entries are in display order. An entry with empty text and an empty command is a separator
    // within its menu or submenu. The three "Relatórios" submenus (Conhecimentos, Estatísticas,
    // Cadastrais) each list their items together. Some ids, such as "TCadEmpresa" and
    // "TFAuditoria", have no entry in iconeComando and get its default icon.
    static const QVector<ItemMenu> itens{
        m("Cadastros", "", "Acertos", "TCadAcertos"),
        m("Cadastros", "", "Caixas", "TCadCaixas"),
        m("Cadastros", "", "Clientes", "TCadClientes"),
        m("Cadastros", "", "Dados da Empresa", "TCadEmpresa"),
        m("Cadastros", "", "Financeiro", "TCadFinanceiro"),
        m("Cadastros", "", "Fornecedores", "TCadFornecedores"),
        m("Cadastros", "", "Grupos", "TCadGrupos"),
        m("Cadastros", "", "Grupos Clientes", "TCadGruposClientes"),
        m("Cadastros", "", "Motoristas", "TCadMotoristas"),
        m("Cadastros", "", "Observações", "TCadObservacoes"),
        m("Cadastros", "", "Produtos", "TCadProdutos"),
        m("Cadastros", "", "Rotas", "TCadRotas"),
        m("Cadastros", "", "Tabelas Faturamento", "TCadTabelas"),
        m("Cadastros", "", "Tanques", "TCadTanques"),
        m("Cadastros", "", "Tipos de Entrada", "TCadTiposEntradas"),
        m("Cadastros", "", "Tipos de Cargas", "TCadTiposCargas"),
        m("Cadastros", "", "Transportador", "TCadTransportadores"),
        m("Cadastros", "", "Usuários", "TCadUsuarios"),
        m("Cadastros", "", "Veículos", "TCadVeiculos"),
        m("Lançamentos", "", "Acerto - Camara Fria", "TCadAcertoCamara"),
        m("Lançamentos", "", "Acertos Motoristas", "TCadLctoAcertoMotorista"),
        m("Lançamentos", "", "Conhecimentos", "TFConhecimento"),
        m("Lançamentos", "", "Conhecimentos Eletrônicos", "TFCtes"),
        m("Lançamentos", "", "Viagens", "TCadLancamentos"),
        m("Lançamentos", "", "", ""),
        m("Lançamentos", "", "Entradas", "TCadLctoEntradas"),
        m("Lançamentos", "", "Financeiro", "TCadLctoFinanceiro"),
        m("Lançamentos", "", "", ""),
        m("Lançamentos", "", "Talões de Cheques", "TCadTaloes"),
        m("Movimentação", "", "Caixa/Vales", "TFSelecionaCaixa"),
        m("Movimentação", "", "Tanques", "TFSelecionaTanque"),
        m("Movimentação", "", "Saldos Cartões", "TCadSaldosCartoes"),
        m("Relatórios", "Conhecimentos", "Atrasados", "TRelAtrasados"),
        m("Relatórios", "Conhecimentos", "Perdidos", "TRelPerdidos"),
        m("Relatórios", "Conhecimentos", "Sem Pedágio", "TRelSemPedagio"),
        m("Relatórios", "Conhecimentos", "", ""),
        m("Relatórios", "Conhecimentos", "Contabilidade", "TRelContabilidade"),
        m("Relatórios", "Conhecimentos", "Financeiro", "TRelFinanceiro"),
        m("Relatórios", "Conhecimentos", "", ""),
        m("Relatórios", "Conhecimentos", "Entradas", "TRelEntradas"),
        m("Relatórios", "Estatísticas", "Câmara Fria", "TRelAcertos"),
        m("Relatórios", "Estatísticas", "Cliente/Veículo", "TRelClienteVeiculo"),
        m("Relatórios", "Estatísticas", "Cliente/Faturamento", "TRelClienteFaturamento"),
        m("Relatórios", "Estatísticas", "Fechamento Cliente", "TRelFechamento"),
        m("Relatórios", "Estatísticas", "KM Rodados", "TRelKMRodados"),
        m("Relatórios", "Estatísticas", "Lançamentos", "TRelConferencia"),
        m("Relatórios", "Estatísticas", "Lista Rotas", "TRelListaRotas"),
        m("Relatórios", "Estatísticas", "Motoristas", "TRelResumoMotorista"),
        m("Relatórios", "Estatísticas", "Óleo Vegetal", "TRelOleo"),
        m("Relatórios", "Estatísticas", "Pedágios", "TRelPedagios"),
        m("Relatórios", "Estatísticas", "Por Rota", "TRelPorRota"),
        m("Relatórios", "Estatísticas", "Protocolo Entrega", "TRelProtocolo"),
        m("Relatórios", "Cadastrais", "Rotas", "TRelRotas"),
        m("Relatórios", "Cadastrais", "Tabelas", "TRelTabelas"),
        m("Relatórios", "Cadastrais", "Veículos", "TRelVeiculos"),
        m("Utilitários", "", "Importar Dados", "TFImportacao"),
        m("Utilitários", "", "Auditoria", "TFAuditoria"),
        m("Utilitários", "", "Movimento fechado", "TFMovimentoFechado"),
        m("Utilitários", "", "Backup agora", "TFBackup"),
    };
    // The reference stays valid for the whole program, because the vector is static.
    return itens;
}

const QVector<ItemBarra>& itensBarra()
{
    // Buttons are grouped in the order of gruposBarra. A non-empty secao starts a labelled section
    // that holds that button and the following buttons with an empty secao. For example,
    // "Conhecimentos" covers Atrasados through Entradas until "Estatísticas" starts. Captions are
    // shortened to fit the bar, and some menu commands, such as "TCadUsuarios", have no button.
    static const QVector<ItemBarra> itens{
        b("Relatórios", "Conhecimentos", "Atrasados", "TRelAtrasados"),
        b("Relatórios", "", "Perdidos", "TRelPerdidos"),
        b("Relatórios", "", "Financeiro", "TRelFinanceiro"),
        b("Relatórios", "", "Contabilidade", "TRelContabilidade"),
        b("Relatórios", "", "Entradas", "TRelEntradas"),
        b("Relatórios", "Estatísticas", "Camara Fria", "TRelAcertos"),
        b("Relatórios", "", "Cliente/Veíc.", "TRelClienteVeiculo"),
        b("Relatórios", "", "Cliente/Fatur.", "TRelClienteFaturamento"),
        b("Relatórios", "", "Fech. Cliente", "TRelFechamento"),
        b("Relatórios", "", "KM Rodados", "TRelKMRodados"),
        b("Relatórios", "", "Lançamentos", "TRelConferencia"),
        b("Relatórios", "", "Motoristas", "TRelResumoMotorista"),
        b("Relatórios", "", "Óleo Vegetal", "TRelOleo"),
        b("Relatórios", "", "Pedágios", "TRelPedagios"),
        b("Relatórios", "", "Por Rota", "TRelPorRota"),
        b("Relatórios", "", "Prot. Entrega", "TRelProtocolo"),
        b("Relatórios", "", "Lista Rotas", "TRelListaRotas"),
        b("Relatórios", "Cadastros", "Veículos", "TRelVeiculos"),
        b("Relatórios", "", "Rotas", "TRelRotas"),
        b("Movimentação", "", "Caixa/Vales", "TFSelecionaCaixa"),
        b("Movimentação", "", "Tanques", "TFSelecionaTanque"),
        b("Movimentação", "", "Saldos Cartões", "TCadSaldosCartoes"),
        b("Lançamentos", "", "Viagens", "TCadLancamentos"),
        b("Lançamentos", "", "Acertos", "TCadAcertoCamara"),
        b("Lançamentos", "", "Acerto Motorista", "TCadLctoAcertoMotorista"),
        b("Lançamentos", "", "Conhecimentos", "TFConhecimento"),
        b("Lançamentos", "", "Financeiro", "TCadLctoFinanceiro"),
        b("Cadastros", "", "Clientes", "TCadClientes"),
        b("Cadastros", "", "Motoristas", "TCadMotoristas"),
        b("Cadastros", "", "Fornecedores", "TCadFornecedores"),
        b("Cadastros", "", "Rotas", "TCadRotas"),
        b("Cadastros", "", "Tab. Faturamento", "TCadTabelas"),
        b("Cadastros", "", "Veículos", "TCadVeiculos"),
        b("Cadastros", "", "Talões / Cheques", "TCadTaloes"),
    };
    return itens;
}

// The group order of the bar. These strings must match ItemBarra::grupo and the keys of iconeGrupo
// exactly, accents included. A new list is returned on every call.
QStringList gruposBarra()
{
    return {QStringLiteral("Relatórios"), QStringLiteral("Movimentação"), QStringLiteral("Lançamentos"),
            QStringLiteral("Cadastros")};
}

// Several commands share one file, such as caixa.png or rota.svg, and "TFBackup" uses
// importar.png. SVG and PNG files are mixed, so the extension is part of the mapped name.
QString iconeComando(const QString& comando)
{
    static const QHash<QString, QString> icones{
        {QStringLiteral("TCadClientes"), QStringLiteral("clientes.png")},
        {QStringLiteral("TCadMotoristas"), QStringLiteral("motorista.png")},
        {QStringLiteral("TCadFornecedores"), QStringLiteral("fornecedores.png")},
        {QStringLiteral("TCadRotas"), QStringLiteral("rota.svg")},
        {QStringLiteral("TCadTabelas"), QStringLiteral("planilha.png")},
        {QStringLiteral("TCadVeiculos"), QStringLiteral("caminhao.svg")},
        {QStringLiteral("TCadTaloes"), QStringLiteral("cheque.svg")},
        {QStringLiteral("TCadUsuarios"), QStringLiteral("usuarios.png")},
        {QStringLiteral("TCadTanques"), QStringLiteral("combustivel.svg")},
        {QStringLiteral("TCadCaixas"), QStringLiteral("caixa.png")},
        {QStringLiteral("TCadLancamentos"), QStringLiteral("caminhao.svg")},
        {QStringLiteral("TCadAcertoCamara"), QStringLiteral("camara.svg")},
        {QStringLiteral("TCadLctoAcertoMotorista"), QStringLiteral("motorista.png")},
        {QStringLiteral("TFConhecimento"), QStringLiteral("conhecimento.png")},
        {QStringLiteral("TCadLctoFinanceiro"), QStringLiteral("caixa.png")},
        {QStringLiteral("TCadLctoEntradas"), QStringLiteral("entrada.png")},
        {QStringLiteral("TFSelecionaCaixa"), QStringLiteral("caixa.png")},
        {QStringLiteral("TFSelecionaTanque"), QStringLiteral("combustivel.svg")},
        {QStringLiteral("TCadSaldosCartoes"), QStringLiteral("cartao.svg")},
        {QStringLiteral("TRelAcertos"), QStringLiteral("camara.svg")},
        {QStringLiteral("TRelVeiculos"), QStringLiteral("caminhao.svg")},
        {QStringLiteral("TRelRotas"), QStringLiteral("rota.svg")},
        {QStringLiteral("TRelListaRotas"), QStringLiteral("rota.svg")},
        {QStringLiteral("TRelPorRota"), QStringLiteral("rota.svg")},
        {QStringLiteral("TRelPedagios"), QStringLiteral("pedagio.svg")},
        {QStringLiteral("TRelKMRodados"), QStringLiteral("velocimetro.svg")},
        {QStringLiteral("TRelResumoMotorista"), QStringLiteral("motorista.png")},
        {QStringLiteral("TRelOleo"), QStringLiteral("combustivel.svg")},
        {QStringLiteral("TRelFechamento"), QStringLiteral("clientes.png")},
        {QStringLiteral("TRelClienteVeiculo"), QStringLiteral("clientes.png")},
        {QStringLiteral("TRelClienteFaturamento"), QStringLiteral("planilha.png")},
        {QStringLiteral("TRelProtocolo"), QStringLiteral("protocolo.png")},
        {QStringLiteral("TRelAtrasados"), QStringLiteral("atrasado.png")},
        {QStringLiteral("TRelPerdidos"), QStringLiteral("perdido.png")},
        {QStringLiteral("TRelConferencia"), QStringLiteral("relatorio.png")},
        {QStringLiteral("TRelEntradas"), QStringLiteral("entrada.png")},
        {QStringLiteral("TFImportacao"), QStringLiteral("importar.png")},
        {QStringLiteral("TFBackup"), QStringLiteral("importar.png")},
    };
    // Fallback for ids missing from the table: ids starting with "TCad" get cadastro.png and all
    // others get relatorio.png. For example, "TCadEmpresa" becomes ":/imagens/cadastro.png" and
    // "TFAuditoria" becomes ":/imagens/relatorio.png".
    const QString padrao = comando.startsWith(QLatin1String("TCad")) ? QStringLiteral("cadastro.png") : QStringLiteral("relatorio.png");
    return QStringLiteral(":/imagens/") + icones.value(comando, padrao);
}

QString iconeGrupo(const QString& grupo)
{
    static const QHash<QString, QString> icones{
        {QStringLiteral("Relatórios"), QStringLiteral("relatorio.png")},
        {QStringLiteral("Movimentação"), QStringLiteral("caixa.png")},
        {QStringLiteral("Lançamentos"), QStringLiteral("conhecimento.png")},
        {QStringLiteral("Cadastros"), QStringLiteral("clientes.png")},
    };
    // An unknown group makes value() return an empty string, so the result is the bare
    // ":/imagens/" prefix.
    return QStringLiteral(":/imagens/") + icones.value(grupo);
}
