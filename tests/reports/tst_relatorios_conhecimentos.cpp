// Listas de conhecimentos atrasados, perdidos e sem pedágio, lançamentos de
// entrada, óleo vegetal e protocolo de entrega, sobre poucas linhas.
#include "core/DadosTabelas.h"
#include "core/DadosTabelas2.h"
#include "core/Login.h"
#include "ui/TelaMensagem.h"
#include "reports/RelatorioAtrasados.h"
#include "reports/RelatorioEntradas.h"
#include "reports/RelatorioLinhaComando.h"
#include "reports/RelatorioOleo.h"
#include "reports/RelatorioSemPedagio.h"
#include "reports/engine/PreviaRelatorio.h"
#include "tests/AmbienteTelas.h"
#include "tests/reports/AuxiliarRelatorios.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QToolBar>

using namespace auxiliar;

namespace {

// Rows serve several reports at once. Two conhecimentos inserts use different column sets: ids 1
// to 10 feed the pending lists, and ids 21 to 25 feed the vegetable-oil and delivery-protocol
// reports. In lcto_entradas, row 1 is launched in January and paid in February, row 2 is unpaid,
// and row 3 is launched in February but paid in January.
const char* const kCarga[] = {
    "insert into rotas (ID_ROTA, ID_CLIENTE, IMPRIME_PEDAGIO) values (1, 1, 'N'), (2, 1, 'S')",
    "insert into clientes (ID_CLIENTE, RAZAO) values (1, 'ALFA'), (2, 'BETA')",
    "insert into transportadores (ID_TRANSPORTADOR, NOME) values (1, 'TRANSP UM')",
    "insert into motoristas (ID_MOTORISTA, NOME) values (1, 'JOSE'), (2, 'PEDRO')",
    "insert into grupos_clientes (ID_GRUPO_CLIENTE, DESCRICAO) values (7, 'GRUPO SUL')",
    // atrasados: pago "S" (prestação do valor pago), nulo e vazio entram; anulado "S" e não atrasado não
    "insert into conhecimentos (ID_CONHECIMENTO, CONHECIMENTO, TIPO_CONHECIMENTO, DATA, PAGO, VALOR_PAGO, TOTAL_PRESTACAO,"
    " FRETE_VALOR, FRETE_PESO, ANULADO, ATRASADO, PERDIDO, ID_ROTA, REM_CIDADE) values"
    " (1, 101, 'Formulário', '2024-01-10', 'S', 90, 100, 80, 0, NULL, 'S', NULL, 1, 'CURITIBA'),"
    " (2, 102, 'Formulário', '2024-01-15', NULL, NULL, 200, 0, 150, '', 'S', NULL, 2, 'LAPA'),"
    " (3, 103, 'Bloco', '2024-02-01', '', NULL, 50, 40, 0, NULL, 'S', NULL, 1, 'CASTRO'),"
    " (4, 104, 'Bloco', '2024-01-11', NULL, NULL, 999, 999, 0, 'S', 'S', NULL, 2, NULL),"
    " (5, 105, 'Formulário', '2024-01-12', NULL, NULL, 999, 999, 0, NULL, NULL, NULL, 2, NULL),"
    // perdidos: só os não pagos e não anulados, anulado vazio conta como não anulado
    " (6, 106, 'Formulário', '2024-01-20', NULL, NULL, 70, 60, 0, '', NULL, 'S', 2, NULL),"
    " (7, 107, 'Formulário', '2024-01-20', 'S', 888, 888, 888, 0, NULL, NULL, 'S', 2, NULL),"
    " (8, 108, 'Bloco', '2024-01-21', '', NULL, 30, 20, 0, NULL, NULL, 'S', 2, NULL),"
    " (9, 109, 'Bloco', '2024-01-21', NULL, NULL, 777, 777, 0, 'S', NULL, 'S', 2, NULL),"
    // sem pedágio: conhecimento sem data sempre entra
    " (10, 110, 'Formulário', NULL, NULL, NULL, 66, 55, 0, NULL, NULL, NULL, 1, 'SEM DATA')",
    "insert into conhecimentos (ID_CONHECIMENTO, CONHECIMENTO, NOTA_FISCAL, DATA, DATA_ENTREGA, ID_TIPO_CARGA, EFETIVADO,"
    " ANULADO, ID_MOTORISTA, MOTORISTA, VEIC_PLACA, ID_REMETENTE, PESO, VALOR_MERC, FRETE_VALOR) values"
    " (21, 201, 'NF201', '2024-01-10', '2024-01-12', 3, 'S', NULL, 1, 'JOSE', 'AAA1111', 7, 1000, 5000, 300),"
    " (22, 202, 'NF202', '2024-01-10', '2024-01-12', 3, 'S', 'S', 1, 'JOSE', 'AAA1111', 7, 9, 9, 9),"
    " (23, 203, 'NF203', '2024-01-10', '2024-01-12', 2, 'S', NULL, 1, 'JOSE', 'AAA1111', 8, 9, 9, 9),"
    " (24, 204, 'NF204', '2024-01-11', NULL, 3, 'S', '', 2, 'PEDRO', 'BBB1111', 7, 500, 2500, 150),"
    " (25, 205, 'NF205', '2024-01-11', '2024-01-12', 3, NULL, NULL, 2, 'PEDRO', 'BBB1111', 7, 9, 9, 9)",
    "insert into lcto_entradas (ID_LCTO_ENTRADA, DATA_LANCAMENTO, DATA_PAGAMENTO, RPS, VALOR, TIPO, OBSERVACOES) values"
    " (1, '2024-01-05', '2024-02-10', 1, 100.1, 'FRETE', 'OBS1'), (2, '2024-01-20', NULL, 2, 50, 'FRETE', NULL),"
    " (3, '2024-02-01', '2024-01-25', 3, 25, 'ARMAZENAGEM', NULL)"};

} // namespace

