/*
 * Reads query results through the MariaDB client connection behind a QSqlDatabase and copies each
 * row's raw bytes into ColunasDados. conexaoMysql takes the native handle, abreEmFluxo sends the
 * text and opens a streamed result, and le matches result columns to the table definition by name
 * and fills the rows. erroDe turns client failures into QSqlError. embuteParametros first turns
 * named parameters into literals, so the text needs no binding.
 */
#include "core/LeituraRapida.h"

#include <QDate>
#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlDriver>
#include <mysql.h>

namespace LeituraRapida {
namespace {
// Null wins over any type and becomes NULL. Each other accepted type yields a literal with *ok
// left true. Anything else, text included, clears *ok so the caller gives up the inlining.
QString literal(const QVariant& v, bool* ok)
{
    *ok = true;
    if (v.isNull())
        return QStringLiteral("NULL");
    switch (v.typeId()) {
    case QMetaType::QDate:
        return QLatin1Char('\'') + v.toDate().toString(Qt::ISODate) + QLatin1Char('\'');
    case QMetaType::QDateTime:
        return QLatin1Char('\'') + v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + QLatin1Char('\'');
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return QString::number(v.toLongLong());
    case QMetaType::Double:
        // Seventeen significant digits keep a double exact on the way back; for example, 0.1
        // becomes 0.10000000000000001.
        return QString::number(v.toDouble(), 'g', 17);
    default:
        *ok = false;
        return {};
    }
}
}

bool embuteParametros(QString* sql, const QList<QPair<QString, QVariant>>& parametros)
{
    QString saida;
    saida.reserve(sql->size() + 32);
    QChar aspas;
    // Inside single or double quotes nothing is replaced until the same quote comes back, so ':a'
    // within a string is copied as it is.
    for (int i = 0; i < sql->size(); ++i) {
        const QChar c = sql->at(i);
        if (!aspas.isNull()) {
            saida += c;
            if (c == aspas)
                aspas = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            aspas = c;
            saida += c;
            continue;
        }
        if (c != QLatin1Char(':') || i + 1 >= sql->size() || !(sql->at(i + 1).isLetter() || sql->at(i + 1) == QLatin1Char('_'))) {
            saida += c;
            continue;
        }
        int fim = i + 1;
        while (fim < sql->size() && (sql->at(fim).isLetterOrNumber() || sql->at(fim) == QLatin1Char('_')))
            ++fim;
        // The name keeps its colon (":Data1"), so parameter names are matched with the colon,
        // ignoring case. The first match is used.
        const QString nome = sql->mid(i, fim - i);
        bool achou = false;
        for (const auto& p : parametros) {
            if (p.first.compare(nome, Qt::CaseInsensitive) != 0)
                continue;
            bool ok = false;
            saida += literal(p.second, &ok);
            if (!ok)
                return false;
            achou = true;
            break;
        }
        // An unknown name, like an unaccepted value, abandons the whole text. *sql is replaced
        // only after every parameter was inlined.
        if (!achou)
            return false;
        i = fim - 1;
    }
    *sql = saida;
    return true;
}

MYSQL* conexaoMysql(const QSqlDatabase& db)
{
    if (!db.isOpen() || !db.driver())
        return nullptr;
    const QVariant h = db.driver()->handle();
    // The driver handle is a QVariant holding the client pointer. Only when its type name is one
    // of these two does the cast read a MYSQL* out of it.
    if (qstrcmp(h.typeName(), "MYSQL*") != 0 && qstrcmp(h.typeName(), "st_mysql*") != 0)
        return nullptr;
    return *static_cast<MYSQL* const*>(h.constData());
}

QSqlError erroDe(MYSQL* m)
{
    return QSqlError(QString(), QString::fromUtf8(mysql_error(m)), QSqlError::StatementError,
                     QString::number(mysql_errno(m)));
}

bool quedaDeConexao(const QSqlError& erro)
{
    const QString codigo = erro.nativeErrorCode();
    return codigo == QLatin1String("2006") || codigo == QLatin1String("2013");
}

MYSQL_RES* abreEmFluxo(MYSQL* m, const QString& sql, QSqlError* erro)
{
    *erro = QSqlError();
    const QByteArray texto = sql.toUtf8();
    if (mysql_real_query(m, texto.constData(), static_cast<unsigned long>(texto.size())) != 0) {
        *erro = erroDe(m);
        return nullptr;
    }
    MYSQL_RES* res = mysql_use_result(m);
    // A null result with error code zero means the statement returned no rows, which le treats as
    // success with empty columns.
    if (!res && mysql_errno(m) != 0)
        *erro = erroDe(m);
    return res;
}

// As linhas vêm uma a uma do servidor (mysql_use_result) direto para as
// colunas: nada do resultado fica guardado duas vezes na memória.
bool le(const QSqlDatabase& db, const QString& sql, const TabelaDef& def, ColunasDados* linhas, QSqlError* erro,
        bool* indisponivel)
{
    *indisponivel = false;
    MYSQL* m = conexaoMysql(db);
    if (!m) {
        *indisponivel = true;
        return false;
    }
    MYSQL_RES* res = abreEmFluxo(m, sql, erro);
    if (!res) {
        if (erro->isValid())
            return false;
        linhas->limpa(); // comando sem resultado
        return true;
    }
    const unsigned n = mysql_num_fields(res);
    const MYSQL_FIELD* campos = mysql_fetch_fields(res);
    // mapa[i] is the column of def for result column i, or -1 for a column def does not declare;
    // such columns are skipped when copying.
    QVector<int> mapa(static_cast<qsizetype>(n));
    for (unsigned i = 0; i < n; ++i)
        mapa[int(i)] = def.indice(QString::fromUtf8(campos[i].name));
    linhas->limpa();
    while (MYSQL_ROW row = mysql_fetch_row(res)) {
        const unsigned long* tamanhos = mysql_fetch_lengths(res);
        const int l = linhas->acrescenta();
        for (unsigned i = 0; i < n; ++i)
            if (mapa[int(i)] >= 0)
                linhas->defineBruto(l, mapa[int(i)], row[i], tamanhos[i]);
    }
    // Uma queda no meio da leitura termina o laço como se fosse o fim.
    const bool ok = mysql_errno(m) == 0;
    if (!ok)
        *erro = erroDe(m);
    mysql_free_result(res);
    return ok;
}

}
