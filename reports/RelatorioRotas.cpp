/*
 * Builds the analytic routes report. The constructor creates the filter widgets and filtros()
 * reads them into a Filtros value. consulta() turns that value into a parameterized query on
 * rotas, and carregaDados() runs it, copying each route into the work table m_rotas. For each
 * route it also fills in the per-km prices of the route's billing table and the sender and
 * consignee client data, all looked up from maps held in memory. declaracao() lays out one detail
 * band per route: a route header, then three sample bills, one per truck class, whose toll and
 * total are worked out from the m_rotas columns as each row is printed. The layout reads the same
 * column names that tabelaVazia() creates, so kColunasRota, kColunasCliente and kClasses must stay
 * in step with both.
 */
#include "reports/RelatorioRotas.h"

#include "ui/Comandos.h"
#include "core/DadosTabelas.h"
#include "core/Funcoes.h"
#include "ui/TelaMensagem.h"
#include "reports/engine/PreRenderizador.h"

#include <QCheckBox>
#include <QHash>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlError>
#include <QSqlRecord>

RF_TELA(TRelRotas)

namespace {
// Display masks: money prints with two decimals and the per-km price from the billing table with
// six.
const QString kValor = QStringLiteral("###,##0.00");
const QString kPorKm = QStringLiteral("####0.000000");

// Colunas da rota copiadas para a tabela de trabalho.
const char* const kColunasRota[] = {"ID_ROTA", "ID_CLIENTE", "ORIGEM", "DESTINO", "KM_TRANSPORTADOR", "KM_CLIENTE",
    "TIPO_FRETE", "IMPRIME_PEDAGIO", "FRETE_SIMPLES_TRANSP", "FRETE_TRUCADA_TRANSP", "FRETE_BITREM_TRANSP",
    "PEDAGIO_SIMPLES", "PEDAGIO_TRUCADA", "PEDAGIO_BITREM"};
// Dados de cliente de cada parte do conhecimento, prefixados por REM_ e CON_.
const char* const kColunasCliente[] = {"RAZAO", "ENDERECO", "CIDADE", "UF", "CNPJ", "INSCRICAO"};

// One truck class. The suffix builds this class's column names through frete(), pedagio() and
// precoTabela().
struct Classe {
    const char* titulo;
    const char* sufixo;   // SIMPLES, TRUCADA, BITREM
};
// The order matters. Index i is matched with the i-th price read from tabelas in carregaDados
// (SIMPLES, TRUCADA, BITREM) and with the fretes/pedagios label arrays in montaCabecalhoRota.
const Classe kClasses[] = {{"CONHECIMENTO  -   S I M P L E S", "SIMPLES"},
    {"CONHECIMENTO  -   T R U C A D A", "TRUCADA"}, {"CONHECIMENTO  -   B I T R E M", "BITREM"}};

// For the suffix TRUCADA these give FRETE_TRUCADA_TRANSP, PEDAGIO_TRUCADA and TAB_TRUCADA.
QString frete(const Classe& c) { return QStringLiteral("FRETE_%1_TRANSP").arg(QLatin1String(c.sufixo)); }
QString pedagio(const Classe& c) { return QStringLiteral("PEDAGIO_%1").arg(QLatin1String(c.sufixo)); }
QString precoTabela(const Classe& c) { return QStringLiteral("TAB_%1").arg(QLatin1String(c.sufixo)); }

// Only a value starting with an uppercase 'S' counts. Lowercase 's', 'N' and an empty value all
// mean the toll is left out.
bool imprimePedagio(const rel::Contexto& c) { return c.texto(QStringLiteral("IMPRIME_PEDAGIO")).startsWith(QLatin1Char('S')); }

// Prestação do conhecimento: frete mais o pedágio quando a rota o imprime.
double prestacao(const rel::Contexto& ctx, const Classe& c)
{
    // With frete 1500.00, pedágio 120.50 and IMPRIME_PEDAGIO "S" the result is 1620.50; with "N"
    // it is 1500.00.
    Fixo4 total;
    total += ctx.numero(frete(c));
    if (imprimePedagio(ctx))
        total += ctx.numero(pedagio(c));
    return total.valor();
}

// Turns a null value into a plain empty QVariant, dropping any type the null carried, and passes
// any other value through unchanged.
QVariant valorOuNulo(const QVariant& v) { return v.isNull() ? QVariant() : v; }

// Font size and line height of the sample bill text; kLinha is also the vertical step between bill
// lines.
const double kFonte = 6.5;
const double kLinha = 3.2;

// Bold label in the bill style.
rel::Elemento rot(const QString& texto, double x, double y, double largura)
{
    return rel::rotulo(texto, x, y, largura).tamanho(kFonte).alto(kLinha).negrito();
}
// Data field in the bill style, not bold, with an optional display mask.
rel::Elemento cmp(const QString& campo, double x, double y, double largura, const QString& mascara = {})
{
    return rel::campo(campo, x, y, largura, mascara).tamanho(kFonte).alto(kLinha);
}

// Ficha da rota: origem, destino, km, preços por km e pedágios.
void montaCabecalhoRota(rel::Banda& b)
{
    // The route header uses a larger font and taller rows than the bills below it; it fills the
    // band above y 15, where declaracao starts the bills.
    const double f = 7.5, a = 4;
    const auto r = [&](const char* t, double x, double y, double w) {
        return rel::rotulo(QString::fromUtf8(t), x, y, w).negrito().tamanho(f).alto(a);
    };
    const auto v = [&](const QString& campo, double x, double y, double w, const QString& m = {}) {
        return rel::campo(campo, x, y, w, m).tamanho(f).alto(a);
    };
    b << r("Rota:", 0, 1, 9) << v(QStringLiteral("ID_ROTA"), 9, 1, 12).aEsquerda()
      << r("Origem:", 22, 1, 12) << v(QStringLiteral("ORIGEM"), 34, 1, 62)
      << r("Destino:", 98, 1, 13) << v(QStringLiteral("DESTINO"), 111, 1, 62)
      << r("KM:", 175, 1, 7) << v(QStringLiteral("KM_TRANSPORTADOR"), 182, 1, 18, QStringLiteral("###,##0"));
    // Label arrays indexed in step with kClasses.
    const char* fretes[] = {"Frete Simples:", "Frete Trucada:", "Frete Bitrem:"};
    const char* pedagios[] = {"Pedágio Simples:", "Pedágio Trucada:", "Pedágio Bitrem:"};
    for (int i = 0; i < 3; ++i) {
        const Classe& c = kClasses[i];
        // Each class takes a 67 mm column, at x 0, 67 and 134.
        const double x = i * 67;
        const QString tabela = precoTabela(c);
        b << r(fretes[i], x, 5.5, 25)
          << rel::expressao([tabela](const rel::Contexto& ctx) -> QVariant {
                 // A null TAB_ price prints "0,00" instead of a blank. This happens when
                 // carregaDados found no billing table for the route and left the column unset.
                 const QVariant preco = ctx.valor(tabela);
                 return preco.isNull() ? QStringLiteral("0,00") : formataNumero(preco.toDouble(), kPorKm);
             }, x + 25, 5.5, 22).aDireita().tamanho(f).alto(a)
          << r(pedagios[i], x, 10, 25) << v(pedagio(c), x + 25, 10, 22, kValor);
    }
}

// Conhecimento de exemplo de uma classe, num quadro de `w` mm a partir de
// (x0, y0); devolve a altura do quadro.
double montaConhecimento(rel::Banda& b, const Classe& c, double x0, double y0, double w)
{
    // The y cursor moves down as each line is added. All positions are offsets from the top-left
    // corner (x0, y0) of the frame.
    const double l = kLinha;
    double y = y0;
    b << rel::rotulo(QString::fromUtf8(c.titulo), x0, y + 0.6, w).negrito().tamanho(7).alto(l + 0.4).centralizado()
      << rel::linha(x0, y + l + 1.4, w, 0.2).foraDaPlanilha();
    y += l + 2;
    // Labels start 1 mm inside the frame and values at 19.5 mm; the value width wv reaches to 1 mm
    // short of the right edge.
    const double xr = x0 + 1, xv = x0 + 19.5, wv = w - 20.5;
    // Prints the four lines of one party from the columns prefix+RAZAO and so on. It captures y by
    // reference, so the second call continues below the first.
    const auto parte = [&](const char* titulo, const QString& p) {
        b << rot(QString::fromUtf8(titulo), xr, y, 17) << cmp(p + QStringLiteral("RAZAO"), xv, y, wv);
        y += l;
        b << rot(QStringLiteral("Endereço:"), xr, y, 17) << cmp(p + QStringLiteral("ENDERECO"), xv, y, wv);
        y += l;
        // The city field is narrowed by 14 mm to leave room for the UF label and value at the
        // right edge.
        b << rot(QStringLiteral("Municipio:"), xr, y, 17) << cmp(p + QStringLiteral("CIDADE"), xv, y, wv - 14)
          << rot(QStringLiteral("UF:"), x0 + w - 14, y, 5) << cmp(p + QStringLiteral("UF"), x0 + w - 9, y, 8);
        y += l;
        b << rot(QStringLiteral("CNPJ:"), xr, y, 8) << cmp(p + QStringLiteral("CNPJ"), x0 + 9, y, 24)
          << rot(QStringLiteral("Inscr. Est:"), x0 + 34, y, 14) << cmp(p + QStringLiteral("INSCRICAO"), x0 + 48, y, w - 49);
        y += l;
    };
    // These prefixes must match the REM_/CON_ columns that tabelaVazia creates and carregaDados
    // fills.
    parte("Remetente:", QStringLiteral("REM_"));
    parte("Consignatário:", QStringLiteral("CON_"));
    b << rot(QStringLiteral("COLETA:"), xr, y, 17) << cmp(QStringLiteral("ORIGEM"), xv, y, wv);
    y += l;
    b << rot(QStringLiteral("ENTREGA:"), xr, y, 17) << cmp(QStringLiteral("DESTINO"), xv, y, wv);
    y += l + 0.6;
    // Returns an expression that prints "X" in one of the two boxes. TIPO_FRETE "A " (trimmed to
    // "A") marks A PAGAR; "P" or an empty value marks PAGO.
    const auto marca = [](bool aPagar) {
        return [aPagar](const rel::Contexto& ctx) -> QVariant {
            const bool a = ctx.texto(QStringLiteral("TIPO_FRETE")).trimmed() == QLatin1String("A");
            return a == aPagar ? QStringLiteral("X") : QString();
        };
    };
    b << rot(QStringLiteral("A PAGAR"), x0 + 8, y, 18).centralizado() << rot(QStringLiteral("PAGO"), x0 + 34, y, 18).centralizado();
    y += l;
    b << rel::expressao(marca(true), x0 + 8, y, 18).centralizado().negrito().tamanho(kFonte).alto(l)
      << rel::expressao(marca(false), x0 + 34, y, 18).centralizado().negrito().tamanho(kFonte).alto(l);
    y += l + 0.6;
    // Four equal value columns across the inner width; with w = 62, wc = 15, and each field is 1
    // mm narrower than its column.
    const double wc = (w - 2) / 4;
    const char* titulos[] = {"Frete Valor", "Pedágio", "Prestação", "Quantidade"};
    for (int i = 0; i < 4; ++i)
        b << rot(QString::fromUtf8(titulos[i]), xr + i * wc, y, wc - 1).aDireita();
    y += l;
    const QString ped = pedagio(c);
    // The toll column stays blank when the route does not print the toll, matching prestacao,
    // which then leaves the toll out of the total.
    b << cmp(frete(c), xr, y, wc - 1, kValor)
      << rel::expressao([ped](const rel::Contexto& ctx) -> QVariant {
             return imprimePedagio(ctx) ? QVariant(ctx.numero(ped)) : QVariant();
         }, xr + wc, y, wc - 1, kValor).tamanho(kFonte).alto(l)
      << rel::expressao([c](const rel::Contexto& ctx) -> QVariant { return prestacao(ctx, c); },
             xr + 2 * wc, y, wc - 1, kValor).negrito().tamanho(kFonte).alto(l)
      << cmp(QStringLiteral("KM_CLIENTE"), xr + 3 * wc, y, wc - 1, QStringLiteral("###,##0"));
    // Height from y0 to one line plus 1 mm below the last row. The frame is drawn only after this,
    // because it needs the final height.
    const double altura = y + l + 1 - y0;
    b << rel::retangulo(x0, y0, w, altura, 0.25).foraDaPlanilha();
    return altura;
}
}

