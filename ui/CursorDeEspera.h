#pragma once
// Ampulheta enquanto dura o escopo (um trabalho longo no laço da janela).
#include <QGuiApplication>
#include <QWidget>

class CursorDeEspera {
public:
    // `repintar`: janela redesenhada já com a ampulheta, para o diálogo que
    // acabou de fechar não ficar desenhado por cima durante o trabalho.
    explicit CursorDeEspera(QWidget* repintar = nullptr)
    {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        if (repintar)
            repintar->repaint();
    }
    ~CursorDeEspera() { QGuiApplication::restoreOverrideCursor(); }
    CursorDeEspera(const CursorDeEspera&) = delete;
    CursorDeEspera& operator=(const CursorDeEspera&) = delete;
};
