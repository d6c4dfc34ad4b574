// Dinheiro do conhecimento, regras de preenchimento sem banco e o formulário
// impresso comparado byte a byte com as referências guardadas.
#include "operations/FormularioConhecimento.h"
#include "operations/PreenchimentoConhecimento.h"
#include "operations/ValoresConhecimento.h"
#include "textprint/printfast.h"
#include "tests/textprint/FilaCups.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace conhecimento;

class TstValoresConhecimento : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void porDentro_data();
    void porDentro();
    void aliquotaRecusada_data();
    void aliquotaRecusada();
    void saidaDaAliquota();
    void totalAcompanhaIcms();
    void fichaDoGerado();

    void formulario_data();
    void formulario();
    void formularioValorInvalido();
    void formularioSempreEncerra();
    void formularioPeloCups();

private:
    Ficha fichaExemplo() const;
    QTemporaryDir m_dir;
    // Filled by the error hook installed in initTestCase; formularioSempreEncerra clears it and
    // then expects a failed job to have added at least one entry.
    QStringList m_avisos;
};

void TstValoresConhecimento::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Both variables point into the temporary directory before any job runs, so print files stay
    // inside it and vanish when the test ends.
    qputenv("TMPDIR", m_dir.path().toLocal8Bit());
    qputenv("RODAFRETE_DRIVE_C", m_dir.path().toLocal8Bit());
    // Error notices are stored in m_avisos as "title|line|line…" instead of being shown, and the
    // preview hook below does nothing, so no window opens during the tests.
    TPrintFast::defineAvisoErro([this](const QString& t, const QStringList& l) { m_avisos << t + QLatin1Char('|') + l.join(QLatin1Char('|')); });
    TPrintFast::defineExibicaoPreview([](std::shared_ptr<TDocumentoPreview>) {});
}

void TstValoresConhecimento::porDentro_data()
{
    QTest::addColumn<QString>("soma");
    QTest::addColumn<QString>("aliquota");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("icms");
    // The expected values fit total = soma / (1 − alíquota/100), with the ICMS as the difference:
    // 880 / 0,88 = 1000,00 and 1000 − 880 = 120,00.
    QTest::newRow("880 a 12%") << "880" << "12" << "1000,00" << "120,00";
    // 800 / 0,88 = 909,0909…, shown as 909,09; the ICMS is 909,09 − 800 = 109,09.
    QTest::newRow("800 a 12% (gerado)") << "800" << "12" << "909,09" << "109,09";
    // 80,02 / 0,80 = 100,025, which must round half up to 100,03; that leaves an ICMS of 20,01.
    QTest::newRow("80,02 a 20%: 100,0250 sobe") << "80,02" << "20" << "100,03" << "20,01";
    QTest::newRow("alíquota zero") << "880" << "0" << "880,00" << "0,00";
    // The input uses a dot for thousands, but the result has no thousands separator: 1234,56 /
    // 0,825 = 1496,436…, giving 1496,44 and an ICMS of 261,88.
    QTest::newRow("alíquota fracionária") << "1.234,56" << "17,5" << "1496,44" << "261,88";
}

void TstValoresConhecimento::porDentro()
{
    QFETCH(QString, soma);
    QFETCH(QString, aliquota);
    QFETCH(QString, total);
    QFETCH(QString, icms);
    // Both parse results are dereferenced without a check, so every data row must hold text that
    // leValor and leAliquota accept.
    const Tributacao t = tributa(*leValor(soma), *leAliquota(aliquota));
    QCOMPARE(t.total, total);
    // In every row the calculation base equals the total.
    QCOMPARE(t.base, total);
    QCOMPARE(t.icms, icms);
}

void TstValoresConhecimento::aliquotaRecusada_data()
{
    // Rates that must be refused: exactly 100, above 100, negative, and text that is not a number.
    QTest::addColumn<QString>("aliquota");
    QTest::newRow("100") << "100";
    QTest::newRow("acima de 100") << "150";
    QTest::newRow("negativa") << "-5";
    QTest::newRow("texto") << "doze";
}

void TstValoresConhecimento::aliquotaRecusada()
{
    QFETCH(QString, aliquota);
    Ficha f = fichaPadrao();
    f.define("FRETE_VALOR", "880");
    f.define("TOTAL_PRESTACAO", "880,00");
    f.define("ALIQUOTA", aliquota);
    // A copy taken before the call, so the test can prove that a refused rate writes nothing into
    // the ficha.
    const Ficha antes = f;
    const auto recusa = recalculaIcms(f);
    QVERIFY(recusa);
    QCOMPARE(recusa->campo, QStringLiteral("ALIQUOTA"));
    // recalculaIcms names ALIQUOTA as the bad field and leaves every field as it was.
    QCOMPARE(f.campos(), antes.campos());
    // recalculaTotal reads the same rate, so it must refuse too and still change nothing.
    QVERIFY(recalculaTotal(f));
    QCOMPARE(f.campos(), antes.campos());
}

