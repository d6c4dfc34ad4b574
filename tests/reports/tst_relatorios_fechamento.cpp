// Relatórios de fechamento do mês sobre poucas linhas: cliente, motorista,
// financeiro e contabilidade. Os valores são lidos das páginas prontas.
#include "reports/ImpostosContabilidade.h"
#include "reports/RelatorioContabilidade.h"
#include "reports/RelatorioFechamento.h"
#include "reports/RelatorioFinanceiro.h"
#include "reports/TelaRelMotorista.h"
#include "tests/AmbienteTelas.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>

namespace {
const char* const kCarga[] = {
    "insert into transportadores (ID_TRANSPORTADOR, NOME) values (1, 'TRANSP UM'), (2, 'TRANSP DOIS')",
    "insert into clientes (ID_CLIENTE, RAZAO) values (1, 'ALFA LTDA'), (2, 'Bom Preco SA'), (3, 'GAMA')",
    "insert into veiculos (ID_VEICULO, PLACA1, TIPO) values (1, 'AAA1111', 'Simples'), (2, 'BBB2222', 'Trucada'),"
    " (3, 'CCC3333', 'Cavalo')",
    // rota 1 com ICMS de 12% e diária; 2 sem ICMS; 3 com alíquota de 100% (sem ICMS por dentro)
    "insert into rotas (ID_ROTA, ID_CLIENTE, ORIGEM, DESTINO, INDICE_ICM, DIARIA_TRANSP) values "
    "(1, 1, 'CURITIBA', 'SANTOS', 12, 50), (2, 2, 'LAPA', 'SANTOS', 0, 0), (3, 3, 'LAPA', 'ITAJAI', 100, 0)",
    "insert into lancamentos (ID_LANCAMENTO, ID_TRANSPORTADOR, PLACA_FRETE, DATA_LANCAMENTO, ID_ROTA, KM_TRANSP,"
    " VALOR_TRANSP, PEDAGIO_TRANSP, IND_DIARIA, IND_CONSIDERAR) values "
    "(1, 1, 'AAA1111', '2014-01-02', 1, 100, 880, 10, 'S', 'N'), "
    "(2, 1, 'AAA1111', '2014-01-03', 1, 200, 1760, 20, 'N', ''), "
    "(3, 1, 'AAA1111', '2014-01-04', 1, 100, 1000, 0, 'N', NULL), "
    "(4, 1, 'AAA1111', '2014-01-05', 1, 0, 300, 5, 'N', 'N'), "
    "(5, 1, '', '2014-01-05', 1, 10, 1000, 5, 'S', 'N'), "
    "(6, 1, 'ZZZ9999', '2014-01-05', 1, 10, 1000, 5, 'S', 'N'), "
    "(7, 1, 'CCC3333', '2014-01-06', 1, 50, 440, 7, 'S', 'N'), "
    "(8, 1, 'BBB2222', '2014-01-07', 2, 100, 500, 30, 'N', 'N'), "
    "(9, 1, 'AAA1111', '2014-01-08', 3, 10, 100, 0, 'N', 'N'), "
    "(10, 1, 'AAA1111', '2014-01-09', 1, 10, 999, 9, 'N', 'S'), "
    "(11, 2, 'AAA1111', '2014-01-09', 1, 10, 999, 9, 'N', 'N'), "
    "(12, 1, 'AAA1111', '2014-02-01', 1, 10, 999, 9, 'N', 'N')",
    // financeiro e contabilidade
    "insert into tipos_entradas (ID_TIPO_ENTRADA, DESCRICAO, IND_FINANCEIRO, IND_CONTABILIDADE) values "
    "(1, 'FRETE', '2', '2'), (2, 'ARMAZENAGEM', '1', '1'), (3, 'OUTROS', '0', '0')",
    "insert into tipo_carga (ID_TIPO_CARGA, DESCRICAO) values (1, 'GRAOS'), (2, 'FRIOS')",
    "insert into grupos_clientes (ID_GRUPO_CLIENTE, DESCRICAO) values (1, 'GRUPO A')",
    "insert into motoristas (ID_MOTORISTA, NOME) values (1, 'JOAO DA SILVA')",
    "insert into conhecimentos (ID_CONHECIMENTO, CONHECIMENTO, TIPO_CONHECIMENTO, DATA, DATA_PAGAMENTO, EFETIVADO,"
    " ANULADO, PAGO, FRETE_VALOR, FRETE_PESO, TOTAL_PRESTACAO, VALOR_PAGO, ATRASADO, PERDIDO, ID_REMETENTE, REM_NOME,"
    " REM_CIDADE, REM_UF, MES, CONTRA_CTRC, ID_TIPO_CARGA) values "
    "(1, 101, 'CTRC', '2013-12-05', '2014-01-20', 'S', '', 'S', 1000, 0, 1100, 1050, 'N', 'N', 1, 'ALFA', 'CURITIBA', 'PR', '12/2013', 'N', 1), "
    "(2, 102, 'CTRC', '2013-12-06', '2014-01-21', 'S', NULL, 'S', 0, 400, 450, 450, NULL, NULL, 1, 'ALFA', 'CURITIBA', 'PR', '12/2013', 'S', 1), "
    "(3, 103, 'CTRC', '2013-12-07', '2014-01-21', 'S', 'S', 'S', 999, 0, 999, 999, 'N', 'N', 1, 'ALFA', 'CURITIBA', 'PR', '12/2013', 'N', 1), "
    "(4, 104, 'NFS', '2013-12-08', '2014-01-22', 'S', '', 'S', 150, 0, 200, 200, 'S', 'S', 1, 'BETA', 'LAPA', 'PR', '12/2013', 'N', 1), "
    "(5, 105, 'CTRC', '2013-12-09', '2014-01-23', 'S', '', 'S', 300, 0, 300, 300, 'S', 'N', 1, 'BETA', 'LAPA', 'PR', '12/2013', 'N', 1), "
    "(6, 106, 'CTRC', '2013-12-10', NULL, 'S', '', NULL, 500, 0, 500, 0, 'N', 'N', 1, 'BETA', 'LAPA', 'PR', '12/2013', 'N', 1), "
    "(7, 107, 'CTRC', '2013-12-11', NULL, 'S', '', '', 250, 0, 250, 0, 'N', 'N', 1, 'BETA', 'LAPA', 'PR', '12/2013', 'N', 1), "
    "(8, 108, 'CTRC', '2013-12-11', NULL, 'N', '', '', 777, 0, 777, 0, 'N', 'N', 1, 'BETA', 'LAPA', 'PR', '12/2013', 'N', 1)",
    // resumo do motorista 1 em abril de 2014
    "insert into tabelas (ID_TABELA, DESCRICAO, SIMPRES_MOTOR, TRUCADA_MOTOR, BITREM_MOTOR, ST_MOTOR, TT_MOTOR) values "
    "(1, 'TAB', 1.5, 1.7, 2.1, 1.1, 1.3)",
    "insert into veiculos (ID_VEICULO, PLACA1, TIPO) values (4, 'DDD4444', 'Trucada Terceiro')",
    "insert into rotas (ID_ROTA, ID_CLIENTE, ORIGEM, DESTINO, ID_TABELA) values (4, 1, 'CURITIBA', 'SANTOS', 1)",
    "insert into lancamentos (ID_LANCAMENTO, ID_TRANSPORTADOR, ID_MOTORISTA, PLACA_FRETE, DATA_LANCAMENTO,"
    " DATA_REFERENCIA, ID_ROTA, ORIGEM, DESTINO, KM_MOTOR, VALOR_MOTOR, PEDAGIO_TRANSP, IND_DIARIA, VLR_DIARIA_MOTOR,"
    " VALOR_DESPESAS, PEDAGIO_REAL, IND_CONSIDERAR, IND_DESCONTO) values "
    "(20, 1, 1, 'AAA1111', '2014-04-01', '2014-04-01', 4, 'CURITIBA', 'SANTOS', 100, 150, 10, 'S', 40, 25, 12, 'S', 'N'), "
    "(21, 1, 1, 'DDD4444', '2014-04-02', '2014-04-02', 4, 'CURITIBA', 'SANTOS', 200, 260, 0, 'N', 40, 0, 0, 'N', NULL), "
    "(22, 1, 1, 'CCC3333', '2014-04-03', '2014-04-03', 1, 'LAPA', 'ITAJAI', 50, 60, 0, NULL, 0, 0, 0, NULL, ''), "
    "(23, 1, 1, 'BBB2222', '2014-04-04', '2014-04-04', 4, 'LAPA', 'ITAJAI', 70, 80, 0, 'N', 0, 0, 0, 'N', 'S')",
    "insert into acertos (ID_ACERTO, DESCRICAO, TIPO) values (1, 'ADIANTAMENTO', 'D'), (2, 'PREMIO', 'C')",
    "insert into acertos_motorista (ID_ACERTO_MOTORISTA, ID_MOTORISTA, DATA_LANCAMENTO, ID_ACERTO, VALOR) values "
    "(1, 1, '2014-04-02', 1, 100), (2, 1, '2014-04-02', 1, 50), (3, 1, '2014-04-03', 2, 10), (4, 1, '2014-04-04', 2, 10), "
    "(5, 1, '2014-04-05', 2, 10), (6, 1, '2014-04-06', 2, 10), (7, 1, '2014-04-07', 2, 10), (8, 1, '2014-04-08', 2, 10), "
    "(9, 1, '2014-04-09', 2, 10), (10, 1, '2014-04-10', 2, 10), (11, 1, '2014-04-11', 2, 10), (12, 1, '2014-04-12', 7, 5), "
    "(13, 2, '2014-04-12', 2, 999)",
    "insert into caixas (ID_CAIXA, DESCRICAO, TIPO) values (1, 'VALE', 'D'), (2, 'IMPORTADO', 'V'), (3, 'CARTAO', 'C'),"
    " (4, 'OUTRO', 'O')",
    "insert into lcto_caixa (ID_LCTO_CAIXA, ID_CAIXA, DATA_MOV, VALOR, DEB_CRE, ID_MOTORISTA) values "
    "(1, 1, '2014-04-06', 50, 'Saída', 1), (2, 2, '2014-04-05', 100, 'Saída', 1), (3, 1, '2014-04-07', 20, 'Entrada', 1), "
    "(4, 3, '2014-04-03', 300, 'Entrada', 1), (5, 3, '2014-04-08', 80, 'Saída', 1), (6, 4, '2014-04-08', 999, 'Saída', 1), "
    "(7, NULL, '2014-04-08', 999, 'Saída', 1)",
    "insert into saldos_cartoes (ID_SALDO_CARTAO, ID_MOTORISTA, DATA, VALOR) values "
    "(1, 1, '2014-03-25', 90), (2, 1, '2014-03-20', 70), (3, 1, '2014-04-20', 180), (4, 1, '2014-04-15', 200)",
    "insert into lcto_entradas (ID_LCTO_ENTRADA, RPS, TIPO, VALOR, VALOR_PAGO, DATA_LANCAMENTO, DATA_PAGAMENTO,"
    " ID_MOTORISTA, SITUACAO, ID_GRUPO, MES_ANO, ID_TIPO_CARGA, OBSERVACOES) values "
    "(1, 501, 'FRETE', 250, 650, '2013-12-02', '2014-01-10', 1, '', 1, '12/2013', 1, 'OBS 1'), "
    "(2, 502, 'OUTROS', 90, 90, '2013-12-03', '2014-01-11', NULL, NULL, 1, '12/2013', 1, NULL), "
    "(3, 503, 'ARMAZENAGEM', 80, 80, '2013-12-04', '2014-01-12', NULL, 'P', 1, '12/2013', 1, NULL), "
    "(4, 504, 'FRETE', 60, 60, '2013-12-05', '2014-01-13', NULL, 'A', 1, '11/2013', 1, NULL)"};

// Textos não vazios de cada página, sem a data e hora de preparação, juntos por '|'.
QStringList paginas(const rel::Documento& d)
{
    // Anchored to the whole string, so only a text that is exactly a dd/mm/yyyy hh:mm:ss stamp is
    // dropped; removing it lets two generations of the same report compare equal. Static so the
    // pattern is compiled once.
    static const QRegularExpression hora(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d$"));
    QStringList r;
    for (const rel::Pagina& p : d.paginas) {
        QStringList t;
        for (const QString& s : p.textos())
            if (!s.trimmed().isEmpty() && !hora.match(s).hasMatch())
                t << s;
        // Each page becomes one string, even when none of its texts survive, so the list size
        // equals the page count.
        r << t.join(QLatin1Char('|'));
    }
    return r;
}
}

// Each test fills a report screen's filters, calls gerar() and checks the '|'-joined texts of the
// captured document. Generated documents reach m_docs through the preview hook, not through a
// window.
class TstRelatoriosFechamento : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void fechamento();
    void fechamentoDiariasDigitadas_data();
    void fechamentoDiariasDigitadas();
    void fechamentoVazioERepetido();
    void financeiro();
    void financeiroSecoes_data();
    void financeiroSecoes();
    void impostos_data();
    void impostos();
    void contabilidade();
    void contabilidadeFiltros_data();
    void contabilidadeFiltros();
    void resumoMotorista();
    void resumoMotoristaFiltros_data();
    void resumoMotoristaFiltros();

private:
    bool gera(TRelatorioBase& tela);
    void periodo(FiltroPeriodo* p, const QString& a, const QString& b);
    void fechamento(TRelFechamento& t, const QString& diarias);

