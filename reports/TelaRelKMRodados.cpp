/*
 * Builds the KM Rodados report, one section per vehicle plate, streamed from the server.
 * carregaDados reads the price tables, client cities and vehicles once, then gives FonteEmBlocos a
 * producer. That producer's SecoesKm walks a cursor over the trips and writes each vehicle into a
 * work table: one Viagem row per trip, then Unidades rows with the per-destination summary, then
 * Observacoes rows. Every row carries PLACA_FRETE, PARTE and VIAGENS. relatorio groups by plate
 * and then by PARTE, and the antesImprimir hooks show only the elements that belong to the current
 * row's part.
 */
#include "reports/TelaRelKMRodados.h"

#include "ui/Comandos.h"
#include "core/DadosTabelas.h"
#include "ui/TelaMensagem.h"
#include "reports/ApoioRelatorios.h"
#include "reports/ResumoKMRodados.h"
#include "core/CursorConsulta.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include <memory>

RF_TELA(TRelKMRodados)

namespace {
// Partes de cada seção de veículo na tabela de trabalho.
enum Parte { Viagem = 0, Unidades = 1, Observacoes = 2 };

const QString kKm = QStringLiteral("###,###,##0");
const QString kDinheiro = QStringLiteral("###,###,##0.00");
const double kFonte = 6.5;
// Row height for the small font; it is also the height of the detail band.
const double kLinha = 3.6;

QString s(const char* t) { return QString::fromUtf8(t); }

struct ColunaViagem {
    const char* titulo;
    const char* campo;
    double x, largura;
    const char* mascara;
};
// Positions and widths of the trip columns. Entries from x 119 on (KM Rod onwards) are
// right-aligned in both header and detail. KM_ROD and KM_CLI have no mask because celulaKm already
// formats them as text.
const ColunaViagem kColunas[] = {{"Data", "DATA_LANCAMENTO", 0, 15, ""}, {"NF", "NOTA_FISCAL", 15.5, 13, ""},
    {"Código", "CODIGO", 29, 11, ""}, {"Descrição", "DESCRICAO", 40.5, 24, ""},
    {"Local Origem", "ORIGEM", 66, 26, ""}, {"Local Destino", "DESTINO", 92.5, 26, ""},
    {"KM Rod", "KM_ROD", 119, 15, ""}, {"KM Cli", "KM_CLI", 134.5, 14, ""},
    {"KM Saida", "KM_SAIDA", 149.5, 12.5, "###,###,##0"}, {"KM Chegada", "KM_CHEGADA", 162.5, 14.5, "###,###,##0"},
    {"Pedágio", "PEDAGIO_TRANSP", 177.5, 10.5, "###,##0.00"}};

struct Grupo2 {
    const char* titulo;
    double x, largura;
};
// Titles that span groups of trip columns. For example, Identificação runs from 0 to 28.5,
// covering Data (0 to 15) and NF (15.5 to 28.5).
const Grupo2 kTitulos[] = {{"Identificação", 0, 28.5}, {"Matéria - Prima", 29, 36.5}, {"Unidades", 66, 83.5},
    {"Registro do Velocímetro", 149.5, 27.5}, {"Taxa", 177.5, 10.5}};

// Colunas do resumo por unidade: título, campo, x, largura.
struct ColunaResumo {
    const char* titulo;
    const char* campo;
    double x, largura;
};
// Titles from x 80 on are right-aligned. In the detail, the three money columns reserve 5 units
// for an R$ label.
const ColunaResumo kResumo[] = {{"Unidade Destino", "UNIDADE", 30, 50}, {"KM", "KM", 80, 22},
    {"Custo KM Rodado", "CUSTO", 105, 26}, {"Custo Pedágio", "PEDAGIO", 134, 26}, {"KM Rod + Pedágio", "TOTAL", 163, 27}};

// PARTE is read as a number and truncated to int for comparison with Parte.
int parte(const rel::Contexto& c) { return int(c.numero(QStringLiteral("PARTE"))); }

rel::Elemento pequeno(rel::Elemento e) { return e.tamanho(kFonte).alto(kLinha); }

void cabecalhoVeiculo(rel::Banda& b, const QString& periodo)
{
    const double a = 4;
    const auto valor = [&](const QString& campo, double x, double y, double w) {
        return rel::campo(campo, x, y, w).alto(a);
    };
    apoio::rotuloEValor(b, s("Transportadora:"), valor(QStringLiteral("NOME"), 25, 0, 67), 25);
    apoio::rotuloEValor(b, s("Placa Cavalo:"), valor(QStringLiteral("PLACA_CAVALO"), 116, 0, 22), 21);
    apoio::rotuloEValor(b, s("Período:"), rel::rotulo(periodo, 153, 0, 37).alto(a), 13);
    apoio::rotuloEValor(b, s("Tipo Veículo:"), valor(QStringLiteral("ESPECIE_TIPO"), 25, 4.5, 67), 25);
    apoio::rotuloEValor(b, s("Placa Carreta:"),
        rel::expressao([](const rel::Contexto& c) -> QVariant {
            return (c.texto(QStringLiteral("PLACA_FRETE")) + QLatin1Char(' ') + c.texto(QStringLiteral("PLACA2"))).trimmed();
        }, 116, 4.5, 30).alto(a), 21);
    // Three decimals, unlike the two used by the money columns.
    apoio::rotuloEValor(b, s("Valor por Km Rod.:"), valor(QStringLiteral("VALOR_KM"), 177, 4.5, 13).comMascara(QStringLiteral("###,##0.000")).aDireita(), 29);
    for (const Grupo2& g : kTitulos)
        b << pequeno(rel::rotulo(s(g.titulo), g.x, 10, g.largura)).negrito().centralizado()
          << rel::linha(g.x, 13.6, g.largura, 0.15);
    for (const ColunaViagem& c : kColunas) {
        rel::Elemento t = pequeno(rel::rotulo(s(c.titulo), c.x, 14.2, c.largura)).negrito();
        if (c.x >= 119)
            t.aDireita();
        b << t;
    }
    // Closing rule just above the 19.5 band height set in relatorio.
    b << rel::linha(0, 18.4, 190, 0.3);
}

void detalhe(rel::Banda& b)
{
    // Three layouts overlap at y 0 in the one detail band: trip columns, unit summary and the
    // observation line. Each element gets a name so the hook can switch it on or off by part.
    for (const ColunaViagem& c : kColunas) {
        rel::Elemento e = pequeno(rel::campo(s(c.campo), c.x, 0, c.largura, s(c.mascara))).chamado(s(c.campo));
        if (c.x >= 119)
            e.aDireita();
        b << e;
    }
    b << pequeno(rel::campo(QStringLiteral("MARCA"), 188.5, 0, 2)).chamado(QStringLiteral("MARCA"));
    for (const ColunaResumo& c : kResumo) {
        const QString campo = s(c.campo);
        // The money columns are CUSTO, PEDAGIO and TOTAL. CUSTO at x 105, width 26, becomes an R$
        // label at 105 with width 5 and the value at 110 with width 21.
        const bool dinheiro = campo != QLatin1String("UNIDADE") && campo != QLatin1String("KM");
        const QString nome = QStringLiteral("R_") + s(c.campo);
        const double recuo = dinheiro ? 5 : 0;
        if (dinheiro)
            b << pequeno(rel::rotulo(QStringLiteral("R$"), c.x, 0, recuo)).chamado(nome + QStringLiteral("_RS"));
        b << pequeno(rel::campo(campo, c.x + recuo, 0, c.largura - recuo,
                         dinheiro ? kDinheiro : campo == QLatin1String("KM") ? kKm : QString()))
                 .chamado(nome);
    }
    b << pequeno(rel::campo(QStringLiteral("OBS"), 2, 0, 186)).chamado(QStringLiteral("OBS"));
    // nomes montados uma vez: o gancho roda a cada linha
    QStringList daViagem{QStringLiteral("MARCA")}, dasUnidades;
    for (const ColunaViagem& col : kColunas)
        daViagem << s(col.campo);
    for (const ColunaResumo& col : kResumo)
        dasUnidades << QStringLiteral("R_") + s(col.campo) << QStringLiteral("R_") + s(col.campo) + QStringLiteral("_RS");
    b.antesImprimir = [daViagem, dasUnidades](rel::Contexto& c) {
        const int p = parte(c);
        // A Unidades row with no UNIDADE is the placeholder that fechaSecao writes for a vehicle
        // without units. It is not printed, though it carries VIAGENS like every row of the
        // section.
        if (p == Unidades && c.valor(QStringLiteral("UNIDADE")).isNull()) {
            c.naoImprime();
            return;
        }
        for (const QString& nome : daViagem)
            c.defineVisivel(nome, p == Viagem);
        for (const QString& nome : dasUnidades)
            c.defineVisivel(nome, p == Unidades);
        c.defineVisivel(QStringLiteral("OBS"), p == Observacoes);
    };
}

void cabecalhoParte(rel::Banda& b)
{
    // Titles of unit columns from x 80 on are right-aligned, matching the values below.
    for (const ColunaResumo& c : kResumo) {
        rel::Elemento t = pequeno(rel::rotulo(s(c.titulo), c.x, 1, c.largura)).negrito().chamado(QStringLiteral("T_") + s(c.campo));
        if (c.x >= 80)
            t.aDireita();
        b << t;
    }
    b << rel::linha(30, 4.8, 160, 0.15).chamado(QStringLiteral("T_LINHA"));
    b << pequeno(rel::rotulo(s("Observações:"), 0, 1, 40)).negrito().chamado(QStringLiteral("T_OBS"));
    // Trip rows need no part header, since their column titles are already in the vehicle header.
    b.antesImprimir = [](rel::Contexto& c) {
        const int p = parte(c);
        if (p == Viagem) {
            c.naoImprime();
            return;
        }
        for (const ColunaResumo& col : kResumo)
            c.defineVisivel(QStringLiteral("T_") + s(col.campo), p == Unidades);
        c.defineVisivel(QStringLiteral("T_LINHA"), p == Unidades);
        c.defineVisivel(QStringLiteral("T_OBS"), p == Observacoes);
    };
}

void rodapeUnidades(rel::Banda& b)
{
    b << rel::linha(80, 0.5, 110, 0.15)
      << pequeno(rel::rotulo(QStringLiteral("Consolidado:"), 30, 1, 40)).negrito();
    // The masks pair with kResumo entries 1 to 4: KM gets no decimals and the money columns get
    // two.
    const char* mascaras[] = {"###,##0", "###,##0.00", "###,##0.00", "###,##0.00"};
    for (int i = 1; i < 5; ++i) {
        const ColunaResumo& c = kResumo[i];
        // The C_ accumulators are the sums registered in relatorio, which count only Unidades
        // rows.
        b << pequeno(rel::acumulador(QStringLiteral("C_") + s(c.campo), c.x, 1, c.largura, s(mascaras[i - 1]))).negrito();
    }
    b << rel::expressao([](const rel::Contexto& c) -> QVariant {
        // Every row of a section holds the same VIAGENS, so the count is the same whichever row
        // supplies it.
        return QString::number(qint64(c.numero(QStringLiteral("VIAGENS")))) + QStringLiteral(" Viagens");
    }, 0, 6, 190).centralizado().negrito().alto(4);
    // Printed only for the units part. fechaSecao always writes at least one Unidades row, so
    // every vehicle has this part.
    b.antesImprimir = [](rel::Contexto& c) {
        if (parte(c) != Unidades)
            c.naoImprime();
    };
}

TabelaTrabalho tabelaVazia()
{
    // Schema of the work table. ColunasKm, the hooks and the sums look columns up by these names.
    // KM_ROD and KM_CLI are text because they hold formatted km or money.
    TabelaTrabalho t;
    using T = TipoCampo;
    for (const char* c : {"PLACA_FRETE", "NOME", "PLACA_CAVALO", "ESPECIE_TIPO", "PLACA2", "NOTA_FISCAL", "CODIGO",
             "DESCRICAO", "ORIGEM", "DESTINO", "KM_ROD", "KM_CLI", "MARCA", "UNIDADE", "OBS"})
        t.adicionaColuna(QLatin1String(c), T::Texto);
    for (const char* c : {"VALOR_KM", "KM_SAIDA", "KM_CHEGADA", "PEDAGIO_TRANSP", "KM", "CUSTO", "PEDAGIO", "TOTAL"})
        t.adicionaColuna(QLatin1String(c), T::Real);
    t.adicionaColuna(QStringLiteral("DATA_LANCAMENTO"), T::Data);
    t.adicionaColuna(QStringLiteral("PARTE"), T::Inteiro);
    t.adicionaColuna(QStringLiteral("VIAGENS"), T::Inteiro);
    return t;
}

// Posições das colunas da tabela de trabalho, achadas uma vez: o
// preenchimento passa por elas a cada viagem.
struct ColunasKm {
    int placaFrete, parte, viagens, nome, placaCavalo, especie, placa2, data, notaFiscal, codigo, descricao, origem,
        destino, kmRod, kmCli, kmSaida, kmChegada, pedagioViagem, marca, valorKm, unidade, km, custo, pedagio, total, obs;
    explicit ColunasKm(const TabelaTrabalho& t)
    {
        // Indices are looked up once by name against the same table that FonteEmBlocos receives as
        // its model.
        const auto c = [&t](const char* nome) { return t.indiceColuna(QLatin1String(nome)); };
        placaFrete = c("PLACA_FRETE"), parte = c("PARTE"), viagens = c("VIAGENS"), nome = c("NOME");
        placaCavalo = c("PLACA_CAVALO"), especie = c("ESPECIE_TIPO"), placa2 = c("PLACA2");
        data = c("DATA_LANCAMENTO"), notaFiscal = c("NOTA_FISCAL"), codigo = c("CODIGO"), descricao = c("DESCRICAO");
        origem = c("ORIGEM"), destino = c("DESTINO"), kmRod = c("KM_ROD"), kmCli = c("KM_CLI");
        kmSaida = c("KM_SAIDA"), kmChegada = c("KM_CHEGADA"), pedagioViagem = c("PEDAGIO_TRANSP"), marca = c("MARCA");
        valorKm = c("VALOR_KM"), unidade = c("UNIDADE"), km = c("KM"), custo = c("CUSTO"), pedagio = c("PEDAGIO");
        total = c("TOTAL"), obs = c("OBS");
    }
};

// Fecha a seção de um veículo: uma linha por unidade (ou uma linha vazia,
// que carrega a contagem), depois as observações, linha a linha.
void fechaSecao(TabelaTrabalho& t, const ColunasKm& k, const QString& placa, const kmrodados::Resumo& resumo,
    int viagens, const QStringList& observacoes)
{
    // CRLF is tried first, so "a\r\nb" splits into two lines, not three.
    static const QRegularExpression quebra(QStringLiteral("\r\n|\r|\n"));
    const QVector<kmrodados::Unidade> unidades = resumo.ordenado();
    // Each summary and observation row carries the plate, its part and the trip count, the same as
    // the trip rows do.
    const auto linhaParte = [&](int p) {
        const int l = t.anexa();
        t.defineTexto(l, k.placaFrete, placa);
        t.defineInteiro(l, k.parte, p);
        t.defineInteiro(l, k.viagens, viagens);
        return l;
    };
    for (const kmrodados::Unidade& u : unidades) {
        const int l = linhaParte(Unidades);
        t.defineTexto(l, k.unidade, u.destino);
        t.defineNumero(l, k.km, u.km.valor());
        t.defineNumero(l, k.custo, u.custo.valor());
        t.defineNumero(l, k.pedagio, u.pedagio.valor());
        t.defineNumero(l, k.total, u.total.valor());
    }
    // With no unit, one empty Unidades row still carries the count; the detail hook keeps it from
    // printing.
    if (unidades.isEmpty())
        linhaParte(Unidades);
    // Observations keep trip order, and each line becomes its own row. Blank inner lines give
    // empty rows.
    for (const QString& o : observacoes)
        for (const QString& linha : o.split(quebra))
            t.defineTexto(linhaParte(Observacoes), k.obs, linha);
}
}

