/*
 * Builds the "Fechamento Cliente" report. carregaDados first maps each plate to a truck class from
 * veiculos. It then reads the trips of lancamentos joined to rotas and clientes through a
 * ClientDataSet and feeds each trip whose plate is known into a FechamentoCliente. That object
 * keeps one line per client, plate, class and per-km rate, and turns them into a TabelaTrabalho
 * sorted by client and plate. declaracao lays that table out with one group per client and
 * per-class columns, plus footers and a summary that read "g." and "t." accumulators.
 * confereFiltros must run before carregaDados, because it sets the typed diárias value.
 */
#include "reports/RelatorioFechamento.h"

#include "ui/Comandos.h"
#include "core/ClientDataSet.h"
#include "core/DadosTabelas.h"
#include "ui/TelaMensagem.h"

#include <QHash>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <cmath>
#include <memory>

RF_TELA(TRelFechamento)

namespace {
// Five parallel arrays indexed by class 0..4. kTipos is matched against the TIPO text of veiculos,
// kTitulos and kResumo are printed headings, and kSufixoTotal and kSufixoPos build the column
// names.
const char* const kTipos[] = {"Simples", "Trucada", "Bitrem", "Simples Terceiro", "Trucada Terceiro"};
const char* const kTitulos[] = {"SIMPLES", "TRUCADA", "BITREM", "SIMPLES TERCEIRO", "TRUCADA TERCEIRO"};
const char* const kSufixoTotal[] = {"SIMPLES", "TRUCADA", "BITREM", "TERCEIRO", "TERCEIRO2"};
const char* const kSufixoPos[] = {"SIM", "TRU", "BIT", "TERC", "TERC2"};
const char* const kResumo[] = {"Simples", "Trucada", "Bitrem", "Sim. Terc.", "Tru. Terc."};

// Per-class column names. For k=3 these give PRECO4, KM_TERCEIRO, VALOR_TERCEIRO,
// PEDAGIO_TERCEIRO, KM_TERC and VALOR_TERC. The table, the sums and the layout all build names
// through these helpers, so they stay in step.
QString preco(int k) { return QStringLiteral("PRECO%1").arg(k + 1); }
QString km(int k) { return QStringLiteral("KM_") + QLatin1String(kSufixoTotal[k]); }
QString valor(int k) { return QStringLiteral("VALOR_") + QLatin1String(kSufixoTotal[k]); }
QString pedagio(int k) { return QStringLiteral("PEDAGIO_") + QLatin1String(kSufixoTotal[k]); }
QString kmPos(int k) { return QStringLiteral("KM_") + QLatin1String(kSufixoPos[k]); }
QString valorPos(int k) { return QStringLiteral("VALOR_") + QLatin1String(kSufixoPos[k]); }

const QString kDinheiro = QStringLiteral("##,##0.00");
const QString kValor = QStringLiteral("###,##0.00");
const QString kPorKm = QStringLiteral("###,##0.000");
const QString kKm = QStringLiteral("####0");

// Colunas: placa e, para cada classe, KM, Valor R$, R$/Km, Pedágio.
const double kXPlaca = 0, kLPlaca = 18;
const double kXClasses = 19, kLClasse = 51.6;
const double kLargura[] = {9.5, 14.5, 12.5, 13};
const double kFonte = 7;

// Gives the x of column c (0..3) inside class block k. Each block is 51.6 wide and starts at 19,
// and columns are 0.5 apart. For k=1 and c=2: 19 + 51.6 + (9.5+0.5) + (14.5+0.5) = 95.6.
double xColuna(int k, int c)
{
    double x = kXClasses + k * kLClasse;
    for (int i = 0; i < c; ++i)
        x += kLargura[i] + 0.5;
    return x;
}

// A zero or negative sum returns an empty QVariant, so the cell prints blank instead of 0,00.
QVariant positivo(Fixo4 f)
{
    return f.unidades() > 0 ? QVariant(f.valor()) : QVariant();
}
}

// ---------------------------------------------------------------- tabela

