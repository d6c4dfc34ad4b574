#include "schema/DefinicaoTabelas.h"

const std::vector<TabelaDef>& tabelasDefinidas()
{
    static const std::vector<TabelaDef> tabelas;
    return tabelas;
}