    // Owns the test database connection and collects the messages that screens show; tests compare
    // those messages when generation fails.
    BancoTeste::AmbienteTelas m_amb;
    // Cleared before every test function and data row, so first(), last() and [0]/[1] only see
    // documents from the current one.
    QVector<rel::Documento> m_docs;
};

void TstRelatoriosFechamento::initTestCase()
{
    // Must come before any SQL, because every test depends on the rows loaded below.
    RF_REQUER_SERVIDOR();
    QString erro;
    // Starting the environment reports failure through erro, which becomes the failure text.
    QVERIFY2(m_amb.inicia(QStringLiteral("fechamentos"), &erro), qPrintable(erro));
    QSqlQuery q(m_amb.dados->Conexao());
    // Rows load in array order; the second batch of veiculos, rotas and lancamentos reuses tables
    // already filled, so order matters only for readability, not for keys.
    for (const char* sql : kCarga)
        QVERIFY_SQL(q, exec(QString::fromUtf8(sql)));
    // The hook replaces the preview window with an append to m_docs; the screen pointer is
    // ignored.
    TRelatorioBase::defineDestinoPrevia([this](const rel::Documento& d, TRelatorioBase*) { m_docs << d; });
}

void TstRelatoriosFechamento::cleanupTestCase()
{
    // Clearing the hook before shutdown keeps any later report from calling a lambda that captures
    // this object.
    TRelatorioBase::defineDestinoPrevia(nullptr);
    m_amb.encerra();
}