int FechamentoCliente::classe(const QString& tipo)
{
    // Exact, case-sensitive match against kTipos.
    for (int k = 0; k < kClasses; ++k)
        if (tipo == QLatin1String(kTipos[k]))
            return k;
    return -1;
}

FechamentoCliente::Linha& FechamentoCliente::linhaDa(const Viagem& v, std::optional<qint64> precoViagem)
{
    // Lines of one client and plate form a chain linked through proxima, which starts at
    // m_primeiraDaPlaca. A classed trip walks the chain looking for a line with the same class and
    // rate, and ultima ends on the last node it visited. A trip with class -1 skips the search and
    // lands on the plate's first line, or opens one if the plate has none.
    const QPair<qint64, QString> chave{v.cliente, v.placa};
    const auto primeira = m_primeiraDaPlaca.constFind(chave);
    int achada = primeira == m_primeiraDaPlaca.cend() ? -1 : *primeira;
    int ultima = -1;
    if (achada >= 0 && v.classe >= 0) {
        int i = achada;
        achada = -1;
        for (; i >= 0; ultima = i, i = m_linhas[size_t(i)].proxima)
            if (m_linhas[size_t(i)].classe == v.classe && m_linhas[size_t(i)].preco == precoViagem) {
                achada = i;
                break;
            }
    }
    if (achada < 0) {
        m_linhas.emplace_back();
        achada = int(m_linhas.size()) - 1;
        // A new line is hooked after the last node of the chain, or becomes the plate's first line
        // when there was no chain.
        if (ultima >= 0)
            m_linhas[size_t(ultima)].proxima = achada;
        else
            m_primeiraDaPlaca.insert(chave, achada);
        // O valor digitado de diárias vai uma vez, na primeira linha da execução.
        if (m_diarias != 0 && !m_diariasPostas) {
            m_linhas[size_t(achada)].diarias += m_diarias;
            m_diariasPostas = true;
        }
    }
    Linha& l = m_linhas[size_t(achada)];
    l.cliente = v.cliente;
    // Name and plate are cut to 40 and 10 characters. Every trip overwrites them, so the line
    // keeps the values of its latest trip.
    l.nome = v.nome.left(40);
    l.placa = v.placa.left(10);
    // The pedágio rule is taken again from the client name on each trip.
    l.semPedagio = v.nome.startsWith(QLatin1String("BOM"), Qt::CaseInsensitive);
    if (v.classe >= 0) {
        l.classe = v.classe;
        // A classless trip leaves the line's class and rate as they were.
        l.preco = precoViagem;
    }
    return l;
}

void FechamentoCliente::adiciona(const Viagem& v)
{
    std::optional<qint64> precoViagem;
    if (v.classe >= 0)
        precoViagem = std::llround(arredonda(v.km > 0 ? v.valor / v.km : 0.0, 3) * 1000);
    Linha& l = linhaDa(v, precoViagem);
    if (v.classe >= 0) {
        // Only trips with positive km go into kmPos and valorPos, so the printed R$/Km ignores
        // zero-km trips, while km and valor count every trip.
        if (v.km > 0) {
            l.kmPos += v.km;
            l.valorPos += v.valor;
        }
        l.km += v.km;
        if (!l.semPedagio)
            l.pedagio += v.pedagio;
        l.valor += v.valor;
    }
    // Alíquota de 100% ou mais não tem ICMS por dentro (seria divisão por zero).
    if (v.indiceIcm > 0 && v.indiceIcm < 100)
        l.icm += v.valor / (1 - v.indiceIcm / 100) - v.valor;
    // Per-trip diárias count only when no value was typed. A typed value was already put once by
    // linhaDa.
    if (m_diarias == 0 && v.indDiaria)
        l.diarias += v.diaria;
}

