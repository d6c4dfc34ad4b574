// Relatório da câmara fria: as duas partes encadeadas, deitadas, com os totais
// gerais; filtro por câmara; km e litros somados sem resíduo de ponto flutuante.
#include "core/DadosTabelas.h"
#include "ui/TelaMensagem.h"
#include "reports/RelatorioAcertos.h"
#include "tests/AmbienteTelas.h"

#include <QCheckBox>
#include <QLineEdit>

// Qt test case for the cold-chamber settlement report. The fixture rows are inserted once, and
// every generated document is caught by the preview hook so its page texts can be checked.
class TstRelatorioAcertos : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void duasPartesComTotais();
    void filtroDaCamara_data();
    void filtroDaCamara();

private:
    // Fills March 2014 as the period, sets the vehicle filter and calls gerar. It returns the
    // texts of every page of the last captured document, page 1 first, or an empty list when gerar
    // refuses; the refusal text then sits in m_amb.mensagens.
    QStringList gera(bool todos, const QString& placa);

    BancoTeste::AmbienteTelas m_amb;
    // Filled only by the preview hook set in initTestCase, and emptied by init before each test,
    // so last() is always this test's document.
    QVector<rel::Documento> m_entregues;
};

void TstRelatorioAcertos::initTestCase()
{
    RF_REQUER_SERVIDOR();
    QString erro;
    QVERIFY2(m_amb.inicia(QStringLiteral("relacertos"), &erro), qPrintable(erro));
    QSqlQuery q = m_amb.dados->QManut();
    QVERIFY_SQL(q, exec(QStringLiteral("INSERT INTO motoristas (ID_MOTORISTA, NOME) VALUES (7, 'JOSE DA SILVA')")));
    QVERIFY_SQL(q, exec(QStringLiteral("INSERT INTO veiculos (ID_VEICULO, PLACA1) VALUES (1, 'CAM0001'), (2, 'CAM0002')")));
    // Rows 1 and 2 fall in March and are the only ones printed. Row 2 has no driver, and row 3 is
    // in April with no return date, so its 99999 must not appear.
    QVERIFY_SQL(q, exec(QStringLiteral(
        "INSERT INTO lcto_acertos (ID_LCTO_ACERTO, ID_MOTORISTA, DATA_SAIDA, DATA_RETORNO, PLACA_CAVALO, PLACA_CAMARA, "
        "TOTAL_FRETES_GERAL, VALOR_IMPOSTO, KM_TOTAL, TOTAL_LITROS, MEDIA, TOTAL_LIQUIDO, CARRETA_ABASTECIDAS) VALUES "
        "(1, 7, '2014-03-01', '2014-03-05', 'ABC1234', 'CAM0001', 1000.1, 60, 12345.25, 0.1, 2.5, 900, 1.5),"
        "(2, NULL, '2014-03-10', '2014-03-12', 'ABC1234', 'CAM0002', 2000.2, 120, 0.25, 0.2, 3, 1800, 2),"
        "(3, 7, '2014-04-01', NULL, 'ABC1234', 'CAM0001', 99999, 0, 1, 1, 1, 1, 0)")));
    // Previews go into m_entregues instead of a window. The lambda captures this, so the hook must
    // be cleared before the object dies.
    TRelatorioBase::defineDestinoPrevia([this](const rel::Documento& d, TRelatorioBase*) { m_entregues << d; });
}

void TstRelatorioAcertos::cleanupTestCase()
{
    // Cleared before the environment closes, so a later report cannot call into the destroyed test
    // object.
    TRelatorioBase::defineDestinoPrevia({});
    m_amb.encerra();
}

void TstRelatorioAcertos::init()
{
    m_amb.mensagens.clear();
    m_entregues.clear();
}

QStringList TstRelatorioAcertos::gera(bool todos, const QString& placa)
{
    TRelAcertos tela;
    tela.show();
    tela.periodo()->inicial->setText(QStringLiteral("01/03/2014"));
    tela.periodo()->final->setText(QStringLiteral("31/03/2014"));
    tela.veiculo()->todos->setChecked(todos);
    tela.veiculo()->combo->defineValor(placa);
    // Returns before reading m_entregues, whose last() could be a stale document or could fail on
    // an empty vector.
    if (!tela.gerar())
        return {};
    QStringList t;
    for (const rel::Pagina& p : m_entregues.last().paginas)
        t << p.textos();
    return t;
}

