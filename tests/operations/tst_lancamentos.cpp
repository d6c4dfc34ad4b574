// Tela de lançamento de viagens: período, preço ao sair da rota (só quando o
// usuário move o foco), busca de rotas, duplicação, exclusão e direitos.
#include "core/DadosConsultas.h"
#include "core/DadosTabelas.h"
#include "core/Funcoes.h"
#include "operations/BuscarRotas.h"
#include "operations/TelaLancamentos.h"
#include "tests/AmbienteTelas.h"
#include "tests/NavegacaoAuditoria.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace {
// Captured once at startup, so the seed rows and every expected date use the same day even if the
// run goes past midnight.
const QDate kHoje = QDate::currentDate();

// Gives the ISO date (yyyy-MM-dd) that is diasAtras days before kHoje, in the form the SQL
// literals in init expect; for example, data(3) is the day three days back.
QString data(int diasAtras) { return kHoje.addDays(-diasAtras).toString(Qt::ISODate); }

// Foco saindo ou entrando num campo com o motivo dado.
void foco(QWidget* campo, QEvent::Type tipo, Qt::FocusReason motivo)
{
    // The event goes straight to the widget and is handled at once, so its focus handlers run with
    // the chosen reason while focus does not really move. The tests use this to tell an exit made
    // by the user (Tab, mouse) from one caused by window activation or a popup.
    QFocusEvent evento(tipo, motivo);
    QCoreApplication::sendEvent(campo, &evento);
}

// Both texts are longer than the 40 characters the tests expect to survive when they are copied
// into a trip, as the left(40) checks in inclusaoPeloTecladoComBusca show.
const QString kOrigemLonga = QStringLiteral("SÃO JOSÉ DOS PINHAIS - CENTRO DE DISTRIBUIÇÃO"); // 45
const QString kRazaoLonga = QStringLiteral("COOPERATIVA AGROINDUSTRIAL DOS PRODUTORES DO OESTE"); // 50
}

// Qt Test fixture for TCadLancamentos. QTest runs the private slots in the order they are
// declared, with initTestCase and cleanupTestCase once around the whole run and init and cleanup
// around each test; historicoDaViagem counts on audit events left by the tests before it.
class TstLancamentos : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void aberturaNoPeriodo();
    void inclusaoPeloTecladoComBusca();
    void focoDaJanelaNaoReabreNemPrecifica();
    void tabelaRelidaACadaPreco();
    void buscaNaoEscreveEmOutraViagem();
    void placaFreteEKmRodados();
    void duplicacao();
    void semLinhaNadaAcontece();
    void excluirLinhaEmInclusaoSoDescarta();
    void somenteLeitura();
    void dataObrigatoria();
    void historicoDaViagem();

private:
    void executa(const QString& sql);
    QVariant valor(const QString& sql);
    void mostra(TCadLancamentos& tela);

    BancoTeste::AmbienteTelas m_amb;
    std::unique_ptr<TConsultas> m_consultas;
    // Returned to TCadastro by the reader installed in initTestCase. The lambda reads this field
    // on every call, so a test that sets it before building a screen (somenteLeitura sets "N")
    // changes that screen's rights; init puts it back to "S".
    QString m_modificacao = QStringLiteral("S");
};

void TstLancamentos::initTestCase()
{
    RF_REQUER_SERVIDOR();
    QString erro;
    // Starts the shared environment under "lancamentos"; on failure the whole run stops with the
    // environment's error text.
    QVERIFY2(m_amb.inicia(QStringLiteral("lancamentos"), &erro), qPrintable(erro));
    m_consultas = std::make_unique<TConsultas>();
    // The reader captures this and reads m_modificacao live, not a copy taken here.
    TCadastro::defineLeitorModificacao([this] { return m_modificacao; });
}

void TstLancamentos::cleanupTestCase()
{
    m_consultas.reset();
    m_amb.encerra();
}