TRelKMRodados::TRelKMRodados(QWidget* parent)
    : TRelatorioBase(QStringLiteral("KM Rodados"), parent)
{
    // These filter widgets are read only in carregaDados.
    m_periodo = adicionaPeriodo();
    m_transportador = adicionaPesquisa(QStringLiteral("Transportador:"), CadastroPesquisa::Transportadores);
    m_cliente = adicionaPesquisa(QStringLiteral("Cliente:"), CadastroPesquisa::Clientes, 1);
    m_veiculo = adicionaPesquisa(QStringLiteral("Placa Veículo:"), CadastroPesquisa::Veiculos, 1);
    m_rota = adicionaPesquisa(QStringLiteral("Rota:"), CadastroPesquisa::Rotas, 1);
}

MontaConsulta TRelKMRodados::consulta(const Filtros& f)
{
    // Products are left-joined so trips without a product still appear. rotas, clientes and
    // transportadores are inner joins, so a trip that lacks any of them is dropped.
    MontaConsulta c;
    c << QStringLiteral("select")
      << QStringLiteral("l.observacao,t.nome,l.id_transportador,c.id_cliente,l.id_rota,l.data_lancamento,l.nota_fiscal,l.id_produto,p.codigo,")
      << QStringLiteral("p.descricao,l.valor_transp,l.origem,l.destino,l.km_cliente,l.valor_cliente,l.km_saida,l.km_chegada,")
      << QStringLiteral("l.pedagio_transp,l.placa_cavalo,l.placa_frete,l.km_transp,r.id_local,r.id_tabela")
      << QStringLiteral("from") << QStringLiteral("lancamentos l ")
      << QStringLiteral("left join produtos p on (p.id_produto=l.id_produto), ") << QStringLiteral("rotas r,")
      << QStringLiteral("clientes c,") << QStringLiteral("transportadores t")
      << QStringLiteral("where") << QStringLiteral("r.id_rota=l.id_rota") << QStringLiteral("and c.id_cliente=r.id_cliente")
      << QStringLiteral("and t.id_transportador=l.id_transportador");
    apoio::periodo(c, QStringLiteral("Data_Lancamento"), f.data1, f.data2);
    c << apoio::kConsideradas << apoio::kSemDesconto;
    // The transportador goes to c.codigo without a check here, while cliente and rota are passed
    // only when above 0.
    c.codigo(QStringLiteral(" and l.id_transportador="), f.transportador);
    if (f.cliente > 0)
        c.codigo(QStringLiteral(" and r.id_cliente="), f.cliente);
    // The plate is bound as a parameter rather than pasted into the query text.
    if (!f.placa.isEmpty())
        c.linha(QStringLiteral(" and l.placa_frete=:Placa")).liga(QStringLiteral("Placa"), f.placa);
    if (f.rota > 0)
        c.codigo(QStringLiteral(" and l.id_rota="), f.rota);
    // SecoesKm needs each plate's trips to be contiguous. This order gives that, and puts each
    // section's trips in date order.
    c << QStringLiteral("order by placa_frete,data_lancamento,l.id_lancamento");
    return c;
}

