#pragma once
// Peças comuns das telas sobre a tela de cadastro: caixas de pesquisa em
// outros cadastros, colunas de lista com o nome do cadastro referido e a
// abertura dos cadastros de apoio.
#include "ui/DeclaracaoCadastro.h"

// Caixa de pesquisa (código com o nome ao lado) sobre a declaração dada.
CampoTela campoPesquisa(const QString& coluna, const QString& rotulo, DeclaracaoPesquisa pesquisa,
                        bool novaLinha = true);

// Pesquisa com código, descrição e, quando dada, uma terceira coluna.
DeclaracaoPesquisa pesquisaDescricao(const QString& nomeCurto, const QString& chave, const QString& titulo,
                                     const ColunaLista& terceira = {});

// Abre o cadastro de apoio com a consulta; se já aberto, relê com a consulta que tiver.
void abreOuAtualiza(const QString& nomeCurto, const QString& consulta);

// Coluna de lista com a descrição de outro cadastro: o código vem da coluna
// `colunaCodigo` da tela `nomeCurtoTela` e é procurado em `pesquisa`.
ColunaLista colunaDescricao(const QString& titulo, int largura, const QString& nomeCurtoTela,
                            const QString& colunaCodigo, const DeclaracaoPesquisa& pesquisa);

// Data dd/mm/aaaa, dois espaços e o texto (terceira linha das exclusões).
QString dataEDescricao(const QVariant& data, const QString& texto);

// Linhas 2 e 3 da exclusão de um lançamento: o número e "data  descrição do
// item" (o item procurado pela coluna `colunaItem` da linha atual).
QStringList linhasNumeroDataItem(const ClientDataSet& dados, const QString& colunaItem,
                                 const DeclaracaoPesquisa& item);

// Transportadores, com o título que as telas de lançamento mostram.
DeclaracaoPesquisa pesquisaTransportadoras();
