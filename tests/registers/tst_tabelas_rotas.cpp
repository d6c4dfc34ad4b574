// Precificação de rotas, reajuste das tabelas de faturamento e o cadastro de rotas.
#include "core/DadosTabelas.h"
#include "core/DadosTabelas2.h"
#include "core/Funcoes.h"
#include "ui/TelaConfirmacao.h"
#include "ui/TelaMensagem.h"
#include "registers/PrecificacaoRotas.h"
#include "registers/ReajusteTabelas.h"
#include "registers/TelaAtualizaTabelas.h"
#include "registers/TelaRotas.h"
#include "registers/TelaTabelas.h"
#include "tests/AmbienteTelas.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>

using Precificacao::colunasClasses;

// Exercises route pricing, the percentage adjustment of billing tables, and the table and route
// register screens against a test database prepared by BancoTeste::AmbienteTelas.
// Precificacao::calcula is checked on its own through a data table of rates, distances and
// expected freights. The other tests seed tabelas and rotas with criaTabela and criaRota, then
// drive Reajuste::aplica or the TFAtualizaTabelas, TCadTabelas and TCadRotas screens, and read the
// results back with valor. The environment's captured messages, confirmation lines and scripted
// answer are aliased as fields, so each test can assert what the user would have seen. init closes
// every dataset and empties both tables before each test, so no test depends on another's rows.
class TstTabelasRotas : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void precificacao_data();
    void precificacao();
    void reajuste_data();
    void reajuste();
    void rotasDeTabelaExcluidaFicamIntactas();
    void rotaEmEdicaoNaoEDescartada();
    void percentualInvalidoNaoMudaNada();
    void gravarTabelaPerguntaAntesDeReprecificar();
    void telaRotasPrecificaAoSairDaTabela();

private:
    void executa(const QString& sql);
    QVariant valor(const QString& sql);
    void criaTabela(int id, double taxa, double perc);
    void criaRota(int id, int idTabela, double kmt, double kmm);

    // Declared before the reference members below, so it is constructed first and the references
    // bind to its live fields.
    BancoTeste::AmbienteTelas m_amb;
    QString& m_banco = m_amb.banco;
    std::unique_ptr<TDados>& m_dados = m_amb.dados;
    // Owned here and not by the environment: built in initTestCase from *m_dados and released in
    // cleanupTestCase before the environment shuts down.
    std::unique_ptr<TDados2> m_dados2;
    // Tests read shown messages from m_mensagens and confirmation lines from m_pergunta, and set
    // m_resposta before an action that asks for confirmation.
    QStringList& m_mensagens = m_amb.mensagens;
    QStringList& m_pergunta = m_amb.pergunta;
    bool& m_resposta = m_amb.resposta;
};

void TstTabelasRotas::initTestCase()
{
    RF_REQUER_SERVIDOR();
    QString erro;
    QVERIFY2(m_amb.inicia(QStringLiteral("tabrotas"), &erro), qPrintable(erro));
    // TDados2 is built over the data module that inicia has just opened, so it can only be created
    // after inicia succeeds.
    m_dados2 = std::make_unique<TDados2>(*m_dados);
    // Fixes the modification reader to answer "S" for every test in the case.
    TCadastro::defineLeitorModificacao([] { return QStringLiteral("S"); });
}

void TstTabelasRotas::cleanupTestCase()
{
    m_dados2.reset();
    m_amb.encerra();
}

void TstTabelasRotas::init()
{
    // initTestCase can stop before m_amb.inicia runs or succeeds, which leaves no data module and
    // nothing to clean.
    if (!m_dados)
        return;
    // Closing every dataset first drops rows cached by the previous test, so screens and Reajuste
    // reopen against the emptied tables.
    for (ClientDataSet* cd : m_dados->todos())
        cd->close();
    // Routes go first because their rows point at tables through ID_TABELA.
    executa(QStringLiteral("DELETE FROM rotas"));
    executa(QStringLiteral("DELETE FROM tabelas"));
    // Captured messages and questions are cleared per test, so each test asserts only on what it
    // triggered itself.
    m_mensagens.clear();
    m_pergunta.clear();
}

