/*
 * Shows a grid of one register's records above a two-date period. Confirming reads the current
 * record's key and opens the movement data set for that key and period, plus the balance data set
 * for that key. It then hands code and description to the subclass's define callback, opens the
 * movement screen and closes itself. The constructor only builds widgets and keeps the register's
 * current record equal to the grid's row. showEvent opens or refreshes the register on every show
 * and resets the period, and selecionar depends on that record pointer.
 */
#include "settlements/TelaSelecionaMovimento.h"
#include "ui/Comandos.h"
#include "core/DadosTabelas.h"
#include "core/Funcoes.h"
#include "core/ModeloDataSet.h"
#include "ui/TelaAguardeProcessamento.h"
#include "ui/TelaMensagem.h"
#include "ui/EditoresCampo.h"
#include "ui/GradeLista.h"
#include "reports/FiltroRelatorio.h"
#include "settlements/TelaMovimentoSaldo.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

TFSelecionaMovimento::TFSelecionaMovimento(Tipo tipo, const QVector<ColunaLista>& colunas, QWidget* parent)
    : QWidget(parent), m_tipo(std::move(tipo)), m_cadastro(Dados()->cd(m_tipo.cadastro))
{
    setObjectName(m_tipo.classe);
    setWindowTitle(m_tipo.titulo);
    // Closing the window destroys it, so each opening of the screen works on a new instance.
    setAttribute(Qt::WA_DeleteOnClose);

    m_modelo = new ModeloDataSet(m_cadastro, colunas, this);
    m_grade = new QTableView(this);
    m_grade->setObjectName(QStringLiteral("Grade"));
    m_grade->setModel(m_modelo);
    m_grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grade->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grade->setAlternatingRowColors(true);
    m_grade->verticalHeader()->hide();
    m_grade->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    m_grade->horizontalHeader()->setStretchLastSection(true);
    ajustaLargurasColunas(m_grade, 16);
    connect(m_grade, &QTableView::doubleClicked, this, &TFSelecionaMovimento::selecionar);
    connect(m_grade->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& i) { m_cadastro->setRecNo(i.row()); });

    const auto criaData = [this](const char* nome) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(nome));
        e->setInputMask(mascaraEntradaQt(QStringLiteral("99/99/9999")));
        e->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 12);
        // The filter installed here lets Enter in a date field move to the next field (see
        // eventFilter).
        e->installEventFilter(this);
        return e;
    };
    m_data1 = criaData("DataInicial");
    m_data2 = criaData("DataFinal");
    auto* periodo = new QHBoxLayout;
    periodo->addWidget(new QLabel(QStringLiteral("Período:"), this));
    periodo->addWidget(m_data1);
    periodo->addWidget(new QLabel(QStringLiteral("até"), this));
    periodo->addWidget(m_data2);
    periodo->addStretch();

    auto* selecionar = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("Selecionar"), this);
    selecionar->setObjectName(QStringLiteral("Selecionar"));
    auto* cancelar = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("Cancelar"), this);
    cancelar->setObjectName(QStringLiteral("Cancelar"));
    connect(selecionar, &QPushButton::clicked, this, &TFSelecionaMovimento::selecionar);
    connect(cancelar, &QPushButton::clicked, this, [this] { fechaTela(this); });
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(selecionar);
    botoes->addWidget(cancelar);

    auto* l = new QVBoxLayout(this);
    l->addWidget(m_grade, 1);
    l->addLayout(periodo);
    l->addLayout(botoes);
    resize(460, 360);
}

void TFSelecionaMovimento::showEvent(QShowEvent* evento)
{
    QWidget::showEvent(evento);
    centralizaTela(this);
    // If the shared data set is already open with this same query it is only refreshed; otherwise
    // it may hold another command and is reset and reopened.
    if (m_cadastro->isOpen() && m_cadastro->commandText() == m_tipo.consultaCadastro) {
        m_cadastro->refresh();
    } else {
        m_cadastro->setCommandText(m_tipo.consultaCadastro);
        m_cadastro->open();
    }
    m_cadastro->first();
    // On an empty register no row becomes current, and selecionar then refuses because recNo is
    // negative.
    if (m_cadastro->recNo() >= 0)
        m_grade->setCurrentIndex(m_modelo->index(m_cadastro->recNo(), 0));
    const QDate hoje = QDate::currentDate();
    // Default period runs from day 1 of the current month to today, filled again on every show.
    m_data1->setText(formataData(QDate(hoje.year(), hoje.month(), 1)));
    m_data2->setText(formataData(hoje));
    m_grade->setFocus();
    telaAguardePronta();
}

QDate TFSelecionaMovimento::leData(QLineEdit* campo, bool* ok)
{
    // An unreadable date gives an invalid QDate: the user sees a message, focus goes back to that
    // field and *ok tells the caller to stop.
    const QDate d = ::leData(campo->displayText());
    *ok = d.isValid();
    if (!*ok) {
        mostraMensagem(tituloAtencao(), {filtro::mensagemDataInvalida(campo->displayText())}, this);
        campo->setFocus();
    }
    return d;
}

bool TFSelecionaMovimento::selecionar()
{
    // No current record, as with an empty register: nothing to open.
    if (m_cadastro->recNo() < 0)
        return false;
    bool ok = false;
    // The start date is checked first, so when both are bad only its message shows and focus lands
    // on it.
    const QDate d1 = leData(m_data1, &ok);
    if (!ok)
        return false;
    const QDate d2 = leData(m_data2, &ok);
    if (!ok)
        return false;
    ClientDataSet* movimentos = Dados()->cd(m_tipo.movimentos);
    if (movimentos->emEdicao()) {
        // A tela aberta tem um movimento por gravar: trocar as linhas o perderia.
        mostraMensagem(tituloAtencao(), {QStringLiteral("É Necessário Gravar ou Cancelar!")}, this);
        return false;
    }
    // The code is put into the SQL text between the two fragments; only the dates are bound as
    // parameters.
    const int codigo = m_cadastro->value(m_tipo.chave).toInt();
    const QString numero = QString::number(codigo);
    movimentos->setCommandText(m_tipo.consultaMovimentos + numero + m_tipo.restoMovimentos);
    movimentos->setParam(QStringLiteral("data1"), d1);
    movimentos->setParam(QStringLiteral("data2"), d2);
    // If the movements fail to open, the window stays open and define is not called, so the stored
    // selection is unchanged.
    if (!movimentos->open())
        return false;
    ClientDataSet* saldos = Dados()->cd(m_tipo.saldos);
    saldos->setCommandText(m_tipo.consultaSaldos + numero + m_tipo.restoSaldos);
    saldos->open();
    // The choice is stored before the movement screen opens, so that screen can read it.
    m_tipo.define({codigo, m_cadastro->value(QStringLiteral("DESCRICAO")).toString()});
    executaComando(m_tipo.tela);
    // If the movement screen was already open, atualizaSelecao makes it pick up the new choice.
    if (auto* tela = qobject_cast<TCadMovimentoSaldo*>(telaAberta(m_tipo.tela)))
        tela->atualizaSelecao();
    fechaTela(this);
    return true;
}

bool TFSelecionaMovimento::eventFilter(QObject* alvo, QEvent* evento)
{
    // Enter or Return in either date field is consumed and moves focus onward; other keys and
    // widgets get the default handling.
    if ((alvo == m_data1 || alvo == m_data2) && evento->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(evento)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QWidget::eventFilter(alvo, evento);
}
