/*
 * Installs this object as an event filter on the owner and each ancestor, so none of those windows
 * can close until this object is destroyed.
 */
#include "ui/TravaFechamento.h"

#include <QEvent>

TravaFechamento::TravaFechamento(QWidget* dono)
{
    for (QWidget* w = dono; w; w = w->parentWidget()) {
        w->installEventFilter(this);
        m_travadas << w;
    }
}

TravaFechamento::~TravaFechamento()
{
    // QPointer entries turn null when their widget is deleted first, so those widgets are skipped.
    for (QWidget* w : std::as_const(m_travadas))
        if (w)
            w->removeEventFilter(this);
}

bool TravaFechamento::eventFilter(QObject* alvo, QEvent* evento)
{
    if (evento->type() == QEvent::Close) {
        evento->ignore();
        return true;
    }
    return QObject::eventFilter(alvo, evento);
}
