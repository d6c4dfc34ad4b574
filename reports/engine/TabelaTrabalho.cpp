/*
 * Keeps a column-oriented working table whose cells are all stored as integer codes. Integers are
 * stored as is, reals as their bit pattern, dates as Julian days, date-times and times as
 * milliseconds, and text as an index into a pool of distinct strings. Columns that only need 4
 * bytes use 32-bit storage, the rest 64-bit. Each type has a sentinel code for null. `m_ordem`
 * maps each logical row to its storage row, so sorting permutes only `m_ordem` while writes and
 * reads always go through it.
 */
#include "reports/engine/TabelaTrabalho.h"

#include <QDate>
#include <QDateTime>
#include <algorithm>
#include <cstring>
#include <limits>
#include <numeric>

namespace {
// A real value equal to the sentinel of its type reads back as null; for example an Inteiro64 of
// exactly the qint64 minimum.
const qint64 kNuloCurto = std::numeric_limits<qint32>::min();
const qint64 kNuloLongo = std::numeric_limits<qint64>::min();
// um NaN que nenhuma conta produz: nulo numa coluna de reais
const qint64 kRealNulo = 0x7ff80000000b0a0dLL;
// A date-time is stored as julianDay * kMsDia + milliseconds since midnight.
const qint64 kMsDia = 86400000;

// Posição de texto e dia juliano: 4 bytes bastam.
bool curta(TipoCampo tipo)
{
    return tipo != TipoCampo::Inteiro && tipo != TipoCampo::Inteiro64 && tipo != TipoCampo::Real
        && tipo != TipoCampo::DataHora && tipo != TipoCampo::Hora;
}

qint64 nulo(TipoCampo tipo)
{
    return tipo == TipoCampo::Real ? kRealNulo : (curta(tipo) ? kNuloCurto : kNuloLongo);
}

qint64 bitsDe(double d)
{
    // memcpy copies the bits without aliasing problems, and realDe restores the exact double.
    qint64 b = 0;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

double realDe(qint64 b)
{
    double d = 0;
    std::memcpy(&d, &b, sizeof d);
    return d;
}
}

TabelaTrabalho::TabelaTrabalho(std::initializer_list<Coluna> colunas)
{
    for (const Coluna& c : colunas)
        adicionaColuna(c.nome, c.tipo);
}

void TabelaTrabalho::Celulas::define(qsizetype i, qint64 v)
{
    // Short columns truncate to qint32, so callers must pass values that fit.
    if (m_curtas)
        m_4[i] = qint32(v);
    else
        m_8[i] = v;
}

void TabelaTrabalho::Celulas::anexa(qint64 v, qsizetype vezes)
{
    if (vezes == 1) {
        if (m_curtas)
            m_4.append(qint32(v));
        else
            m_8.append(v);
        return;
    }
    // A single counted insert replaces a loop; a count of 0 inserts nothing.
    if (m_curtas)
        m_4.insert(m_4.size(), vezes, qint32(v));
    else
        m_8.insert(m_8.size(), vezes, v);
}

void TabelaTrabalho::Celulas::reserva(qsizetype n)
{
    if (m_curtas)
        m_4.reserve(n);
    else
        m_8.reserve(n);
}

void TabelaTrabalho::Celulas::esvazia()
{
    m_4.clear();
    m_8.clear();
}

void TabelaTrabalho::adicionaColuna(const QString& nome, TipoCampo tipo)
{
    // For a duplicate name the first column keeps the name lookup, and the new one is reachable
    // only by index.
    if (!m_indices.contains(nome))
        m_indices.insert(nome, int(m_colunas.size()));
    m_colunas << Coluna{nome, tipo};
    m_celulas << Celulas(curta(tipo));
    // Back-fills nulls for the rows that already exist, keeping every column as long as `m_ordem`.
    m_celulas.last().anexa(nulo(tipo), m_ordem.size());
}

void TabelaTrabalho::esvazia()
{
    // Keeps the columns but drops every row and the whole text pool, so earlier text positions
    // become meaningless.
    for (Celulas& c : m_celulas)
        c.esvazia();
    m_ordem.clear();
    m_textos.clear();
    m_posicaoTexto.clear();
}

void TabelaTrabalho::reserva(int linhas)
{
    if (linhas <= 0)
        return;
    for (Celulas& c : m_celulas)
        c.reserva(linhas);
    m_ordem.reserve(linhas);
}

int TabelaTrabalho::anexa()
{
    for (int c = 0; c < m_colunas.size(); ++c)
        m_celulas[c].anexa(nulo(m_colunas[c].tipo));
    // The new storage row is m_ordem.size(), so it appears last even after a sort.
    m_ordem << int(m_ordem.size());
    return int(m_ordem.size()) - 1;
}

int TabelaTrabalho::anexaNulas(int n)
{
    const int primeira = int(m_ordem.size());
    // Example: with 3 rows and n = 2, storage rows 3 and 4 are appended, `m_ordem` gains 3 and 4,
    // and 3 is returned.
    if (n <= 0)
        return primeira;
    for (int c = 0; c < m_colunas.size(); ++c)
        m_celulas[c].anexa(nulo(m_colunas[c].tipo), n);
    m_ordem.resize(primeira + n);
    std::iota(m_ordem.begin() + primeira, m_ordem.end(), primeira);
    return primeira;
}

int TabelaTrabalho::anexa(Valores valores)
{
    const int linha = anexa();
    for (const auto& [coluna, valor] : valores)
        define(linha, coluna, valor);
    return linha;
}

void TabelaTrabalho::define(int linha, const QString& coluna, const QVariant& valor)
{
    const int i = indiceColuna(coluna);
    // Unknown names trip the assertion in debug builds.
    Q_ASSERT_X(i >= 0, "TabelaTrabalho::define", qPrintable(coluna));
    define(linha, i, valor);
}

void TabelaTrabalho::define(int linha, int coluna, const QVariant& valor)
{
    if (celulaValida(linha, coluna))
        m_celulas[coluna].define(m_ordem[linha], codifica(coluna, valor));
}

void TabelaTrabalho::defineNumero(int linha, int coluna, double valor)
{
    // Stores the double's bits whatever the column type; use it only on Real columns. Likewise
    // defineInteiro and defineTexto assume integer and text columns.
    if (celulaValida(linha, coluna))
        m_celulas[coluna].define(m_ordem[linha], bitsDe(valor));
}

void TabelaTrabalho::defineInteiro(int linha, int coluna, qint64 valor)
{
    if (celulaValida(linha, coluna))
        m_celulas[coluna].define(m_ordem[linha], valor);
}

void TabelaTrabalho::defineTexto(int linha, int coluna, const QString& valor)
{
    if (celulaValida(linha, coluna))
        m_celulas[coluna].define(m_ordem[linha], posicaoDoTexto(valor));
}

qint64 TabelaTrabalho::posicaoDoTexto(const QString& texto)
{
    // Equal strings share one index, and the pool only grows until `esvazia`.
    const auto it = m_posicaoTexto.constFind(texto);
    if (it != m_posicaoTexto.cend())
        return *it;
    m_textos << texto;
    return *m_posicaoTexto.insert(texto, m_textos.size() - 1);
}

qint64 TabelaTrabalho::codifica(int coluna, const QVariant& valor)
{
    const TipoCampo tipo = m_colunas[coluna].tipo;
    if (valor.isNull() || !valor.isValid())
        return nulo(tipo);
    switch (tipo) {
    case TipoCampo::Inteiro:
    case TipoCampo::Inteiro64:
        return valor.toLongLong();
    case TipoCampo::Real:
        return bitsDe(valor.toDouble());
    case TipoCampo::Data: {
        const QDate d = valor.toDate();
        // Dates whose Julian day falls outside the 32-bit range, or that equal the null sentinel,
        // are stored as null.
        const bool cabe = d.isValid() && d.toJulianDay() > kNuloCurto
            && d.toJulianDay() <= std::numeric_limits<qint32>::max();
        return cabe ? d.toJulianDay() : kNuloCurto;
    }
    case TipoCampo::DataHora: {
        const QDateTime d = valor.toDateTime();
        // Example: day J at 01:00 becomes J * 86400000 + 3600000.
        return d.isValid() ? d.date().toJulianDay() * kMsDia + d.time().msecsSinceStartOfDay() : kNuloLongo;
    }
    case TipoCampo::Hora: {
        const QTime t = valor.toTime();
        return t.isValid() ? t.msecsSinceStartOfDay() : kNuloLongo;
    }
    default:
        return posicaoDoTexto(valor.toString());
    }
}

QVariant TabelaTrabalho::decodifica(int coluna, qint64 celula) const
{
    const TipoCampo tipo = m_colunas[coluna].tipo;
    // The type's sentinel decodes to an invalid QVariant.
    if (celula == nulo(tipo))
        return {};
    switch (tipo) {
    case TipoCampo::Inteiro:
    case TipoCampo::Inteiro64:
        return celula;
    case TipoCampo::Real:
        return realDe(celula);
    case TipoCampo::Data:
        return QDate::fromJulianDay(celula);
    case TipoCampo::DataHora:
        // Division gives back the day and the remainder gives the milliseconds, undoing
        // `codifica`.
        return QDateTime(QDate::fromJulianDay(celula / kMsDia), QTime::fromMSecsSinceStartOfDay(int(celula % kMsDia)));
    case TipoCampo::Hora:
        return QTime::fromMSecsSinceStartOfDay(int(celula));
    default:
        return m_textos[celula];
    }
}

int TabelaTrabalho::comparaCelulas(int coluna, qint64 a, qint64 b) const
{
    const TipoCampo tipo = m_colunas[coluna].tipo;
    const bool nuloA = a == nulo(tipo), nuloB = b == nulo(tipo);
    // Nulls sort before every value, and two nulls compare equal.
    if (nuloA || nuloB)
        return nuloA == nuloB ? 0 : (nuloA ? -1 : 1);
    switch (tipo) {
    case TipoCampo::Real: {
        const double x = realDe(a), y = realDe(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case TipoCampo::Inteiro:
    case TipoCampo::Inteiro64:
    case TipoCampo::Data:
    case TipoCampo::DataHora:
    case TipoCampo::Hora:
        return a < b ? -1 : (a > b ? 1 : 0);
    default:
        // The same pool index is equal at once; otherwise the strings compare case-insensitively.
        return a == b ? 0 : m_textos[a].compare(m_textos[b], Qt::CaseInsensitive);
    }
}

void TabelaTrabalho::ordena(const QStringList& colunas)
{
    QVector<int> indices;
    for (const QString& c : colunas) {
        const int i = indiceColuna(c);
        Q_ASSERT_X(i >= 0, "TabelaTrabalho::ordena", qPrintable(c));
        if (i >= 0)
            indices << i;
    }
    // Receives storage rows, which are the values inside `m_ordem`, and compares column by column
    // until one differs.
    const auto antes = [this, &indices](int a, int b) {
        for (int i : indices) {
            const int c = comparaCelulas(i, m_celulas[i][a], m_celulas[i][b]);
            if (c != 0)
                return c < 0;
        }
        return false;
    };
    // linhas que já vêm na ordem (a da consulta) dispensam a ordenação
    if (!std::is_sorted(m_ordem.begin(), m_ordem.end(), antes))
        std::stable_sort(m_ordem.begin(), m_ordem.end(), antes);
}

QStringList TabelaTrabalho::colunas() const
{
    QStringList nomes;
    for (const Coluna& c : m_colunas)
        nomes << c.nome;
    return nomes;
}

int TabelaTrabalho::indiceColuna(const QString& nome) const
{
    const auto it = m_indices.constFind(nome);
    // The table's own columns are looked up first, then the `FonteDados` lookup.
    return it != m_indices.cend() ? *it : FonteDados::indiceColuna(nome);
}

QVariant TabelaTrabalho::valor(int linha, int coluna) const
{
    // An out-of-range row or column gives an invalid QVariant.
    if (linha < 0 || linha >= m_ordem.size() || coluna < 0 || coluna >= m_colunas.size())
        return {};
    return decodifica(coluna, m_celulas[coluna][m_ordem[linha]]);
}