void TstTabelasRotas::executa(const QString& sql)
{
    // Runs raw SQL outside the datasets; a dataset that is already open keeps its old rows until
    // it is refreshed or reopened, which rotasDeTabelaExcluidaFicamIntactas relies on.
    QSqlQuery q = m_dados->QManut();
    QVERIFY_SQL(q, exec(sql));
}

QVariant TstTabelasRotas::valor(const QString& sql)
{
    QSqlQuery q = m_dados->QManut();
    // A failed query or an empty result comes back as text carrying the driver error, so isNull
    // checks and string comparisons fail visibly.
    if (!q.exec(sql) || !q.next())
        return QStringLiteral("<falhou: %1>").arg(q.lastError().text());
    return q.value(0);
}

// Todas as doze taxas iguais a `taxa`, todos os percentuais `perc`.
void TstTabelasRotas::criaTabela(int id, double taxa, double perc)
{
    // Builds one INSERT for all classes: with taxa 1.0 and perc 50, each class contributes a
    // transporter rate of 1, a motorist rate of 1 and a percentage of 50.
    QStringList colunas{QStringLiteral("ID_TABELA"), QStringLiteral("DESCRICAO")};
    QStringList valores{QString::number(id), QStringLiteral("'Tabela %1'").arg(id)};
    for (const auto& c : colunasClasses()) {
        colunas << QLatin1String(c.taxaTransp) << QLatin1String(c.taxaMotor) << QLatin1String(c.percentual);
        valores << QString::number(taxa) << QString::number(taxa) << QString::number(perc);
    }
    executa(QStringLiteral("INSERT INTO tabelas (%1) VALUES (%2)").arg(colunas.join(','), valores.join(',')));
}

void TstTabelasRotas::criaRota(int id, int idTabela, double kmt, double kmm)
{
    // FRETE_SIMPLES_TRANSP 9.99 and PEDAGIO_SIMPLES 7.5 are markers: tests read them back to prove
    // that a freight was left alone and that the toll is never touched.
    executa(QStringLiteral("INSERT INTO rotas (ID_ROTA, ID_TABELA, KM_TRANSPORTADOR, KM_MOTORISTA, FRETE_SIMPLES_TRANSP, "
                           "PEDAGIO_SIMPLES) VALUES (%1, %2, %3, %4, 9.99, 7.5)")
                .arg(id).arg(idTabela).arg(kmt).arg(kmm));
}

