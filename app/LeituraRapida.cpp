/*
 * Reads query results quickly from MySQL by bypassing Qt's row-by-row reading. embuteParametros
 * writes named parameters into the SQL text as literals. le runs the query and then reads the rows
 * from the MySQL client result behind Qt's driver. Raw bytes are stored in ColunasDados at the
 * column indexes of the TabelaDef. indisponivel separates "this direct path cannot be used" from
 * an SQL error.
 */
#include "app/LeituraRapida.h"

#include <QDate>
#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <mysql.h>

namespace LeituraRapida {
namespace {
// Doubles use 17 significant digits, enough to restore the same double. Strings and any other
// types set ok false, so the whole embedding fails.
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
        return QString::number(v.toDouble(), 'g', 17);
    default:
        *ok = false;
        return {};
    }
}

}

// Names start at ':' followed by a letter or underscore, and the stored name keeps the colon, so
// parameter names must include it. Matching ignores case, so ":Data" matches ":data". Text inside
// single or double quotes is copied untouched. An unknown name or an unsupported value returns
// false, and *sql is written only on success.
bool embuteParametros(QString* sql, const QList<QPair<QString, QVariant>>& parametros)
{
    QString saida;
    saida.reserve(sql->size() + 32);
    QChar aspas;
    for (int i = 0; i < sql->size(); ++i) {
        const QChar c = sql->at(i);
        if (!aspas.isNull()) {
            saida += c;
            // A doubled quote closes and then reopens the quoted section, so escaped quotes are
            // still copied whole.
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
        if (!achou)
            return false;
        // Resumes just after the name, because the loop adds one.
        i = fim - 1;
    }
    *sql = saida;
    return true;
}

bool le(const QSqlDatabase& db, const QString& sql, const TabelaDef& def, ColunasDados* linhas, QSqlError* erro,
        bool* indisponivel)
{
    *indisponivel = false;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(sql)) {
        *erro = q.lastError();
        return false;
    }
    const QVariant h = q.result()->handle();
    // Only a MySQL result handle can be read directly. Any other driver sets indisponivel instead
    // of erro.
    if (qstrcmp(h.typeName(), "MYSQL_RES*") != 0 && qstrcmp(h.typeName(), "st_mysql_res*") != 0) {
        *indisponivel = true;
        return false;
    }
    MYSQL_RES* res = *static_cast<MYSQL_RES* const*>(h.constData());
    if (!res) {
        *indisponivel = true;
        return false;
    }
    const QSqlRecord rec = q.record();
    // Maps each result column to its index in def. Columns with a negative index are skipped when
    // rows are stored.
    QVector<int> mapa(rec.count());
    for (int i = 0; i < rec.count(); ++i)
        mapa[i] = def.indice(rec.fieldName(i));
    linhas->limpa();
    linhas->reserva(int(mysql_num_rows(res)));
    // Rewinds to the first row so every row is read from the start.
    mysql_data_seek(res, 0);
    while (MYSQL_ROW row = mysql_fetch_row(res)) {
        // The lengths are needed because raw values are byte buffers rather than terminated
        // strings.
        const unsigned long* tamanhos = mysql_fetch_lengths(res);
        const int l = linhas->acrescenta();
        for (int i = 0; i < mapa.size(); ++i)
            if (mapa[i] >= 0)
                linhas->defineBruto(l, mapa[i], row[i], tamanhos[i]);
    }
    return true;
}

}