TRelRotas::TRelRotas(QWidget* parent)
    : TRelatorioBase(QStringLiteral("Relatório de Rotas"), parent)
    , m_rotas(tabelaVazia())
{
    // The code range defaults to 1 to 99999, the same defaults as Filtros.
    m_codigo = adicionaIntervalo(QStringLiteral("Código"), QStringLiteral("até"), QStringLiteral("1"), QStringLiteral("99999"));
    m_origem = adicionaTexto(QStringLiteral("Origem"), {}, 40);
    m_destino = adicionaTexto(QStringLiteral("Destino"), {}, 40);
    m_cliente = adicionaPesquisa(QStringLiteral("Cliente"), CadastroPesquisa::Clientes, 1);
    m_cliente->exigeValor = false;
    m_cliente->todosIgnoraValor = true;
    m_pedagio = adicionaMarca(QStringLiteral("Somente Rotas com Pedágio"));
    m_alteracao = adicionaPeriodo(QStringLiteral("Alteração"), true);
    adicionaProgresso();
}

// Type rule: ORIGEM, DESTINO, TIPO_FRETE and IMPRIME_PEDAGIO are text, names starting with ID_ are
// integers, and the rest are real. Then come three real TAB_ price columns and twelve REM_/CON_
// client text columns, 29 columns in all.
TabelaTrabalho TRelRotas::tabelaVazia()
{
    TabelaTrabalho t;
    for (const char* c : kColunasRota) {
        const QString nome = QLatin1String(c);
        const bool texto = nome == QLatin1String("ORIGEM") || nome == QLatin1String("DESTINO")
            || nome == QLatin1String("TIPO_FRETE") || nome == QLatin1String("IMPRIME_PEDAGIO");
        const bool inteiro = nome.startsWith(QLatin1String("ID_"));
        t.adicionaColuna(nome, texto ? TipoCampo::Texto : inteiro ? TipoCampo::Inteiro : TipoCampo::Real);
    }
    for (const Classe& c : kClasses)
        t.adicionaColuna(precoTabela(c), TipoCampo::Real);
    for (const char* prefixo : {"REM_", "CON_"})
        for (const char* c : kColunasCliente)
            t.adicionaColuna(QLatin1String(prefixo) + QLatin1String(c), TipoCampo::Texto);
    return t;
}

