/*
 * Looks up declarations in the list from tabelasDefinidas by scanning it in order, and the first
 * match wins. Table and column names ignore letter case, while short names must match exactly.
 * Returned pointers point into that static list.
 */
#include "schema/DefinicaoTabelas.h"

const CampoDef* TabelaDef::campo(const QString& nome) const
{
    const int i = indice(nome);
    return i < 0 ? nullptr : &campos[size_t(i)];
}

int TabelaDef::indice(const QString& nome) const
{
    for (size_t i = 0; i < campos.size(); ++i)
        if (campos[i].nome.compare(nome, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

const TabelaDef* definicaoTabela(const QString& tabela)
{
    for (const auto& t : tabelasDefinidas())
        if (t.tabela.compare(tabela, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

const TabelaDef* definicaoPorNomeCurto(const QString& nomeCurto)
{
    for (const auto& t : tabelasDefinidas())
        if (t.nomeCurto == nomeCurto)
            return &t;
    return nullptr;
}