// Casos: taxas (coluna -> valor), distâncias, fretes esperados (coluna -> valor;
// coluna ausente = mantém o que a rota tem).
void TstTabelasRotas::precificacao_data()
{
    QTest::addColumn<QVariantMap>("taxas");
    QTest::addColumn<QVariant>("kmt");
    QTest::addColumn<QVariant>("kmm");
    QTest::addColumn<QVariantMap>("esperado");

    QVariantMap vazio;
    // Expected maps start from one group's freights all set to 0; a column left out of the map
    // means that freight is expected to be kept, with no computed value.
    QVariantMap zerosMotor, zerosTransp;
    for (const auto& c : colunasClasses()) {
        zerosMotor[QLatin1String(c.freteMotor)] = 0.0;
        zerosTransp[QLatin1String(c.freteTransp)] = 0.0;
    }

    // kmt 0 keeps every transporter freight, while kmm 200 prices the motorist group: simples
    // comes out as 200 × 1.5 × 10 % = 30.
    QVariantMap motorSem = zerosMotor;
    motorSem["FRETE_SIMPLES_MOTOR"] = 30.0; // VAND_MOTOR × 0 = 0
    QTest::newRow("sem km do transportador: só motorista")
        << QVariantMap{{"SIMPRES_MOTOR", 1.5}, {"PERC_SIMPLES", 10}, {"VAND_MOTOR", 2.0}} << QVariant(0) << QVariant(200)
        << motorSem;

    // kmm 0 leaves the whole motorist group unpriced, vanderléia included, even though kmt is 333,
    // so only transporter freights are expected.
    QVariantMap t333 = zerosTransp;
    t333["FRETE_SIMPLES_TRANSP"] = 707.11; // 707.110848
    QTest::newRow("707,110848 vira 707,11") << QVariantMap{{"SIMPLES_TRANSP", 2.123456}} << QVariant(333) << QVariant(0)
                                            << t333;

    // Both distances are positive, so both groups are expected: the trucada transporter freight is
    // 500 × 2.0 = 1000 and the trucada motorist freight is 480 × 2.5 × 40 % = 480.
    QVariantMap trucada = zerosTransp;
    trucada.insert(zerosMotor);
    trucada["FRETE_TRUCADA_TRANSP"] = 1000.0;
    trucada["FRETE_TRUCADA_MOTOR"] = 480.0;
    trucada["FRETE_VAND_MOTOR"] = 600.0; // km do transportador, sem percentual
    QTest::newRow("trucada e vanderléia")
        << QVariantMap{{"TRUCADA_TRANSP", 2.0}, {"TRUCADA_MOTOR", 2.5}, {"PERC_TRUCADA", 40}, {"VAND_MOTOR", 1.2},
                       {"PERC_VAND", 50}}
        << QVariant(500) << QVariant(480) << trucada;

    // 1,005 e 2,675 ficam logo abaixo em binário; o arredondamento é decimal.
    QVariantMap meio = zerosTransp;
    // With kmt 1 each freight equals its rate, so only the rounding decides: 1.005 becomes 1.01,
    // 2.675 becomes 2.68 and -1.005 becomes -1.01. kmm is invalid, so no motorist value is
    // expected.
    meio["FRETE_SIMPLES_TRANSP"] = 1.01;
    meio["FRETE_BITREM_TRANSP"] = 2.68;
    meio["FRETE_TT_TRANSP"] = -1.01;
    QTest::newRow("meio centavo para longe do zero")
        << QVariantMap{{"SIMPLES_TRANSP", 1.005}, {"BITREM_TRANSP", 2.675}, {"TT_TRANSP", -1.005}} << QVariant(1)
        << QVariant() << meio;

    // An empty rate map makes every rate lookup return an invalid QVariant, and with both
    // distances at 100 every freight in both groups comes out 0.
    QTest::newRow("taxas vazias dão zero") << vazio << QVariant(100) << QVariant(100)
                                           << [&] { QVariantMap m = zerosTransp; m.insert(zerosMotor); return m; }();
    // An invalid kmt and a negative kmm both count as no distance, so both groups are expected to
    // keep their values.
    QTest::newRow("distâncias vazias ou negativas mantêm tudo")
        << QVariantMap{{"SIMPLES_TRANSP", 3.0}, {"SIMPRES_MOTOR", 3.0}, {"PERC_SIMPLES", 100}} << QVariant()
        << QVariant(-5) << vazio;
}

void TstTabelasRotas::precificacao()
{
    QFETCH(QVariantMap, taxas);
    QFETCH(QVariant, kmt);
    QFETCH(QVariant, kmm);
    QFETCH(QVariantMap, esperado);
    // TaxasTabela::de fetches each rate by column name through the lambda; columns missing from
    // the map come back as invalid QVariants.
    const auto t = Precificacao::TaxasTabela::de([&](const QString& c) { return taxas.value(c); });
    const Precificacao::FretesRota f = Precificacao::calcula(t, kmt, kmm);
    for (int i = 0; i < Precificacao::kClasses; ++i) {
        const auto& c = colunasClasses()[size_t(i)];
        // The transporter and motorist freights of class i are paired with their column names, so
        // one loop checks both groups.
        for (const auto& [coluna, calculado] : {std::pair{c.freteTransp, f.transp[size_t(i)]},
                                                std::pair{c.freteMotor, f.motor[size_t(i)]}}) {
            const QVariant e = esperado.value(QLatin1String(coluna));
            // isValid must match has_value: a column in the expected map demands a computed
            // freight, and a missing one demands that the group was left alone.
            QVERIFY2(e.isValid() == calculado.has_value(), coluna);
            if (calculado)
                QCOMPARE(*calculado, e.toDouble());
        }
    }
}