void TstLancamentos::init()
{
    // If the environment never started, there is no connection, so init seeds nothing.
    if (!m_amb.dados)
        return;
    // Every dataset is closed first so the next screen reopens them against the fresh rows instead
    // of keeping rows from the previous test.
    for (ClientDataSet* cd : m_amb.dados->todos())
        cd->close();
    // All five tables are emptied and reseeded before each test, so every test starts from the
    // same three trips no matter what the one before it saved or deleted.
    for (const char* t : {"lancamentos", "rotas", "veiculos", "clientes", "tabelas"})
        executa(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
    // Client 3 carries the 50-character name. Table 2 has BITREM_TRANSP 1.3, the factor later
    // applied to KM_CLIENTE.
    executa(QStringLiteral("INSERT INTO clientes (ID_CLIENTE, RAZAO) VALUES (3, '%1')").arg(kRazaoLonga));
    executa(QStringLiteral("INSERT INTO tabelas (ID_TABELA, DESCRICAO, BITREM_TRANSP) VALUES (2, 'Grãos', 1.3)"));
    // Route 7 is tied to client 3 and table 2 and starts at the long origin. Route 8 has no client
    // and no table.
    executa(QStringLiteral(
        "INSERT INTO rotas (ID_ROTA, ORIGEM, DESTINO, ID_CLIENTE, ID_TABELA, KM_TRANSPORTADOR, KM_MOTORISTA, KM_CLIENTE, "
        "DIARIA_TRANSP, DIARIA_MOTOR, PEDAGIO_BITREM, FRETE_BITREM_TRANSP, FRETE_BITREM_MOTOR) VALUES "
        "(7, '%1', 'Paranaguá', 3, 2, 900, 880, 910, 55, 40, 13, 1300, 130), "
        "(8, 'Londrina', 'Santos', NULL, NULL, 500, 480, 0, 0, 0, 23, 2300, 230)")
                .arg(kOrigemLonga));
    // Vehicle 1 is a Bitrem with second plate BBB2222. Vehicle 2 is a Truck with second plate
    // DDD4444, which placaFreteEKmRodados uses for a vehicle whose freight is not priced.
    executa(QStringLiteral("INSERT INTO veiculos (ID_VEICULO, PLACA1, PLACA2, TIPO, ESPECIE_TIPO) VALUES "
                           "(1, 'AAA1111', 'BBB2222', 'Bitrem', 'CARGA/CAVALO'), (2, 'CCC3333', 'DDD4444', 'Truck', '')"));
    // Trip 1 is 100 days back, outside the default 60-day window. Trip 2 is 10 days back. Trip 3
    // is today, with reference date 3 days back, and uses full-precision and non-null values
    // (1234.5678, KM_SAIDA 1000.5, CTRC 555, a two-line note) so the duplication and edit tests
    // can see exactly what is copied or kept.
    executa(QStringLiteral(
        "INSERT INTO lancamentos (ID_LANCAMENTO, DATA_LANCAMENTO, DATA_REFERENCIA, PLACA_FRETE, ID_ROTA, KM_TRANSP, "
        "VALOR_TRANSP, KM_SAIDA, CTRC, IND_DIARIA, IND_DESCONTO, NOME_CLIENTE, OBSERVACAO) VALUES "
        "(1, '%1', '%1', 'AAA1111', 7, 900, 1300, NULL, NULL, 'N', 'N', NULL, NULL), "
        "(2, '%2', '%2', 'AAA1111', 8, 500, 2300, NULL, NULL, 'N', 'N', NULL, NULL), "
        "(3, '%3', '%4', 'AAA1111', 7, 950, 1234.5678, 1000.5, 555, 'S', 'N', 'CLIENTE', 'linha 1\nlinha 2')")
                .arg(data(100), data(10), data(0), data(3)));
    // Captured messages and questions are emptied, and every confirmation is answered yes unless a
    // test changes resposta.
    m_amb.mensagens.clear();
    m_amb.pergunta.clear();
    m_amb.resposta = true;
    m_modificacao = QStringLiteral("S");
}

void TstLancamentos::cleanup()
{
    // The route search is non-modal and can outlive the screen that opened it
    // (buscaNaoEscreveEmOutraViagem deletes the screen first), so any one still open is destroyed
    // here before the next test.
    if (TFBuscaRotas* busca = TFBuscaRotas::aberta())
        delete busca;
}

void TstLancamentos::executa(const QString& sql)
{
    QSqlQuery q = m_amb.dados->QManut();
    // A failing QVERIFY_SQL inside this helper only returns from the helper. The failure is still
    // recorded, but the calling test carries on.
    QVERIFY_SQL(q, exec(sql));
}

QVariant TstLancamentos::valor(const QString& sql)
{
    QSqlQuery q = m_amb.dados->QManut();
    // On a failed query or an empty result this returns a marker string with the SQL error, not a
    // null value. Comparisons then print the error, and isNull checks fail instead of passing.
    if (!q.exec(sql) || !q.next())
        return QStringLiteral("<falhou: %1>").arg(q.lastError().text());
    return q.value(0);
}

void TstLancamentos::mostra(TCadLancamentos& tela)
{
    // The screens live on the stack, so closing one must not delete it a second time.
    tela.setAttribute(Qt::WA_DeleteOnClose, false);
    tela.show();
    // The window is made active and the test waits for it, because the focus assertions and
    // simulated keys only work on the active window.
    QApplication::setActiveWindow(&tela);
    QVERIFY(QTest::qWaitForWindowActive(&tela));
}

void TstLancamentos::aberturaNoPeriodo()
{
    TCadLancamentos tela;
    mostra(tela);
    // The default period is the last 60 days up to today. Trips 2 and 3 fall inside it and trip 1
    // does not, so there are 2 rows and the cursor sits on the last one, trip 3.
    QCOMPARE(tela.dataInicial()->text(), formataData(kHoje.addDays(-60)));
    QCOMPARE(tela.dataFinal()->text(), formataData(kHoje));
    QCOMPARE(tela.dados()->recordCount(), 2);
    QCOMPARE(tela.dados()->value("ID_LANCAMENTO").toInt(), 3); // na última
    QCOMPARE(QApplication::focusWidget(), tela.caixaConsulta());

    // The period from 100 days back to 10 days back holds trips 1 and 2, so the count is again 2,
    // but the last row is now trip 2.
    tela.dataInicial()->setText(formataData(kHoje.addDays(-100)));
    tela.dataFinal()->setText(formataData(kHoje.addDays(-10)));
    tela.findChild<QToolButton*>("Atualizar")->click();
    QCOMPARE(tela.dados()->recordCount(), 2);
    QCOMPARE(tela.dados()->value("ID_LANCAMENTO").toInt(), 2);

    // 31/02 does not exist. atualizarLista reports it, moves focus to the final-date field and
    // leaves the two rows already listed untouched.
    tela.dataFinal()->setText(QStringLiteral("31/02/2020"));
    tela.atualizarLista();
    QCOMPARE(m_amb.mensagens, QStringList{QStringLiteral("ATENÇÃO|Data Final inválida!")});
    QCOMPARE(QApplication::focusWidget(), tela.dataFinal());
    QCOMPARE(tela.dados()->recordCount(), 2);
}

// Nova viagem pelo teclado: placa, rota escolhida na busca, preço ao sair, gravar.
void TstLancamentos::inclusaoPeloTecladoComBusca()
{
    TCadLancamentos tela;
    mostra(tela);
    // A new row starts dated today, with IND_CONSIDERAR "N" and no remembered route.
    tela.incluir();
    QCOMPARE(tela.dados()->value("DATA_LANCAMENTO").toDate(), kHoje);
    QCOMPARE(tela.dados()->value("IND_CONSIDERAR").toString(), QStringLiteral("N"));
    QCOMPARE(tela.rotaLembrada(), QString());

    // alvoFoco is the widget inside the editor that takes keyboard focus.
    QWidget* placa = tela.editor("PLACA_FRETE")->alvoFoco();
    placa->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(placa, QStringLiteral("AAA1111"));
    // Enter anda pelos campos até a rota; entrar nela abre a busca.
    QTRY_VERIFY(QApplication::focusWidget() == placa);
    // Each Return must move focus forward. Without the check inside the loop, a field that kept
    // focus would make the loop spin forever; the QVERIFY ends the test instead.
    while (QApplication::focusWidget() != tela.caixaRota()) {
        QWidget* antes = QApplication::focusWidget();
        QTest::keyClick(antes, Qt::Key_Return);
        QVERIFY(QApplication::focusWidget() != antes);
    }
    // Passing through the plate field looked up vehicle 1 and filled its second plate.
    QCOMPARE(tela.dados()->value("PLACA2").toString(), QStringLiteral("BBB2222"));
    // The search appears only after the focus events are processed, so the test polls for it
    // rather than checking once.
    QTRY_VERIFY(TFBuscaRotas::aberta() && TFBuscaRotas::aberta()->isVisible());
    TFBuscaRotas* busca = TFBuscaRotas::aberta();
    QTRY_COMPARE(QApplication::focusWidget(), busca->EdtConsulta);
    // "SÃO" matches the origin of route 7 only. Return selects that route and closes the search.
    QTest::keyClicks(busca->EdtConsulta, QStringLiteral("SÃO"));
    QTest::keyClick(busca->EdtConsulta, Qt::Key_Return);

    QVERIFY(!TFBuscaRotas::aberta());
    // Focus comes back to the route box with "7" selected and the route marked as changed.
    QTRY_COMPARE(QApplication::focusWidget(), tela.caixaRota());
    QCOMPARE(tela.caixaRota()->text(), QStringLiteral("7"));
    QCOMPARE(tela.caixaRota()->selectedText(), QStringLiteral("7"));
    QVERIFY(tela.rotaMudou());
    // The short wait lets queued events run. Focus returning to the box must not reopen the
    // search, and the price is still empty because pricing happens only when the box is left.
    QTest::qWait(20);
    QVERIFY2(!TFBuscaRotas::aberta(), "a volta do foco reabriu a busca");
    QVERIFY(tela.dados()->value("VALOR_TRANSP").isNull()); // só ao sair da caixa

    // Leaving with Return prices route 7 for the Bitrem: the KM values and freights are copied
    // from the route, and VALOR_CLIENTE = KM_CLIENTE 910 × table 2 BITREM_TRANSP 1.3 = 1183.
    QTest::keyClick(tela.caixaRota(), Qt::Key_Return);
    QCOMPARE(tela.dados()->value("KM_TRANSP").toDouble(), 900.0);
    QCOMPARE(tela.dados()->value("KM_MOTOR").toDouble(), 880.0);
    QCOMPARE(tela.dados()->value("PEDAGIO_TRANSP").toDouble(), 13.0);
    QCOMPARE(tela.dados()->value("VALOR_TRANSP").toDouble(), 1300.0);
    QCOMPARE(tela.dados()->value("VALOR_MOTOR").toDouble(), 130.0);
    QCOMPARE(tela.dados()->value("KM_CLIENTE").toDouble(), 910.0);
    QCOMPARE(tela.dados()->value("VALOR_CLIENTE").toDouble(), 910 * 1.3);
    QCOMPARE(tela.dados()->value("IND_DIARIA").toString(), QStringLiteral("S"));
    // The editor shows the stored 1300 in Brazilian format, with a dot for thousands and a comma
    // for decimals.
    QCOMPARE(qobject_cast<QLineEdit*>(tela.editor("VALOR_TRANSP")->widget())->text(), QStringLiteral("1.300,00"));

    // Textos maiores que as colunas da viagem chegam cortados e a gravação passa.
    QVERIFY(tela.gravar());
    QVERIFY2(m_amb.mensagens.isEmpty(), qPrintable(m_amb.mensagens.join('\n')));
    // The new trip gets ID 4, after the three seeded ones. ORIGEM keeps the first 40 of the 45
    // characters, NOME_CLIENTE keeps the first 40 of the client's 50-character name, and CLIENTE
    // holds the client id 3 as text.
    QCOMPARE(valor("SELECT ORIGEM FROM lancamentos WHERE ID_LANCAMENTO=4").toString(), kOrigemLonga.left(40));
    QCOMPARE(valor("SELECT NOME_CLIENTE FROM lancamentos WHERE ID_LANCAMENTO=4").toString(), kRazaoLonga.left(40));
    QCOMPARE(valor("SELECT CLIENTE FROM lancamentos WHERE ID_LANCAMENTO=4").toString(), QStringLiteral("3"));
}

void TstLancamentos::focoDaJanelaNaoReabreNemPrecifica()
{
    TCadLancamentos tela;
    mostra(tela);
    // Editing starts on the current row, trip 3, whose route 7 becomes the remembered one.
    tela.abrirManutencao(); // viagem 3, rota 7 lembrada
    QCOMPARE(tela.rotaLembrada(), QStringLiteral("7"));
    QLineEdit* rota = tela.caixaRota();

    // Window activation, other and popup focus reasons neither open the search nor reprice, so the
    // stored 1234.5678 survives all four events.
    foco(rota, QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    foco(rota, QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    foco(rota, QEvent::FocusIn, Qt::OtherFocusReason);
    foco(rota, QEvent::FocusOut, Qt::PopupFocusReason);
    QTest::qWait(20);
    QVERIFY(!TFBuscaRotas::aberta());
    QCOMPARE(tela.dados()->value("VALOR_TRANSP").toDouble(), 1234.5678);

    // Mesma rota, saída pelo usuário: KM digitado fica, fretes vêm da rota.
    foco(rota, QEvent::FocusOut, Qt::TabFocusReason);
    QVERIFY(!tela.rotaMudou());
    QCOMPARE(tela.dados()->value("KM_TRANSP").toDouble(), 950.0);
    QCOMPARE(tela.dados()->value("VALOR_TRANSP").toDouble(), 1300.0);

    // Outra rota digitada: KM reescrito.
    rota->selectAll();
    QTest::keyClicks(rota, QStringLiteral("8"));
    foco(rota, QEvent::FocusOut, Qt::MouseFocusReason);
    QVERIFY(tela.rotaMudou());
    QCOMPARE(tela.dados()->value("KM_TRANSP").toDouble(), 500.0);
    QCOMPARE(tela.dados()->value("VALOR_TRANSP").toDouble(), 2300.0);
    // Cancelling drops the edits, so the database keeps the seeded values of trip 3.
    tela.cancelar();
}

void TstLancamentos::tabelaRelidaACadaPreco()
{
    TCadLancamentos tela;
    mostra(tela);
    tela.abrirManutencao();
    // The table is changed after the screen opened. The new price, 910 × 2 = 1820, shows that
    // precificaRota reads the table again on every call.
    executa(QStringLiteral("UPDATE tabelas SET BITREM_TRANSP = 2 WHERE ID_TABELA = 2"));
    tela.precificaRota();
    QCOMPARE(tela.dados()->value("VALOR_CLIENTE").toDouble(), 1820.0);
    // With no table row at all, pricing leaves VALOR_CLIENTE as it was (1.0) instead of clearing
    // it.
    executa(QStringLiteral("DELETE FROM tabelas"));
    tela.dados()->setValue("VALOR_CLIENTE", 1.0);
    tela.precificaRota();
    QCOMPARE(tela.dados()->value("VALOR_CLIENTE").toDouble(), 1.0);
    tela.cancelar();
}

// A busca é não modal: escolher depois de gravar, cancelar ou fechar a tela só fecha a busca.
void TstLancamentos::buscaNaoEscreveEmOutraViagem()
{
    // Allocated on the heap so the test can delete the screen while its search window is still
    // open.
    auto* tela = new TCadLancamentos;
    mostra(*tela);
    tela->abrirManutencao();
    tela->caixaRota()->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(TFBuscaRotas::aberta());
    // The search was opened for the edit that is now cancelled. Selecting in it after a new edit
    // of the same trip only closes it: the route stays 7 and is not marked as changed.
    tela->cancelar();
    tela->abrirManutencao(); // mesma viagem, nova edição
    TFBuscaRotas::aberta()->selecionar();
    QVERIFY(!TFBuscaRotas::aberta());
    QCOMPARE(tela->dados()->value("ID_ROTA").toInt(), 7);
    QVERIFY(!tela->rotaMudou());

    QApplication::setActiveWindow(tela);
    QVERIFY(QTest::qWaitForWindowActive(tela));
    // Clearing focus first makes setFocus send a fresh FocusIn, which opens a new search.
    tela->caixaRota()->clearFocus();
    tela->caixaRota()->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(TFBuscaRotas::aberta());
    TFBuscaRotas* busca = TFBuscaRotas::aberta();
    tela->cancelar();
    // The screen is gone before the selection. Choosing a route afterwards only closes the search,
    // and trip 3 still has route 7 in the database.
    delete tela;
    busca->selecionar();
    QVERIFY(!TFBuscaRotas::aberta());
    QCOMPARE(valor("SELECT ID_ROTA FROM lancamentos WHERE ID_LANCAMENTO=3").toInt(), 7);
}

void TstLancamentos::placaFreteEKmRodados()
{
    TCadLancamentos tela;
    mostra(tela);
    tela.abrirManutencao();
    auto* placa = qobject_cast<QLineEdit*>(tela.editor("PLACA_FRETE")->alvoFoco());
    // CCC3333 belongs to vehicle 2, so leaving the field fills DDD4444. Changing the plate alone
    // does not reprice the trip.
    placa->selectAll();
    QTest::keyClicks(placa, QStringLiteral("CCC3333"));
    foco(placa, QEvent::FocusOut, Qt::TabFocusReason);
    QCOMPARE(tela.dados()->value("PLACA2").toString(), QStringLiteral("DDD4444"));
    QCOMPARE(tela.dados()->value("VALOR_TRANSP").toDouble(), 1234.5678); // a placa não precifica
    // Classe fora das cinco: nada de frete, pedágio ou valor do cliente.
    tela.precificaRota();
    QCOMPARE(tela.dados()->value("VALOR_TRANSP").toDouble(), 1234.5678);

    auto* chegada = qobject_cast<QLineEdit*>(tela.editor("KM_CHEGADA")->alvoFoco());
    // The comma is the decimal separator. Leaving the field gives KM_RODADOS = 1250.5 − KM_SAIDA
    // 1000.5 = 250, which is then saved.
    QTest::keyClicks(chegada, QStringLiteral("1250,5"));
    foco(chegada, QEvent::FocusOut, Qt::TabFocusReason);
    QCOMPARE(tela.dados()->value("KM_RODADOS").toDouble(), 250.0);
    QVERIFY(tela.gravar());
    QCOMPARE(valor("SELECT KM_RODADOS FROM lancamentos WHERE ID_LANCAMENTO=3").toDouble(), 250.0);
}

void TstLancamentos::duplicacao()
{
    TCadLancamentos tela;
    mostra(tela);
    // The question carries the trip id and its date formatted for display; trip 3 is dated today.
    tela.findChild<QPushButton*>("DuplicarLancamento")->click();
    QCOMPARE(m_amb.pergunta, (QStringList{"Deseja Duplicar Lançamento ?", "3", formataData(kHoje)}));
    // The copy opens as a new row on the edit page, with focus on the carrier field, no remembered
    // route, no id and no CTRC.
    QCOMPARE(tela.dados()->state(), ClientDataSet::Estado::Insercao);
    QCOMPARE(tela.paginas()->currentIndex(), 1);
    QCOMPARE(QApplication::focusWidget(), tela.editor("ID_TRANSPORTADOR")->alvoFoco());
    QCOMPARE(tela.rotaLembrada(), QString());
    QVERIFY(tela.dados()->value("ID_LANCAMENTO").isNull());
    QVERIFY(tela.dados()->value("CTRC").isNull());
    // Valores guardados, não o texto da tela.
    QCOMPARE(tela.dados()->value("VALOR_TRANSP").toDouble(), 1234.5678);
    QCOMPARE(tela.dados()->value("DATA_REFERENCIA").toDate(), kHoje.addDays(-3));
    QVERIFY(tela.gravar());

    // These columns must match between trip 3 and its copy, trip 4.
    const QString colunas = QStringLiteral(
        "ID_VEICULO, PLACA_FRETE, PLACA2, PLACA_CAVALO, DATA_LANCAMENTO, DATA_REFERENCIA, IND_DIARIA, IND_OBSERVACAO, "
        "IND_DESCONTO, IND_CONSIDERAR, ID_PRODUTO, ID_ROTA, KM_TRANSP, KM_MOTOR, KM_CLIENTE, VALOR_TRANSP, VALOR_MOTOR, "
        "VALOR_CLIENTE, ORIGEM, DESTINO, KM_SAIDA, KM_CHEGADA, KM_RODADOS, COMBUSTIVEL_LITROS, PEDAGIO_TRANSP, "
        "PEDAGIO_MOTOR, VALOR_DESPESAS, PESO_LIQUIDO, ID_MOTORISTA, ID_TRANSPORTADOR, NOTA_FISCAL, VLR_DIARIA_CLIENTE, "
        "VLR_DIARIA_MOTOR, CLIENTE, NOME_CLIENTE, OBSERVACAO, PEDAGIO_REAL");
    QStringList iguais;
    for (const QString& c : colunas.split(QStringLiteral(", ")))
        iguais << QStringLiteral("a.%1 <=> b.%1").arg(c);
    QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM lancamentos a JOIN lancamentos b ON a.ID_LANCAMENTO=3 AND "
                                  "b.ID_LANCAMENTO=4 WHERE %1")
                       .arg(iguais.join(QStringLiteral(" AND "))))
                 .toInt(),
             1);
    // CTRC is left out of the copy, the multi-line note is copied as it is, and the original keeps
    // its 555.
    QVERIFY(valor("SELECT CTRC FROM lancamentos WHERE ID_LANCAMENTO=4").isNull());
    QCOMPARE(valor("SELECT OBSERVACAO FROM lancamentos WHERE ID_LANCAMENTO=4").toString(), QStringLiteral("linha 1\nlinha 2"));
    QCOMPARE(valor("SELECT CTRC FROM lancamentos WHERE ID_LANCAMENTO=3").toInt(), 555);

    // Recusada na pergunta: nada muda.
    m_amb.resposta = false;
    // With the answer no, the screen stays in browse mode and the table keeps its 4 trips.
    tela.duplicar();
    QCOMPARE(tela.dados()->state(), ClientDataSet::Estado::Navegacao);
    QCOMPARE(valor("SELECT COUNT(*) FROM lancamentos").toInt(), 4);
}

