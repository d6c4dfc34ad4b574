/*
 * Base behaviour for movement screens that keep daily balances. The constructor moves the Incluir
 * button onto preparaInclusao and adds the date field and the report button to the list bar. It
 * also adds a "Saldos" tab with a hidden wait panel. An inclusion goes like this: Incluir puts
 * today's date in the field, Enter there calls aoConfirmarData, which by default calls
 * iniciaMovimento with "Saida", and that stores the date and type before incluir, so aoIncluir can
 * copy them into the new row. Saving and deleting go through comSaldo, which runs the action
 * inside saldos::GravacaoComSaldo for the selected owner and calls saldosMudaram only on success.
 */
#include "settlements/TelaMovimentoSaldo.h"
#include "core/DadosTabelas.h"
#include "core/Funcoes.h"
#include "ui/Comandos.h"
#include "ui/TelaMensagem.h"
#include "ui/EditoresCampo.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

TCadMovimentoSaldo::TCadMovimentoSaldo(DeclaracaoCadastro decl, Tipo tipo, QWidget* parent)
    : TCadastro(std::move(decl), parent), m_tipo(std::move(tipo))
{
    // "&Incluir" aqui só prepara a data: o movimento começa com Enter nela.
    QPushButton* incluir = botao(QStringLiteral("Incluir"));
    // Without this disconnect, the base inclusion would start at once. Here a new row only starts
    // from Enter in the date field.
    disconnect(incluir, &QPushButton::clicked, this, &TCadastro::incluir);
    connect(incluir, &QPushButton::clicked, this, &TCadMovimentoSaldo::preparaInclusao);

    m_data = new QLineEdit(barraAcesso());
    m_data->setObjectName(QStringLiteral("DataMovimento"));
    m_data->setInputMask(mascaraEntradaQt(QStringLiteral("99/99/9999")));
    // The width comes from a sample one digit longer than the mask, plus 12 pixels, so the whole
    // masked date stays visible.
    m_data->setFixedWidth(m_data->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 12);
    m_data->installEventFilter(this);
    auto* rotulo = new QLabel(m_tipo.rotuloData, barraAcesso());
    rotulo->setBuddy(m_data);
    adicionaNaBarra(rotulo);
    adicionaNaBarra(m_data);

    m_relatorio = new QToolButton(barraAcesso());
    m_relatorio->setObjectName(QStringLiteral("Relatorio"));
    m_relatorio->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    m_relatorio->setToolTip(QStringLiteral("Relatório"));
    connect(m_relatorio, &QToolButton::clicked, this, &TCadMovimentoSaldo::abreRelatorio);
    // Inserted before the bar layout's last item. Nothing is added if the bar's layout is not a
    // QHBoxLayout.
    if (auto* l = qobject_cast<QHBoxLayout*>(barraAcesso()->layout()))
        l->insertWidget(l->count() - 1, m_relatorio);

    m_saldos = new QWidget;
    m_saldos->setObjectName(QStringLiteral("Saldos"));
    auto* l = new QVBoxLayout(m_saldos);
    m_aguarde = new QLabel(QStringLiteral("Atualizando Saldos - Aguarde"), m_saldos);
    m_aguarde->setAlignment(Qt::AlignCenter);
    m_aguarde->setStyleSheet(QStringLiteral("QLabel { background: #fff8d0; border: 1px solid #c8b060; padding: 8px; "
                                            "font-weight: bold; }"));
    m_aguarde->hide();
    l->addWidget(m_aguarde);
    paginas()->addTab(m_saldos, QStringLiteral("Saldos"));
}

void TCadMovimentoSaldo::adicionaNaBarra(QWidget* w)
{
    // Depois do "&Incluir" e do que já foi posto, antes dos botões da direita.
    if (auto* l = qobject_cast<QHBoxLayout*>(barraAcesso()->layout())) {
        // m_posicaoBarra starts at 1, and each call uses two slots. The first call puts the
        // spacing at 1 and the widget at 2, the next uses 3 and 4, so widgets keep the order in
        // which they were added.
        l->insertSpacing(m_posicaoBarra++, 8);
        l->insertWidget(m_posicaoBarra++, w);
    }
}

void TCadMovimentoSaldo::showEvent(QShowEvent* evento)
{
    // The right is stored before the title is refreshed and the base show runs, and podeModificar
    // and aplicaDireitoMovimento depend on it.
    m_direito = modificacao();
    atualizaSelecao();
    TCadastro::showEvent(evento);
    aplicaDireitoMovimento();
}

void TCadMovimentoSaldo::aplicaDireitoMovimento()
{
    m_data->setEnabled(podeModificar());
}

