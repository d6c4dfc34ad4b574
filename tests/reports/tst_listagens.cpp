// Moldura das janelas de relatório e as listagens de rotas, tabelas e veículos,
// sobre um banco novo com poucas linhas.
#include "core/DadosTabelas.h"
#include "ui/TelaMensagem.h"
#include "reports/RelatorioListaRotas.h"
#include "reports/RelatorioRotas.h"
#include "reports/RelatorioTabelas.h"
#include "reports/RelatorioVeiculos.h"
#include "reports/engine/PintorPagina.h"
#include "tests/BancoTeste.h"
#include "tests/reports/AuxiliarRelatorios.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

using namespace auxiliar;

namespace {

// Rows loaded once into the fresh database and shared by every test. For transporter 1 in January
// 2024, launches 5 and 6 each carry an 'S' flag and are left out, so route 2 counts 1. Route 1
// counts 2 from CURITIBA (ids 1 and 2) and 1 from ARAUCARIA (id 3). Launch 2 on the 31st and
// launch 3 on the 1st show both period ends are inclusive. Launch 7 belongs to transporter 2 and
// launch 8 falls in February, so neither is counted.
const char* const kCarga[] = {
    "insert into transportadores (ID_TRANSPORTADOR, NOME) values (1, 'TRANSP UM'), (2, 'TRANSP DOIS')",
    "insert into clientes (ID_CLIENTE, RAZAO, ENDERECO, CIDADE, UF, CNPJ, INSCRICAO) values "
    "(1, 'ALFA ALIMENTOS LTDA', 'RUA DAS FLORES 10', 'CURITIBA', 'PR', '11.111.111/0001-11', '101'), "
    "(2, 'BETA PORTOS SA', 'AV DO PORTO 200', 'SANTOS', 'SP', '22.222.222/0001-22', '202')",
    "insert into tabelas (ID_TABELA, DESCRICAO, SIMPLES_TRANSP, TRUCADA_TRANSP, BITREM_TRANSP, SIMPRES_MOTOR, PERC_SIMPLES,"
    " VAND_TRANSP) values (1, 'TABELA GRAOS', 2.5, 3.25, 4.125, 1.2, 10, 1234.56789), (2, 'TABELA FRIOS', 1, 2, 3, 0, 0, 0)",
    "insert into grupos (ID_GRUPO, DESCRICAO) values (1, 'CARRETAS'), (2, 'TOCOS')",
    "insert into veiculos (ID_VEICULO, ID_GRUPO, PLACA1, PLACA2, MARCA_MODELO, ID_EMPRESA, ANO, MODELO) values "
    "(1, 2, 'ABC1234', 'XYZ0001', 'VOLVO FH', 1, 2010, 2011), (2, 1, 'DEF5678', NULL, 'SCANIA R440', 1, 2015, 2015), "
    "(3, 1, 'GHI9012', NULL, 'MB AXOR', 2, 2018, 2018)",
    // rota 1 com tabela e pedágio impresso, frete a pagar; rota 2 sem tabela nem pedágio no conhecimento
    "insert into rotas (ID_ROTA, ID_CLIENTE, ID_CONSIGNATARIO, ORIGEM, DESTINO, KM_TRANSPORTADOR, KM_CLIENTE, ID_TABELA,"
    " FRETE_SIMPLES_TRANSP, FRETE_TRUCADA_TRANSP, FRETE_BITREM_TRANSP, PEDAGIO_SIMPLES, PEDAGIO_TRUCADA, PEDAGIO_BITREM,"
    " TIPO_FRETE, IMPRIME_PEDAGIO, DATA_ALTERACAO) values "
    "(1, 1, 2, 'CURITIBA', 'SANTOS', 410, 400, 1, 1000, 1300, 1650.5, 55.1, 80.2, 120.3, 'A', 'S', '2024-03-10'), "
    "(2, 2, NULL, 'PONTA GROSSA', 'PARANAGUA', 220, 210, NULL, 500, 600, 700, 0, 0, 0, 'P', 'N', '2023-05-01'), "
    "(3, 1, NULL, 'LONDRINA', 'SANTOS', 600, 590, 2, 900, 950, 990, 0, 0, 0, 'P', 'S', NULL)",
    // viagens de janeiro de 2024: marcas vazias, "N" e nulas contam; "S" fica de fora
    "insert into lancamentos (ID_LANCAMENTO, ID_TRANSPORTADOR, PLACA_FRETE, DATA_LANCAMENTO, ID_ROTA, ORIGEM, DESTINO,"
    " IND_CONSIDERAR, IND_DESCONTO) values "
    "(1, 1, 'ABC1234', '2024-01-05', 1, 'CURITIBA', 'SANTOS', 'N', 'N'), "
    "(2, 1, 'ABC1234', '2024-01-31', 1, 'CURITIBA', 'SANTOS', NULL, NULL), "
    "(3, 1, 'ABC1234', '2024-01-01', 1, 'ARAUCARIA', 'SANTOS', '', ''), "
    "(4, 1, 'DEF5678', '2024-01-10', 2, 'PONTA GROSSA', 'PARANAGUA', 'N', 'N'), "
    "(5, 1, 'DEF5678', '2024-01-11', 2, 'PONTA GROSSA', 'PARANAGUA', 'S', 'N'), "
    "(6, 1, 'DEF5678', '2024-01-12', 2, 'PONTA GROSSA', 'PARANAGUA', 'N', 'S'), "
    "(7, 2, 'GHI9012', '2024-01-12', 1, 'CURITIBA', 'SANTOS', 'N', 'N'), "
    "(8, 1, 'ABC1234', '2024-02-01', 1, 'CURITIBA', 'SANTOS', 'N', 'N')"};

} // namespace