MontaConsulta TRelRotas::consulta(const Filtros& f)
{
    // When filtro::leCodigo accepts the text, its number is bound; otherwise the trimmed text is
    // bound as it is.
    const auto codigo = [](const QString& texto) -> QVariant {
        qint64 n = 0;
        return filtro::leCodigo(texto, &n) ? QVariant(n) : QVariant(texto.trimmed());
    };
    MontaConsulta c;
    c << QStringLiteral("select * from rotas where id_rota>=:Codigo1 and id_rota<=:Codigo2");
    c.liga(QStringLiteral("Codigo1"), codigo(f.codigo1)).liga(QStringLiteral("Codigo2"), codigo(f.codigo2));
    // Origin and destination filter by exact equality, only when the field is not blank, and the
    // value is bound as typed.
    if (!f.origem.trimmed().isEmpty())
        c.linha(QStringLiteral(" and origem=:Origem")).liga(QStringLiteral("Origem"), f.origem);
    if (!f.destino.trimmed().isEmpty())
        c.linha(QStringLiteral(" and destino=:Destino")).liga(QStringLiteral("Destino"), f.destino);
    // A client code of 0 or less means every client.
    if (f.cliente > 0)
        c.codigo(QStringLiteral(" and id_cliente="), f.cliente);
    // Keeps routes where at least one of the three tolls is positive.
    if (f.soComPedagio)
        c << QStringLiteral(" and ((PEDAGIO_SIMPLES>0) or (PEDAGIO_TRUCADA>0) or (PEDAGIO_BITREM>0))");
    // Filters by change date only when both dates are valid; with just one valid date the
    // condition is skipped.
    if (f.alteracao1.isValid() && f.alteracao2.isValid()) {
        c << QStringLiteral(" and DATA_ALTERACAO>=:data1 and DATA_ALTERACAO<=:data2");
        c.liga(QStringLiteral("data1"), f.alteracao1).liga(QStringLiteral("data2"), f.alteracao2);
    }
    c << QStringLiteral(" order by id_cliente,origem,destino");
    return c;
}