TabelaTrabalho FechamentoCliente::tabelaVazia()
{
    // Column layout: CLIENTE, NOME and PLACA, then six Real columns for each class, then ICM and
    // DIARIAS, for 35 columns in all.
    TabelaTrabalho t{{QStringLiteral("CLIENTE"), TipoCampo::Inteiro}, {QStringLiteral("NOME"), TipoCampo::Texto},
        {QStringLiteral("PLACA"), TipoCampo::Texto}};
    for (int k = 0; k < kClasses; ++k)
        for (const QString& c : {preco(k), km(k), valor(k), pedagio(k), kmPos(k), valorPos(k)})
            t.adicionaColuna(c, TipoCampo::Real);
    t.adicionaColuna(QStringLiteral("ICM"), TipoCampo::Real);
    t.adicionaColuna(QStringLiteral("DIARIAS"), TipoCampo::Real);
    return t;
}

TabelaTrabalho FechamentoCliente::tabela() const
{
    TabelaTrabalho t = tabelaVazia();
    // As posições das colunas, achadas uma vez: a tabela tem uma linha por placa e taxa.
    struct Classe {
        int preco, km, valor, pedagio, kmPos, valorPos;
    } classes[kClasses];
    for (int k = 0; k < kClasses; ++k)
        classes[k] = {t.indiceColuna(preco(k)), t.indiceColuna(km(k)), t.indiceColuna(valor(k)),
            t.indiceColuna(pedagio(k)), t.indiceColuna(kmPos(k)), t.indiceColuna(valorPos(k))};
    const int cliente = t.indiceColuna(QStringLiteral("CLIENTE")), nome = t.indiceColuna(QStringLiteral("NOME")),
              placa = t.indiceColuna(QStringLiteral("PLACA")), icm = t.indiceColuna(QStringLiteral("ICM")),
              diarias = t.indiceColuna(QStringLiteral("DIARIAS"));
    // The returned index is the first appended row. Rows start null, so class columns a line does
    // not fill print blank.
    int i = t.anexaNulas(int(m_linhas.size()));
    for (const Linha& l : m_linhas) {
        t.defineInteiro(i, cliente, l.cliente);
        t.defineTexto(i, nome, l.nome);
        t.defineTexto(i, placa, l.placa);
        t.defineNumero(i, icm, l.icm.valor());
        t.defineNumero(i, diarias, l.diarias.valor());
        // A line without a class carries only ICM and DIARIAS. preco is dereferenced only here,
        // where linhaDa has always set it alongside the class.
        if (l.classe >= 0) {
            const Classe& c = classes[l.classe];
            t.defineNumero(i, c.preco, double(*l.preco) / 1000);
            t.defineNumero(i, c.km, l.km.valor());
            t.defineNumero(i, c.valor, l.valor.valor());
            // For clients whose name starts with "BOM", the pedágio cell stays null.
            if (!l.semPedagio)
                t.defineNumero(i, c.pedagio, l.pedagio.valor());
            t.defineNumero(i, c.kmPos, l.kmPos.valor());
            t.defineNumero(i, c.valorPos, l.valorPos.valor());
        }
        ++i;
    }
    // Rows were appended in the order their lines were created, so lines of one plate with
    // different rates may lie apart until this sort.
    t.ordena({QStringLiteral("CLIENTE"), QStringLiteral("PLACA")});
    return t;
}

// ---------------------------------------------------------------- janela

TRelFechamento::TRelFechamento(QWidget* parent)
    : TRelatorioBase(QStringLiteral("Fechamento Cliente"), parent)
    , m_tabela(FechamentoCliente::tabelaVazia())
{
    m_periodo = adicionaPeriodo();
    m_transportador = adicionaPesquisa(QStringLiteral("Transportador:"), CadastroPesquisa::Transportadores);
    m_cliente = adicionaPesquisa(QStringLiteral("Cliente:"), CadastroPesquisa::LocaisFaturamento, 1);
    m_diarias = adicionaTexto(QStringLiteral(" Diárias R$:"), QStringLiteral("0,00"), 12);
    adicionaProgresso();
}

