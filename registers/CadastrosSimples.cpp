/*
 * Declares twelve registration screens as plain data on top of TCadastro. montaDeclaracoes fills
 * one DeclaracaoCadastro per screen, and declaracoesCadastrosSimples builds that list once and
 * keeps it. Each generated constructor picks its entry by its own class name turned into a string,
 * and criaCadastroSimples maps the same names to new screens. The classe string given to base must
 * therefore spell the C++ class name exactly, or declaracaoSimples finds no match.
 */
#include "registers/CadastrosSimples.h"
#include "ui/ConstrutoresCampos.h"
#include "ui/Comandos.h"
#include "core/DadosTabelas.h"

namespace {
// Campos comuns: código e descrição.
DeclaracaoCadastro base(const QString& classe, const QString& titulo, const QString& catalogo,
                        const QString& nomeCurto, const QString& tabela, const QString& chave,
                        const QString& ordem, const QString& linha1)
{
    DeclaracaoCadastro d;
    d.classe = classe;
    d.titulo = titulo;
    d.catalogo = catalogo;
    d.nomeCurto = nomeCurto;
    // The list query sorts by ordem. Tabela and ordem are pasted into the SQL text as they are,
    // and only literals from this file reach them.
    d.consultaLista = QStringLiteral("select * from %1 order by %2").arg(tabela, ordem);
    // The table name for the next-key lookup is upper-cased, while the key column is used as
    // given.
    d.tabelaProximo = tabela.toUpper();
    d.chaveProximo = chave;
    // DESCRICAO is the default first field and the default third deletion-prompt line. Screens
    // without that column override both.
    d.primeiroCampo = QStringLiteral("DESCRICAO");
    d.exclusaoLinha1 = linha1;
    // The prompt's second line shows the key column unless a screen overrides it.
    d.exclusaoColuna2 = chave;
    d.exclusaoColuna3 = QStringLiteral("DESCRICAO");
    return d;
}

// Coluna de lista que mostra o texto da opção gravada ("Cartão" em vez de "C").
ColunaLista colOpcao(const CampoTela& campoOpcoes, const QString& nomeCurto, int largura)
{
    ColunaLista c = col(campoOpcoes.coluna, QStringLiteral("Tipo"), largura);
    // The captures copy the options, the column and the short name, so nothing depends on
    // campoOpcoes after return. Each stored code is compared with the second element of every pair
    // and replaced by that pair's label; an unmatched code is shown as stored.
    c.calculada = [opcoes = campoOpcoes.opcoes, coluna = campoOpcoes.coluna, nomeCurto](int linha) {
        const QString codigo = Dados()->cd(nomeCurto)->valueAt(linha, coluna).toString();
        for (const auto& o : opcoes)
            if (o.second == codigo)
                return o.first;
        return codigo;
    };
    return c;
}

const QString kCodigo = QStringLiteral("Código");
const QString kDescricao = QStringLiteral("Descrição");

QVector<DeclaracaoCadastro> montaDeclaracoes()
{
    QVector<DeclaracaoCadastro> v;

    // Arguments to base, in order: class, title, catalog, short name, table, key, sort column and
    // first deletion line.
    auto acertos = base("TCadAcertos", "Cadastro de Acertos", "Cadastro Acertos", "Acerto", "acertos", "ID_ACERTO",
                        "descricao", "Confirma Exclusão do Acerto:");
    acertos.campos = {campo("DESCRICAO", kDescricao),
                      opcoes("TIPO", "Tipo:", {{"Crédito", "C"}, {"Dedução", "D"}}), memo("OBSERVACAO")};
    acertos.lista = {col("ID_ACERTO", kCodigo, 8), col("DESCRICAO", kDescricao, 40), col("TIPO", "Tipo", 6)};
    v << acertos;

    auto caixas = base("TCadCaixas", "Cadastro de Caixas", "Cadastro Caixas", "Caixa", "caixas", "ID_CAIXA",
                       "descricao", "Confirma Exclusão do Caixa");
    // Kept in a variable because the same field feeds both the form and the colOpcao list column,
    // so labels and codes stay in step.
    const CampoTela tipoCaixa =
        opcoes("TIPO", "Tipo Caixa:", {{"Dinheiro - Vale", "D"}, {"Cartão", "C"}, {"Outro", "O"}});
    caixas.campos = {campo("DESCRICAO", kDescricao), tipoCaixa};
    // The short name given to colOpcao must be the same "Caixa" passed to base, since the column
    // reads its rows from Dados()->cd under that name.
    caixas.lista = {col("ID_CAIXA", kCodigo, 8), col("DESCRICAO", kDescricao, 40), colOpcao(tipoCaixa, "Caixa", 16)};
    v << caixas;

    auto financeiro = base("TCadFinanceiro", "Cadastro de Financeiro", "Cadastro Financeiro", "Financeiro",
                           "financeiro", "ID_FINANCEIRO", "descricao", "Confirma Exclusão do Financeiro:");
    financeiro.campos = {campo("DESCRICAO", kDescricao),
                         opcoes("TIPO", "Tipo Financeiro:", {{"Débito", "D"}, {"Crédito", "C"}}), memo("OBSERVACOES")};
    financeiro.lista = {col("ID_FINANCEIRO", kCodigo, 8), col("DESCRICAO", kDescricao, 40), col("TIPO", "Tipo", 6)};
    v << financeiro;

    auto grupos = base("TCadGrupos", "Cadastro de Grupos", "Cadastro Grupos", "Grupo", "grupos", "ID_GRUPO",
                       "descricao", "Confirma Exclusão do Grupo:");
    grupos.campos = {campo("DESCRICAO", kDescricao)};
    // Groups list only the description, with no code column.
    grupos.lista = {col("DESCRICAO", kDescricao, 40)};
    v << grupos;

    auto gruposClientes = base("TCadGruposClientes", "Cadastro de Grupos de Clientes", "Cadastro Grupos Clientes",
                               "GrupoCliente", "grupos_clientes", "ID_GRUPO_CLIENTE", "descricao",
                               "Confirma Exclusão do Grupo:");
    gruposClientes.campos = {campo("DESCRICAO", kDescricao)};
    gruposClientes.lista = {col("ID_GRUPO_CLIENTE", kCodigo, 8), col("DESCRICAO", kDescricao, 40)};
    v << gruposClientes;

    auto observacoes = base("TCadObservacoes", "Cadastro de Observações", "Cadastro Observações", "Observacao",
                            "observacoes", "ID_OBSERVACAO", "descricao", "Confirma Exclusão da Observação:");
    observacoes.campos = {campo("DESCRICAO", kDescricao, true, 70)};
    observacoes.lista = {col("ID_OBSERVACAO", kCodigo, 8), col("DESCRICAO", kDescricao, 60)};
    v << observacoes;

    auto produtos = base("TCadProdutos", "Cadastro de Produtos", "Cadastro Produtos", "Produto", "produtos",
                         "ID_PRODUTO", "descricao", "Confirma Exclusão do Produto:");
    // Products use their own CODIGO as the first field and on the deletion prompt, instead of the
    // ID_PRODUTO key.
    produtos.primeiroCampo = QStringLiteral("CODIGO");
    produtos.exclusaoColuna2 = QStringLiteral("CODIGO");
    produtos.campos = {campo("CODIGO", kCodigo), campo("DESCRICAO", kDescricao)};
    produtos.lista = {col("DESCRICAO", kDescricao, 40), col("CODIGO", kCodigo, 12)};
    v << produtos;

    auto tanques = base("TCadTanques", "Cadastro de Tanques", "Cadastro Tanques", "Tanque", "tanques", "ID_TANQUE",
                        "descricao", "Confirma Exclusão do Tanque:");
    tanques.campos = {campo("DESCRICAO", kDescricao)};
    tanques.lista = {col("ID_TANQUE", kCodigo, 8), col("DESCRICAO", kDescricao, 40)};
    v << tanques;

    // One option list is shared by the two report indicators, and each of them stores "1" or "2".
    const QVector<QPair<QString, QString>> relatorio{{"Frete e Prestação", "1"}, {"Somente Prestação", "2"}};
    auto tiposEntradas = base("TCadTiposEntradas", "Cadastro de Tipos de Entradas", "Cadastro Tipos Entradas",
                              "TipoEntrada", "tipos_entradas", "ID_TIPO_ENTRADA", "descricao",
                              "Confirma Exclusão do Tipo:");
    tiposEntradas.campos = {campo("DESCRICAO", kDescricao),
                            opcoes("IND_CONTABILIDADE", "Relatório Contabilidade:", relatorio),
                            opcoes("IND_FINANCEIRO", "Relatório Financeiro:", relatorio)};
    tiposEntradas.lista = {col("DESCRICAO", kDescricao, 40)};
    v << tiposEntradas;

    auto transportadores = base("TCadTransportadores", "Cadastro de Transportadores", "Cadastro Transportador",
                                "Transportador", "transportadores", "ID_TRANSPORTADOR", "nome",
                                "Confirma Exclusão do Transportador:");
    // Transporters have no DESCRICAO column, so the first field and the deletion prompt use NOME,
    // and the list is sorted by nome.
    transportadores.primeiroCampo = QStringLiteral("NOME");
    transportadores.exclusaoColuna3 = QStringLiteral("NOME");
    transportadores.campos = {
        campo("NOME", "Nome"), campo("ENDERECO", "Endereço"), campo("BAIRRO", "Bairro", false),
        campo("CIDADE", "Cidade"), campo("UF", "UF", false, 3), campo("CEP", "CEP", false),
        campo("EMAIL", "E-Mail"), campo("CNPJ", "CNPJ"), campo("INSCRICAO", "Inscrição Estadual", false),
        campo("FONE", "Telefone"), campo("FAX", "Fax", false), campo("CELULAR", "Celular", false),
        campo("CONTATO", "Contato"), memo("OBSERVACOES")};
    transportadores.lista = {col("ID_TRANSPORTADOR", kCodigo, 7), col("NOME", "Nome", 30),
                             col("ENDERECO", "Endereço", 30), col("BAIRRO", "Bairro", 18),
                             col("CIDADE", "Cidade", 20), col("UF", "UF", 3), col("CEP", "CEP", 10),
                             col("FONE", "Telefone", 13), col("FAX", "Fax", 13), col("CELULAR", "Celular", 13),
                             col("CNPJ", "CNPJ", 18), col("INSCRICAO", "Insc.Estadual", 14),
                             col("EMAIL", "E-Mail", 25), col("CONTATO", "Contato", 20)};
    v << transportadores;

    auto fornecedores = base("TCadFornecedores", "Cadastro de Fornecedores", "Cadastro Fornecedores", "Fornecedor",
                             "fornecedores", "ID_FORNECEDOR", "razao", "Confirma Exclusão do Fornecedor:");
    // Suppliers work the same way with RAZAO, and their list is sorted by razao.
    fornecedores.primeiroCampo = QStringLiteral("RAZAO");
    fornecedores.exclusaoColuna3 = QStringLiteral("RAZAO");
    fornecedores.campos = {
        campo("RAZAO", "Razão Social"), campo("FANTASIA", "Fantasia", false), campo("ENDERECO", "Endereço"),
        campo("NUMERO", "Nº", false, 6), campo("BAIRRO", "Bairro", false), campo("CIDADE", "Cidade"),
        campo("UF", "UF", false, 3), campo("CEP", "CEP", false), campo("CONTATO", "Contato"),
        campo("EMAIL", "E-Mail", false), campo("CNPJ", "CNPJ"), campo("INSCRICAO", "Inscrição Estadual", false),
        campo("FONE", "Telefone"), campo("FAX", "Fax", false), campo("CELULAR", "Celular", false),
        memo("OBSERVACAO")};
    fornecedores.lista = {col("ID_FORNECEDOR", kCodigo, 7), col("RAZAO", "Razão", 30),
                          col("FANTASIA", "Fantasia", 20), col("ENDERECO", "Endereço", 30),
                          col("NUMERO", "Nro", 6), col("BAIRRO", "Bairro", 18), col("CIDADE", "Cidade", 20),
                          col("UF", "UF", 3), col("FONE", "Telefone", 13), col("FAX", "Fax", 13),
                          col("CELULAR", "Celular", 13), col("EMAIL", "E-Mail", 25)};
    v << fornecedores;

    auto tiposCargas = base("TCadTiposCargas", "Cadastro de Tipos de Cargas", "Cadastros Tipos Carga", "TipoCarga",
                            "tipo_carga", "ID_TIPO_CARGA", "descricao", "Confirma Exclusão do Tipo:");
    // COMISSAO is edited on the form but is not shown in the list.
    tiposCargas.campos = {campo("DESCRICAO", kDescricao), campo("COMISSAO", "% Comis.")};
    tiposCargas.lista = {col("ID_TIPO_CARGA", kCodigo, 8), col("DESCRICAO", kDescricao, 40)};
    v << tiposCargas;
    // Entries are appended in this order, which is the order declaracoesCadastrosSimples returns.
    return v;
}

const DeclaracaoCadastro& declaracaoSimples(const char* classe)
{
    // Linear search over the twelve entries. The returned reference points into the static list
    // and stays valid for the rest of the program.
    for (const auto& d : declaracoesCadastrosSimples())
        if (d.classe == QLatin1String(classe))
            return d;
    // Only the constructors generated below call this, each with its own class name, so every call
    // is expected to find a match.
    Q_UNREACHABLE();
}
}