class TstRelatoriosConhecimentos : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void atrasados_data();
    void atrasados();
    void perdidos();
    void semPedagioSoImpressao();
    void entradas_data();
    void entradas();
    void oleoVegetal_data();
    void oleoVegetal();
    void protocolo();
    void linhaDeComando_data();
    void linhaDeComando();

private:
    // Checks that gerar returns esperado and that exactly one document is captured on success and
    // none on refusal. A success must also show no message.
    template<class Tela> void gera(Tela& tela, bool esperado = true);
    // Types the dates as bare digits, e.g. "01012024", which the report then shows as 01/01/2024.
    void periodo(FiltroPeriodo* p, const QString& a, const QString& b);

    BancoTeste::AmbienteTelas m_amb;
    // Registered through defineDados2 for the reports to use. It is unregistered before being
    // reset in cleanupTestCase, so nothing is left pointing at a destroyed object.
    std::unique_ptr<TDados2> m_dados2;
    QVector<rel::Documento> m_entregues;
};

// On failure, prints the missing text followed by every line of the document.
#define CONTEM(linhas, texto) \
    QVERIFY2((linhas).contains(QString::fromUtf8(texto)), qPrintable(QStringLiteral("falta «%1» em:\n%2").arg(QString::fromUtf8(texto), (linhas).join('\n'))))

void TstRelatoriosConhecimentos::initTestCase()
{
    RF_REQUER_SERVIDOR();
    QString erro;
    QVERIFY2(m_amb.inicia(QStringLiteral("relconhec"), &erro), qPrintable(erro));
    QSqlQuery q(m_amb.dados->Conexao());
    for (const char* sql : kCarga)
        QVERIFY_SQL(q, exec(QString::fromUtf8(sql)));
    TRelatorioBase::defineDestinoPrevia([this](const rel::Documento& d, TRelatorioBase*) { m_entregues << d; });
    m_dados2 = std::make_unique<TDados2>(*m_amb.dados);
    defineDados2(m_dados2.get());
    // Every report test runs as a logged-in ADMIN, so a failed login stops the whole case here.
    QCOMPARE(efetuaLogin(*m_dados2, QStringLiteral("ADMIN"), QStringLiteral("SEGREDO")), ResultadoLogin::Entrou);
}

void TstRelatoriosConhecimentos::cleanupTestCase()
{
    TRelatorioBase::defineDestinoPrevia({});
    defineDados2(nullptr);
    m_dados2.reset();
    m_amb.encerra();
}

void TstRelatoriosConhecimentos::init()
{
    m_amb.mensagens.clear();
    m_entregues.clear();
}

