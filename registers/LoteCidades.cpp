/*
 * Normalises city names, searches the cidade table, finds one city by exact name and UF, and links
 * clients without ID_CIDADE to it in a batch. ConsultaCidades keeps the rows of a search together
 * with a current row. LocalizadorCidade prepares one query and reuses it for every client in the
 * batch run by vinculaCidadesClientes.
 */
#include "registers/LoteCidades.h"
#include "core/ClientDataSet.h"

#include <QSqlError>
#include <QVariant>

namespace {
const QString& acentuadas()
{
    // Each character here is replaced by the character at the same position in simples(), so both
    // strings must keep the same length and order.
    static const QString s = QStringLiteral("àâêôûãõáéíóúçüÀÂÊÔÛÃÕÁÉÍÓÚÇÜö");
    return s;
}

const QString& simples()
{
    // "ö" vira "O" maiúsculo, como sempre foi; depois tudo vai para maiúsculas mesmo.
    static const QString s = QStringLiteral("aaeouaoaeioucuAAEOUAOAEIOUCUO");
    return s;
}

// Escapa os curingas do LIKE: o texto digitado é procurado literalmente.
QString escapaLike(QString texto)
{
    // The backslash is escaped first, so the backslashes added next for % and _ are not doubled.
    // Example: "50%_a" becomes "50\%\_a".
    texto.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    texto.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    texto.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return texto;
}

Cidade cidadeDe(const QSqlQuery& q)
{
    Cidade c;
    c.id = q.value(QStringLiteral("ID_CIDADE")).toInt();
    c.descricao = q.value(QStringLiteral("DESCRICAO")).toString();
    c.uf = q.value(QStringLiteral("UF")).toString();
    c.cep = q.value(QStringLiteral("CEP")).toString();
    return c;
}
}

QString tiraAcentos(const QString& texto)
{
    QString r = texto;
    for (QChar& c : r) {
        const qsizetype i = acentuadas().indexOf(c);
        if (i >= 0)
            c = simples().at(i);
    }
    return r;
}

QString nomeCidadeNormalizado(const QString& nome)
{
    // Example: " São Paulo " becomes "SAO PAULO".
    return tiraAcentos(nome).toUpper().trimmed();
}

bool ConsultaCidades::pesquisa(const QSqlDatabase& db, const QString& descricao, const QString& uf, QString* erro)
{
    // Clearing first means a failed query leaves no rows and no current row.
    limpa();
    const QString texto = descricao.trimmed();
    const QString estado = uf.trimmed();
    // The always-true condition lets each optional filter be appended starting with " and".
    QString sql = QStringLiteral("select * from cidade where id_cidade is not null");
    if (!texto.isEmpty())
        sql += QStringLiteral(" and descricao like :descricao");
    if (!estado.isEmpty())
        sql += QStringLiteral(" and uf = :uf");
    sql += QStringLiteral(" order by descricao");
    QSqlQuery q(db);
    q.setForwardOnly(true);
    bool ok = q.prepare(sql);
    if (ok) {
        if (!texto.isEmpty())
            q.bindValue(QStringLiteral(":descricao"), QStringLiteral("%") + escapaLike(texto) + QStringLiteral("%"));
        if (!estado.isEmpty())
            q.bindValue(QStringLiteral(":uf"), estado);
        ok = q.exec();
    }
    if (!ok) {
        if (erro)
            *erro = q.lastError().text();
        return false;
    }
    while (q.next())
        m_linhas.append(cidadeDe(q));
    // Row 0 becomes current when something was found, and -1 otherwise.
    m_atual = m_linhas.isEmpty() ? -1 : 0;
    return true;
}

void ConsultaCidades::limpa()
{
    m_linhas.clear();
    m_atual = -1;
}

void ConsultaCidades::setAtual(int linha)
{
    // An out-of-range row is ignored and the current row stays as it was.
    if (linha >= 0 && linha < m_linhas.size())
        m_atual = linha;
}

const Cidade* ConsultaCidades::linhaAtual() const
{
    return m_atual >= 0 && m_atual < m_linhas.size() ? &m_linhas[m_atual] : nullptr;
}

LocalizadorCidade::LocalizadorCidade(const QSqlDatabase& db) : m_q(db)
{
    m_q.setForwardOnly(true);
    // Prepared once. Procura binds new values and runs the same statement for each client.
    m_preparada = m_q.prepare(QStringLiteral("select * from cidade where descricao = :descricao and uf = :uf"));
}

std::optional<Cidade> LocalizadorCidade::procura(const QString& nome, const QString& uf)
{
    if (!m_preparada || nome.isEmpty())
        return std::nullopt;
    m_q.bindValue(QStringLiteral(":descricao"), nome);
    m_q.bindValue(QStringLiteral(":uf"), uf);
    if (!m_q.exec() || !m_q.next())
        return std::nullopt;
    Cidade c = cidadeDe(m_q);
    // Releases the result so the next exec on the same query starts fresh; only the first matching
    // row is used.
    m_q.finish();
    return c;
}

namespace {
void vinculaClienteAtual(ClientDataSet& clientes, LocalizadorCidade& localizador, ResultadoLoteCidades& r)
{
    // The client's city is normalised the same way before the exact comparison with the table's
    // descricao.
    const QString nome = nomeCidadeNormalizado(clientes.value(QStringLiteral("CIDADE")).toString());
    const QVariant uf = clientes.value(QStringLiteral("UF"));
    if (nome.isEmpty() || uf.isNull())
        return; // sem nome ou sem UF nenhuma cidade pode casar
    const auto cidade = localizador.procura(nome, uf.toString());
    if (!cidade)
        return;
    clientes.edit();
    clientes.setValue(QStringLiteral("ID_CIDADE"), cidade->id);
    // The client's typed name is replaced by the name stored in the city table.
    clientes.setValue(QStringLiteral("CIDADE"), cidade->descricao);
    // Cidade sem CEP geral não apaga o CEP que o cliente já tem.
    if (!cidade->cep.trimmed().isEmpty())
        clientes.setValue(QStringLiteral("CEP"), cidade->cep);
    if (clientes.post()) {
        ++r.vinculados;
    } else {
        // O relator já mostrou a recusa; o lote segue com o próximo.
        clientes.cancel();
        ++r.recusados;
    }
}
}

ResultadoLoteCidades vinculaCidadesClientes(ClientDataSet& clientes, const QSqlDatabase& db,
                                            const std::function<bool()>& aposCliente)
{
    ResultadoLoteCidades r;
    // Does nothing on a closed data set or on one with an edit pending.
    if (!clientes.isOpen() || clientes.emEdicao())
        return r;
    LocalizadorCidade localizador(db);
    clientes.first();
    for (int linha = 0; linha < clientes.recordCount(); ++linha) {
        // Checked again on every pass, because aposCliente may close the data set or leave it in
        // edit.
        if (!clientes.isOpen() || clientes.emEdicao())
            break;
        clientes.setRecNo(linha);
        ++r.lidos;
        // Only clients with no ID_CIDADE are counted as semCidade and looked up. All other clients
        // only count as read.
        if (clientes.value(QStringLiteral("ID_CIDADE")).isNull()) {
            ++r.semCidade;
            vinculaClienteAtual(clientes, localizador, r);
        }
        // When aposCliente returns false the batch stops, and the counts gathered so far are
        // returned.
        if (aposCliente && !aposCliente())
            break;
    }
    return r;
}
