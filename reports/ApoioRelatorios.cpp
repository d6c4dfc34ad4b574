/*
 * Helpers shared by the report builders: pieces appended to a MontaConsulta, header texts taken
 * from a period filter, band layout helpers, and cached column reads and key-to-row maps from SQL
 * queries.
 */
#include "reports/ApoioRelatorios.h"

#include "ui/TelaMensagem.h"
#include "reports/TelaRelatorio.h"

#include <QLabel>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace apoio {

void periodo(MontaConsulta& c, const QString& coluna, const QDate& d1, const QDate& d2)
{
    // The column name fills both %1 slots; the two dates are bound as named parameters.
    c << QStringLiteral(" and %1>=:Data1 and %1<=:Data2").arg(coluna);
    c.liga(QStringLiteral("Data1"), d1).liga(QStringLiteral("Data2"), d2);
}

void umDosLocais(MontaConsulta& c, const QVector<qint64>& codigos)
{
    if (codigos.isEmpty())
        return;
    // The first code opens the group and is also emitted again by the loop, e.g. codes 1,7 give
    // "((id_local=1)", "or (id_local=1)", "or (id_local=7)", ")"; no codes adds nothing.
    c.linha(QStringLiteral("and ((id_local=%1)").arg(codigos.first()));
    for (qint64 codigo : codigos)
        c.linha(QStringLiteral("or (id_local=%1)").arg(codigo));
    c << QStringLiteral(")");
}

QString textoPeriodo(const FiltroPeriodo* p, const QString& prefixo, const QString& entre)
{
    // Uses the text as shown in each date editor, mask characters included.
    return prefixo + p->inicial->displayText() + entre + p->final->displayText();
}

void entreDatas(FiltroPeriodo* p, const QString& texto)
{
    // Searches every descendant label of the start date's parent and changes any whose text is
    // exactly "a".
    for (QLabel* l : p->inicial->parentWidget()->findChildren<QLabel*>())
        if (l->text() == QLatin1String("a"))
            l->setText(texto);
}

void rotuloEValor(rel::Banda& b, const QString& rotulo, const rel::Elemento& valor, double larguraRotulo)
{
    // The label ends where the value starts: x = valor.x − larguraRotulo, same y, height and point
    // size as the value.
    rel::Elemento r = rel::rotulo(rotulo, valor.x - larguraRotulo, valor.y, larguraRotulo).negrito();
    r.altura = valor.altura;
    r.fonte.pontos = valor.fonte.pontos;
    b << r << valor;
}

void colunasNoGrupo(rel::Relatorio& r, rel::Grupo& g)
{
    // Column titles are shifted below what the group header already holds, then the header grows
    // by their height.
    const double y = g.cabecalho.altura;
    for (rel::Elemento e : r.cabecalhoColunas.elementos) {
        e.y += y;
        g.cabecalho << e;
    }
    g.cabecalho.altura += r.cabecalhoColunas.altura;
    r.cabecalhoColunas = rel::Banda();
    g.repeteCabecalho = true;
}

QVariant ColunasConsulta::operator()(const char* nome) const
{
    auto it = m_indices.constFind(nome);
    // The record is built only on the first read of each name; the key is the pointer, so the same
    // text at another address gets its own entry.
    if (it == m_indices.cend())
        it = m_indices.insert(nome, m_q->record().indexOf(QLatin1String(nome)));
    return m_q->value(*it);
}

bool leMapa(QSqlDatabase db, const QString& sql, QHash<qint64, QVariantList>* mapa)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(sql)) {
        MostraErro(q.lastError().text());
        return false;
    }
    // Column 0 is the key and the rest go into the list in query order; a repeated key keeps the
    // last row, and the map is not cleared first.
    const int n = q.record().count();
    while (q.next()) {
        QVariantList v;
        for (int i = 1; i < n; ++i)
            v << q.value(i);
        mapa->insert(q.value(0).toLongLong(), v);
    }
    return true;
}

} // namespace apoio