QString TRelKMRodados::consultaTabelas()
{
    // The price columns follow the order of kTipos in precoPorKm.
    return QStringLiteral("select ID_TABELA,SIMPLES_TRANSP,TRUCADA_TRANSP,BITREM_TRANSP,TT_TRANSP,ST_TRANSP from tabelas");
}

QString TRelKMRodados::consultaCidades()
{
    return QStringLiteral("select ID_CLIENTE,CIDADE from clientes");
}

QString TRelKMRodados::consultaVeiculos()
{
    // The values kept per plate are PLACA2, ESPECIE_TIPO and TIPO, read as indices 0, 1 and 2 in
    // anexaViagem.
    return QStringLiteral("select PLACA1,PLACA2,ESPECIE_TIPO,TIPO from veiculos");
}

namespace {
// Cadastros que as viagens consultam, lidos uma vez antes delas.
struct CadastrosKm {
    // tabelas is searched with a trip's id_tabela and cidades with its route's id_local. The
    // struct is shared read-only between the producer and each SecoesKm.
    QHash<qint64, QVariantList> tabelas, cidades;
    QHash<QString, QVariantList> veiculos; // pela placa 1 (a primeira linha de cada placa)
};

bool leVeiculos(QHash<QString, QVariantList>* veiculos)
{
    QSqlQuery q(Dados()->Conexao());
    q.setForwardOnly(true);
    if (!q.exec(TRelKMRodados::consultaVeiculos())) {
        MostraErro(q.lastError().text());
        return false;
    }
    // The first row of each PLACA1 wins; later rows with the same plate are ignored.
    while (q.next())
        if (!veiculos->contains(q.value(0).toString()))
            veiculos->insert(q.value(0).toString(), {q.value(1), q.value(2), q.value(3)});
    return true;
}

// As viagens vêm do servidor à medida que as páginas são montadas, um
// veículo de cada vez: a memória não cresce com o período.
class SecoesKm {
public:
    SecoesKm(std::shared_ptr<const CadastrosKm> cadastros, const ColunasKm& colunas)
        : m_cad(std::move(cadastros))
        , m_k(colunas)
    {
    }