void TstValoresConhecimento::saidaDaAliquota()
{
    Ficha f = fichaPadrao();
    f.define("FRETE_VALOR", "880");
    f.define("TOTAL_PRESTACAO", "880,00");
    // The existing observation must come through the ICMS recalculation untouched.
    f.acrescentaObs("ENTREGA NA PORTARIA");
    // A base antiga (vazia) não entra no ICMS: o total sobe primeiro.
    f.define("ALIQUOTA", "12");
    // A null return means success; the 880 sum is grossed up at 12%.
    QVERIFY(!recalculaIcms(f));
    QCOMPARE(f.valor("TOTAL_PRESTACAO"), QStringLiteral("1000,00"));
    QCOMPARE(f.valor("BASE_CALCULO"), QStringLiteral("1000,00"));
    QCOMPARE(f.valor("VALOR_ICMS"), QStringLiteral("120,00"));
    QCOMPARE(f.obs(), QStringList{"ENTREGA NA PORTARIA"});
    // Sair de novo com a mesma alíquota não muda nada.
    QVERIFY(!recalculaIcms(f));
    QCOMPARE(f.valor("TOTAL_PRESTACAO"), QStringLiteral("1000,00"));
    // Alíquota apagada: volta a soma, o aviso entra uma vez só.
    f.define("ALIQUOTA", "");
    QVERIFY(!recalculaIcms(f));
    QVERIFY(!recalculaIcms(f));
    QCOMPARE(f.valor("TOTAL_PRESTACAO"), QStringLiteral("880,00"));
    // With no rate, VALOR_ICMS holds kIsento instead of a number.
    QCOMPARE(f.valor("VALOR_ICMS"), kIsento);
    QCOMPARE(f.obs(), (QStringList{"ENTREGA NA PORTARIA", kAvisoIsento}));
}

void TstValoresConhecimento::totalAcompanhaIcms()
{
    Ficha f = fichaPadrao();
    f.define("ALIQUOTA", "12");
    f.define("FRETE_VALOR", "800");
    f.define("PEDAGIO", "80");
    // FRETE_VALOR 800 plus PEDAGIO 80 sums to 880, which at 12% grosses up to 1000,00 with an ICMS
    // of 120,00.
    QVERIFY(!recalculaTotal(f));
    QCOMPARE(f.valor("TOTAL_PRESTACAO"), QStringLiteral("1000,00"));
    QCOMPARE(f.valor("VALOR_ICMS"), QStringLiteral("120,00"));
    f.define("OUTROS", "12a");
    // An OUTROS value that cannot be read is reported by field name, and the total computed before
    // stays at 1000,00.
    const auto recusa = recalculaTotal(f);
    QVERIFY(recusa);
    QCOMPARE(recusa->campo, QStringLiteral("OUTROS"));
    QCOMPARE(f.valor("TOTAL_PRESTACAO"), QStringLiteral("1000,00"));
}

void TstValoresConhecimento::fichaDoGerado()
{
    ConhecimentoGerado g;
    g.rota = 7;
    g.frete = 800;
    g.pedagio = 80;
    g.total = 1000;
    g.quantidade = 1234;
    g.obs1 = "NF: 10, 11";
    const Registro rota{{"ID_ROTA", 7}, {"INDICE_ICM", 12.0}, {"TIPO_FRETE", "A"}, {"OBS_CONHECIMENTO", "DESCARGA PRÓPRIA"}};
    // The lookup lambda finds nothing for any key, so the ficha is built only from g, the route
    // record and the three dates.
    const Ficha f = conhecimento::fichaDoGerado(g, rota, [](const QVariant&) { return std::nullopt; },
                                                QDate(2026, 12, 16), "01/11/2026", "30/11/2026");
    QCOMPARE(f.valor("FRETE_VALOR"), QStringLiteral("800,00"));
    QCOMPARE(f.valor("PEDAGIO"), QString());
    // g carries a pedágio of 80 and a total of 1000, yet the expected ficha leaves PEDAGIO blank
    // and grosses up the freight alone: 800 / 0,88 = 909,09.
    QCOMPARE(f.valor("TOTAL_PRESTACAO"), QStringLiteral("909,09"));
    QCOMPARE(f.valor("BASE_CALCULO"), QStringLiteral("909,09"));
    QCOMPARE(f.valor("VALOR_ICMS"), QStringLiteral("109,09"));
    // A quantidade of 1234 is printed with a thousands dot and the KM unit.
    QCOMPARE(f.valor("QUANTIDADE"), QStringLiteral("1.234 KM"));
    QCOMPARE(f.valor("CODIGO"), QStringLiteral("5352"));
    QCOMPARE(f.valor("DATA"), QStringLiteral("16/12/2026"));
    // The route's TIPO_FRETE "A" is expected to mark the "a pagar" box.
    QCOMPARE(f.valor(kMarcaAPagar), QStringLiteral("X"));
    // Observation order: first the period line built from the two date strings, then g.obs1, then
    // the route's OBS_CONHECIMENTO.
    QCOMPARE(f.obs(), (QStringList{"PERIODO: 01/11/2026 ATE 30/11/2026", "NF: 10, 11", "DESCARGA PRÓPRIA"}));
}

