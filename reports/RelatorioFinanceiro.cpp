/*
 * Lists waybills (conhecimentos) and entry postings in one in-memory table, laid out in groups by
 * TIPO_CONHECIMENTO. carregaDados loads two lookup maps, the financial index of each entry type
 * and the driver names. It then appends the rows for the chosen period and situation, a "****"
 * separator row, and negated rows for lost and late items, which lower the running totals.
 * relatorio shows the separator as a rule line and labels its footer "Total Geral (PERIODO)".
 * filtros() reads every option group, and confereFiltros uses it to decide whether the period must
 * be filled.
 */
#include "reports/RelatorioFinanceiro.h"

#include "ui/Comandos.h"
#include "core/DadosTabelas.h"
#include "ui/TelaMensagem.h"
#include "reports/CamposConsulta.h"

#include <QButtonGroup>
#include <QSqlError>
#include <QSqlQuery>

RF_TELA(TRelFinanceiro)

namespace {
const QString kSeparador = QStringLiteral("****");
const QString kValor = QStringLiteral("###,##0.00");

TabelaTrabalho tabelaFinanceiro()
{
    using T = TipoCampo;
    // Column set shared by waybill rows, entry rows and the separator row.
    return TabelaTrabalho{{QStringLiteral("SEQ"), T::Inteiro}, {QStringLiteral("TIPO"), T::Texto},
        {QStringLiteral("DATA"), T::Data}, {QStringLiteral("CONHECIMENTO"), T::Inteiro},
        {QStringLiteral("TIPO_CONHECIMENTO"), T::Texto}, {QStringLiteral("FRETE_VALOR"), T::Real},
        {QStringLiteral("TOTAL_PRESTACAO"), T::Real}, {QStringLiteral("DATA_PAGAMENTO"), T::Data},
        {QStringLiteral("REM_CIDADE"), T::Texto}, {QStringLiteral("REM_COMP"), T::Texto},
        {QStringLiteral("DEST_CIDADE"), T::Texto}, {QStringLiteral("DEST_COMP"), T::Texto},
        {QStringLiteral("NOTA_FISCAL"), T::Texto}, {QStringLiteral("VEIC_PLACA"), T::Texto},
        {QStringLiteral("MOTORISTA"), T::Texto}, {QStringLiteral("FRETE_PESO"), T::Real}, {QStringLiteral("ROTA"), T::Texto}};
}

QString texto(const CamposConsulta& q, const char* coluna, int largura)
{
    // Reads a column as text cut to the given width.
    return q(QLatin1String(coluna)).toString().left(largura);
}

QVariant negativo(const QVariant& v)
{
    // A null value stays null, so an empty cell does not turn into zero after negation.
    return v.isNull() ? v : QVariant(-v.toDouble());
}

// Option labels indexed by the enum values. They fill the option groups and the filter lines of
// the printout.
const char* const kLancamentos[] = {"Conhecimento", "Entradas", "Tudo", "Não Imprimir"};
const char* const kPeriodos[] = {"Data de Pagamento", "Data de Emissão", "Todos"};
const char* const kSituacoes[] = {"Em Aberto", "Pagos", "Todos"};
const char* const kAtrasos[] = {"Atrasados", "Perdidos", "Atrasdados/Perdidos", "Não Imprimir"};

template<size_t N>
QStringList textos(const char* const (&itens)[N])
{
    // Turns a UTF-8 label array into the list that adicionaOpcoes takes.
    QStringList l;
    for (const char* i : itens)
        l << QString::fromUtf8(i);
    return l;
}
}

TRelFinanceiro::TRelFinanceiro(QWidget* parent)
    : TRelatorioBase(QStringLiteral("Relatório Conhec. Financeiro"), parent)
    , m_tabela(tabelaFinanceiro())
{
    m_periodo = adicionaPeriodo();
    m_grupo = adicionaPesquisa(QStringLiteral("Grupo:"), CadastroPesquisa::GruposClientes, 2);
    m_lancamentos = adicionaOpcoes(QStringLiteral("Lançamentos:"), textos(kLancamentos), Tudo);
    m_periodoPor = adicionaOpcoes(QStringLiteral("Período"), textos(kPeriodos), Pagamento);
    m_situacao = adicionaOpcoes(QStringLiteral("Conhecimentos/Entradas"), textos(kSituacoes), Pagos);
    QStringList atrasos = textos(kAtrasos);
    atrasos[AtrasadosPerdidos] = QStringLiteral("Atrasados/Perdidos");
    m_atraso = adicionaOpcoes(QStringLiteral("Conhecimentos/Entradas:"), atrasos, NaoImprimirAtraso);
    adicionaProgresso();
}