    bool abre(const MontaConsulta& consulta, QString* erro)
    {
        if (!m_cursor.abre(Dados()->Conexao(), consulta.texto(), consulta.parametros())) {
            *erro = m_cursor.erro();
            return false;
        }
        // Column indices are resolved by name once, so every later read goes by index.
        for (int i = 0; i < kCamposConsulta; ++i)
            m_indice[i] = m_cursor.indice(QLatin1String(kNomesConsulta[i]));
        return true;
    }

    // A seção do próximo veículo: as viagens, o resumo por unidade e as observações.
    bool proximaSecao(TabelaTrabalho& t, QString* erro)
    {
        // Returns false both at the end of the trips and on a cursor failure; erro takes whatever
        // the cursor reports.
        if (!paraNaViagemComVeiculo()) {
            *erro = m_cursor.erro();
            return false;
        }
        const QString placa = m_placa;
        const QVariantList veiculo = m_cad->veiculos.value(placa);
        kmrodados::Resumo resumo;
        QStringList observacoes;
        int viagens = 0;
        // Clearing m_naLinha marks the trip as consumed. The loop stops at the first registered
        // trip with another plate, which stays in the cursor for the next call. For plates A, A, B
        // it writes A with two trips and leaves B pending.
        do {
            anexaViagem(t, placa, veiculo, viagens == 0, &resumo, &observacoes);
            ++viagens;
            m_naLinha = false;
        } while (paraNaViagemComVeiculo() && m_placa == placa);
        // The loop also ends when the cursor runs out, so falhou is what tells a failure apart
        // from the end of rows.
        if (m_cursor.falhou()) {
            *erro = m_cursor.erro();
            return false;
        }
        fechaSecao(t, m_k, placa, resumo, viagens, observacoes);
        return true;
    }

private:
    enum Campo {
        Observacao, Nome, DataLancamento, NotaFiscal, Codigo, Descricao, ValorTransp, Origem, Destino, KmCliente,
        ValorCliente, KmSaida, KmChegada, PedagioTransp, PlacaCavalo, PlacaFrete, KmTransp, IdLocal, IdTabela,
        kCamposConsulta
    };
    static constexpr const char* kNomesConsulta[kCamposConsulta] = {"observacao", "nome", "data_lancamento",
        "nota_fiscal", "codigo", "descricao", "valor_transp", "origem", "destino", "km_cliente", "valor_cliente",
        "km_saida", "km_chegada", "pedagio_transp", "placa_cavalo", "placa_frete", "km_transp", "id_local", "id_tabela"};

