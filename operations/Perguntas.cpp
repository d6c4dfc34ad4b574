/*
 * Asks yes/no and free-text questions. If a responder function has been installed, it answers
 * instead of a dialog; otherwise a modal QMessageBox or QInputDialog is shown. Each responder
 * lives in a function-local static, so once set it answers every later call until it is replaced.
 */
#include "operations/Perguntas.h"

#include <QAbstractButton>
#include <QInputDialog>

namespace {
RespondedorSimNao& simNao()
{
    static RespondedorSimNao r;
    return r;
}
RespondedorTexto& texto()
{
    static RespondedorTexto r;
    return r;
}
}

void defineRespondedorSimNao(RespondedorSimNao r) { simNao() = std::move(r); }
void defineRespondedorTexto(RespondedorTexto r) { texto() = std::move(r); }

bool perguntaSimNao(const QString& titulo, const QString& pergunta, QMessageBox::Icon icone, bool padraoNao,
                    QWidget* pai)
{
    // An empty std::function tests false, so installing a default-constructed responder brings the
    // real dialog back. The title, icon and default button never reach the responder.
    if (simNao())
        return simNao()(pergunta);
    QMessageBox caixa(icone, titulo, pergunta, QMessageBox::Yes | QMessageBox::No, pai);
    caixa.button(QMessageBox::Yes)->setText(QStringLiteral("&Sim"));
    caixa.button(QMessageBox::No)->setText(QStringLiteral("&Não"));
    caixa.setDefaultButton(padraoNao ? QMessageBox::No : QMessageBox::Yes);
    return caixa.exec() == QMessageBox::Yes;
}

std::optional<QString> pedeTexto(const QString& titulo, const QString& rotulo, const QString& proposto, QWidget* pai)
{
    if (texto())
        return texto()(rotulo, proposto);
    bool ok = false;
    const QString resposta = QInputDialog::getText(pai, titulo, rotulo, QLineEdit::Normal, proposto, &ok);
    if (!ok)
        return std::nullopt;
    return resposta;
}
