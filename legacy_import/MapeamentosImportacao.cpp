/*
 * Defines the fixed catalog of import buttons. Each Botao names the legacy file, the destination
 * table (which is also its id), a rótulo, a coluna number, a key mode and a list of Mapa entries.
 * Each entry pairs a destination column with a source field and a Regra. Some buttons add a
 * pulaSeVazio field, the conhecimento flag or detail tables. criaBotoes builds the list once
 * behind botoes(), its push_back order is the order --tudo runs, and botaoPorNome resolves a name
 * given on the command line.
 */
#include "legacy_import/MapeamentosImportacao.h"

namespace Importacao {
namespace {

Mapa m(const char* destino, const char* origem, Regra regra = Regra::Copia)
{
    // origem may be empty, as with the Regra::Hoje columns that have no source field.
    return Mapa{QLatin1String(destino), QLatin1String(origem), regra};
}

// Colunas que vêm de campos de mesmo nome.
void iguais(std::vector<Mapa>& mapas, std::initializer_list<const char*> nomes)
{
    // Each name is used as both the destination column and the source field, e.g. "MES" copies MES
    // to MES.
    for (const char* n : nomes)
        mapas.push_back(m(n, n));
}

// Takes mapas by value and moves it into the Botao.
Botao botao(const char* rotulo, int coluna, const char* arquivo, const char* tabela, std::vector<Mapa> mapas,
            Chave chave = Chave::Origem)
{
    Botao b;
    // The id is the destination table name, which is how --tabela can name a button whose rótulo
    // is shared. The rótulo is read as UTF-8 so accents such as "Lançamentos" survive.
    b.id = QLatin1String(tabela);
    b.rotulo = QString::fromUtf8(rotulo);
    b.coluna = coluna;
    b.arquivo = QLatin1String(arquivo);
    b.tabela = QLatin1String(tabela);
    b.mapas = std::move(mapas);
    // Without an explicit key mode the button uses Chave::Origem.
    b.chave = chave;
    return b;
}

Botao conhecimentos()
{
    std::vector<Mapa> v;
    // The list is built in pieces, and push_back order sets the order of the Mapa entries in the
    // Botao.
    iguais(v, {"CONHECIMENTO", "TIPO_CONHECIMENTO", "EFETIVADO", "MES", "FRETE_VALOR", "PAGO"});
    // Only the source side is in mixed case here ("Valor_pago"), so it cannot go through iguais.
    v.push_back(m("VALOR_PAGO", "Valor_pago"));
    iguais(v, {"DATA_PAGAMENTO", "DATA", "ANULADO", "MOTORISTA", "REM_NOME", "DEST_NOME", "NOTA_FISCAL",
               "PEDAGIO", "OUTROS"});
    // TOTAL_PRESTACAO and BASE_CALCULO use Regra::SemMilhar, PESO uses Regra::PesoOuZero and
    // VALOR_MERC uses Regra::ValorMerc; every other column copies with the default rule.
    v.push_back(m("TOTAL_PRESTACAO", "TOTAL_PRESTACAO", Regra::SemMilhar));
    v.push_back(m("VALOR_ICMS", "VALOR_ICMS"));
    v.push_back(m("VALOR", "Valor"));
    v.push_back(m("PAGO_ICMS", "Pago_icms"));
    v.push_back(m("ATRASADO", "Atrasado"));
    v.push_back(m("PERDIDO", "Perdido"));
    // ID_REMETENTE and ID_DESTINATARIO come from source fields without the ID_ prefix.
    v.push_back(m("ID_REMETENTE", "REMETENTE"));
    iguais(v, {"REM_CIDADE", "DEST_CIDADE", "VEIC_PLACA", "NAT_PRES", "CODIGO", "HORA", "LOCAL", "TIPO_VEICULO"});
    v.push_back(m("ID_ROTA", "ROTA"));
    iguais(v, {"REM_ENDERECO", "REM_UF", "REM_CNPJ", "REM_IE", "CONSIG_NOME", "CONSIG_ENDERECO", "CONSIG_CIDADE",
               "CONSIG_UF", "TIPO_FRETE", "CALCULADO", "DEST_ENDERECO", "DEST_UF", "DEST_CNPJ", "DEST_IE",
               "REDESPACHO", "REDE_FRETE", "EMPRESA", "EMP_ENDERECO", "EMP_CIDADE", "EMP_UF", "EMP_CNPJ",
               "EMP_CONHECIMENTO", "NATUREZA", "QUANTIDADE", "ESPECIE"});
    v.push_back(m("PESO", "PESO", Regra::PesoOuZero));
    v.push_back(m("M3", "M3"));
    v.push_back(m("VALOR_MERC", "VALOR_MERC", Regra::ValorMerc));
    iguais(v, {"VEIC_MARCA", "VEIC_LOCAL", "UF", "FRETE_PESO", "SEC_CAT", "DESPACHO"});
    v.push_back(m("BASE_CALCULO", "BASE_CALCULO", Regra::SemMilhar));
    v.push_back(m("ALIQUOTA", "ALIQUOTA"));
    // Six source fields are given in one comma-separated origem string under Regra::Juntas, all
    // feeding the single OBS column.
    v.push_back(m("OBS", "OBS1,OBS2,OBS3,OBS4,OBS5,OBS6", Regra::Juntas));
    v.push_back(m("ID_DESTINATARIO", "DESTINATARIO"));
    // Conhecimentos uses Chave::Sequencial and also sets the conhecimento flag.
    Botao b = botao("Conhecimentos", 3, "DadosConhecimento.DB", "conhecimentos", std::move(v), Chave::Sequencial);
    b.conhecimento = true;
    return b;
}

Botao lancamentos()
{
    // PLACA_FRETE feeds two columns: PLACA_FRETE as copied and PLACA2 through Regra::Placa2. The
    // four IND_ columns use Regra::FlagTrue, and ID_PRODUTO uses Regra::Produto.
    Botao b = botao("Lançamentos", 3, "Lancamentos.DB", "lancamentos",
                    {m("ID_LANCAMENTO", "LANCAMENTO"), m("NOTA_FISCAL", "NOTA_FISCAL"),
                     m("DATA_LANCAMENTO", "DT_LANCAMENTO"), m("PLACA_FRETE", "PLACA_FRETE"),
                     m("ORIGEM", "NOME_ROTA_ORIGEM"), m("DESTINO", "NOME_ROTA_DESTINO"),
                     m("PEDAGIO_TRANSP", "VLR_PEDAGIO"), m("PEDAGIO_MOTOR", "VLR_PEDAGIO_MOTOR"),
                     m("VALOR_DESPESAS", "VLR_DESPESAS"), m("PESO_LIQUIDO", "PESO_LIQUIDO"),
                     m("COMBUSTIVEL_LITROS", "COMBUSTIVEL_LITROS"), m("KM_SAIDA", "KM_SAIDA"),
                     m("KM_CHEGADA", "KM_CHEGADA"), m("KM_RODADOS", "RODADO"), m("KM_TRANSP", "KM_ROTA"),
                     m("PLACA2", "PLACA_FRETE", Regra::Placa2), m("PLACA_CAVALO", "PLACA_TROCA_OLEO"),
                     m("DATA_REFERENCIA", "DT_REFERENCIA"), m("IND_DIARIA", "DIARIA", Regra::FlagTrue),
                     m("IND_OBSERVACAO", "OBS", Regra::FlagTrue), m("IND_DESCONTO", "DESCONTO", Regra::FlagTrue),
                     m("IND_CONSIDERAR", "IGNORAR", Regra::FlagTrue), m("ID_PRODUTO", "PRODUTO", Regra::Produto),
                     m("ID_ROTA", "ROTA"), m("KM_MOTOR", "KM_ROTA_MOTOR"), m("KM_CLIENTE", "KM_CLIENTE"),
                     m("VALOR_TRANSP", "VLR_ROTA_CLIENTE"), m("VALOR_MOTOR", "VLR_ROTA_MOTOR"),
                     m("VALOR_CLIENTE", "VL_CLIENTE"), m("ID_MOTORISTA", "MOTORISTA"),
                     m("ID_TRANSPORTADOR", "TRANPORTADOR"), m("VLR_DIARIA_CLIENTE", "VLR_DIARIA_CLIENTE"),
                     m("VLR_DIARIA_MOTOR", "VLR_DIARIA_MOTOR"), m("CLIENTE", "CLIENTE"),
                     m("NOME_CLIENTE", "NOME_CLIENTE"), m("OBSERVACAO", "OBSERVACAO"),
                     m("PEDAGIO_REAL", "PEDAGIO_REAL")});
    // pulaSeVazio holds a source field name as written in the legacy table, so its case must
    // match, e.g. "Codigo" for Tipo Entrada and "CODIGO" for Saldo Cartao.
    b.pulaSeVazio = QStringLiteral("LANCAMENTO");
    return b;
}

Detalhe detalhe(const char* arquivo, const char* tabela, std::vector<Mapa> mapas, Filtro filtro = Filtro::Todas)
{
    // Detail tables default to Filtro::Todas.
    return Detalhe{QLatin1String(arquivo), QLatin1String(tabela), filtro, std::move(mapas)};
}

Botao acertosLancados()
{
    // Several source totals cross names. TOTAL_FRETES2 goes to TOTAL_FRETES and TOTAL_FRETES goes
    // to TOTAL_FRETES_CTRC. TOTAL_GERAL_FRETES feeds both TOTAL_FRETES_GERAL and SUB_TOTAL_FRETES.
    std::vector<Mapa> v{m("ID_LCTO_ACERTO", "ACERTO")};
    iguais(v, {"DATA_SAIDA", "DATA_RETORNO", "PLACA_CAVALO", "PLACA_CAMARA"});
    v.push_back(m("TOTAL_LIQUIDO", "TOTAL_ACERTO"));
    v.push_back(m("TOTAL_DIAS", "NRO_DIAS"));
    iguais(v, {"KM_INICIAL", "KM_FINAL"});
    v.push_back(m("KM_TOTAL", "TOTAL_KM"));
    v.push_back(m("TOTAL_VALES", "TOTAL_VALES"));
    v.push_back(m("TOTAL_FRETES", "TOTAL_FRETES2"));
    v.push_back(m("TOTAL_FRETES_CTRC", "TOTAL_FRETES"));
    v.push_back(m("TOTAL_FRETES_GERAL", "TOTAL_GERAL_FRETES"));
    iguais(v, {"TOTAL_DIARIAS", "TOTAL_DESPESAS"});
    v.push_back(m("TOTAL_DESPESAS_PAGAS", "TOTAL_DESPESAS2"));
    v.push_back(m("CAVALO_LITROS", "TOTAL_LITROS1"));
    v.push_back(m("CAVALO_ABASTECIDAS", "TOTAL_CAVALO"));
    v.push_back(m("CARRETA_LITROS", "TOTAL_LITROS2"));
    v.push_back(m("CARRETA_ABASTECIDAS", "TOTAL_CARRETA"));
    v.push_back(m("VALOR_IMPOSTO", "IMPOSTO_FRETE"));
    iguais(v, {"SEGURO_CAVALO", "SEGURO_CARRETA", "IPVA_CAVALO", "IPVA_CARRETA", "RASTREAMENTO_CAVALO",
               "RASTREAMENTO_CARRETA", "GERENCIAMENTO_CAVALO", "GERENCIAMENTO_CARRETA"});
    v.push_back(m("PERCENTUAL_FRETE", "PERC_LIQUIDO"));
    iguais(v, {"MEDIA", "MOTORISTA_RECEBER"});
    // OBS goes through Regra::TextoRtf.
    v.push_back(m("OBSERVACOES", "OBS", Regra::TextoRtf));
    v.push_back(m("ID_MOTORISTA", "MOTORISTA"));
    v.push_back(m("TOTAL_LITROS", "TOTAL_LITROS"));
    v.push_back(m("SUB_TOTAL_FRETES", "TOTAL_GERAL_FRETES"));
    Botao b = botao("Acertos", 3, "Acertos.db", "lcto_acertos", std::move(v));
    // Nine detail tables hang off lcto_acertos. tabelasEsvaziadasAcertos lists the same nine
    // tables, so the two lists must change together.
    b.detalhes = {
        detalhe("AcertosDestinos.db", "lcto_acertos_fretes1",
                {m("ORIGEM", "ORIGEM"), m("DESTINO", "DESTINO"), m("CTRC", "NRO_CTRC"), m("VALOR", "VALOR_FRETE")},
                Filtro::FreteComValorOuOrigem),
        detalhe("AcertosDestinos2.DB", "lcto_acertos_fretes2",
                {m("ORIGEM", "ORIGEM"), m("DESTINO", "DESTINO"), m("VALOR", "VALOR_FRETE")},
                Filtro::FreteComValorOuOrigem),
        detalhe("AcertosDiarias.DB", "lcto_acertos_diarias",
                {m("ORIGEM", "ORIGEM"), m("DESTINO", "DESTINO"), m("VALOR", "VALOR")}, Filtro::ValorPositivo),
        detalhe("AcertosVales.db", "lcto_acertos_vales", {m("DESCRICAO", "DESCRICAO"), m("VALOR", "VALOR")}),
        detalhe("AcertosCombustivel1.db", "lcto_acertos_abastec1",
                {m("DATA", "DATA"), m("POSTO", "POSTO"), m("KM", "KM"), m("TOTAL_KM", "TOTAL_KM"),
                 m("MEDIA", "MEDIA"), m("VALOR", "VALOR"), m("FORMA_PAGTO", "FORMA_PAGTO"),
                 m("NUMERO_CHEQUE", "NUMERO_CHEQUE"), m("LITROS", "LITROS")}),
        detalhe("AcertosCombustivel2.DB", "lcto_acertos_abastec2",
                {m("DATA", "DATA"), m("POSTO", "POSTO"), m("HORA_INICIAL", "HORIMETRO_INICIAL"),
                 m("HORA_FINAL", "HORIMETRO_FINAL"), m("MEDIA", "MEDIA"), m("VALOR", "VALOR"),
                 m("FORMA_PAGTO", "FORMA_PAGTO"), m("NUMERO_CHEQUE", "NUMERO_CHEQUE"), m("LITROS", "LITROS")}),
        detalhe("AcertosCheques.db", "lcto_acertos_cheques",
                {m("NUMERO_CHEQUE", "NRO_CHEQUE"), m("BANCO", "BANCO"), m("VALOR", "VALOR"),
                 m("DATA_EMISSAO", "DATA"), m("DATA_BANCO", "VENCIMENTO"), m("DESTINO", "DESTINO"),
                 m("SITUACAO", "SITUACAO")}),
        detalhe("AcertosDespesas.db", "lcto_acertos_despesas1", {m("DESCRICAO", "DESCRICAO"), m("VALOR", "VALOR")}),
        detalhe("AcertosDespesas2.db", "lcto_acertos_despesas2", {m("DESCRICAO", "DESCRICAO"), m("VALOR", "VALOR")}),
    };
    return b;
}

std::vector<Botao> criaBotoes()
{
    // Three rótulos repeat across columns: "Acertos" (acertos and lcto_acertos), "Caixas" (caixas
    // and lcto_caixa) and "Tanques" (tanques and lcto_tanque). botaoPorNome refuses those rótulos
    // as ambiguous, so such buttons must be named by table.
    std::vector<Botao> v;
    // ID_CLIENTE comes from CODIGO as the key column, and RAZAO from RAZAO_SOCIAL.
    v.push_back(botao("Clientes", 1, "Clientes.DB", "clientes",
                      {m("ID_CLIENTE", "CODIGO"), m("RAZAO", "RAZAO_SOCIAL"), m("ENDERECO", "ENDERECO"),
                       m("BAIRRO", "BAIRRO"), m("CIDADE", "CIDADE"), m("UF", "UF"), m("CEP", "CEP"),
                       m("CNPJ", "CNPJ"), m("INSCRICAO", "INSCRICAO_ESTADUAL"), m("FONE", "FONE"), m("FAX", "FAX"),
                       m("CELULAR", "CELULAR"), m("EMAIL", "EMAIL"), m("CONTATO", "CONTATO"),
                       m("PEDAGIO", "PEDAGIO"), m("PERIODO", "PERIODO")}));
    v.push_back(botao("Motoristas", 1, "Motoristas.DB", "motoristas",
                      {m("ID_MOTORISTA", "CODIGO"), m("NOME", "NOME"), m("CIDADE", "CIDADE"),
                       m("ENDERECO", "ENDERECO"), m("BAIRRO", "BAIRRO"), m("UF", "UF"), m("CEP", "CEP"),
                       m("CPF", "CPF"), m("FONE", "FONE"), m("CELULAR", "CELULAR"), m("RG", "IDENTIDADE"),
                       m("CNH", "CART_MOTORISTA"), m("EMAIL", "EMAIL"), m("OBSERVACAO", "OBSERVACAO")}));
    // Tabelas and Rotas fill DATA_INCLUSAO and DATA_ALTERACAO through Regra::Hoje, with no source
    // field.
    v.push_back(botao("Tabelas", 1, "TabelaFaturamento.DB", "tabelas",
                      {m("ID_TABELA", "CODIGO"), m("DESCRICAO", "NOME"), m("SIMPLES_TRANSP", "VLR_SIMPLES_TRANSPOR"),
                       m("TRUCADA_TRANSP", "VLR_TRUCADA_TRANSPOR"), m("BITREM_TRANSP", "VLR_BITREM_TRANSPOR"),
                       m("ST_TRANSP", "VLR_TERCEIRO_TRANSPOR"), m("TT_TRANSP", "VLR_TRUCK_TRANSPOR"),
                       m("SIMPRES_MOTOR", "VLR_SIMPLES_MOTOR"), m("PERC_SIMPLES", "PERC_SIMPLES"),
                       m("TRUCADA_MOTOR", "VLR_TRUCADA_MOTOR"), m("PERC_TRUCADA", "PERC_TRUCADA"),
                       m("BITREM_MOTOR", "VLR_BITREM_MOTOR"), m("PERC_BITREM", "PERC_BITREM"),
                       m("ST_MOTOR", "VLR_TERCEIRO_MOTOR"), m("PERC_ST", "PERC_TERCEIRO"),
                       m("TT_MOTOR", "VLR_TRUCK_MOTOR"), m("PERC_TT", "PERC_TRUCK"), m("OBSERVACOES", "OBSERVACAO"),
                       m("DATA_INCLUSAO", "", Regra::Hoje), m("DATA_ALTERACAO", "", Regra::Hoje)}));
    // Rotas maps its foreign keys from source codes: ID_CLIENTE from CLIENTE, ID_LOCAL from
    // LOCAL_FATURAMENTO, ID_CONSIGNATARIO from CONSIGNATARIO and ID_TABELA from
    // TABELA_FATURAMENTO.
    v.push_back(botao("Rotas", 1, "Rotas.DB", "rotas",
                      {m("ID_ROTA", "CODIGO"), m("ORIGEM", "ORIGEM"), m("DESTINO", "DESTINO"),
                       m("ID_CLIENTE", "CLIENTE"), m("KM_TRANSPORTADOR", "KM_TRANSPORTADOR"),
                       m("KM_MOTORISTA", "KM_MOTORISTA"), m("DIARIA_TRANSP", "VLR_DIARIA_TRANSPOR"),
                       m("DIARIA_MOTOR", "VLR_DIARIA_MOTORISTA"), m("ID_LOCAL", "LOCAL_FATURAMENTO"),
                       m("ID_CONSIGNATARIO", "CONSIGNATARIO"), m("KM_CLIENTE", "KM_CLIENTE"),
                       m("INDICE_ICM", "ICM"), m("ID_TABELA", "TABELA_FATURAMENTO"),
                       m("FRETE_SIMPLES_TRANSP", "VLR_FRETE_TRANS_SIM"), m("FRETE_SIMPLES_MOTOR", "VLR_FRETE_MOTOR_SIM"),
                       m("PEDAGIO_SIMPLES", "VLR_PEDAGIO_SIM"), m("FRETE_TRUCADA_TRANSP", "VLR_FRETE_TRANS_TRU"),
                       m("FRETE_TRUCADA_MOTOR", "VLR_FRETE_MOTOR_TRU"), m("PEDAGIO_TRUCADA", "VLR_PEDAGIO_TRU"),
                       m("FRETE_BITREM_TRANSP", "VLR_FRETE_TRANS_BIT"), m("FRETE_BITREM_MOTOR", "VLR_FRETE_MOTOR_BIT"),
                       m("PEDAGIO_BITREM", "VLR_PEDAGIO_BIT"), m("FRETE_ST_TRANSP", "VLR_FRETE_TRANSP_TERC"),
                       m("FRETE_ST_MOTOR", "VLR_FRETE_MOTOR_TERC"), m("PEDAGIO_ST", "VLR_PEDAGIO_TERC"),
                       m("FRETE_TT_TRANSP", "VLR_FRETE_TRANSP_TRUCK"), m("FRETE_TT_MOTOR", "VLR_FRETE_MOTOR_TRUCK"),
                       m("PEDAGIO_TT", "VLR_PEDAGIO_TRUCK"), m("OBS_CONHECIMENTO", "OBS"),
                       m("OBSERVACAO", "OBSERVACAO"), m("TIPO_FRETE", "TIPO_FRETE"),
                       m("DATA_INCLUSAO", "", Regra::Hoje), m("DATA_ALTERACAO", "", Regra::Hoje)}));
    // Deducoes.DB fills the acertos table, which is separate from the lcto_acertos button at the
    // end.
    v.push_back(botao("Acertos", 1, "Deducoes.DB", "acertos",
                      {m("ID_ACERTO", "CODIGO"), m("DESCRICAO", "DESCRICAO"), m("TIPO", "TIPO"),
                       m("OBSERVACAO", "OBSERVACAO")}));
    v.push_back(botao("Caixas", 1, "CadCaixas.DB", "caixas",
                      {m("ID_CAIXA", "CODIGO"), m("DESCRICAO", "DESCRICAO"), m("TIPO", "FECHAMENTO")}));
    v.push_back(botao("Financeiro", 1, "Financeiro.DB", "financeiro",
                      {m("ID_FINANCEIRO", "CODIGO"), m("DESCRICAO", "DESCRICAO"), m("TIPO", "TIPO"),
                       m("OBSERVACOES", "OBSERVACAO")}));
    v.push_back(botao("Grupos", 1, "Grupos.DB", "grupos", {m("ID_GRUPO", "CODIGO"), m("DESCRICAO", "DESCRICAO")}));
    // Grupo Cliente and Tipo Entrada read mixed-case source fields ("Codigo", "Descricao").
    v.push_back(botao("Grupo Cliente", 2, "GruposClientes.DB", "grupos_clientes",
                      {m("ID_GRUPO_CLIENTE", "Codigo"), m("DESCRICAO", "Descricao")}));
    v.push_back(botao("Observações", 2, "Observacoes.DB", "observacoes",
                      {m("ID_OBSERVACAO", "CODIGO"), m("DESCRICAO", "OBSERVACAO")}));
    // Produtos keeps CODIGO as its column name and uses Chave::Sequencial.
    v.push_back(botao("Produtos", 2, "Produtos.DB", "produtos", {m("CODIGO", "CODIGO"), m("DESCRICAO", "DESCRICAO")},
                      Chave::Sequencial));
    v.push_back(botao("Tanques", 2, "CadTanques.DB", "tanques", {m("ID_TANQUE", "CODIGO"), m("DESCRICAO", "DESCRICAO")}));
    // The two IND_ flags use Regra::PadraoUm.
    Botao tipos = botao("Tipo Entrada", 2, "tiposentradas.DB", "tipos_entradas",
                        {m("ID_TIPO_ENTRADA", "Codigo"), m("DESCRICAO", "Descricao"),
                         m("IND_CONTABILIDADE", "Sel_cont", Regra::PadraoUm),
                         m("IND_FINANCEIRO", "Sel_fin", Regra::PadraoUm)});
    tipos.pulaSeVazio = QStringLiteral("Codigo");
    v.push_back(tipos);
    // Transportador maps RAZAO_SOCIAL into NOME, whereas Clientes puts it in RAZAO.
    v.push_back(botao("Transportador", 2, "Transportador.DB", "transportadores",
                      {m("ID_TRANSPORTADOR", "CODIGO"), m("NOME", "RAZAO_SOCIAL"), m("ENDERECO", "ENDERECO"),
                       m("BAIRRO", "BAIRRO"), m("CIDADE", "CIDADE"), m("UF", "UF"), m("CEP", "CEP"), m("FONE", "FONE"),
                       m("FAX", "FAX"), m("CELULAR", "CELULAR"), m("CNPJ", "CNPJ"), m("INSCRICAO", "INSCRICAO_ESTADUAL"),
                       m("EMAIL", "EMAIL"), m("CONTATO", "CONTATO")}));
    v.push_back(botao("Veiculos", 2, "Veiculos.DB", "veiculos",
                      {m("ID_VEICULO", "CODIGO"), m("PLACA1", "PLACA1"), m("PLACA2", "PLACA2"),
                       m("ESPECIE_TIPO", "ESPECIE_TIPO"), m("TIPO", "TIPO"), m("NOME_GRUPO", "NOME_GRUPO"), m("ANO", "ANO"),
                       m("COR", "COR"), m("MARCA_MODELO", "MARCA_MODELO"), m("PROPRIO_AGREGADO", "PROPRIO_AGREGADO"),
                       m("ID_GRUPO", "GRUPO"), m("ID_EMPRESA", "EMPRESA"), m("ID_MOTORISTA", "MOTORISTA"),
                       m("OBSERVACOES", "OBSERVACAO"), m("IPVA_ANUAL", "IPVA_ANO"), m("IPVA_DIARIO", "IPVA_DIA"),
                       m("SEGURO_ANUAL", "SEGURO_ANO"), m("SEGURO_DIARIO", "SEGURO_DIA"),
                       m("RASTREAMENTO_ANUAL", "RASTREAMENTO_CAV_ANO"), m("RASTREAMENTO_DIARIO", "RASTREAMENTO_CAV_DIA"),
                       m("GERENCIAMENTO_ANUAL", "GERENCIAMENTO_ANO"), m("GERENCIAMENTO_DIARIO", "GERENCIAMENTO_DIA")}));
    v.push_back(botao("Talões", 2, "Taloes.DB", "taloes",
                      {m("ID_TALAO", "CODIGO"), m("NUMERO_INICIAL", "NUMERO_INICIAL"), m("NUMERO_FINAL", "NUMERO_FINAL"),
                       m("BANCO", "BANCO"), m("RESPONSAVEL", "DESTINO")}));
    // Talões Ch. is the only button with Chave::ProximoCodigo.
    v.push_back(botao("Talões Ch.", 2, "TaloesCheques.DB", "taloes_folhas",
                      {m("ID_TALAO", "TALAO"), m("NUMERO", "NUMERO"), m("DATA_EMISSAO", "DATA"),
                       m("DATA_BANCO", "VENCIMENTO"), m("VALOR", "VALOR"), m("STATUS", "STATUS"),
                       m("ID_ACERTO", "ACERTO")},
                      Chave::ProximoCodigo));
    // Lcto Financ. and Acerto Motor take their key from LANCAMENTO rather than CODIGO.
    v.push_back(botao("Lcto Financ.", 2, "LancamFinanceiro.DB", "lcto_financeiro",
                      {m("ID_LCTO_FINANCEIRO", "LANCAMENTO"), m("DATA_LANCAMENTO", "DT_LANCAMENTO"), m("VALOR", "VALOR"),
                       m("ID_TRANSPORTADOR", "TRANPORTADOR"), m("ID_FINANCEIRO", "FINANCEIRO"),
                       m("OBSERVACOES", "OBSERVACAO")}));
    // Saldo Cartao, Lcto. Entradas, Tipo Entrada and Lançamentos are the buttons that set
    // pulaSeVazio.
    Botao saldos = botao("Saldo Cartao", 3, "SaldosCartoes.DB", "saldos_cartoes",
                         {m("ID_SALDO_CARTAO", "CODIGO"), m("ID_MOTORISTA", "MOTORISTA"), m("DATA", "DATA"),
                          m("NUMERO_CARTAO", "NRO_CARTAO"), m("VALOR", "VALOR")});
    saldos.pulaSeVazio = QStringLiteral("CODIGO");
    v.push_back(saldos);
    v.push_back(botao("Acerto Motor", 3, "LancamDeducoes.DB", "acertos_motorista",
                      {m("ID_ACERTO_MOTORISTA", "LANCAMENTO"), m("DATA_LANCAMENTO", "DT_LANCAMENTO"),
                       m("DATA_REFERENCIA", "DT_REFERENCIA"), m("VALOR", "VALOR"), m("ID_TRANSPORTADOR", "TRANPORTADOR"),
                       m("ID_MOTORISTA", "MOTORISTA"), m("ID_ACERTO", "DEDUCAO"), m("OBSERVACOES", "OBSERVACAO")}));
    // ID_GRUPO and ID_REMETENTE come from REMETENTE and REMETENTE1, and SITUACAO comes from
    // Atrasado.
    Botao entradas = botao("Lcto. Entradas", 3, "Entradas.DB", "lcto_entradas",
                           {m("ID_LCTO_ENTRADA", "CODIGO"), m("DATA_LANCAMENTO", "DATA"),
                            m("DATA_PAGAMENTO", "DATA_PAGAMENTO"), m("RPS", "CONHECIMENTO"), m("TIPO", "TIPO"),
                            m("ID_GRUPO", "REMETENTE"), m("NOME_REMETENTE", "REM_NOME"),
                            m("CIDADE_REMETENTE", "REM_CIDADE"), m("NOME_DESTINATARIO", "DEST_NOME"),
                            m("CIDADE_DESTINATARIO", "DEST_CIDADE"), m("VALOR", "VALOR"), m("VALOR_PAGO", "VALOR_PAGO"),
                            m("NOTA_FISCAL", "NF"), m("ID_MOTORISTA", "MOTORISTA"), m("PLACA", "PLACA"),
                            m("TIPO_VEICULO", "TIPO_VEICULO"), m("ID_REMETENTE", "REMETENTE1"),
                            m("ID_DESTINATARIO", "DESTINATARIO"), m("OBSERVACOES", "OBS"), m("MES_ANO", "Mes"),
                            m("SITUACAO", "Atrasado")});
    entradas.pulaSeVazio = QStringLiteral("CODIGO");
    v.push_back(entradas);
    // Lançamentos and Conhecimentos are built by their own functions, since they set fields that
    // botao() does not take.
    v.push_back(lancamentos());
    v.push_back(conhecimentos());
    // Caixas, Tanques and the two saldo buttons in column 3 all use Chave::Sequencial.
    v.push_back(botao("Caixas", 3, "Caixas.DB", "lcto_caixa",
                      {m("ID_CAIXA", "CAIXA"), m("DATA_MOV", "DATA_MOV"), m("DATA_DOC", "DATA_DOC"),
                       m("COMPLEMENTO", "COMPLEMENTO"), m("VALOR", "VALOR"), m("DEB_CRE", "DEB_CRE"),
                       m("DOCUMENTO2", "DOCUMENTO2"), m("ID_MOTORISTA", "MOTORISTA"),
                       m("NOME_MOTORISTA", "NOME_MOTORISTA")},
                      Chave::Sequencial));
    // lcto_tanque takes ID_TANQUE from the source field CAIXA.
    v.push_back(botao("Tanques", 3, "Tanques.DB", "lcto_tanque",
                      {m("ID_TANQUE", "CAIXA"), m("DATA_MOV", "DATA_MOV"), m("DATA_DOC", "DATA_DOC"),
                       m("COMPLEMENTO", "COMPLEMENTO"), m("VALOR", "VALOR"), m("DEB_CRE", "DEB_CRE"),
                       m("DOCUMENTO2", "DOCUMENTO2"), m("VEICULO", "VEICULO"), m("NOME_VEICULO", "NOME_VEICULO"),
                       m("KM", "KM")},
                      Chave::Sequencial));
    // "Sld Tanques" antes de "Sld Caixas", como na ordem de "TUDO".
    v.push_back(botao("Sld Tanques", 3, "SaldosTanques.DB", "lcto_tanque_saldo",
                      {m("ID_TANQUE", "CAIXA"), m("DATA", "DT_CAIXA"), m("ENTRADA", "CREDITO"), m("SAIDA", "DEBITO"),
                       m("SALDO", "SALDO")},
                      Chave::Sequencial));
    // Both saldo tables map CREDITO to ENTRADA and DEBITO to SAIDA.
    v.push_back(botao("Sld Caixas", 3, "SaldosCaixas.DB", "lcto_caixa_saldo",
                      {m("ID_CAIXA", "CAIXA"), m("DATA", "DT_CAIXA"), m("ENTRADA", "CREDITO"), m("SAIDA", "DEBITO"),
                       m("SALDO", "SALDO")},
                      Chave::Sequencial));
    // The Acertos button with its detail tables comes last in the list.
    v.push_back(acertosLancados());
    return v;
}

} // namespace

const std::vector<Botao>& botoes()
{
    // The function-local static is built on the first call only (its initialization is thread-safe
    // in C++11) and lives until exit. The Botao pointers held elsewhere, as in Pedido, therefore
    // stay valid.
    static const std::vector<Botao> lista = criaBotoes();
    return lista;
}

const Botao* botaoPorNome(const QString& nome)
{
    // achado keeps the last rótulo match, and is used only when porRotulo ends at 1.
    const Botao* achado = nullptr;
    int porRotulo = 0;
    for (const Botao& b : botoes()) {
        // An exact, case-sensitive id match wins at once, even if a rótulo matched earlier.
        // Rótulos compare case-insensitively and count only when exactly one matches. Example:
        // "acertos" returns the acertos button by id, while "Acertos" matches two rótulos and
        // gives nullptr.
        if (b.id == nome)
            return &b;
        if (b.rotulo.compare(nome, Qt::CaseInsensitive) == 0) {
            achado = &b;
            ++porRotulo;
        }
    }
    return porRotulo == 1 ? achado : nullptr;
}

QStringList tabelasEsvaziadasAcertos()
{
    // Same set as the nine detail tables of acertosLancados, in a different order.
    return {QStringLiteral("lcto_acertos_vales"), QStringLiteral("lcto_acertos_fretes1"),
            QStringLiteral("lcto_acertos_fretes2"), QStringLiteral("lcto_acertos_diarias"),
            QStringLiteral("lcto_acertos_despesas1"), QStringLiteral("lcto_acertos_despesas2"),
            QStringLiteral("lcto_acertos_cheques"), QStringLiteral("lcto_acertos_abastec1"),
            QStringLiteral("lcto_acertos_abastec2")};
}

}
