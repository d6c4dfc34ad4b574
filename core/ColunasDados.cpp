/*
 * Keeps table rows column by column. Each column holds one null flag per row and a single typed
 * store for its values. Text, memo, char and blob columns store offsets and lengths into a shared
 * byte buffer. Real columns store doubles. Every other type is a 64-bit integer: a Julian day for
 * dates, milliseconds since midnight for times, and day times kMsDia plus milliseconds for
 * date-times. define fixes the column types from a TabelaDef, acrescenta adds a null row to every
 * column, and defineBruto or defineValor fill it in. valor and linha rebuild QVariants when read.
 * Rewriting a text cell appends new bytes, and the old bytes stay in the buffer until limpa.
 */
#include "core/ColunasDados.h"

#include <QDateTime>
#include <charconv>
#include <limits>

namespace {
// Data, data e hora ou hora que o servidor mandou mas não converte
// ("0000-00-00"): não é nula, é um valor inválido, como no driver.
constexpr int64_t kInvalido = std::numeric_limits<int64_t>::min();
// Date-times are packed as julian day * kMsDia + ms of day. For example, day 3 at 01:00:00 is
// stored as 3*86400000 + 3600000 = 262800000.
constexpr int64_t kMsDia = 86400000;

// A null keeps the column's type so callers still see what kind of field it is. Texto, Caractere,
// Memo and any unlisted type fall back to a null QString.
QVariant nuloDoTipo(TipoCampo tipo)
{
    switch (tipo) {
    case TipoCampo::Real: return QVariant(QMetaType(QMetaType::Double));
    case TipoCampo::Inteiro: return QVariant(QMetaType(QMetaType::Int));
    case TipoCampo::Inteiro64: return QVariant(QMetaType(QMetaType::LongLong));
    case TipoCampo::Data: return QVariant(QMetaType(QMetaType::QDate));
    case TipoCampo::DataHora: return QVariant(QMetaType(QMetaType::QDateTime));
    case TipoCampo::Hora: return QVariant(QMetaType(QMetaType::QTime));
    case TipoCampo::Blob: return QVariant(QMetaType(QMetaType::QByteArray));
    default: return QVariant(QMetaType(QMetaType::QString));
    }
}

// Succeeds when from_chars parses a number at the start of the range; it does not require the
// whole range to be digits.
bool leInteiro(const char* p, const char* fim, int* v)
{
    return std::from_chars(p, fim, *v).ec == std::errc();
}

// Reads fixed positions: year at 0-3, month at 5-6, day at 8-9. The separator characters are never
// checked. A zero date such as "0000-00-00" builds an invalid QDate and yields kInvalido.
int64_t diaDe(const char* p, unsigned long n)
{
    int a = 0, m = 0, d = 0;
    if (n < 10 || !leInteiro(p, p + 4, &a) || !leInteiro(p + 5, p + 7, &m) || !leInteiro(p + 8, p + 10, &d))
        return kInvalido;
    const QDate data(a, m, d);
    return data.isValid() ? data.toJulianDay() : kInvalido;
}

// Reads hour at 0-1, minute at 3-4 and second at 6-7; anything after the eighth character is
// ignored. For example, "13:05:30" gives 13*3600000 + 5*60000 + 30000 = 47130000.
int64_t msDe(const char* p, unsigned long n)
{
    int h = 0, m = 0, s = 0;
    if (n < 8 || !leInteiro(p, p + 2, &h) || !leInteiro(p + 3, p + 5, &m) || !leInteiro(p + 6, p + 8, &s))
        return kInvalido;
    const QTime hora(h, m, s);
    return hora.isValid() ? hora.msecsSinceStartOfDay() : kInvalido;
}

// The date comes from the first 10 characters and the time from offset 11. If either part is
// invalid, the whole value is kInvalido.
int64_t dataHoraDe(const char* p, unsigned long n)
{
    if (n < 19)
        return kInvalido;
    const int64_t dia = diaDe(p, 10), ms = msDe(p + 11, 8);
    return dia == kInvalido || ms == kInvalido ? kInvalido : dia * kMsDia + ms;
}

// Turns a QVariant into the integer form of the column. Invalid dates, date-times and times become
// kInvalido rather than null. Integer columns use toLongLong.
int64_t paraInteiro(TipoCampo tipo, const QVariant& v)
{
    switch (tipo) {
    case TipoCampo::Data: {
        const QDate d = v.toDate();
        return d.isValid() ? d.toJulianDay() : kInvalido;
    }
    case TipoCampo::DataHora: {
        const QDateTime dh = v.toDateTime();
        return dh.isValid() ? dh.date().toJulianDay() * kMsDia + dh.time().msecsSinceStartOfDay() : kInvalido;
    }
    case TipoCampo::Hora: {
        const QTime h = v.toTime();
        return h.isValid() ? h.msecsSinceStartOfDay() : kInvalido;
    }
    default:
        return v.toLongLong();
    }
}

// Reverses paraInteiro. kInvalido comes back as a non-null but invalid QDate, QDateTime or QTime.
// Date-times are split with / and % kMsDia.
QVariant deInteiro(TipoCampo tipo, int64_t v)
{
    switch (tipo) {
    case TipoCampo::Inteiro: return QVariant(int(v));
    case TipoCampo::Inteiro64: return QVariant(qlonglong(v));
    case TipoCampo::Data: return v == kInvalido ? QVariant(QDate()) : QVariant(QDate::fromJulianDay(v));
    case TipoCampo::DataHora:
        return v == kInvalido ? QVariant(QDateTime())
                              : QVariant(QDateTime(QDate::fromJulianDay(v / kMsDia), QTime::fromMSecsSinceStartOfDay(int(v % kMsDia))));
    case TipoCampo::Hora: return v == kInvalido ? QVariant(QTime()) : QVariant(QTime::fromMSecsSinceStartOfDay(int(v)));
    default: return QVariant(qlonglong(v));
    }
}
}

