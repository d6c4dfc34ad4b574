// Relatórios de fechamento do mês sobre poucas linhas: cliente, motorista,
// financeiro e contabilidade. Os valores são lidos das páginas prontas.
#include "reports/RelatorioFechamento.h"
#include "tests/AmbienteTelas.h"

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
    "(12, 1, 'AAA1111', '2014-02-01', 1, 10, 999, 9, 'N', 'N')"};

// Textos não vazios de cada página, sem a data e hora de preparação, juntos por '|'.
QStringList paginas(const rel::Documento& d)
{
    static const QRegularExpression hora(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d$"));
    QStringList r;
    for (const rel::Pagina& p : d.paginas) {
        QStringList t;
        for (const QString& s : p.textos())
            if (!s.trimmed().isEmpty() && !hora.match(s).hasMatch())
                t << s;
        r << t.join(QLatin1Char('|'));
    }
    return r;
}
}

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

private:
    bool gera(TRelatorioBase& tela);
    void periodo(FiltroPeriodo* p, const QString& a, const QString& b);
    void fechamento(TRelFechamento& t, const QString& diarias);

    BancoTeste::AmbienteTelas m_amb;
    QVector<rel::Documento> m_docs;
};

void TstRelatoriosFechamento::initTestCase()
{
    RF_REQUER_SERVIDOR();
    QString erro;
    QVERIFY2(m_amb.inicia(QStringLiteral("fechamentos"), &erro), qPrintable(erro));
    QSqlQuery q(m_amb.dados->Conexao());
    for (const char* sql : kCarga)
        QVERIFY_SQL(q, exec(QString::fromUtf8(sql)));
    TRelatorioBase::defineDestinoPrevia([this](const rel::Documento& d, TRelatorioBase*) { m_docs << d; });
}

void TstRelatoriosFechamento::cleanupTestCase()
{
    TRelatorioBase::defineDestinoPrevia(nullptr);
    m_amb.encerra();
}

void TstRelatoriosFechamento::init()
{
    m_amb.mensagens.clear();
    m_docs.clear();
}

bool TstRelatoriosFechamento::gera(TRelatorioBase& tela)
{
    return tela.gerar();
}

void TstRelatoriosFechamento::periodo(FiltroPeriodo* p, const QString& a, const QString& b)
{
    p->inicial->setText(a);
    p->final->setText(b);
}

void TstRelatoriosFechamento::fechamento(TRelFechamento& t, const QString& diarias)
{
    periodo(t.periodo(), QStringLiteral("01/01/2014"), QStringLiteral("31/01/2014"));
    t.transportador()->combo->defineValor(QStringLiteral("1"));
    t.diarias()->setText(diarias);
}