// Reajuste pela lista de seleção, com as rotas reprecificadas.
void TstTabelasRotas::reajuste_data()
{
    QTest::addColumn<bool>("desconto");
    QTest::addColumn<double>("percentual");
    QTest::addColumn<int>("vezes");
    QTest::addColumn<double>("taxa");

    // Increases compound: 1.0 × 1.10 × 1.10 = 1.21, so route 10's simples freight becomes 100 ×
    // 1.21 = 121 and its trucada motorist freight becomes 100 × 1.21 × 50 % = 60.5.
    QTest::newRow("acréscimo 10 duas vezes compõe") << false << 10.0 << 2 << 1.21;
    // A 100 % discount takes every rate of table 1 to 0.
    QTest::newRow("desconto 100 zera") << true << 100.0 << 1 << 0.0;
    // Direction and sign combine: an increase of -10 multiplies by 0.9, and a discount of -10
    // multiplies by 1.1.
    QTest::newRow("acréscimo negativo reduz") << false << -10.0 << 1 << 0.9;
    QTest::newRow("desconto negativo aumenta") << true << -10.0 << 1 << 1.1;
}

void TstTabelasRotas::reajuste()
{
    QFETCH(bool, desconto);
    QFETCH(double, percentual);
    QFETCH(int, vezes);
    QFETCH(double, taxa);
    // Both tables start with every rate at 1.0 and every percentage at 50.
    criaTabela(1, 1.0, 50);
    criaTabela(2, 1.0, 50);
    criaRota(10, 1, 100, 100);
    criaRota(11, 1, 0, 0);   // sem distâncias: fretes mantidos
    criaRota(20, 2, 100, 100); // tabela não selecionada
    ClientDataSet* tabelas = m_dados->cd(QStringLiteral("Tabela"));
    ClientDataSet* rotas = m_dados->cd(QStringLiteral("Rota"));
    // Only tabelas is opened here; the test ends by checking that aplica leaves rotas back on the
    // full list.
    QVERIFY(tabelas->open());
    // Only the entry marked "S" is adjusted, so each call is expected to return 1.
    const QVector<TabelaSelecionada> selecao{{1, QStringLiteral("Tabela 1"), QStringLiteral("S")},
                                              {2, QStringLiteral("Tabela 2"), QStringLiteral("N")}};
    Reajuste::Pedido pedido;
    pedido.percentual = percentual;
    pedido.direcao = desconto ? Reajuste::Direcao::Desconto : Reajuste::Direcao::Acrescimo;
    pedido.atualizaRotas = true;
    // A fixed date lets DATA_ALTERACAO of the repriced route be compared exactly.
    pedido.hoje = QDate(2026, 3, 15);
    QList<int> rotasVistas;
    Reajuste::Avisos avisos;
    // Called once per route of table 1 on each pass, route 11 included even though it has no
    // distances, hence 2 × vezes calls.
    avisos.rota = [&](int id) { rotasVistas << id; };
    for (int i = 0; i < vezes; ++i)
        QCOMPARE(Reajuste::aplica(*tabelas, *rotas, selecao, pedido, avisos), 1);
    QVERIFY2(m_mensagens.isEmpty(), qPrintable(m_mensagens.join('\n')));

    for (const auto& c : colunasClasses()) {
        // ROUND to 6 places, so that 1.1 × 1.1 compares equal to 1.21 despite binary error.
        const QString sql = QStringLiteral("SELECT ROUND(%1, 6) FROM tabelas WHERE ID_TABELA = %2");
        QCOMPARE(valor(sql.arg(QLatin1String(c.taxaTransp)).arg(1)).toDouble(), taxa);
        QCOMPARE(valor(sql.arg(QLatin1String(c.taxaMotor)).arg(1)).toDouble(), taxa);
        // Percentages are not adjusted, and table 2, which is not selected, keeps its rate of 1.0.
        QCOMPARE(valor(sql.arg(QLatin1String(c.percentual)).arg(1)).toDouble(), 50.0);
        QCOMPARE(valor(sql.arg(QLatin1String(c.taxaTransp)).arg(2)).toDouble(), 1.0);
    }
    // Adjusting the rates does not stamp the table's DATA_ALTERACAO.
    QVERIFY(valor("SELECT DATA_ALTERACAO FROM tabelas WHERE ID_TABELA = 1").isNull());
    QCOMPARE(rotasVistas.size(), 2 * vezes);
    // Expected freights are the 100 km distance times the adjusted rate (times 50 % for the
    // motorist), rounded to two places.
    QCOMPARE(valor("SELECT FRETE_SIMPLES_TRANSP FROM rotas WHERE ID_ROTA = 10").toDouble(), arredonda2(100 * taxa));
    QCOMPARE(valor("SELECT FRETE_TRUCADA_MOTOR FROM rotas WHERE ID_ROTA = 10").toDouble(), arredonda2(50 * taxa));
    QCOMPARE(valor("SELECT PEDAGIO_SIMPLES FROM rotas WHERE ID_ROTA = 10").toDouble(), 7.5);
    QCOMPARE(valor("SELECT DATA_ALTERACAO FROM rotas WHERE ID_ROTA = 10").toDate(), QDate(2026, 3, 15));
    // Route 11, which has no distances, and route 20, on the unselected table, both keep the 9.99
    // marker.
    QCOMPARE(valor("SELECT FRETE_SIMPLES_TRANSP FROM rotas WHERE ID_ROTA = 11").toDouble(), 9.99);
    QCOMPARE(valor("SELECT FRETE_SIMPLES_TRANSP FROM rotas WHERE ID_ROTA = 20").toDouble(), 9.99);
    // Ao final as rotas voltam a todas.
    QCOMPARE(rotas->commandText(), QStringLiteral("select * from rotas"));
    QCOMPARE(rotas->recordCount(), 3);
}

