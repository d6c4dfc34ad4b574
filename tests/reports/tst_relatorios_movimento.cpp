// Relatórios de movimento de caixa e de tanque: saldo inicial, totais e saldo
// de cada dia, cabeçalhos, e o caixa/tanque vindo da seleção.
#include "core/DadosTabelas.h"
#include "reports/RelatorioMovCaixa.h"
#include "reports/RelatorioMovTanque.h"
#include "tests/AmbienteTelas.h"

#include <QLineEdit>
#include <QRegularExpression>

namespace {
// Clears the field and puts the cursor at position 0 before typing, so the keystrokes go through
// the widget's own key handling from the start and no earlier text survives; e.g. "01052026" for a
// period field.
void digita(QLineEdit* e, const QString& texto)
{
    e->clear();
    e->setCursorPosition(0);
    QTest::keyClicks(e, texto);
}

// Textos de todas as páginas, sem a data e hora de preparação.
QStringList textos(const rel::Documento& d)
{
    // Only an entry that is exactly a "dd/mm/yyyy hh:mm:ss" stamp is dropped, so two runs of the
    // same report give equal lists; a stamp inside a longer entry stays.
    static const QRegularExpression hora(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d$"));
    QStringList t;
    for (const rel::Pagina& p : d.paginas)
        for (const QString& s : p.textos())
            if (!hora.match(s).hasMatch())
                t << s;
    return t;
}

// Worked numbers for the tests below: for box 1, May goes 700 + 200 − 80,50 = 819,50, then − 20 =
// 799,50. April starts from zero, reaches 1.000 and then 1.000 − 300 − 50 = 650, so a Vale counts
// as an outflow on its own day. Tank 3's saldo row for 01/06 holds 5000 + 1000 − 300 = 5700.
const char* const kCarga[] = {
    "INSERT INTO caixas VALUES (1, 'CAIXA MATRIZ', 'D'), (2, 'OUTRO', 'D')",
    "INSERT INTO tanques VALUES (3, 'TANQUE DIESEL')",
    // antes de maio: 1000 - 300 = 700; o "Vale" e o outro caixa não entram no saldo inicial
    "INSERT INTO lcto_caixa (ID_LCTO_CAIXA, ID_CAIXA, DATA_MOV, VALOR, DEB_CRE, NOME_MOTORISTA, COMPLEMENTO, DOCUMENTO,"
    " DOCUMENTO2) VALUES "
    "(1, 1, '2026-04-28', 1000, 'Entrada', NULL, 'ABERTURA', NULL, NULL),"
    "(2, 1, '2026-04-29', 300, 'Saida', NULL, 'DIESEL', NULL, NULL),"
    "(3, 1, '2026-04-29', 50, 'Vale', NULL, 'VALE', NULL, NULL),"
    "(4, 2, '2026-04-29', 999, 'Entrada', NULL, 'OUTRO CAIXA', NULL, NULL),"
    "(5, 1, '2026-05-02', 200, 'Entrada', 'JOÃO', 'SUPRIMENTO', NULL, 'NF 12'),"
    "(6, 1, '2026-05-02', 80.5, 'Saida', 'PEDRO', 'ADIANTAMENTO', 'REC 9', 'X'),"
    "(7, 1, '2026-05-05', 20, 'Vale', 'PEDRO', 'LANCHE', NULL, NULL)",
    "INSERT INTO lcto_tanque_saldo VALUES (1, 3, '2026-05-30', 5000, NULL, 5000), (2, 3, '2026-06-01', 1000, 300, 5700)",
    "INSERT INTO lcto_tanque (ID_LCTO_TANQUE, ID_TANQUE, DATA_MOV, VALOR, DEB_CRE, VEICULO, NOME_VEICULO, KM, VALOR_NF,"
    " VALOR_UNIT) VALUES "
    "(1, 3, '2026-05-30', 5000, 'Entrada', NULL, NULL, NULL, 21500, 4.3),"
    "(2, 3, '2026-06-01', 300, 'Saida', 'ABC1234', 'VOLVO FH', 152340, NULL, NULL),"
    "(3, 3, '2026-06-01', 1000, 'Entrada', NULL, NULL, NULL, 4400, 4.4)",
};
}

class TstRelatoriosMovimento : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void caixa_data();
    void caixa();
    void caixaSemSelecao();
    void tanque();

private:
    BancoTeste::AmbienteTelas m_amb;
    // Filled by the preview hook set in initTestCase, one document per successful gerar. It is
    // emptied in init, so first() and last() belong to the running test.
    QVector<rel::Documento> m_entregues;
};

void TstRelatoriosMovimento::initTestCase()
{
    RF_REQUER_SERVIDOR();
    QString erro;
    QVERIFY2(m_amb.inicia(QStringLiteral("relmov"), &erro), qPrintable(erro));
    QSqlQuery q = m_amb.dados->QManut();
    for (const char* sql : kCarga)
        QVERIFY_SQL(q, exec(QString::fromUtf8(sql)));
    // The lambda captures this, so cleanupTestCase must clear the hook. Until then, every report
    // in the suite lands in m_entregues instead of a preview window.
    TRelatorioBase::defineDestinoPrevia([this](const rel::Documento& d, TRelatorioBase*) { m_entregues << d; });
}

void TstRelatoriosMovimento::cleanupTestCase()
{
    TRelatorioBase::defineDestinoPrevia({});
    m_amb.encerra();
}