bool TRelFechamento::confereFiltros()
{
    if (!TRelatorioBase::confereFiltros())
        return false;
    // O valor digitado é lido antes do laço: lixo para aqui, com a caixa em foco.
    const QString texto = m_diarias->text().trimmed();
    bool ok = true;
    // An empty box counts as zero diárias. Otherwise leNumero parses the text and reports failure
    // through ok.
    m_valorDiarias = texto.isEmpty() ? 0 : leNumero(texto, &ok);
    if (!ok) {
        avisa(QStringLiteral("'%1' não é um valor válido").arg(texto), m_diarias, tituloErro());
        return false;
    }
    return true;
}

MontaConsulta TRelFechamento::consulta(qint64 transportador, qint64 cliente, const QDate& d1, const QDate& d2)
{
    MontaConsulta c;
    // Only the columns listed in colunasViagem are read back by name. The rest of the select list
    // is not used by the fechamento.
    c << QStringLiteral("select r.indice_icm,c.razao,r.id_cliente,placa_frete, placa2,pedagio_transp,valor_despesas,"
                        "peso_liquido,combustivel_litros,km_rodados,")
      << QStringLiteral("km_transp,valor_transp,(valor_transp+pedagio_transp) as valor_pago, ind_diaria,diaria_transp, l.id_rota")
      << QStringLiteral("from") << QStringLiteral("lancamentos l,") << QStringLiteral("rotas r,") << QStringLiteral("clientes c")
      << QStringLiteral("where r.id_rota=l.id_rota and c.id_cliente=r.id_cliente")
      << QStringLiteral(" and Data_Lancamento>=:Data1 and Data_Lancamento<=:Data2")
      << QStringLiteral("AND (ind_considerar=\"\" or ind_considerar is null or ind_considerar=\"N\")");
    // Both dates are bound on every call, because the date clause is always present.
    c.liga(QStringLiteral("Data1"), d1).liga(QStringLiteral("Data2"), d2);
    // A code of zero means no restriction, and no clause is added.
    if (transportador > 0)
        c.codigo(QStringLiteral(" and id_transportador="), transportador);
    if (cliente > 0)
        c.codigo(QStringLiteral(" and r.id_cliente="), cliente);
    // O lançamento desempata: a mesma ordem de linhas em toda execução.
    c << QStringLiteral("order by id_cliente,placa_Frete,l.id_lancamento");
    return c;
}

namespace {
// As colunas da consulta que o fechamento usa, lidas direto das linhas do
// cliente MariaDB (a conversão de cada valor pelo driver do Qt custava mais
// que o resto da carga).
enum ColunaViagem { cIcm, cRazao, cCliente, cPlaca, cKm, cValor, cPedagio, cDiaria, cIndDiaria };

const TabelaDef& colunasViagem()
{
    // The definition is built once, on first use, and shared by every later load.
    static const TabelaDef def = [] {
        TabelaDef d;
        d.tabela = QStringLiteral("lancamentos");
        d.nomeCurto = QStringLiteral("ViagemFechamento");
        d.campos = {{QStringLiteral("indice_icm"), TipoCampo::Real}, {QStringLiteral("razao"), TipoCampo::Texto},
            {QStringLiteral("id_cliente"), TipoCampo::Inteiro}, {QStringLiteral("placa_frete"), TipoCampo::Texto},
            {QStringLiteral("km_transp"), TipoCampo::Real}, {QStringLiteral("valor_transp"), TipoCampo::Real},
            {QStringLiteral("pedagio_transp"), TipoCampo::Real}, {QStringLiteral("diaria_transp"), TipoCampo::Real},
            {QStringLiteral("ind_diaria"), TipoCampo::Texto}};
        return d;
    }();
    return def;
}

// PLACA1 -> classe do TIPO (o primeiro veículo da placa); -1 fora das cinco.
bool classesDasPlacas(QHash<QString, int>* classes)
{
    QSqlQuery q(Dados()->Conexao());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("select placa1,tipo from veiculos order by id_veiculo"))) {
        MostraErro(q.lastError().text());
        return false;
    }
    while (q.next()) {
        const QString placa = q.value(0).toString();
        // Only the first row of each plate is kept. Ordering by id_veiculo makes that the vehicle
        // with the lowest id.
        if (!classes->contains(placa))
            classes->insert(placa, FechamentoCliente::classe(q.value(1).toString()));
    }
    return true;
}
}