void TstTabelasRotas::rotasDeTabelaExcluidaFicamIntactas()
{
    criaTabela(1, 1.0, 50);
    criaTabela(2, 1.0, 50);
    // The only route belongs to table 2, which is deleted below.
    criaRota(10, 2, 100, 100);
    ClientDataSet* tabelas = m_dados->cd(QStringLiteral("Tabela"));
    QVERIFY(tabelas->open());
    // Deleted outside the open dataset; refresh makes tabelas reflect the deletion, while the
    // selection still lists table 2 as chosen.
    executa(QStringLiteral("DELETE FROM tabelas WHERE ID_TABELA = 2")); // excluída por outra cópia
    QVERIFY(tabelas->refresh());
    const QVector<TabelaSelecionada> selecao{{1, QStringLiteral("Tabela 1"), QStringLiteral("S")},
                                              {2, QStringLiteral("Tabela 2"), QStringLiteral("S")}};
    Reajuste::Pedido pedido;
    pedido.percentual = 10;
    pedido.atualizaRotas = true;
    pedido.hoje = QDate::currentDate();
    // Only table 1 is left to adjust, so the count is 1 and nothing reaches route 10.
    QCOMPARE(Reajuste::aplica(*tabelas, *m_dados->cd(QStringLiteral("Rota")), selecao, pedido), 1);
    QCOMPARE(valor("SELECT FRETE_SIMPLES_TRANSP FROM rotas WHERE ID_ROTA = 10").toDouble(), 9.99);
    QVERIFY(valor("SELECT DATA_ALTERACAO FROM rotas WHERE ID_ROTA = 10").isNull());
}

