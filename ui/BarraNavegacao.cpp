/*
 * Builds a collapsible side navigation bar out of two children that swap places: an open panel and
 * a narrow strip. The open panel holds a title row, a stack with one scrolling column of buttons
 * per group, and the group header buttons stacked below it. Each call to adicionaGrupo adds a
 * page, a column layout, a title and a header together, so m_colunas, m_titulos, the stack pages
 * and the button ids share one index. adicionaSecao and adicionaBotao always add to the most
 * recently added group. setRecolhida switches between the two children and changes the fixed
 * width.
 */
#include "ui/BarraNavegacao.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Fixed width of the bar when open; the bar never stretches with its parent.
const int kLargura = 138;
// Fixed width when collapsed, just enough for the expand button and the vertical caption.
const int kLarguraRecolhida = 28;

// The rules match widgets by the object names set in the code below, so renaming an object in code
// drops its styling; plain QWidget children also need WA_StyledBackground for their background
// rule to paint.
const char* kEstilo = R"(
BarraNavegacao { background: #d5dbe3; }
QWidget#Aberta { background: #e4e8ee; border-right: 1px solid #8f9aa7; }
QLabel#TituloGrupo {
  color: #15355c; font-weight: bold; padding: 4px 6px;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fbfcfd, stop:0.5 #e3e8ee, stop:0.51 #d4dbe4, stop:1 #e6ebf0);
  border-bottom: 1px solid #8f9aa7;
}
QScrollArea, QWidget#Coluna { background: #eef1f5; border: none; }
QLabel#Secao {
  color: #3d4f63; font-weight: bold; padding: 3px 4px; margin-top: 4px;
  border-bottom: 1px solid #b6c0cb;
}
QToolButton#BotaoBarra {
  border: 1px solid transparent; border-radius: 3px; padding: 3px; color: #1e2a36;
}
QToolButton#BotaoBarra:hover {
  border: 1px solid #e3b04b;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fff9e0, stop:1 #ffe08a);
}
QToolButton#BotaoBarra:pressed { background: #f8c75a; }
QToolButton#BotaoBarra:disabled { color: #8e98a3; }
QToolButton#CabecalhoGrupo {
  text-align: left; padding: 4px 6px; font-weight: bold; color: #15355c;
  border: none; border-top: 1px solid #8f9aa7;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f7f9fb, stop:0.5 #dfe5ec, stop:0.51 #d0d8e1, stop:1 #e2e7ed);
}
QToolButton#CabecalhoGrupo:hover {
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fff9e0, stop:1 #ffe08a);
}
QToolButton#CabecalhoGrupo:checked {
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffe7a6, stop:0.5 #ffd36b, stop:0.51 #ffc53d, stop:1 #ffdf8a);
}
QToolButton#Recolher { border: none; background: transparent; }
QWidget#Faixa { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #e9edf2, stop:1 #cbd3dd); border-right: 1px solid #8f9aa7; }
)";

// Faixa da barra recolhida: nome do sistema na vertical.
class FaixaRecolhida : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* e) override
    {
        QWidget::paintEvent(e);
        QPainter p(this);
        p.setRenderHint(QPainter::TextAntialiasing);
        QFont f = font();
        f.setBold(true);
        f.setPointSizeF(f.pointSizeF() + 2);
        p.setFont(f);
        p.setPen(QColor(0x15, 0x35, 0x5c));
        // Moves the origin to near the bottom of the strip, roughly centring the glyphs
        // horizontally, so that after the -90 degree rotation the caption reads upward from the
        // bottom.
        p.translate(width() / 2 + p.fontMetrics().ascent() / 2 - 2, height() - 16);
        p.rotate(-90);
        p.drawText(0, 0, QStringLiteral("Sistema Rodafrete"));
    }
};

QToolButton* botaoRecolher(const QString& seta, const QString& dica, QWidget* pai)
{
    auto* b = new QToolButton(pai);
    b->setObjectName(QStringLiteral("Recolher"));
    b->setText(seta);
    b->setToolTip(dica);
    b->setAutoRaise(true);
    return b;
}
}

