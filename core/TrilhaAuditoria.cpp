/*
 * Reads the audit trail and turns each event's stored before and after JSON into side-by-side
 * display text. consulta builds a WHERE clause from the Filtro with one bound value per
 * placeholder, keeps the newest rows up to the limit and returns them in ID order. diferencas
 * parses both JSON sides, orders the columns by the audited table's declaration, and formats each
 * value with textoValor, which converts it to the column type and shows it raw when the type no
 * longer matches.
 */
#include "core/TrilhaAuditoria.h"
#include "core/Funcoes.h"
#include "schema/Auditoria.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace trilha {

// consulta compares Filtro::usuario against this exact text and, on a match, selects rows whose
// USUARIO is NULL instead of matching a name.
QString textoForaDoPrograma() { return QStringLiteral("(fora do programa)"); }

bool consulta(const QSqlDatabase& db, const Filtro& f, int limite, QVector<Evento>* eventos, QString* erro)
{
    QStringList condicoes;
    QVariantList valores;
    // Keeps condicoes and valores in step, so each placeholder's value sits at the position
    // addBindValue binds below; the NULL user test has no value and is appended directly.
    auto condicao = [&](const char* texto, const QVariant& valor) {
        condicoes << QString::fromLatin1(texto);
        valores << valor;
    };
    if (!f.tabela.isEmpty())
        condicao("TABELA = ?", f.tabela);
    if (!f.chave.isEmpty())
        condicao("CHAVE = ?", f.chave);
    if (f.usuario == textoForaDoPrograma())
        condicoes << QStringLiteral("USUARIO IS NULL");
    else if (!f.usuario.isEmpty())
        condicao("USUARIO = ?", f.usuario);
    // The period is half-open: de counts from its midnight, and ate becomes midnight of the next
    // day under a strict less-than, so the whole last day is included and nothing after it.
    if (f.de.isValid())
        condicao("MOMENTO >= ?", QDateTime(f.de, QTime(0, 0)));
    if (f.ate.isValid())
        condicao("MOMENTO < ?", QDateTime(f.ate.addDays(1), QTime(0, 0)));
    QString sql = QStringLiteral("SELECT ID_AUDITORIA, MOMENTO, TABELA, CHAVE, ACAO, USUARIO, MAQUINA, CONTA, ANTES, "
                                 "DEPOIS FROM auditoria");
    // The inner select keeps the newest rows by descending ID, cut to limite, and the outer one
    // puts them back in ascending ID; a limite of zero or less is raised to 1.
    if (!condicoes.isEmpty())
        sql += QStringLiteral(" WHERE ") + condicoes.join(QStringLiteral(" AND "));
    // Os mais recentes dentro do limite, mostrados na ordem de gravação.
    sql = QStringLiteral("SELECT * FROM (%1 ORDER BY ID_AUDITORIA DESC LIMIT %2) t ORDER BY ID_AUDITORIA")
              .arg(sql)
              .arg(qMax(1, limite));
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(sql);
    for (const QVariant& v : std::as_const(valores))
        q.addBindValue(v);
    // On failure erro is set and eventos is left as it was; on success eventos is cleared first.
    if (!q.exec()) {
        *erro = q.lastError().text();
        return false;
    }
    eventos->clear();
    while (q.next()) {
        Evento e;
        e.id = q.value(0).toLongLong();
        e.momento = q.value(1).toDateTime();
        e.tabela = q.value(2).toString();
        e.chave = q.value(3).toString();
        e.acao = q.value(4).toString();
        e.usuario = q.value(5).toString();
        e.maquina = q.value(6).toString();
        e.conta = q.value(7).toString();
        e.antes = q.value(8).toString();
        e.depois = q.value(9).toString();
        eventos->append(e);
    }
    return true;
}

bool usuarios(const QSqlDatabase& db, QStringList* nomes, QString* erro)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT nome FROM usuarios ORDER BY nome"))) {
        *erro = q.lastError().text();
        return false;
    }
    nomes->clear();
    while (q.next())
        *nomes << q.value(0).toString();
    return true;
}

QString textoAcao(const QString& acao)
{
    if (acao == QLatin1String("I"))
        return QStringLiteral("Inclusão");
    if (acao == QLatin1String("A"))
        return QStringLiteral("Alteração");
    if (acao == QLatin1String("E"))
        return QStringLiteral("Exclusão");
    return acao;
}

