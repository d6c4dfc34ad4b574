/*
 * Splits SQL script text into statements with a single forward scan by Separador. separa copies
 * characters into the current statement, drops comments, and copies quoted text verbatim so a
 * terminator inside quotes is ignored. It closes the statement when the current terminator
 * appears. For CREATE TRIGGER/PROCEDURE/FUNCTION/EVENT it counts BEGIN/CASE nesting so that ";"
 * inside a body stays put. A DELIMITER line replaces the terminator for the rest of the text.
 * fecha resets the per-statement state after each statement.
 */
#include "core/ComandosSql.h"

#include <QRegularExpression>
#include <QSet>

namespace {
bool letraDePalavra(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

class Separador {
public:
    explicit Separador(const QString& texto) : m_t(texto) {}

    QStringList separa()
    {
        while (m_i < m_t.size()) {
            if (inicioDeLinha() && trocaDelimitador())
                continue;
            const QChar c = m_t.at(m_i);
            // A terminator other than ";" closes regardless of nesting, while ";" closes only at
            // nesting level 0. Example: in "CREATE TRIGGER t ... BEGIN SET x=1; END;", the inner
            // ";" is at level 1 and stays; END drops the level to 0 and the last ";" closes.
            if (m_t.mid(m_i, m_delim.size()) == m_delim && (m_delim != QLatin1String(";") || m_nivel == 0)) {
                m_i += m_delim.size();
                fecha();
            } else if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
                copiaCitacao(c);
            } else if (c == QLatin1Char('#') || (m_t.mid(m_i, 2) == QLatin1String("--")
                                                 && (m_i + 2 >= m_t.size() || m_t.at(m_i + 2).isSpace()))) {
                pulaAteFimDaLinha();
            } else if (m_t.mid(m_i, 2) == QLatin1String("/*") && m_t.mid(m_i, 3) != QLatin1String("/*!")) {
                const int fim = m_t.indexOf(QLatin1String("*/"), m_i + 2);
                m_i = fim < 0 ? m_t.size() : fim + 2;
                m_atual += QLatin1Char(' ');
            } else if (letraDePalavra(c)) {
                palavra();
            } else {
                // The first "(" ends the header. Later words are not recorded, so routine
                // detection looks only at the words before the parameter list.
                if (c == QLatin1Char('('))
                    m_cabecalhoAcabou = true;
                m_atual += c;
                ++m_i;
            }
        }
        fecha();
        return m_comandos;
    }

private:
    bool inicioDeLinha() const { return m_i == 0 || m_t.at(m_i - 1) == QLatin1Char('\n'); }

    // "DELIMITER xx" numa linha própria, fora de um comando começado.
    bool trocaDelimitador()
    {
        if (!m_atual.trimmed().isEmpty())
            return false;
        // \G anchors the match at m_i. The line must hold only DELIMITER and its value, and its
        // newline is consumed with it.
        static const QRegularExpression re(QStringLiteral("\\G[ \\t]*DELIMITER[ \\t]+(\\S+)[ \\t]*\\r?(\\n|$)"),
                                           QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = re.match(m_t, m_i);
        if (!m.hasMatch())
            return false;
        m_delim = m.captured(1);
        m_i = m.capturedEnd();
        return true;
    }

    // A backslash escapes the next character inside ' and ", but not inside backticks. A doubled
    // quote closes the literal and the next loop pass reopens it, so 'it''s' is copied whole. An
    // unclosed quote copies the rest of the text.
    void copiaCitacao(QChar aspa)
    {
        m_atual += aspa;
        ++m_i;
        while (m_i < m_t.size()) {
            const QChar c = m_t.at(m_i++);
            m_atual += c;
            if (c == QLatin1Char('\\') && aspa != QLatin1Char('`') && m_i < m_t.size())
                m_atual += m_t.at(m_i++);
            else if (c == aspa)
                return;
        }
    }

    void pulaAteFimDaLinha()
    {
        const int fim = m_t.indexOf(QLatin1Char('\n'), m_i);
        m_i = fim < 0 ? m_t.size() : fim;
    }

    QString lePalavra()
    {
        const int inicio = m_i;
        // "END$$": o terminador trocado pode colar na palavra.
        while (m_i < m_t.size() && letraDePalavra(m_t.at(m_i)) && m_t.mid(m_i, m_delim.size()) != m_delim)
            ++m_i;
        const QString p = m_t.mid(inicio, m_i - inicio);
        m_atual += p;
        return p.toUpper();
    }

    // Palavra seguinte, sem consumir, para decidir o que um END fecha.
    QString proximaPalavra() const
    {
        int j = m_i;
        while (j < m_t.size() && m_t.at(j).isSpace())
            ++j;
        const int inicio = j;
        while (j < m_t.size() && letraDePalavra(m_t.at(j)))
            ++j;
        return m_t.mid(inicio, j - inicio).toUpper();
    }

    // Records up to 12 header words for ehRotina. Nesting is counted only once the statement is a
    // routine.
    void palavra()
    {
        const QString p = lePalavra();
        if (!m_cabecalhoAcabou && m_palavras.size() < 12)
            m_palavras << p;
        if (!ehRotina())
            return;
        // A CASE expression and a CASE statement both open a level, and each is closed by its END.
        if (p == QLatin1String("BEGIN") || p == QLatin1String("CASE")) {
            ++m_nivel;
        } else if (p == QLatin1String("END")) {
            static const QSet<QString> blocosSemBegin{QStringLiteral("IF"), QStringLiteral("LOOP"),
                                                      QStringLiteral("WHILE"), QStringLiteral("REPEAT")};
            const QString seguinte = proximaPalavra();
            // END IF/LOOP/WHILE/REPEAT closes a block whose opening word was never counted, so the
            // second word is consumed and the level stays the same.
            if (blocosSemBegin.contains(seguinte)) {
                while (m_i < m_t.size() && m_t.at(m_i).isSpace())
                    m_atual += m_t.at(m_i++);
                lePalavra();
                return;
            }
            if (m_nivel > 0)
                --m_nivel;
            // For END CASE, the word CASE is consumed so it does not open a new level. Example:
            // "CASE ... END CASE" goes +1 then -1.
            if (seguinte == QLatin1String("CASE")) {
                while (m_i < m_t.size() && m_t.at(m_i).isSpace())
                    m_atual += m_t.at(m_i++);
                lePalavra();
            }
        }
    }

    // CREATE [OR REPLACE] [DEFINER=...] TRIGGER|PROCEDURE|FUNCTION|EVENT: tem corpo.
    bool ehRotina() const
    {
        // The statement must start with CREATE. The kind word may come after OR REPLACE,
        // DEFINER=... and so on, as long as it is among the first 12 words before "(".
        if (m_palavras.isEmpty() || m_palavras.first() != QLatin1String("CREATE"))
            return false;
        for (const QString& p : m_palavras)
            if (p == QLatin1String("TRIGGER") || p == QLatin1String("PROCEDURE") || p == QLatin1String("FUNCTION")
                || p == QLatin1String("EVENT"))
                return true;
        return false;
    }

    // Empty or all-whitespace statements are dropped, so ";;" adds nothing.
    void fecha()
    {
        const QString comando = m_atual.trimmed();
        if (!comando.isEmpty())
            m_comandos << comando;
        m_atual.clear();
        m_palavras.clear();
        m_nivel = 0;
        m_cabecalhoAcabou = false;
    }

    // Only a reference is kept, so the text must outlive the Separador. separaComandosSql keeps it
    // alive for the whole call.
    const QString& m_t;
    int m_i = 0;
    QString m_delim = QStringLiteral(";");
    QString m_atual;
    QStringList m_palavras;
    QStringList m_comandos;
    int m_nivel = 0;
    bool m_cabecalhoAcabou = false;
};
}

QStringList separaComandosSql(const QString& texto) { return Separador(texto).separa(); }