void TstLancamentos::semLinhaNadaAcontece()
{
    executa(QStringLiteral("DELETE FROM lancamentos"));
    TCadLancamentos tela;
    mostra(tela);
    // With no rows, neither duplicating nor deleting asks anything or shows a message.
    tela.duplicar();
    tela.excluir();
    QVERIFY(m_amb.pergunta.isEmpty());
    QVERIFY(m_amb.mensagens.isEmpty());
    QCOMPARE(tela.dados()->state(), ClientDataSet::Estado::Navegacao);
}

void TstLancamentos::excluirLinhaEmInclusaoSoDescarta()
{
    TCadLancamentos tela;
    mostra(tela);
    tela.incluir();
    // Deleting a row that is still being inserted asks for confirmation but only discards it, so
    // the count stays at 3.
    tela.excluir();
    QCOMPARE(m_amb.pergunta.value(0), QStringLiteral("Confirma Exclusão do Lancamento:"));
    QCOMPARE(tela.dados()->state(), ClientDataSet::Estado::Navegacao);
    QCOMPARE(valor("SELECT COUNT(*) FROM lancamentos").toInt(), 3);

    tela.abrirManutencao();
    tela.excluir();
    // For a saved trip the question carries its id and an empty third item. After deletion 2 rows
    // remain and the list page is shown again.
    QCOMPARE(m_amb.pergunta, (QStringList{"Confirma Exclusão do Lancamento:", "3", ""}));
    QCOMPARE(valor("SELECT COUNT(*) FROM lancamentos").toInt(), 2);
    QCOMPARE(tela.paginas()->currentIndex(), 0);
}

