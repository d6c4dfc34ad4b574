/*
 * Implements the cash and voucher movement screen on top of TCadMovimentoSaldo, which receives the
 * cashbox balance settings, the selection function and the report name. Entries of the selected
 * cashbox are edited in the form. NOME_MOTORISTA is kept as a copy of the chosen driver's name,
 * refreshed when the field is left and again before saving. A balances tab lists the daily totals,
 * recalculated when that tab is opened or another cashbox is selected. F5 rebuilds the cashbox
 * balances behind a progress bar and then tells the base class that the balances changed.
 */
#include "settlements/TelaMovimentoCaixa.h"
#include "ui/Comandos.h"
#include "core/DadosTabelas.h"
#include "core/Funcoes.h"
#include "ui/TelaConfirmacao.h"
#include "ui/TelaMensagem.h"
#include "ui/ConstrutoresCampos.h"

#include <QApplication>
#include <QHeaderView>
#include <QProgressBar>
#include <QShortcut>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

RF_TELA(TCadMovCaixa)

namespace {
// Index of the balances tab in paginas(). Opening it, or selecting another cashbox while it is
// open, triggers calculaSaldos().
const int kPaginaSaldos = 2;

// Builds a right-aligned cell with the formatted amount, used for the three money columns of the
// balances grid.
QStandardItem* celula(double valor)
{
    auto* item = new QStandardItem(formataValor(valor));
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}
}

DeclaracaoCadastro TCadMovCaixa::declaracaoTela()
{
    DeclaracaoCadastro d;
    d.classe = QStringLiteral("TCadMovCaixa");
    d.titulo = QStringLiteral("Movimentação Caixa/Vales - ");
    d.nomeCurto = QStringLiteral("LctoCaixa");
    // The filter takes the code of the cashbox selected when declaracaoTela() runs, which here is
    // during construction. Ordering by id after data_mov keeps entries of the same day in id
    // order.
    d.consultaLista = QStringLiteral("select * from lcto_caixa where id_caixa=") + QString::number(caixaSelecionado().codigo)
        + QStringLiteral(" order by data_mov,id_lcto_caixa");
    d.tabelaProximo = QStringLiteral("LCTO_CAIXA");
    d.chaveProximo = QStringLiteral("ID_LCTO_CAIXA");
    d.primeiroCampo = QStringLiteral("ID_MOTORISTA");
    d.colunaConsultaInicial = QStringLiteral("COMPLEMENTO");
    // DATA_MOV is shown but cannot be edited on this screen.
    CampoTela dataMov = campo("DATA_MOV", "Data Mov.");
    dataMov.somenteLeitura = true;
    // Entry or exit is picked from a two-item list whose stored values equal its labels, Entrada
    // and Saida.
    CampoTela tipo = campo("DEB_CRE", "Movimento", false);
    tipo.tipo = TipoEditor::Lista;
    tipo.opcoes = {{"Entrada", "Entrada"}, {"Saida", "Saida"}};
    tipo.largura = 12;
    d.campos = {dataMov, campo("DATA_DOC", "Data Doc.", false), campo("DOCUMENTO2", "Documento", false, 20),
                pesquisa("ID_MOTORISTA", "Motorista",
                         {"Motorista", "ID_MOTORISTA", "NOME", "Motoristas",
                          {col("ID_MOTORISTA", "Código", 8), col("NOME", "Nome", 40)}, {"NOME"}}),
                campo("VALOR", "Valor R$"), tipo, campo("COMPLEMENTO", "Complemento", true, 40)};
    ColunaLista valor = col("VALOR", "Valor", 12);
    // The list shows NOME_MOTORISTA, the copy kept in the row by copiaNomeMotorista, instead of
    // resolving ID_MOTORISTA through a lookup.
    d.lista = {col("DATA_MOV", "Data Mov.", 10), col("COMPLEMENTO", "Complemento", 34), col("DEB_CRE", "Ent/Saida", 8),
               valor, col("NOME_MOTORISTA", "Motorista", 30)};
    d.exclusaoLinha1 = QStringLiteral("Confirma Exclusão do Lançamento:");
    return d;
}

TCadMovCaixa::TCadMovCaixa(QWidget* parent)
    : TCadMovimentoSaldo(declaracaoTela(),
                         {&saldos::kCaixa, &caixaSelecionado, QStringLiteral("Movimentação Caixa/Vales - "),
                          QStringLiteral("Data Movimento"), QStringLiteral("TRelMovCaixa")},
                         parent)
{
    // Four columns (date, inflow, outflow, balance), filled only by calculaSaldos.
    m_modeloSaldos = new QStandardItemModel(0, 4, this);
    m_modeloSaldos->setHorizontalHeaderLabels({"DATA", "ENTRADA", "SAIDA", "SALDO"});
    m_gradeSaldos = criaGradeSaldos(m_modeloSaldos);

    // Barra da reconstrução por cima do rodapé, em qualquer aba.
    m_progresso = new QProgressBar(this);
    m_progresso->setObjectName(QStringLiteral("Progresso"));
    m_progresso->hide();

    // Balances are computed only when their tab is opened, not after every edit.
    connect(paginas(), &QTabWidget::currentChanged, this, [this](int pagina) {
        if (pagina == kPaginaSaldos)
            calculaSaldos();
    });
    // WidgetWithChildrenShortcut makes F5 act only while focus is inside this screen.
    auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    f5->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f5, &QShortcut::activated, this, &TCadMovCaixa::atualizarCaixas);
    resize(860, 540);
}