// These types keep their bytes in the column buffer; Blob is the only one not decoded as UTF-8 on
// read.
bool ColunasDados::guardaTexto(TipoCampo t)
{
    return t == TipoCampo::Texto || t == TipoCampo::Caractere || t == TipoCampo::Memo || t == TipoCampo::Blob;
}

// Must run before acrescenta. It sizes one column per field, copies each field's type and drops
// all rows.
void ColunasDados::define(const TabelaDef* def)
{
    m_def = def;
    m_colunas.assign(def->campos.size(), Coluna());
    for (size_t i = 0; i < def->campos.size(); ++i)
        m_colunas[i].tipo = def->campos[i].tipo;
    m_linhas = 0;
}

// Clears values, flags and buffers but keeps each column's type, so define need not be called
// again.
void ColunasDados::limpa()
{
    for (Coluna& c : m_colunas) {
        const TipoCampo t = c.tipo;
        c = Coluna();
        c.tipo = t;
    }
    m_linhas = 0;
}

// Reserves only the vectors that the column's type actually uses.
void ColunasDados::reserva(int linhas)
{
    for (Coluna& c : m_colunas) {
        c.nulo.reserve(size_t(linhas));
        if (guardaTexto(c.tipo)) {
            c.inicio.reserve(size_t(linhas));
            c.tamanho.reserve(size_t(linhas));
        } else if (guardaReal(c.tipo)) {
            c.reais.reserve(size_t(linhas));
        } else {
            c.inteiros.reserve(size_t(linhas));
        }
    }
}

// Every column grows by one slot together, so row indices stay aligned across columns. The new row
// is null with a zero placeholder, and its index is returned.
int ColunasDados::acrescenta()
{
    for (Coluna& c : m_colunas) {
        c.nulo.push_back(1);
        if (guardaTexto(c.tipo)) {
            c.inicio.push_back(0);
            c.tamanho.push_back(0);
        } else if (guardaReal(c.tipo)) {
            c.reais.push_back(0);
        } else {
            c.inteiros.push_back(0);
        }
    }
    return m_linhas++;
}

// Blobs come back as raw bytes, other text types are decoded from UTF-8, and integer-stored types
// go through deInteiro.
QVariant ColunasDados::valor(int linha, int coluna) const
{
    const Coluna& c = m_colunas[size_t(coluna)];
    const size_t l = size_t(linha);
    if (c.nulo[l])
        return nuloDoTipo(c.tipo);
    if (guardaTexto(c.tipo)) {
        const char* p = c.buffer.constData() + c.inicio[l];
        if (c.tipo == TipoCampo::Blob)
            return QByteArray(p, qsizetype(c.tamanho[l]));
        return QString::fromUtf8(p, qsizetype(c.tamanho[l]));
    }
    if (guardaReal(c.tipo))
        return c.reais[l];
    return deInteiro(c.tipo, c.inteiros[l]);
}

QVector<QVariant> ColunasDados::linha(int linha) const
{
    QVector<QVariant> l(colunas());
    for (int i = 0; i < colunas(); ++i)
        l[i] = valor(linha, i);
    return l;
}

// The offset is the current end of the buffer; both offset and length are kept as 32-bit values.
void ColunasDados::guardaTextoEm(Coluna& c, int linha, const char* p, qsizetype n)
{
    c.inicio[size_t(linha)] = uint32_t(c.buffer.size());
    c.tamanho[size_t(linha)] = uint32_t(n);
    c.buffer.append(p, n);
}