void TstRelatorioAcertos::duasPartesComTotais()
{
    const QStringList t = gera(true, QString());
    // On failure, shows the dialog texts that explain why nothing was generated.
    QVERIFY2(!t.isEmpty(), qPrintable(m_amb.mensagens.join('\n')));
    const rel::Documento& doc = m_entregues.last();
    QVERIFY(doc.paisagem);
    QCOMPARE(doc.paginas.size(), 2);
    QVERIFY(doc.paginas[0].textos().contains(QStringLiteral("Coluna: 01/02")));
    QVERIFY(doc.paginas[1].textos().contains(QStringLiteral("Relatório - Câmara Fria (Continuação)")));
    QVERIFY(doc.paginas[1].textos().contains(QStringLiteral("Coluna: 02/02")));
    const QStringList p1 = doc.paginas[0].textos();
    // Acerto sem motorista: nome vazio; o de abril fica de fora.
    QCOMPARE(p1.count(QStringLiteral("JOSE DA SILVA")), 1);
    // 99.999,00 is the April row's freight total, so its absence proves the period filter.
    QVERIFY(!p1.contains(QStringLiteral("99.999,00")));
    // Totals are read by position after the label: +1 is 1000.1 + 2000.2 = 3.000,30, and +3 is the
    // tax, 60 + 120 = 180,00.
    const int total1 = p1.indexOf(QStringLiteral("Total Geral:"));
    QCOMPARE(p1.value(total1 + 1), QStringLiteral("3.000,30"));
    QCOMPARE(p1.value(total1 + 3), QStringLiteral("180,00"));
    QVERIFY(p1.contains(QStringLiteral("Periodo: 01/03/2014 até 31/03/2014")));
    // Km e litros: texto decimal curto, sem milhar e sem resíduo (12345,25 + 0,25; 0,1 + 0,2).
    const QStringList p2 = doc.paginas[1].textos();
    QVERIFY(p2.contains(QStringLiteral("12345,5")));
    QVERIFY(p2.contains(QStringLiteral("0,3")));
    QVERIFY(p2.contains(QStringLiteral("2,500")));
    // 2.700,00 matches 900 + 1800 of TOTAL_LIQUIDO, and 3,50 matches 1.5 + 2 of
    // CARRETA_ABASTECIDAS.
    QVERIFY(p2.contains(QStringLiteral("2.700,00")));
    QVERIFY(p2.contains(QStringLiteral("1,500")));
    QVERIFY(p2.contains(QStringLiteral("3,50")));
}

void TstRelatorioAcertos::filtroDaCamara_data()
{
    QTest::addColumn<bool>("todos");
    QTest::addColumn<QString>("placa");
    QTest::addColumn<QString>("esperado"); // acerto impresso, ou a mensagem
    // Only row 2 uses CAM0002 and it has no driver, so the driver's name must be absent.
    QTest::newRow("uma câmara") << false << "CAM0002" << "2";
    QTest::newRow("sem placa") << false << "" << "ATENÇÃO|Informe o Veículo!";
}

void TstRelatorioAcertos::filtroDaCamara()
{
    QFETCH(bool, todos);
    QFETCH(QString, placa);
    QFETCH(QString, esperado);
    const QStringList t = gera(todos, placa);
    // A '|' marks the message case, because recorded messages are "title|text".
    if (esperado.contains(QLatin1Char('|'))) {
        QVERIFY(t.isEmpty());
        QCOMPARE(m_amb.mensagens, QStringList(esperado));
        return;
    }
    QVERIFY(t.contains(esperado));
    QVERIFY(!t.contains(QStringLiteral("JOSE DA SILVA")));
}

QTEST_MAIN(TstRelatorioAcertos)
#include "tst_relatorio_acertos.moc"