TRelFinanceiro::Filtros TRelFinanceiro::filtros() const
{
    Filtros f;
    f.data1 = m_periodo->data1;
    f.data2 = m_periodo->data2;
    // Zero means every group, and the queries add no group clause.
    f.grupo = m_grupo->restringe() ? m_grupo->codigo() : 0;
    f.lancamentos = Lancamentos(m_lancamentos->checkedId());
    f.periodo = PeriodoPor(m_periodoPor->checkedId());
    f.situacao = Situacao(m_situacao->checkedId());
    f.atraso = Atraso(m_atraso->checkedId());
    return f;
}

bool TRelFinanceiro::confereFiltros()
{
    // As datas só são lidas quando alguma consulta as usa.
    const Filtros f = filtros();
    const bool entradas = f.lancamentos == Entradas || f.lancamentos == Tudo;
    const bool usaDatas = f.periodo != TodasDatas || (f.situacao == Pagos && (entradas || f.atraso != NaoImprimirAtraso));
    m_periodo->opcional = !usaDatas;
    return TRelatorioBase::confereFiltros();
}

MontaConsulta TRelFinanceiro::consultaConhecimentos(const Filtros& f, Base base, bool semPerdidos)
{
    MontaConsulta c;
    // Every base takes only non-voided, effected waybills. The base then narrows them to lost or
    // late ones.
    c << QStringLiteral("Select * from conhecimentos where (ANULADO=\"\" or ANULADO is null) AND EFETIVADO=\"S\"");
    if (base == Base::Perdidos)
        c << QStringLiteral("AND PERDIDO=\"S\"");
    if (base == Base::Atrasados) {
        c << QStringLiteral("AND ATRASADO=\"S\"");
        // semPerdidos leaves out late waybills that are also lost.
        if (semPerdidos)
            c << QStringLiteral("AND (PERDIDO<>\"S\" or PERDIDO is null)");
    }
    if (f.periodo == Pagamento)
        c << QStringLiteral(" AND DATA_PAGAMENTO>=:Data1 AND DATA_PAGAMENTO<=:Data2");
    else if (f.periodo == Emissao)
        c << QStringLiteral(" AND DATA>=:Data1 AND DATA<=:Data2");
    if (f.situacao == EmAberto)
        c << QStringLiteral("AND (PAGO=\"\" or PAGO is null)");
    else if (f.situacao == Pagos)
        c << QStringLiteral("AND PAGO=\"S\"");
    if (f.grupo > 0)
        c.codigo(QStringLiteral(" AND ID_REMETENTE="), f.grupo);
    c << QStringLiteral(" order by TIPO_CONHECIMENTO,CONHECIMENTO");
    c.liga(QStringLiteral("Data1"), f.data1).liga(QStringLiteral("Data2"), f.data2);
    return c;
}

MontaConsulta TRelFinanceiro::consultaEntradas(const Filtros& f, Base base)
{
    MontaConsulta c;
    // The base picks the rows: SITUACAO "P" for lost, "A" for late, or positive value for the main
    // listing.
    if (base == Base::Perdidos)
        c << QStringLiteral("select * from lcto_entradas where SITUACAO=\"P\"");
    else if (base == Base::Atrasados)
        c << QStringLiteral("select * from lcto_entradas where SITUACAO=\"A\"");
    else
        c << QStringLiteral("select * from lcto_entradas where valor>0");
    if (f.situacao != TodasSituacoes) {
        if (f.periodo == Pagamento)
            c << QStringLiteral(" and DATA_PAGAMENTO>=:Data1 AND DATA_PAGAMENTO<=:Data2");
        else if (f.periodo == Emissao)
            c << QStringLiteral(" and DATA_LANCAMENTO>=:Data1 AND DATA_LANCAMENTO<=:Data2");
        else if (f.situacao == Pagos)
            c << QStringLiteral(" and DATA_PAGAMENTO>=:Data1");
    }
    if (f.grupo > 0)
        c.codigo(QStringLiteral(" and ID_GRUPO="), f.grupo);
    // O identificador desempata: a mesma ordem em toda execução.
    c << QStringLiteral(" ORDER BY TIPO,ID_LCTO_ENTRADA");
    c.liga(QStringLiteral("Data1"), f.data1).liga(QStringLiteral("Data2"), f.data2);
    return c;
}

