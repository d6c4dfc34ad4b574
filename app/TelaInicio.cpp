/*
 * A frameless splash dialog that shows a logo, the program name and "Inicializando...", centred on
 * the primary screen. The logo is drawn from an SVG resource into a transparent 150x112 pixmap. A
 * single-shot 3000 ms timer calls dispara, which flushes pending events, runs the callback given
 * to the constructor, and then accepts. A caller blocked in exec therefore returns after the
 * callback has finished.
 */
#include "app/TelaInicio.h"
#include "ui/Localizacao.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QSvgRenderer>
#include <QPainter>
#include <QVBoxLayout>

namespace {
QPixmap logotipo()
{
    // Resources are initialised before the ":/logo.svg" path is read.
    inicializaRecursos();
    QPixmap p(150, 112);
    // A new QPixmap has undefined contents, so it is cleared to transparent before the SVG is
    // drawn on it.
    p.fill(Qt::transparent);
    QSvgRenderer svg(QStringLiteral(":/logo.svg"));
    QPainter pintor(&p);
    svg.render(&pintor);
    return p;
}
}

TFInicio::TFInicio(std::function<void()> aoDisparar, QWidget* parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint), m_aoDisparar(std::move(aoDisparar))
{
    setObjectName(QStringLiteral("FInicio"));
    setFixedSize(170, 199);
    setStyleSheet(QStringLiteral("TFInicio { background: white; border: 1px solid #5d6b7a; }"));
    // Without this attribute, a QDialog subclass does not paint the background and border set in
    // its style sheet.
    setAttribute(Qt::WA_StyledBackground);
    auto* logo = new QLabel(this);
    logo->setPixmap(logotipo());
    logo->setAlignment(Qt::AlignCenter);
    auto* nome = new QLabel(QStringLiteral("Rodafrete"), this);
    QFont f = nome->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() + 4);
    nome->setFont(f);
    nome->setAlignment(Qt::AlignCenter);
    nome->setStyleSheet(QStringLiteral("color: #1d4a80"));
    auto* texto = new QLabel(QStringLiteral("Inicializando..."), this);
    texto->setAlignment(Qt::AlignCenter);
    auto* l = new QVBoxLayout(this);
    l->addWidget(logo);
    l->addWidget(nome);
    l->addWidget(texto);
    // Without a primary screen the dialog keeps its default position.
    if (const QScreen* tela = QApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());
    Timer1.setSingleShot(true);
    Timer1.setInterval(3000);
    connect(&Timer1, &QTimer::timeout, this, &TFInicio::dispara);
    Timer1.start();
}

void TFInicio::dispara()
{
    // Stopping the timer keeps a direct call to dispara from being followed by a second timeout.
    Timer1.stop();
    // Pending events are processed so the splash is painted before the callback blocks the event
    // loop.
    QApplication::processEvents();
    if (m_aoDisparar)
        m_aoDisparar();
    // The dialog is accepted even when there is no callback, so exec always ends with Accepted
    // through this path.
    accept();
}
