/*
 * Pumps events, but not input, at most once per interval. The first call always runs, because the
 * timer starts invalid.
 */
#include "ui/Progresso.h"

#include <QCoreApplication>

void Progresso::repinta()
{
    if (m_relogio.isValid() && m_relogio.elapsed() < m_intervalo)
        return;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_relogio.start();
}
