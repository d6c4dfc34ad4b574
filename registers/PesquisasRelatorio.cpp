/*
 * Builds the search-box declaration for each report register: which access object it lists, the
 * key it returns, the visible columns, the sort order and the message shown when the value is
 * missing. The local helper fills the common fields from C strings, and pesquisaRelatorio chooses
 * the values for each enum case. Two cases need extra steps: vehicles get a text key, and routes
 * get a computed client column. That column reads the global data module when it is displayed.
 */
#include "registers/PesquisasRelatorio.h"
#include "ui/ConstrutoresCampos.h"

#include "core/DadosTabelas.h"

namespace {
// Identifiers are read as Latin-1. Titles and messages go through fromUtf8 because they carry
// accented text such as "Veículos". The ordem argument becomes a one-element sort list.
PesquisaRelatorio pesquisa(const char* nomeCurto, const char* chave, const char* descricao, const char* titulo,
    QVector<ColunaLista> colunas, const char* ordem, const char* mensagem)
{
    PesquisaRelatorio p;
    p.lista.nomeCurto = QLatin1String(nomeCurto);
    p.lista.chave = QLatin1String(chave);
    p.lista.descricao = QLatin1String(descricao);
    p.lista.tituloJanela = QString::fromUtf8(titulo);
    p.lista.colunas = std::move(colunas);
    p.lista.ordem = {QLatin1String(ordem)};
    p.mensagem = QString::fromUtf8(mensagem);
    return p;
}

// Nome do cliente da rota, como o cadastro de rotas mostra.
QString clienteDaRota(int linha)
{
    // With no data module there is nothing to look up, so the column shows empty text.
    if (!Dados())
        return {};
    // Reads the row's client ID from the Rota access object. procura then returns RAZAO of the
    // Cliente row with that ID.
    const QVariant id = Dados()->cd(QStringLiteral("Rota"))->valueAt(linha, QStringLiteral("ID_CLIENTE"));
    return Dados()->cd(QStringLiteral("Cliente"))->procura(QStringLiteral("ID_CLIENTE"), id, QStringLiteral("RAZAO")).toString();
}
}

PesquisaRelatorio pesquisaRelatorio(CadastroPesquisa cadastro)
{
    switch (cadastro) {
    case CadastroPesquisa::Transportadores:
        return pesquisa("Transportador", "ID_TRANSPORTADOR", "NOME", "Transportadores",
            {col("ID_TRANSPORTADOR", "Código", 8), col("NOME", "Nome", 40)}, "NOME", "Informe o Transportador!");
    case CadastroPesquisa::Clientes:
    // Clients and billing locations share the Cliente register, columns and message. Only the
    // window title differs.
    case CadastroPesquisa::LocaisFaturamento:
        return pesquisa("Cliente", "ID_CLIENTE", "RAZAO",
            cadastro == CadastroPesquisa::Clientes ? "Clientes" : "Locais de Faturamento",
            {col("ID_CLIENTE", "Código", 8), col("RAZAO", "Razão Social", 40), col("CIDADE", "Cidade", 24)}, "RAZAO",
            "Informe o Cliente!");
    case CadastroPesquisa::Veiculos: {
        PesquisaRelatorio p = pesquisa("Veiculo", "PLACA1", "MARCA_MODELO", "Veículos",
            {col("PLACA1", "Placa 1", 9), col("PLACA2", "Placa 2", 9), col("MARCA_MODELO", "Marca/Modelo", 24),
             col("ESPECIE_TIPO", "Espécie/Tipo", 20)},
            "PLACA1", "Informe o Veículo!");
        // The vehicle key is PLACA1, a plate and not a number, so only this case sets chaveTexto.
        p.chaveTexto = true;
        return p;
    }
    case CadastroPesquisa::Motoristas:
        return pesquisa("Motorista", "ID_MOTORISTA", "NOME", "Motoristas",
            {col("ID_MOTORISTA", "Código", 8), col("NOME", "Nome", 40)}, "NOME", "Informe o Motorista!");
    case CadastroPesquisa::Rotas: {
        PesquisaRelatorio p = pesquisa("Rota", "ID_ROTA", "ORIGEM", "Rotas",
            {col("ID_ROTA", "Código", 8), col("NewCliente", "Cliente", 30), col("ORIGEM", "Origem", 24),
             col("DESTINO", "Destino", 24)},
            "ORIGEM", "Informe a Rota!");
        // Index 1 is the NewCliente column. calculada makes it show clienteDaRota's value for each
        // row, so this index must follow any reordering of the columns above.
        p.lista.colunas[1].calculada = clienteDaRota;
        return p;
    }
    case CadastroPesquisa::GruposClientes:
        return pesquisa("GrupoCliente", "ID_GRUPO_CLIENTE", "DESCRICAO", "Grupos Clientes",
            {col("ID_GRUPO_CLIENTE", "Código", 8), col("DESCRICAO", "Descrição", 40)}, "DESCRICAO", "Informe o Grupo!");
    case CadastroPesquisa::TabelasFaturamento:
        // The only case with an empty missing-value message.
        return pesquisa("Tabela", "ID_TABELA", "DESCRICAO", "Tabelas de Faturamento",
            {col("ID_TABELA", "Tabela", 8), col("DESCRICAO", "Descrição", 40)}, "DESCRICAO", "");
    }
    // Reached only for a value outside the enum. It returns a PesquisaRelatorio with default,
    // empty fields.
    return {};
}