BarraNavegacao::BarraNavegacao(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("BarraNavegacao"));
    // Without this attribute a plain QWidget subclass ignores the stylesheet background rule.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QLatin1String(kEstilo));

    m_aberta = new QWidget(this);
    m_aberta->setObjectName(QStringLiteral("Aberta"));
    m_aberta->setAttribute(Qt::WA_StyledBackground);
    m_titulo = new QLabel(m_aberta);
    m_titulo->setObjectName(QStringLiteral("TituloGrupo"));
    auto* recolher = botaoRecolher(QStringLiteral("«"), QStringLiteral("Recolher"), m_aberta);
    // Collapsing hides the whole open panel and shows the strip; the strip's own button undoes it.
    connect(recolher, &QToolButton::clicked, this, [this] { setRecolhida(true); });
    auto* topo = new QHBoxLayout;
    topo->setSpacing(0);
    topo->addWidget(m_titulo, 1);
    topo->addWidget(recolher);
    m_paginas = new QStackedWidget(m_aberta);
    m_cabecalhos = new QVBoxLayout;
    m_cabecalhos->setSpacing(0);
    // QButtonGroup is exclusive by default, so checking one group header unchecks the previous
    // one.
    m_grupoCabecalhos = new QButtonGroup(this);
    auto* lAberta = new QVBoxLayout(m_aberta);
    lAberta->setContentsMargins(0, 0, 0, 0);
    lAberta->setSpacing(0);
    lAberta->addLayout(topo);
    lAberta->addWidget(m_paginas, 1);
    lAberta->addLayout(m_cabecalhos);

    m_faixa = new FaixaRecolhida(this);
    m_faixa->setObjectName(QStringLiteral("Faixa"));
    m_faixa->setAttribute(Qt::WA_StyledBackground);
    auto* expandir = botaoRecolher(QStringLiteral("»"), QStringLiteral("Expandir"), m_faixa);
    connect(expandir, &QToolButton::clicked, this, [this] { setRecolhida(false); });
    auto* lFaixa = new QVBoxLayout(m_faixa);
    lFaixa->setContentsMargins(0, 2, 0, 2);
    lFaixa->addWidget(expandir, 0, Qt::AlignHCenter);
    lFaixa->addStretch();
    // The bar starts open; only one of the two children is visible at a time.
    m_faixa->hide();

    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(m_aberta);
    l->addWidget(m_faixa);
    setFixedWidth(kLargura);
}

// Group pages are added in call order, and the index of the new group is its position in
// m_titulos.
void BarraNavegacao::adicionaGrupo(const QString& titulo, const QIcon& icone)
{
    auto* coluna = new QWidget;
    coluna->setObjectName(QStringLiteral("Coluna"));
    auto* lColuna = new QVBoxLayout(coluna);
    lColuna->setContentsMargins(4, 4, 4, 4);
    lColuna->setSpacing(2);
    // This trailing stretch keeps buttons packed at the top; sections and buttons are inserted
    // just before it, so it must stay the last item.
    lColuna->addStretch();
    auto* rolagem = new QScrollArea(m_paginas);
    rolagem->setWidgetResizable(true);
    rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rolagem->setWidget(coluna);
    m_paginas->addWidget(rolagem);
    m_colunas.append(lColuna);
    m_titulos.append(titulo);

    auto* cabecalho = new QToolButton(m_aberta);
    cabecalho->setObjectName(QStringLiteral("CabecalhoGrupo"));
    cabecalho->setText(titulo);
    cabecalho->setIcon(icone);
    cabecalho->setIconSize(QSize(20, 20));
    cabecalho->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    cabecalho->setCheckable(true);
    cabecalho->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    cabecalho->setMinimumHeight(30);
    const int indice = m_titulos.size() - 1;
    // The header's id in the button group equals the page index, which mostraGrupo relies on to
    // check the right header.
    m_grupoCabecalhos->addButton(cabecalho, indice);
    connect(cabecalho, &QToolButton::clicked, this, [this, indice] { mostraGrupo(indice); });
    m_cabecalhos->addWidget(cabecalho);
    // Only the first group shows itself automatically, so the bar is never left without a title
    // and checked header once a group exists.
    if (indice == 0)
        mostraGrupo(0);
}

void BarraNavegacao::adicionaSecao(const QString& texto)
{
    auto* secao = new QLabel(texto);
    secao->setObjectName(QStringLiteral("Secao"));
    QVBoxLayout* coluna = m_colunas.last();
    // Requires that adicionaGrupo was called first; inserting at count() - 1 places the label
    // above the stretch, after the previous items.
    coluna->insertWidget(coluna->count() - 1, secao);
}

QToolButton* BarraNavegacao::adicionaBotao(const QString& texto, const QIcon& icone)
{
    auto* b = new QToolButton;
    b->setObjectName(QStringLiteral("BotaoBarra"));
    b->setText(texto);
    b->setIcon(icone);
    b->setIconSize(QSize(32, 32));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QVBoxLayout* coluna = m_colunas.last();
    coluna->insertWidget(coluna->count() - 1, b);
    return b;
}

// Keeps the stack page, the title label and the checked header in step.
void BarraNavegacao::mostraGrupo(int indice)
{
    // Out-of-range indices are ignored, which lets abreGrupo pass -1 for an unknown title without
    // effect.
    if (indice < 0 || indice >= m_titulos.size())
        return;
    m_paginas->setCurrentIndex(indice);
    m_titulo->setText(m_titulos[indice]);
    m_grupoCabecalhos->button(indice)->setChecked(true);
}

void BarraNavegacao::abreGrupo(const QString& titulo)
{
    mostraGrupo(int(m_titulos.indexOf(titulo)));
}

QString BarraNavegacao::grupoAberto() const
{
    // With no groups the stack index is -1 and value() returns an empty string.
    return m_titulos.value(m_paginas->currentIndex());
}

QStringList BarraNavegacao::grupos() const { return m_titulos; }

void BarraNavegacao::setRecolhida(bool recolhida)
{
    // Only visibility and width change; groups, pages and the open group are kept while collapsed.
    m_recolhida = recolhida;
    m_aberta->setVisible(!recolhida);
    m_faixa->setVisible(recolhida);
    setFixedWidth(recolhida ? kLarguraRecolhida : kLargura);
}