void TstRelatoriosFechamento::fechamento()
{
    TRelFechamento t;
    fechamento(t, QStringLiteral("0"));
    QVERIFY2(gera(t), qPrintable(m_amb.mensagens.join(QLatin1Char('\n'))));
    const QStringList p = paginas(m_docs.last());
    QCOMPARE(p.size(), 3); // uma página por cliente; o resumo fica na última
    QVERIFY(p[0].contains(QStringLiteral("Fechamento Cliente|Periodo: 01/01/2014 até 31/01/2014")));
    QVERIFY(p[0].contains(QStringLiteral("Cliente:|1|ALFA LTDA|SIMPLES")));
    QVERIFY(p[0].contains(QStringLiteral("Pegádio|SIMPLES TERCEIRO")));
    QVERIFY(p[0].contains(QStringLiteral("KM|Valor R$|R$/Km|Pedágio|Placa")));
    // Mesma taxa por km numa linha; outra taxa noutra; km 0 na linha de taxa 0
    // sem entrar no R$/Km; placa vazia ou desconhecida não conta nada.
    QVERIFY(p[0].contains(QStringLiteral("|AAA1111|300|2.640,00|8,800|30,00|AAA1111|100|1.000,00|10,000|0,00|"
                                         "AAA1111|0|300,00|5,00|CCC3333|")));
    // Classe fora das cinco: só ICMS e diárias. ICMS 12% por dentro de 3.940 + 440.
    QVERIFY(p[0].contains(QStringLiteral("|400|3.940,00|35,00|Simples|R$|3.940,00|Trucada|R$|0,00|Bitrem|R$|0,00|"
                                         "Sim. Terc.|R$|0,00|Tru. Terc.|R$|0,00|ICMS|R$|597,27|Pedágios|R$|35,00|"
                                         "Diárias|R$|100,00|TOTAL|R$|4.672,27")));
    // Cliente cujo nome começa com "Bom": sem pedágio.
    QVERIFY(p[1].contains(QStringLiteral("Cliente:|2|Bom Preco SA")));
    QVERIFY(p[1].contains(QStringLiteral("BBB2222|100|500,00|5,000|0,00|100|500,00|Simples")));
    // Alíquota de 100%: nenhum ICMS.
    QVERIFY(p[2].contains(QStringLiteral("ICMS|R$|0,00|Pedágios|R$|0,00|Diárias|R$|0,00|TOTAL|R$|100,00")));
    QVERIFY(p[2].contains(QStringLiteral("Resumo Total do Período")));
    QVERIFY(p[2].endsWith(QStringLiteral("|410|4.040,00|35,00|100|500,00|Simples|R$|4.040,00|Trucada|R$|500,00|"
                                         "Bitrem|R$|0,00|Sim. Terc.|R$|0,00|Tru. Terc.|R$|0,00|ICMS|R$|597,27|"
                                         "Pedágios|R$|35,00|Diárias|R$|100,00|TOTAL|R$|5.272,27")));
}

void TstRelatoriosFechamento::fechamentoDiariasDigitadas_data()
{
    QTest::addColumn<QString>("diarias");
    QTest::addColumn<QString>("esperado"); // total de diárias do período, ou a mensagem
    QTest::newRow("zero usa as das viagens") << "0" << "Diárias|R$|100,00";
    QTest::newRow("vazio usa as das viagens") << "" << "Diárias|R$|100,00";
    QTest::newRow("digitado substitui") << "1.234,50" << "Diárias|R$|1.234,50";
    QTest::newRow("lixo") << "12x" << "ERRO|'12x' não é um valor válido";
}

void TstRelatoriosFechamento::fechamentoDiariasDigitadas()
{
    QFETCH(QString, diarias);
    QFETCH(QString, esperado);
    TRelFechamento t;
    fechamento(t, diarias);
    const bool gerou = gera(t);
    QCOMPARE(gerou, !esperado.startsWith(QLatin1String("ERRO")));
    if (!gerou) {
        QCOMPARE(m_amb.mensagens, QStringList{esperado});
        return;
    }
    const QStringList p = paginas(m_docs.last());
    QVERIFY2(p[2].contains(esperado), qPrintable(p[2]));
    // O valor digitado vai só no primeiro cliente.
    if (diarias.startsWith(QLatin1Char('1'))) {
        QVERIFY(p[0].contains(QStringLiteral("Diárias|R$|1.234,50")));
        QVERIFY(p[1].contains(QStringLiteral("Diárias|R$|0,00")));
    }
}

void TstRelatoriosFechamento::fechamentoVazioERepetido()
{
    TRelFechamento t;
    fechamento(t, QStringLiteral("0,00"));
    QVERIFY(gera(t));
    QVERIFY(gera(t));
    QCOMPARE(paginas(m_docs[0]), paginas(m_docs[1]));
    periodo(t.periodo(), QStringLiteral("01/03/2014"), QStringLiteral("31/03/2014"));
    QVERIFY(gera(t));
    const QStringList p = paginas(m_docs.last());
    QCOMPARE(p.size(), 1);
    QVERIFY(p[0].contains(QStringLiteral("Resumo Total do Período")));
    QVERIFY(p[0].endsWith(QStringLiteral("Diárias|R$|0,00|TOTAL|R$|0,00")));
}

QTEST_MAIN(TstRelatoriosFechamento)
#include "tst_relatorios_fechamento.moc"
