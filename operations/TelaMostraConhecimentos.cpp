/*
 * Dialog that lists generated conhecimentos (route, origin, destination, freight, toll, total and
 * quantity) in a read-only grid with single-row selection. It deletes itself when closed. The
 * Imprimir button or a double-click opens a TFConhecimento in generated mode. That screen is
 * loaded with a ficha built from the selected row, the route read by leRota, clients read through
 * leCliente, today's date and the two period strings the dialog was given. When a process-wide
 * observer is set, it receives the new screen instead of it being shown.
 */
#include "operations/TelaMostraConhecimentos.h"

#include "core/Funcoes.h"
#include "operations/TelaConhecimento.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace conhecimento;

namespace {
TFMostraConhecimentos::ObservadorAbertura& observador()
{
    // Shared by every dialog and empty until defineObservadorAbertura sets it.
    static TFMostraConhecimentos::ObservadorAbertura o;
    return o;
}
}

void TFMostraConhecimentos::defineObservadorAbertura(ObservadorAbertura o) { observador() = std::move(o); }

TFMostraConhecimentos::TFMostraConhecimentos(QVector<ConhecimentoGerado> gerados, const QString& periodo1,
                                             const QString& periodo2, QWidget* parent)
    : QDialog(parent), m_gerados(std::move(gerados)), m_periodo1(periodo1), m_periodo2(periodo2)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Conhecimentos Gerados"));
    auto* raiz = new QVBoxLayout(this);
    const QStringList titulos{QStringLiteral("Rota"), QStringLiteral("Origem"), QStringLiteral("Destino"),
                              QStringLiteral("Frete R$"), QStringLiteral("Pedágio"), QStringLiteral("Prestação"),
                              QStringLiteral("KM Rodados")};
    m_grade = new QTableWidget(int(m_gerados.size()), int(titulos.size()), this);
    m_grade->setHorizontalHeaderLabels(titulos);
    m_grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grade->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grade->verticalHeader()->hide();
    const auto celula = [](const QString& texto, bool numero) {
        auto* i = new QTableWidgetItem(texto);
        i->setTextAlignment((numero ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        return i;
    };
    // Grid row l mirrors m_gerados[l], which imprimir relies on to map the current row back to its
    // record.
    for (int l = 0; l < m_gerados.size(); ++l) {
        const ConhecimentoGerado& g = m_gerados[l];
        m_grade->setItem(l, 0, celula(QString::number(g.rota), true));
        m_grade->setItem(l, 1, celula(g.origem, false));
        m_grade->setItem(l, 2, celula(g.destino, false));
        m_grade->setItem(l, 3, celula(formataValor(g.frete), true));
        m_grade->setItem(l, 4, celula(formataValor(g.pedagio), true));
        m_grade->setItem(l, 5, celula(formataValor(g.total), true));
        m_grade->setItem(l, 6, celula(formataNumeroLivre(g.quantidade), true));
    }
    m_grade->resizeColumnsToContents();
    m_grade->horizontalHeader()->setStretchLastSection(true);
    // The first row is preselected so Imprimir works without a click.
    if (!m_gerados.isEmpty())
        m_grade->selectRow(0);
    raiz->addWidget(m_grade, 1);
    auto* botoes = new QHBoxLayout;
    auto* botaoImprimir = new QPushButton(QStringLiteral("Imprimir"), this);
    auto* cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    botoes->addStretch(1);
    botoes->addWidget(botaoImprimir);
    botoes->addWidget(cancelar);
    raiz->addLayout(botoes);
    connect(botaoImprimir, &QPushButton::clicked, this, &TFMostraConhecimentos::imprimir);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::close);
    connect(m_grade, &QTableWidget::cellDoubleClicked, this, &TFMostraConhecimentos::imprimir);
    resize(760, 380);
}

void TFMostraConhecimentos::imprimir()
{
    const int linha = m_grade->currentRow();
    // With no current row, currentRow gives -1 and nothing opens.
    if (linha < 0 || linha >= m_gerados.size())
        return;
    const ConhecimentoGerado& g = m_gerados[linha];
    // The screen has no parent and is application-modal.
    auto* tela = new TFConhecimento(nullptr);
    tela->setWindowModality(Qt::ApplicationModal);
    tela->defineModoGerado(true);
    tela->carregaFicha(fichaDoGerado(g, leRota(g.rota), &leCliente, QDate::currentDate(), m_periodo1, m_periodo2));
    // With an observer set, the screen is handed to it and is not shown here.
    if (observador()) {
        observador()(tela);
        return;
    }
    tela->show();
}
