// Saldos diários de caixa: inclusão, alteração e exclusão pelo mesmo caminho
// da tela, recusas que não deixam rastro no saldo, reconstrução (F5), totais
// da aba "Saldos", duas conexões gravando no mesmo caixa ao mesmo tempo e o
// preço por litro do tanque.
#include "core/DadosTabelas.h"
#include "core/Funcoes.h"
#include "settlements/SaldosDiarios.h"
#include "tests/AmbienteTelas.h"

#include <QRandomGenerator>
#include <QThread>
#include <cmath>

using namespace saldos;

namespace {
// Tests the daily cash balances through the same GravacaoComSaldo path the screen uses, against a
// real server prepared by AmbienteTelas. Before each test, init empties lcto_caixa,
// lcto_caixa_saldo and caixas, recreates cash box 1 and reopens the LctoCaixa data set on it.
// Steps are then applied with aplica, and the stored balance rows are read back as text by
// linhasGravadas. Rejections come from a temporary trigger named recusa, and concurrency from two
// Lancador threads that each use their own connection. kIdCaixa is the box every write goes to;
// box 2 rows only check that other boxes are left alone.
const int kIdCaixa = 1;

// Formats one column of an expected row: null becomes "-", and a number gets up to 12 significant
// digits, so 99.9 prints as "99.9" and 100 as "100", with no binary residue.
QString texto(const QVariant& v)
{
    return v.isNull() ? QStringLiteral("-") : QString::number(v.toDouble(), 'g', 12);
}
}

class TstSaldosDiarios : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void movimentos_data();
    void movimentos();
    void recusaNaoMexeNoSaldo_data();
    void recusaNaoMexeNoSaldo();
    void exclusaoDeLinhaNaoGravadaOuEditada();
    void reconstrucao();
    void reconstrucaoInterrompidaMantemSaldos();
    void totaisDaAbaSaldos();
    void duasConexoesNoMesmoCaixa();
    void precoUnitario_data();
    void precoUnitario();

private:
    void executa(const QString& sql);
    QStringList linhasGravadas();
    // "I Entrada 100 2026-05-10", "A 3 Entrada 40 2026-05-13", "X 2"
    bool aplica(ClientDataSet& cd, const QString& passo, QString* erro);

    BancoTeste::AmbienteTelas m_amb;
};

void TstSaldosDiarios::initTestCase()
{
    RF_REQUER_SERVIDOR();
    QString erro;
    QVERIFY2(m_amb.inicia(QStringLiteral("saldos"), &erro), qPrintable(erro));
}

void TstSaldosDiarios::cleanupTestCase()
{
    m_amb.encerra();
}

