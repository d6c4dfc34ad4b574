#pragma once
// Leitura das páginas prontas de um relatório nos testes.
#include "reports/engine/Documento.h"
#include "reports/engine/Relatorio.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QtTest>

namespace auxiliar {

// Linhas impressas do documento, células separadas por '|', como na página.
inline QStringList linhasDe(const rel::Documento& d)
{
    QStringList linhas;
    for (const rel::LinhaImpressa& l : d.linhas) {
        QStringList celulas;
        for (const rel::Celula& c : l.celulas)
            celulas << rel::textoDoValor(c.valor, c.mascara);
        linhas << celulas.join(QLatin1Char('|'));
    }
    return linhas;
}

// Textos de todas as páginas, sem a data e hora de preparação.
inline QStringList textosSemHora(const rel::Documento& d)
{
    static const QRegularExpression hora(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d$"));
    QStringList t;
    for (const rel::Pagina& p : d.paginas)
        for (const QString& s : p.textos())
            if (!hora.match(s).hasMatch())
                t << s;
    return t;
}

// Digitação na caixa com máscara: os separadores são pulados sozinhos.
inline void digita(QLineEdit* e, const QString& texto)
{
    e->clear();
    e->setCursorPosition(0);
    QTest::keyClicks(e, texto);
}

}