// A null variant only sets the flag and leaves the old slot contents as they were.
void ColunasDados::defineValor(int linha, int coluna, const QVariant& v)
{
    Coluna& c = m_colunas[size_t(coluna)];
    const size_t l = size_t(linha);
    c.nulo[l] = v.isNull() ? 1 : 0;
    if (c.nulo[l])
        return;
    if (guardaTexto(c.tipo)) {
        const QByteArray bytes = c.tipo == TipoCampo::Blob ? v.toByteArray() : v.toString().toUtf8();
        guardaTextoEm(c, linha, bytes.constData(), bytes.size());
    } else if (guardaReal(c.tipo)) {
        c.reais[l] = v.toDouble();
    } else {
        c.inteiros[l] = paraInteiro(c.tipo, v);
    }
}

void ColunasDados::defineLinha(int linha, const QVector<QVariant>& valores)
{
    for (int i = 0; i < colunas() && i < valores.size(); ++i)
        defineValor(linha, i, valores[i]);
}

// A null pointer means SQL NULL. A Real or integer value that from_chars cannot parse also becomes
// null. A date or time that cannot be parsed stays non-null with kInvalido. Any other type stores
// the bytes unchanged.
void ColunasDados::defineBruto(int linha, int coluna, const char* p, unsigned long n)
{
    Coluna& c = m_colunas[size_t(coluna)];
    const size_t l = size_t(linha);
    c.nulo[l] = p ? 0 : 1;
    if (!p)
        return;
    switch (c.tipo) {
    case TipoCampo::Real:
        c.nulo[l] = std::from_chars(p, p + n, c.reais[l]).ec == std::errc() ? 0 : 1;
        break;
    case TipoCampo::Inteiro:
    case TipoCampo::Inteiro64:
        c.nulo[l] = std::from_chars(p, p + n, c.inteiros[l]).ec == std::errc() ? 0 : 1;
        break;
    case TipoCampo::Data:
        c.inteiros[l] = diaDe(p, n);
        break;
    case TipoCampo::DataHora:
        c.inteiros[l] = dataHoraDe(p, n);
        break;
    case TipoCampo::Hora:
        c.inteiros[l] = msDe(p, n);
        break;
    default:
        guardaTextoEm(c, linha, p, qsizetype(n));
    }
}

bool ColunasDados::ehTexto(int coluna) const
{
    const TipoCampo t = m_colunas[size_t(coluna)].tipo;
    return guardaTexto(t) && t != TipoCampo::Blob;
}

// The pointer aims into the column buffer and is valid only until that buffer grows. A null cell
// gives nullptr and length 0.
const char* ColunasDados::bytesTexto(int linha, int coluna, int* tamanho) const
{
    const Coluna& c = m_colunas[size_t(coluna)];
    if (c.nulo[size_t(linha)]) {
        *tamanho = 0;
        return nullptr;
    }
    *tamanho = int(c.tamanho[size_t(linha)]);
    return c.buffer.constData() + c.inicio[size_t(linha)];
}

QString ColunasDados::texto(int linha, int coluna) const
{
    int n = 0;
    const char* p = bytesTexto(linha, coluna, &n);
    return p ? QString::fromUtf8(p, n) : QString();
}

// Nulls sort before any value, and two nulls are equal. Text and blobs compare bytewise, not by
// locale. Always returns -1, 0 or 1.
int ColunasDados::comparaGuardados(int a, int b, int coluna) const
{
    const Coluna& c = m_colunas[size_t(coluna)];
    const bool na = c.nulo[size_t(a)], nb = c.nulo[size_t(b)];
    if (na || nb)
        return na ? (nb ? 0 : -1) : 1;
    if (guardaTexto(c.tipo)) {
        const QByteArrayView x(c.buffer.constData() + c.inicio[size_t(a)], c.tamanho[size_t(a)]);
        const QByteArrayView y(c.buffer.constData() + c.inicio[size_t(b)], c.tamanho[size_t(b)]);
        return x.compare(y) < 0 ? -1 : (y.compare(x) < 0 ? 1 : 0);
    }
    if (guardaReal(c.tipo)) {
        const double x = c.reais[size_t(a)], y = c.reais[size_t(b)];
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    const int64_t x = c.inteiros[size_t(a)], y = c.inteiros[size_t(b)];
    return x < y ? -1 : (y < x ? 1 : 0);
}

// Sums reserved capacity rather than used size, counting 8 bytes per number slot and 4 per offset
// or length.
qint64 ColunasDados::bytesOcupados() const
{
    qint64 total = 0;
    for (const Coluna& c : m_colunas)
        total += qint64(c.nulo.capacity() + c.inteiros.capacity() * 8 + c.reais.capacity() * 8
                        + (c.inicio.capacity() + c.tamanho.capacity()) * 4) + c.buffer.capacity();
    return total;
}