void TCadMovCaixa::aoMostrar()
{
    abreSeFechado(QStringLiteral("Motorista"), QStringLiteral("select * from motoristas order by nome"));
}

// Asks for the daily totals of cashbox dono() and rebuilds the grid from them. The old rows are
// removed whether or not the call succeeded.
void TCadMovCaixa::calculaSaldos()
{
    mostraAguarde(true);
    QVector<saldos::LinhaSaldo> dias;
    QString erro;
    const bool ok = saldos::totaisDiariosCaixa(Dados()->Conexao(), dono(), {}, &dias, &erro);
    m_modeloSaldos->removeRows(0, m_modeloSaldos->rowCount());
    for (const saldos::LinhaSaldo& d : std::as_const(dias)) {
        auto* data = new QStandardItem(formataData(d.data));
        m_modeloSaldos->appendRow({data, celula(saldos::numero(d.entrada)), celula(saldos::numero(d.saida)),
                                   celula(d.saldo)});
    }
    mostraAguarde(false);
    // The wait indicator comes down before any error message. On success with rows, the grid
    // scrolls to its last row.
    if (!ok)
        MostraErro(erro);
    else if (m_modeloSaldos->rowCount() > 0)
        m_gradeSaldos->scrollToBottom();
}

void TCadMovCaixa::atualizaSelecao()
{
    // The base selection update runs first. The balances are then recalculated only if their tab
    // is the one showing.
    TCadMovimentoSaldo::atualizaSelecao();
    // Outro caixa escolhido com a aba aberta: os totais passam a ser os dele.
    if (paginas()->currentIndex() == kPaginaSaldos)
        calculaSaldos();
}

void TCadMovCaixa::atualizarCaixas()
{
    // The rebuild needs modify permission and a positive cashbox code, then a confirmation that
    // shows that code.
    if (!podeModificar() || dono() <= 0)
        return;
    if (!confirma(QStringLiteral("Atualizar Caixas ?"), QString::number(dono()), QString(), this))
        return;
    // The tabs stay disabled during the rebuild, because processEvents keeps painting the screen
    // while the rebuild runs.
    paginas()->setEnabled(false);
    m_progresso->setValue(0);
    // The bar sits over the footer. At 860 by 540 it lands at x 12, y 500 and is 730 wide; the 100
    // minimum keeps it visible in narrow windows.
    m_progresso->setGeometry(12, height() - 40, std::max(100, width() - 130), 24);
    m_progresso->show();
    m_progresso->raise();
    QString erro;
    const bool ok = saldos::reconstroiCaixa(Dados()->Conexao(), dono(), [this](int atual, int maximo) {
        // A maximum of at least 1 keeps the bar out of QProgressBar's busy mode, which a 0 to 0
        // range would trigger. Excluding user input repaints the bar without handling clicks or
        // keys in the middle of the rebuild.
        m_progresso->setMaximum(std::max(1, maximo));
        m_progresso->setValue(atual);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }, &erro);
    m_progresso->hide();
    paginas()->setEnabled(true);
    if (!ok) {
        MostraErro(erro);
        return;
    }
    // The base class is told the balances changed only after a successful rebuild.
    saldosMudaram();
}

void TCadMovCaixa::copiaNomeMotorista()
{
    // Outside editing this does nothing.
    if (!dados()->emEdicao())
        return;
    const QVariant id = dados()->value(QStringLiteral("ID_MOTORISTA"));
    // The name is looked up in the Motorista dataset. An unknown id leaves NOME_MOTORISTA null,
    // and a found name is cut to the field's declared width.
    const QVariant nome = Dados()->cd(QStringLiteral("Motorista"))->procura(QStringLiteral("ID_MOTORISTA"), id,
                                                                           QStringLiteral("NOME"));
    const int largura = dados()->definicao().campo(QStringLiteral("NOME_MOTORISTA"))->largura;
    dados()->setValue(QStringLiteral("NOME_MOTORISTA"),
                      nome.isNull() ? QVariant() : QVariant(cortaCaracteres(nome.toString(), largura)));
}

// Leaving ID_MOTORISTA refreshes the copied name right away.
void TCadMovCaixa::aoSairCampo(const QString& coluna)
{
    if (coluna == QLatin1String("ID_MOTORISTA"))
        copiaNomeMotorista();
}

bool TCadMovCaixa::antesGravar()
{
    // O nome acompanha o motorista mesmo quando o campo não chegou a perder o foco.
    copiaNomeMotorista();
    // The save is never blocked here.
    return true;
}