void TstRelatoriosFechamento::init()
{
    // Messages from an earlier data row would otherwise make the exact QStringList comparisons
    // fail.
    m_amb.mensagens.clear();
    m_docs.clear();
}

bool TstRelatoriosFechamento::gera(TRelatorioBase& tela)
{
    // Returns gerar()'s result: false when validation or parsing rejects the filters, with the
    // reason left in m_amb.mensagens.
    return tela.gerar();
}

void TstRelatoriosFechamento::periodo(FiltroPeriodo* p, const QString& a, const QString& b)
{
    // Dates are typed as dd/mm/yyyy text, the same way a user fills the two edits.
    p->inicial->setText(a);
    p->final->setText(b);
}

void TstRelatoriosFechamento::fechamento(TRelFechamento& t, const QString& diarias)
{
    // January 2014 for transporter 1 selects launches 1 to 9; 10 (IND_CONSIDERAR 'S'), 11
    // (transporter 2) and 12 (February) must stay out.
    periodo(t.periodo(), QStringLiteral("01/01/2014"), QStringLiteral("31/01/2014"));
    t.transportador()->combo->defineValor(QStringLiteral("1"));
    t.diarias()->setText(diarias);
}

void TstRelatoriosFechamento::fechamento()
{
    TRelFechamento t;
    fechamento(t, QStringLiteral("0"));
    // On failure the joined messages become the diagnostic text.
    QVERIFY2(gera(t), qPrintable(m_amb.mensagens.join(QLatin1Char('\n'))));
    const QStringList p = paginas(m_docs.last());
    // Clients 1, 2 and 3 each own one route used in January (routes 1, 2, 3), hence three pages.
    QCOMPARE(p.size(), 3); // uma página por cliente; o resumo fica na última
    QVERIFY(p[0].contains(QStringLiteral("Fechamento Cliente|Periodo: 01/01/2014 até 31/01/2014")));
    QVERIFY(p[0].contains(QStringLiteral("Cliente:|1|ALFA LTDA|SIMPLES")));
    QVERIFY(p[0].contains(QStringLiteral("Pegádio|SIMPLES TERCEIRO")));
    // Below, launches 1 and 2 share 8,800 R$/km (880/100 and 1760/200) and merge into 300 km,
    // 2.640,00 and 30,00 toll; launch 3 (1000/100) gives 10,000; launch 4 has 0 km. Page totals
    // are 400 km, 3.940,00, 35,00. ICMS uses base 3.940 + 440 (the Cavalo launch 7) = 4.380; 4.380
    // / 0,88 − 4.380 = 597,27. Diárias: launches 1 and 7 × 50 = 100,00; launches 5 and 6 are
    // excluded by their plates. Total 3.940 + 35 + 100 + 597,27 = 4.672,27.
    QVERIFY(p[0].contains(QStringLiteral("KM|Valor R$|R$/Km|Pedágio|Placa")));
    // Mesma taxa por km numa linha; outra taxa noutra; km 0 na linha de taxa 0
    // sem entrar no R$/Km; placa vazia ou desconhecida não conta nada.
    QVERIFY(p[0].contains(QStringLiteral("|AAA1111|300|2.640,00|8,800|30,00|AAA1111|100|1.000,00|10,000|0,00|"
                                         "AAA1111|0|300,00|5,00|CCC3333|")));
    // Classe fora das cinco: só ICMS e diárias. ICMS 12% por dentro de 3.940 + 440.
    QVERIFY(p[0].contains(QStringLiteral("|400|3.940,00|35,00|Simples|R$|3.940,00|Trucada|R$|0,00|Bitrem|R$|0,00|"
                                         "Sim. Terc.|R$|0,00|Tru. Terc.|R$|0,00|ICMS|R$|597,27|Pedágios|R$|35,00|"
                                         "Diárias|R$|100,00|TOTAL|R$|4.672,27")));
    // Cliente cujo nome começa com "Bom": sem pedágio, nem "0,00" na célula.
    QVERIFY(p[1].contains(QStringLiteral("Cliente:|2|Bom Preco SA")));
    // Launch 8 on route 2: 500 / 100 km = 5,000 R$/km. It falls under the Trucada plate, yet the
    // per-client breakdown is expected to start at Simples.
    QVERIFY2(p[1].contains(QStringLiteral("BBB2222|100|500,00|5,000|100|500,00|Simples")), qPrintable(p[1]));
    // Alíquota de 100%: nenhum ICMS.
    QVERIFY(p[2].contains(QStringLiteral("ICMS|R$|0,00|Pedágios|R$|0,00|Diárias|R$|0,00|TOTAL|R$|100,00")));
    // Page 3 holds client GAMA (launch 9, 10 km, 100,00) and then the period summary.
    QVERIFY(p[2].contains(QStringLiteral("Resumo Total do Período")));
    // Summary adds all clients: 400 + 10 = 410 km, 3.940 + 100 = 4.040 Simples, 500 Trucada. ICMS
    // comes only from client 1, because route 3's 100% rate gives none. TOTAL 4.040 + 500 + 597,27
    // + 35 + 100 = 5.272,27.
    QVERIFY(p[2].endsWith(QStringLiteral("|410|4.040,00|35,00|100|500,00|Simples|R$|4.040,00|Trucada|R$|500,00|"
                                         "Bitrem|R$|0,00|Sim. Terc.|R$|0,00|Tru. Terc.|R$|0,00|ICMS|R$|597,27|"
                                         "Pedágios|R$|35,00|Diárias|R$|100,00|TOTAL|R$|5.272,27")));
}

