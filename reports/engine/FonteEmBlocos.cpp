/*
 * Keeps only two consecutive blocks: the current one, starting at row m_inicioAtual, and the
 * previous one, starting at m_inicioAnterior. temLinha pulls blocks from the producer until the
 * requested row exists. valor answers only from those two blocks. Example: with blocks of 10,
 * asking for row 25 leaves rows 10–19 and 20–29 in memory; asking for row 5 afterwards starts
 * production over.
 */
#include "reports/engine/FonteEmBlocos.h"

#include <utility>

FonteEmBlocos::FonteEmBlocos(const TabelaTrabalho& modelo, Inicio inicio)
    : m_inicio(std::move(inicio))
    , m_anterior(modelo)
    , m_atual(modelo)
{
    m_anterior.esvazia();
    m_atual.esvazia();
}

void FonteEmBlocos::recomeca() const
{
    m_anterior.esvazia();
    m_atual.esvazia();
    m_inicioAnterior = m_inicioAtual = 0;
    m_erro.clear();
    m_comecou = true;
    m_produtor = m_inicio ? m_inicio(&m_erro) : Produtor();
    m_acabou = !m_produtor;
}

void FonteEmBlocos::avancaBloco() const
{
    // An empty current block is not swapped in, so m_anterior keeps the last block that had rows.
    if (!m_atual.vazia()) {
        std::swap(m_anterior, m_atual);
        m_inicioAnterior = m_inicioAtual;
        m_inicioAtual += m_anterior.linhas();
        m_atual.esvazia();
    }
    if (!m_produtor(m_atual, &m_erro)) {
        m_acabou = true;
        m_produtor = Produtor(); // larga a consulta assim que as linhas acabam
    }
}

bool FonteEmBlocos::temLinha(int linha) const
{
    if (linha < 0)
        return false;
    // A row before the previous block cannot be served anymore, so production starts again from
    // the first row.
    if (!m_comecou || linha < m_inicioAnterior)
        recomeca();
    while (linha >= linhas() && !m_acabou)
        avancaBloco();
    return linha < linhas();
}

QVariant FonteEmBlocos::valor(int linha, int coluna) const
{
    if (linha >= m_inicioAtual && linha < linhas())
        return m_atual.valor(linha - m_inicioAtual, coluna);
    if (linha >= m_inicioAnterior && linha < m_inicioAtual)
        return m_anterior.valor(linha - m_inicioAnterior, coluna);
    return {};
}