void TstTabelasRotas::rotaEmEdicaoNaoEDescartada()
{
    criaTabela(1, 1.0, 50);
    criaRota(10, 1, 100, 100);
    ClientDataSet* tabelas = m_dados->cd(QStringLiteral("Tabela"));
    ClientDataSet* rotas = m_dados->cd(QStringLiteral("Rota"));
    QVERIFY(tabelas->open());
    QVERIFY(rotas->open());
    // The route dataset is left mid-edit with a typed origin, which aplica and reprecificaRotas
    // must not post or discard.
    rotas->edit();
    rotas->setValue(QStringLiteral("ORIGEM"), QStringLiteral("digitando"));
    Reajuste::Pedido pedido;
    pedido.percentual = 10;
    pedido.atualizaRotas = true;
    const QVector<TabelaSelecionada> selecao{{1, QStringLiteral("Tabela 1"), QStringLiteral("S")}};
    // A return of -1 means nothing was done: neither the table rate nor the route freight changes,
    // as the database reads below confirm.
    QCOMPARE(Reajuste::aplica(*tabelas, *rotas, selecao, pedido), -1);
    // deLinha reads the rates from the current row of tabelas; reprecificaRotas also refuses while
    // the edit is open.
    QCOMPARE(Reajuste::reprecificaRotas(*rotas, 1, Precificacao::TaxasTabela::deLinha(*tabelas), QDate::currentDate()), -1);
    QCOMPARE(rotas->value(QStringLiteral("ORIGEM")).toString(), QStringLiteral("digitando"));
    QCOMPARE(valor("SELECT SIMPLES_TRANSP FROM tabelas").toDouble(), 1.0);
    QCOMPARE(valor("SELECT FRETE_SIMPLES_TRANSP FROM rotas").toDouble(), 9.99);
    rotas->cancel();
}

void TstTabelasRotas::percentualInvalidoNaoMudaNada()
{
    criaTabela(1, 1.0, 50);
    QVERIFY(m_dados->cd(QStringLiteral("Tabela"))->open());
    QVector<TabelaSelecionada> selecao{{1, QStringLiteral("Tabela 1"), QStringLiteral("S")}};
    // Text, an empty field, a dot decimal and several commas are each rejected with exactly one
    // "ATENÇÃO|" message, and table 1 keeps its rate of 1.0 after every attempt.
    for (const QString& digitado : {QStringLiteral("abc"), QStringLiteral(""), QStringLiteral("10.5"), QStringLiteral("1,2,3")}) {
        m_mensagens.clear();
        // A fresh window is created for each attempt. WA_DeleteOnClose is turned off because the
        // window lives on the stack, and a close would otherwise delete it.
        TFAtualizaTabelas janela(selecao);
        janela.setAttribute(Qt::WA_DeleteOnClose, false);
        janela.caixaPercentual()->setText(digitado);
        QVERIFY(!janela.aplicar());
        QCOMPARE(m_mensagens.size(), 1);
        QVERIFY2(m_mensagens.first().startsWith(QStringLiteral("ATENÇÃO|")), qPrintable(m_mensagens.first()));
        QCOMPARE(valor("SELECT SIMPLES_TRANSP FROM tabelas WHERE ID_TABELA = 1").toDouble(), 1.0);
    }
    // Vírgula decimal do português.
    TFAtualizaTabelas janela(selecao);
    janela.setAttribute(Qt::WA_DeleteOnClose, false);
    // The window opens with a bare status line and with increase selected, so "2,5" below means
    // +2.5 %: 1.0 × 1.025 = 1.025.
    QCOMPARE(janela.linhaStatus()->text(), QStringLiteral("Status:"));
    QVERIFY(janela.acrescimo()->isChecked());
    janela.caixaPercentual()->setText(QStringLiteral("2,5"));
    QVERIFY(janela.aplicar());
    QCOMPARE(valor("SELECT ROUND(SIMPLES_TRANSP, 6) FROM tabelas WHERE ID_TABELA = 1").toDouble(), 1.025);
}

