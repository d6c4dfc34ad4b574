/*
 * Builds the settlement report for one driver over one period. carregaDados first resets the
 * running totals. It then calls carregaViagens, carregaAcertos and carregaCaixa in that order, and
 * each of them loads its lookup tables into hashes before running its main query. Trips go into
 * the work table m_viagens, settlement lines into m_resumo, and voucher and card movements into
 * m_vales and m_cartao along with their Fixo4 totals. relatorio lays the trips out as detail rows
 * and builds the summary band from per-class sums and the loaded totals, so it relies on
 * carregaDados having succeeded.
 */
#include "reports/TelaRelMotorista.h"

#include "ui/Comandos.h"
#include "core/DadosTabelas.h"
#include "ui/TelaMensagem.h"
#include "reports/CamposConsulta.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

RF_TELA(TRelResumoMotorista)

namespace {
// kValor formats single voucher and card amounts, kTotal the summed money columns and summary
// lines, and kConta whole counts such as the number of trips and the km column total.
const QString kValor = QStringLiteral("###,##0.00");
const QString kTotal = QStringLiteral("###,###,##0.00");
const QString kConta = QStringLiteral("###,###,##0");
// Labels indexed by the class number that classeComissao returns (0 to 3). Simples and Trucada
// share class 0, while colunaIndice still gives them separate price columns.
const char* const kClasses[] = {"Simples/Trucada", "Bitrem", "Simples Terceiro", "Trucada Terceiro"};

// Classe do bloco de comissão (0..3) pelo TIPO do veículo; -1 fora delas.
int classeComissao(const QString& tipo)
{
    if (tipo == QLatin1String("Simples") || tipo == QLatin1String("Trucada"))
        return 0;
    if (tipo == QLatin1String("Bitrem"))
        return 1;
    if (tipo == QLatin1String("Simples Terceiro"))
        return 2;
    if (tipo == QLatin1String("Trucada Terceiro"))
        return 3;
    // Any other TIPO, including an empty one, gives -1, and -1 matches none of the per-class km or
    // valor sums in relatorio.
    return -1;
}

// Coluna da tabela de preços com o índice do motorista para o TIPO do veículo.
QString colunaIndice(const QString& tipo)
{
    if (tipo == QLatin1String("Simples"))
        return QStringLiteral("SIMPRES_MOTOR");
    if (tipo == QLatin1String("Trucada"))
        return QStringLiteral("TRUCADA_MOTOR");
    if (tipo == QLatin1String("Bitrem"))
        return QStringLiteral("BITREM_MOTOR");
    if (tipo == QLatin1String("Simples Terceiro"))
        return QStringLiteral("ST_MOTOR");
    if (tipo == QLatin1String("Trucada Terceiro"))
        return QStringLiteral("TT_MOTOR");
    // An empty column name makes carregaViagens leave the trip's INDICE null.
    return {};
}

// Lê uma consulta inteira num mapa chave -> registro.
bool leMapa(QSqlQuery& q, const QString& sql, QHash<QString, QSqlRecord>* mapa)
{
    // The same query object is reused for several statements, and each result is read once from
    // top to bottom, so forward-only suffices.
    q.setForwardOnly(true);
    if (!q.exec(sql)) {
        MostraErro(q.lastError().text());
        return false;
    }
    // Only the first record of each key is kept. For the vehicles query, which is ordered by
    // ID_VEICULO, a repeated plate therefore resolves to the vehicle with the lowest id.
    while (q.next())
        if (!mapa->contains(q.value(0).toString()))
            mapa->insert(q.value(0).toString(), q.record());
    return true;
}
}

TRelResumoMotorista::TRelResumoMotorista(QWidget* parent)
    : TRelatorioBase(QStringLiteral("Resumo Motorista"), parent)
{
    m_periodo = adicionaPeriodo();
    m_motorista = adicionaPesquisa(QStringLiteral("Motorista:"), CadastroPesquisa::Motoristas);
    m_veiculo = adicionaPesquisa(QStringLiteral("Placa Veículo:"), CadastroPesquisa::Veiculos, 1);
    m_rota = adicionaPesquisa(QStringLiteral("Rota:"), CadastroPesquisa::Rotas, 1);
}

