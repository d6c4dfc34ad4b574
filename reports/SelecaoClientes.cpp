/*
 * A two-table client picker. carrega fills the registered list from the clientes table, and rows
 * are copied into the selected list by the buttons, by a double click or by adicionaCodigo. Each
 * row keeps the client code as a qint64 in the Qt::UserRole data of its first cell; duplicate
 * checks, adicionaCodigo and codigos all read that value. The selected list never holds the same
 * code twice, and reloading the registered list leaves the selection as it is.
 */
#include "reports/SelecaoClientes.h"

#include "core/DadosTabelas.h"
#include "ui/TelaMensagem.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QTableWidget* tabela(QWidget* pai)
{
    // The table is read-only with whole-row, single selection, so currentRow is the one row the
    // add and remove buttons act on.
    auto* t = new QTableWidget(0, 3, pai);
    t->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Razão"), QStringLiteral("Cidade")});
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->verticalHeader()->hide();
    t->verticalHeader()->setDefaultSectionSize(t->fontMetrics().height() + 4);
    t->setColumnWidth(0, 50);
    t->setColumnWidth(1, 190);
    t->horizontalHeader()->setStretchLastSection(true);
    t->setMinimumSize(400, 130);
    return t;
}

void poeLinha(QTableWidget* t, int linha, const QVariant& codigo, const QString& razao, const QString& cidade)
{
    auto* c = new QTableWidgetItem(codigo.toString());
    // The code is stored as a number beside the displayed text, so lookups compare integers, not
    // strings.
    c->setData(Qt::UserRole, codigo.toLongLong());
    c->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    t->setItem(linha, 0, c);
    t->setItem(linha, 1, new QTableWidgetItem(razao));
    t->setItem(linha, 2, new QTableWidgetItem(cidade));
}
}

SelecaoClientes::SelecaoClientes(QWidget* parent)
    : QWidget(parent)
{
    auto* grade = new QGridLayout(this);
    grade->setContentsMargins(0, 0, 0, 0);
    m_cadastrados = tabela(this);
    m_selecionados = tabela(this);
    grade->addWidget(new QLabel(QStringLiteral("Clientes Cadastrados"), this), 0, 0);
    grade->addWidget(m_cadastrados, 1, 0);
    grade->addWidget(new QLabel(QStringLiteral("Clientes Selecionados"), this), 2, 0);
    grade->addWidget(m_selecionados, 3, 0);

    auto* botoes = new QVBoxLayout;
    // Each call adds one tool button to the vertical column and connects its click to the given
    // member slot.
    const auto botao = [&](const char* texto, const char* dica, void (SelecaoClientes::*acao)()) {
        auto* b = new QToolButton(this);
        b->setText(QString::fromUtf8(texto));
        b->setToolTip(QString::fromUtf8(dica));
        b->setMinimumWidth(34);
        connect(b, &QToolButton::clicked, this, acao);
        botoes->addWidget(b);
    };
    // Stretches above and below keep the four buttons centred beside the two tables.
    botoes->addStretch();
    botao("↓", "Adiciona Cliente Selecionado", &SelecaoClientes::adicionaAtual);
    botao("↑", "Remove Cliente Selecionado Abaixo", &SelecaoClientes::removeAtual);
    botao("⇊", "Adiciona Todos os Clientes", &SelecaoClientes::adicionaTodos);
    botao("⇈", "Remove Todos Selecionados", &SelecaoClientes::removeTodos);
    botoes->addStretch();
    // The button column sits in grid column 1 and spans rows 1 to 3, between the two lists.
    grade->addLayout(botoes, 1, 1, 3, 1);
    connect(m_cadastrados, &QTableWidget::cellDoubleClicked, this, [this](int linha) { adiciona(linha); });
}

bool SelecaoClientes::carrega()
{
    // The list is cleared first so a reload does not duplicate rows. On a query error the list
    // stays empty.
    m_cadastrados->setRowCount(0);
    QSqlQuery q(Dados()->Conexao());
    if (!q.exec(QStringLiteral("select id_cliente,razao,cidade from clientes order by razao"))) {
        MostraErro(q.lastError().text());
        return false;
    }
    while (q.next()) {
        const int l = m_cadastrados->rowCount();
        m_cadastrados->insertRow(l);
        poeLinha(m_cadastrados, l, q.value(0), q.value(1).toString(), q.value(2).toString());
    }
    if (m_cadastrados->rowCount() > 0)
        m_cadastrados->setCurrentCell(0, 0);
    return true;
}

void SelecaoClientes::adiciona(int linha)
{
    // currentRow is -1 when nothing is selected, and adicionaAtual relies on this check.
    if (linha < 0 || linha >= m_cadastrados->rowCount())
        return;
    const QVariant codigo = m_cadastrados->item(linha, 0)->data(Qt::UserRole);
    // The duplicate check scans all selected rows, so adicionaTodos costs
    // selected-times-registered comparisons.
    if (codigos().contains(codigo.toLongLong()))
        return;
    const int l = m_selecionados->rowCount();
    m_selecionados->insertRow(l);
    poeLinha(m_selecionados, l, codigo, m_cadastrados->item(linha, 1)->text(), m_cadastrados->item(linha, 2)->text());
    m_selecionados->setCurrentCell(l, 0);
}

bool SelecaoClientes::adicionaCodigo(qint64 codigo)
{
    // This also returns true for a code that is already selected, since adiciona then just
    // returns.
    for (int i = 0; i < m_cadastrados->rowCount(); ++i)
        if (m_cadastrados->item(i, 0)->data(Qt::UserRole).toLongLong() == codigo) {
            adiciona(i);
            return true;
        }
    return false;
}

void SelecaoClientes::adicionaAtual() { adiciona(m_cadastrados->currentRow()); }

void SelecaoClientes::removeAtual()
{
    if (m_selecionados->currentRow() >= 0)
        m_selecionados->removeRow(m_selecionados->currentRow());
}

void SelecaoClientes::adicionaTodos()
{
    for (int i = 0; i < m_cadastrados->rowCount(); ++i)
        adiciona(i);
}

void SelecaoClientes::removeTodos() { m_selecionados->setRowCount(0); }

QString SelecaoClientes::rotuloSelecao() const { return QStringLiteral("Clientes Selecionados"); }

QVector<qint64> SelecaoClientes::codigos() const
{
    QVector<qint64> c;
    // Row order is insertion order: adiciona always appends, and removing a row leaves the others
    // in place.
    for (int i = 0; i < m_selecionados->rowCount(); ++i)
        c << m_selecionados->item(i, 0)->data(Qt::UserRole).toLongLong();
    return c;
}