void TstRelatoriosFechamento::fechamentoDiariasDigitadas_data()
{
    QTest::addColumn<QString>("diarias");
    // Rows whose expectation starts with "ERRO" are failures: gerar must return false and the
    // expected text is the only message.
    QTest::addColumn<QString>("esperado"); // total de diárias do período, ou a mensagem
    QTest::newRow("zero usa as das viagens") << "0" << "Diárias|R$|100,00";
    QTest::newRow("vazio usa as das viagens") << "" << "Diárias|R$|100,00";
    QTest::newRow("digitado substitui") << "1.234,50" << "Diárias|R$|1.234,50";
    // A value that does not parse must stop generation instead of being read as 12.
    QTest::newRow("lixo") << "12x" << "ERRO|'12x' não é um valor válido";
}

void TstRelatoriosFechamento::fechamentoDiariasDigitadas()
{
    QFETCH(QString, diarias);
    QFETCH(QString, esperado);
    TRelFechamento t;
    fechamento(t, diarias);
    const bool gerou = gera(t);
    // Generation must succeed exactly when the row expects no error.
    QCOMPARE(gerou, !esperado.startsWith(QLatin1String("ERRO")));
    if (!gerou) {
        QCOMPARE(m_amb.mensagens, QStringList{esperado});
        return;
    }
    const QStringList p = paginas(m_docs.last());
    // p[2] is the last page, where the period summary shows the diárias total.
    QVERIFY2(p[2].contains(esperado), qPrintable(p[2]));
    // O valor digitado vai só no primeiro cliente.
    if (diarias.startsWith(QLatin1Char('1'))) {
        // The typed total lands on client 1's page, and client 2 shows zero rather than a copy.
        QVERIFY(p[0].contains(QStringLiteral("Diárias|R$|1.234,50")));
        QVERIFY(p[1].contains(QStringLiteral("Diárias|R$|0,00")));
    }
}

void TstRelatoriosFechamento::fechamentoVazioERepetido()
{
    TRelFechamento t;
    fechamento(t, QStringLiteral("0,00"));
    QVERIFY(gera(t));
    // Generating twice with the same filters must give identical pages (timestamps stripped), so
    // no state accumulates between runs.
    QVERIFY(gera(t));
    QCOMPARE(paginas(m_docs[0]), paginas(m_docs[1]));
    // March 2014 has no launches for transporter 1.
    periodo(t.periodo(), QStringLiteral("01/03/2014"), QStringLiteral("31/03/2014"));
    QVERIFY(gera(t));
    const QStringList p = paginas(m_docs.last());
    // With no clients there is only the summary page, and every total is zero.
    QCOMPARE(p.size(), 1);
    QVERIFY(p[0].contains(QStringLiteral("Resumo Total do Período")));
    QVERIFY(p[0].endsWith(QStringLiteral("Diárias|R$|0,00|TOTAL|R$|0,00")));
}