template<class Tela> void TstRelatoriosConhecimentos::gera(Tela& tela, bool esperado)
{
    const int antes = int(m_entregues.size());
    QCOMPARE(tela.gerar(), esperado);
    QCOMPARE(int(m_entregues.size()), antes + (esperado ? 1 : 0));
    if (esperado)
        QVERIFY2(m_amb.mensagens.isEmpty(), qPrintable(m_amb.mensagens.join('\n')));
}

void TstRelatoriosConhecimentos::periodo(FiltroPeriodo* p, const QString& a, const QString& b)
{
    digita(p->inicial, a);
    digita(p->final, b);
}

void TstRelatoriosConhecimentos::atrasados_data()
{
    QTest::addColumn<int>("opcaoPeriodo");
    QTest::addColumn<int>("ordem");
    QTest::addColumn<QStringList>("linhas");

    // frete: o valor quando positivo, senão o frete peso; prestação: o valor pago quando pago
    QTest::newRow("tudo, por conhecimento") << 1 << 0 << QStringList{"Período: TUDO",
        "01/02/2024|103|Bloco|40,00|50,00|CASTRO", "Sub-Total:|40,00|50,00",
        "10/01/2024|101|Formulário|80,00|90,00|CURITIBA", "15/01/2024|102|Formulário|150,00|200,00|LAPA",
        "Sub-Total:|230,00|290,00", "Total Geral:|270,00|340,00"};
    // Only January emission dates count, so 103 (1 February) drops out and the total equals the
    // Formulário subtotal.
    QTest::newRow("data de emissão") << 0 << 0 << QStringList{"Período: 01/01/2024 até 31/01/2024",
        "Sub-Total:|230,00|290,00", "Total Geral:|230,00|290,00"};
    // Route 1 holds 101 and 103: 80 + 40 = 120 and 90 + 50 = 140. Route 2 holds only 102.
    QTest::newRow("por rota") << 1 << 1 << QStringList{"ROTA:|1", "Sub-Total:|120,00|140,00", "ROTA:|2",
        "Sub-Total:|150,00|200,00", "Total Geral:|270,00|340,00"};
}

void TstRelatoriosConhecimentos::atrasados()
{
    QFETCH(int, opcaoPeriodo);
    QFETCH(int, ordem);
    QFETCH(QStringList, linhas);

    TRelAtrasados tela;
    QCOMPARE(tela.opcaoPeriodo()->checkedId(), int(TRelConhecPendentes::Todos));
    QCOMPARE(tela.ordem()->checkedId(), int(TRelConhecPendentes::PorConhecimento));
    tela.opcaoPeriodo()->button(opcaoPeriodo)->setChecked(true);
    tela.ordem()->button(ordem)->setChecked(true);
    if (opcaoPeriodo == 0)
        periodo(tela.periodo(), QStringLiteral("01012024"), QStringLiteral("31012024"));
    gera(tela); // com "Todos" as datas vazias não são conferidas
    const rel::Documento& d = m_entregues.last();
    QVERIFY(d.paisagem && d.permitePdf && !d.permitePlanilha);
    const QStringList l = linhasDe(d);
    CONTEM(l, "Relação de Conhecimentos Atrasados");
    for (const QString& esperada : linhas)
        CONTEM(l, esperada.toUtf8());
    // Rows 4 (anulado) and 5 (not late) carry 999, so no line may contain it.
    QCOMPARE(l.filter(QStringLiteral("999")).size(), 0);
}

void TstRelatoriosConhecimentos::perdidos()
{
    TRelPerdidos tela;
    QCOMPARE(tela.windowTitle(), QStringLiteral("Relatório Conhec. Perdidos"));
    gera(tela);
    const QStringList l = linhasDe(m_entregues.last());
    CONTEM(l, "Relação de Conhecimentos Perdidos");
    // 108 has PAGO '' and 106 has ANULADO '', and both count as unpaid and not cancelled: 20 + 60
    // = 80 and 30 + 70 = 100. 107 (paid) and 109 (cancelled) carry 888 and 777.
    CONTEM(l, "21/01/2024|108|Bloco|20,00|30,00");
    CONTEM(l, "20/01/2024|106|Formulário|60,00|70,00");
    CONTEM(l, "Total Geral:|80,00|100,00");
    QCOMPARE(l.filter(QRegularExpression(QStringLiteral("888|777"))).size(), 0);

    // datas inválidas só importam com "Data de Emissão"
    tela.opcaoPeriodo()->button(TRelConhecPendentes::DataEmissao)->setChecked(true);
    // The dates were never typed, so switching to DataEmissao makes gerar refuse with the empty
    // field's text.
    gera(tela, false);
    QCOMPARE(m_amb.mensagens, QStringList{QStringLiteral("ERRO|'  /  /    ' não é uma data válida")});
}

