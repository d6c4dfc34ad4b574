/*
 * Builds the static list of table declarations that tabelasDefinidas hands out. Small factory
 * helpers turn each column into a CampoDef with type, width, label and an optional display format
 * or edit mask, so a money column is one call to valor and a key one call to chave. tabela and its
 * variants assemble each TabelaDef and pick its key column. Group functions append their tables in
 * a fixed sequence, and montaTabelas calls them in an order that becomes the order of the
 * resulting vector. The list is built once, on the first call to tabelasDefinidas.
 */
#include "schema/DefinicaoTabelas.h"

// Declaração das colunas de cada tabela, na ordem física do banco
// (schema/*.sql). Rótulos são os textos que listas e telas mostram.

namespace {

// Display formats: two decimals for money, six for the per-km rates of the tabelas table.
const char* const kMoeda = "###,##0.00";
const char* const kTaxaKm = "###,##0.000000";
// Edit masks. The date mask reaches every Data column through data; the others are passed by name
// to the columns that need them.
const char* const kData = "99/99/9999";
const char* const kFone = "(99)9999-9999";
const char* const kCnpj = "99.999.999/9999-99";
const char* const kCpf = "999.999.999-99";
const char* const kCepEmpresa = "99999-999";  // clientes e fornecedores
const char* const kCepPessoa = "99.999-999";  // motoristas e transportadores
const char* const kPlaca = "lll-####";
const char* const kMesAno = "99/9999";

// Central column factory that every other helper ends up calling. Empty format or mask strings
// become empty QStrings, which mean none. obrigatorio stays false until the obrigatorio helper
// wraps the result.
CampoDef campo(const char* nome, TipoCampo tipo, int largura, const char* rotulo,
               const char* formato = "", const char* mascara = "")
{
    CampoDef c;
    c.nome = QString::fromUtf8(nome);
    c.tipo = tipo;
    c.largura = largura;
    c.rotulo = QString::fromUtf8(rotulo);
    c.formato = QString::fromUtf8(formato);
    c.mascara = QString::fromUtf8(mascara);
    return c;
}

// Takes the column by value and returns a copy marked NOT NULL, so it can wrap any factory call
// inline, as in obrigatorio(texto("DESCRICAO", 40, "Descrição")).
CampoDef obrigatorio(CampoDef c)
{
    c.obrigatorio = true;
    return c;
}

// Keys are INT and NOT NULL. The label defaults to Código and is overridden where screens show
// another word (Lanc., Acerto, Talão, Tabela, Movimento).
CampoDef chave(const char* nome, const char* rotulo = "Código")
{
    return obrigatorio(campo(nome, TipoCampo::Inteiro, 0, rotulo));
}
// Same as chave but BIGINT, for tipos_entradas and the two fuel detail tables.
CampoDef chave64(const char* nome, const char* rotulo = "Código")
{
    return obrigatorio(campo(nome, TipoCampo::Inteiro64, 0, rotulo));
}
CampoDef inteiro(const char* nome, const char* rotulo) { return campo(nome, TipoCampo::Inteiro, 0, rotulo); }
// Text columns carry their VARCHAR length and may carry a mask, but never a display format.
CampoDef texto(const char* nome, int largura, const char* rotulo, const char* mascara = "")
{
    return campo(nome, TipoCampo::Texto, largura, rotulo, "", mascara);
}
// Indicadores 'S'/'N' e códigos de uma letra.
CampoDef letra(const char* nome, const char* rotulo) { return texto(nome, 1, rotulo); }
// CHAR instead of VARCHAR, used by permissoes for its one-letter access flags.
CampoDef caractere(const char* nome, int largura, const char* rotulo)
{
    return campo(nome, TipoCampo::Caractere, largura, rotulo);
}
// Without a format (percentages, km, weights, averages) the column is shown unformatted. valor,
// taxaKm and the litre columns supply one.
CampoDef real(const char* nome, const char* rotulo, const char* formato = "")
{
    return campo(nome, TipoCampo::Real, 0, rotulo, formato);
}
CampoDef valor(const char* nome, const char* rotulo) { return real(nome, rotulo, kMoeda); }
CampoDef taxaKm(const char* nome, const char* rotulo) { return real(nome, rotulo, kTaxaKm); }
// Every Data column gets the date mask; dataHora gets neither a mask nor a format.
CampoDef data(const char* nome, const char* rotulo) { return campo(nome, TipoCampo::Data, 0, rotulo, "", kData); }
CampoDef dataHora(const char* nome, const char* rotulo) { return campo(nome, TipoCampo::DataHora, 0, rotulo); }
CampoDef memo(const char* nome, const char* rotulo) { return campo(nome, TipoCampo::Memo, 0, rotulo); }
// MEDIUMTEXT (XML dos documentos fiscais, que passam dos 64 KiB do TEXT).
CampoDef memoGrande(const char* nome, const char* rotulo)
{
    return campo(nome, TipoCampo::Memo, kLarguraMemoGrande, rotulo);
}
// Blob columns complete the row declaration, but colunasAuditadas leaves them out of the audit
// JSON.
CampoDef blob(const char* nome, const char* rotulo) { return campo(nome, TipoCampo::Blob, 0, rotulo); }
// Phone columns are VARCHAR(20) with the phone mask.
CampoDef fone(const char* nome, const char* rotulo) { return texto(nome, 20, rotulo, kFone); }

// When chaveTabela is null the key comes from campos.front(), so at least one column is required.
// The selection string is stored unchanged as selecaoPadrao.
TabelaDef tabela(const char* nome, const char* nomeCurto, const char* selecao, std::vector<CampoDef> campos,
                 const char* chaveTabela = nullptr)
{
    TabelaDef t;
    t.tabela = QString::fromUtf8(nome);
    t.nomeCurto = QString::fromUtf8(nomeCurto);
    t.selecaoPadrao = QString::fromUtf8(selecao);
    t.campos = std::move(campos);
    // A chave é a primeira coluna, salvo quando indicada (folhas de talão).
    t.chave = chaveTabela ? QString::fromUtf8(chaveTabela) : t.campos.front().nome;
    return t;
}

// Tabelas com uma descrição só (grupos, tanques e afins).
TabelaDef tabelaDescricao(const char* nome, const char* nomeCurto, const char* selecao, const char* id, int largura,
                          std::vector<CampoDef> outros = {})
{
    // Key first and DESCRICAO second, so tabela picks the key from the first column. Extra columns
    // follow in the order given, e.g. TIPO then OBSERVACAO for acertos.
    std::vector<CampoDef> campos{chave(id), texto("DESCRICAO", largura, "Descrição")};
    campos.insert(campos.end(), outros.begin(), outros.end());
    return tabela(nome, nomeCurto, selecao, std::move(campos));
}

void cadastrosPessoas(std::vector<TabelaDef>& t)
{
    // ID_CIDADE is a plain INT code beside the free-text CIDADE. LOGO is a blob, so it never
    // reaches the audit trail. OBSERVACAO is a memo and, not being a blob, is included there.
    t.push_back(tabela("clientes", "Cliente", "select * from clientes", {
        chave("ID_CLIENTE"),
        texto("RAZAO", 50, "Razão Social"),
        texto("FANTASIA", 40, "Fantasia"),
        texto("ENDERECO", 50, "Endereço"),
        texto("NUMERO", 10, "Nº"),
        texto("BAIRRO", 40, "Bairro"),
        texto("CIDADE", 50, "Cidade"),
        texto("UF", 2, "UF"),
        texto("CEP", 10, "CEP", kCepEmpresa),
        texto("CNPJ", 20, "CNPJ", kCnpj),
        texto("INSCRICAO", 20, "Inscrição Estadual"),
        fone("FONE", "Fone"),
        fone("FAX", "Fax"),
        fone("CELULAR", "Celular"),
        texto("EMAIL", 40, "E-mail"),
        texto("PAGINA", 40, "Página"),
        texto("CONTATO", 30, "Contato"),
        letra("PEDAGIO", "Pedágio:"),
        letra("PERIODO", "Período:"),
        blob("LOGO", "Logo"),
        memo("OBSERVACAO", "Observações"),
        inteiro("ID_CIDADE", "Cód. Cidade"),
    }));
    // VENCIMENTO_CNH gets the date mask through data. The selection has no ORDER BY, unlike
    // transportadores.
    t.push_back(tabela("motoristas", "Motorista", "SELECT * FROM motoristas", {
        chave("ID_MOTORISTA"),
        texto("NOME", 40, "Nome"),
        texto("ENDERECO", 40, "Endereço"),
        texto("BAIRRO", 30, "Bairro"),
        texto("CIDADE", 40, "Cidade"),
        texto("UF", 2, "UF"),
        texto("CEP", 10, "CEP", kCepPessoa),
        texto("CPF", 20, "CPF", kCpf),
        fone("FONE", "Fone"),
        fone("CELULAR", "Celular"),
        texto("RG", 20, "RG"),
        texto("CNH", 20, "CNH"),
        data("VENCIMENTO_CNH", "Vencimento CNH"),
        texto("EMAIL", 40, "E-mail"),
        memo("OBSERVACAO", "Observações"),
    }));
    // Same address layout as motoristas plus company fields (CNPJ, INSCRICAO, CONTATO). The memo
    // here is OBSERVACOES, not OBSERVACAO, and the LOGO blob comes last.
    t.push_back(tabela("transportadores", "Transportador", "SELECT * FROM transportadores ORDER BY NOME", {
        chave("ID_TRANSPORTADOR"),
        texto("NOME", 40, "Nome"),
        texto("ENDERECO", 40, "Endereço"),
        texto("BAIRRO", 30, "Bairro"),
        texto("CIDADE", 40, "Cidade"),
        texto("UF", 2, "UF"),
        texto("CEP", 10, "CEP", kCepPessoa),
        fone("FONE", "Fone"),
        fone("FAX", "Fax"),
        fone("CELULAR", "Celular"),
        texto("CNPJ", 20, "CNPJ", kCnpj),
        texto("INSCRICAO", 20, "Insc.Estadual"),
        texto("EMAIL", 40, "E-mail"),
        texto("CONTATO", 30, "Contato"),
        memo("OBSERVACOES", "Observações"),
        blob("LOGO", "Logo"),
    }));
    // Same columns as clientes up to OBSERVACAO, minus the two letter flags, the LOGO blob and
    // ID_CIDADE.
    t.push_back(tabela("fornecedores", "Fornecedor", "SELECT * FROM fornecedores", {
        chave("ID_FORNECEDOR"),
        texto("RAZAO", 50, "Razão Social"),
        texto("FANTASIA", 40, "Fantasia"),
        texto("ENDERECO", 50, "Endereço"),
        texto("NUMERO", 10, "Nº"),
        texto("BAIRRO", 40, "Bairro"),
        texto("CIDADE", 50, "Cidade"),
        texto("UF", 2, "UF"),
        texto("CEP", 10, "CEP", kCepEmpresa),
        texto("CNPJ", 20, "CNPJ", kCnpj),
        texto("INSCRICAO", 20, "Inscrição Estadual"),
        fone("FONE", "Fone"),
        fone("FAX", "Fax"),
        fone("CELULAR", "Celular"),
        texto("EMAIL", 40, "E-mail"),
        texto("PAGINA", 40, "Página"),
        texto("CONTATO", 30, "Contato"),
        memo("OBSERVACAO", "Observações"),
    }));
}

void cadastroVeiculos(std::vector<TabelaDef>& t)
{
    // ID_GRUPO, ID_EMPRESA and ID_MOTORISTA are plain INT codes, and NOME_GRUPO holds the group
    // name as text in the row. The annual and daily cost pairs are all money columns, and both
    // plate columns take the plate mask.
    t.push_back(tabela("veiculos", "Veiculo", "SELECT * FROM veiculos ORDER BY ID_VEICULO", {
        chave("ID_VEICULO"),
        inteiro("ID_GRUPO", "Grupo"),
        texto("NOME_GRUPO", 45, "Nome do Grupo"),
        texto("PLACA1", 8, "Placa 1", kPlaca),
        texto("PLACA2", 8, "Placa 2", kPlaca),
        texto("CHASSI_1", 20, "Chassi 1"),
        texto("CHASSI_2", 20, "Chassi 2"),
        texto("RENAVAM_1", 15, "Renavam 1"),
        texto("RENAVAM_2", 15, "Renavam 2"),
        texto("RNTRC1", 20, "RNTRC 1"),
        texto("RNTRC2", 20, "RNTRC 2"),
        texto("ESPECIE_TIPO", 45, "Espécie/Tipo"),
        texto("MARCA_MODELO", 45, "Marca/Modelo"),
        inteiro("ANO", "Ano"),
        inteiro("MODELO", "Mod."),
        texto("COR", 30, "Cor"),
        texto("UF", 2, "UF"),
        inteiro("ID_EMPRESA", "Transportador"),
        inteiro("ID_MOTORISTA", "Motorista"),
        letra("PROPRIO_AGREGADO", "P/A"),
        texto("TIPO", 30, "Tipo Veículo"),
        valor("IPVA_ANUAL", "IPVA Anual"),
        valor("IPVA_DIARIO", "IPVA Diário"),
        valor("SEGURO_ANUAL", "Seguro Anual"),
        valor("SEGURO_DIARIO", "Seguro Diário"),
        valor("RASTREAMENTO_ANUAL", "Rastreamento Anual"),
        valor("RASTREAMENTO_DIARIO", "Rastreamento Diário"),
        valor("GERENCIAMENTO_ANUAL", "Gerenciamento Anual"),
        valor("GERENCIAMENTO_DIARIO", "Gerenciamento Diário"),
        texto("RASTREAMENTO", 45, "Rastreamento"),
        texto("GERENCIAMENTO", 45, "Gerenciamento"),
        texto("SEG_TOTAL", 45, "Seguro Total"),
        valor("VALOR_SEGTOTAL", "Valor Seguro Total"),
        valor("VALOR_DIA_SEGTOTAL", "Valor Dia Seguro Total"),
        data("SEGTOT_DATAI", "Período Apolice"),
        data("SEGTOT_DATAF", "Até"),
        texto("SEG_TERCEIRO", 45, "Seguro Terceiro"),
        valor("VALOR_SEGTERC", "Valor Seguro Terceiro"),
        valor("VALOR_DIA_SEGTERC", "Valor Dia Seguro Terceiro"),
        data("SEGTER_DATAI", "Período Apolice"),
        data("SEGTER_DATAF", "Até"),
        memo("OBSERVACOES", "Observações"),
    }));
}

void cadastrosSimples(std::vector<TabelaDef>& t)
{
    // Single-description tables: key, DESCRICAO of the given width, then any extras. Each
    // selection sorts by DESCRICAO except tipo_carga's, which sorts by its key.
    t.push_back(tabelaDescricao("grupos", "Grupo", "SELECT * FROM grupos ORDER BY DESCRICAO", "ID_GRUPO", 45));
    t.push_back(tabelaDescricao("grupos_clientes", "GrupoCliente", "SELECT * FROM grupos_clientes ORDER BY DESCRICAO",
                                "ID_GRUPO_CLIENTE", 45));
    t.push_back(tabelaDescricao("observacoes", "Observacao", "SELECT * FROM observacoes ORDER BY DESCRICAO",
                                "ID_OBSERVACAO", 100));
    // produtos adds a CODIGO text column after the description.
    t.push_back(tabelaDescricao("produtos", "Produto", "SELECT * FROM produtos ORDER BY DESCRICAO", "ID_PRODUTO", 40,
                                {texto("CODIGO", 20, "Código")}));
    t.push_back(tabelaDescricao("tanques", "Tanque", "SELECT * FROM tanques ORDER BY DESCRICAO", "ID_TANQUE", 40));
    // acertos, caixas and financeiro add a one-letter TIPO, and acertos and financeiro also add a
    // memo.
    t.push_back(tabelaDescricao("acertos", "Acerto", "SELECT * FROM acertos ORDER BY DESCRICAO", "ID_ACERTO", 45,
                                {letra("TIPO", "Tipo"), memo("OBSERVACAO", "Observações")}));
    t.push_back(tabelaDescricao("caixas", "Caixa", "SELECT * FROM caixas ORDER BY DESCRICAO", "ID_CAIXA", 45,
                                {letra("TIPO", "Tipo")}));
    t.push_back(tabelaDescricao("financeiro", "Financeiro", "SELECT * FROM financeiro ORDER BY DESCRICAO",
                                "ID_FINANCEIRO", 45, {letra("TIPO", "Tipo"), memo("OBSERVACOES", "Observações")}));
    // Built with tabela, not tabelaDescricao, because its key is BIGINT and every column is NOT
    // NULL, which tabelaDescricao cannot produce.
    t.push_back(tabela("tipos_entradas", "TipoEntrada", "SELECT * FROM tipos_entradas ORDER BY DESCRICAO", {
        chave64("ID_TIPO_ENTRADA"),
        obrigatorio(texto("DESCRICAO", 40, "Descrição")),
        obrigatorio(letra("IND_CONTABILIDADE", "Relatório Contabilidade:")),
        obrigatorio(letra("IND_FINANCEIRO", "Relatório Financeiro:")),
    }));
    // COMISSAO is a Real without a format, like the other percentage columns.
    t.push_back(tabelaDescricao("tipo_carga", "TipoCarga", "SELECT * FROM tipo_carga order by id_tipo_carga",
                                "ID_TIPO_CARGA", 45, {real("COMISSAO", "% Comis.")}));
}

void tabelasERotas(std::vector<TabelaDef>& t)
{
    // Taxas por km com seis casas; percentuais sem formato.
    t.push_back(tabela("tabelas", "Tabela", "SELECT * FROM tabelas ORDER BY ID_TABELA", {
        chave("ID_TABELA", "Tabela"),
        texto("DESCRICAO", 40, "Descrição"),
        taxaKm("SIMPLES_TRANSP", "Sim.Trans."),
        taxaKm("SIMPRES_MOTOR", "Sim.Motor."),
        real("PERC_SIMPLES", "% Simples"),
        taxaKm("TRUCADA_TRANSP", "Truc.Trans."),
        taxaKm("TRUCADA_MOTOR", "Truc.Motor."),
        real("PERC_TRUCADA", "% Trucada"),
        taxaKm("BITREM_TRANSP", "Bit.Trans."),
        taxaKm("BITREM_MOTOR", "Bit.Motor."),
        real("PERC_BITREM", "% Bitrem"),
        taxaKm("ST_TRANSP", "Sim.Terc.Trans."),
        taxaKm("ST_MOTOR", "Sim.Terc.Motor."),
        real("PERC_ST", "% Simples Terc."),
        taxaKm("TT_TRANSP", "Truc.Terc.Trans."),
        taxaKm("TT_MOTOR", "Truc.Terc.Motor."),
        real("PERC_TT", "% Trucada Terc."),
        memo("OBSERVACOES", "Observações"),
        data("DATA_INCLUSAO", "Data Inclusão"),
        data("DATA_ALTERACAO", "Data Alteração"),
        taxaKm("VAND_TRANSP", "Vand.Trans."),
        taxaKm("VAND_MOTOR", "Vand.Motor."),
        real("PERC_VAND", "% Vanderléia"),
    }));
    // Also audited without a date. ID_CLIENTE, ID_LOCAL, ID_CONSIGNATARIO and ID_TABELA are plain
    // INT codes. The freight and toll amounts per vehicle type are money columns, while the km
    // fields and INDICE_ICM are unformatted reals.
    t.push_back(tabela("rotas", "Rota", "SELECT * FROM rotas ORDER BY ID_ROTA", {
        chave("ID_ROTA"),
        inteiro("ID_CLIENTE", "Cliente"),
        texto("ORIGEM", 45, "Origem"),
        texto("DESTINO", 45, "Destino"),
        inteiro("ID_LOCAL", "Local Faturamento"),
        inteiro("ID_CONSIGNATARIO", "Consignatário"),
        real("KM_TRANSPORTADOR", "KM Trans."),
        real("KM_MOTORISTA", "KM Motor."),
        real("KM_CLIENTE", "KM Cliente"),
        valor("DIARIA_TRANSP", "Diária Trans."),
        valor("DIARIA_MOTOR", "Diária Motor."),
        real("INDICE_ICM", "Indice ICM"),
        inteiro("ID_TABELA", "Tabela"),
        valor("FRETE_SIMPLES_TRANSP", "Simples Transp."),
        valor("FRETE_SIMPLES_MOTOR", "Simples Motor."),
        valor("PEDAGIO_SIMPLES", "Pedágio Simples"),
        valor("FRETE_TRUCADA_TRANSP", "Trucada Transp."),
        valor("FRETE_TRUCADA_MOTOR", "Trucada Motor."),
        valor("PEDAGIO_TRUCADA", "Pedágio Trucada"),
        valor("FRETE_BITREM_TRANSP", "Bitrem Transp."),
        valor("FRETE_BITREM_MOTOR", "Bitrem Motor."),
        valor("PEDAGIO_BITREM", "Pedágio Bitrem"),
        valor("FRETE_ST_TRANSP", "Simples Terc. Transp."),
        valor("FRETE_ST_MOTOR", "Simples Terc. Motor."),
        valor("PEDAGIO_ST", "Pedágio Simples Terc."),
        valor("FRETE_TT_TRANSP", "Trucada Terc. Transp."),
        valor("FRETE_TT_MOTOR", "Trucada Terc. Motor."),
        valor("PEDAGIO_TT", "Pedágio Trucada Terc."),
        texto("OBS_CONHECIMENTO", 40, "Obs. Conhecimento"),
        memo("OBSERVACAO", "Observações"),
        data("DATA_INCLUSAO", "Data Inclusão"),
        data("DATA_ALTERACAO", "Data Alteração"),
        letra("TIPO_FRETE", "Frete"),
        texto("IMPRIME_PEDAGIO", 10, "Imprimir Pedágio no Conhecimento"),
        valor("FRETE_VAND_MOTOR", "Vanderléia Motor."),
        valor("FRETE_VAND_TRANSP", "Vanderléia Transp."),
        valor("PEDAGIO_VAND", "Pedágio Vanderléia"),
    }));
}

void taloesECidades(std::vector<TabelaDef>& t)
{
    // NUMERO_INICIAL and NUMERO_FINAL are INT columns giving the check number range of the
    // booklet.
    t.push_back(tabela("taloes", "Talao", "SELECT * FROM taloes ORDER BY ID_TALAO", {
        chave("ID_TALAO", "Talão"),
        texto("RESPONSAVEL", 40, "Responsável"),
        texto("BANCO", 30, "Banco"),
        inteiro("NUMERO_INICIAL", "N. Inicial"),
        inteiro("NUMERO_FINAL", "N. Final"),
    }));
    // ID_TALAO comes first and is NOT NULL but is not the key. Passing ID_TALAO_FOLHAS as
    // chaveTabela stops tabela from taking the first column.
    t.push_back(tabela("taloes_folhas", "TalaoFolha", "SELECT * FROM taloes_folhas ORDER BY ID_TALAO", {
        obrigatorio(inteiro("ID_TALAO", "Talão")),
        chave("ID_TALAO_FOLHAS"),
        inteiro("NUMERO", "Número"),
        data("DATA_EMISSAO", "Data Emissão"),
        data("DATA_BANCO", "Data Banco"),
        valor("VALOR", "Valor"),
        texto("STATUS", 30, "Status"),
        inteiro("ID_ACERTO", "Acerto"),
    }, "ID_TALAO_FOLHAS"));
    // Card balance per driver and date, with the card number kept as text.
    t.push_back(tabela("saldos_cartoes", "SaldoCartao", "SELECT * FROM saldos_cartoes ORDER BY ID_SALDO_CARTAO", {
        chave("ID_SALDO_CARTAO"),
        inteiro("ID_MOTORISTA", "Motorista"),
        data("DATA", "Data"),
        texto("NUMERO_CARTAO", 30, "Nº Cartão"),
        valor("VALOR", "Valor"),
    }));
    // Só leitura; sem objeto de acesso em TDados (a pesquisa de cidades usa a sua consulta).
    t.push_back(tabela("cidade", "", "select * from cidade", {
        chave("ID_CIDADE"),
        texto("DESCRICAO", 45, "Cidade"),
        texto("UF", 2, "UF"),
        texto("COD_IBGE", 10, "Cód. IBGE"),
        texto("CEP", 10, "CEP"),
        inteiro("ID_USUARIO", "Usuário"),
        dataHora("DATA_HORA_ALT", "Alteração"),
        inteiro("CONCORRENCIA", "Concorrência"),
        inteiro("ID_PAIS", "País"),
    }));
}

void operacoes(std::vector<TabelaDef>& t)
{
    // Audited with DATA_LANCAMENTO as movement date. The audit list names that column in its date
    // expression, so renaming it here also requires changing the list. DATA_REFERENCIA plays no
    // part in the lock.
    t.push_back(tabela("lancamentos", "Lancamento", "SELECT * FROM lancamentos ORDER BY ID_LANCAMENTO", {
        chave("ID_LANCAMENTO", "Lanc."),
        inteiro("ID_VEICULO", "Veículo"),
        texto("PLACA_FRETE", 10, "Placa"),
        texto("PLACA2", 10, "Placa 2"),
        texto("PLACA_CAVALO", 10, "Placa Cavalo"),
        data("DATA_LANCAMENTO", "Data"),
        data("DATA_REFERENCIA", "Data Referência"),
        letra("IND_DIARIA", "Diária"),
        letra("IND_OBSERVACAO", "Observação"),
        letra("IND_DESCONTO", "Desconto"),
        letra("IND_CONSIDERAR", "Não Considerar Lançamento"),
        inteiro("ID_PRODUTO", "Produto"),
        inteiro("ID_ROTA", "Rota"),
        real("KM_TRANSP", "KM Rota"),
        real("KM_MOTOR", "KM Motor."),
        real("KM_CLIENTE", "KM Cliente"),
        valor("VALOR_TRANSP", "R$ Rota"),
        valor("VALOR_MOTOR", "Motorista"),
        valor("VALOR_CLIENTE", "Cliente"),
        texto("ORIGEM", 40, "Origem"),
        texto("DESTINO", 40, "Destino"),
        real("KM_SAIDA", "KM Saida"),
        real("KM_CHEGADA", "KM Chegada"),
        real("KM_RODADOS", "KM Rodados"),
        real("COMBUSTIVEL_LITROS", "Litros Comb."),
        valor("PEDAGIO_TRANSP", "Pedágio Transp."),
        valor("PEDAGIO_MOTOR", "Pedágio Motor."),
        valor("VALOR_DESPESAS", "Despesas"),
        real("PESO_LIQUIDO", "Peso Liqui."),
        inteiro("ID_MOTORISTA", "Motorista"),
        inteiro("ID_TRANSPORTADOR", "Transportador"),
        texto("NOTA_FISCAL", 20, "Nro N.F"),
        valor("VLR_DIARIA_CLIENTE", "Diária Cliente"),
        valor("VLR_DIARIA_MOTOR", "Diária Motor."),
        texto("CLIENTE", 10, "Cód. Cliente"),
        texto("NOME_CLIENTE", 40, "Nome Cliente"),
        memo("OBSERVACAO", "Observações"),
        valor("PEDAGIO_REAL", "Pedágio Real"),
        inteiro("CTRC", "CTRC"),
    }));
    // Locked by its DATA column, which the audit list quotes with backticks. VALOR_ICMS is text
    // while the other amounts are money columns, and MES takes the month/year mask.
    t.push_back(tabela("conhecimentos", "Conhecimento", "SELECT * FROM conhecimentos  ORDER BY ID_CONHECIMENTO", {
        chave("ID_CONHECIMENTO"),
        inteiro("CONHECIMENTO", "Conhec."),
        texto("TIPO_CONHECIMENTO", 20, "Tipo"),
        texto("NAT_PRES", 20, "Nat. da Prest."),
        texto("CODIGO", 10, "Código"),
        texto("HORA", 10, "Hora/Saida"),
        texto("MOTORISTA", 30, "Motorista"),
        inteiro("ID_MOTORISTA", "Motorista"),
        texto("LOCAL", 30, "Local"),
        data("DATA", "Data Emis."),
        texto("TIPO_VEICULO", 30, "Tipo Veículo"),
        inteiro("ID_ROTA", "Rota"),
        texto("REM_NOME", 40, "Remetente"),
        texto("REM_ENDERECO", 40, "Endereço"),
        texto("REM_CIDADE", 40, "Municipio"),
        texto("REM_UF", 2, "UF:"),
        texto("REM_CNPJ", 20, "CNPJ"),
        texto("REM_IE", 20, "I.E."),
        texto("CONSIG_NOME", 40, "Consignatário"),
        texto("CONSIG_ENDERECO", 40, "Endereço"),
        texto("CONSIG_CIDADE", 40, "Municipio"),
        texto("CONSIG_UF", 2, "UF:"),
        texto("TIPO_FRETE", 20, "Frete"),
        texto("CALCULADO", 20, "Calculado Até"),
        texto("DEST_NOME", 40, "Destinatário"),
        texto("DEST_ENDERECO", 40, "Endereço"),
        texto("DEST_CIDADE", 40, "Municipio"),
        texto("DEST_UF", 2, "UF:"),
        texto("DEST_CNPJ", 20, "CNPJ"),
        texto("DEST_IE", 20, "I.E."),
        texto("REDESPACHO", 40, "Redespacho"),
        texto("REDE_FRETE", 20, "Frete"),
        texto("EMPRESA", 40, "Empresa"),
        texto("EMP_ENDERECO", 40, "Endereço"),
        texto("EMP_CIDADE", 40, "Municipio"),
        texto("EMP_UF", 2, "UF:"),
        texto("EMP_CNPJ", 20, "CNPJ ou CIC"),
        texto("EMP_CONHECIMENTO", 20, "Conhecimento Nº"),
        texto("NATUREZA", 30, "Natureza da Carga"),
        texto("QUANTIDADE", 20, "Quantidade"),
        texto("ESPECIE", 20, "Espécie"),
        real("PESO", "Peso (Kg)"),
        texto("M3", 20, "M3 ou L"),
        texto("NOTA_FISCAL", 20, "Nota Fiscal"),
        valor("VALOR_MERC", "Valor da Mercadoria"),
        texto("VEIC_MARCA", 30, "Marca"),
        texto("VEIC_PLACA", 10, "Placa"),
        texto("VEIC_LOCAL", 30, "Local"),
        texto("UF", 2, "UF"),
        valor("FRETE_PESO", "Frete Peso/Vol"),
        valor("FRETE_VALOR", "Frete R$"),
        texto("SEC_CAT", 20, "Sec/Cat."),
        valor("DESPACHO", "Despacho"),
        valor("PEDAGIO", "Pedágio"),
        valor("OUTROS", "Outros"),
        valor("TOTAL_PRESTACAO", "Prestação"),
        valor("BASE_CALCULO", "Base Calculo"),
        real("ALIQUOTA", "Aliquota"),
        texto("VALOR_ICMS", 20, "ICMS"),
        memo("OBS", "Observações"),
        data("DATA_PAGAMENTO", "Dt.Pagto"),
        letra("ANULADO", "Anulado"),
        letra("EFETIVADO", "Efetivado"),
        letra("PAGO", "Pago"),
        valor("VALOR", "R$"),
        texto("PAGO_ICMS", 10, "ICMS Pago"),
        texto("MES", 10, "Contábil", kMesAno),
        valor("VALOR_PAGO", "Valor Pago"),
        letra("PERDIDO", "Perdido"),
        letra("ATRASADO", "Atrasado"),
        inteiro("ID_REMETENTE", "Grupo"),
        inteiro("ID_DESTINATARIO", "Destinatário"),
        data("DATA_DIGITACAO", "Data Digitação"),
        inteiro("ID_TIPO_CARGA", "Tipo Carga"),
        data("DATA_ENTREGA", "Entrega"),
        letra("CONTRA_CTRC", "Contra"),
    }));
    // Locked by DATA_LANCAMENTO. MES_ANO is 7 characters, the length of the month/year mask.
    t.push_back(tabela("lcto_entradas", "LctoEntrada", "SELECT * FROM lcto_entradas ORDER BY ID_LCTO_ENTRADA", {
        chave("ID_LCTO_ENTRADA", "Lanc."),
        data("DATA_LANCAMENTO", "Data"),
        data("DATA_PAGAMENTO", "Dt.Pagto"),
        inteiro("RPS", "RPS"),
        valor("VALOR", "Valor"),
        valor("VALOR_PAGO", "Valor Pago"),
        texto("NOTA_FISCAL", 20, "Nota Fiscal"),
        inteiro("ID_GRUPO", "Grupo"),
        inteiro("ID_MOTORISTA", "Motorista"),
        inteiro("ID_PLACA", "Placa"),
        texto("TIPO_VEICULO", 30, "Tipo Veículo"),
        inteiro("ID_REMETENTE", "Remetente"),
        inteiro("ID_DESTINATARIO", "Destinatário"),
        texto("NOME_REMETENTE", 40, "Remetente"),
        texto("CIDADE_REMETENTE", 40, "Cidade Rem."),
        texto("NOME_DESTINATARIO", 40, "Destinatário"),
        texto("CIDADE_DESTINATARIO", 40, "Cidade Dest."),
        texto("TIPO", 50, "Tipo/Descrição"),
        texto("OBSERVACOES", 50, "Observação"),
        texto("SITUACAO", 20, "Sit."),
        texto("PLACA", 20, "Placa"),
        texto("MES_ANO", 7, "Mês/Ano", kMesAno),
        inteiro("ID_TIPO_CARGA", "Tipo de Carga"),
    }));
}

void acertoCamara(std::vector<TabelaDef>& t)
{
    // One decimal place for the litre totals of an acerto.
    const char* const kLitros = "###,##0.0";
    // Parent of every lcto_acertos_* detail. Its DATA_SAIDA is the movement date that locks the
    // acerto and, through the audit subquery, all of its detail rows.
    t.push_back(tabela("lcto_acertos", "LctoAcerto", "SELECT * FROM lcto_acertos ORDER BY ID_LCTO_ACERTO", {
        chave("ID_LCTO_ACERTO", "Acerto"),
        inteiro("ID_CAVALO", "Cavalo"),
        inteiro("ID_CAMARA", "Câmara"),
        texto("PLACA_CAVALO", 8, "Placa Cavalo"),
        texto("PLACA_CAMARA", 8, "Placa Câmara"),
        data("DATA_SAIDA", "Data Saida"),
        data("DATA_RETORNO", "Data Retorno"),
        inteiro("TOTAL_DIAS", "Total Dias"),
        real("KM_INICIAL", "KM Inicial"),
        real("KM_FINAL", "KM Final"),
        real("KM_TOTAL", "KM Total"),
        valor("TOTAL_VALES", "Total Vales"),
        valor("TOTAL_FRETES", "Fretes SEM CTRC"),
        valor("TOTAL_FRETES_CTRC", "Fretes COM CTRC"),
        valor("SUB_TOTAL_FRETES", "Sub-Total Fretes"),
        valor("TOTAL_DIARIAS", "Total Diárias"),
        valor("TOTAL_FRETES_GERAL", "Total Fretes"),
        valor("TOTAL_FRETES_DIARIAS", "Total Fretes e Diárias"),
        valor("TOTAL_DESPESAS_PAGAS", "Despesas Pagas"),
        valor("TOTAL_DESPESAS", "Outras Despesas"),
        real("CAVALO_LITROS", "Litros Cavalo", kLitros),
        valor("CAVALO_ABASTECIDAS", "Abast. Cavalo"),
        real("CARRETA_LITROS", "Litros Carreta", kLitros),
        valor("CARRETA_ABASTECIDAS", "Abast. Carreta"),
        real("TOTAL_LITROS", "Total Litros", kLitros),
        real("MEDIA", "Média"),
        valor("VALOR_IMPOSTO", "Imposto Frete"),
        valor("SEGURO_CAVALO", "Seguro Cavalo"),
        valor("SEGURO_CARRETA", "Seguro Carreta"),
        valor("IPVA_CAVALO", "IPVA Cavalo"),
        valor("IPVA_CARRETA", "IPVA Carreta"),
        valor("RASTREAMENTO_CAVALO", "Rastr. Cavalo"),
        valor("RASTREAMENTO_CARRETA", "Rastr. Carreta"),
        valor("GERENCIAMENTO_CAVALO", "Gerenc. Cavalo"),
        valor("GERENCIAMENTO_CARRETA", "Gerenc. Carreta"),
        valor("SEGURO_TOTAL", "Seguro Total"),
        valor("SEGURO_TERCEIRO", "Seguro Terceiro"),
        valor("OLEO_LUBRIFICANTE", "Oleo Lubrificante"),
        valor("CREDITOS", "Outros Créditos (+)"),
        texto("DESCR_CREDITO", 45, "Descrição Crédito"),
        valor("DEBITOS", "Outros Débito (-)"),
        texto("DESCR_DEBITO", 45, "Descrição Débito"),
        valor("TOTAL_LIQUIDO", "Total Liquido (=)"),
        real("PERCENTUAL_FRETE", "% Sobre Frete Total", "###,##0.0"),
        valor("MOTORISTA_RECEBER", "Motorista Receber"),
        inteiro("ID_MOTORISTA", "Motorista"),
        inteiro("ID_TIPO_CARGA", "Tipo Carga"),
        memo("OBSERVACOES", "Observações"),
    }));
}

// Detalhe do acerto: chave própria, o acerto e as colunas da seção.
TabelaDef detalheAcerto(const char* nome, const char* nomeCurto, const char* selecao, CampoDef chaveDetalhe,
                        std::vector<CampoDef> outros)
{
    // ID_LCTO_ACERTO is always the second column of a detail. The lock triggers look it up as
    // {r}.ID_LCTO_ACERTO to find the parent's date, so every detail table must keep this column.
    std::vector<CampoDef> campos{std::move(chaveDetalhe), inteiro("ID_LCTO_ACERTO", "Acerto")};
    campos.insert(campos.end(), outros.begin(), outros.end());
    return tabela(nome, nomeCurto, selecao, std::move(campos));
}

void detalhesAcerto(std::vector<TabelaDef>& t)
{
    // Vales: a description and an amount for each line of the acerto.
    t.push_back(detalheAcerto("lcto_acertos_vales", "LctoAcertoVale",
        "SELECT * FROM lcto_acertos_vales ORDER BY ID_LCTO_ACERTOS_VALES", chave("ID_LCTO_ACERTOS_VALES"), {
        texto("DESCRICAO", 40, "Descrição"),
        valor("VALOR", "Valor"),
    }));
    // fretes1 carries an INT CTRC, while fretes2 carries a Real RPS in the same position.
    t.push_back(detalheAcerto("lcto_acertos_fretes1", "LctoAcertoFrete1",
        "SELECT * FROM lcto_acertos_fretes1 ORDER BY ID_LCTO_ACERTO_FRETES1", chave("ID_LCTO_ACERTO_FRETES1"), {
        texto("ORIGEM", 40, "Origem"),
        texto("DESTINO", 40, "Destino"),
        inteiro("CTRC", "N.CTRC"),
        valor("VALOR", "Valor"),
    }));
    t.push_back(detalheAcerto("lcto_acertos_fretes2", "LctoAcertoFrete2",
        "SELECT * FROM lcto_acertos_fretes2 ORDER BY ID_LCTO_ACERTO_FRETES2", chave("ID_LCTO_ACERTO_FRETES2"), {
        texto("ORIGEM", 40, "Origem"),
        texto("DESTINO", 40, "Destino"),
        real("RPS", "RPS"),
        valor("VALOR", "Valor"),
    }));
    // Diárias share fretes2's layout: origin, destination, RPS and amount.
    t.push_back(detalheAcerto("lcto_acertos_diarias", "LctoAcertoDiaria",
        "SELECT * FROM lcto_acertos_diarias ORDER BY ID_LCTO_ACERTOS_DIARIAS", chave("ID_LCTO_ACERTOS_DIARIAS"), {
        texto("ORIGEM", 40, "Origem"),
        texto("DESTINO", 40, "Destino"),
        real("RPS", "RPS"),
        valor("VALOR", "Valor"),
    }));
    // despesas1 and despesas2 have the same two columns, each with its own key.
    t.push_back(detalheAcerto("lcto_acertos_despesas1", "LctoAcertoDespesa1",
        "SELECT * FROM lcto_acertos_despesas1 ORDER BY ID_LCTO_ACERTOS_DESPESAS1", chave("ID_LCTO_ACERTOS_DESPESAS1"), {
        texto("DESCRICAO", 50, "Descrição"),
        valor("VALOR", "Valor"),
    }));
    t.push_back(detalheAcerto("lcto_acertos_despesas2", "LctoAcertoDespesa2",
        "SELECT * FROM lcto_acertos_despesas2 ORDER BY ID_LCTO_ACERTOS_DESPESAS2", chave("ID_LCTO_ACERTOS_DESPESAS2"), {
        texto("DESCRICAO", 50, "Descrição"),
        valor("VALOR", "Valor"),
    }));
    // BIGINT key. KM and TOTAL_KM are INT, MEDIA and LITROS are unformatted reals, and the cheque
    // number is text.
    t.push_back(detalheAcerto("lcto_acertos_abastec1", "LctoAcertoAbastec1",
        "SELECT * FROM lcto_acertos_abastec1 ORDER BY ID_LCTO_ACERTOS_ABASTEC1", chave64("ID_LCTO_ACERTOS_ABASTEC1"), {
        data("DATA", "Data"),
        texto("POSTO", 40, "Posto"),
        inteiro("KM", "KM"),
        inteiro("TOTAL_KM", "Total KM"),
        real("MEDIA", "Média"),
        valor("VALOR", "Valor"),
        texto("FORMA_PAGTO", 40, "Forma Pagto"),
        real("LITROS", "Litros"),
        texto("NUMERO_CHEQUE", 30, "Nº Cheque"),
    }));
    // BIGINT key as well. The hours are 5-character text columns, not Hora types.
    t.push_back(detalheAcerto("lcto_acertos_abastec2", "LctoAcertoAbastec2",
        "SELECT * FROM lcto_acertos_abastec2 ORDER BY ID_LCTO_ACERTOS_ABASTEC2", chave64("ID_LCTO_ACERTOS_ABASTEC2"), {
        data("DATA", "Data"),
        texto("HORA_INICIAL", 5, "Hor.Inicial"),
        texto("HORA_FINAL", 5, "Hor.Final"),
        real("MEDIA", "Média"),
        valor("VALOR", "Valor"),
        texto("FORMA_PAGTO", 40, "Forma Pagto"),
        texto("POSTO", 40, "Posto"),
        real("LITROS", "Litros"),
        texto("NUMERO_CHEQUE", 30, "Nº Cheque"),
    }));
    // Each cheque line has two dates, but the lock uses the parent acerto's DATA_SAIDA, not
    // DATA_EMISSAO or DATA_BANCO.
    t.push_back(detalheAcerto("lcto_acertos_cheques", "LctoAcertoCheque",
        "SELECT * FROM lcto_acertos_cheques ORDER BY ID_LCTO_ACERTOS_CHEQUES", chave("ID_LCTO_ACERTOS_CHEQUES"), {
        texto("BANCO", 30, "Banco"),
        valor("VALOR", "Valor"),
        data("DATA_EMISSAO", "Data Emissão"),
        data("DATA_BANCO", "Data Banco"),
        texto("DESTINO", 45, "Destino"),
        texto("SITUACAO", 45, "Situação"),
        texto("NUMERO_CHEQUE", 30, "Nº Cheque"),
    }));
}

void financeiroECaixa(std::vector<TabelaDef>& t)
{
    // Locked by DATA_LANCAMENTO. ID_ACERTO links to the acertos category table by code.
    t.push_back(tabela("acertos_motorista", "AcertoMotorista",
        "SELECT * FROM acertos_motorista ORDER BY ID_ACERTO_MOTORISTA", {
        chave("ID_ACERTO_MOTORISTA"),
        inteiro("ID_TRANSPORTADOR", "Transportador"),
        inteiro("ID_MOTORISTA", "Motorista"),
        data("DATA_LANCAMENTO", "Lançamento"),
        data("DATA_REFERENCIA", "Referência"),
        inteiro("ID_ACERTO", "Acerto"),
        valor("VALOR", "Valor"),
        memo("OBSERVACOES", "Observações"),
    }));
    // Locked by DATA_LANCAMENTO. ID_FINANCEIRO links to the financeiro category table by code.
    t.push_back(tabela("lcto_financeiro", "LctoFinanceiro",
        "SELECT * FROM lcto_financeiro ORDER BY ID_lcto_financeiro", {
        chave("ID_LCTO_FINANCEIRO"),
        data("DATA_LANCAMENTO", "Data"),
        inteiro("ID_TRANSPORTADOR", "Transportador"),
        inteiro("ID_FINANCEIRO", "Financeiro"),
        valor("VALOR", "Valor"),
        memo("OBSERVACOES", "Observações"),
    }));
    // Locked by DATA_MOV, not DATA_DOC. DEB_CRE is a 10-character text marking entry or exit, and
    // the selection has no ORDER BY.
    t.push_back(tabela("lcto_caixa", "LctoCaixa", "SELECT * FROM lcto_caixa", {
        chave("ID_LCTO_CAIXA", "Movimento"),
        inteiro("ID_CAIXA", "Caixa"),
        data("DATA_MOV", "Data Mov."),
        data("DATA_DOC", "Data Doc."),
        texto("DOCUMENTO", 20, "Documento"),
        texto("DOCUMENTO2", 20, "Documento"),
        texto("COMPLEMENTO", 40, "Complemento"),
        valor("VALOR", "Valor"),
        texto("DEB_CRE", 10, "Ent/Saida"),
        inteiro("ID_MOTORISTA", "Motorista"),
        texto("NOME_MOTORISTA", 40, "Motorista"),
    }));
    // Locked by its DATA column. Entry, exit and balance are money columns.
    t.push_back(tabela("lcto_caixa_saldo", "LctoCaixaSaldo", "SELECT * FROM lcto_caixa_saldo", {
        chave("ID_LCTO_CAIXA_SALDO"),
        inteiro("ID_CAIXA", "Caixa"),
        data("DATA", "Data"),
        valor("ENTRADA", "Entrada"),
        valor("SAIDA", "Saida"),
        valor("SALDO", "Saldo"),
    }));
    // Locked by DATA_MOV. VALOR here is a Real labelled Litros while LITROS is INT. VALOR_UNIT
    // shows four decimals, and VALOR_NF is money.
    t.push_back(tabela("lcto_tanque", "LctoTanque", "SELECT * FROM lcto_tanque", {
        chave("ID_LCTO_TANQUE", "Movimento"),
        inteiro("ID_TANQUE", "Tanque"),
        data("DATA_MOV", "Data Mov."),
        data("DATA_DOC", "Data Doc."),
        texto("DOCUMENTO", 20, "DANFE Nº"),
        texto("DOCUMENTO2", 20, "Documento"),
        texto("COMPLEMENTO", 40, "Complemento"),
        real("VALOR", "Litros"),
        texto("DEB_CRE", 10, "Ent/Saida"),
        texto("VEICULO", 10, "Veículo"),
        texto("NOME_VEICULO", 40, "Marca/Modelo"),
        texto("VEICULO_CARRETA", 10, "Carreta"),
        inteiro("KM", "KM"),
        inteiro("LITROS", "Litros"),
        inteiro("ID_FORNECEDOR", "Fornecedor"),
        valor("VALOR_NF", "Valor NF"),
        real("VALOR_UNIT", "Valor Unit.", "###,##0.0000"),
    }));
    // No decimals for tank balances, which are litres rather than money.
    const char* const kLitrosSaldo = "###,##0";
    // Locked by its DATA column, like lcto_caixa_saldo.
    t.push_back(tabela("lcto_tanque_saldo", "LctoTanqueSaldo", "SELECT * FROM lcto_tanque_saldo", {
        chave("ID_LCTO_TANQUE_SALDO"),
        inteiro("ID_TANQUE", "Tanque"),
        data("DATA", "Data"),
        real("ENTRADA", "Entrada", kLitrosSaldo),
        real("SAIDA", "Saida", kLitrosSaldo),
        real("SALDO", "Saldo", kLitrosSaldo),
    }));
}

// Usuários e permissões: objetos de acesso próprios no módulo de usuários.
void usuarios(std::vector<TabelaDef>& t)
{
    // Column names are lowercase; lookups ignore case, so colunaOculta still matches senha. It is
    // the one column masked in the trail, and usuarios is audited without a movement date.
    t.push_back(tabela("usuarios", "", "select * from usuarios", {
        chave("id_usuario"),
        texto("nome", 30, "Usuário"),
        texto("senha", 128, "Senha"),
    }));
    // Audited without a date. acesso and modificacao are CHAR(1) via caractere.
    t.push_back(tabela("permissoes", "", "select * from permissoes", {
        chave("id_permissao"),
        inteiro("id_usuario", "Usuário"),
        texto("cadastro", 45, "Descrição"),
        caractere("acesso", 1, "Acesso"),
        caractere("modificacao", 1, "Modificar"),
    }));
}

// CT-e: empresa emitente (uma linha), cada CT-e gerado e as chaves das NF-e
// do conhecimento. Lidas e gravadas por fiscal/, sem objeto de acesso em TDados.
void documentosFiscais(std::vector<TabelaDef>& t)
{
    // Not in either audit list, so it gets no trail triggers.
    t.push_back(tabela("empresa", "", "select * from empresa", {
        chave("ID_EMPRESA"),
        texto("RAZAO", 60, "Razão Social"),
        texto("FANTASIA", 60, "Nome Fantasia"),
        texto("CNPJ", 20, "CNPJ", kCnpj),
        texto("INSCRICAO", 20, "Inscrição Estadual"),
        texto("RNTRC", 8, "RNTRC"),
        letra("CRT", "Regime Tributário"),
        texto("ENDERECO", 60, "Endereço"),
        texto("NUMERO", 10, "Nº"),
        texto("COMPLEMENTO", 60, "Complemento"),
        texto("BAIRRO", 60, "Bairro"),
        inteiro("ID_CIDADE", "Cidade"),
        texto("CEP", 10, "CEP", kCepEmpresa),
        texto("FONE", 20, "Telefone"),
        inteiro("CTE_SERIE", "Série"),
        inteiro("CTE_PROXIMO_NUMERO", "Próximo Número"),
        letra("AMBIENTE", "Ambiente"),
        texto("UF_AUTORIZADORA", 2, "UF Autorizadora"),
    }));
    // Audited from step 7 with no lock. Its memo and MEDIUMTEXT XML columns are not blobs, so
    // whole documents go into the trail JSON on insert, delete and any XML change.
    t.push_back(tabela("cte", "", "select * from cte", {
        chave("ID_CTE"),
        obrigatorio(inteiro("ID_CONHECIMENTO", "Conhecimento")),
        texto("CHAVE", 44, "Chave"),
        inteiro("NUMERO", "Número"),
        inteiro("SERIE", "Série"),
        letra("AMBIENTE", "Ambiente"),
        obrigatorio(texto("SITUACAO", 12, "Situação")),
        letra("TOMADOR", "Tomador"),
        dataHora("DATA_EMISSAO", "Emissão"),
        dataHora("DATA_SITUACAO", "Data da Situação"),
        texto("PROTOCOLO", 20, "Protocolo"),
        memo("MENSAGEM", "Mensagem"),
        memoGrande("XML_ASSINADO", "XML Assinado"),
        memoGrande("XML_RETORNO", "XML de Retorno"),
        letra("TIPO_EMISSAO", "Tipo de Emissão"),
        texto("CONTINGENCIA_MOTIVO", 256, "Motivo da Contingência"),
        dataHora("CONTINGENCIA_DATA", "Entrada em Contingência"),
        memoGrande("XML_PROC", "XML Autorizado"),
        inteiro("CODIGO_STATUS", "Código de Status"),
        dataHora("ENVIO_INICIO", "Início do Envio"),
        texto("ENVIO_MAQUINA", 60, "Máquina do Envio"),
    }));
    // Also audited from step 7. Every identifying column (CT-e, key, event type, sequence, status)
    // is NOT NULL.
    t.push_back(tabela("cte_eventos", "", "select * from cte_eventos", {
        chave("ID_CTE_EVENTO"),
        obrigatorio(inteiro("ID_CTE", "CT-e")),
        obrigatorio(texto("CHAVE", 44, "Chave")),
        obrigatorio(texto("TIPO_EVENTO", 6, "Tipo do Evento")),
        obrigatorio(inteiro("SEQUENCIA", "Sequência")),
        dataHora("DATA_EVENTO", "Data do Evento"),
        obrigatorio(texto("SITUACAO", 12, "Situação")),
        inteiro("CODIGO_STATUS", "Código de Status"),
        texto("MOTIVO", 255, "Motivo"),
        texto("PROTOCOLO", 20, "Protocolo"),
        memo("TEXTO", "Justificativa ou Correção"),
        memoGrande("XML_EVENTO", "XML do Evento"),
        memoGrande("XML_RETORNO", "XML de Retorno"),
        memoGrande("XML_PROC", "XML Registrado"),
    }));
    // Every column is NOT NULL; audited from step 7.
    t.push_back(tabela("cte_servicos", "", "select * from cte_servicos", {
        chave("ID_CTE_SERVICO"),
        obrigatorio(texto("AUTORIZADOR", 6, "Autorizador")),
        obrigatorio(letra("AMBIENTE", "Ambiente")),
        obrigatorio(texto("SERVICO", 30, "Serviço")),
        obrigatorio(texto("URL", 255, "Endereço")),
    }));
    // Every column is NOT NULL; audited from step 7.
    t.push_back(tabela("cte_autorizadores", "", "select * from cte_autorizadores", {
        chave("ID_CTE_AUTORIZADOR"),
        obrigatorio(texto("UF", 2, "UF")),
        obrigatorio(texto("AUTORIZADOR", 6, "Autorizador")),
        obrigatorio(texto("CONTINGENCIA", 6, "Contingência")),
    }));
    // The NF-e keys of a conhecimento, audited from step 5.
    t.push_back(tabela("cte_documentos", "", "select * from cte_documentos", {
        chave("ID_CTE_DOCUMENTO"),
        obrigatorio(inteiro("ID_CONHECIMENTO", "Conhecimento")),
        obrigatorio(texto("CHAVE", 44, "Chave da NF-e")),
    }));
}

std::vector<TabelaDef> montaTabelas()
{
    // The call order here is the order of tabelasDefinidas, which definicaoTabela and
    // definicaoPorNomeCurto scan from first to last.
    std::vector<TabelaDef> t;
    cadastrosPessoas(t);
    cadastroVeiculos(t);
    cadastrosSimples(t);
    tabelasERotas(t);
    taloesECidades(t);
    operacoes(t);
    acertoCamara(t);
    detalhesAcerto(t);
    financeiroECaixa(t);
    usuarios(t);
    documentosFiscais(t);
    return t;
}

}

const std::vector<TabelaDef>& tabelasDefinidas()
{
    // A function-local static, initialized once on first use (thread-safe in C++11) and never
    // modified afterwards, so pointers returned by the lookups stay valid.
    static const std::vector<TabelaDef> tabelas = montaTabelas();
    return tabelas;
}