void TCadMovimentoSaldo::atualizaSelecao()
{
    setWindowTitle(m_tipo.prefixoTitulo + m_tipo.selecionado().descricao);
    if (parentWidget() && parentWidget()->isWindow())
        parentWidget()->setWindowTitle(windowTitle());
}

void TCadMovimentoSaldo::preparaInclusao()
{
    if (!podeModificar())
        return;
    m_data->setText(formataData(QDate::currentDate()));
    m_data->setFocus();
    m_data->selectAll();
}

bool TCadMovimentoSaldo::iniciaMovimento(const QString& tipo)
{
    // Refused without the right, or while the dataset is already in edit, so a row being typed is
    // never replaced by a new one.
    if (!podeModificar() || dados()->emEdicao())
        return false;
    bool ok = false;
    // The displayed text, mask placeholders included, goes to leData. Only the validity of the
    // returned date decides.
    const QDate data = leData(m_data->displayText(), &ok);
    if (!data.isValid()) {
        mostraAtencao(QStringLiteral("Data inválida!"), m_data);
        return false;
    }
    m_dataInicio = data;
    m_tipoInicio = tipo;
    incluir();
    // True only if incluir really left the dataset inserting, because the base inclusion may
    // decline.
    return dados()->state() == ClientDataSet::Estado::Insercao;
}

void TCadMovimentoSaldo::aoIncluir()
{
    // The document date starts equal to the movement date and can be changed afterwards.
    dados()->setValue(QStringLiteral("DATA_MOV"), m_dataInicio);
    dados()->setValue(QStringLiteral("DATA_DOC"), m_dataInicio);
    dados()->setValue(QStringLiteral("DEB_CRE"), m_tipoInicio);
}

void TCadMovimentoSaldo::aoConfirmarData()
{
    iniciaMovimento(QStringLiteral("Saida"));
}

bool TCadMovimentoSaldo::eventFilter(QObject* alvo, QEvent* evento)
{
    if (alvo == m_data && evento->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(evento)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            aoConfirmarData();
            return true;
        }
    }
    return TCadastro::eventFilter(alvo, evento);
}

bool TCadMovimentoSaldo::comSaldo(Acao acao)
{
    // A new GravacaoComSaldo is built for each call from this screen's balance table, the current
    // dataset, the named connection and the owner code of the selected caixa/tanque.
    saldos::GravacaoComSaldo gravacao(*m_tipo.tabela, *dados(), QLatin1String(TDados::NomeConexao), dono());
    QString erro;
    // Calls grava or exclui through the member pointer. A failure with empty error text returns
    // false without any message.
    if (!(gravacao.*acao)(&erro)) {
        if (!erro.isEmpty())
            MostraErro(erro);
        return false;
    }
    saldosMudaram();
    return true;
}

bool TCadMovimentoSaldo::gravaLinha()
{
    return comSaldo(&saldos::GravacaoComSaldo::grava);
}

bool TCadMovimentoSaldo::excluiLinha()
{
    return comSaldo(&saldos::GravacaoComSaldo::exclui);
}

QStringList TCadMovimentoSaldo::linhasExclusao() const
{
    // Two confirmation lines: the key value, then the movement date and the complement separated
    // by two spaces.
    return {dados()->value(dados()->chave()).toString(),
            formataData(dados()->value(QStringLiteral("DATA_MOV")).toDate()) + QStringLiteral("  ")
                + dados()->value(QStringLiteral("COMPLEMENTO")).toString()};
}

QTableView* TCadMovimentoSaldo::criaGradeSaldos(QAbstractItemModel* modelo)
{
    auto* grade = new QTableView(m_saldos);
    grade->setObjectName(QStringLiteral("GradeSaldos"));
    grade->setModel(modelo);
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->setAlternatingRowColors(true);
    grade->verticalHeader()->hide();
    grade->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // Every column of the model gets the same fixed width of 120 pixels.
    for (int i = 0; i < modelo->columnCount(); ++i)
        grade->setColumnWidth(i, 120);
    m_saldos->layout()->addWidget(grade);
    return grade;
}

void TCadMovimentoSaldo::abreSeFechado(const QString& nomeCurto, const QString& consulta)
{
    ClientDataSet* cd = Dados()->cd(nomeCurto);
    // Only a closed dataset gets the query, so an open one keeps its current query and position.
    if (!cd->isOpen()) {
        cd->setCommandText(consulta);
        cd->open();
    }
}

void TCadMovimentoSaldo::mostraAguarde(bool visivel)
{
    m_aguarde->setVisible(visivel);
    // Só redesenha: nada do usuário entra enquanto o cálculo roda.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TCadMovimentoSaldo::abreRelatorio()
{
    executaComando(m_tipo.relatorio);
}
