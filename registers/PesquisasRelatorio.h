#pragma once
// As caixas de pesquisa das janelas de relatório: sobre qual cadastro cada uma
// lista, a chave que devolve, as colunas e a ordem da lista e a mensagem de
// quando falta o valor.
#include "ui/DeclaracaoCadastro.h"

enum class CadastroPesquisa {
    Transportadores,
    Clientes,
    LocaisFaturamento,
    Veiculos,
    Motoristas,
    Rotas,
    GruposClientes,
    TabelasFaturamento
};

struct PesquisaRelatorio {
    DeclaracaoPesquisa lista;  // objeto de acesso, chave, colunas, ordem
    bool chaveTexto = false;   // placa: texto, vai à consulta como parâmetro
    QString mensagem;          // "Informe o Transportador!"
};

PesquisaRelatorio pesquisaRelatorio(CadastroPesquisa cadastro);