Ficha TstValoresConhecimento::fichaExemplo() const
{
    // This fixed ficha is what both .prn reference files were printed from, so changing any value
    // here means regenerating them with RF_REGRAVA_REFERENCIAS set.
    Ficha f = fichaPadrao();
    const std::pair<const char*, const char*> campos[] = {
        {"CODIGO", "5352"}, {"HORA", "07:30"}, {"MOTORISTA", "JOÃO DA SILVA"}, {"DATA", "05/03/2026"},
        {"REM_NOME", "COOPERATIVA ALFA LTDA"}, {"REM_ENDERECO", "RUA DAS FLORES 10"}, {"REM_CIDADE", "CURITIBA"},
        {"REM_UF", "PR"}, {"REM_CNPJ", "11.111.111/0001-11"}, {"REM_IE", "101"},
        {"DEST_NOME", "LATICÍNIOS BETA SA"}, {"DEST_ENDERECO", "AV DO PORTO 200"}, {"DEST_CIDADE", "SANTOS"},
        {"DEST_UF", "SP"}, {"DEST_CNPJ", "22.222.222/0001-22"}, {"DEST_IE", "202"},
        {"CONSIG_NOME", "ARMAZÉM GAMA"}, {"CONSIG_ENDERECO", "ROD BR 101 KM 5"}, {"CONSIG_CIDADE", "ITAJAI"},
        {"REDESPACHO", "TRANSP DELTA"}, {"EMPRESA", "DELTA LOG"}, {"EMP_UF", "SC"}, {"EMP_CONHECIMENTO", "998"},
        {"ESPECIE", "GRANEL"}, {"PESO", "27000"}, {"M3", "30"}, {"NOTA_FISCAL", "1020"}, {"VALOR_MERC", "12500"},
        {"VEIC_MARCA", "VOLVO FH 540 GLOBETROTTER"}, {"VEIC_PLACA", "ABC1D234XY"}, {"TIPO_VEICULO", "Simples Terceiro"},
        {"FRETE_VALOR", "880,00"}, {"PEDAGIO", "55,10"}, {"DESPACHO", "3,00"}, {"TOTAL_PRESTACAO", "1.066,25"},
        {"BASE_CALCULO", "1.066,25"}, {"ALIQUOTA", "12"}, {"VALOR_ICMS", "127,95"}, {"QUANTIDADE", "400 KM"}};
    for (const auto& [chave, valor] : campos)
        f.define(QString::fromUtf8(chave), QString::fromUtf8(valor));
    f.define(kRedeAPagar, "X");
    f.define(kMarcaPago, "");
    f.define(kMarcaAPagar, "X");
    f.defineObs({"ENTREGA SOMENTE EM HORARIO COMERCIAL, COM AGENDAMENTO PREVIO", "SEGUNDA LINHA COM MAIS DE QUARENTA E OITO CARACTERES AQUI"});
    return f;
}

void TstValoresConhecimento::formulario_data()
{
    QTest::addColumn<bool>("gerado");
    QTest::addColumn<bool>("pedagio");
    QTest::addColumn<QString>("referencia");
    QTest::newRow("normal") << false << true << "conhecimento_normal.prn";
    QTest::newRow("gerado, rota sem pedágio") << true << false << "conhecimento_gerado.prn";
}