namespace {
// O valor do JSON no tipo da coluna; inválido quando não casa com ele.
QVariant valorDaColuna(const CampoDef& c, const QJsonValue& valor)
{
    const QString s = valor.toString();
    switch (c.tipo) {
    case TipoCampo::Real:
        return valor.isDouble() ? QVariant(valor.toDouble()) : QVariant();
    case TipoCampo::Inteiro:
    case TipoCampo::Inteiro64:
        // Integer columns arrive as JSON numbers; the double is truncated to qint64, so 12.0 gives
        // 12 and any fraction is dropped.
        return valor.isDouble() ? QVariant(qint64(valor.toDouble())) : QVariant();
    case TipoCampo::Data: {
        const QDate d = QDate::fromString(s, Qt::ISODate);
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case TipoCampo::DataHora: {
        // O servidor separa data e hora por espaço.
        const QDateTime d = QDateTime::fromString(QString(s).replace(QLatin1Char(' '), QLatin1Char('T')), Qt::ISODate);
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case TipoCampo::Hora: {
        const QTime t = QTime::fromString(s, Qt::ISODate);
        return t.isValid() ? QVariant(t) : QVariant();
    }
    default:
        return valor.isString() ? QVariant(s) : QVariant();
    }
}

// Dinheiro com as casas do formato; uma diferença na terceira ou quarta casa
// (o valor guarda quatro) aparece em vez de sumir no arredondamento.
QString textoReal(const QString& formato, double v)
{
    const int ponto = formato.indexOf(QLatin1Char('.'));
    // casas starts at the format's decimal places and grows until rounding stops changing the
    // value, at most four. With format "#,##0.00" and 80.125, two places differ from four, three
    // agree, so the number is shown with "#,##0.000".
    int casas = ponto < 0 ? 0 : int(formato.size()) - ponto - 1;
    if (casas >= 4)
        return formataNumero(v, formato);
    while (casas < 4 && arredonda(v, casas) != arredonda(v, 4))
        ++casas;
    const QString inteira = ponto < 0 ? formato : formato.left(ponto);
    return formataNumero(v, casas == 0 ? inteira : inteira + QLatin1Char('.') + QString(casas, QLatin1Char('0')));
}

QString textoSemColuna(const QJsonValue& valor)
{
    switch (valor.type()) {
    case QJsonValue::Double:
        return formataNumeroLivre(valor.toDouble());
    case QJsonValue::String: {
        const QString s = valor.toString();
        const QDate d = QDate::fromString(s, Qt::ISODate);
        return s.size() == 10 && d.isValid() ? formataData(d) : s;
    }
    default:
        // QJsonDocument holds only arrays and objects, so a scalar such as true is wrapped in an
        // array, serialized, and the brackets are cut off.
        return QString::fromUtf8(QJsonDocument(QJsonArray{valor}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
    }
}
}

QString textoValor(const QJsonValue& valor, const CampoDef* campo)
{
    if (valor.isNull() || valor.isUndefined())
        return {};
    // Um valor fora do tipo (a coluna mudou depois do evento) aparece como veio.
    const QVariant v = campo ? valorDaColuna(*campo, valor) : QVariant();
    if (!v.isValid())
        return textoSemColuna(valor);
    if (campo->tipo == TipoCampo::Real && !campo->formato.isEmpty())
        return textoReal(campo->formato, v.toDouble());
    return formataCampo(*campo, v);
}

QVector<Diferenca> diferencas(const Evento& evento)
{
    // Empty or unparseable text gives an empty object, so a side with no JSON shows every column
    // empty.
    const QJsonObject antes = QJsonDocument::fromJson(evento.antes.toUtf8()).object();
    const QJsonObject depois = QJsonDocument::fromJson(evento.depois.toUtf8()).object();
    // Colunas na ordem da tabela; as que a declaração não conhece, depois.
    QStringList colunas;
    const TabelaAuditada* t = tabelaAuditada(evento.tabela);
    if (t)
        for (const CampoDef& c : t->def.campos)
            if (antes.contains(c.nome) || depois.contains(c.nome))
                colunas << c.nome;
    // Keys the declaration does not list follow in each object's iteration order, antes first; the
    // contains check keeps a column found on both sides to one entry.
    for (const QJsonObject* o : {&antes, &depois})
        for (auto it = o->begin(); it != o->end(); ++it)
            if (!colunas.contains(it.key()))
                colunas << it.key();
    QVector<Diferenca> d;
    for (const QString& c : std::as_const(colunas)) {
        const CampoDef* campo = t ? t->def.campo(c) : nullptr;
        d.append({c, textoValor(antes.value(c), campo), textoValor(depois.value(c), campo)});
    }
    return d;
}

}