bool TRelFechamento::carregaDados()
{
    QHash<QString, int> classes;
    if (!classesDasPlacas(&classes))
        return false;
    // With the client filter not restricting, zero is passed, and consulta adds no client clause.
    const qint64 cliente = m_cliente->restringe() ? m_cliente->codigo() : 0;
    const MontaConsulta c = consulta(m_transportador->codigo(), cliente, m_periodo->data1, m_periodo->data2);
    ClientDataSet viagens(colunasViagem(), Dados()->Conexao().connectionName());
    viagens.relatorErro = [](const QString& erro) { MostraErro(erro); };
    viagens.setCommandText(c.texto());
    for (const auto& [nome, valor] : c.parametros())
        viagens.setParam(nome, valor);
    if (!viagens.open())
        return false;
    const int n = viagens.recordCount();
    // A barra anda de 64 em 64 viagens: acertá-la a cada uma custava mais que somar a viagem.
    const int porPasso = 64;
    // Ceiling division gives the step count: n=130 gives 3 steps, and n=0 gives none.
    iniciaProgresso((n + porPasso - 1) / porPasso);
    FechamentoCliente f(m_valorDiarias);
    f.reserva(n);
    // When interrupted, the loop stops, but the table is still built from the trips read so far,
    // and the load reports success.
    for (int i = 0; i < n && !interrompida(); ++i) {
        const QString placa = viagens.valueAt(i, cPlaca).toString();
        const auto classe = classes.constFind(placa);
        // A trip is skipped when its plate is empty or missing from veiculos. A plate with class
        // -1 still enters, and adds only ICMS and diárias.
        if (!placa.isEmpty() && classe != classes.cend()) {
            FechamentoCliente::Viagem v;
            v.cliente = viagens.valueAt(i, cCliente).toLongLong();
            v.nome = viagens.valueAt(i, cRazao).toString();
            v.placa = placa;
            v.classe = classe.value();
            v.km = viagens.valueAt(i, cKm).toDouble();
            v.valor = viagens.valueAt(i, cValor).toDouble();
            v.pedagio = viagens.valueAt(i, cPedagio).toDouble();
            v.indiceIcm = viagens.valueAt(i, cIcm).toDouble();
            v.diaria = viagens.valueAt(i, cDiaria).toDouble();
            v.indDiaria = flagSim(viagens.valueAt(i, cIndDiaria));
            f.adiciona(v);
        }
        // The bar moves on every 64th trip and on the last one. For n=130 that is at 64, 128 and
        // 130, matching the three steps.
        if ((i + 1) % porPasso == 0 || i + 1 == n)
            avancaProgresso();
    }
    m_tabela = f.tabela();
    return true;
}