void TstRelatoriosMovimento::init()
{
    m_entregues.clear();
    m_amb.mensagens.clear();
    // Restored before each test because caixaSemSelecao clears the box selection.
    defineCaixaSelecionado({1, QStringLiteral("CAIXA MATRIZ")});
    defineTanqueSelecionado({3, QStringLiteral("TANQUE DIESEL")});
}

void TstRelatoriosMovimento::caixa_data()
{
    QTest::addColumn<QString>("data1");
    QTest::addColumn<QString>("data2");
    // Checked as an ordered subsequence: each entry must appear after the previous match, so
    // repeated labels such as "Sub-Total:" match successive rows.
    QTest::addColumn<QStringList>("esperado"); // em ordem na página
    QTest::newRow("maio: saldo anterior e dois dias")
        << "01052026" << "31052026"
        << QStringList{"Movimento de Caixa", "Caixa: CAIXA MATRIZ", "Período: 01/05/2026 até 31/05/2026",
                       "Saldo Inicial:", "700,00", "02/05/2026", "Nome do Motorista", "Complemento", "Documento",
                       "Entadas", "Saidas", "PEDRO", "ADIANTAMENTO", "REC 9", "80,50", "JOÃO", "SUPRIMENTO", "NF 12",
                       "200,00", "Sub-Total:", "200,00", "80,50", "Saldo Atual:", "819,50", "05/05/2026", "LANCHE", "20,00",
                       "Sub-Total:", "0,00", "20,00", "Saldo Atual:", "799,50"};
    // Dia sem movimento não sai; o saldo passa para o próximo dia impresso.
    QTest::newRow("sem nada antes começa em zero")
        << "01042026" << "30042026"
        << QStringList{"Saldo Inicial:", "0,00", "28/04/2026", "1.000,00", "Saldo Atual:", "1.000,00", "29/04/2026",
                       "300,00", "50,00", "Sub-Total:", "0,00", "350,00", "Saldo Atual:", "650,00"};
}

void TstRelatoriosMovimento::caixa()
{
    QFETCH(QString, data1);
    QFETCH(QString, data2);
    QFETCH(QStringList, esperado);
    TRelMovCaixa tela;
    tela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tela));
    QCOMPARE(tela.windowTitle(), QStringLiteral("Relatório Movimento Caixa"));
    digita(tela.periodo()->inicial, data1);
    digita(tela.periodo()->final, data2);
    // When gerar refuses, the captured messages become the failure text.
    QVERIFY2(tela.gerar(), qPrintable(m_amb.mensagens.join('\n')));
    const QStringList t = textos(m_entregues.last());
    int de = 0;
    for (const QString& s : esperado) {
        const int i = t.indexOf(s, de);
        QVERIFY2(i >= 0, qPrintable(QStringLiteral("\"%1\" depois da posição %2 em: %3").arg(s).arg(de).arg(t.join('|'))));
        de = i + 1;
    }
    // Box 2's row is the only one with this complement; its absence shows that rows are limited to
    // the selected box.
    QVERIFY(!t.contains(QStringLiteral("OUTRO CAIXA")));
    // Outra execução igual não leva nada da primeira.
    QVERIFY(tela.gerar());
    // first() is this test's first run because init emptied the list, so the second run is
    // compared against the one checked above.
    QCOMPARE(m_entregues.last().paginas.size(), m_entregues.first().paginas.size());
    QCOMPARE(textos(m_entregues.last()), t);
}

void TstRelatoriosMovimento::caixaSemSelecao()
{
    // With no box selected, gerar must refuse and record exactly one message, in "TITLE|text"
    // form.
    defineCaixaSelecionado({});
    TRelMovCaixa tela;
    tela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tela));
    digita(tela.periodo()->inicial, "01052026");
    digita(tela.periodo()->final, "31052026");
    QVERIFY(!tela.gerar());
    QCOMPARE(m_amb.mensagens, QStringList{"ATENÇÃO|Selecione o Caixa!"});
}

void TstRelatoriosMovimento::tanque()
{
    // June opens at 5000 from the saldo row dated 30/05; the entry of 1000 and exit of 300 on
    // 01/06 give 5000 + 1000 − 300 = 5700.
    TRelMovTanque tela;
    tela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tela));
    digita(tela.periodo()->inicial, "01062026");
    digita(tela.periodo()->final, "30062026");
    QVERIFY2(tela.gerar(), qPrintable(m_amb.mensagens.join('\n')));
    const QStringList t = textos(m_entregues.last());
    int de = 0;
    // Litres print without decimals ("1.000"), unit price with four decimals ("4,4000") and values
    // with two. Plate and vehicle name share one entry, and the Entrada row is expected before the
    // Saida row.
    for (const char* s : {"Movimento Tanque", "Tanque: TANQUE DIESEL", "Saldo Inicial:", "5.000", "01/06/2026", "Entadas",
                          "Saidas", "Veículo", "Complemento", "KM", "Vl.Unit", "Litros", "Valor R$", "Litros", "Valor R$",
                          "4,4000", "1.000", "4.400,00", "ABC1234 VOLVO FH", "152.340", "300", "Sub-Total:", "1.000",
                          "4.400,00", "300", "0,00", "Saldo Atual:", "5.700"}) {
        const int i = t.indexOf(QString::fromUtf8(s), de);
        QVERIFY2(i >= 0, qPrintable(QStringLiteral("\"%1\" depois da posição %2 em: %3").arg(s).arg(de).arg(t.join('|'))));
        de = i + 1;
    }
    // 210 × 297 is A4 portrait in millimetres.
    QCOMPARE(m_entregues.last().papel, QSizeF(210, 297));
}

QTEST_MAIN(TstRelatoriosMovimento)
#include "tst_relatorios_movimento.moc"
