/*
 * Reads a SELECT's rows straight from the MariaDB/MySQL client library under the QMYSQL plugin,
 * skipping QSqlQuery::value(). `funcoes` finds `mysql_fetch_row` and `mysql_fetch_lengths` in the
 * library the plugin has already loaded. `le` runs the query through QSqlQuery, takes the raw
 * result handle from it and walks its rows. Each column is placed into the `TabelaDef` field of
 * the same name and converted by its declared type in `converte`.
 */
#include "bench/LeituraDireta.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <charconv>
#include <dlfcn.h>

namespace LeituraDireta {
namespace {
// Funções da libmariadb, já carregada pelo plugin QMYSQL; sem cabeçalhos.
using FetchRow = char** (*)(void*);
using FetchLengths = unsigned long* (*)(void*);

// Holds the two client functions; `ok` is true only when both were found.
struct Funcoes {
    FetchRow fetchRow = nullptr;
    FetchLengths fetchLengths = nullptr;
    bool ok() const { return fetchRow && fetchLengths; }
};

// Tries each library name in turn and stops at the first that yields both symbols; the `dlclose`
// only drops the reference taken by this `dlopen`, and the library stays loaded for the plugin.
Funcoes funcoes()
{
    // O plugin abre a biblioteca sem expor os símbolos; RTLD_NOLOAD só a acha se já estiver carregada.
    Funcoes f;
    for (const char* nome : {"libmariadb.so.3", "libmysqlclient.so.21"}) {
        void* lib = dlopen(nome, RTLD_LAZY | RTLD_NOLOAD);
        if (!lib)
            continue;
        f.fetchRow = reinterpret_cast<FetchRow>(dlsym(lib, "mysql_fetch_row"));
        f.fetchLengths = reinterpret_cast<FetchLengths>(dlsym(lib, "mysql_fetch_lengths"));
        dlclose(lib);
        if (f.ok())
            break;
    }
    return f;
}

// `from_chars` parses from the start of the text; on a parse error the result is an invalid
// QVariant. For example "42" gives 42.
template <class T>
QVariant numero(const char* p, unsigned long n)
{
    T v{};
    const auto r = std::from_chars(p, p + n, v);
    return r.ec == std::errc() ? QVariant(v) : QVariant();
}

// `tipo` is the column's QMetaType id from the query record; types not listed here are decoded as
// UTF-8 text.
QVariant converte(int tipo, const char* p, unsigned long n)
{
    switch (tipo) {
    case QMetaType::Double:
        return numero<double>(p, n);
    case QMetaType::Int:
        return numero<int>(p, n);
    case QMetaType::LongLong:
        return numero<qlonglong>(p, n);
    case QMetaType::QDate:
        return QDate::fromString(QString::fromLatin1(p, qsizetype(n)), Qt::ISODate);
    case QMetaType::QDateTime:
        return QDateTime::fromString(QString::fromLatin1(p, qsizetype(n)), Qt::ISODate);
    case QMetaType::QTime:
        return QTime::fromString(QString::fromLatin1(p, qsizetype(n)), Qt::ISODate);
    case QMetaType::QByteArray:
        return QByteArray(p, qsizetype(n));
    default:
        return QString::fromUtf8(p, qsizetype(n));
    }
}
}

bool disponivel(const QSqlDatabase& db) { return db.driverName() == QLatin1String("QMYSQL") && funcoes().ok(); }

// Returns false with `erro` set when the library functions are missing, the query fails, or the
// handle is not a result pointer; on success `linhas` is replaced by one vector per row.
bool le(const QSqlDatabase& db, const QString& sql, const TabelaDef& def, QVector<QVector<QVariant>>* linhas, QString* erro)
{
    const Funcoes f = funcoes();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!f.ok() || !q.exec(sql)) {
        if (erro)
            *erro = f.ok() ? q.lastError().text() : QStringLiteral("libmariadb não encontrada");
        return false;
    }
    // The handle is accepted only under the two type names checked here; any other name is
    // reported back in the message.
    const QVariant h = q.result()->handle();
    if (qstrcmp(h.typeName(), "MYSQL_RES*") != 0 && qstrcmp(h.typeName(), "st_mysql_res*") != 0) {
        if (erro)
            *erro = QStringLiteral("identificador inesperado: %1").arg(QLatin1String(h.typeName()));
        return false;
    }
    void* res = *static_cast<void* const*>(h.constData());
    const QSqlRecord rec = q.record();
    // `mapa` sends result column i to its field index in `def`; columns with no matching field get
    // a negative index and are skipped.
    QVector<int> mapa(rec.count()), tipos(rec.count());
    for (int i = 0; i < rec.count(); ++i) {
        mapa[i] = def.indice(rec.fieldName(i));
        tipos[i] = rec.field(i).metaType().id();
    }
    const int n = int(def.campos.size());
    linhas->clear();
    // `q.size()` can be negative when the size is unknown, so nothing is reserved then.
    linhas->reserve(q.size() > 0 ? q.size() : 0);
    // Rows are fetched until the library returns null; `tamanhos` gives each value's byte length,
    // so values are never read as C strings.
    while (char** row = f.fetchRow(res)) {
        const unsigned long* tamanhos = f.fetchLengths(res);
        QVector<QVariant> l(n);
        for (int i = 0; i < mapa.size(); ++i) {
            if (mapa[i] < 0)
                continue;
            // SQL NULL becomes a null QVariant of the column's type; fields in `def` that the
            // query does not return stay invalid.
            l[mapa[i]] = row[i] ? converte(tipos[i], row[i], tamanhos[i]) : QVariant(QMetaType(tipos[i]));
        }
        linhas->append(std::move(l));
    }
    return true;
}

}
