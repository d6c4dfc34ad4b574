/*
 * Buffers row values and sends them as multi-row INSERTs with positional placeholders. Full
 * batches reuse one statement, prepared the first time it is needed. conclui prepares a separate
 * statement sized for the leftover rows. On a failure the values stay pending, and erro() holds
 * the server's message prefixed with the table name.
 */
#include "core/InsercaoLote.h"

#include <QSqlError>
#include <algorithm>

namespace {
// Um comando preparado do MariaDB aceita no máximo 65535 marcadores.
constexpr int MaximoMarcadores = 65535;
}

// Rows per batch are capped so that rows times columns stays within the placeholder limit: with
// 100 columns and 1000 requested, 65535/100 = 655 rows. The result is at least 1.
InsercaoLote::InsercaoLote(const QSqlDatabase& db, const QString& tabela, const QStringList& colunas, int linhasPorLote)
    : m_db(db), m_tabela(tabela), m_colunas(colunas),
      m_porLote(std::max(1, std::min(linhasPorLote, MaximoMarcadores / int(std::max<qsizetype>(1, colunas.size()))))),
      m_loteCheio(db)
{
    m_pendentes.reserve(m_porLote * colunas.size());
}

QString InsercaoLote::comando(int linhas) const
{
    QString marcas = QStringLiteral("(?");
    for (int i = 1; i < m_colunas.size(); ++i)
        marcas += QStringLiteral(",?");
    marcas += QLatin1Char(')');
    QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(m_tabela, m_colunas.join(QLatin1Char(',')));
    sql.reserve(sql.size() + linhas * (marcas.size() + 1));
    for (int i = 0; i < linhas; ++i) {
        if (i)
            sql += QLatin1Char(',');
        sql += marcas;
    }
    return sql;
}

bool InsercaoLote::adiciona(const QVariantList& valores)
{
    Q_ASSERT(valores.size() == m_colunas.size());
    m_pendentes += valores;
    // Nothing is sent until exactly m_porLote rows are pending.
    if (m_pendentes.size() < m_porLote * m_colunas.size())
        return true;
    if (!m_preparado) {
        if (!m_loteCheio.prepare(comando(m_porLote))) {
            m_erroSql = m_loteCheio.lastError();
            m_erro = m_tabela + QStringLiteral(": ") + m_loteCheio.lastError().text();
            return false;
        }
        m_preparado = true;
    }
    return grava(m_loteCheio, m_porLote);
}

bool InsercaoLote::conclui()
{
    if (m_pendentes.isEmpty())
        return true;
    const int linhas = int(m_pendentes.size() / m_colunas.size());
    QSqlQuery q(m_db);
    if (!q.prepare(comando(linhas))) {
        m_erroSql = q.lastError();
        m_erro = m_tabela + QStringLiteral(": ") + q.lastError().text();
        return false;
    }
    return grava(q, linhas);
}

bool InsercaoLote::grava(QSqlQuery& q, int linhas)
{
    for (int i = 0; i < m_pendentes.size(); ++i)
        q.bindValue(i, m_pendentes[i]);
    if (!q.exec()) {
        m_erroSql = q.lastError();
        m_erro = m_tabela + QStringLiteral(": ") + q.lastError().text();
        return false;
    }
    // Pending values are cleared only after a successful exec; after a refused batch they stay
    // until descarta is called.
    m_gravadas += linhas;
    m_pendentes.clear();
    return true;
}
