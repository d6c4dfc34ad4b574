/*
 * Scans a MySQL-style SQL dump that arrives in chunks of any size and summarizes it per table: row
 * count, byte count and a running CRC-32 of each INSERT. consome splits ordinary lines and hands
 * each to linhaCompleta. Inside a VALUES list it passes raw bytes to valores, which tracks quoted
 * text, escapes and parenthesis depth across chunk boundaries. It also counts versioned CREATE
 * lines and notes the completion footer, and junta merges another reader's results.
 */
#include "core/LeitorDump.h"

#include <zlib.h>

namespace {
const QByteArray InicioInsert("INSERT INTO `");
const QByteArray InicioTabela("CREATE TABLE `");
}

// A doubled backquote stands for one, so "`a``b` (" gives "a`b"; a missing opening or closing
// backquote gives an empty string.
QString identificadorEntreCrases(const QByteArray& resto)
{
    if (!resto.startsWith('`'))
        return {};
    QByteArray nome;
    for (int i = 1; i < resto.size(); ++i) {
        if (resto[i] != '`') {
            nome += resto[i];
            continue;
        }
        if (i + 1 < resto.size() && resto[i + 1] == '`') {
            nome += '`';
            ++i;
            continue;
        }
        return QString::fromUtf8(nome);
    }
    return {};
}

void LeitorDump::consome(const char* dados, qint64 tamanho)
{
    qint64 i = 0;
    while (i < tamanho) {
        if (m_emValores) {
            i += valores(dados + i, tamanho - i);
            continue;
        }
        const char* fim = static_cast<const char*>(memchr(dados + i, '\n', size_t(tamanho - i)));
        if (!fim) {
            m_linha.append(dados + i, int(tamanho - i));
            return;
        }
        m_linha.append(dados + i, int(fim - (dados + i)));
        i = fim - dados + 1;
        linhaCompleta();
    }
}

void LeitorDump::linhaCompleta()
{
    // Copied and cleared first, because the recursive consome below may put a new partial line
    // into m_linha.
    const QByteArray linha = m_linha;
    m_linha.clear();
    if (linha.startsWith(InicioInsert)) {
        m_tabela = identificadorEntreCrases(linha.mid(InicioInsert.size() - 1));
        ResumoTabela& r = m_tabelas[m_tabela];
        const QByteArray comNovaLinha = linha + '\n';
        const int valoresEm = linha.indexOf(" VALUES") + 7;
        // O cabeçalho entra no CRC; o que vem depois de VALUES passa pela contagem.
        r.crc = quint32(crc32(r.crc, reinterpret_cast<const Bytef*>(comNovaLinha.constData()), uInt(valoresEm)));
        r.bytes += valoresEm;
        m_emValores = true;
        m_emTexto = m_escape = m_aspaPendente = false;
        m_profundidade = 0;
        // The rest of the line, newline included, goes back through consome with m_emValores set.
        // A statement that ends here is closed, and one that continues is resumed by later chunks.
        const QByteArray resto = comNovaLinha.mid(valoresEm);
        consome(resto.constData(), resto.size());
    } else if (linha.startsWith(InicioTabela)) {
        // Creating the entry makes a table with no rows still appear in the summary.
        m_tabelas[identificadorEntreCrases(linha.mid(InicioTabela.size() - 1))];
    } else if (linha.startsWith("/*!50003 CREATE*/") || linha.startsWith("/*!50106 CREATE*/")) {
        ++m_programados;
    } else if (linha.startsWith("-- Dump completed")) {
        m_completo = true;
    }
}

namespace {
// Bytes que mudam o estado dentro de um texto e fora dele; os demais são
// pulados de uma vez (a maior parte do dump).
struct Marcas {
    bool noTexto[256] = {};
    bool foraDoTexto[256] = {};
    Marcas()
    {
        noTexto[uchar('\'')] = noTexto[uchar('\\')] = true;
        for (char c : {'\'', '(', ')', ';'})
            foraDoTexto[uchar(c)] = true;
    }
};
const Marcas marcas;
}

qint64 LeitorDump::valores(const char* p, qint64 n)
{
    qint64 i = 0;
    qint64 linhas = 0;
    bool terminou = false;
    for (; i < n && !terminou; ++i) {
        if (!m_escape && !m_aspaPendente) {
            const bool* marca = m_emTexto ? marcas.noTexto : marcas.foraDoTexto;
            // Skips bytes that cannot change the state; a pending escape or quote needs the very
            // next byte, so it bypasses this skip.
            while (i < n && !marca[uchar(p[i])])
                ++i;
            if (i == n)
                break;
        }
        const char c = p[i];
        // A quote inside text is settled only by the next byte: another quote means an embedded
        // quote, and anything else closes the text and is handled outside it, as in 'it''s'.
        if (m_aspaPendente) {
            m_aspaPendente = false;
            if (c == '\'')
                continue;  // '' dentro do texto
            m_emTexto = false;
        }
        if (m_emTexto) {
            if (m_escape)
                m_escape = false;
            else if (c == '\\')
                m_escape = true;
            else if (c == '\'')
                m_aspaPendente = true;
            continue;
        }
        switch (c) {
        case '\'':
            m_emTexto = true;
            break;
        case '(':
            // Only a parenthesis at depth 0 starts a row, so "(1,'a'),(2,f(3))" counts 2.
            if (m_profundidade++ == 0)
                ++linhas;
            break;
        case ')':
            --m_profundidade;
            break;
        case ';':
            // The for loop's ++i still runs, so the semicolon is included in the CRC and the byte
            // count.
            terminou = m_profundidade == 0;
            break;
        default:
            break;
        }
    }
    ResumoTabela& r = m_tabelas[m_tabela];
    r.linhas += linhas;
    r.crc = quint32(crc32(r.crc, reinterpret_cast<const Bytef*>(p), uInt(i)));
    r.bytes += i;
    if (terminou)
        m_emValores = false;
    return i;
}

void LeitorDump::junta(const LeitorDump& outro)
{
    for (auto it = outro.m_tabelas.cbegin(); it != outro.m_tabelas.cend(); ++it)
        m_tabelas.insert(it.key(), it.value());
    m_programados += outro.m_programados;
    // The merged result is complete only if both readers saw the footer.
    m_completo = m_completo && outro.m_completo;
}