MontaConsulta TRelResumoMotorista::consultaViagens(const Filtros& f)
{
    // Trips are joined to the driver name and limited to the period by data_lancamento, both ends
    // inclusive. Only rows whose ind_desconto is empty, null or N are included.
    MontaConsulta c;
    c << QStringLiteral("select")
      << QStringLiteral("l.id_motorista,l.data_referencia,l.origem,l.destino,l.km_motor,l.valor_motor,l.nota_fiscal,l.pedagio_transp,")
      << QStringLiteral("l.vlr_diaria_motor,l.ind_diaria,l.ind_desconto,l.valor_despesas,l.pedagio_real,l.placa_frete,l.placa2,"
                        "l.placa_cavalo, m.nome,l.observacao,l.id_rota,ind_considerar,l.ctrc")
      << QStringLiteral("from") << QStringLiteral("lancamentos l,") << QStringLiteral("motoristas m") << QStringLiteral("where")
      << QStringLiteral("m.id_motorista=l.id_motorista")
      << QStringLiteral("and data_lancamento>=:Data1 and data_lancamento<=:Data2")
      << QStringLiteral("and (ind_desconto=\"\" or ind_desconto is null or ind_desconto=\"N\")");
    c.codigo(QStringLiteral("and l.id_motorista="), f.motorista);
    // The plate is a bound parameter. The route clause is added only for a positive code, so 0
    // leaves every route in.
    if (!f.placa.isEmpty())
        c.linha(QStringLiteral("and l.placa_frete=:Placa")).liga(QStringLiteral("Placa"), f.placa);
    if (f.rota > 0)
        c.codigo(QStringLiteral(" and l.id_rota="), f.rota);
    // O lançamento desempata: a mesma ordem de linhas em toda execução.
    c << QStringLiteral("order by id_motorista,data_referencia,origem,destino,l.id_lancamento");
    c.liga(QStringLiteral("Data1"), f.data1).liga(QStringLiteral("Data2"), f.data2);
    return c;
}

