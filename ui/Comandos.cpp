/*
 * Keeps the application's command catalogue and the registry of screen factories, and wires
 * command execution to a navigation callback set from outside. comandos() is a fixed table looked
 * up by id; registraTela/fabricaTela map ids to factories; executaComando and telaAberta forward
 * to whatever Navegacao was installed and do nothing without it. The second half sizes and centres
 * screens, either inside an MDI area's viewport or on the monitor of the main window.
 */
#include "ui/Comandos.h"

#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QLayout>
#include <QScreen>
#include <QWidget>

namespace {
// Shorthand for the table rows: most commands open as child windows and need no modification
// right.
Comando c(const char* id, const char* catalogo, Espera espera, TipoJanela janela = TipoJanela::Filha,
          bool exigeModificacao = false)
{
    return {QString::fromUtf8(id), QString::fromUtf8(catalogo), espera, janela, exigeModificacao};
}

QHash<QString, FabricaTela>& fabricas()
{
    // Function-local statics are created on first use, avoiding dependence on the order other
    // files' globals are initialised.
    static QHash<QString, FabricaTela> f;
    return f;
}

Navegacao& navegacao()
{
    static Navegacao n;
    return n;
}
}

void defineNavegacao(Navegacao nova) { navegacao() = std::move(nova); }

void executaComando(const QString& id)
{
    // Without an installed navigation, commands are silently ignored and telaAberta reports no
    // screen.
    if (navegacao().executa)
        navegacao().executa(id);
}

QWidget* telaAberta(const QString& id) { return navegacao().tela ? navegacao().tela(id) : nullptr; }

const QVector<Comando>& comandos()
{
    using E = Espera;
    // Built once and never changed, so pointers returned by comando() stay valid for the whole
    // run.
    static const QVector<Comando> tabela{
        c("TCadAcertos", "Cadastro Acertos", E::Sim),
        c("TCadCaixas", "Cadastro Caixas", E::Sim),
        c("TCadClientes", "Cadastro Clientes", E::Sim),
        c("TCadFinanceiro", "Cadastro Financeiro", E::Sim),
        c("TCadFornecedores", "Cadastro Fornecedores", E::Sim),
        c("TCadGrupos", "Cadastro Grupos", E::Sim),
        c("TCadGruposClientes", "Cadastro Grupos Clientes", E::Sim),
        c("TCadMotoristas", "Cadastro Motoristas", E::Sim),
        c("TCadObservacoes", "Cadastro Observações", E::Sim),
        c("TCadProdutos", "Cadastro Produtos", E::Sim),
        c("TCadRotas", "Cadastro Rotas", E::Sim),
        c("TCadTabelas", "Cadastro Tabelas Faturamento", E::Sim),
        c("TCadTanques", "Cadastro Tanques", E::Sim),
        c("TCadTiposEntradas", "Cadastro Tipos Entradas", E::Sim),
        c("TCadTiposCargas", "Cadastros Tipos Carga", E::Sim),
        c("TCadTransportadores", "Cadastro Transportador", E::Sim),
        c("TCadUsuarios", "Usuários", E::Sim),
        c("TCadEmpresa", "Dados da Empresa", E::Nao),
        c("TCadVeiculos", "Cadastro Veículos", E::Sim),
        c("TCadAcertoCamara", "Acertos Camara Fria", E::Sim),
        c("TCadLctoAcertoMotorista", "Acertos Motorista", E::Sim),
        c("TFConhecimento", "Conhecimentos", E::Sim, TipoJanela::Independente),
        c("TFCtes", "Conhecimentos Eletrônicos", E::Nao),
        c("TCadLancamentos", "Lançamentos Viagem", E::Sim),
        c("TCadLctoEntradas", "Lançamento Entradas", E::Sim),
        c("TCadLctoFinanceiro", "Lançamentos Financeiro", E::Sim),
        c("TCadTaloes", "Cadastro Talões", E::Sim),
        c("TFSelecionaCaixa", "Movimento Caixa", E::Nao),
        c("TFSelecionaTanque", "Movimento Tanque", E::Nao),
        // Abertas pela seleção (com o direito que ela deixou) e pelo botão do movimento.
        c("TCadMovCaixa", "", E::Sim),
        c("TCadMovTanque", "", E::Sim),
        c("TRelMovCaixa", "", E::Nao),
        c("TRelMovTanque", "", E::Nao),
        c("TCadSaldosCartoes", "Saldos Cartões", E::Nao),
        c("TRelAtrasados", "Rel. Conhec. Atrasados", E::Nao),
        c("TRelPerdidos", "Rel. Conhec. Perdidos", E::Nao),
        c("TRelSemPedagio", "Rel. Conhec. Sem Pedágio", E::Nao),
        c("TRelContabilidade", "Rel. Conhec. Contabilidade", E::Nao),
        c("TRelFinanceiro", "Rel. Conhec. Financeiro", E::Nao),
        c("TRelEntradas", "Rel. Conhec. Entrada", E::Nao),
        c("TRelAcertos", "Relatorio Camara Fria", E::Nao),
        c("TRelClienteVeiculo", "Relatório Cliente/Veíc", E::Nao),
        c("TRelClienteFaturamento", "Relatório Cliente/Fat", E::Nao),
        c("TRelFechamento", "Relatório Fechamento Cliente", E::Nao),
        c("TRelKMRodados", "Relatório KM Rodados", E::Nao),
        c("TRelConferencia", "Relatório Lançamentos", E::Nao),
        c("TRelListaRotas", "Relatório Lista Rotas", E::Nao),
        c("TRelResumoMotorista", "Relatório Motoristas", E::Nao),
        c("TRelOleo", "Relatório Óleo Vegetal", E::Nao),
        c("TRelPedagios", "Relatório Pedágios", E::Nao),
        c("TRelPorRota", "Relatório Por Rota", E::SoPelaBarra),
        c("TRelProtocolo", "Relatório Protocolo Entrega", E::Nao),
        c("TRelRotas", "Relatório Rotas", E::Nao),
        c("TRelTabelas", "Relatório Tabelas", E::Nao),
        c("TRelVeiculos", "Relatório Veículos", E::Nao),
        // Substitui 28 tabelas: administrador com modificação, como na linha de comando.
        c("TFImportacao", "Usuários", E::Nao, TipoJanela::SempreNoTopo, true),
        c("TFAuditoria", "Auditoria", E::Nao),
        c("TFMovimentoFechado", "Movimento fechado", E::Nao),
        // Só o administrador (acesso a "Usuários") faz cópias de segurança.
        c("TFBackup", "Usuários", E::Nao, TipoJanela::SempreNoTopo),
    };
    return tabela;
}

