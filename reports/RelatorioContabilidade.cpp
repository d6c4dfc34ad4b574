/*
 * Produces the monthly accounting report for one cargo type or all of them. confereFiltros must
 * pass first, because it parses the month field into m_numeroMes and m_ano. carregaDados then
 * reads these and fills m_tabela with the month's effective, non-cancelled freight documents,
 * followed by the month's entries. While loading, it adds the shown freight value into
 * m_faturamento. relatorio groups the table rows by TIPO_CONHECIMENTO with subtotals. Its summary
 * shows overall totals, the contra-CTRC totals, their difference, and the tax lines computed from
 * m_faturamento and the same month and year.
 */
#include "reports/RelatorioContabilidade.h"

#include "ui/Comandos.h"
#include "core/DadosTabelas.h"
#include "ui/TelaMensagem.h"
#include "ui/EditoresCampo.h"
#include "reports/CamposConsulta.h"
#include "reports/ImpostosContabilidade.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>

RF_TELA(TRelContabilidade)

namespace {
const QString kValor = QStringLiteral("###,##0.00");

// Column set shared by both sources: document rows leave REM_CIDADE and DEST_CIDADE unset, and
// entry rows leave FRETE_PESO and CONTRA_CTRC unset.
TabelaTrabalho tabelaContabilidade()
{
    using T = TipoCampo;
    return TabelaTrabalho{{QStringLiteral("SEQ"), T::Inteiro}, {QStringLiteral("DATA"), T::Data},
        {QStringLiteral("CONHECIMENTO"), T::Inteiro}, {QStringLiteral("TIPO_CONHECIMENTO"), T::Texto},
        {QStringLiteral("FRETE_VALOR"), T::Real}, {QStringLiteral("TOTAL_PRESTACAO"), T::Real},
        {QStringLiteral("DATA_PAGAMENTO"), T::Data}, {QStringLiteral("REM_CIDADE"), T::Texto},
        {QStringLiteral("DEST_CIDADE"), T::Texto}, {QStringLiteral("TIPO"), T::Texto}, {QStringLiteral("FRETE_PESO"), T::Real},
        {QStringLiteral("ROTA"), T::Texto}, {QStringLiteral("TIPO_CARGA"), T::Texto}, {QStringLiteral("CONTRA_CTRC"), T::Texto},
        {QStringLiteral("NewTipo"), T::Texto}};
}

// Valor de frete mostrado: o frete, ou o frete peso quando o frete não é positivo.
double freteMostrado(const rel::Contexto& c)
{
    // E.g. FRETE_VALOR 0 and FRETE_PESO 120 shows 120. Document rows already got this fallback
    // when loaded, so for them it yields FRETE_VALOR.
    const double frete = c.numero(QStringLiteral("FRETE_VALOR"));
    return frete > 0 ? frete : c.numero(QStringLiteral("FRETE_PESO"));
}

bool contra(const rel::Contexto& c)
{
    // CONTRA_CTRC holds the first character of contra_ctrc, and only "S" counts as contra.
    return c.texto(QStringLiteral("CONTRA_CTRC")) == QLatin1String("S");
}
}