void TstRelatoriosFechamento::financeiro()
{
    TRelFinanceiro t;
    periodo(t.periodo(), QStringLiteral("01/01/2014"), QStringLiteral("31/01/2014"));
    t.grupo()->todos->setChecked(true);
    // Turning on the late/lost section adds the negative lines checked at the end.
    t.atraso()->button(TRelFinanceiro::AtrasadosPerdidos)->setChecked(true);
    QVERIFY2(gera(t), qPrintable(m_amb.mensagens.join(QLatin1Char('\n'))));
    // Pages are joined, so lines that cross a page break still match.
    const QString p = paginas(m_docs.last()).join(QLatin1Char('|'));
    QVERIFY(p.contains(QStringLiteral("Periodo: 01/01/2014 até 31/01/2014|Relatório Financeiro: Tudo|"
                                      "Período: Data de Pagamento|Conhecimentos/Entradas: Pagos|"
                                      "Conhec/Entradas: Atrasdados/Perdidos|Grupo: TODOS")));
    // Frete zero mostra o frete peso; pago mostra o valor pago; anulado, em aberto e não efetivado ficam de fora.
    QVERIFY(p.contains(QStringLiteral("|101|CTRC|1.000,00|1.050,00|20/01/2014|1|ALFA|CURITIBA/PR|")));
    // Launch 102 has FRETE_VALOR 0 and ATRASADO/PERDIDO NULL, yet it is listed with the paid ones.
    QVERIFY(p.contains(QStringLiteral("|102|CTRC|400,00|450,00|")));
    QVERIFY(!p.contains(QStringLiteral("|103|")) && !p.contains(QStringLiteral("|106|")) && !p.contains(QStringLiteral("|108|")));
    QVERIFY(p.contains(QStringLiteral("|105|CTRC|300,00|300,00|23/01/2014|1|BETA|LAPA/PR|/|Sub-Total:|1.700,00|1.800,00|")));
    // Entradas: tipo "2" nas duas colunas, "1" só na prestação, outro índice sem valores.
    // Tipo mais largo que a coluna: quebra em duas linhas em vez de ser cortado.
    QVERIFY2(p.contains(QStringLiteral("|503|ENT -|ARMAZENAGEM|80,00|12/01/2014|1|Sub-Total:|0,00|80,00|")), qPrintable(p));
    // Entry 501 shows VALOR_PAGO (650,00) in both columns, not its VALOR of 250.
    QVERIFY(p.contains(QStringLiteral("|501|ENT - FRETE|650,00|650,00|10/01/2014|1|")));
    QVERIFY(p.contains(QStringLiteral("JOAO DA SILVA")));
    QVERIFY(p.contains(QStringLiteral("|502|ENT - OUTROS|11/01/2014|1|Sub-Total:|0,00|0,00|")));
    // Conhecimentos give 1.000 + 400 + 150 + 300 = 1.850 and 1.050 + 450 + 200 + 300 = 2.000.
    // Entries add 650 + 60 and 650 + 80 + 60, which makes 2.560,00 and 2.790,00.
    QVERIFY(p.contains(QStringLiteral("Total Geral (PERIODO):|2.560,00|2.790,00|")));
    QVERIFY(p.contains(QStringLiteral("|503|ENT. PERDIDA|-80,00|")));
    // Entry 503 (SITUACAO 'P') counts as lost and 504 ('A') as late. 503 is deducted only from the
    // prestação column, the only one it added to.
    QVERIFY(p.contains(QStringLiteral("|504|ENT. ATRASADA|-60,00|-60,00|")));
    // Atrasado e perdido ao mesmo tempo só desconta uma vez, entre os perdidos.
    QVERIFY(p.contains(QStringLiteral("|104|PERDIDOS|-150,00|-200,00|")));
    QVERIFY(p.contains(QStringLiteral("|105|ATRASADOS|-300,00|-300,00|")));
    QVERIFY(!p.contains(QStringLiteral("|104|ATRASADOS|")));
    // 2.560 − 60 − 150 − 300 = 2.050 and 2.790 − 80 − 60 − 200 − 300 = 2.150.
    QVERIFY(p.endsWith(QStringLiteral("Total Geral:|2.050,00|2.150,00")));
}

void TstRelatoriosFechamento::financeiroSecoes_data()
{
    QTest::addColumn<int>("lancamentos");
    QTest::addColumn<int>("situacao");
    QTest::addColumn<int>("atraso");
    QTest::addColumn<QString>("contem");
    QTest::addColumn<QString>("naoContem");
    using F = TRelFinanceiro;
    // Só conhecimentos: as entradas atrasadas e perdidas também ficam de fora.
    QTest::newRow("conhecimentos") << int(F::Conhecimento) << int(F::Pagos) << int(F::AtrasadosPerdidos)
                                   << "Total Geral (PERIODO):|1.850,00|2.000,00|" << "ENT.";
    // With no launches and no late section, totals are still printed as zeros, but no subtotal
    // line is.
    QTest::newRow("nada") << int(F::NaoImprimirLanc) << int(F::Pagos) << int(F::NaoImprimirAtraso)
                          << "Total Geral (PERIODO):|0,00|0,00|Total Geral:|0,00|0,00" << "Sub-Total";
    // Em aberto: PAGO vazio ou nulo; entradas em aberto por data de pagamento não existem.
    QTest::newRow("em aberto") << int(F::Tudo) << int(F::EmAberto) << int(F::NaoImprimirAtraso)
                               << "|106|CTRC|500,00|500,00|" << "ENT - ";
}