namespace {
rel::Elemento texto(const QString& t, double x, double y, double w)
{
    // Report text at the 7-point size shared by the whole layout.
    return rel::rotulo(t, x, y, w).tamanho(kFonte);
}

// Títulos das classes e das quatro colunas de cada uma.
void titulosClasses(rel::Banda& b, double y)
{
    for (int k = 0; k < FechamentoCliente::kClasses; ++k) {
        // Each class title spans its block less 1, centred above the block's four columns.
        b << texto(QLatin1String(kTitulos[k]), xColuna(k, 0), y, kLClasse - 1).centralizado().negrito();
        const char* colunas[] = {"KM", "Valor R$", "R$/Km", k == 4 ? "Pedágio" : "Pegádio"};
        for (int c = 0; c < 4; ++c)
            b << texto(QString::fromUtf8(colunas[c]), xColuna(k, c), y + 4, kLargura[c]).aDireita().negrito();
    }
}

// Nomes dos acumuladores de um prefixo ("g." ou "t."), montados uma vez e não
// a cada rodapé.
struct NomesSomas {
    QString km[FechamentoCliente::kClasses], valor[FechamentoCliente::kClasses],
        pedagio[FechamentoCliente::kClasses], icm, diarias;
};

NomesSomas nomesSomas(const QString& p)
{
    // Builds the full accumulator names, for example "g.KM_SIMPLES" or "t.ICM", matching the sums
    // declared in declaracao.
    NomesSomas n;
    for (int k = 0; k < FechamentoCliente::kClasses; ++k) {
        n.km[k] = p + km(k);
        n.valor[k] = p + valor(k);
        n.pedagio[k] = p + pedagio(k);
    }
    n.icm = p + QStringLiteral("ICM");
    n.diarias = p + QStringLiteral("DIARIAS");
    return n;
}

Fixo4 somaDe(const rel::Contexto& ctx, const QString (&nomes)[FechamentoCliente::kClasses])
{
    // Adds up one accumulator per class, for example the five pedágio sums.
    Fixo4 s;
    for (const QString& nome : nomes)
        s += ctx.soma(nome);
    return s;
}

// Totais por classe e as nove linhas "R$" sobre os acumuladores do prefixo.
void totais(rel::Banda& b, const QString& p, double y)
{
    // Shared through a pointer so that all the lambdas of this band use one copy of the names,
    // built once.
    const auto n = std::make_shared<const NomesSomas>(nomesSomas(p));
    for (int k = 0; k < FechamentoCliente::kClasses; ++k) {
        // The R$/Km column (c=2) gets no total. Only KM, Valor and Pedágio are summed per class.
        b << rel::expressao([n, k](const rel::Contexto& c) { return positivo(c.soma(n->km[k])); }, xColuna(k, 0), y,
                 kLargura[0], kKm).aDireita().tamanho(kFonte).negrito()
          << rel::expressao([n, k](const rel::Contexto& c) { return positivo(c.soma(n->valor[k])); }, xColuna(k, 1),
                 y, kLargura[1], kDinheiro).aDireita().tamanho(kFonte).negrito()
          << rel::expressao([n, k](const rel::Contexto& c) { return positivo(c.soma(n->pedagio[k])); },
                 xColuna(k, 3), y, kLargura[3], kDinheiro).aDireita().tamanho(kFonte).negrito();
    }
    using Calculo = std::function<Fixo4(const rel::Contexto&)>;
    QVector<QPair<QString, Calculo>> linhas;
    for (int k = 0; k < FechamentoCliente::kClasses; ++k)
        linhas.append({QString::fromUtf8(kResumo[k]), [n, k](const rel::Contexto& c) { return c.soma(n->valor[k]); }});
    linhas.append({QStringLiteral("ICMS"), [n](const rel::Contexto& c) { return c.soma(n->icm); }});
    linhas.append({QStringLiteral("Pedágios"), [n](const rel::Contexto& c) { return somaDe(c, n->pedagio); }});
    linhas.append({QStringLiteral("Diárias"), [n](const rel::Contexto& c) { return c.soma(n->diarias); }});
    // TOTAL is the value of all classes plus ICMS, diárias and all pedágios.
    linhas.append({QStringLiteral("TOTAL"), [n](const rel::Contexto& c) {
                       return somaDe(c, n->valor) + c.soma(n->icm) + c.soma(n->diarias) + somaDe(c, n->pedagio);
                   }});
    // Nine summary lines, 3.8 apart, start 5 below y, and the band height follows the last one.
    // For y=1.5 they run from 6.5, and altura ends at 6.5 + 9·3.8 + 2 = 42.7.
    double yl = y + 5;
    for (const auto& [rotulo, calculo] : linhas) {
        const bool total = rotulo == QLatin1String("TOTAL");
        b << texto(rotulo, kXClasses, yl, 22).negrito(total) << texto(QStringLiteral("R$"), kXClasses + 23, yl, 6)
          << rel::expressao([calculo](const rel::Contexto& c) { return calculo(c).valor(); }, kXClasses + 29, yl, 24,
                 kDinheiro).aDireita().tamanho(kFonte).negrito(total);
        yl += 3.8;
    }
    b.altura = yl + 2;
}
}