bool TRelFinanceiro::conhecimentos(const Filtros& f, Base base, const QString& rotulo, bool semPerdidos)
{
    QSqlQuery q(Dados()->Conexao());
    if (!abre(consultaConhecimentos(f, base, semPerdidos), q))
        return false;
    const CamposConsulta campo(q);
    while (q.next() && !interrompida()) {
        QVariant frete = campo(QStringLiteral("FRETE_VALOR"));
        // When FRETE_VALOR is zero or null, the row shows FRETE_PESO instead.
        if (frete.toDouble() == 0)
            frete = campo(QStringLiteral("FRETE_PESO"));
        // A paid waybill shows VALOR_PAGO as prestação, and an open one shows TOTAL_PRESTACAO.
        QVariant prestacao = flagSim(campo(QStringLiteral("PAGO"))) ? campo(QStringLiteral("VALOR_PAGO"))
                                                                       : campo(QStringLiteral("TOTAL_PRESTACAO"));
        // Lost and late rows enter negated, so they lower the running sums.
        if (base != Base::Todos) {
            frete = negativo(frete);
            prestacao = negativo(prestacao);
        }
        // SEQ numbers the rows in the order they are appended across every pass, separator
        // included.
        m_tabela.anexa({{QStringLiteral("SEQ"), m_tabela.linhas() + 1},
            {QStringLiteral("ROTA"), campo(QStringLiteral("ID_REMETENTE")).toString().left(10)},
            {QStringLiteral("TIPO"), QStringLiteral("X")}, {QStringLiteral("DATA"), campo(QStringLiteral("DATA"))},
            {QStringLiteral("CONHECIMENTO"), campo(QStringLiteral("CONHECIMENTO"))},
            {QStringLiteral("TIPO_CONHECIMENTO"), rotulo.isEmpty() ? campo(QStringLiteral("TIPO_CONHECIMENTO")) : rotulo},
            {QStringLiteral("FRETE_VALOR"), frete}, {QStringLiteral("TOTAL_PRESTACAO"), prestacao},
            {QStringLiteral("DATA_PAGAMENTO"), campo(QStringLiteral("DATA_PAGAMENTO"))},
            {QStringLiteral("REM_CIDADE"), texto(campo, "REM_NOME", 40)},
            {QStringLiteral("REM_COMP"), (texto(campo, "REM_CIDADE", 40) + QLatin1Char('/') + texto(campo, "REM_UF", 2)).left(40)},
            {QStringLiteral("DEST_CIDADE"), texto(campo, "DEST_NOME", 40)},
            {QStringLiteral("DEST_COMP"), (texto(campo, "DEST_CIDADE", 40) + QLatin1Char('/') + texto(campo, "DEST_UF", 2)).left(40)},
            {QStringLiteral("NOTA_FISCAL"), texto(campo, "NOTA_FISCAL", 40)}, {QStringLiteral("VEIC_PLACA"), texto(campo, "VEIC_PLACA", 10)},
            {QStringLiteral("MOTORISTA"), texto(campo, "MOTORISTA", 40)}, {QStringLiteral("FRETE_PESO"), campo(QStringLiteral("FRETE_PESO"))}});
        avancaProgresso();
    }
    return true;
}