void TstTabelasRotas::gravarTabelaPerguntaAntesDeReprecificar()
{
    // Route 10 points at table 1 before that table exists; the new table is expected to get ID 1
    // and so own this route, which has kmt 100 and kmm 0.
    criaRota(10, 1, 100, 0);
    TCadTabelas tela;
    tela.setAttribute(Qt::WA_DeleteOnClose, false);
    tela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tela));
    tela.incluir();
    // Typing into each editor's focus target goes through the same input path a user would.
    QTest::keyClicks(tela.editor("DESCRICAO")->alvoFoco(), QStringLiteral("Carga geral"));
    QTest::keyClicks(tela.editor("SIMPLES_TRANSP")->alvoFoco(), QStringLiteral("2,5"));
    // The first save declines the question: the table is written and the route keeps 9.99.
    m_resposta = false;
    QVERIFY(tela.gravar());
    QCOMPARE(m_pergunta, (QStringList{"TABELA DE FATURAMENTO", "Deseja atualizar as rotas que", "utilizam essa tabela ?"}));
    QCOMPARE(valor("SELECT ID_TABELA FROM tabelas").toInt(), 1);
    QCOMPARE(valor("SELECT DATA_INCLUSAO FROM tabelas").toDate(), QDate::currentDate());
    QCOMPARE(valor("SELECT FRETE_SIMPLES_TRANSP FROM rotas").toDouble(), 9.99);

    // The second save accepts: the route is repriced at kmt 100 × rate 2.5 = 250, and the table
    // gets a DATA_ALTERACAO.
    m_resposta = true;
    tela.abrirManutencao();
    QVERIFY(tela.gravar());
    QCOMPARE(valor("SELECT FRETE_SIMPLES_TRANSP FROM rotas").toDouble(), 250.0);
    QCOMPARE(valor("SELECT DATA_ALTERACAO FROM tabelas").toDate(), QDate::currentDate());
    // After the save the progress line reads "Observações" and the screen is back on page 0.
    QCOMPARE(tela.linhaProgresso()->text(), QStringLiteral("Observações"));
    QCOMPARE(tela.paginas()->currentIndex(), 0);
    QVERIFY2(m_mensagens.isEmpty(), qPrintable(m_mensagens.join('\n')));
}

