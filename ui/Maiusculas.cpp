/*
 * Validator that upper-cases the text in place and accepts any input.
 */
#include "ui/Maiusculas.h"

#include <QLineEdit>

QValidator::State ValidadorMaiusculas::validate(QString& texto, int&) const
{
    texto = texto.toUpper();
    return Acceptable;
}

void forcaMaiusculas(QLineEdit* edit)
{
    edit->setValidator(new ValidadorMaiusculas(edit));
}