bool TRelFinanceiro::entradas(const Filtros& f, Base base, const QString& rotulo)
{
    QSqlQuery q(Dados()->Conexao());
    if (!abre(consultaEntradas(f, base), q))
        return false;
    const CamposConsulta campo(q);
    while (q.next() && !interrompida()) {
        // An entry counts as paid when it has a payment date. The situation is filtered here, row
        // by row.
        const bool paga = !campo(QStringLiteral("DATA_PAGAMENTO")).isNull();
        if ((f.situacao == EmAberto && paga) || (f.situacao == Pagos && !paga))
            continue;
        const QString tipo = campo(QStringLiteral("TIPO")).toString();
        // The financial index comes from tipos_entradas by description. An unknown type gives an
        // empty index, which leaves both values null.
        const QString indice = m_indicesTipo.value(tipo);
        // The main listing uses VALOR_PAGO, while lost and late entries use VALOR.
        const QVariant valor = q.value(base == Base::Todos ? QStringLiteral("VALOR_PAGO") : QStringLiteral("VALOR"));
        QVariant frete, prestacao;
        // Index "1" fills only prestação, "2" fills both frete and prestação, and any other index
        // fills neither.
        if (indice == QLatin1String("1") || indice == QLatin1String("2"))
            prestacao = valor;
        if (indice == QLatin1String("2"))
            frete = valor;
        if (base != Base::Todos) {
            frete = negativo(frete);
            prestacao = negativo(prestacao);
        }
        const auto motorista = m_motoristas.constFind(campo(QStringLiteral("ID_MOTORISTA")).toLongLong());
        // Entry rows are tagged "E" in the main listing and "X" among the lost and late ones.
        m_tabela.anexa({{QStringLiteral("SEQ"), m_tabela.linhas() + 1},
            {QStringLiteral("ROTA"), campo(QStringLiteral("ID_GRUPO")).toString().left(10)},
            {QStringLiteral("TIPO"), base == Base::Todos ? QStringLiteral("E") : QStringLiteral("X")},
            {QStringLiteral("DATA"), campo(QStringLiteral("DATA_LANCAMENTO"))},
            {QStringLiteral("CONHECIMENTO"), campo(QStringLiteral("RPS"))},
            {QStringLiteral("TIPO_CONHECIMENTO"), rotulo.isEmpty() ? QStringLiteral("ENT - ") + tipo : rotulo},
            {QStringLiteral("FRETE_VALOR"), frete}, {QStringLiteral("TOTAL_PRESTACAO"), prestacao},
            {QStringLiteral("DATA_PAGAMENTO"), campo(QStringLiteral("DATA_PAGAMENTO"))},
            {QStringLiteral("REM_CIDADE"), texto(campo, "NOME_REMETENTE", 40)},
            {QStringLiteral("REM_COMP"), texto(campo, "CIDADE_REMETENTE", 40)},
            {QStringLiteral("DEST_CIDADE"), texto(campo, "NOME_DESTINATARIO", 40)},
            {QStringLiteral("DEST_COMP"), texto(campo, "CIDADE_DESTINATARIO", 40)},
            {QStringLiteral("NOTA_FISCAL"), texto(campo, "NOTA_FISCAL", 40)}, {QStringLiteral("VEIC_PLACA"), texto(campo, "PLACA", 10)},
            {QStringLiteral("MOTORISTA"), motorista == m_motoristas.cend() ? QVariant() : QVariant(motorista.value().left(40))}});
        avancaProgresso();
    }
    return true;
}

bool TRelFinanceiro::carregaDados()
{
    m_tabela.esvazia();
    m_indicesTipo.clear();
    m_motoristas.clear();
    QSqlQuery q(Dados()->Conexao());
    q.setForwardOnly(true);
    // Rows come by descending id, and insert replaces an existing key. So for a repeated
    // description, the lowest id's index is the one kept.
    if (!q.exec(QStringLiteral("select DESCRICAO,IND_FINANCEIRO from tipos_entradas order by ID_TIPO_ENTRADA desc"))) {
        MostraErro(q.lastError().text());
        return false;
    }
    while (q.next())
        m_indicesTipo.insert(q.value(0).toString(), q.value(1).toString());
    if (!q.exec(QStringLiteral("select ID_MOTORISTA,NOME from motoristas"))) {
        MostraErro(q.lastError().text());
        return false;
    }
    while (q.next())
        m_motoristas.insert(q.value(0).toLongLong(), q.value(1).toString());

    const Filtros f = filtros();
    const bool comConhecimentos = f.lancamentos == Conhecimento || f.lancamentos == Tudo;
    const bool comEntradas = f.lancamentos == Entradas || f.lancamentos == Tudo;
    const bool perdidos = f.atraso == Perdidos || f.atraso == AtrasadosPerdidos;
    const bool atrasados = f.atraso == Atrasados || f.atraso == AtrasadosPerdidos;
    iniciaProgresso(0);
    if (comConhecimentos && !conhecimentos(f, Base::Todos, {}))
        return false;
    if (comEntradas && !entradas(f, Base::Todos, {}))
        return false;
    // The separator row sets only SEQ, TIPO and TIPO_CONHECIMENTO. Everything after it is lost or
    // late.
    m_tabela.anexa({{QStringLiteral("SEQ"), m_tabela.linhas() + 1}, {QStringLiteral("TIPO"), QStringLiteral("X")},
        {QStringLiteral("TIPO_CONHECIMENTO"), kSeparador}});
    // Entradas atrasadas e perdidas só quando o relatório traz entradas.
    if (comEntradas && perdidos && !entradas(f, Base::Perdidos, QStringLiteral("ENT. PERDIDA")))
        return false;
    if (comEntradas && atrasados && !entradas(f, Base::Atrasados, QStringLiteral("ENT. ATRASADA")))
        return false;
    if (comConhecimentos && perdidos && !conhecimentos(f, Base::Perdidos, QStringLiteral("PERDIDOS")))
        return false;
    // Conhecimento atrasado e perdido já saiu entre os perdidos: não desconta duas vezes.
    if (comConhecimentos && atrasados && !conhecimentos(f, Base::Atrasados, QStringLiteral("ATRASADOS"), perdidos))
        return false;
    return true;
}