void TstRelatoriosFechamento::financeiroSecoes()
{
    QFETCH(int, lancamentos);
    QFETCH(int, situacao);
    QFETCH(int, atraso);
    QFETCH(QString, contem);
    QFETCH(QString, naoContem);
    TRelFinanceiro t;
    periodo(t.periodo(), QStringLiteral("01/01/2014"), QStringLiteral("31/01/2014"));
    t.grupo()->combo->defineValor(QStringLiteral("1"));
    t.lancamentos()->button(lancamentos)->setChecked(true);
    t.situacao()->button(situacao)->setChecked(true);
    t.atraso()->button(atraso)->setChecked(true);
    // Open items have no DATA_PAGAMENTO, so they are selected by issue date, and the period moves
    // to December 2013, when they were issued.
    t.periodoPor()->button(situacao == TRelFinanceiro::EmAberto ? TRelFinanceiro::Emissao : TRelFinanceiro::Pagamento)
        ->setChecked(true);
    if (situacao == TRelFinanceiro::EmAberto)
        periodo(t.periodo(), QStringLiteral("01/12/2013"), QStringLiteral("31/12/2013"));
    QVERIFY2(gera(t), qPrintable(m_amb.mensagens.join(QLatin1Char('\n'))));
    const QString p = paginas(m_docs.last()).join(QLatin1Char('|'));
    QVERIFY2(p.contains(contem), qPrintable(p));
    QVERIFY2(!p.contains(naoContem), qPrintable(p));
    if (situacao == TRelFinanceiro::EmAberto)
        QVERIFY(p.contains(QStringLiteral("|107|CTRC|250,00|250,00|")));

    // Grupo sem valor e sem "Todos": a mensagem da caixa.
    t.grupo()->combo->defineValor(QString());
    // Only the message from this second generation is compared.
    m_amb.mensagens.clear();
    QVERIFY(!gera(t));
    QCOMPARE(m_amb.mensagens, QStringList{QStringLiteral("ATENÇÃO|Informe o Grupo!")});
}

void TstRelatoriosFechamento::impostos_data()
{
    QTest::addColumn<QString>("mes");
    QTest::addColumn<double>("faturamento");
    QTest::addColumn<QStringList>("esperado"); // vencimento e valor de PIS, COFINS, C.S.L.L, I.R.
    // The base of 2.100 is the December accounting base: 0,65% = 13,65; 3% = 63,00; 12% × 9% =
    // 22,68; 8% × 15% = 25,20.
    QTest::newRow("dezembro") << "12/2013" << 2100.0
                              << QStringList{"25/01/2014 13,65", "25/01/2014 63,00", "30/01/2014 22,68", "30/01/2014 25,20"};
    // Zero billing gives zero on every tax, while the due dates are still produced.
    QTest::newRow("fevereiro") << "02/2013" << 0.0
                               << QStringList{"25/03/2013 0,00", "25/03/2013 0,00", "30/04/2013 0,00", "30/04/2013 0,00"};
    // Meio centavo exato arredonda para cima: 1,00 x 0,65% = 0,0065.
    QTest::newRow("meio centavo") << "06/2014" << 1.0
                                  << QStringList{"25/07/2014 0,01", "25/07/2014 0,03", "30/07/2014 0,01", "30/07/2014 0,01"};
    // A one-digit month is accepted. 100 × 0,65% = 0,65, × 3% = 3,00, × 1,08% = 1,08, × 1,2% =
    // 1,20.
    QTest::newRow("setembro") << "9/2014" << 100.0
                              << QStringList{"25/10/2014 0,65", "25/10/2014 3,00", "30/10/2014 1,08", "30/10/2014 1,20"};
}

void TstRelatoriosFechamento::impostos()
{
    QFETCH(QString, mes);
    QFETCH(double, faturamento);
    QFETCH(QStringList, esperado);
    int m = 0, a = 0;
    // leMes reports success and fills month and year, which feed the due-date calculation.
    QVERIFY(contabilidade::leMes(mes, &m, &a));
    QStringList obtido;
    // Each item gives a due date and a value; the order is PIS, COFINS, C.S.L.L, I.R.
    for (const auto& i : contabilidade::impostos(Fixo4::de(faturamento), m, a))
        obtido << formataData(i.vencimento) + QLatin1Char(' ') + formataValor(i.valor);
    QCOMPARE(obtido, esperado);
    // Month 13, month 00, the blank mask text and a non-digit must all be rejected.
    for (const char* invalido : {"13/2013", "00/2013", "  /    ", "1a/2013"})
        QVERIFY(!contabilidade::leMes(QLatin1String(invalido), &m, &a));
}