void TstLancamentos::somenteLeitura()
{
    // Set before the screen is built, so the screen starts read-only.
    m_modificacao = QStringLiteral("N");
    TCadLancamentos tela;
    mostra(tela);
    for (const char* nome : {"Incluir", "Gravar", "Cancelar", "Excluir", "DuplicarLancamento"})
        QVERIFY2(!tela.findChild<QPushButton*>(nome)->isEnabled(), nome);
    // In read-only mode neither duplicating nor opening for edit leaves browse mode, and no
    // question is asked.
    tela.duplicar();
    tela.abrirManutencao();
    QCOMPARE(tela.dados()->state(), ClientDataSet::Estado::Navegacao);
    QVERIFY(m_amb.pergunta.isEmpty());
}

// Uma viagem sem data sumiria da lista e do relatório de conferência.
void TstLancamentos::dataObrigatoria()
{
    TCadLancamentos tela;
    mostra(tela);
    // Trip 2 is made the current row before editing starts.
    QVERIFY(tela.dados()->locate(QStringLiteral("ID_LANCAMENTO"), 2));
    tela.abrirManutencao();
    auto* campoData = qobject_cast<QLineEdit*>(tela.editor(QStringLiteral("DATA_LANCAMENTO"))->alvoFoco());
    QVERIFY(campoData);
    campoData->setFocus();
    campoData->selectAll();
    // Deleting the selected text empties the date.
    QTest::keyClick(campoData, Qt::Key_Delete);
    // The save is refused with the message, focus goes to the date field, editing continues, and
    // the database keeps trip 2's original date.
    QVERIFY(!tela.gravar());
    QCOMPARE(m_amb.mensagens, QStringList{QStringLiteral("ATENÇÃO|Informe a Data do Lançamento!")});
    QCOMPARE(QApplication::focusWidget(), campoData);
    QCOMPARE(tela.dados()->state(), ClientDataSet::Estado::Edicao);
    QCOMPARE(valor("SELECT DATA_LANCAMENTO FROM lancamentos WHERE ID_LANCAMENTO = 2").toDate(), kHoje.addDays(-10));
    // The digits fill the date mask from its start, making 05/03/2014, which is then saved.
    campoData->setCursorPosition(0);
    QTest::keyClicks(campoData, QStringLiteral("05032014"));
    QVERIFY(tela.gravar());
    QCOMPARE(valor("SELECT DATA_LANCAMENTO FROM lancamentos WHERE ID_LANCAMENTO = 2").toDate(), QDate(2014, 3, 5));
}

