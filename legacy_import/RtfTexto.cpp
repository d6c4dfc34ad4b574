#include "legacy_import/RtfTexto.h"

#include "legacy_import/PaginasCodigo.h"

#include <QVector>

namespace {
struct Estado {
    // Set inside a destination whose content is dropped; nested groups inherit it through the copy
    // made at each brace.
    bool ignora = false;
    int uc = 1;
};

// Destinos cujo conteúdo não é texto do documento.
bool destinoIgnorado(const QString& palavra)
{
    static const char* const nomes[] = {"fonttbl", "colortbl", "stylesheet", "info", "pict", "object",
                                        "header", "footer", "headerl", "headerr", "footerl", "footerr",
                                        "listtable", "listoverridetable", "revtbl", "rsidtbl", "generator",
                                        "xmlnstbl", "themedata", "colorschememapping", "latentstyles",
                                        "datastore", "fldinst", "pntext", "pntxta", "pntxtb"};
    for (const char* n : nomes)
        if (palavra == QLatin1String(n))
            return true;
    return false;
}

class Conversor {
public:
    explicit Conversor(const QString& rtf) : m_rtf(rtf) {}

    QString converte()
    {
        m_pilha.push_back(Estado{});
        while (m_pos < m_rtf.size()) {
            const QChar ch = m_rtf[m_pos++];
            if (ch == QLatin1Char('{')) {
                m_pilha.push_back(m_pilha.back());
            } else if (ch == QLatin1Char('}')) {
                // The base state is never popped, so an extra closing brace cannot empty the stack
                // that atual() reads.
                if (m_pilha.size() > 1)
                    m_pilha.pop_back();
            } else if (ch == QLatin1Char('\\')) {
                controle();
            } else if (ch != QLatin1Char('\r') && ch != QLatin1Char('\n')) {
                emite(ch);
            }
        }
        return m_saida;
    }

private:
    Estado& atual() { return m_pilha.back(); }

    void emite(QChar ch)
    {
        if (m_pular > 0) {
            --m_pular;
            return;
        }
        if (!atual().ignora)
            m_saida += ch;
    }
    void emite(const QString& s)
    {
        if (!atual().ignora)
            m_saida += s;
    }

    void controle()
    {
        if (m_pos >= m_rtf.size())
            return;
        const QChar ch = m_rtf[m_pos];
        if (!ch.isLetter()) {
            ++m_pos;
            simbolo(ch);
            return;
        }
        const int inicio = m_pos;
        // The word ends at the first character that is not an ASCII letter, so an accented letter
        // is not part of it.
        while (m_pos < m_rtf.size() && m_rtf[m_pos].isLetter() && m_rtf[m_pos].unicode() < 128)
            ++m_pos;
        const QString palavra = m_rtf.mid(inicio, m_pos - inicio);
        bool temParametro = false;
        int parametro = 0;
        const int inicioNumero = m_pos;
        if (m_pos < m_rtf.size() && m_rtf[m_pos] == QLatin1Char('-'))
            ++m_pos;
        while (m_pos < m_rtf.size() && m_rtf[m_pos].isDigit())
            ++m_pos;
        if (m_pos > inicioNumero) {
            parametro = m_rtf.mid(inicioNumero, m_pos - inicioNumero).toInt(&temParametro);
        }
        if (m_pos < m_rtf.size() && m_rtf[m_pos] == QLatin1Char(' '))
            ++m_pos;
        palavraControle(palavra, temParametro ? parametro : 1, temParametro);
    }

    void simbolo(QChar ch)
    {
        switch (ch.unicode()) {
        case '\\': case '{': case '}':
            emite(ch);
            break;
        case '~':
            emite(QChar(0x00A0));
            break;
        case '_':
            emite(QChar('-'));
            break;
        case '*':
            atual().ignora = true;
            break;
        case '\'': {
            // A \' cut off by the end of the memo is dropped; a pair that is not hex is still
            // consumed.
            if (m_pos + 2 > m_rtf.size())
                return;
            bool ok = false;
            const int byte = m_rtf.mid(m_pos, 2).toInt(&ok, 16);
            m_pos += 2;
            if (!ok)
                return;
            const char b = char(byte);
            // The byte is decoded with the page last set by a supported \ansicpg, 1252 otherwise.
            emite(PaginasCodigo::decodifica(&b, 1, m_pagina).at(0));
            break;
        }
        case '\r': case '\n':
            if (m_pular == 0)
                emite(QStringLiteral("\r\n"));
            break;
        default:
            break; // \- (hífen opcional) e afins
        }
    }

    void palavraControle(const QString& palavra, int parametro, bool temParametro)
    {
        if (m_pular > 0) {
            // Palavra de controle dentro da representação alternativa de um \u.
            --m_pular;
            return;
        }
        if (palavra == QLatin1String("par") || palavra == QLatin1String("line"))
            emite(QStringLiteral("\r\n"));
        else if (palavra == QLatin1String("tab"))
            emite(QStringLiteral("\t"));
        else if (palavra == QLatin1String("uc") && temParametro)
            atual().uc = qMax(0, parametro);
        else if (palavra == QLatin1String("ansicpg") && temParametro && PaginasCodigo::suportada(parametro))
            m_pagina = parametro;
        else if (palavra == QLatin1String("u") && temParametro) {
            emite(QChar(char16_t(parametro < 0 ? parametro + 65536 : parametro)));
            m_pular = atual().uc;
        } else if (palavra == QLatin1String("emdash"))
            emite(QChar(0x2014));
        else if (palavra == QLatin1String("endash"))
            emite(QChar(0x2013));
        else if (palavra == QLatin1String("bullet"))
            emite(QChar(0x2022));
        else if (palavra == QLatin1String("lquote"))
            emite(QChar(0x2018));
        else if (palavra == QLatin1String("rquote"))
            emite(QChar(0x2019));
        else if (palavra == QLatin1String("ldblquote"))
            emite(QChar(0x201C));
        else if (palavra == QLatin1String("rdblquote"))
            emite(QChar(0x201D));
        else if (destinoIgnorado(palavra))
            atual().ignora = true;
    }

    const QString& m_rtf;
    int m_pos = 0;
    QVector<Estado> m_pilha;
    QString m_saida;
    // Used for \' escapes until \ansicpg names a supported page.
    int m_pagina = 1252;
    int m_pular = 0;
};
}

QString rtfParaTexto(const QString& memo)
{
    // Only text that begins exactly with "{\rtf" is converted; anything else, including an empty
    // memo, comes back unchanged.
    if (!memo.startsWith(QLatin1String("{\\rtf")))
        return memo;
    return Conversor(memo).converte();
}