void TstRelatoriosFechamento::contabilidade()
{
    TRelContabilidade t;
    // Month 12/2013 is matched against MES and MES_ANO, not against the payment dates in January.
    t.mes()->setText(QStringLiteral("12/2013"));
    t.situacao()->button(TRelContabilidade::Pagos)->setChecked(true);
    t.todosTipos()->setChecked(true);
    QVERIFY2(gera(t), qPrintable(m_amb.mensagens.join(QLatin1Char('\n'))));
    const QString p = paginas(m_docs.last()).join(QLatin1Char('|'));
    QVERIFY(p.contains(QStringLiteral("Relatório - Contabilidade|Mês: 12/2013 - Pagos - Todos Tipos|")));
    QVERIFY(p.contains(QStringLiteral("05/12/2013|GRAOS|101|CTRC|1.000,00|1.100,00|20/01/2014|")));
    // Frete zero: o frete peso, nos totais e na base dos impostos; contra-CTRC com "*".
    QVERIFY(p.contains(QStringLiteral("|102|CTRC|400,00|450,00|21/01/2014|*|")));
    // Unlike the financial report, the subtotal here is 1.700/1.850: prestação 1.100 + 450 + 300,
    // with NFS 104 kept apart.
    QVERIFY(p.contains(QStringLiteral("|105|CTRC|300,00|300,00|23/01/2014|Sub-Total:|1.700,00|1.850,00|")));
    QVERIFY(!p.contains(QStringLiteral("|103|")) && !p.contains(QStringLiteral("|106|")) && !p.contains(QStringLiteral("|108|")));
    // Entradas: índice "2" nas duas colunas, "1" só na prestação (fora da base), outro sem valores.
    QVERIFY(p.contains(QStringLiteral("|501|Entrada|250,00|250,00|10/01/2014|")));
    // Entries here use VALOR, so 501 shows 250,00 where the financial report shows 650,00 paid.
    QVERIFY(p.contains(QStringLiteral("|502|Entrada|0,00|11/01/2014|")));
    QVERIFY(p.contains(QStringLiteral("|503|Entrada|0,00|80,00|12/01/2014|Sub-Total:|250,00|330,00|")));
    // Entry 504 belongs to MES_ANO 11/2013, so the December month leaves it out.
    QVERIFY(!p.contains(QStringLiteral("|504|")));
    // 1.700 + 150 (NFS 104) + 250 = 2.100 and 1.850 + 200 + 330 = 2.380. Contra-CTRC 102 (400/450)
    // is subtracted to give 1.700/1.930. The taxes still use 2.100, not the real figure.
    QVERIFY(p.contains(QStringLiteral("Sub-Total:|2.100,00|2.380,00|Contra - CTRC|400,00|450,00|"
                                      "Total do Faturamento Real:|1.700,00|1.930,00|Descrição|Vencimento|Valor R$|"
                                      "PIS (0,65% Fat.)|25/01/2014|13,65|COFINS (3% Fat)|25/01/2014|63,00|"
                                      "C.S.L.L (12% x 9% Fat)|30/01/2014|22,68|I.R. (8% x 15% Fat)|30/01/2014|25,20")));
}

void TstRelatoriosFechamento::contabilidadeFiltros_data()
{
    QTest::addColumn<QString>("mes");
    QTest::addColumn<int>("situacao");
    QTest::addColumn<QString>("tipo"); // vazio: nenhum escolhido; "*": todos
    QTest::addColumn<QString>("esperado");
    // Situation index 0 lists 106 (PAGO NULL) and 107 (PAGO ''), while 108 (EFETIVADO 'N') stays
    // out.
    QTest::newRow("em aberto com PAGO nulo e vazio") << "12/2013" << 0 << "GRAOS" << "|106|CTRC|500,00|500,00||107|";
    QTest::newRow("tipo sem movimento") << "12/2013" << 2 << "FRIOS" << "Mês: 12/2013 - Todos - FRIOS|Sub-Total:|0,00|0,00|";
    QTest::newRow("mês inválido") << "13/2013" << 2 << "*" << "ERRO|'13/2013' não é uma data válida";
    // The message quotes the blank month field as '  /    ' rather than an empty string.
    QTest::newRow("mês vazio") << "" << 2 << "*" << "ERRO|'  /    ' não é uma data válida";
    QTest::newRow("sem tipo de carga") << "12/2013" << 2 << "" << "ATENÇÃO|Informe o Tipo de Carga!";
}

void TstRelatoriosFechamento::contabilidadeFiltros()
{
    QFETCH(QString, mes);
    QFETCH(int, situacao);
    QFETCH(QString, tipo);
    QFETCH(QString, esperado);
    TRelContabilidade t;
    t.mes()->setText(mes);
    t.situacao()->button(situacao)->setChecked(true);
    // "*" selects all types, and any other value leaves the checkbox off, so the combo decides.
    t.todosTipos()->setChecked(tipo == QLatin1String("*"));
    // findText gives -1 when no item matches, which leaves the carga type unchosen when tipo names
    // no item.
    t.tipoCarga()->setCurrentIndex(t.tipoCarga()->findText(tipo));
    // Both ERRO and ATENÇÃO messages mean generation must fail.
    const bool erro = esperado.startsWith(QLatin1String("ERRO|")) || esperado.startsWith(QStringLiteral("ATENÇÃO|"));
    QCOMPARE(gera(t), !erro);
    if (erro) {
        QCOMPARE(m_amb.mensagens, QStringList{esperado});
        return;
    }
    const QString p = paginas(m_docs.last()).join(QLatin1Char('|'));
    // "||" in the expected text stands for the start of 107's row, which begins with its date and
    // carga type.
    QVERIFY2(p.contains(esperado.replace(QStringLiteral("||"), QStringLiteral("|11/12/2013|GRAOS|"))), qPrintable(p));
}