void TstTabelasRotas::telaRotasPrecificaAoSairDaTabela()
{
    // Every rate is 2.0 and every percentage is 40.
    criaTabela(1, 2.0, 40);
    // Client 5 lets the list show the client's name after saving.
    executa(QStringLiteral("INSERT INTO clientes (ID_CLIENTE, RAZAO) VALUES (5, 'Frigorífico Sul')"));
    TCadRotas tela;
    tela.setAttribute(Qt::WA_DeleteOnClose, false);
    tela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tela));
    // Sends FocusOut straight to the editor, so its leave handler runs no matter which widget
    // holds real focus.
    const auto sai = [&](const char* coluna) {
        QFocusEvent saida(QEvent::FocusOut);
        QCoreApplication::sendEvent(tela.editor(coluna)->alvoFoco(), &saida);
    };
    tela.incluir();
    // A new route starts with IMPRIME_PEDAGIO set to "S", both in the data and on the check box.
    QCOMPARE(tela.dados()->value("IMPRIME_PEDAGIO").toString(), QStringLiteral("S"));
    QVERIFY(qobject_cast<QCheckBox*>(tela.editor("IMPRIME_PEDAGIO")->widget())->isChecked());
    QTest::keyClicks(tela.editor("ID_CLIENTE")->alvoFoco(), QStringLiteral("5"));
    QTest::keyClicks(tela.editor("PEDAGIO_SIMPLES")->alvoFoco(), QStringLiteral("12,30"));

    // Tabela antes das distâncias: nada calculado.
    QTest::keyClicks(tela.editor("ID_TABELA")->alvoFoco(), QStringLiteral("1"));
    sai("ID_TABELA");
    QVERIFY(tela.dados()->value("FRETE_TRUCADA_TRANSP").isNull());

    // Um número que não é tabela nenhuma não muda nada.
    QTest::keyClicks(tela.editor("KM_TRANSPORTADOR")->alvoFoco(), QStringLiteral("500"));
    QTest::keyClicks(tela.editor("KM_MOTORISTA")->alvoFoco(), QStringLiteral("480"));
    // After the extra digit the field no longer names table 1, the only table, so nothing is
    // priced even though both distances are filled in.
    QTest::keyClicks(tela.editor("ID_TABELA")->alvoFoco(), QStringLiteral("9"));
    sai("ID_TABELA");
    QVERIFY(tela.dados()->value("FRETE_TRUCADA_TRANSP").isNull());

    // Distâncias digitadas e nova passagem pela tabela: calcula e mostra.
    auto* caixaTabela = qobject_cast<QLineEdit*>(tela.editor("ID_TABELA")->alvoFoco());
    // Select all, so that the typed "1" replaces the field's contents instead of being added to
    // them.
    caixaTabela->selectAll();
    QTest::keyClicks(caixaTabela, QStringLiteral("1"));
    sai("ID_TABELA");
    // 500 km × 2.0 = 1000 for the transporter trucada freight.
    QCOMPARE(tela.dados()->value("FRETE_TRUCADA_TRANSP").toDouble(), 1000.0);
    QCOMPARE(tela.dados()->value("FRETE_TRUCADA_MOTOR").toDouble(), 384.0); // 480 × 2 × 40 %
    QCOMPARE(tela.dados()->value("FRETE_VAND_MOTOR").toDouble(), 1000.0);  // 2 × 500
    // The typed toll "12,30" is parsed with a decimal comma, and pricing leaves it as typed.
    QCOMPARE(tela.dados()->value("PEDAGIO_SIMPLES").toDouble(), 12.3);
    // The freight editor shows the value in Brazilian format, with a dot for thousands and a comma
    // for decimals.
    QCOMPARE(qobject_cast<QLineEdit*>(tela.editor("FRETE_TRUCADA_TRANSP")->widget())->text(), QStringLiteral("1.000,00"));

    // The first route gets ID 1 and is saved with the computed freight, the default flag and
    // today's inclusion date.
    QVERIFY(tela.gravar());
    QCOMPARE(valor("SELECT FRETE_TRUCADA_TRANSP FROM rotas WHERE ID_ROTA = 1").toDouble(), 1000.0);
    QCOMPARE(valor("SELECT IMPRIME_PEDAGIO FROM rotas WHERE ID_ROTA = 1").toString(), QStringLiteral("S"));
    QCOMPARE(valor("SELECT DATA_INCLUSAO FROM rotas WHERE ID_ROTA = 1").toDate(), QDate::currentDate());
    // Column 2 of the list shows the name of client 5.
    QCOMPARE(tela.grade()->model()->index(0, 2).data().toString(), QStringLiteral("Frigorífico Sul"));

    // Exclusão: número da rota, depois origem/destino sem espaços.
    executa(QStringLiteral("UPDATE rotas SET ORIGEM = 'Chapecó', DESTINO = 'Santos'"));
    tela.atualizarLista();
    // Declining keeps the route, and cancelar then leaves maintenance.
    m_resposta = false;
    tela.abrirManutencao();
    tela.excluir();
    QCOMPARE(m_pergunta, (QStringList{"Confirma Exclusão da Rota:", "1", "Chapecó/Santos"}));
    tela.cancelar();
    QVERIFY2(m_mensagens.isEmpty(), qPrintable(m_mensagens.join('\n')));
}

QTEST_MAIN(TstTabelasRotas)
#include "tst_tabelas_rotas.moc"