void TstRelatoriosConhecimentos::semPedagioSoImpressao()
{
    TRelSemPedagio tela;
    periodo(tela.periodo(), QStringLiteral("01012024"), QStringLiteral("31012024"));
    gera(tela);
    const rel::Documento& d = m_entregues.last();
    // This document allows neither PDF nor spreadsheet, which the preview checks below depend on.
    QVERIFY(!d.permitePdf && !d.permitePlanilha);
    const QStringList l = linhasDe(d);
    CONTEM(l, "Periodo: 01/01/2024 até 31/01/2024");
    CONTEM(l, "ROTA:|1");
    CONTEM(l, "10/01/2024|CURITIBA|101|80,00");
    CONTEM(l, "SEM DATA|110|55,00");
    // Only route 1 appears, the one whose IMPRIME_PEDAGIO is 'N'; row 110 has no date and still
    // appears under it.
    QCOMPARE(l.filter(QStringLiteral("ROTA:")).size(), 1);
    QCOMPARE(l.filter(QStringLiteral("103")).size(), 0); // fora do período

    // a prévia não oferece salvar, e gravar em PDF é recusado
    rel::PreviaRelatorio previa(d);
    bool salvarVisivel = true;
    // Finds the save action by its text; if no such action existed, the flag would stay true and
    // the check would fail.
    for (QAction* a : previa.findChildren<QAction*>())
        if (a->text() == QLatin1String("Salvar"))
            salvarVisivel = a->isVisible();
    QVERIFY(!salvarVisivel);
    QTemporaryDir dir;
    QString erro;
    // Saving must fail and leave no file behind.
    QVERIFY(!previa.salvaEm(dir.filePath(QStringLiteral("x.pdf")), &erro));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("x.pdf"))));
}

void TstRelatoriosConhecimentos::entradas_data()
{
    QTest::addColumn<int>("opcao");
    QTest::addColumn<QString>("linhaPeriodo");
    QTest::addColumn<QString>("total");
    QTest::addColumn<int>("linhas");

    // By launch date, rows 1 and 2 fall in January: 100,10 + 50 = 150,10. By payment date, only
    // row 3 (paid 25 January) does.
    QTest::newRow("data") << 0 << "Período: 01/01/2024 até 31/01/2024 (Data)" << "Total Geral:|150,10" << 2;
    QTest::newRow("pagamento") << 1 << "Período: 01/01/2024 até 31/01/2024 (Pagamento)" << "Total Geral:|25,00" << 1;
    QTest::newRow("todos") << 2 << "Período: (Todos)" << "Total Geral:|175,10" << 3;
}

