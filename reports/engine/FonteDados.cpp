/*
 * Answers by-name lookups for every data source through the virtual column list and value access.
 * FonteConsulta copies a query's whole result into memory, while FonteClientDataSet reads the
 * dataset at the moment each value is asked for.
 */
#include "reports/engine/FonteDados.h"

#include "core/ClientDataSet.h"

#include <QSqlQuery>
#include <QSqlRecord>

// Asks for colunas() again on every call. With names that differ only in case, the first one wins.
int FonteDados::indiceColuna(const QString& nome) const
{
    const QStringList cols = colunas();
    for (int i = 0; i < cols.size(); ++i)
        if (cols[i].compare(nome, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant FonteDados::valor(int linha, const QString& coluna) const
{
    const int i = indiceColuna(coluna);
    // Bounds are checked against linhas(), so a source read gradually only answers for rows
    // already known.
    if (i < 0 || linha < 0 || linha >= linhas())
        return {};
    return valor(linha, i);
}

void FonteConsulta::carrega(QSqlQuery& consulta)
{
    // Clearing first means a reload replaces the earlier content instead of adding to it. Column
    // names are kept even when the query is inactive.
    m_colunas.clear();
    m_linhas.clear();
    const QSqlRecord rec = consulta.record();
    for (int i = 0; i < rec.count(); ++i)
        m_colunas << rec.fieldName(i);
    if (!consulta.isActive())
        return;
    // Rewinds a query that has already been walked so that every row is copied.
    if (consulta.at() != QSql::BeforeFirstRow)
        consulta.seek(QSql::BeforeFirstRow);
    while (consulta.next()) {
        QVector<QVariant> linha(m_colunas.size());
        for (int i = 0; i < m_colunas.size(); ++i)
            linha[i] = consulta.value(i);
        m_linhas << linha;
    }
}

QVariant FonteConsulta::valor(int linha, int coluna) const
{
    if (linha < 0 || linha >= m_linhas.size())
        return {};
    // A column out of range gives an invalid QVariant through QVector::value.
    return m_linhas[linha].value(coluna);
}

QStringList FonteClientDataSet::colunas() const
{
    QStringList nomes;
    for (const CampoDef& c : m_cds->definicao().campos)
        nomes << c.nome;
    return nomes;
}

int FonteClientDataSet::linhas() const
{
    return m_cds->recordCount();
}

QVariant FonteClientDataSet::valor(int linha, int coluna) const
{
    return m_cds->valueAt(linha, coluna);
}
