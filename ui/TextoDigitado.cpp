#include "ui/TextoDigitado.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTextEdit>

namespace {

QString textoDoCampo(const QWidget* w)
{
    if (auto* l = qobject_cast<const QLineEdit*>(w)) {
        // A caixa de uma lista editável aparece pela lista.
        if (qobject_cast<const QComboBox*>(l->parentWidget()) || qobject_cast<const QAbstractSpinBox*>(l->parentWidget()))
            return {};
        return l->echoMode() == QLineEdit::Normal ? l->text() : QString();
    }
    if (auto* c = qobject_cast<const QComboBox*>(w))
        return c->currentText();
    if (auto* t = qobject_cast<const QPlainTextEdit*>(w))
        return t->toPlainText();
    if (auto* t = qobject_cast<const QTextEdit*>(w))
        return t->toPlainText();
    if (auto* s = qobject_cast<const QAbstractSpinBox*>(w))
        return s->text();
    return {};
}

QString rotuloDe(const QWidget* tela, const QWidget* campo)
{
    for (const QLabel* l : tela->findChildren<QLabel*>())
        if (l->buddy() == campo || (campo->focusProxy() && l->buddy() == campo->focusProxy()))
            return l->text().remove(QLatin1Char('&')).trimmed();
    for (const QWidget* w = campo; w && w != tela; w = w->parentWidget())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            return w->objectName();
    return QStringLiteral("Campo");
}

} // namespace

QString textoDigitado(const QWidget* tela)
{
    if (!tela)
        return {};
    QStringList linhas;
    for (const QWidget* w : tela->findChildren<QWidget*>()) {
        const QString texto = textoDoCampo(w).trimmed();
        // Campos de uma página escondida também contam: a linha é uma só.
        if (texto.isEmpty() || w->isHidden())
            continue;
        linhas << rotuloDe(tela, w) + QStringLiteral(": ") + texto;
    }
    if (linhas.isEmpty())
        return {};
    return tela->windowTitle() + QLatin1Char('\n') + linhas.join(QLatin1Char('\n'));
}