void TstSaldosDiarios::init()
{
    // Returns early when the environment holds no data object, so none of the resets below run.
    if (!m_amb.dados)
        return;
    // Runs before every test function; a trigger left behind by a failed refusal test would
    // otherwise reject the inserts of the next test.
    executa(QStringLiteral("DROP TRIGGER IF EXISTS recusa"));
    for (const char* t : {"lcto_caixa", "lcto_caixa_saldo", "caixas"})
        executa(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    executa(QStringLiteral("INSERT INTO caixas (ID_CAIXA, DESCRICAO, TIPO) VALUES (1, 'CAIXA GERAL', 'D')"));
    ClientDataSet* cd = m_amb.dados->cd(QStringLiteral("LctoCaixa"));
    // Restricted to box 1 and ordered by movement date, then id.
    cd->setCommandText(QStringLiteral("select * from lcto_caixa where id_caixa=1 order by data_mov,id_lcto_caixa"));
    QVERIFY(cd->open());
    // Clears the messages the environment collected, so each test checks only what its own steps
    // produced.
    m_amb.mensagens.clear();
}

void TstSaldosDiarios::executa(const QString& sql)
{
    QSqlQuery q = m_amb.dados->QManut();
    QVERIFY_SQL(q, exec(sql));
}

QStringList TstSaldosDiarios::linhasGravadas()
{
    QStringList l;
    QSqlQuery q = m_amb.dados->QManut();
    // On a query failure the list holds only the error text, so the QCOMPARE that follows prints
    // that text instead of a bare mismatch.
    if (!q.exec(QStringLiteral("SELECT ID_LCTO_CAIXA_SALDO, DATA, ENTRADA, SAIDA, SALDO FROM lcto_caixa_saldo "
                               "WHERE ID_CAIXA = 1 ORDER BY DATA")))
        return {q.lastError().text()};
    while (q.next())
        l << QStringLiteral("%1 %2 %3 %4 %5").arg(q.value(0).toString(), q.value(1).toDate().toString("dd/MM"),
                                                 texto(q.value(2)), texto(q.value(3)), texto(q.value(4)));
    return l;
}

bool TstSaldosDiarios::aplica(ClientDataSet& cd, const QString& passo, QString* erro)
{
    QStringList p = passo.split(QLatin1Char(' '));
    const QString op = p.takeFirst();
    if (op != QLatin1String("I") && !cd.locate(QStringLiteral("ID_LCTO_CAIXA"), p.takeFirst().toInt()))
        return false;
    // Built after locate, so it works on the record that is current in the data set.
    GravacaoComSaldo g(saldos::kCaixa, cd, QLatin1String(TDados::NomeConexao), kIdCaixa);
    if (op == QLatin1String("X"))
        return g.exclui(erro);
    if (op == QLatin1String("I"))
        cd.append();
    cd.setValue(QStringLiteral("DEB_CRE"), p[0]);
    cd.setValue(QStringLiteral("VALOR"), p[1].toDouble());
    cd.setValue(QStringLiteral("DATA_MOV"), QDate::fromString(p[2], Qt::ISODate));
    cd.setValue(QStringLiteral("DATA_DOC"), QDate::fromString(p[2], Qt::ISODate));
    return g.grava(erro);
}

void TstSaldosDiarios::movimentos_data()
{
    QTest::addColumn<QStringList>("passos");
    QTest::addColumn<QStringList>("esperado"); // id data entrada saida saldo ("-" vazio)
    const QStringList inicio{"I Entrada 100 2026-05-10"};
    // The Saida of 12/05 is saved before the Entrada of 11/05, so the new day has to go before an
    // existing one and carry its balance forward: 100, 150, then 150 - 30 = 120.
    const QStringList foraDeOrdem = inicio + QStringList{"I Saida 30 2026-05-12", "I Entrada 50 2026-05-11"};
    const QStringList alterada = foraDeOrdem + QStringList{"A 3 Entrada 40 2026-05-13"};
    QTest::newRow("primeiro movimento") << inicio << QStringList{"1 10/05 100 - 100"};
    QTest::newRow("dia novo entra no seu lugar")
        << foraDeOrdem << QStringList{"1 10/05 100 - 100", "3 11/05 50 - 150", "2 12/05 - 30 120"};
    // A 3 moves the 50 of 11/05 to 40 on 13/05. Day 11/05 keeps its row with entrada 0 and saldo
    // 100, 12/05 becomes 100 - 30 = 70, and the new 13/05 row gets 70 + 40 = 110.
    QTest::newRow("alteração tira do dia antigo e põe no novo")
        << alterada << QStringList{"1 10/05 100 - 100", "3 11/05 0 - 100", "2 12/05 - 30 70", "4 13/05 40 - 110"};
    // X 2 zeroes the Saida of 12/05 instead of deleting the day, and every later balance rises by
    // 30: 70 becomes 100 and 110 becomes 140.
    QTest::newRow("exclusão deixa o dia zerado")
        << alterada + QStringList{"X 2"}
        << QStringList{"1 10/05 100 - 100", "3 11/05 0 - 100", "2 12/05 - 0 100", "4 13/05 40 - 140"};
    // Only the exact "Entrada" counts as income on this path. The Vale 20 and the lowercase
    // "entrada" 5 both add to the day's saída, giving 100 - 25 = 75.
    QTest::newRow("tipo diferente de Entrada é saída")
        << QStringList{"I Entrada 100 2026-05-10", "I Vale 20 2026-05-10", "I entrada 5 2026-05-10"}
        << QStringList{"1 10/05 100 25 75"};
    // A change that keeps the day and the type adds only the difference, so saída goes from 80 to
    // 100 and saldo to -100.
    QTest::newRow("valor de 80 para 100 sobe a saída em 20")
        << QStringList{"I Saida 80 2026-05-10", "A 1 Saida 100 2026-05-10"} << QStringList{"1 10/05 - 100 -100"};
    // Changing the type on the same day moves the 80 from saída to entrada, leaving saída at 0
    // rather than empty: 10 + 80 = 90.
    QTest::newRow("troca de Saida para Entrada no mesmo dia")
        << QStringList{"I Entrada 10 2026-05-09", "I Saida 80 2026-05-10", "A 2 Entrada 80 2026-05-10"}
        << QStringList{"1 09/05 10 - 10", "2 10/05 80 0 90"};
    // A day earlier than every stored row is placed first, and its -0.1 flows into the later
    // balance: 100 - 0.1 = 99.9.
    QTest::newRow("movimento antes do primeiro dia")
        << QStringList{"I Entrada 100 2026-05-10", "I Saida 0.1 2026-05-01"}
        << QStringList{"2 01/05 - 0.1 -0.1", "1 10/05 100 - 99.9"};
}

void TstSaldosDiarios::movimentos()
{
    QFETCH(QStringList, passos);
    QFETCH(QStringList, esperado);
    ClientDataSet* cd = m_amb.dados->cd(QStringLiteral("LctoCaixa"));
    for (const QString& p : passos) {
        QString erro;
        // Stops at the first step that fails, naming that step and its error.
        QVERIFY2(aplica(*cd, p, &erro), qPrintable(p + QStringLiteral(": ") + erro));
    }
    QCOMPARE(linhasGravadas(), esperado);
    // Valid steps must not produce any message on the write path.
    QVERIFY2(m_amb.mensagens.isEmpty(), qPrintable(m_amb.mensagens.join('\n')));
}

void TstSaldosDiarios::recusaNaoMexeNoSaldo_data()
{
    QTest::addColumn<QString>("tabelaRecusada");
    QTest::newRow("movimento recusado") << "lcto_caixa";
    QTest::newRow("saldo recusado") << "lcto_caixa_saldo";
}

void TstSaldosDiarios::recusaNaoMexeNoSaldo()
{
    QFETCH(QString, tabelaRecusada);
    ClientDataSet* cd = m_amb.dados->cd(QStringLiteral("LctoCaixa"));
    QString erro;
    QVERIFY(aplica(*cd, QStringLiteral("I Entrada 100 2026-05-10"), &erro));
    // The trigger rejects every insert into the chosen table, so the failure hits either the
    // movement or its balance row.
    executa(QStringLiteral("CREATE TRIGGER recusa BEFORE INSERT ON %1 FOR EACH ROW "
                           "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'gravacao recusada'").arg(tabelaRecusada));
    QVERIFY(!aplica(*cd, QStringLiteral("I Saida 30 2026-05-12"), &erro));
    QVERIFY2(erro.contains(QStringLiteral("gravacao recusada")), qPrintable(erro));
    // Nada foi gravado e nada do que foi digitado se perdeu.
    QCOMPARE(linhasGravadas(), QStringList{"1 10/05 100 - 100"});
    // Whichever table refused, the movement is not kept either: only the first movement remains.
    QSqlQuery q = m_amb.dados->QManut();
    QVERIFY_SQL(q, exec("SELECT COUNT(*) FROM lcto_caixa"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 1);
    // The data set stays in insert mode with the typed value, so the same record can be saved
    // again without retyping.
    QCOMPARE(cd->state(), ClientDataSet::Estado::Insercao);
    QCOMPARE(cd->value("VALOR").toDouble(), 30.0);
    QVERIFY(m_amb.mensagens.isEmpty()); // quem mostra é a tela, uma vez só

    executa(QStringLiteral("DROP TRIGGER recusa"));
    // A new GravacaoComSaldo on the same pending record saves it once the trigger is gone, and the
    // balance row that failed before appears: 100 - 30 = 70.
    GravacaoComSaldo g(saldos::kCaixa, *cd, QLatin1String(TDados::NomeConexao), kIdCaixa);
    QVERIFY2(g.grava(&erro), qPrintable(erro));
    QCOMPARE(linhasGravadas(), (QStringList{"1 10/05 100 - 100", "2 12/05 - 30 70"}));
}

void TstSaldosDiarios::exclusaoDeLinhaNaoGravadaOuEditada()
{
    ClientDataSet* cd = m_amb.dados->cd(QStringLiteral("LctoCaixa"));
    QString erro;
    QVERIFY(aplica(*cd, QStringLiteral("I Entrada 100 2026-05-10"), &erro));
    QVERIFY(aplica(*cd, QStringLiteral("I Saida 40 2026-05-11"), &erro));
    GravacaoComSaldo g(saldos::kCaixa, *cd, QLatin1String(TDados::NomeConexao), kIdCaixa);

    // Nunca gravado: só some da lista.
    cd->append();
    cd->setValue("DEB_CRE", "Saida");
    cd->setValue("VALOR", 999.0);
    cd->setValue("DATA_MOV", QDate(2026, 5, 10));
    // A record that was never saved is only removed from the data set: the balance rows are
    // unchanged and recordCount drops back to 2.
    QVERIFY(g.exclui(&erro));
    QCOMPARE(cd->recordCount(), 2);
    QCOMPARE(linhasGravadas(), (QStringList{"1 10/05 100 - 100", "2 11/05 - 40 60"}));

    // Editado sem gravar: o saldo sai pelo que está gravado, não pelo digitado.
    QVERIFY(cd->locate("ID_LCTO_CAIXA", 2));
    cd->setValue("DEB_CRE", "Entrada");
    cd->setValue("VALOR", 7.0);
    cd->setValue("DATA_MOV", QDate(2026, 5, 10));
    // The typed Entrada 7 on 10/05 is ignored. exclui reverses the saved Saida 40 of 11/05, so
    // that day ends with saída 0 and saldo 100.
    QVERIFY2(g.exclui(&erro), qPrintable(erro));
    QCOMPARE(linhasGravadas(), (QStringList{"1 10/05 100 - 100", "2 11/05 - 0 100"}));
    QCOMPARE(cd->recordCount(), 1);
}

void TstSaldosDiarios::reconstrucao()
{
    ClientDataSet* cd = m_amb.dados->cd(QStringLiteral("LctoCaixa"));
    QString erro;
    // Through aplica the Vale 5 counts as saída of 12/05, unlike in the rebuild below.
    for (const char* p : {"I Entrada 100 2026-05-10", "I Saida 30 2026-05-12", "I Entrada 50 2026-05-11",
                          "I Saida 20 2026-05-11", "I Vale 5 2026-05-12"})
        QVERIFY(aplica(*cd, QLatin1String(p), &erro));
    // Um saldo desencontrado e um dia duplicado, como deixaria uma queda no meio.
    executa(QStringLiteral("UPDATE lcto_caixa_saldo SET SALDO = 1 WHERE DATA = '2026-05-11'"));
    // Adds a second row for 12/05 with explicit id 90.
    executa(QStringLiteral("INSERT INTO lcto_caixa_saldo VALUES (90, 1, '2026-05-12', 9, 9, 9)"));
    // Outro caixa não é tocado.
    executa(QStringLiteral("INSERT INTO lcto_caixa_saldo VALUES (91, 2, '2026-05-12', 1, 0, 1)"));
    QVector<std::pair<int, int>> progresso;
    // The test expects five callback calls, ending with (5, 5), one for each of the five
    // movements. The rebuilt rows get ids 92 to 94, after the 91 above, with empty columns written
    // as 0, and the wrong balance and the duplicate day are gone: 100, 100 + 50 - 20 = 130, 130 -
    // 30 = 100.
    QVERIFY2(reconstroiCaixa(m_amb.dados->Conexao(), kIdCaixa, [&](int a, int m) { progresso.append({a, m}); }, &erro),
             qPrintable(erro));
    // Só "Entrada" e "Saida" contam na reconstrução; o "Vale" fica de fora.
    QCOMPARE(linhasGravadas(), (QStringList{"92 10/05 100 0 100", "93 11/05 50 20 130", "94 12/05 0 30 100"}));
    QCOMPARE(progresso.size(), 5);
    QCOMPARE(progresso.last(), std::make_pair(5, 5));
    QSqlQuery q = m_amb.dados->QManut();
    QVERIFY_SQL(q, exec("SELECT COUNT(*) FROM lcto_caixa_saldo WHERE ID_CAIXA = 2"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 1);

    // Caixa sem movimentos fica sem linhas.
    executa(QStringLiteral("DELETE FROM lcto_caixa"));
    // With no movements, every balance row of box 1 is removed; an empty callback is accepted.
    QVERIFY(reconstroiCaixa(m_amb.dados->Conexao(), kIdCaixa, {}, &erro));
    QCOMPARE(linhasGravadas(), QStringList());
}

void TstSaldosDiarios::reconstrucaoInterrompidaMantemSaldos()
{
    ClientDataSet* cd = m_amb.dados->cd(QStringLiteral("LctoCaixa"));
    QString erro;
    QVERIFY(aplica(*cd, QStringLiteral("I Entrada 100 2026-05-10"), &erro));
    // Sets every balance to 1, a value a rebuild would overwrite, so the row shows whether
    // anything was replaced.
    executa(QStringLiteral("UPDATE lcto_caixa_saldo SET SALDO = 1"));
    executa(QStringLiteral("CREATE TRIGGER recusa BEFORE INSERT ON lcto_caixa_saldo FOR EACH ROW "
                           "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'sem espaco'"));
    QVERIFY(!reconstroiCaixa(m_amb.dados->Conexao(), kIdCaixa, {}, &erro));
    QVERIFY2(erro.contains(QStringLiteral("sem espaco")), qPrintable(erro));
    // The old row survives with its empty saída and wrong balance, so a failed rebuild leaves the
    // previous rows in place.
    QCOMPARE(linhasGravadas(), QStringList{"1 10/05 100 - 1"});
}

void TstSaldosDiarios::totaisDaAbaSaldos()
{
    // Inserted straight into lcto_caixa, so lcto_caixa_saldo stays empty and the totals must come
    // from the movements. Movement 6 belongs to box 2 and must not count.
    executa(QStringLiteral("INSERT INTO lcto_caixa (ID_LCTO_CAIXA, ID_CAIXA, DATA_MOV, VALOR, DEB_CRE) VALUES "
                           "(1, 1, '2026-05-01', 200, 'Entrada'), (2, 1, '2026-05-03', 50, 'Saida'), "
                           "(3, 1, '2026-05-03', 0.1, 'Saida'), (4, 1, '2026-05-03', 0.2, 'Saida'), "
                           "(5, 1, '2026-05-03', 9, 'Vale'), (6, 2, '2026-05-02', 1000, 'Entrada')"));
    QVector<LinhaSaldo> dias;
    QString erro;
    QVERIFY2(totaisDiariosCaixa(m_amb.dados->Conexao(), kIdCaixa, {}, &dias, &erro), qPrintable(erro));
    // Only 01/05 and 03/05 have movements in box 1.
    QCOMPARE(dias.size(), 2);
    QCOMPARE(dias[0].data, QDate(2026, 5, 1));
    QCOMPARE(dias[0].saldo, 200.0);
    // 50 + 0.1 + 0.2 = 50.3, with the Vale 9 left out, and the balance is 200 - 50.3 = 149.7.
    QCOMPARE(dias[1].saida.toDouble(), 50.3); // ponto fixo: sem resto de 0,1 + 0,2
    QCOMPARE(dias[1].saldo, 149.7);
    // Starts at -1, so the test notices if saldoAnteriorCaixa leaves it unwritten.
    double anterior = -1;
    // The balance before 03/05 is the 200 of 01/05; before the first day it is 0.
    QVERIFY(saldoAnteriorCaixa(m_amb.dados->Conexao(), kIdCaixa, QDate(2026, 5, 3), &anterior, &erro));
    QCOMPARE(anterior, 200.0);
    QVERIFY(saldoAnteriorCaixa(m_amb.dados->Conexao(), kIdCaixa, QDate(2026, 5, 1), &anterior, &erro));
    QCOMPARE(anterior, 0.0);
}

namespace {
// Uma "segunda cópia do programa": conexão e objeto de acesso próprios, a
// mesma gravação que a tela usa.
class Lancador : public QThread {
public:
    Lancador(int semente, int quantos) : m_semente(semente), m_quantos(quantos) {}
    // Filled by grava or by the data set's relatorErro; the main thread reads it only after wait.
    QString erro;
    struct Lancado { QDate data; bool entrada; double valor; };
    // Holds only the movements whose grava succeeded; these give the expected totals.
    QVector<Lancado> lancados;

protected:
    void run() override
    {
        // The connection name is unique per seed, so both threads can register their own
        // connection.
        const QString nome = QStringLiteral("copia%1").arg(m_semente);
        {
            // A Qt SQL connection may be used only in the thread that opened it, so each thread
            // clones the main connection under its own name.
            QSqlDatabase db = QSqlDatabase::cloneDatabase(QLatin1String(TDados::NomeConexao), nome);
            if (!db.open()) {
                erro = db.lastError().text();
                return;
            }
            ClientDataSet cd(*definicaoTabela(QStringLiteral("lcto_caixa")), nome);
            cd.relatorErro = [this](const QString& m) { erro = m; };
            // The 2100 date makes the data set open with no rows, so it holds only the movements
            // appended below.
            cd.setCommandText(QStringLiteral("select * from lcto_caixa where id_caixa=1 and data_mov>=:data1"));
            cd.setParam(QStringLiteral("data1"), QDate(2100, 1, 1));
            if (!cd.open())
                return;
            // Seeded, so each thread draws the same sequence on every run.
            QRandomGenerator aleatorio(m_semente);
            GravacaoComSaldo g(saldos::kCaixa, cd, nome, kIdCaixa);
            // Stops as soon as erro holds any text.
            for (int i = 0; i < m_quantos && erro.isEmpty(); ++i) {
                // Gives a date within 60 days from 01/03, Entrada about half the time, and a value
                // from 0.01 to 999.99, because bounded(1, 100000) yields 1 to 99999. A braced list
                // evaluates left to right, so the order of the draws is fixed.
                const Lancado l{QDate(2026, 3, 1).addDays(aleatorio.bounded(60)), aleatorio.bounded(2) == 0,
                                aleatorio.bounded(1, 100000) / 100.0};
                cd.append();
                cd.setValue(QStringLiteral("DEB_CRE"), l.entrada ? QStringLiteral("Entrada") : QStringLiteral("Saida"));
                cd.setValue(QStringLiteral("VALOR"), l.valor);
                cd.setValue(QStringLiteral("DATA_MOV"), l.data);
                if (!g.grava(&erro))
                    break;
                lancados.append(l);
            }
        }
        // Called after the inner block has destroyed db and cd; Qt treats a connection that still
        // has live handles as in use.
        QSqlDatabase::removeDatabase(nome);
    }

private:
    int m_semente, m_quantos;
};
}

void TstSaldosDiarios::duasConexoesNoMesmoCaixa()
{
    // 500 movements per thread, 1000 in all.
    const int kPorConexao = 500;
    Lancador a(11, kPorConexao), b(29, kPorConexao);
    a.start();
    b.start();
    // Each thread gets up to 300000 ms to finish.
    QVERIFY(a.wait(300000) && b.wait(300000));
    QVERIFY2(a.erro.isEmpty() && b.erro.isEmpty(), qPrintable(a.erro + b.erro));
    QCOMPARE(a.lancados.size() + b.lancados.size(), 2 * kPorConexao);

    // Expected entrada (first) and saída (second) per day, in Fixo4, summed from what both threads
    // saved, plus the signed total.
    QMap<QDate, std::pair<Fixo4, Fixo4>> porDia;
    Fixo4 total;
    for (const auto* l : {&a, &b})
        for (const auto& m : l->lancados) {
            (m.entrada ? porDia[m.data].first : porDia[m.data].second) += m.valor;
            m.entrada ? total += m.valor : total -= m.valor;
        }
    QVector<LinhaSaldo> linhas;
    QString erro;
    QVERIFY(leLinhas(m_amb.dados->Conexao(), saldos::kCaixa, kIdCaixa, false, &linhas, &erro));
    // Concurrent writes must not duplicate a day: there is one line for each distinct day.
    QCOMPARE(linhas.size(), porDia.size()); // uma linha por dia
    QSqlQuery q = m_amb.dados->QManut();
    QVERIFY_SQL(q, exec("SELECT COUNT(*) FROM lcto_caixa"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 2 * kPorConexao);
    // Rebuilds the running balance from the line totals and checks each saldo to within 1e-6.
    double corrente = 0;
    for (const LinhaSaldo& l : linhas) {
        QVERIFY2(std::fabs(numero(l.entrada) - porDia[l.data].first.valor()) < 1e-6, qPrintable(l.data.toString()));
        QVERIFY2(std::fabs(numero(l.saida) - porDia[l.data].second.valor()) < 1e-6, qPrintable(l.data.toString()));
        corrente += numero(l.entrada) - numero(l.saida);
        QVERIFY(std::fabs(l.saldo - corrente) < 1e-6);
    }
    // The last balance, rounded to two places, must equal the exact fixed-point total.
    QCOMPARE(arredonda2(linhas.last().saldo), total.valor());

    // A reconstrução não muda nada (vazio e zero valem o mesmo).
    QVERIFY2(reconstroiCaixa(m_amb.dados->Conexao(), kIdCaixa, {}, &erro), qPrintable(erro));
    QVector<LinhaSaldo> refeitas;
    QVERIFY(leLinhas(m_amb.dados->Conexao(), saldos::kCaixa, kIdCaixa, false, &refeitas, &erro));
    QCOMPARE(refeitas.size(), linhas.size());
    for (int i = 0; i < linhas.size(); ++i) {
        QCOMPARE(refeitas[i].data, linhas[i].data);
        QCOMPARE(arredonda2(numero(refeitas[i].entrada)), arredonda2(numero(linhas[i].entrada)));
        QCOMPARE(arredonda2(numero(refeitas[i].saida)), arredonda2(numero(linhas[i].saida)));
        QCOMPARE(arredonda2(refeitas[i].saldo), arredonda2(linhas[i].saldo));
    }
}

void TstSaldosDiarios::precoUnitario_data()
{
    QTest::addColumn<QVariant>("valorNota");
    QTest::addColumn<QVariant>("litros");
    QTest::addColumn<QVariant>("esperado"); // nulo: preço fica como estava
    // 21500 / 5000 = 4.3.
    QTest::newRow("5000 litros por 21500,00") << QVariant(21500.0) << QVariant(5000.0) << QVariant(4.3);
    // Zero or empty litres give no price.
    QTest::newRow("litros zero") << QVariant(21500.0) << QVariant(0.0) << QVariant();
    QTest::newRow("litros vazios") << QVariant(21500.0) << QVariant() << QVariant();
    // An empty invoice value gives a price of 0.
    QTest::newRow("nota vazia") << QVariant() << QVariant(100.0) << QVariant(0.0);
}

void TstSaldosDiarios::precoUnitario()
{
    QFETCH(QVariant, valorNota);
    QFETCH(QVariant, litros);
    QFETCH(QVariant, esperado);
    const std::optional<double> preco = saldos::precoUnitario(valorNota, litros);
    // A price must exist exactly when the expected value is non-null, and its value is compared
    // only then.
    QCOMPARE(preco.has_value(), !esperado.isNull());
    if (preco)
        QCOMPARE(*preco, esperado.toDouble());
}

QTEST_MAIN(TstSaldosDiarios)
#include "tst_saldos_diarios.moc"
