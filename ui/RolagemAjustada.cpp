#include "ui/RolagemAjustada.h"

#include <QScrollBar>

RolagemAjustada::RolagemAjustada(QWidget* conteudo, QWidget* pai) : QScrollArea(pai)
{
    setObjectName(QStringLiteral("Rolagem"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setWidget(conteudo);
}

QSize RolagemAjustada::sizeHint() const
{
    if (!widget())
        return QScrollArea::sizeHint();
    // Folga de uma barra vertical: encolhida na altura, a largura ainda cabe.
    const int barra = verticalScrollBar()->sizeHint().width();
    return widget()->sizeHint() + QSize(2 * frameWidth() + barra, 2 * frameWidth());
}
