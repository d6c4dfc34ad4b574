/*
 * Shows and saves the date up to which movements are closed. The constructor builds a date field,
 * a status label and Save/Exit buttons. The field's minimum date, shown as "(nenhum)", stands for
 * "nothing closed". On show, editing is enabled only when Permissoes::podeModificar allows it, and
 * le loads the stored date into m_gravada and the field. gravar turns the minimum date back into
 * an invalid QDate, asks for confirmation when the change reopens days, writes through
 * movimentoFechado::define, then rereads so that the field, the label and m_gravada match what was
 * stored.
 */
#include "settlements/TelaMovimentoFechado.h"
#include "core/DadosTabelas.h"
#include "core/MovimentoFechado.h"
#include "core/Permissoes.h"
#include "ui/Comandos.h"
#include "ui/TelaConfirmacao.h"
#include "ui/TelaMensagem.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// A QDateEdit cannot be empty, so this minimum date together with the special value text is how an
// empty closing date is shown and typed.
const QDate kNenhuma(1900, 1, 1); // valor mínimo do campo = nada fechado

// Invalid dates give empty text instead of a formatted placeholder.
QString textoData(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }
}

TFMovimentoFechado::TFMovimentoFechado(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TFMovimentoFechado"));
    setWindowTitle(QStringLiteral("Movimento fechado"));
    auto* l = new QVBoxLayout(this);
    auto* linha = new QHBoxLayout;
    auto* rotulo = new QLabel(QStringLiteral("Movimento fechado &até:"), this);
    m_data = new QDateEdit(this);
    m_data->setObjectName(QStringLiteral("FechadoAte"));
    m_data->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    m_data->setCalendarPopup(true);
    m_data->setMinimumDate(kNenhuma);
    m_data->setSpecialValueText(QStringLiteral("(nenhum)"));
    rotulo->setBuddy(m_data);
    linha->addWidget(rotulo);
    linha->addWidget(m_data);
    linha->addStretch();
    l->addLayout(linha);
    m_situacao = new QLabel(this);
    m_situacao->setWordWrap(true);
    l->addWidget(m_situacao);
    auto* botoes = new QHBoxLayout;
    m_gravar = new QPushButton(QStringLiteral("&Gravar"), this);
    auto* sair = new QPushButton(QStringLiteral("&Sair"), this);
    connect(m_gravar, &QPushButton::clicked, this, &TFMovimentoFechado::gravar);
    connect(sair, &QPushButton::clicked, this, [this] { fechaTela(this); });
    botoes->addStretch();
    botoes->addWidget(m_gravar);
    botoes->addWidget(sair);
    l->addStretch();
    l->addLayout(botoes);
    resize(420, 150);
}

void TFMovimentoFechado::showEvent(QShowEvent* evento)
{
    QWidget::showEvent(evento);
    const bool pode = Permissoes::podeModificar();
    m_data->setEnabled(pode);
    m_gravar->setEnabled(pode);
    le();
}

void TFMovimentoFechado::le()
{
    QString erro;
    if (!movimentoFechado::le(Dados()->Conexao(), &m_gravada, &erro)) {
        MostraErro(erro);
        return;
    }
    // When nothing is stored, the field is set to the minimum so that "(nenhum)" appears.
    m_data->setDate(m_gravada.isValid() ? m_gravada : kNenhuma);
    m_situacao->setText(m_gravada.isValid()
                            ? QStringLiteral("Lançamentos com data até %1, inclusive, não podem ser incluídos, "
                                             "alterados nem excluídos.").arg(textoData(m_gravada))
                            : QStringLiteral("Nenhum período fechado."));
}

bool TFMovimentoFechado::gravar()
{
    // The check is repeated here because the public gravar can be called without going through the
    // enabled button.
    if (!Permissoes::podeModificar())
        return false;
    // The minimum is turned back into an invalid date, so define receives "no closed period"
    // rather than a real date.
    const QDate nova = m_data->date() == kNenhuma ? QDate() : m_data->date();
    // Reopening means a date was stored and the new one is empty or earlier. For example, stored
    // 31/03 and new 28/02 asks for confirmation, while 30/04 or the same date does not.
    const bool reabre = m_gravada.isValid() && (!nova.isValid() || nova < m_gravada);
    if (reabre
        && !confirma(QStringLiteral("Reabrir o movimento fechado?"),
                     QStringLiteral("Fechado até %1").arg(textoData(m_gravada)),
                     nova.isValid() ? QStringLiteral("Passa a ser até %1").arg(textoData(nova))
                                    : QStringLiteral("Nenhum período ficará fechado"),
                     this))
        return false;
    QString erro;
    // On failure m_gravada and the label stay as they were, and focus goes back to the date so it
    // can be corrected.
    if (!movimentoFechado::define(Dados()->Conexao(), nova, &erro)) {
        MostraErro(erro);
        m_data->setFocus();
        return false;
    }
    // Reading back keeps m_gravada equal to the stored value, so the next reopen check compares
    // against it.
    le();
    return true;
}

RF_TELA(TFMovimentoFechado)