TRelContabilidade::TRelContabilidade(QWidget* parent)
    : TRelatorioBase(QStringLiteral("Relatório Contabilidade"), parent)
    , m_tabela(tabelaContabilidade())
{
    // The 99/9999 mask makes the text month slash year, which contabilidade::leMes parses in
    // confereFiltros.
    m_mes = adicionaTexto(QStringLiteral("Mês:"), {}, 8);
    m_mes->setInputMask(mascaraEntradaQt(QStringLiteral("99/9999")));
    m_situacao = adicionaOpcoes(QStringLiteral("Conhecimentos:"),
        {QStringLiteral("Em Aberto"), QStringLiteral("Pagos"), QStringLiteral("Todos")}, Todos);
    // The cargo-type combo is placed by hand on a new grid row: the label goes right-aligned in
    // column 0 and the combo spans columns 1 and 2.
    m_tipoCarga = new QComboBox(this);
    m_tipoCarga->setMinimumWidth(220);
    auto* rotulo = new QLabel(QStringLiteral("Tipo Carga"), this);
    rotulo->setBuddy(m_tipoCarga);
    const int linha = grade()->rowCount();
    grade()->addWidget(rotulo, linha, 0, Qt::AlignRight | Qt::AlignVCenter);
    grade()->addWidget(m_tipoCarga, linha, 1, 1, 2);
    m_todosTipos = adicionaMarca(QStringLiteral("Todos Tipos de Carga"));
    // The status label shows the current loading phase and is cleared when loading ends.
    m_status = new QLabel(this);
    grade()->addWidget(m_status, grade()->rowCount(), 1, 1, 2);
    adicionaProgresso();
    carregaTiposCarga();
}

// Reloads the cargo types on every show so types added elsewhere appear.
void TRelContabilidade::showEvent(QShowEvent* e)
{
    TRelatorioBase::showEvent(e);
    carregaTiposCarga();
}

void TRelContabilidade::carregaTiposCarga()
{
    // Without a connected database the combo and m_tipos keep what they had, and so does a failed
    // query below.
    if (!Dados() || !Dados()->conectado())
        return;
    // The selection is remembered by id, not index, because the list is rebuilt in description
    // order.
    const QVariant atual = m_tipoCarga->currentData();
    QSqlQuery q(Dados()->Conexao());
    if (!q.exec(QStringLiteral("select ID_TIPO_CARGA,DESCRICAO from tipo_carga order by DESCRICAO")))
        return;
    m_tipoCarga->clear();
    m_tipos.clear();
    while (q.next()) {
        m_tipoCarga->addItem(q.value(1).toString(), q.value(0));
        m_tipos.insert(q.value(0).toLongLong(), q.value(1).toString());
    }
    // If the old id is gone, findData gives -1 and nothing is selected, which confereFiltros
    // rejects unless all types is ticked.
    m_tipoCarga->setCurrentIndex(atual.isValid() ? m_tipoCarga->findData(atual) : -1);
}

qint64 TRelContabilidade::tipoEscolhido() const
{
    // Returns 0 for "no filter"; both queries add the id_tipo_carga condition only when the value
    // is above 0.
    return m_todosTipos->isChecked() || m_tipoCarga->currentIndex() < 0 ? 0 : m_tipoCarga->currentData().toLongLong();
}

bool TRelContabilidade::confereFiltros()
{
    // The type check comes before the month check, so a missing type is reported first.
    if (!m_todosTipos->isChecked() && m_tipoCarga->currentIndex() < 0) {
        avisa(QStringLiteral("Informe o Tipo de Carga!"), m_tipoCarga);
        return false;
    }
    // Mês inválido para antes da consulta, com a mensagem da conversão da data.
    if (!contabilidade::leMes(m_mes->text(), &m_numeroMes, &m_ano)) {
        avisa(filtro::mensagemDataInvalida(m_mes->displayText()), m_mes, tituloErro());
        return false;
    }
    return true;
}

MontaConsulta TRelContabilidade::consultaConhecimentos(const QString& mes, Situacao s, qint64 tipoCarga)
{
    MontaConsulta c;
    c << QStringLiteral("select contra_ctrc,id_tipo_carga,data,conhecimento,tipo_conhecimento,frete_valor,frete_peso,"
                        "total_prestacao,data_pagamento,id_rota,id_remetente from conhecimentos")
      << QStringLiteral("where mes=:Mes") << QStringLiteral("and (anulado=\"\" or anulado is null)")
      << QStringLiteral("and efetivado=\"S\"");
    // Em aberto: PAGO vazio ou nunca marcado.
    if (s == EmAberto)
        c << QStringLiteral("AND (PAGO=\"\" or PAGO is null)");
    else if (s == Pagos)
        c << QStringLiteral("AND PAGO=\"S\"");
    if (tipoCarga > 0)
        c.codigo(QStringLiteral(" AND id_tipo_carga="), tipoCarga);
    // The order by document type matches the grouping by TIPO_CONHECIMENTO in relatorio.
    c << QStringLiteral(" ORDER BY TIPO_CONHECIMENTO,CONHECIMENTO");
    c.liga(QStringLiteral("Mes"), mes);
    return c;
}