bool TRelResumoMotorista::carregaViagens(const Filtros& f)
{
    // Vehicles, routes and price tables are loaded whole before the trips, so each trip resolves
    // its class and index by hash lookups. Any failure here returns before the trip query runs.
    QSqlQuery q(Dados()->Conexao());
    QHash<QString, QSqlRecord> veiculos, rotas, tabelas;
    if (!leMapa(q, QStringLiteral("select PLACA1,TIPO from veiculos order by ID_VEICULO"), &veiculos)
        || !leMapa(q, QStringLiteral("select ID_ROTA,ID_TABELA from rotas"), &rotas)
        || !leMapa(q, QStringLiteral("select ID_TABELA,SIMPRES_MOTOR,TRUCADA_MOTOR,BITREM_MOTOR,ST_MOTOR,TT_MOTOR from tabelas"),
            &tabelas))
        return false;
    if (!abre(consultaViagens(f), q))
        return false;
    // q.size() is -1 when the driver cannot report the row count. iniciaProgresso then clamps the
    // range to 0..1.
    iniciaProgresso(q.size());
    const CamposConsulta campo(q);
    using T = TipoCampo;
    // This replaces the table from any previous run. The column names are the ones relatorio
    // reads, and CLASSE holds the classeComissao result.
    m_viagens = TabelaTrabalho{{QStringLiteral("DATA"), T::Texto}, {QStringLiteral("ORIGEM"), T::Texto},
        {QStringLiteral("DESTINO"), T::Texto}, {QStringLiteral("KM_MOTOR"), T::Real}, {QStringLiteral("INDICE"), T::Real},
        {QStringLiteral("VALOR_MOTOR"), T::Real}, {QStringLiteral("NOTA_FISCAL"), T::Texto}, {QStringLiteral("CTRC"), T::Texto},
        {QStringLiteral("PEDAGIO_TRANSP"), T::Real}, {QStringLiteral("DIARIA"), T::Real},
        {QStringLiteral("VALOR_DESPESAS"), T::Real}, {QStringLiteral("PEDAGIO_REAL"), T::Real},
        {QStringLiteral("PLACA_FRETE"), T::Texto}, {QStringLiteral("PLACA2"), T::Texto},
        {QStringLiteral("PLACA_CAVALO"), T::Texto}, {QStringLiteral("CLASSE"), T::Inteiro}};
    // The loop stops once interrompida() turns true and keeps the rows read so far; the method
    // still returns true.
    while (q.next() && !interrompida()) {
        // Despesas and pedágio real are totalled over every trip read, for the resumo lines that
        // carregaDados appends.
        m_despesas += campo(QStringLiteral("valor_despesas")).toDouble();
        m_pedagioReal += campo(QStringLiteral("pedagio_real")).toDouble();
        const auto veiculo = veiculos.constFind(campo(QStringLiteral("placa_frete")).toString());
        const auto rota = rotas.constFind(campo(QStringLiteral("id_rota")).toString());
        // INDICE stays a null QVariant unless every link resolves: plate to vehicle TIPO, route to
        // a non-null ID_TABELA, that id to a price row, and the TIPO to a column. For example, a
        // Bitrem on a route with a known table takes that row's BITREM_MOTOR.
        QVariant indice;
        int classe = -1;
        if (veiculo != veiculos.cend()) {
            const QString tipo = veiculo->value(1).toString();
            classe = classeComissao(tipo);
            if (rota != rotas.cend() && !rota->value(1).isNull()) {
                const auto tabela = tabelas.constFind(rota->value(1).toString());
                const QString coluna = colunaIndice(tipo);
                if (tabela != tabelas.cend() && !coluna.isEmpty())
                    indice = tabela->value(coluna);
            }
        }
        // A trip flagged with ind_considerar shows its date followed by " *".
        QString data = formataData(campo(QStringLiteral("data_referencia")).toDate());
        if (flagSim(campo(QStringLiteral("ind_considerar"))))
            data += QStringLiteral(" *");
        // DIARIA is vlr_diaria_motor only when ind_diaria is set and 0 otherwise, so the column
        // sum counts only flagged daily rates.
        const bool diaria = flagSim(campo(QStringLiteral("ind_diaria")));
        m_viagens.anexa({{QStringLiteral("DATA"), data}, {QStringLiteral("ORIGEM"), campo(QStringLiteral("origem"))},
            {QStringLiteral("DESTINO"), campo(QStringLiteral("destino"))},
            {QStringLiteral("KM_MOTOR"), campo(QStringLiteral("km_motor"))}, {QStringLiteral("INDICE"), indice},
            {QStringLiteral("VALOR_MOTOR"), campo(QStringLiteral("valor_motor"))},
            {QStringLiteral("NOTA_FISCAL"), campo(QStringLiteral("nota_fiscal"))},
            {QStringLiteral("CTRC"), campo(QStringLiteral("ctrc"))},
            {QStringLiteral("PEDAGIO_TRANSP"), campo(QStringLiteral("pedagio_transp"))},
            {QStringLiteral("DIARIA"), diaria ? campo(QStringLiteral("vlr_diaria_motor")).toDouble() : 0.0},
            {QStringLiteral("VALOR_DESPESAS"), campo(QStringLiteral("valor_despesas"))},
            {QStringLiteral("PEDAGIO_REAL"), campo(QStringLiteral("pedagio_real"))},
            {QStringLiteral("PLACA_FRETE"), campo(QStringLiteral("placa_frete"))},
            {QStringLiteral("PLACA2"), campo(QStringLiteral("placa2"))},
            {QStringLiteral("PLACA_CAVALO"), campo(QStringLiteral("placa_cavalo"))}, {QStringLiteral("CLASSE"), classe}});
        avancaProgresso();
    }
    return true;
}

