/*
 * Builds the shared pieces of registration screens: search fields and search declarations, list
 * columns that show another register's description for a stored code, and deletion-prompt lines.
 * It also opens support data sets found through Dados().
 */
#include "registers/ApoioCadastros.h"
#include "core/DadosTabelas.h"
#include "core/Funcoes.h"
#include "registers/PesquisasRelatorio.h"

CampoTela campoPesquisa(const QString& coluna, const QString& rotulo, DeclaracaoPesquisa pesquisa, bool novaLinha)
{
    CampoTela c;
    c.coluna = coluna;
    c.rotulo = rotulo;
    c.novaLinha = novaLinha;
    c.tipo = TipoEditor::Pesquisa;
    c.pesquisa = std::move(pesquisa);
    return c;
}

DeclaracaoPesquisa pesquisaDescricao(const QString& nomeCurto, const QString& chave, const QString& titulo,
                                     const ColunaLista& terceira)
{
    DeclaracaoPesquisa p;
    p.nomeCurto = nomeCurto;
    p.chave = chave;
    p.descricao = QStringLiteral("DESCRICAO");
    p.tituloJanela = titulo;
    // The key column comes first at width 8 and DESCRICAO second at width 40. An empty third
    // column is skipped.
    p.colunas = {ColunaLista{chave, QStringLiteral("Código"), 8},
                 ColunaLista{QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 40}};
    if (!terceira.coluna.isEmpty())
        p.colunas << terceira;
    p.ordem = {QStringLiteral("DESCRICAO")};
    return p;
}

void abreOuAtualiza(const QString& nomeCurto, const QString& consulta)
{
    ClientDataSet* cd = Dados()->cd(nomeCurto);
    // An unknown short name has no data set, so the call does nothing.
    if (!cd)
        return;
    // The query is applied only on the first open. Later calls refresh with whatever query is
    // already set, and a data set in edit is left alone so its pending edit is kept.
    if (!cd->isOpen()) {
        cd->setCommandText(consulta);
        cd->open();
    } else if (!cd->emEdicao()) {
        cd->refresh();
    }
}

ColunaLista colunaDescricao(const QString& titulo, int largura, const QString& nomeCurtoTela,
                            const QString& colunaCodigo, const DeclaracaoPesquisa& pesquisa)
{
    ColunaLista c{QString(), titulo, largura};
    // The lambda copies its arguments, so the column does not depend on the caller's objects. The
    // code is looked up again each time a row is drawn, and a null code shows as empty text.
    c.calculada = [nomeCurtoTela, colunaCodigo, pesquisa](int linha) {
        const QVariant codigo = Dados()->cd(nomeCurtoTela)->valueAt(linha, colunaCodigo);
        if (codigo.isNull())
            return QString();
        ClientDataSet* apoio = Dados()->cd(pesquisa.nomeCurto);
        return apoio->procura(pesquisa.chave, codigo, pesquisa.descricao).toString();
    };
    return c;
}

QString dataEDescricao(const QVariant& data, const QString& texto)
{
    return formataData(data.toDate()) + QStringLiteral("  ") + texto;
}

QStringList linhasNumeroDataItem(const ClientDataSet& dados, const QString& colunaItem, const DeclaracaoPesquisa& item)
{
    const QString descricao =
        Dados()->cd(item.nomeCurto)->procura(item.chave, dados.value(colunaItem), item.descricao).toString();
    // The first line is the value of the data set's key column; the second is the launch date
    // followed by the item description.
    return {dados.value(dados.chave()).toString(),
            dataEDescricao(dados.value(QStringLiteral("DATA_LANCAMENTO")), descricao)};
}

DeclaracaoPesquisa pesquisaTransportadoras()
{
    // Reuses the transporters search from the report searches and changes only the window title.
    DeclaracaoPesquisa p = pesquisaRelatorio(CadastroPesquisa::Transportadores).lista;
    p.tituloJanela = QStringLiteral("Transportadoras");
    return p;
}