rel::Relatorio TRelFechamento::declaracao(const FonteDados* fonte, const QString& linhaPeriodo)
{
    rel::Relatorio r;
    r.titulo = QStringLiteral("Fechamento Cliente");
    r.paisagem = true;
    r.fonte = fonte;
    r.linhasFiltro << linhaPeriodo;
    const double w = r.larguraUtil();

    // Seventeen fields are summed: ICM, DIARIAS and three per class. Each gets a "g." sum, with
    // level 0, read in the client footer and a "t." sum, with level -1, read in the summary.
    QStringList campos{QStringLiteral("ICM"), QStringLiteral("DIARIAS")};
    for (int k = 0; k < FechamentoCliente::kClasses; ++k)
        campos << km(k) << valor(k) << pedagio(k);
    for (const QString& c : campos) {
        r.soma(QStringLiteral("g.") + c, c, 0);
        r.soma(QStringLiteral("t.") + c, c, -1);
    }

    rel::Grupo& g = r.agrupaPor({QStringLiteral("CLIENTE")}, true);
    // The client header is printed again when a client's lines continue on a new page.
    g.repeteCabecalho = true;
    g.cabecalho = rel::Banda(17);
    g.cabecalho << rel::rotulo(QStringLiteral("Cliente:"), 0, 1, 14).negrito()
                << rel::campo(QStringLiteral("CLIENTE"), 14, 1, 12).negrito()
                << rel::campo(QStringLiteral("NOME"), 27, 1, 120).negrito();
    titulosClasses(g.cabecalho, 7);
    g.cabecalho << texto(QStringLiteral("Placa"), kXPlaca, 11, kLPlaca).negrito() << rel::linha(0, 15.5, w, 0.3);

    r.detalhe = rel::Banda(3.8);
    r.detalhe << rel::campo(QStringLiteral("PLACA"), kXPlaca, 0, kLPlaca).tamanho(kFonte);
    for (int k = 0; k < FechamentoCliente::kClasses; ++k) {
        r.detalhe << rel::campo(km(k), xColuna(k, 0), 0, kLargura[0]).aDireita().tamanho(kFonte)
                  << rel::campo(valor(k), xColuna(k, 1), 0, kLargura[1], kValor).aDireita().tamanho(kFonte)
                  << rel::expressao([colunaKm = kmPos(k), colunaValor = valorPos(k)](const rel::Contexto& c) -> QVariant {
                         const double kmp = c.numero(colunaKm), vp = c.numero(colunaValor);
                         return kmp > 0 && vp > 0 ? QVariant(vp / kmp) : QVariant(QStringLiteral(" "));
                     }, xColuna(k, 2), 0, kLargura[2], kPorKm).aDireita().tamanho(kFonte)
                  << rel::campo(pedagio(k), xColuna(k, 3), 0, kLargura[3], kValor).aDireita().tamanho(kFonte);
    }

    g.rodape << rel::linha(0, 0.5, w, 0.2);
    // The client footer reads the "g." sums of the current client.
    totais(g.rodape, QStringLiteral("g."), 1.5);

    r.sumario << rel::rotulo(QStringLiteral("Resumo Total do Período"), 0, 2, 80).negrito().tamanho(9).alto(5);
    titulosClasses(r.sumario, 9);
    r.sumario << rel::linha(0, 17, w, 0.3);
    // The summary reads the "t." sums of the whole period.
    totais(r.sumario, QStringLiteral("t."), 18);
    return r;
}

rel::Relatorio TRelFechamento::relatorio()
{
    const filtro::Periodo p = m_periodo->periodo();
    // The table filled by carregaDados is the data source, so relatorio must follow a load.
    return declaracao(&m_tabela, QStringLiteral("Periodo: ") + p.texto1 + QStringLiteral(" até ") + p.texto2);
}