bool TRelResumoMotorista::carregaAcertos(const Filtros& f)
{
    QSqlQuery q(Dados()->Conexao());
    QHash<QString, QSqlRecord> acertos;
    // The descriptions and types of the acerto kinds are loaded first. The driver's entries are
    // then read in date order, with no plate or route restriction.
    if (!leMapa(q, QStringLiteral("select ID_ACERTO,DESCRICAO,TIPO from acertos"), &acertos))
        return false;
    MontaConsulta c;
    c << QStringLiteral("select * from acertos_motorista")
      << QStringLiteral("where data_lancamento>=:data1 and data_lancamento<=:data2 and id_motorista=") + QString::number(f.motorista)
             + QStringLiteral(" order by data_lancamento,id_acerto_motorista");
    c.liga(QStringLiteral("data1"), f.data1).liga(QStringLiteral("data2"), f.data2);
    if (!abre(c, q))
        return false;
    // Entries with the same ID_ACERTO and date merge into one line by adding VALOR. For example,
    // two 50.00 entries of one kind on one day become a single 100.00 line. The lookup is a linear
    // search over m_resumo.
    while (q.next()) {
        const qint64 id = q.value(QStringLiteral("ID_ACERTO")).toLongLong();
        const QDate data = q.value(QStringLiteral("DATA_LANCAMENTO")).toDate();
        const double valor = q.value(QStringLiteral("VALOR")).toDouble();
        auto linha = std::find_if(m_resumo.begin(), m_resumo.end(),
            [&](const LinhaAcerto& l) { return l.deducao == id && l.data == data; });
        if (linha != m_resumo.end()) {
            linha->valor += valor;
            continue;
        }
        LinhaAcerto l;
        l.deducao = id;
        l.data = data;
        l.valor += valor;
        // A kind that is missing from acertos leaves descricao and tipo empty. Such a line is not
        // a debit, so relatorio adds it to the total.
        const auto acerto = acertos.constFind(QString::number(id));
        if (acerto != acertos.cend()) {
            // The description is cut to 40 characters and the type to 10. ind is 9 for debits
            // (tipo D) and 0 otherwise.
            l.descricao = acerto->value(1).toString().left(40);
            l.tipo = acerto->value(2).toString().left(10);
            l.ind = l.debito() ? 9 : 0;
        }
        m_resumo.append(l);
    }
    return true;
}

bool TRelResumoMotorista::carregaCaixa(const Filtros& f)
{
    QSqlQuery q(Dados()->Conexao());
    QHash<QString, QSqlRecord> caixas;
    if (!leMapa(q, QStringLiteral("select ID_CAIXA,TIPO from caixas"), &caixas))
        return false;
    const QString motorista = QString::number(f.motorista);
    MontaConsulta c;
    c << QStringLiteral("select * from lcto_caixa")
      << QStringLiteral("where data_mov>=:data1 AND data_mov<=:data2 and id_motorista=") + motorista
      << QStringLiteral("order by data_mov,id_lcto_caixa");
    c.liga(QStringLiteral("data1"), f.data1).liga(QStringLiteral("data2"), f.data2);
    if (!abre(c, q))
        return false;
    while (q.next()) {
        // Movements with no ID_CAIXA, or whose cash box is not in caixas, are skipped.
        const auto caixa = caixas.constFind(q.value(QStringLiteral("ID_CAIXA")).toString());
        if (q.value(QStringLiteral("ID_CAIXA")).isNull() || caixa == caixas.cend())
            continue;
        const QString tipo = caixa->value(1).toString();
        Movimento m{q.value(QStringLiteral("DATA_MOV")).toDate(), q.value(QStringLiteral("VALOR")).toDouble(),
            q.value(QStringLiteral("DEB_CRE")).toString() == QLatin1String("Entrada")};
        // Vales: caixas "D" (as do cadastro) e "V" (as dos dados importados).
        if (tipo == QLatin1String("V") || tipo == QLatin1String("D")) {
            // For vouchers an Entrada lowers m_vale and any other DEB_CRE raises it. The card
            // works the other way round: Entrada adds and the rest subtract. Cash box types other
            // than V, D and C are read and dropped.
            m.entrada ? m_vale -= m.valor : m_vale += m.valor;
            m_vales << m;
        } else if (tipo == QLatin1String("C")) {
            m.entrada ? m_movCartao += m.valor : m_movCartao -= m.valor;
            m_cartao << m;
        }
    }
    // Saldo do cartão antes do período e o último dentro dele.
    const auto ultimoSaldo = [&](const QString& condicao, Fixo4* saldo) {
        // Runs saldos_cartoes with the given condition on the shared query. Both dates are bound
        // even when the condition uses only data1.
        MontaConsulta s;
        s << QStringLiteral("select * from saldos_cartoes")
          << condicao + motorista + QStringLiteral(" order by data,id_saldo_cartao");
        s.liga(QStringLiteral("data1"), f.data1).liga(QStringLiteral("data2"), f.data2);
        if (!abre(s, q))
            return false;
        // The balance stays zero when no row matches. Otherwise each row overwrites it, so the
        // last one in data, id_saldo_cartao order wins.
        saldo->zera();
        while (q.next())
            *saldo = Fixo4::de(q.value(QStringLiteral("VALOR")).toDouble());
        return true;
    };
    // m_saldoAntes is the last balance before the period and m_saldoFim the last one within it.
    // The second query runs only if the first succeeded.
    return ultimoSaldo(QStringLiteral("where data<:data1 and id_motorista="), &m_saldoAntes)
        && ultimoSaldo(QStringLiteral("where data>=:data1 and data<=:data2 and id_motorista="), &m_saldoFim);
}

