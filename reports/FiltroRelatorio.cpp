/*
 * Builds report SQL from appended fragments plus named parameters, then rewrites the named markers
 * into positional "?" with their values in order, so a QSqlQuery can prepare and bind them. The
 * filter namespace reads the filter texts: numeric codes, typed dd/mm/aaaa periods, and the rules
 * for when a lookup restricts the query or still lacks a value.
 */
#include "reports/FiltroRelatorio.h"

#include <QSqlError>
#include <QSqlQuery>

MontaConsulta& MontaConsulta::linha(const QString& fragmento)
{
    m_linhas << fragmento;
    return *this;
}

MontaConsulta& MontaConsulta::codigo(const QString& prefixo, qint64 codigo)
{
    return linha(prefixo + QString::number(codigo));
}

MontaConsulta& MontaConsulta::liga(const QString& nome, const QVariant& valor)
{
    // Names are stored without a leading colon and compared case-insensitively, so ":Data1" and
    // "data1" are one parameter; binding again replaces the value.
    QString n = nome.startsWith(QLatin1Char(':')) ? nome.mid(1) : nome;
    for (auto& p : m_parametros) {
        if (p.first.compare(n, Qt::CaseInsensitive) == 0) {
            p.second = valor;
            return *this;
        }
    }
    m_parametros.append({n, valor});
    return *this;
}

QVariant MontaConsulta::parametro(const QString& nome) const
{
    const QString n = nome.startsWith(QLatin1Char(':')) ? nome.mid(1) : nome;
    for (const auto& p : m_parametros)
        if (p.first.compare(n, Qt::CaseInsensitive) == 0)
            return p.second;
    return {};
}

namespace {
bool caractereDeNome(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}
}

// Example: "d>=:Data1 and d<=:Data2" becomes "d>=? and d<=?" with values [Data1, Data2]; a name
// used twice appends its value twice, keeping order with the "?" marks.
bool MontaConsulta::posicional(QString* sql, QVariantList* valores, QString* erro) const
{
    const QString t = texto();
    QString saida;
    saida.reserve(t.size());
    QChar aspa; // dentro de um literal entre aspas, ':' é texto
    for (int i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        // Inside a quoted literal everything is copied until the same quote char closes it, so
        // colons there are never markers.
        if (!aspa.isNull()) {
            saida += c;
            if (c == aspa)
                aspa = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            aspa = c;
            saida += c;
            continue;
        }
        // A marker is a colon followed by a name char that is not a digit and not preceded by a
        // name char, so ":1" and "a:b" are copied as they are.
        const bool marcador = c == QLatin1Char(':') && i + 1 < t.size() && caractereDeNome(t[i + 1])
            && !t[i + 1].isDigit() && (i == 0 || !caractereDeNome(t[i - 1]));
        if (!marcador) {
            saida += c;
            continue;
        }
        int fim = i + 1;
        while (fim < t.size() && caractereDeNome(t[fim]))
            ++fim;
        const QString nome = t.mid(i + 1, fim - i - 1);
        // An unbound name aborts the rewrite; sql is left untouched and erro, when given, names
        // the parameter.
        bool achou = false;
        for (const auto& p : m_parametros) {
            if (p.first.compare(nome, Qt::CaseInsensitive) == 0) {
                valores->append(p.second);
                achou = true;
                break;
            }
        }
        if (!achou) {
            if (erro)
                *erro = QStringLiteral("Parâmetro :%1 sem valor").arg(nome);
            return false;
        }
        saida += QLatin1Char('?');
        // Skips past the name; the loop's ++i lands on the first char after it.
        i = fim - 1;
    }
    *sql = saida;
    return true;
}

bool MontaConsulta::executa(QSqlQuery& q, QString* erro) const
{
    QString sql;
    QVariantList valores;
    if (!posicional(&sql, &valores, erro))
        return false;
    // Forward-only set before prepare; values are bound in the order the markers appeared.
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        if (erro)
            *erro = q.lastError().text();
        return false;
    }
    for (const QVariant& v : std::as_const(valores))
        q.addBindValue(v);
    if (!q.exec()) {
        if (erro)
            *erro = q.lastError().text();
        return false;
    }
    return true;
}

namespace filtro {

// Only digits after trimming; a sign, an empty text or a value overflowing qint64 yields false,
// and codigo is written only on success.
bool leCodigo(const QString& texto, qint64* codigo)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return false;
    for (const QChar c : t)
        if (!c.isDigit())
            return false;
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    if (ok && codigo)
        *codigo = n;
    return ok;
}

bool faltaValor(const Pesquisa& p)
{
    if (!p.vazia())
        return p.chaveNumerica && restringe(p) && !leCodigo(p.valor, nullptr);
    if (p.temTodos && p.todos)
        return false;
    return p.exigeValor;
}

bool restringe(const Pesquisa& p)
{
    if (p.vazia())
        return false;
    return !(p.temTodos && p.todos && p.todosIgnoraValor);
}

namespace {
// Text made only of spaces, slashes and underscores counts as unfilled, as does blank text.
bool soMascara(const QString& t)
{
    for (const QChar c : t)
        if (c != QLatin1Char(' ') && c != QLatin1Char('/') && c != QLatin1Char('_'))
            return false;
    return true;
}

// dd/mm/aaaa com brancos da máscara tolerados em volta de cada parte.
QDate converteData(const QString& texto)
{
    // Each part is trimmed of whitespace only: " 5" reads as 5, but an underscore left by the mask
    // makes the date invalid.
    const QStringList partes = texto.split(QLatin1Char('/'));
    if (partes.size() != 3)
        return {};
    int n[3];
    for (int i = 0; i < 3; ++i) {
        const QString p = partes[i].trimmed();
        if (p.isEmpty() || p.size() > (i == 2 ? 4 : 2))
            return {};
        for (const QChar c : p)
            if (!c.isDigit())
                return {};
        n[i] = p.toInt();
    }
    // The year must have exactly four digits; a day or month out of range yields an invalid QDate
    // from the constructor.
    if (partes[2].trimmed().size() != 4)
        return {};
    return QDate(n[2], n[1], n[0]);
}
}

bool Periodo::preenchido() const
{
    return !soMascara(texto1) && !soMascara(texto2);
}

QString mensagemDataInvalida(const QString& texto)
{
    return QStringLiteral("'%1' não é uma data válida").arg(texto);
}

// falhou reports 1 or 2 for the bad text; d1 and d2 are written only when both parse, and their
// order is not checked.
bool lePeriodo(const Periodo& p, QDate* d1, QDate* d2, int* falhou, QString* erro)
{
    const QDate a = converteData(p.texto1);
    if (!a.isValid()) {
        if (falhou)
            *falhou = 1;
        if (erro)
            *erro = mensagemDataInvalida(p.texto1);
        return false;
    }
    const QDate b = converteData(p.texto2);
    if (!b.isValid()) {
        if (falhou)
            *falhou = 2;
        if (erro)
            *erro = mensagemDataInvalida(p.texto2);
        return false;
    }
    *d1 = a;
    *d2 = b;
    return true;
}

QString textoPeriodo(const Periodo& p)
{
    return QStringLiteral("Período: ") + p.texto1 + QStringLiteral(" até ") + p.texto2;
}

QString textoEscolha(const QString& rotulo, const QString& nome, bool todos, const QString& textoTodos)
{
    return rotulo + QStringLiteral(": ") + (todos ? textoTodos : nome);
}

} // namespace filtro