// Boxes are (w - 4) / 3 wide with 2 mm gaps. With w = 200 each is 65.33 mm wide, at x 0, 67.33 and
// 134.67. All three calls return the same height, so keeping the last one sizes the band. The
// separator line sits 1 mm above the bottom of the band.
rel::Relatorio TRelRotas::declaracao(const FonteDados* fonte)
{
    rel::Relatorio r;
    r.titulo = QStringLiteral("Relação de Rotas - Analítico");
    r.margens.esquerda = 5;
    r.margens.direita = 5;
    r.fonte = fonte;
    const double w = r.larguraUtil();
    const double larguraQuadro = (w - 4) / 3;
    montaCabecalhoRota(r.detalhe);
    double altura = 0;
    for (int i = 0; i < 3; ++i)
        altura = montaConhecimento(r.detalhe, kClasses[i], i * (larguraQuadro + 2), 15, larguraQuadro);
    r.detalhe.altura = 15 + altura + 4;
    r.detalhe << rel::linha(0, r.detalhe.altura - 1, w, 0.4).foraDaPlanilha();
    return r;
}

TRelRotas::Filtros TRelRotas::filtros() const
{
    Filtros f;
    f.codigo1 = m_codigo.first->text();
    f.codigo2 = m_codigo.second->text();
    f.origem = m_origem->text();
    f.destino = m_destino->text();
    // Passes the client only when the search field restricts the selection; otherwise it stays 0,
    // meaning all.
    f.cliente = m_cliente->restringe() ? m_cliente->codigo() : 0;
    f.soComPedagio = m_pedagio->isChecked();
    // When the period is inactive the dates stay null, so consulta adds no date condition.
    if (m_alteracao->ativo) {
        f.alteracao1 = m_alteracao->data1;
        f.alteracao2 = m_alteracao->data2;
    }
    return f;
}