    QVariant v(Campo c) const { return m_cursor.valor(m_indice[c]); }

    // Leva o cursor à próxima viagem de um veículo cadastrado (a que já está
    // lida e ainda não entrou fica onde está). Sem veículo, a viagem não entra.
    bool paraNaViagemComVeiculo()
    {
        // After an unregistered plate, the increment clears the flag, so the next pass fetches a
        // new row instead of returning the rejected one.
        for (;; m_naLinha = false) {
            if (m_naLinha)
                return true;
            // m_naLinha becomes true only when a row was fetched.
            if (!(m_naLinha = m_cursor.proxima()))
                return false;
            m_placa = v(PlacaFrete).toString();
            if (m_cad->veiculos.contains(m_placa))
                return true;
        }
    }

    void anexaViagem(TabelaTrabalho& t, const QString& placa, const QVariantList& veiculo, bool primeira,
        kmrodados::Resumo* resumo, QStringList* observacoes)
    {
        // Trailing breaks are cut before the emptiness test. An observation made only of line
        // breaks is neither listed nor marked on the trip.
        const QString obs = kmrodados::semQuebrasFinais(v(Observacao).toString());
        if (!obs.isEmpty())
            *observacoes << obs;
        // cada coluna lida uma vez: a leitura converte o valor a cada chamada
        const QVariant kmTransp = v(KmTransp), valorTransp = v(ValorTransp), pedagio = v(PedagioTransp);
        const int l = t.anexa();
        t.defineTexto(l, m_k.placaFrete, placa);
        t.defineInteiro(l, m_k.parte, Viagem);
        const std::pair<int, Campo> copiados[] = {{m_k.nome, Nome}, {m_k.placaCavalo, PlacaCavalo},
            {m_k.data, DataLancamento}, {m_k.notaFiscal, NotaFiscal}, {m_k.codigo, Codigo},
            {m_k.descricao, Descricao}, {m_k.origem, Origem}, {m_k.destino, Destino}, {m_k.kmSaida, KmSaida},
            {m_k.kmChegada, KmChegada}};
        for (const auto& [coluna, campo] : copiados)
            t.define(l, coluna, v(campo));
        // Vehicle data comes from the lookup by plate, not from the trip row.
        t.define(l, m_k.especie, veiculo.value(1));
        t.define(l, m_k.placa2, veiculo.value(0));
        t.define(l, m_k.pedagioViagem, pedagio);
        t.defineTexto(l, m_k.kmRod, kmrodados::celulaKm(kmTransp, valorTransp));
        t.defineTexto(l, m_k.kmCli, kmrodados::celulaKm(v(KmCliente), v(ValorCliente)));
        if (!obs.isEmpty())
            t.defineTexto(l, m_k.marca, QStringLiteral("*"));

        // The price stays 0 without a local, without a known price table, or for a vehicle class
        // that precoPorKm does not know.
        double preco = 0;
        const QVariant local = v(IdLocal);
        if (!local.isNull()) {
            const QVariant idTabela = v(IdTabela);
            const auto tabela = m_cad->tabelas.constFind(idTabela.toLongLong());
            if (!idTabela.isNull() && tabela != m_cad->tabelas.cend())
                preco = kmrodados::precoPorKm(veiculo.value(2).toString(), tabela.value());
            // A trip whose local is null or absent from cidades is still listed and counted, but
            // it adds nothing to the unit summary.
            const auto cliente = m_cad->cidades.constFind(local.toLongLong());
            if (cliente != m_cad->cidades.cend())
                resumo->adiciona(kmrodados::nomeUnidade(cliente.value().value(0).toString()), kmTransp, preco,
                    valorTransp.toDouble(), pedagio.toDouble());
        }
        // o valor por km do cabeçalho é o da primeira viagem do veículo
        if (primeira)
            t.defineNumero(l, m_k.valorKm, preco);
    }