const QVector<DeclaracaoCadastro>& declaracoesCadastrosSimples()
{
    // Built on the first call only. C++ initialises a function-local static once, even when
    // several threads call at the same time.
    static const QVector<DeclaracaoCadastro> v = montaDeclaracoes();
    return v;
}

// #Classe turns the class name into the string that declaracaoSimples searches for.
#define RF_DEFINE_CADASTRO(Classe) \
    Classe::Classe(QWidget* parent) : TCadastro(declaracaoSimples(#Classe), parent) {}

RF_DEFINE_CADASTRO(TCadAcertos)
RF_DEFINE_CADASTRO(TCadCaixas)
RF_DEFINE_CADASTRO(TCadFinanceiro)
RF_DEFINE_CADASTRO(TCadGrupos)
RF_DEFINE_CADASTRO(TCadGruposClientes)
RF_DEFINE_CADASTRO(TCadObservacoes)
RF_DEFINE_CADASTRO(TCadProdutos)
RF_DEFINE_CADASTRO(TCadTanques)
RF_DEFINE_CADASTRO(TCadTiposEntradas)
RF_DEFINE_CADASTRO(TCadTransportadores)
RF_DEFINE_CADASTRO(TCadFornecedores)
RF_DEFINE_CADASTRO(TCadTiposCargas)

TCadastro* criaCadastroSimples(const QString& classe, QWidget* pai)
{
// Compares the requested name with each class name in turn. The first match creates that screen
// with pai as its parent; with no match, the function falls through to nullptr.
#define RF_CRIA(Classe) \
    if (classe == QLatin1String(#Classe)) \
        return new Classe(pai);
    RF_CRIA(TCadAcertos)
    RF_CRIA(TCadCaixas)
    RF_CRIA(TCadFinanceiro)
    RF_CRIA(TCadGrupos)
    RF_CRIA(TCadGruposClientes)
    RF_CRIA(TCadObservacoes)
    RF_CRIA(TCadProdutos)
    RF_CRIA(TCadTanques)
    RF_CRIA(TCadTiposEntradas)
    RF_CRIA(TCadTransportadores)
    RF_CRIA(TCadFornecedores)
    RF_CRIA(TCadTiposCargas)
#undef RF_CRIA
    return nullptr;
}

RF_TELA(TCadAcertos)
RF_TELA(TCadCaixas)
RF_TELA(TCadFinanceiro)
RF_TELA(TCadGrupos)
RF_TELA(TCadGruposClientes)
RF_TELA(TCadObservacoes)
RF_TELA(TCadProdutos)
RF_TELA(TCadTanques)
RF_TELA(TCadTiposEntradas)
RF_TELA(TCadTransportadores)
RF_TELA(TCadFornecedores)
RF_TELA(TCadTiposCargas)