void TstRelatoriosFechamento::resumoMotorista()
{
    TRelResumoMotorista t;
    periodo(t.periodo(), QStringLiteral("01/04/2014"), QStringLiteral("30/04/2014"));
    t.motorista()->combo->defineValor(QStringLiteral("1"));
    QVERIFY2(gera(t), qPrintable(m_amb.mensagens.join(QLatin1Char('\n'))));
    const QString p = paginas(m_docs.last()).join(QLatin1Char('|'));
    QVERIFY(p.contains(QStringLiteral("Relatório - Resumo Motorista|Motorista:|1|JOAO DA SILVA|Período:|01/04/2014 á 30/04/2014|")));
    // Viagem a não considerar com "*"; índice do motorista pela classe; terceiro trucado pelo TT_MOTOR;
    // rota sem tabela sem índice; viagem de desconto fora.
    QVERIFY(p.contains(QStringLiteral("|01/04/2014 *|CURITIBA|SANTOS|100|1,5000|150,00|10,00|40,00|25,00|12,00|AAA1111|")));
    // DDD4444's TIPO is 'Trucada Terceiro', so TT_MOTOR gives 1,3 and 200 × 1,3 = 260. Its
    // IND_DIARIA is 'N', so the diária shows 0,00 even though VLR_DIARIA_MOTOR is 40.
    QVERIFY(p.contains(QStringLiteral("|02/04/2014|CURITIBA|SANTOS|200|1,3000|260,00|0,00|0,00|0,00|0,00|DDD4444|")));
    // Route 1 has no ID_TABELA, so the index column is absent and the 60,00 is taken as stored.
    QVERIFY(p.contains(QStringLiteral("|03/04/2014|LAPA|ITAJAI|50|60,00|0,00|0,00|0,00|0,00|CCC3333|")));
    // Launch 23 has IND_DESCONTO 'S' and must not appear anywhere on the report.
    QVERIFY(!p.contains(QStringLiteral("BBB2222")));
    // Launches 20, 21 and 22: 3 trips, 100 + 200 + 50 = 350 km, 150 + 260 + 60 = 470,00.
    QVERIFY(p.contains(QStringLiteral("|Total de Viagens:|3|350|470,00|10,00|40,00|25,00|12,00|")));
    // 300 km is Simples 100 + Trucada Terceiro 200, since Cavalo launch 22 fits no class but still
    // counts in the 470,00 commission. The two ADIANTAMENTO debits on 02/04 merge into 100 + 50 =
    // 150.
    QVERIFY(p.contains(QStringLiteral("Resumo Lançamentos|Simples/Trucada|100,00|Km|R$|150,00|Bitrem|0,00|Km|R$|0,00|"
                                      "Simples Terceiro|0,00|Km|R$|0,00|Trucada Terceiro|200,00|Km|R$|260,00|300,00|"
                                      "Total Comissão|R$|470,00|( + ) Diárias|R$|40,00|( = ) Sub-Total|R$|510,00|"
                                      "02/04/2014 (-) ADIANTAMENTO|R$|150,00|03/04/2014 (+) PREMIO|R$|10,00|")));
    // Todas as linhas do acerto aparecem e contam, além da oitava; item sem cadastro é crédito sem descrição.
    QVERIFY(p.contains(QStringLiteral("|11/04/2014 (+) PREMIO|R$|10,00|12/04/2014 (+) |R$|5,00|(+) Total Despesas|R$|25,00|"
                                      "(+) Total Pedágio Real|R$|12,00|(-) Total de Vales|R$|260,00|"
                                      "( = ) Total a Receber|R$|232,00|")));
    // Vales das caixas "D" e "V", por data; cartão com os saldos antes e no fim do período.
    QVERIFY(p.contains(QStringLiteral("|Vales|Data|Valor R$|05/04/2014|100,00 (-)|06/04/2014|50,00 (-)|07/04/2014|20,00 (+)|"
                                      "Soma|130,00|Sub-Total|440,00|Saldo Cartão|180,00|Total Vales:|260,00|")));
    // Card balance before the period is the latest earlier date (25/03, 90), not the largest id.
    // Soma 90 + 300 − 80 = 310. Vales 100 + 50 − 20 = 130, subtotal 130 + 310 = 440, and 440 − the
    // closing balance of 180 (latest dated, 20/04) = 260. Receivable 510 − 150 + 90 + 5 + 25 + 12
    // − 260 = 232.
    QVERIFY(p.endsWith(QStringLiteral("|Cartão|Data|Valor R$|Saldo Cartão:|90,00|03/04/2014|300,00 (+)|08/04/2014|80,00 (-)|"
                                      "Soma:|310,00")));
    // A second run on the same screen must repeat the first document exactly, which shows no
    // totals carry over.
    QVERIFY(gera(t));
    QCOMPARE(paginas(m_docs.last()), paginas(m_docs.first()));
}

void TstRelatoriosFechamento::resumoMotoristaFiltros_data()
{
    QTest::addColumn<QString>("motorista");
    QTest::addColumn<bool>("todosVeiculos");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("sem motorista") << "" << true << "ATENÇÃO|Informe o Motorista!";
    QTest::newRow("sem veículo") << "1" << false << "ATENÇÃO|Informe o Veículo!";
    // Driver 2 has no launches, so every trip total is zero.
    QTest::newRow("motorista sem nada") << "2" << true << "Total de Viagens:|0|0|0,00|0,00|0,00|0,00|0,00|";
}

void TstRelatoriosFechamento::resumoMotoristaFiltros()
{
    QFETCH(QString, motorista);
    QFETCH(bool, todosVeiculos);
    QFETCH(QString, esperado);
    TRelResumoMotorista t;
    periodo(t.periodo(), QStringLiteral("01/04/2014"), QStringLiteral("30/04/2014"));
    t.motorista()->combo->defineValor(motorista);
    t.veiculo()->todos->setChecked(todosVeiculos);
    // This screen's validation failures are only ATENÇÃO warnings.
    const bool erro = esperado.startsWith(QStringLiteral("ATENÇÃO|"));
    QCOMPARE(gera(t), !erro);
    if (erro) {
        QCOMPARE(m_amb.mensagens, QStringList{esperado});
        return;
    }
    const QString p = paginas(m_docs.last()).join(QLatin1Char('|'));
    QVERIFY2(p.contains(esperado), qPrintable(p));
    // Motorista sem viagens nem vales: só o acerto dele chega ao total.
    QVERIFY(p.contains(QStringLiteral("( = ) Total a Receber|R$|999,00|")));
}

// Creates the application object the widgets need and runs every private slot in declaration
// order.
QTEST_MAIN(TstRelatoriosFechamento)
#include "tst_relatorios_fechamento.moc"
