#pragma once
// Caixas de texto que só aceitam maiúsculas (o texto é convertido ao digitar).
#include <QValidator>

class QLineEdit;

class ValidadorMaiusculas : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& texto, int& posicao) const override;
};

void forcaMaiusculas(QLineEdit* edit);