const Comando* comando(const QString& id)
{
    // Linear search; the first row with the id wins, and an unknown id yields nullptr.
    for (const Comando& cmd : comandos())
        if (cmd.id == id)
            return &cmd;
    return nullptr;
}

void registraTela(const QString& id, FabricaTela fabrica)
{
    // Registering an empty factory removes the id, so telaDisponivel then reports false.
    if (fabrica)
        fabricas().insert(id, std::move(fabrica));
    else
        fabricas().remove(id);
}

FabricaTela fabricaTela(const QString& id) { return fabricas().value(id); }
// An unregistered id gives a default-constructed, empty factory, which converts to false.
bool telaDisponivel(const QString& id) { return bool(fabricas().value(id)); }

void fechaTela(QWidget* tela)
{
    if (!tela)
        return;
    // A screen shown inside an MDI sub-window is closed through the sub-window so the frame goes
    // too.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(tela->parentWidget()))
        sub->close();
    else
        tela->close();
}

namespace {
// Moldura de uma janela de nível superior antes de ser mostrada (título e bordas
// só existem depois): reserva para que a janela inteira fique no monitor.
const QMargins kMolduraPrevista(8, 36, 8, 8);

// Tamanho que a janela quer (o do layout quando ainda não foi mostrada),
// limitado ao espaço livre, e posição centrada em `centro` sem sair dele.
void posicionaDentro(QWidget* janela, const QRect& livreTotal, QPoint centro)
{
    const bool superior = janela->isWindow();
    // Top-level windows get the free area shrunk by the predicted frame, so the computed rectangle
    // is for the client area.
    const QRect livre = superior ? livreTotal.marginsRemoved(kMolduraPrevista) : livreTotal;
    if (QLayout* l = janela->layout())
        l->activate();
    // WA_Resized means someone already set a size, which is kept; otherwise the freshly activated
    // layout's size hint is used.
    QSize tamanho = janela->testAttribute(Qt::WA_Resized) ? janela->size() : janela->sizeHint();
    // Grows to the minimum hint, then shrinks to the free area; the hard minimumSize applied next
    // wins even if it does not fit.
    tamanho = tamanho.expandedTo(janela->minimumSizeHint()).boundedTo(livre.size());
    janela->resize(tamanho.expandedTo(janela->minimumSize()));
    if (centro.isNull())
        centro = livre.center();
    QRect alvo(QPoint(0, 0), janela->size());
    alvo.moveCenter(centro);
    // Não passa da direita/baixo e, prioritário, não começa antes da esquerda/topo.
    alvo.moveRight(qMin(alvo.right(), livre.right()));
    alvo.moveBottom(qMin(alvo.bottom(), livre.bottom()));
    alvo.moveLeft(qMax(alvo.left(), livre.left()));
    alvo.moveTop(qMax(alvo.top(), livre.top()));
    // For top-level windows the predicted frame's left and top are subtracted so the frame, not
    // the client area, starts at the computed point.
    janela->move(superior ? alvo.topLeft() - QPoint(kMolduraPrevista.left(), kMolduraPrevista.top()) : alvo.topLeft());
}
}

void centralizaTela(QWidget* tela)
{
    if (!tela)
        return;
    QWidget* janela = tela;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(tela->parentWidget()))
        janela = sub;
    // A sub-window's parent is the area's viewport, whose parent is the QMdiArea; such screens are
    // centred in the viewport in local coordinates.
    if (auto* area = qobject_cast<QMdiArea*>(janela->parentWidget() ? janela->parentWidget()->parentWidget() : nullptr)) {
        posicionaDentro(janela, QRect(QPoint(0, 0), area->viewport()->size()), {});
        return;
    }
    // Janela independente: no monitor da janela principal, centrada sobre ela.
    QWidget* principal = tela->window() != tela ? tela->window() : tela->parentWidget();
    if (principal)
        principal = principal->window();
    QScreen* monitor = principal ? principal->screen() : janela->screen();
    if (!monitor)
        return;
    janela->setScreen(monitor);
    // Centred over the main window's frame when there is one, otherwise in the middle of the
    // monitor, always clamped to the monitor's available area.
    const QRect centro = principal ? principal->frameGeometry() : monitor->availableGeometry();
    posicionaDentro(janela, monitor->availableGeometry(), centro.center());
}
