/*
 * Keeps one waiting window in a file-level pointer and hides it once a loading screen reports it
 * is done. showEvent clears the ready flag, centers the window and starts a 200 ms timer. On each
 * tick, verifica stops the timer and hides the window only after setPronto(true).
 * telaAguardePronta sends that signal, but only when a window was registered with
 * defineTelaAguarde.
 */
#include "ui/TelaAguardeProcessamento.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QStyle>

namespace {
TTelaAguarde* g_aguarde = nullptr;
}

TTelaAguarde* TelaAguarde() { return g_aguarde; }
void defineTelaAguarde(TTelaAguarde* tela) { g_aguarde = tela; }
void telaAguardePronta()
{
    // With no window registered, the call does nothing.
    if (g_aguarde)
        g_aguarde->setPronto(true);
}

TTelaAguarde::TTelaAguarde(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("TelaAguarde"));
    setFixedSize(139, 120);
    setWindowOpacity(140.0 / 255.0);
    setStyleSheet(QStringLiteral("TTelaAguarde { background: #f4f6f8; border: 1px solid #7a8894; }"));
    // Without WA_StyledBackground, a plain QWidget subclass would not paint the style sheet's
    // background and border.
    setAttribute(Qt::WA_StyledBackground);
    auto* figura = new QLabel(this);
    figura->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(40, 40));
    figura->setAlignment(Qt::AlignCenter);
    auto* texto = new QLabel(QStringLiteral("Aguarde..."), this);
    QFont f = texto->font();
    f.setBold(true);
    f.setItalic(true);
    f.setPointSizeF(f.pointSizeF() + 1);
    texto->setFont(f);
    auto* l = new QHBoxLayout(this);
    l->addWidget(figura);
    l->addWidget(texto);
    m_timer.setInterval(200);
    connect(&m_timer, &QTimer::timeout, this, &TTelaAguarde::verifica);
}

void TTelaAguarde::mostra()
{
    m_pronto = false;
    show();
    raise();
}

void TTelaAguarde::showEvent(QShowEvent* evento)
{
    QWidget::showEvent(evento);
    // The flag is cleared here as well as in mostra, so a plain show() also waits for a fresh
    // ready signal.
    m_pronto = false;
    if (const QScreen* tela = screen())
        move(tela->availableGeometry().center() - rect().center());
    m_timer.start();
}

void TTelaAguarde::verifica()
{
    if (!m_pronto)
        return;
    m_timer.stop();
    hide();
}