    std::shared_ptr<const CadastrosKm> m_cad;
    const ColunasKm m_k;
    CursorConsulta m_cursor;
    int m_indice[kCamposConsulta] = {};
    bool m_naLinha = false;
    QString m_placa; // placa da viagem em que o cursor está
};
}

bool TRelKMRodados::carregaDados()
{
    // Any lookup failure ends the load before the trip query runs.
    auto cadastros = std::make_shared<CadastrosKm>();
    if (!apoio::leMapa(Dados()->Conexao(), consultaTabelas(), &cadastros->tabelas)
        || !apoio::leMapa(Dados()->Conexao(), consultaCidades(), &cadastros->cidades)
        || !leVeiculos(&cadastros->veiculos))
        return false;
    Filtros f;
    f.data1 = m_periodo->data1;
    f.data2 = m_periodo->data2;
    f.transportador = m_transportador->codigo();
    // When a search filter's restringe() is false, the value becomes 0 or an empty plate, and
    // consulta then adds no condition for it.
    f.cliente = m_cliente->restringe() ? m_cliente->codigo() : 0;
    f.placa = m_veiculo->restringe() ? m_veiculo->valor() : QString();
    f.rota = m_rota->restringe() ? m_rota->codigo() : 0;
    const MontaConsulta sql = consulta(f);
    const TabelaTrabalho modelo = tabelaVazia();
    const ColunasKm colunas(modelo);
    // The producer copies cadastros, sql and colunas so it outlives this call. Each time it is
    // invoked it opens a fresh cursor; if opening fails, it returns an empty Produtor with erro
    // set.
    m_linhas = FonteEmBlocos(modelo, [cadastros, sql, colunas](QString* erro) -> FonteEmBlocos::Produtor {
        auto secoes = std::make_shared<SecoesKm>(cadastros, colunas);
        if (!secoes->abre(sql, erro))
            return {};
        return [secoes](TabelaTrabalho& t, QString* e) { return secoes->proximaSecao(t, e); };
    });
    // a consulta abre e o primeiro veículo é lido já aqui: um erro aparece antes da prévia
    m_linhas.temLinha(0);
    if (!m_linhas.erro().isEmpty()) {
        MostraErro(m_linhas.erro());
        return false;
    }
    return true;
}