// Qt Test case for the report windows. Each slot builds its own window, fills filters through the
// widgets and inspects the document captured by the preview hook installed in initTestCase.
class TstListagens : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void faltaFiltro_data();
    void faltaFiltro();
    void enterPassaAoProximo();
    void montaConsultaComParametros();
    void listaRotasContaPorOrigem_data();
    void listaRotasContaPorOrigem();
    void periodoInvertidoDaPaginaVazia();
    void segundoGerarIgnoradoEDuasExecucoesIguais();
    void fecharDuranteCargaEsperaOFim();
    void rotas_data();
    void rotas();
    void tabelas();
    void veiculos_data();
    void veiculos();
    void pdfLegivel();
    void pesquisaMostraNomeEFocoNoPrimeiroFiltro();

private:
    // Calls gerar on any report window. It requires exactly one new delivered document when
    // generation is expected to succeed and none when it is expected to be refused.
    template<class Tela> void gera(Tela& tela, bool esperado = true);
    // Types both period dates into their fields as raw digits, for example "01012024".
    void periodo(FiltroPeriodo* p, const QString& a, const QString& b);

    QString m_banco;
    std::unique_ptr<TDados> m_dados;
    // Each message raised by the reports, recorded as "title|line/line". It is cleared before
    // every test so that a test sees only its own messages.
    QStringList m_mensagens;
    // Documents sent to the preview, in delivery order; tests read the newest with last().
    QVector<rel::Documento> m_entregues;
};

// Creates and fills the database, then installs two global hooks that capture messages and preview
// documents into this object's lists.
void TstListagens::initTestCase()
{
    RF_REQUER_SERVIDOR();
    QString erro;
    m_banco = BancoTeste::criaBanco(QStringLiteral("listagens"), true, &erro);
    QVERIFY2(!m_banco.isEmpty(), qPrintable(erro));
    m_dados = std::make_unique<TDados>();
    m_dados->configura(BancoTeste::configuracao(m_banco));
    QVERIFY(m_dados->conecta());
    // The inserts run in kCarga order, and any failed statement aborts the whole case.
    QSqlQuery q(m_dados->Conexao());
    for (const char* sql : kCarga)
        QVERIFY_SQL(q, exec(QString::fromUtf8(sql)));
    // Joins title and lines into one string, so a single-line warning compares as "ATENÇÃO|Informe
    // o Transportador!".
    defineObservadorMensagens([this](const QString& t, const QStringList& l) {
        m_mensagens << t + QLatin1Char('|') + l.join(QLatin1Char('/'));
    });
    TRelatorioBase::defineDestinoPrevia([this](const rel::Documento& d, TRelatorioBase*) { m_entregues << d; });
}

void TstListagens::cleanupTestCase()
{
    // The preview hook captures this, so it is cleared before teardown and later reports cannot
    // reach a destroyed object.
    TRelatorioBase::defineDestinoPrevia({});
    m_dados.reset();
    // The name is empty when creation failed in initTestCase, and then there is nothing to drop.
    if (!m_banco.isEmpty())
        BancoTeste::apagaBanco(m_banco);
}