void TstRelatoriosConhecimentos::entradas()
{
    QFETCH(int, opcao);
    QFETCH(QString, linhaPeriodo);
    QFETCH(QString, total);
    QFETCH(int, linhas);

    TRelEntradas tela;
    periodo(tela.periodo(), QStringLiteral("01012024"), QStringLiteral("31012024"));
    tela.opcaoPeriodo()->button(opcao)->setChecked(true);
    gera(tela);
    const rel::Documento& d = m_entregues.last();
    QVERIFY(d.permitePdf && d.permitePlanilha);
    const QStringList l = linhasDe(d);
    CONTEM(l, "Relatório - Entradas");
    CONTEM(l, linhaPeriodo.toUtf8());
    CONTEM(l, total.toUtf8());
    // Counts detail lines, which begin with a 2024 date and a '|'; summary lines do not.
    QCOMPARE(l.filter(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/2024\\|"))).size(), linhas);
    if (opcao == 0)
        CONTEM(l, "05/01/2024|10/02/2024|1|100,10|FRETE|OBS1");
}

void TstRelatoriosConhecimentos::oleoVegetal_data()
{
    QTest::addColumn<bool>("todosMotoristas");
    QTest::addColumn<QString>("motorista");
    QTest::addColumn<bool>("todasPlacas");
    QTest::addColumn<QString>("placa");
    QTest::addColumn<QStringList>("linhas");

    // carga 3, efetivados, anulados fora
    QTest::newRow("todos") << true << "" << true << "" << QStringList{"Placa: TODAS", "Motorista: TODOS",
        "NF201|201|AAA1111|10/01/2024|JOSE|1.000,00|5.000,00|300,00", "Total Geral:|2 Lançamentos|1.500,00|7.500,00|450,00"};
    QTest::newRow("Todos marcado desconsidera o valor") << true << "2" << true << "AAA1111" << QStringList{
        "Placa: TODAS", "Total Geral:|2 Lançamentos|1.500,00|7.500,00|450,00"};
    QTest::newRow("um motorista") << false << "2" << true << "" << QStringList{"Motorista: PEDRO",
        "Total Geral:|1 Lançamentos|500,00|2.500,00|150,00"};
    QTest::newRow("uma placa") << true << "" << false << "AAA1111" << QStringList{"Placa: AAA1111",
        "Total Geral:|1 Lançamentos|1.000,00|5.000,00|300,00"};
}

void TstRelatoriosConhecimentos::oleoVegetal()
{
    QFETCH(bool, todosMotoristas);
    QFETCH(QString, motorista);
    QFETCH(bool, todasPlacas);
    QFETCH(QString, placa);
    QFETCH(QStringList, linhas);

    TRelOleo tela;
    tela.show();
    periodo(tela.periodo(), QStringLiteral("01012024"), QStringLiteral("31012024"));
    tela.motorista()->todos->setChecked(todosMotoristas);
    tela.motorista()->combo->defineValor(motorista);
    tela.veiculo()->todos->setChecked(todasPlacas);
    tela.veiculo()->combo->defineValor(placa);
    gera(tela);
    const rel::Documento& d = m_entregues.last();
    QVERIFY(d.permitePdf && d.permitePlanilha);
    const QStringList l = linhasDe(d);
    CONTEM(l, "Relatório de Faturamento do Óleo Vegetal");
    CONTEM(l, "Período: 01/01/2024 até 31/01/2024");
    for (const QString& esperada : linhas)
        CONTEM(l, esperada.toUtf8());

    // The refusal sequence runs once, on the first row only.
    if (QTest::currentDataTag() != QLatin1String("todos"))
        return;
    // mensagens em caixa simples, na ordem motorista e placa
    tela.motorista()->todos->setChecked(false);
    tela.veiculo()->todos->setChecked(false);
    gera(tela, false);
    tela.motorista()->combo->defineValor(QStringLiteral("1"));
    gera(tela, false);
    QCOMPARE(m_amb.mensagens, (QStringList{QStringLiteral("Rodafrete|Informe o Motorista!"), QStringLiteral("Rodafrete|Informe a Placa!")}));
    // Focus must end on the plate combo; QTRY_VERIFY waits for it, polling until a timeout.
    QTRY_VERIFY(tela.veiculo()->combo->hasFocus());
}

void TstRelatoriosConhecimentos::protocolo()
{
    TRelProtocolo tela;
    tela.show();
    periodo(tela.periodo(), QStringLiteral("01012024"), QStringLiteral("31012024"));
    // The group is required, so the first call refuses with a single message.
    gera(tela, false);
    QCOMPARE(m_amb.mensagens, QStringList{QStringLiteral("Rodafrete|Informe o Grupo!")});
    m_amb.mensagens.clear();
    tela.grupo()->combo->defineValor(QStringLiteral("7"));
    gera(tela);
    // pela data de entrega: sem entrega não entra; anulado e não efetivado também não
    const QStringList l = linhasDe(m_entregues.last());
    CONTEM(l, "Relatório - Protocolo de Entrega");
    CONTEM(l, "Grupo: GRUPO SUL");
    CONTEM(l, "NF201|201|AAA1111|10/01/2024|JOSE|1.000,00|5.000,00|300,00");
    CONTEM(l, "Total Geral:|1 Lançamentos|1.000,00|5.000,00|300,00");
}

void TstRelatoriosConhecimentos::linhaDeComando_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QString>("texto"); // na saída de erros, ou no PDF quando gera

    const QStringList jan{"--de", "01/01/2024", "--ate", "31/01/2024"};
    // The document forbids PDF, so the command refuses with code 2 and writes no file.
    QTest::newRow("sem pedágio só imprime") << (QStringList{"sempedagio"} << jan << "--pdf") << 2 << "só para impressão";
    QTest::newRow("conferência pelo modelo") << (QStringList{"conferencia", "--transportador", "1", "--modelo", "motorista"}
                                                 << jan << "--pdf")
                                             << 0 << "(Conferência) - Motorista";
    QTest::newRow("locais selecionados") << (QStringList{"clientefaturamento", "--transportador", "1",
                                                "--clientes-selecionados", "2,1"} << jan << "--pdf")
                                         << 0 << "Total Período:";
    // An unknown client id is a usage error (2). With no selection at all, the window refuses with
    // code 1.
    QTest::newRow("local inexistente") << (QStringList{"clientefaturamento", "--clientes-selecionados", "99"} << jan << "--pdf")
                                       << 2 << "--clientes-selecionados";
    QTest::newRow("sem seleção") << (QStringList{"clientefaturamento", "--transportador", "1"} << jan << "--pdf")
                                 << 1 << "Selecione o Cliente!";
    QTest::newRow("óleo vegetal") << (QStringList{"oleo", "--motorista", "2"} << jan << "--pdf") << 0
                                  << "1 Lançamentos";
    QTest::newRow("óleo sem placa") << (QStringList{"oleo", "--placa-veiculo", ""} << jan << "--pdf") << 1
                                    << "Informe a Placa!";
    // Spreadsheet output is allowed for entradas. The empty text skips the PDF content check.
    QTest::newRow("entradas em planilha") << (QStringList{"entradas", "--periodo-2", "todos"} << "--xlsx") << 0 << "";
}

void TstRelatoriosConhecimentos::linhaDeComando()
{
    QFETCH(QStringList, args);
    QFETCH(int, codigo);
    QFETCH(QString, texto);

    // todos os relatórios daqui aparecem na lista
    QString saida, erros;
    {
        // The streams are scoped so they are destroyed, and so flushed, before saida is read.
        QTextStream so(&saida), se(&erros);
        QCOMPARE(linhacomando::executa({QStringLiteral("--lista")}, so, se), 0);
    }
    for (const char* nome : {"kmrodados", "clienteveiculo", "clientefaturamento", "conferencia", "pedagios", "atrasados",
             "perdidos", "sempedagio", "entradas", "oleo", "protocolo"})
        QVERIFY2(saida.contains(QLatin1String(nome)), nome);

    QTemporaryDir pasta;
    // The last argument is "--pdf" or "--xlsx", so the path appended next becomes its value; the
    // user is added after it.
    const QString arquivo = pasta.filePath(args.last() == QLatin1String("--xlsx") ? QStringLiteral("r.xlsx") : QStringLiteral("r.pdf"));
    args << arquivo << QStringLiteral("--usuario") << QStringLiteral("admin");
    qputenv("RODAFRETE_SENHA", "segredo");
    saida.clear();
    erros.clear();
    {
        QTextStream so(&saida), se(&erros);
        QCOMPARE(linhacomando::executa(args, so, se), codigo);
    }
    // As in the other command-line checks, a file exists exactly when the exit code is 0.
    QCOMPARE(QFile::exists(arquivo), codigo == 0);
    if (codigo != 0) {
        QVERIFY2(erros.contains(texto), qPrintable(erros));
        return;
    }
    QVERIFY2(erros.isEmpty(), qPrintable(erros));
    if (texto.isEmpty())
        return;
    // Reached only for PDF rows with a non-empty text, which is searched in pdftotext's output.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    QVERIFY(p.waitForFinished());
    QVERIFY2(QString::fromUtf8(p.readAllStandardOutput()).contains(texto), qPrintable(texto));
}

QTEST_MAIN(TstRelatoriosConhecimentos)
#include "tst_relatorios_conhecimentos.moc"
