/*
 * Builds the "Valores - Fretes" group box. Column headers go on row 0, and each truck class gets
 * one row with its title in column 0. Each row holds one value editor per column, created through
 * the caller's cria callback.
 */
#include "registers/GradeClasses.h"
#include "registers/PrecificacaoRotas.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

const QStringList& titulosClasses()
{
    // The list order must match the class index i, and montaGradeClasses reads titles 0 to
    // Precificacao::kClasses - 1.
    static const QStringList t{QStringLiteral("Simples"), QStringLiteral("Trucada"), QStringLiteral("Bitrem"),
                               QStringLiteral("Simples Terc."), QStringLiteral("Trucada Terc."),
                               QStringLiteral("Vanderléia")};
    return t;
}

QGroupBox* montaGradeClasses(QWidget* pai, const QStringList& cabecalhos,
                             const std::function<QStringList(int classe)>& colunas, const CriadorEditor& cria)
{
    auto* grupo = new QGroupBox(QStringLiteral("Valores - Fretes"), pai);
    grupo->setObjectName(QStringLiteral("ValoresFretes"));
    auto* grade = new QGridLayout(grupo);
    grade->setHorizontalSpacing(10);
    grade->setVerticalSpacing(4);
    for (int c = 0; c < cabecalhos.size(); ++c) {
        auto* titulo = new QLabel(cabecalhos[c], grupo);
        titulo->setAlignment(Qt::AlignCenter);
        grade->addWidget(titulo, 0, c + 1);
    }
    for (int i = 0; i < Precificacao::kClasses; ++i) {
        grade->addWidget(new QLabel(titulosClasses()[i], grupo), i + 1, 0);
        const QStringList cols = colunas(i);
        // Each list from colunas(i) must not be longer than cabecalhos, because cabecalhos[c] is
        // used to build the label.
        for (int c = 0; c < cols.size(); ++c) {
            CampoTela campo;
            campo.coluna = cols[c];
            campo.tipo = TipoEditor::Valor;
            campo.rotulo = titulosClasses()[i] + QLatin1Char(' ') + cabecalhos[c];
            EditorCampo* e = cria(campo, grupo);
            grade->addWidget(e->widget(), i + 1, c + 1);
        }
    }
    // Stretching the column after the last editor pushes any extra width to the right.
    grade->setColumnStretch(cabecalhos.size() + 1, 1);
    grade->setRowStretch(Precificacao::kClasses + 1, 1); // sobra de altura fica embaixo
    return grupo;
}