void TstListagens::init()
{
    m_mensagens.clear();
    m_entregues.clear();
}

template<class Tela> void TstListagens::gera(Tela& tela, bool esperado)
{
    // Records the count first, so the check below measures only what this call delivered.
    const int antes = int(m_entregues.size());
    QCOMPARE(tela.gerar(), esperado);
    QCOMPARE(int(m_entregues.size()), antes + (esperado ? 1 : 0));
    // Messages are only required to be absent on success; on refusal the caller compares the exact
    // message itself.
    if (esperado)
        QVERIFY2(m_mensagens.isEmpty(), qPrintable(m_mensagens.join('\n')));
}

void TstListagens::periodo(FiltroPeriodo* p, const QString& a, const QString& b)
{
    digita(p->inicial, a);
    digita(p->final, b);
}

// Each row leaves one filter invalid. The foco column names the widget that must hold focus after
// the refusal.
void TstListagens::faltaFiltro_data()
{
    QTest::addColumn<QString>("transportador");
    QTest::addColumn<bool>("todos");
    QTest::addColumn<QString>("placa");
    QTest::addColumn<QString>("data1");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("foco"); // transportador, veiculo, data1

    QTest::newRow("sem transportador") << "" << true << "" << "01012024" << "ATENÇÃO|Informe o Transportador!" << "transportador";
    QTest::newRow("veículo desmarcado e vazio") << "1" << false << "" << "01012024" << "ATENÇÃO|Informe o Veículo!" << "veiculo";
    // Transporter and vehicle are both missing here, yet only the transporter message appears,
    // which pins the order in which filters are validated.
    QTest::newRow("transportador antes do veículo") << "" << false << "" << "01012024" << "ATENÇÃO|Informe o Transportador!" << "transportador";
    // An empty masked date field is reported with its mask text, and 31/02 fails as an impossible
    // date.
    QTest::newRow("data vazia") << "1" << true << "" << "" << "ERRO|'  /  /    ' não é uma data válida" << "data1";
    QTest::newRow("data impossível") << "1" << true << "" << "31022024" << "ERRO|'31/02/2024' não é uma data válida" << "data1";
}

void TstListagens::faltaFiltro()
{
    QFETCH(QString, transportador);
    QFETCH(bool, todos);
    QFETCH(QString, placa);
    QFETCH(QString, data1);
    QFETCH(QString, mensagem);
    QFETCH(QString, foco);

    TRelListaRotas tela;
    tela.show();
    QVERIFY(QTest::qWaitForWindowActive(&tela));
    periodo(tela.periodo(), data1, QStringLiteral("31012024"));
    tela.transportador()->combo->defineValor(transportador);
    tela.veiculo()->todos->setChecked(todos);
    tela.veiculo()->combo->defineValor(placa);
    // Focus starts on the Gerar button, so focus found on a filter afterwards must have been moved
    // there by the validation.
    tela.botaoGerar()->setFocus();
    gera(tela, false);
    QCOMPARE(m_mensagens, QStringList{mensagem});
    // Any tag other than "transportador" or "veiculo" maps to the start of the period.
    QWidget* esperado = foco == QLatin1String("transportador") ? static_cast<QWidget*>(tela.transportador()->combo)
        : foco == QLatin1String("veiculo")                    ? static_cast<QWidget*>(tela.veiculo()->combo)
                                                               : static_cast<QWidget*>(tela.periodo()->inicial);
    QTRY_VERIFY(esperado->hasFocus());
}