bool TRelResumoMotorista::carregaDados()
{
    // The loaders accumulate with += and append, so everything is cleared first. m_viagens is
    // replaced inside carregaViagens.
    m_resumo.clear();
    m_vales.clear();
    m_cartao.clear();
    for (Fixo4* f : {&m_despesas, &m_pedagioReal, &m_vale, &m_movCartao, &m_saldoAntes, &m_saldoFim})
        f->zera();
    Filtros f;
    f.data1 = m_periodo->data1;
    f.data2 = m_periodo->data2;
    f.motorista = m_motorista->codigo();
    // Plate and route are passed only when their filter restricts; otherwise they are empty and 0,
    // meaning all.
    f.placa = m_veiculo->restringe() ? m_veiculo->valor() : QString();
    f.rota = m_rota->restringe() ? m_rota->codigo() : 0;
    m_nomeMotorista = m_motorista->descricao();
    // The first loader that fails stops the rest, and the resumo totals are not appended.
    if (!carregaViagens(f) || !carregaAcertos(f) || !carregaCaixa(f))
        return false;
    // Appends a total line with a fixed code and ind 9. These lines are added after the acerto
    // lines, so they come last in the resumo.
    const auto total = [this](qint64 codigo, const char* descricao, const QString& tipo, Fixo4 valor) {
        LinhaAcerto l;
        l.deducao = codigo;
        l.descricao = QString::fromUtf8(descricao);
        l.tipo = tipo;
        l.ind = 9;
        l.valor = valor;
        m_resumo.append(l);
    };
    // The despesas and pedágio real lines appear only when positive. Their tipo is empty, so they
    // count as credits.
    if (m_despesas.unidades() > 0)
        total(999997, "Total Despesas", {}, m_despesas);
    if (m_pedagioReal.unidades() > 0)
        total(999998, "Total Pedágio Real", {}, m_pedagioReal);
    // The vouchers line appears when m_vale is non-zero and is a debit (tipo D). Its value is card
    // movements plus the opening card balance minus the closing balance plus vouchers. For
    // example, 50 + 100 - 30 + 200 = 320.
    if (m_vale.unidades() != 0)
        total(999999, "Total de Vales", QStringLiteral("D"), m_movCartao + m_saldoAntes - m_saldoFim + m_vale);
    return true;
}