// Entries are filtered only by month and, optionally, cargo type, in insertion order.
MontaConsulta TRelContabilidade::consultaEntradas(const QString& mes, qint64 tipoCarga)
{
    MontaConsulta c;
    c << QStringLiteral("select id_tipo_carga,data_lancamento,rps,valor,valor_pago,data_pagamento,id_grupo,tipo,"
                        "observacoes from lcto_entradas")
      << QStringLiteral("where mes_ano=:Mes");
    if (tipoCarga > 0)
        c.codigo(QStringLiteral(" AND id_tipo_carga="), tipoCarga);
    c << QStringLiteral(" ORDER BY id_lcto_entrada");
    c.liga(QStringLiteral("Mes"), mes);
    return c;
}

bool TRelContabilidade::carregaDados()
{
    // Clearing the table and the billing total first means a second run does not add onto the
    // previous one.
    m_tabela.esvazia();
    m_faturamento.zera();
    // Refreshes m_tipos so the NewTipo descriptions match the current cargo types.
    carregaTiposCarga();
    QSqlQuery q(Dados()->Conexao());
    QHash<QString, QString> indices;
    // Maps each entry type description to its accounting flag. Rows come by descending id and
    // QHash::insert overwrites, so with a repeated description the lowest id's flag wins.
    if (!q.exec(QStringLiteral("select DESCRICAO,IND_CONTABILIDADE from tipos_entradas order by ID_TIPO_ENTRADA desc"))) {
        MostraErro(q.lastError().text());
        return false;
    }
    while (q.next())
        indices.insert(q.value(0).toString(), q.value(1).toString());
    // Zero-pads the month to two digits, e.g. month 3 becomes "03", followed by a slash and the
    // year.
    const QString mes = QStringLiteral("%1/%2").arg(m_numeroMes, 2, 10, QLatin1Char('0')).arg(m_ano);
    const qint64 tipo = tipoEscolhido();
    // A null id stays empty; an id not in m_tipos gives an empty description.
    const auto tipoCarga = [this](const QVariant& id) {
        return id.isNull() ? QVariant() : QVariant(m_tipos.value(id.toLongLong()));
    };

    m_status->setText(QStringLiteral("Gerando Conhecimentos"));
    if (!abre(consultaConhecimentos(mes, Situacao(m_situacao->checkedId()), tipo), q))
        return false;
    // Document rows are numbered from 1.
    int seq = 1;
    const CamposConsulta campo(q);
    // An interruption stops the loop early, and the method carries on to the entries.
    while (q.next() && !interrompida()) {
        const double freteValor = campo(QStringLiteral("frete_valor")).toDouble();
        // The same fallback as freteMostrado, applied once here so the table and m_faturamento
        // both hold the shown value.
        const double frete = freteValor > 0 ? freteValor : campo(QStringLiteral("frete_peso")).toDouble();
        m_tabela.anexa({{QStringLiteral("SEQ"), seq++}, {QStringLiteral("TIPO"), QStringLiteral("X")},
            {QStringLiteral("ROTA"), campo(QStringLiteral("id_remetente")).toString().left(10)},
            {QStringLiteral("DATA"), campo(QStringLiteral("data"))},
            {QStringLiteral("CONHECIMENTO"), campo(QStringLiteral("conhecimento"))},
            {QStringLiteral("TIPO_CONHECIMENTO"), campo(QStringLiteral("tipo_conhecimento"))},
            {QStringLiteral("FRETE_VALOR"), frete}, {QStringLiteral("FRETE_PESO"), campo(QStringLiteral("frete_peso"))},
            {QStringLiteral("TOTAL_PRESTACAO"), campo(QStringLiteral("total_prestacao"))},
            {QStringLiteral("DATA_PAGAMENTO"), campo(QStringLiteral("data_pagamento"))},
            {QStringLiteral("TIPO_CARGA"), campo(QStringLiteral("id_tipo_carga")).toString().left(30)},
            {QStringLiteral("NewTipo"), tipoCarga(campo(QStringLiteral("id_tipo_carga")))},
            {QStringLiteral("CONTRA_CTRC"), campo(QStringLiteral("contra_ctrc")).toString().left(1)}});
        m_faturamento += frete;
        avancaProgresso();
    }

    m_status->setText(QStringLiteral("Gerando Entradas"));
    if (!abre(consultaEntradas(mes, tipo), q))
        return false;
    // Entry rows are numbered from 999999, apart from the document numbers.
    seq = 999999;
    const CamposConsulta campoEntrada(q);
    while (q.next() && !interrompida()) {
        // An unknown entry type gives an empty flag, and then both money fields stay null.
        const QString indice = indices.value(campoEntrada(QStringLiteral("tipo")).toString());
        const QVariant valor = campoEntrada(QStringLiteral("valor"));
        QVariant frete, prestacao;
        // Flag 1 counts the value only as prestação; flag 2 counts it as both prestação and
        // freight. E.g. a value of 50 with flag 2 adds 50 to m_faturamento, and with flag 1 adds
        // nothing.
        if (indice == QLatin1String("1") || indice == QLatin1String("2"))
            prestacao = valor;
        if (indice == QLatin1String("2"))
            frete = valor;
        m_tabela.anexa({{QStringLiteral("SEQ"), seq++}, {QStringLiteral("TIPO"), QStringLiteral("X")},
            {QStringLiteral("ROTA"), campoEntrada(QStringLiteral("id_grupo")).toString().left(10)},
            {QStringLiteral("DATA"), campoEntrada(QStringLiteral("data_lancamento"))},
            {QStringLiteral("CONHECIMENTO"), campoEntrada(QStringLiteral("rps"))},
            {QStringLiteral("TIPO_CONHECIMENTO"), QStringLiteral("Entrada")}, {QStringLiteral("FRETE_VALOR"), frete},
            {QStringLiteral("TOTAL_PRESTACAO"), prestacao},
            {QStringLiteral("DATA_PAGAMENTO"), campoEntrada(QStringLiteral("data_pagamento"))},
            {QStringLiteral("REM_CIDADE"), campoEntrada(QStringLiteral("tipo")).toString().left(40)},
            {QStringLiteral("DEST_CIDADE"), campoEntrada(QStringLiteral("observacoes")).toString().left(40)},
            {QStringLiteral("TIPO_CARGA"), campoEntrada(QStringLiteral("id_tipo_carga")).toString().left(30)},
            {QStringLiteral("NewTipo"), tipoCarga(campoEntrada(QStringLiteral("id_tipo_carga")))}});
        m_faturamento += frete.toDouble();
        avancaProgresso();
    }
    // The status is cleared only on a complete pass; an early return from a failed open leaves the
    // phase text shown.
    m_status->clear();
    return true;
}

