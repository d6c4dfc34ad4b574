#pragma once
// Caixa "Localizar" da prévia de texto: procura sempre para baixo, desde o início.
#include <QDialog>

class QLineEdit;
class QPushButton;

class TFLocalizaTexto : public QDialog {
    Q_OBJECT
public:
    explicit TFLocalizaTexto(QWidget* pai = nullptr);

    QLineEdit* EditTexto;
    QPushButton* BtnLocalizar;

signals:
    void localizar(const QString& texto);
};