rel::Relatorio TRelResumoMotorista::relatorio()
{
    rel::Relatorio r;
    r.titulo = QStringLiteral("Relatório - Resumo Motorista");
    r.paisagem = true;
    // Detail rows come from m_viagens, and every count and sum declared below is computed over
    // those rows.
    r.fonte = &m_viagens;
    const double w = r.larguraUtil();
    const double fonte = 7;

    struct Col { const char* titulo; const char* campo; double largura; const char* mascara; };
    const Col cols[] = {{"Data", "DATA", 17, nullptr}, {"Local de Saída", "ORIGEM", 32, nullptr},
        {"Local de Destino", "DESTINO", 32, nullptr}, {"KM Rod", "KM_MOTOR", 12, "###,###,##0"},
        {"Indice", "INDICE", 13, "###0.0000"}, {"R$ Lanc.", "VALOR_MOTOR", 17, "###,##0.00"},
        {"N.F.", "NOTA_FISCAL", 16, nullptr}, {"CTRC", "CTRC", 13, nullptr}, {"Ped.Cad.", "PEDAGIO_TRANSP", 14, "###,##0.00"},
        {"Diária", "DIARIA", 14, "###,###,##0.00"}, {"Desp.", "VALOR_DESPESAS", 14, "###,##0.00"},
        {"Ped.Real", "PEDAGIO_REAL", 14, "###,##0.00"}, {"Placa Frete", "PLACA_FRETE", 17, nullptr},
        {"Placa 2", "PLACA2", 16, nullptr}, {"Placa Cavalo", "PLACA_CAVALO", 16, nullptr}};
    // Cabeçalho do motorista e das colunas em cada página.
    const filtro::Periodo p = m_periodo->periodo();
    // The column header band is 15 high and repeats on each page. The driver and period sit at y
    // 1, the column titles at y 8, and the rule at 12.5.
    r.cabecalhoColunas = rel::Banda(15);
    r.cabecalhoColunas << rel::rotulo(QStringLiteral("Motorista:"), 0, 1, 18).negrito()
                       << rel::rotulo(QString::number(m_motorista->codigo()), 18, 1, 14).negrito()
                       << rel::rotulo(m_nomeMotorista, 32, 1, 120).negrito()
                       << rel::rotulo(QStringLiteral("Período:"), 160, 1, 16).negrito()
                       << rel::rotulo(p.texto1 + QStringLiteral(" á ") + p.texto2, 176, 1, 60).negrito();
    r.detalhe = rel::Banda(3.8);
    QHash<QString, double> xs;
    double x = 0;
    bool numeroAntes = false;
    // x advances by the column width plus 0.6, plus 3 more when a text column follows a masked
    // (numeric) one. For example: Data 0, ORIGEM 17.6, DESTINO 50.2, KM_MOTOR 82.8, INDICE 95.4,
    // VALOR_MOTOR 109.0, NOTA_FISCAL 129.6.
    for (const Col& c : cols) {
        const QString mascara = c.mascara ? QLatin1String(c.mascara) : QString();
        // Texto logo depois de número alinhado à direita: um respiro entre os dois.
        if (numeroAntes && mascara.isEmpty())
            x += 3;
        numeroAntes = !mascara.isEmpty();
        auto t = rel::rotulo(QString::fromUtf8(c.titulo), x, 8, c.largura).negrito().tamanho(fonte);
        auto d = rel::campo(QLatin1String(c.campo), x, 0, c.largura, mascara).tamanho(fonte);
        if (!mascara.isEmpty()) {
            t.aDireita();
            d.aDireita();
        }
        r.cabecalhoColunas << t;
        r.detalhe << d;
        // xs keeps each column's left edge so the summary sums can line up under it.
        xs.insert(QLatin1String(c.campo), x);
        x += c.largura + 0.6;
    }
    r.cabecalhoColunas << rel::linha(0, 12.5, w, 0.3);

    // Counts the detail rows as "viagens" and sums the six money and km columns under their own
    // field names.
    r.contaLinhas(QStringLiteral("viagens"));
    for (const char* campo : {"KM_MOTOR", "VALOR_MOTOR", "PEDAGIO_TRANSP", "DIARIA", "VALOR_DESPESAS", "PEDAGIO_REAL"})
        r.soma(QLatin1String(campo), QLatin1String(campo));
    // For each class k, the km and valor sums take a row's value only when CLASSE equals k and is
    // not null. Rows with class -1 add to none of them.
    for (int k = 0; k < 4; ++k) {
        r.somaExpressao(QStringLiteral("km%1").arg(k), [k](const rel::Contexto& c) {
            return c.numero(QStringLiteral("CLASSE")) == k && !c.valor(QStringLiteral("CLASSE")).isNull()
                ? c.numero(QStringLiteral("KM_MOTOR")) : 0.0;
        });
        r.somaExpressao(QStringLiteral("valor%1").arg(k), [k](const rel::Contexto& c) {
            return c.numero(QStringLiteral("CLASSE")) == k && !c.valor(QStringLiteral("CLASSE")).isNull()
                ? c.numero(QStringLiteral("VALOR_MOTOR")) : 0.0;
        });
    }

    // Sumário: totais das colunas, resumo dos lançamentos, vales e cartão.
    rel::Banda& s = r.sumario;
    s << rel::linha(0, 0.5, w, 0.3) << rel::rotulo(QStringLiteral("Total de Viagens:"), 0, 1, 30).negrito().tamanho(fonte)
      << rel::acumulador(QStringLiteral("viagens"), 30, 1, 14, kConta).aDireita().negrito().tamanho(fonte);
    // Each sum starts 6 left of its column and is 6 wider, so the two right edges match. For
    // example, KM_MOTOR at 82.8 with width 12 gives 76.8 with width 18, both ending at 94.8.
    const auto somaEm = [&](const char* campo, const QString& mascara, double largura) {
        s << rel::acumulador(QLatin1String(campo), xs.value(QLatin1String(campo)) - 6, 1, largura + 6, mascara)
                 .aDireita().negrito().tamanho(fonte);
    };
    somaEm("KM_MOTOR", kConta, 12);
    for (const char* campo : {"VALOR_MOTOR", "PEDAGIO_TRANSP", "DIARIA", "VALOR_DESPESAS", "PEDAGIO_REAL"})
        somaEm(campo, kTotal, campo == QLatin1String("VALOR_MOTOR") ? 17 : 14);

    // Bloco "Resumo Lançamentos".
    double y = 8;
    // The Resumo block sits at the left edge with values right-aligned from x 62. y holds the
    // running height, 3.8 per line.
    const double xR = 0, xVal = 62, lVal = 28;
    s << rel::rotulo(QStringLiteral("Resumo Lançamentos"), xR, y, 80).negrito().tamanho(9).alto(5);
    y += 6;
    const auto linhaResumo = [&](const QString& rotulo, rel::Expressao valor, bool negrito = false) {
        s << rel::rotulo(rotulo, xR, y, 50).tamanho(fonte).negrito(negrito) << rel::rotulo(QStringLiteral("R$"), xVal - 6, y, 6).tamanho(fonte)
          << rel::expressao(std::move(valor), xVal, y, lVal, kTotal).aDireita().tamanho(fonte).negrito(negrito);
        y += 3.8;
    };
    // One line per class: the km sum with "Km", then the valor sum with "R$".
    for (int k = 0; k < 4; ++k) {
        s << rel::rotulo(QString::fromUtf8(kClasses[k]), xR, y, 26).tamanho(fonte)
          << rel::acumulador(QStringLiteral("km%1").arg(k), xR + 24, y, 20, kTotal).aDireita().tamanho(fonte)
          << rel::rotulo(QStringLiteral("Km"), xR + 45, y, 6).tamanho(fonte) << rel::rotulo(QStringLiteral("R$"), xVal - 6, y, 6).tamanho(fonte)
          << rel::acumulador(QStringLiteral("valor%1").arg(k), xVal, y, lVal, kTotal).aDireita().tamanho(fonte);
        y += 3.8;
    }
    // The km grand total goes under the per-class km column, with a thin rule just above it.
    s << rel::expressao([](const rel::Contexto& c) {
        return QVariant((c.soma(QStringLiteral("km0")) + c.soma(QStringLiteral("km1")) + c.soma(QStringLiteral("km2"))
            + c.soma(QStringLiteral("km3"))).valor());
    }, xR + 24, y, 20, kTotal).aDireita().negrito().tamanho(fonte) << rel::linha(xR + 24, y - 0.3, 20, 0.2);
    y += 4.2;
    // Comissão is the VALOR_MOTOR sum and the sub-total adds the DIARIA sum. Both are evaluated
    // when the summary prints, together with the column totals.
    const auto comissao = [](const rel::Contexto& c) { return c.soma(QStringLiteral("VALOR_MOTOR")); };
    const auto subTotal = [comissao](const rel::Contexto& c) { return comissao(c) + c.soma(QStringLiteral("DIARIA")); };
    linhaResumo(QStringLiteral("Total Comissão"), [comissao](const rel::Contexto& c) { return QVariant(comissao(c).valor()); });
    linhaResumo(QStringLiteral("( + ) Diárias"), [](const rel::Contexto& c) { return QVariant(c.soma(QStringLiteral("DIARIA")).valor()); });
    linhaResumo(QStringLiteral("( = ) Sub-Total"), [subTotal](const rel::Contexto& c) { return QVariant(subTotal(c).valor()); }, true);
    // Todas as linhas do acerto entram na tela e no total.
    Fixo4 liquido;
    // liquido is fixed here from m_resumo: credits add and tipo D lines subtract. A line shows its
    // date only when valid, so the appended totals show just the sign and text.
    for (const LinhaAcerto& l : m_resumo) {
        linhaResumo((l.data.isValid() ? formataData(l.data) + QLatin1Char(' ') : QString())
                + (l.debito() ? QStringLiteral("(-) ") : QStringLiteral("(+) ")) + l.descricao,
            [v = l.valor.valor()](const rel::Contexto&) { return QVariant(v); });
        l.debito() ? liquido -= l.valor : liquido += l.valor;
    }
    // Total a Receber is the sub-total plus liquido. For example, comissão 1000 and diárias 200
    // give 1200; a 50 credit, 30 of despesas and 320 of vales give liquido -240, so the total is
    // 960.
    linhaResumo(QStringLiteral("( = ) Total a Receber"),
        [subTotal, liquido](const rel::Contexto& c) { return QVariant((subTotal(c) + liquido).valor()); }, true);
    const double fimResumo = y;

    // Vales e cartão, à direita.
    const auto movimentos = [&](double x0, const QString& titulo, const QVector<Movimento>& lista,
                                 const QVector<QPair<QString, double>>& antes, const QVector<QPair<QString, double>>& depois) {
        // Draws one column from y 8: the title, a Data/Valor header, the "antes" lines, one line
        // per movement marked (+) for Entrada and (-) otherwise, then the "depois" lines. It
        // returns the y below the last line.
        double yy = 8;
        s << rel::rotulo(titulo, x0, yy, 60).negrito().tamanho(9).alto(5);
        yy += 6;
        s << rel::rotulo(QStringLiteral("Data"), x0, yy, 20).negrito().tamanho(fonte)
          << rel::rotulo(QStringLiteral("Valor R$"), x0 + 22, yy, 30).negrito().aDireita().tamanho(fonte);
        yy += 3.8;
        const auto total = [&](const QPair<QString, double>& t) {
            s << rel::rotulo(t.first, x0, yy, 22).tamanho(fonte)
              << rel::rotulo(formataNumero(t.second, kValor), x0 + 22, yy, 30).aDireita().tamanho(fonte);
            yy += 3.8;
        };
        for (const auto& t : antes)
            total(t);
        for (const Movimento& m : lista) {
            s << rel::rotulo(formataData(m.data), x0, yy, 20).tamanho(fonte)
              << rel::rotulo(formataNumero(m.valor, kValor) + (m.entrada ? QStringLiteral(" (+)") : QStringLiteral(" (-)")),
                     x0 + 22, yy, 30).aDireita().tamanho(fonte);
            yy += 3.8;
        }
        for (const auto& t : depois)
            total(t);
        return yy;
    };
    // Vouchers go at x 150, and their Total Vales equals the resumo's Total de Vales value. The
    // card column at x 215 opens with the balance before the period and ends with that balance
    // plus card movements.
    const double fimVales = movimentos(150, QStringLiteral("Vales"), m_vales, {},
        {{QStringLiteral("Soma"), m_vale.valor()}, {QStringLiteral("Sub-Total"), (m_vale + m_saldoAntes + m_movCartao).valor()},
            {QStringLiteral("Saldo Cartão"), m_saldoFim.valor()},
            {QStringLiteral("Total Vales:"), (m_saldoAntes + m_movCartao - m_saldoFim + m_vale).valor()}});
    const double fimCartao = movimentos(215, QStringLiteral("Cartão"), m_cartao,
        {{QStringLiteral("Saldo Cartão:"), m_saldoAntes.valor()}}, {{QStringLiteral("Soma:"), (m_saldoAntes + m_movCartao).valor()}});
    // The summary height follows the tallest of the three blocks, plus 2.
    s.altura = std::max({fimResumo, fimVales, fimCartao}) + 2;
    return r;
}