rel::Relatorio TRelKMRodados::relatorio()
{
    rel::Relatorio r;
    r.titulo = QStringLiteral("Relatório - KM Rodados");
    r.fonte = &m_linhas;

    // The outer group by plate gives the vehicle header and the signature footer. The inner group
    // by PARTE gives the part headers and the units footer.
    rel::Grupo& veiculo = r.agrupaPor({QStringLiteral("PLACA_FRETE")}, true);
    veiculo.cabecalho = rel::Banda(19.5);
    cabecalhoVeiculo(veiculo.cabecalho, apoio::textoPeriodo(m_periodo, {}, QStringLiteral(" á ")));
    veiculo.rodape = rel::Banda(18);
    veiculo.rodape << rel::linha(65, 12, 60, 0.25) << rel::rotulo(QStringLiteral("RESPONSÁVEL"), 65, 13, 60).centralizado().negrito();

    rel::Grupo& partes = r.agrupaPor({QStringLiteral("PARTE")});
    partes.cabecalho = rel::Banda(6);
    cabecalhoParte(partes.cabecalho);
    partes.rodape = rel::Banda(11);
    rodapeUnidades(partes.rodape);

    r.detalhe = rel::Banda(kLinha);
    detalhe(r.detalhe);
    // These sums feed the C_ totals in the units footer. Rows of other parts contribute null, so
    // trip and observation values are never added.
    for (const char* campo : {"KM", "CUSTO", "PEDAGIO", "TOTAL"}) {
        const QString c = QLatin1String(campo);
        r.somaExpressao(QStringLiteral("C_") + c, [c](const rel::Contexto& ctx) -> QVariant {
            return parte(ctx) == Unidades ? ctx.valor(c) : QVariant();
        }, 1);
    }
    return r;
}