void TstValoresConhecimento::formulario()
{
    QFETCH(bool, gerado);
    QFETCH(bool, pedagio);
    QFETCH(QString, referencia);
    // The braced pair passes the row's gerado and pedagio flags in that order; a valid ficha must
    // come out as exactly 34 form lines.
    const auto linhas = linhasFormulario(fichaExemplo(), {gerado, pedagio});
    QVERIFY(linhas);
    QCOMPARE(linhas->size(), 34);
    const QString saida = QDir(m_dir.path()).filePath("form.prn");
    TPrintFast pf;
    // With a file path as the port, the raw job is written to that file, so its bytes can be read
    // back.
    pf.PrinterPort = saida;
    QVERIFY(imprimeFormulario(pf, *linhas, false));
    // After the job ends, PageHeader must be true again.
    QVERIFY(pf.PageHeader);
    QFile f(saida);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray obtido = f.readAll();
    const QString caminho = QStringLiteral(RF_SOURCE_DIR "/tests/operations/dados/") + referencia;
    // With RF_REGRAVA_REFERENCIAS set, the reference is first overwritten with the current output,
    // so the comparison below cannot fail; set it only when a layout change is meant to be
    // accepted.
    if (qEnvironmentVariableIsSet("RF_REGRAVA_REFERENCIAS")) {
        QFile r(caminho);
        QVERIFY(r.open(QIODevice::WriteOnly));
        r.write(obtido);
    }
    QFile r(caminho);
    QVERIFY2(r.open(QIODevice::ReadOnly), qPrintable(caminho));
    // The comparison is byte for byte and includes any control bytes TPrintFast emits.
    QCOMPARE(obtido, r.readAll());
}

// Sem porta, o formulário vai ao spooler (lp -o raw): numa fila "raw" do CUPS
// chegam os mesmos bytes do formulário de referência.
void TstValoresConhecimento::formularioPeloCups()
{
    BancoTeste::FilaCups fila;
    // inicia returns an empty string on success; any other text is the reason the raw queue could
    // not be set up, and the test is skipped with that text.
    if (const QString motivo = fila.inicia(); !motivo.isEmpty())
        QSKIP(qPrintable(motivo));
    TPrintFast pf;
    // An empty port sends the job through the spooler instead of to a file.
    pf.PrinterPort = QString();
    QVERIFY(imprimeFormulario(pf, *linhasFormulario(fichaExemplo(), {false, true}), false));
    QFile r(QStringLiteral(RF_SOURCE_DIR "/tests/operations/dados/conhecimento_normal.prn"));
    QVERIFY(r.open(QIODevice::ReadOnly));
    const QByteArray esperado = r.readAll();
    // Delivery through CUPS is asynchronous, so the test polls for up to 20000 ms until the
    // queue's output file is at least as large as the reference.
    QTest::qWaitFor([&] { return QFileInfo(fila.arquivoSaida()).size() >= esperado.size(); }, 20000);
    // On timeout the queue's log is printed before the comparison fails, to show where the job
    // stopped.
    if (QFileInfo(fila.arquivoSaida()).size() < esperado.size())
        qWarning().noquote() << fila.registro();
    QFile obtido(fila.arquivoSaida());
    QVERIFY(obtido.open(QIODevice::ReadOnly));
    QCOMPARE(obtido.readAll(), esperado);
}

void TstValoresConhecimento::formularioValorInvalido()
{
    Ficha f = fichaExemplo();
    f.define("VALOR_MERC", "DOZE MIL");
    QString invalido;
    // The options do not matter here; the call must fail and write into the third argument the
    // exact text it could not read.
    QVERIFY(!linhasFormulario(f, {}, &invalido));
    QCOMPARE(invalido, QStringLiteral("DOZE MIL"));
}

void TstValoresConhecimento::formularioSempreEncerra()
{
    // Trabalho que não começa (porta inexistente): encerra, cabeçalho de volta,
    // e um trabalho seguinte começa normalmente.
    m_avisos.clear();
    TPrintFast pf;
    // The directory does not exist, so the job cannot start.
    pf.PrinterPort = QDir(m_dir.path()).filePath("nao/existe/porta.prn");
    // Even so, imprimeFormulario must return false, end the job, restore PageHeader and leave
    // Imprimindo false.
    QVERIFY(!imprimeFormulario(pf, *linhasFormulario(fichaExemplo(), {}), false));
    QVERIFY(pf.PageHeader);
    QVERIFY(!pf.Imprimindo());
    QVERIFY(!m_avisos.isEmpty());
    // The same TPrintFast object must then print to a valid file, proving the failed job left no
    // state behind.
    pf.PrinterPort = QDir(m_dir.path()).filePath("ok.prn");
    QVERIFY(imprimeFormulario(pf, *linhasFormulario(fichaExemplo(), {}), false));
}

QTEST_GUILESS_MAIN(TstValoresConhecimento)
#include "tst_valores_conhecimento.moc"
