#include "app/LeituraRapida.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <charconv>
#include <mysql.h>

namespace LeituraRapida {
namespace {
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

template <class T>
QVariant numero(const char* p, unsigned long n)
{
    T v{};
    const auto r = std::from_chars(p, p + n, v);
    return r.ec == std::errc() ? QVariant(v) : QVariant();
}

QDate data(const char* p, unsigned long n)
{
    int a = 0, m = 0, d = 0;
    if (n < 10 || std::from_chars(p, p + 4, a).ec != std::errc() || std::from_chars(p + 5, p + 7, m).ec != std::errc()
        || std::from_chars(p + 8, p + 10, d).ec != std::errc())
        return {};
    return QDate(a, m, d); // "0000-00-00" resulta em data inválida, como no driver
}

QVariant converte(TipoCampo tipo, const char* p, unsigned long n)
{
    switch (tipo) {
    case TipoCampo::Real:
        return numero<double>(p, n);
    case TipoCampo::Inteiro:
        return numero<int>(p, n);
    case TipoCampo::Inteiro64:
        return numero<qlonglong>(p, n);
    case TipoCampo::Data:
        return data(p, n);
    case TipoCampo::DataHora:
        return QDateTime::fromString(QString::fromLatin1(p, qsizetype(n)), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    case TipoCampo::Hora:
        return QTime::fromString(QString::fromLatin1(p, qsizetype(n)), QStringLiteral("hh:mm:ss"));
    case TipoCampo::Blob:
        return QByteArray(p, qsizetype(n));
    default:
        return QString::fromUtf8(p, qsizetype(n));
    }
}

QVariant nulo(TipoCampo tipo)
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
}

bool embuteParametros(QString* sql, const QList<QPair<QString, QVariant>>& parametros)
{
    QString saida;
    saida.reserve(sql->size() + 32);
    QChar aspas;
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
        i = fim - 1;
    }
    *sql = saida;
    return true;
}

bool le(const QSqlDatabase& db, const QString& sql, const TabelaDef& def, QVector<QVector<QVariant>>* linhas,
        QSqlError* erro, bool* indisponivel)
{
    *indisponivel = false;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(sql)) {
        *erro = q.lastError();
        return false;
    }
    const QVariant h = q.result()->handle();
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
    QVector<int> mapa(rec.count());
    for (int i = 0; i < rec.count(); ++i)
        mapa[i] = def.indice(rec.fieldName(i));
    const int n = int(def.campos.size());
    linhas->clear();
    linhas->reserve(int(mysql_num_rows(res)));
    mysql_data_seek(res, 0);
    while (MYSQL_ROW row = mysql_fetch_row(res)) {
        const unsigned long* tamanhos = mysql_fetch_lengths(res);
        QVector<QVariant> l(n);
        for (int i = 0; i < mapa.size(); ++i) {
            const int c = mapa[i];
            if (c < 0)
                continue;
            const TipoCampo tipo = def.campos[size_t(c)].tipo;
            l[c] = row[i] ? converte(tipo, row[i], tamanhos[i]) : nulo(tipo);
        }
        linhas->append(std::move(l));
    }
    return true;
}

}