// Return and Enter both advance focus through start date, end date, transporter and vehicle.
// Neither key triggers generation or raises a message.
void TstListagens::enterPassaAoProximo()
{
    TRelListaRotas tela;
    tela.show();
    QVERIFY(QTest::qWaitForWindowActive(&tela));
    tela.periodo()->inicial->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_VERIFY(tela.periodo()->final->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
    QTRY_VERIFY(tela.transportador()->combo->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_VERIFY(tela.veiculo()->combo->hasFocus());
    QVERIFY(m_mensagens.isEmpty() && m_entregues.isEmpty());
}

// Checks that MontaConsulta binds names case-insensitively, with or without the colon, and that it
// rewrites every occurrence to a positional placeholder.
void TstListagens::montaConsultaComParametros()
{
    // Nomes sem distinção de caixa, repetidos, e ':' dentro de literal intocado.
    MontaConsulta c;
    c << QStringLiteral("select id_lancamento from lancamentos where data_lancamento>=:Data1 and data_lancamento<=:data1")
      << QStringLiteral(" and placa_frete=:Placa and origem<>':x'");
    c.liga(QStringLiteral(":DATA1"), QDate(2024, 1, 5)).liga(QStringLiteral("placa"), QStringLiteral("ABC1234"));
    QString sql;
    QVariantList valores;
    QVERIFY(c.posicional(&sql, &valores));
    // Appended fragments are joined with a newline. Both date placeholders take the same value,
    // and the ':x' inside quotes stays unchanged.
    QCOMPARE(sql, QStringLiteral("select id_lancamento from lancamentos where data_lancamento>=? and data_lancamento<=?\n"
                                 " and placa_frete=? and origem<>':x'"));
    QCOMPARE(valores, QVariantList({QDate(2024, 1, 5), QDate(2024, 1, 5), QStringLiteral("ABC1234")}));
    QSqlQuery q(m_dados->Conexao());
    QString erro;
    QVERIFY2(c.executa(q, &erro), qPrintable(erro));
    QVERIFY2(q.next(), qPrintable(q.lastError().text()));
    // Only launch 1 is dated 2024-01-05 with plate ABC1234.
    QCOMPARE(q.value(0).toInt(), 1);
    QVERIFY(!q.next());

    // Texto do usuário só como valor: aspas não mudam o comando.
    c.liga(QStringLiteral("Placa"), QStringLiteral("ABC1234' or '1'='1"));
    QVERIFY2(c.executa(q, &erro), qPrintable(erro));
    QVERIFY(!q.next());

    MontaConsulta semValor;
    semValor << QStringLiteral("select :Falta");
    // A placeholder with no binding makes posicional return false and name the placeholder in the
    // error.
    QVERIFY(!semValor.posicional(&sql, &valores, &erro));
    QVERIFY(erro.contains(QStringLiteral("Falta")));
}

void TstListagens::listaRotasContaPorOrigem_data()
{
    QTest::addColumn<bool>("todos");
    QTest::addColumn<QString>("placa");
    QTest::addColumn<QStringList>("linhas");

    const QString araucaria = QStringLiteral("1|ARAUCARIA|SANTOS|1");
    const QString curitiba = QStringLiteral("1|CURITIBA|SANTOS|2");
    const QString pontaGrossa = QStringLiteral("2|PONTA GROSSA|PARANAGUA|1");
    QTest::newRow("todos os veículos") << true << "" << QStringList{araucaria, curitiba, pontaGrossa};
    QTest::newRow("Todos marcado com placa ainda restringe") << true << "DEF5678" << QStringList{pontaGrossa};
    QTest::newRow("placa sem Todos") << false << "ABC1234" << QStringList{araucaria, curitiba};
}

void TstListagens::listaRotasContaPorOrigem()
{
    QFETCH(bool, todos);
    QFETCH(QString, placa);
    QFETCH(QStringList, linhas);

    TRelListaRotas tela;
    // The window is never shown, so generation does not depend on the window being visible.
    periodo(tela.periodo(), QStringLiteral("01012024"), QStringLiteral("31012024"));
    tela.transportador()->combo->defineValor(QStringLiteral("1"));
    tela.veiculo()->todos->setChecked(todos);
    tela.veiculo()->combo->defineValor(placa);
    gera(tela);
    const QStringList impressas = linhasDe(m_entregues.last());
    QCOMPARE(impressas.mid(1, 3), QStringList({QStringLiteral("Relatório - Lista de Rotas"),
        QStringLiteral("Período: 01/01/2024 até 31/01/2024"), QStringLiteral("Rota|Local Origem|Local Destino|Nro. Lanc.")}));
    QCOMPARE(impressas.mid(4), linhas);
    // The first page carries exactly one page-number label.
    QCOMPARE(m_entregues.last().paginas.first().textos().count(QStringLiteral("Página: 1")), 1);
}

// A start date after the end date is accepted and printed as typed. It yields a single page with
// headings and no data rows.
void TstListagens::periodoInvertidoDaPaginaVazia()
{
    TRelListaRotas tela;
    periodo(tela.periodo(), QStringLiteral("31012024"), QStringLiteral("01012024"));
    tela.transportador()->combo->defineValor(QStringLiteral("1"));
    gera(tela);
    const rel::Documento& d = m_entregues.last();
    QCOMPARE(d.paginas.size(), 1);
    QVERIFY(d.paginas[0].textos().contains(QStringLiteral("Nro. Lanc.")));
    QVERIFY(d.paginas[0].textos().contains(QStringLiteral("Período: 31/01/2024 até 01/01/2024")));
    QCOMPARE(linhasDe(d).size(), 4); // cabeçalho, título, filtro e títulos das colunas
}

void TstListagens::segundoGerarIgnoradoEDuasExecucoesIguais()
{
    TRelRotas tela;
    tela.show();
    // Um clique em "Gerar" que chega enquanto a carga processa eventos.
    bool segundo = true;
    // The zero-delay timer fires while the first gerar is still processing events. This nested
    // call must be refused, and the outer call must still deliver its document.
    QTimer::singleShot(0, &tela, [&] { segundo = tela.gerar(); });
    gera(tela);
    QVERIFY(!segundo);
    QCOMPARE(tela.tabela().linhas(), 3);
    // Three routes are loaded, so the progress bar ends at 3.
    QCOMPARE(tela.progresso()->value(), 3);
    gera(tela);
    QCOMPARE(tela.tabela().linhas(), 3); // a tabela de trabalho recomeça vazia
    // Timestamps are removed before comparing, so the two runs must otherwise print identical
    // text.
    QCOMPARE(textosSemHora(m_entregues[1]), textosSemHora(m_entregues[0]));
}

void TstListagens::fecharDuranteCargaEsperaOFim()
{
    // Fechar no meio do laço não destrói a janela que o laço usa: ela fecha
    // quando a carga termina, sem abrir a prévia.
    QPointer<TRelRotas> tela = new TRelRotas;
    tela->setAttribute(Qt::WA_DeleteOnClose);
    tela->show();
    bool fechou = true;
    // Runs during the load; close returns false there, and the window goes only after the load has
    // finished.
    QTimer::singleShot(0, tela, [&] { fechou = tela->close(); });
    QVERIFY(!tela->gerar());
    QVERIFY(!fechou);
    QVERIFY(m_entregues.isEmpty());
    QTRY_VERIFY(tela.isNull());
}

void TstListagens::rotas_data()
{
    // Upper bound of the route code range; the lower bound is expected to default to 1.
    QTest::addColumn<QString>("ate");
    QTest::addColumn<QString>("origem");
    QTest::addColumn<bool>("todosClientes");
    QTest::addColumn<QString>("cliente");
    QTest::addColumn<bool>("soPedagio");
    QTest::addColumn<QString>("alteracao1");
    QTest::addColumn<QString>("alteracao2");
    QTest::addColumn<QList<int>>("rotas");

    QTest::newRow("faixa de códigos, origem e destino vazios") << "2" << "" << true << "" << false << "" << "" << QList<int>{1, 2};
    // With no narrowing, routes come out as 1, 3, 2, matching their origins CURITIBA, LONDRINA and
    // PONTA GROSSA in alphabetical order.
    QTest::newRow("Todos marcado desconsidera o cliente") << "99999" << "" << true << "2" << false << "" << "" << QList<int>{1, 3, 2};
    QTest::newRow("cliente sem Todos") << "99999" << "" << false << "2" << false << "" << "" << QList<int>{2};
    // Lowercase "londrina" still selects the LONDRINA route.
    QTest::newRow("origem") << "99999" << "londrina" << true << "" << false << "" << "" << QList<int>{3};
    // Route 1 is the only route with nonzero toll values, and it is the only one kept.
    QTest::newRow("só com pedágio") << "99999" << "" << true << "" << true << "" << "" << QList<int>{1};
    // Only route 1 was changed in 2024. Route 2 dates from 2023 and route 3 has no change date.
    QTest::newRow("alteração") << "99999" << "" << true << "" << false << "01012024" << "31122024" << QList<int>{1};
    QTest::newRow("alteração com uma data só não filtra") << "99999" << "" << true << "" << false << "01012024" << "" << QList<int>{1, 3, 2};
}

void TstListagens::rotas()
{
    QFETCH(QString, ate);
    QFETCH(QString, origem);
    QFETCH(bool, todosClientes);
    QFETCH(QString, cliente);
    QFETCH(bool, soPedagio);
    QFETCH(QString, alteracao1);
    QFETCH(QString, alteracao2);
    QFETCH(QList<int>, rotas);

    TRelRotas tela;
    QCOMPARE(tela.codigoInicial()->text(), QStringLiteral("1"));
    tela.codigoFinal()->setText(ate);
    tela.origem()->setText(origem);
    tela.cliente()->todos->setChecked(todosClientes);
    tela.cliente()->combo->defineValor(cliente);
    tela.soComPedagio()->setChecked(soPedagio);
    periodo(tela.alteracao(), alteracao1, alteracao2);
    gera(tela);
    QList<int> impressas;
    for (int i = 0; i < tela.tabela().linhas(); ++i)
        impressas << tela.tabela().valor(i, QStringLiteral("ID_ROTA")).toInt();
    QCOMPARE(impressas, rotas);

    // The printed-value checks below run only for the first data row, which covers routes 1 and 2.
    if (QTest::currentDataTag() != QLatin1String("faixa de códigos, origem e destino vazios"))
        return;
    // Rota 1: preço por km da tabela, pedágio impresso somado à prestação,
    // frete a pagar. Rota 2: sem tabela, sem pedágio no conhecimento, pago.
    const QStringList t = m_entregues.last().paginas[0].textos();
    // Splits the page texts at the first "PONTA GROSSA": texts before it belong to route 1 and the
    // rest to route 2.
    const QStringList rota1 = t.mid(0, t.indexOf(QStringLiteral("PONTA GROSSA")));
    const QStringList rota2 = t.mid(t.indexOf(QStringLiteral("PONTA GROSSA")));
    // Per-km prices come from table 1 at six decimals. Each total is freight plus toll, for
    // example 1000 + 55.1 = 1.055,10 and 1650.5 + 120.3 = 1.770,80. The value 400 is the customer
    // km.
    for (const char* s : {"2,500000", "3,250000", "4,125000", "ALFA ALIMENTOS LTDA", "BETA PORTOS SA", "11.111.111/0001-11",
             "1.055,10", "1.380,20", "1.770,80", "55,10", "400"})
        QVERIFY2(rota1.contains(QString::fromUtf8(s)), s);
    QCOMPARE(rota1.count(QStringLiteral("X")), 3);
    QCOMPARE(rota2.count(QStringLiteral("0,00")), 6); // três preços por km e três pedágios zerados
    // Route 2 does not print its toll, so each freight value shows twice: once as freight and once
    // unchanged as the total.
    for (const char* s : {"500,00", "600,00", "700,00"})
        QCOMPARE(rota2.count(QString::fromUtf8(s)), 2); // frete e prestação, pedágio oculto
    // O "X" da rota 2 fica sob "PAGO": mesma coluna do título.
    const rel::Pagina& p = m_entregues.last().paginas[0];
    double xPago = -1, xMarca = -1;
    bool naRota2 = false;
    // Walks the primitives in paint order. After route 2 begins, it records the centre of the
    // first "PAGO" label and of the first "X".
    for (const rel::Primitiva& pr : p.itens) {
        naRota2 = naRota2 || pr.texto == QLatin1String("PONTA GROSSA");
        if (naRota2 && pr.texto == QLatin1String("PAGO") && xPago < 0)
            xPago = pr.retangulo.center().x();
        if (naRota2 && pr.texto == QLatin1String("X") && xMarca < 0)
            xMarca = pr.retangulo.center().x();
    }
    QVERIFY(xPago > 0);
    QCOMPARE(xMarca, xPago);
}

void TstListagens::tabelas()
{
    TRelTabelas tela;
    QVERIFY(tela.tabela()->marcadoTodos());
    // With "Todas" checked, the table code in the combo is ignored and both tables are listed.
    tela.tabela()->combo->defineValor(QStringLiteral("1")); // Todas marcada: o valor não restringe
    gera(tela);
    QStringList l = linhasDe(m_entregues.last());
    QVERIFY(l.contains(QStringLiteral("Tabela: TODOS")));
    QCOMPARE(l.filter(QRegularExpression(QStringLiteral("^\\d+\\|TABELA"))).size(), 2);
    // This report is laid out in landscape.
    QVERIFY(m_entregues.last().paisagem);

    tela.tabela()->todos->setChecked(false);
    gera(tela);
    l = linhasDe(m_entregues.last());
    QVERIFY(l.contains(QStringLiteral("Tabela: TABELA GRAOS")));
    const QStringList graos = l.filter(QStringLiteral("TABELA GRAOS|"));
    QCOMPARE(graos.size(), 1);
    // Table columns print with four decimals and thousands separators, so 1234.56789 becomes
    // 1.234,5679.
    QCOMPARE(graos[0], QStringLiteral("1|TABELA GRAOS|2,5000|3,2500|4,1250|1.234,5679|1,2000|10,0000"));
}

void TstListagens::veiculos_data()
{
    QTest::addColumn<bool>("todos");
    QTest::addColumn<int>("ordem");
    QTest::addColumn<QString>("filtro");
    QTest::addColumn<QStringList>("esperado");

    // Ordered by plate, the second plate XYZ0001 prints right after ABC1234.
    QTest::newRow("por placa") << true << 0 << "Transportador: TODOS"
                               << QStringList{"ABC1234", "XYZ0001", "DEF5678", "GHI9012"};
    // Ordered by group, each group name precedes its vehicles: CARRETAS for vehicles 2 and 3, then
    // TOCOS for vehicle 1.
    QTest::newRow("por grupo") << true << 1 << "Transportador: TODOS"
                               << QStringList{"CARRETAS", "DEF5678", "GHI9012", "TOCOS", "ABC1234", "XYZ0001"};
    // Only vehicle 3 has ID_EMPRESA 2, which matches transporter code 2.
    QTest::newRow("um transportador") << false << 0 << "Transportador: TRANSP DOIS" << QStringList{"GHI9012"};
}

void TstListagens::veiculos()
{
    QFETCH(bool, todos);
    QFETCH(int, ordem);
    QFETCH(QString, filtro);
    QFETCH(QStringList, esperado);

    TRelVeiculos tela;
    tela.show(); // abre os cadastros das pesquisas (o nome do transportador)
    tela.transportador()->todos->setChecked(todos);
    tela.transportador()->combo->defineValor(QStringLiteral("2"));
    tela.ordem()->button(ordem)->setChecked(true);
    gera(tela);
    const QStringList t = m_entregues.last().paginas[0].textos();
    QVERIFY(t.contains(filtro));
    QStringList achados;
    for (const QString& s : t)
        if (QRegularExpression(QStringLiteral("^([A-Z]{3}\\d{4}|CARRETAS|TOCOS)$")).match(s).hasMatch())
            achados << s;
    QCOMPARE(achados, esperado);
}

void TstListagens::pesquisaMostraNomeEFocoNoPrimeiroFiltro()
{
    TRelVeiculos tela;
    tela.show();
    QVERIFY(QTest::qWaitForWindowActive(&tela));
    // Opening the window places focus on the first filter, the transporter combo.
    QTRY_VERIFY(tela.transportador()->combo->hasFocus());
    tela.transportador()->combo->defineValor(QStringLiteral("2"));
    QCOMPARE(tela.transportador()->nome->text(), QStringLiteral("TRANSP DOIS"));
    // An unknown code clears the name label instead of keeping the previous name.
    tela.transportador()->combo->defineValor(QStringLiteral("9"));
    QVERIFY(tela.transportador()->nome->text().isEmpty());
}

void TstListagens::pdfLegivel()
{
    TRelTabelas tela;
    gera(tela);
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("tabelas.pdf"));
    QString erro;
    // Writes the last document as a PDF inside a temporary directory that is removed when the test
    // ends.
    QVERIFY2(rel::gravaPdf(m_entregues.last(), arquivo, &erro), qPrintable(erro));
    QProcess p;
    // The "-" argument sends the extracted text to standard output. If pdftotext cannot start,
    // waitForFinished returns false and the test fails.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    QVERIFY(p.waitForFinished());
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    // Each string must survive text extraction, including accented text and the
    // thousands-formatted number.
    for (const char* s : {"Rodafrete", "Relatório Tabelas de Faturamento", "Página: 1", "Tabela: TODOS", "Sim. Terc.",
             "TABELA GRAOS", "1.234,5679"})
        QVERIFY2(texto.contains(QString::fromUtf8(s)), s);
}

QTEST_MAIN(TstListagens)
#include "tst_listagens.moc"