rel::Relatorio TRelFinanceiro::relatorio()
{
    const Filtros f = filtros();
    rel::Relatorio r;
    r.titulo = QStringLiteral("Relação de Conhecimentos - Financeiro");
    r.paisagem = true;
    r.fonte = &m_tabela;
    const filtro::Periodo p = m_periodo->periodo();
    QStringList atrasos = textos(kAtrasos);
    // Each option's label is printed by indexing its array with the chosen enum value.
    r.linhasFiltro << QStringLiteral("Periodo: ") + p.texto1 + QStringLiteral(" até ") + p.texto2
                   << QStringLiteral("Relatório Financeiro: ") + QString::fromUtf8(kLancamentos[f.lancamentos])
                   << QStringLiteral("Período: ") + QString::fromUtf8(kPeriodos[f.periodo])
                   << QStringLiteral("Conhecimentos/Entradas: ") + QString::fromUtf8(kSituacoes[f.situacao])
                   << QStringLiteral("Conhec/Entradas: ") + atrasos[f.atraso]
                   << (m_grupo->marcadoTodos() ? QStringLiteral("Grupo: TODOS")
                                               : QStringLiteral("Grupo: ") + m_grupo->descricao());
    const double w = r.larguraUtil();
    // The "g." sums, level 0, feed each group footer. The "t." sums, level -1, run over the whole
    // report.
    r.soma(QStringLiteral("g.frete"), QStringLiteral("FRETE_VALOR"), 0);
    r.soma(QStringLiteral("g.prestacao"), QStringLiteral("TOTAL_PRESTACAO"), 0);
    r.soma(QStringLiteral("t.frete"), QStringLiteral("FRETE_VALOR"), -1);
    r.soma(QStringLiteral("t.prestacao"), QStringLiteral("TOTAL_PRESTACAO"), -1);

    // One entry per printed column. valor marks the money columns, which are right-aligned and
    // formatted with kValor.
    struct Col { const char* titulo; const char* campo; double largura; bool valor; };
    const Col cols[] = {{"Data Emissão", "DATA", 17.5, false}, {"Conhecimento", "CONHECIMENTO", 18.5, false},
        {"Tipo Conhecimento", "TIPO_CONHECIMENTO", 24, false}, {"Frete R$", "FRETE_VALOR", 18, true},
        {"Prestação R$", "TOTAL_PRESTACAO", 19, true}, {"Data Pagto", "DATA_PAGAMENTO", 16, false},
        {"Gr.", "ROTA", 8, false}, {"Origem", "REM_CIDADE", 39, false}, {"Destino", "DEST_CIDADE", 39, false},
        {"Nota Fiscal", "NOTA_FISCAL", 24, false}, {"Placa", "VEIC_PLACA", 15, false}, {"Motorista", "MOTORISTA", 31, false}};
    const double fonte = 7;
    rel::Grupo& g = r.agrupaPor({QStringLiteral("TIPO_CONHECIMENTO")});
    g.repeteCabecalho = true;
    g.cabecalho = rel::Banda(7);
    r.detalhe = rel::Banda(7.4);
    double x = 0, xFrete = 0, xPrestacao = 0;
    bool valorAntes = false;
    for (const Col& c : cols) {
        // Data logo depois de valor alinhado à direita: um respiro entre os dois.
        if (valorAntes && !c.valor)
            x += 2;
        valorAntes = c.valor;
        auto t = rel::rotulo(QString::fromUtf8(c.titulo), x, 2, c.largura).negrito().tamanho(fonte);
        auto d = rel::campo(QLatin1String(c.campo), x, 0, c.largura, c.valor ? kValor : QString()).tamanho(fonte)
                     .chamado(QLatin1String(c.campo));
        if (c.valor) {
            t.aDireita();
            d.aDireita();
        }
        // O tipo ("ENT - FRETE AVULSO ...") quebra na segunda linha do detalhe em vez de ser cortado.
        if (QLatin1String(c.campo) == QLatin1String("TIPO_CONHECIMENTO"))
            d.quebraLinhas().alto(3.5);
        g.cabecalho << t;
        r.detalhe << d;
        if (QLatin1String(c.campo) == QLatin1String("FRETE_VALOR"))
            xFrete = x;
        if (QLatin1String(c.campo) == QLatin1String("TOTAL_PRESTACAO"))
            xPrestacao = x;
        // Origin and destination get a second line, at 3.5, under the name.
        if (QLatin1String(c.campo) == QLatin1String("REM_CIDADE"))
            r.detalhe << rel::campo(QStringLiteral("REM_COMP"), x, 3.5, c.largura).tamanho(fonte).chamado(QStringLiteral("REM_COMP"));
        if (QLatin1String(c.campo) == QLatin1String("DEST_CIDADE"))
            r.detalhe << rel::campo(QStringLiteral("DEST_COMP"), x, 3.5, c.largura).tamanho(fonte).chamado(QStringLiteral("DEST_COMP"));
        x += c.largura + 0.5;
    }
    g.cabecalho << rel::linha(0, 6.3, w, 0.2) << rel::linha(0, 0.5, w, 0.5).chamado(QStringLiteral("regraGrupo")).foraDaPlanilha();
    g.cabecalho.antesImprimir = [](rel::Contexto& c) {
        // The thick group rule is shown only above the separator's group.
        c.defineVisivel(QStringLiteral("regraGrupo"), c.texto(QStringLiteral("TIPO_CONHECIMENTO")) == kSeparador);
    };
    // A linha separadora sai como um fio.
    r.detalhe << rel::linha(0, 3.5, w, 0.5).chamado(QStringLiteral("regra")).foraDaPlanilha();
    QStringList nomes;
    for (const Col& c : cols)
        nomes << QLatin1String(c.campo);
    nomes << QStringLiteral("REM_COMP") << QStringLiteral("DEST_COMP");
    // On the separator row every field is hidden and only the rule is shown.
    r.detalhe.antesImprimir = [nomes](rel::Contexto& c) {
        const bool separador = c.texto(QStringLiteral("TIPO_CONHECIMENTO")) == kSeparador;
        for (const QString& n : nomes)
            c.defineVisivel(n, !separador);
        c.defineVisivel(QStringLiteral("regra"), separador);
    };

    // The separator's footer shows the period totals ("t.") and every other footer shows the group
    // subtotal ("g.").
    auto total = [](const char* grupo, const char* geral) {
        return [grupo, geral](const rel::Contexto& c) -> QVariant {
            const bool separador = c.texto(QStringLiteral("TIPO_CONHECIMENTO")) == kSeparador;
            return c.soma(QLatin1String(separador ? geral : grupo)).valor();
        };
    };
    g.rodape = rel::Banda(6);
    // The rule spans from the start of Frete to the end of Prestação: 80 + 19 − 61.5 = 37.5 wide.
    g.rodape << rel::linha(xFrete, 0.5, xPrestacao + 19 - xFrete, 0.2)
             << rel::expressao([](const rel::Contexto& c) -> QVariant {
                    return c.texto(QStringLiteral("TIPO_CONHECIMENTO")) == kSeparador ? QStringLiteral("Total Geral (PERIODO):")
                                                                                      : QStringLiteral("Sub-Total:");
                }, 0, 1, xFrete - 1).aDireita().negrito().tamanho(fonte)
             << rel::expressao(total("g.frete", "t.frete"), xFrete, 1, 18, kValor).aDireita().negrito().tamanho(fonte)
             << rel::expressao(total("g.prestacao", "t.prestacao"), xPrestacao, 1, 19, kValor).aDireita().negrito().tamanho(fonte);

    r.sumario = rel::Banda(8);
    // The closing summary prints the "t." totals, which include the negated lost and late rows.
    r.sumario << rel::linha(0, 1, w, 0.4) << rel::rotulo(QStringLiteral("Total Geral:"), 0, 2.5, xFrete - 1).aDireita().negrito()
              << rel::acumulador(QStringLiteral("t.frete"), xFrete, 2.5, 18, kValor).aDireita().negrito()
              << rel::acumulador(QStringLiteral("t.prestacao"), xPrestacao, 2.5, 19, kValor).aDireita().negrito();
    return r;
}