namespace {
using Linhas = QHash<qint64, QVector<QVariant>>;

// Reads every row into a hash keyed by the first column and stores the other columns as a vector
// in select order. If a key repeats, the later row replaces the earlier one. On a failed exec it
// returns false and leaves the error in q for the caller.
bool leTodas(QSqlQuery& q, const QString& sql, Linhas* linhas)
{
    q.setForwardOnly(true);
    if (!q.exec(sql))
        return false;
    const int n = q.record().count();
    while (q.next()) {
        QVector<QVariant> v(n - 1);
        for (int i = 1; i < n; ++i)
            v[i - 1] = q.value(i);
        linhas->insert(q.value(0).toLongLong(), v);
    }
    return true;
}
}

// Empties m_rotas first so that running the report again does not add onto the previous rows.
// Clients and billing tables are read whole before the routes, so each route needs only hash
// lookups.
bool TRelRotas::carregaDados()
{
    m_rotas.esvazia();
    QSqlQuery q(Dados()->Conexao());
    Linhas clientes, tabelas;
    // The select order must match the lookups that use it: RAZAO through INSCRICAO follow
    // kColunasCliente, and SIMPLES/TRUCADA/BITREM follow kClasses.
    if (!leTodas(q, QStringLiteral("select ID_CLIENTE,RAZAO,ENDERECO,CIDADE,UF,CNPJ,INSCRICAO from clientes"), &clientes)
        || !leTodas(q, QStringLiteral("select ID_TABELA,SIMPLES_TRANSP,TRUCADA_TRANSP,BITREM_TRANSP from tabelas"), &tabelas)) {
        MostraErro(q.lastError().text());
        return false;
    }
    if (!abre(consulta(filtros()), q))
        return false;
    iniciaProgresso(q.size());
    const QSqlRecord registro = q.record();
    // Column positions are looked up once from the record rather than by name on every row.
    int colunaRota[std::size(kColunasRota)];
    for (size_t i = 0; i < std::size(kColunasRota); ++i)
        colunaRota[i] = registro.indexOf(QLatin1String(kColunasRota[i]));
    const int colunaTabela = registro.indexOf(QStringLiteral("ID_TABELA"));
    const int colunaConsignatario = registro.indexOf(QStringLiteral("ID_CONSIGNATARIO"));
    // If the run is interrupted the loop stops and the method still returns true with the routes
    // read so far.
    while (q.next() && !interrompida()) {
        const int linha = m_rotas.anexa();
        for (size_t i = 0; i < std::size(kColunasRota); ++i)
            m_rotas.define(linha, QLatin1String(kColunasRota[i]), valorOuNulo(q.value(colunaRota[i])));
        const auto tabela = tabelas.constFind(q.value(colunaTabela).toLongLong());
        // Prices are copied only when the route has an ID_TABELA that exists in tabelas; otherwise
        // the TAB_ columns stay unset.
        if (!q.value(colunaTabela).isNull() && tabela != tabelas.cend())
            for (int i = 0; i < 3; ++i)
                m_rotas.define(linha, precoTabela(kClasses[i]), valorOuNulo(tabela.value()[i]));
        // Fills one party's columns from the client map. A null or unknown id leaves that party's
        // columns unset. REM_ comes from ID_CLIENTE and CON_ from ID_CONSIGNATARIO.
        const auto cliente = [&](const QString& prefixo, const QVariant& id) {
            const auto c = clientes.constFind(id.toLongLong());
            if (id.isNull() || c == clientes.cend())
                return;
            for (size_t i = 0; i < std::size(kColunasCliente); ++i)
                m_rotas.define(linha, prefixo + QLatin1String(kColunasCliente[i]), c.value()[int(i)]);
        };
        cliente(QStringLiteral("REM_"), q.value(QStringLiteral("ID_CLIENTE")));
        cliente(QStringLiteral("CON_"), q.value(colunaConsignatario));
        avancaProgresso();
    }
    return true;
}

rel::Relatorio TRelRotas::relatorio()
{
    // Lays out the report over the routes loaded by carregaDados.
    return declaracao(&m_rotas);
}