rel::Relatorio TRelContabilidade::relatorio()
{
    rel::Relatorio r;
    r.titulo = QStringLiteral("Relatório - Contabilidade");
    r.fonte = &m_tabela;
    const char* situacoes[] = {" - Em Aberto", " - Pagos", " - Todos"};
    r.linhasFiltro << QStringLiteral("Mês: ") + m_mes->displayText() + QLatin1String(situacoes[m_situacao->checkedId()])
            + (m_todosTipos->isChecked() ? QStringLiteral(" - Todos Tipos") : QStringLiteral(" - ") + m_tipoCarga->currentText());
    const double w = r.larguraUtil();
    const double fonte = 7.5;

    // Level 0 makes g.* the per-type subtotals for the group footer. Note that g.frete sums
    // freteMostrado while t.frete below sums FRETE_VALOR as stored.
    r.somaExpressao(QStringLiteral("g.frete"), [](const rel::Contexto& c) { return freteMostrado(c); }, 0);
    r.soma(QStringLiteral("g.prestacao"), QStringLiteral("TOTAL_PRESTACAO"), 0);
    // These sums have no level and feed the summary.
    r.soma(QStringLiteral("t.frete"), QStringLiteral("FRETE_VALOR"));
    r.soma(QStringLiteral("t.prestacao"), QStringLiteral("TOTAL_PRESTACAO"));
    // The contra sums count only rows marked "S", so the real billing can subtract them.
    r.somaExpressao(QStringLiteral("c.frete"), [](const rel::Contexto& c) {
        return contra(c) ? c.numero(QStringLiteral("FRETE_VALOR")) : 0.0;
    });
    r.somaExpressao(QStringLiteral("c.prestacao"), [](const rel::Contexto& c) {
        return contra(c) ? c.numero(QStringLiteral("TOTAL_PRESTACAO")) : 0.0;
    });

    // Colunas: x e largura.
    const double xData = 0, xTipo = 20, xConh = 62, xTipoConh = 84, xFrete = 114, xPrest = 140, xPagto = 168, xContra = 188;
    // Repeating the header reprints the column titles on each page a type group continues onto.
    rel::Grupo& g = r.agrupaPor({QStringLiteral("TIPO_CONHECIMENTO")});
    g.repeteCabecalho = true;
    g.cabecalho = rel::Banda(8);
    g.cabecalho << rel::rotulo(QStringLiteral("Data Emissão"), xData, 2, 19).negrito().tamanho(fonte)
                << rel::rotulo(QStringLiteral("Tipo de Carga"), xTipo, 2, 41).negrito().tamanho(fonte)
                << rel::rotulo(QStringLiteral("Conhecimento"), xConh, 2, 21).negrito().tamanho(fonte)
                << rel::rotulo(QStringLiteral("Tipo Conhecimento"), xTipoConh, 2, 29).negrito().tamanho(fonte)
                << rel::rotulo(QStringLiteral("Frete R$"), xFrete, 2, 25).negrito().aDireita().tamanho(fonte)
                << rel::rotulo(QStringLiteral("Prestação R$"), xPrest, 2, 25).negrito().aDireita().tamanho(fonte)
                << rel::rotulo(QStringLiteral("Data Pagto"), xPagto, 2, 19).negrito().tamanho(fonte)
                << rel::linha(0, 6.8, w, 0.2);
    r.detalhe = rel::Banda(4);
    r.detalhe << rel::campo(QStringLiteral("DATA"), xData, 0, 19).tamanho(fonte)
              << rel::campo(QStringLiteral("NewTipo"), xTipo, 0, 41).tamanho(fonte)
              << rel::campo(QStringLiteral("CONHECIMENTO"), xConh, 0, 21).tamanho(fonte)
              << rel::campo(QStringLiteral("TIPO_CONHECIMENTO"), xTipoConh, 0, 29).tamanho(fonte)
              << rel::expressao([](const rel::Contexto& c) { return QVariant(freteMostrado(c)); }, xFrete, 0, 25, kValor)
                     .aDireita().tamanho(fonte)
              << rel::campo(QStringLiteral("TOTAL_PRESTACAO"), xPrest, 0, 25, kValor).aDireita().tamanho(fonte)
              << rel::campo(QStringLiteral("DATA_PAGAMENTO"), xPagto, 0, 19).tamanho(fonte)
              << rel::expressao([](const rel::Contexto& c) { return QVariant(contra(c) ? QStringLiteral("*") : QString()); },
                     xContra, 0, 4).tamanho(fonte);
    g.rodape = rel::Banda(6);
    // The rule spans only the two money columns, from xFrete 114 to xPrest + 25 = 165.
    g.rodape << rel::linha(xFrete, 0.5, xPrest + 25 - xFrete, 0.2)
             << rel::rotulo(QStringLiteral("Sub-Total:"), xTipoConh, 1, 29).aDireita().negrito().tamanho(fonte)
             << rel::acumulador(QStringLiteral("g.frete"), xFrete, 1, 25, kValor).aDireita().negrito().tamanho(fonte)
             << rel::acumulador(QStringLiteral("g.prestacao"), xPrest, 1, 25, kValor).aDireita().negrito().tamanho(fonte);

    // Sumário: totais, contra-CTRC, faturamento real e a tabela dos impostos.
    auto real = [](const char* total, const char* contraCtrc) {
        // Produces total minus contra, e.g. t.frete 1000 and c.frete 150 give 850.
        return [total, contraCtrc](const rel::Contexto& c) -> QVariant {
            return (c.soma(QLatin1String(total)) - c.soma(QLatin1String(contraCtrc))).valor();
        };
    };
    rel::Banda& s = r.sumario;
    // y advances by row in each summary block, and the tax rows below continue from it.
    double y = 2;
    s << rel::linha(0, 1, w, 0.4)
      << rel::rotulo(QStringLiteral("Sub-Total:"), xData, y, xFrete - 1).aDireita().negrito()
      << rel::acumulador(QStringLiteral("t.frete"), xFrete, y, 25, kValor).aDireita().negrito()
      << rel::acumulador(QStringLiteral("t.prestacao"), xPrest, y, 25, kValor).aDireita().negrito();
    y += 5;
    s << rel::rotulo(QStringLiteral("Contra - CTRC"), xData, y, xFrete - 1).aDireita().negrito()
      << rel::acumulador(QStringLiteral("c.frete"), xFrete, y, 25, kValor).aDireita()
      << rel::acumulador(QStringLiteral("c.prestacao"), xPrest, y, 25, kValor).aDireita();
    y += 5;
    s << rel::rotulo(QStringLiteral("Total do Faturamento Real:"), xData, y, xFrete - 1).aDireita().negrito()
      << rel::expressao(real("t.frete", "c.frete"), xFrete, y, 25, kValor).aDireita().negrito()
      << rel::expressao(real("t.prestacao", "c.prestacao"), xPrest, y, 25, kValor).aDireita().negrito();
    y += 9;
    const double xDesc = 40, xVenc = 100, xImp = 125;
    s << rel::rotulo(QStringLiteral("Descrição"), xDesc, y, 55).negrito() << rel::rotulo(QStringLiteral("Vencimento"), xVenc, y, 22).negrito()
      << rel::rotulo(QStringLiteral("Valor R$"), xImp, y, 25).negrito().aDireita() << rel::linha(xDesc, y + 4.3, xImp + 25 - xDesc, 0.2);
    y += 5.5;
    // Taxes come from the billing accumulated in carregaDados and the parsed month and year. Each
    // value is captured by copy, so every row keeps its own amount.
    for (const contabilidade::Imposto& i : contabilidade::impostos(m_faturamento, m_numeroMes, m_ano)) {
        s << rel::rotulo(i.descricao, xDesc, y, 55) << rel::rotulo(formataData(i.vencimento), xVenc, y, 22)
          << rel::expressao([v = i.valor](const rel::Contexto&) { return QVariant(v); }, xImp, y, 25, kValor).aDireita();
        y += 4.5;
    }
    // The height is set last so the band fits however many taxes were listed, e.g. three taxes end
    // at y = 40, giving height 42.
    s.altura = y + 2;
    return r;
}