// O atalho abre a janela "Auditoria" no histórico da viagem atual.
void TstLancamentos::historicoDaViagem()
{
    // Keeps the audit window that the screen opens, so its filter and events can be inspected.
    BancoTeste::NavegacaoAuditoria navegacao;
    TCadLancamentos tela;
    mostra(tela);
    QCOMPARE(tela.dados()->value("ID_LANCAMENTO").toInt(), 3);
    tela.abrirManutencao();
    auto* chegada = qobject_cast<QLineEdit*>(tela.editor("KM_CHEGADA")->alvoFoco());
    QTest::keyClicks(chegada, QStringLiteral("1250,5"));
    // Saving a changed KM_CHEGADA adds an alteration event that holds KM_RODADOS.
    foco(chegada, QEvent::FocusOut, Qt::TabFocusReason);
    QVERIFY(tela.gravar());
    QPushButton* historico = tela.botao("Histórico");
    QVERIFY(historico);
    // The & in the button text makes H the keyboard shortcut.
    QCOMPARE(historico->text(), QStringLiteral("&Histórico"));
    historico->click();
    QVERIFY(navegacao.janela);
    QCOMPARE(navegacao.janela->filtro().tabela, QStringLiteral("lancamentos"));
    QCOMPARE(navegacao.janela->filtro().chave, QStringLiteral("3"));
    const QVector<trilha::Evento>& eventos = navegacao.janela->eventos();
    QVERIFY(eventos.size() >= 2); // a inclusão do init e a alteração (e as dos testes anteriores)
    // Every event listed belongs to trip 3, the key given to the filter.
    for (const trilha::Evento& e : eventos)
        QCOMPARE(e.chave, QStringLiteral("3"));
    QCOMPARE(eventos.last().acao, QStringLiteral("A"));
    QVERIFY(eventos.last().depois.contains(QStringLiteral("KM_RODADOS")));
}

// QTEST_MAIN creates the QApplication and runs the slots. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TstLancamentos)
#include "tst_lancamentos.moc"
