/*
 * Qt Test checks for the numeric, date, mask, text-cutting and reversible-encoding helpers
 * declared in Funcoes.h and Criptografia.h. Each slot ending in _data builds a table of named
 * rows, and QtTest runs the slot with the same name minus that suffix once per row. That slot
 * reads the row's columns with QFETCH and compares the helper's result. Slots without a table run
 * their own loops. QTEST_GUILESS_MAIN runs the private slots without a GUI application, and the
 * moc include provides the meta-object they need.
 */
#include "core/Criptografia.h"
#include "core/Funcoes.h"

#include <QtTest>

#include <cmath>

class TstFuncoes : public QObject {
    Q_OBJECT
private slots:
    void arredondamento_data();
    void arredondamento();
    void formatos_data();
    void formatos();
    void numeroLivre_data();
    void numeroLivre();
    void leituraNumero_data();
    void leituraNumero();
    void somaFixa();
    void unidadesComoODecimal();
    void datas();
    void mascaras_data();
    void mascaras();
    void embaralhador();
    void corteNaLargura_data();
    void corteNaLargura();
};

void TstFuncoes::arredondamento_data()
{
    QTest::addColumn<double>("valor");
    QTest::addColumn<double>("esperado");
    QTest::newRow("tarifa") << 707.110848 << 707.11;
    // In binary, 1.005 is stored slightly below 1.005, so expecting 1.01 requires arredonda2 to
    // round from the decimal form rather than the raw double; 2.675 checks the same thing.
    QTest::newRow("meio decimal") << 1.005 << 1.01;
    QTest::newRow("meio decimal 2") << 2.675 << 2.68;
    // Halves round away from zero for negative values too, so -1.005 becomes -1.01 and not -1.00.
    QTest::newRow("negativo longe do zero") << -1.005 << -1.01;
    QTest::newRow("abaixo do meio") << 1.0049 << 1.0;
    QTest::newRow("grande") << 1234567.125 << 1234567.13;
    QTest::newRow("zero negativo") << -0.001 << 0.0;
}

void TstFuncoes::arredondamento()
{
    QFETCH(double, valor);
    QFETCH(double, esperado);
    QCOMPARE(arredonda2(valor), esperado);
}

void TstFuncoes::formatos_data()
{
    QTest::addColumn<double>("valor");
    QTest::addColumn<QString>("mascara");
    QTest::addColumn<QString>("esperado");
    // The mask uses ',' for grouping and '.' for the decimal point, but the output uses Brazilian
    // separators: a dot for thousands and a comma for decimals.
    QTest::newRow("milhar") << 1234567.891 << "###,##0.00" << "1.234.567,89";
    QTest::newRow("zero") << 0.0 << "###,##0.00" << "0,00";
    QTest::newRow("negativo") << -0.01 << "###,##0.00" << "-0,01";
    QTest::newRow("sem milhar") << 1234.5 << "#####0.00" << "1234,50";
    QTest::newRow("seis casas") << 1.2345678 << "###,##0.000000" << "1,234568";
    QTest::newRow("inteiro") << 1234.0 << "0" << "1234";
    // -0.004 rounds to zero at two places, and the result must carry no minus sign.
    QTest::newRow("meio zero negativo") << -0.004 << "###,##0.00" << "0,00";
    QTest::newRow("milhar negativo") << -1234567.005 << "###,##0.00" << "-1.234.567,01";
    // Rounding 999999.5 to no decimals carries into a new thousands group, giving 1.000.000.
    QTest::newRow("milhar inteiro") << 999999.5 << "###,##0" << "1.000.000";
    QTest::newRow("três casas") << 0.0005 << "###,##0.000" << "0,001";
    QTest::newRow("minúsculo") << 1e-7 << "###,##0.00" << "0,00";
    // Short formatting would print 2e14 with an exponent, so the helper must expand every integer
    // digit.
    QTest::newRow("fora da forma curta") << 2e14 << "###,##0.00" << "200.000.000.000.000,00";
}

void TstFuncoes::formatos()
{
    QFETCH(double, valor);
    QFETCH(QString, mascara);
    QFETCH(QString, esperado);
    QCOMPARE(formataNumero(valor, mascara), esperado);
}

void TstFuncoes::numeroLivre_data()
{
    QTest::addColumn<double>("valor");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("inteiro") << 1234.0 << "1234";
    QTest::newRow("inteiro negativo") << -7.0 << "-7";
    QTest::newRow("quinze dígitos") << 123456789012345.0 << "123456789012345";
    // 1e15 has sixteen digits, one more than the fifteen significant digits allowed, so it comes
    // out in exponent form.
    QTest::newRow("expoente") << 1e15 << "1e+15";
    QTest::newRow("fração") << -0.5 << "-0,5";
    QTest::newRow("zero") << 0.0 << "0";
}

// Sem máscara: 15 dígitos significativos e vírgula; inteiros pelo caminho curto.
void TstFuncoes::numeroLivre()
{
    QFETCH(double, valor);
    QFETCH(QString, esperado);
    QCOMPARE(formataNumeroLivre(valor), esperado);
}

void TstFuncoes::leituraNumero_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("valido");
    QTest::addColumn<double>("valor");
    QTest::newRow("milhar") << "1.234,56" << true << 1234.56;
    QTest::newRow("negativo") << "-0,01" << true << -0.01;
    QTest::newRow("vazio") << "" << false << 0.0;
    QTest::newRow("lixo") << "12a" << false << 0.0;
    QTest::newRow("inteiro") << "10" << true << 10.0;
}

void TstFuncoes::leituraNumero()
{
    QFETCH(QString, texto);
    QFETCH(bool, valido);
    QFETCH(double, valor);
    // ok starts as the opposite of the expected outcome, so the row only passes if leNumero really
    // writes the flag.
    bool ok = !valido;
    QCOMPARE(leNumero(texto, &ok), valor);
    QCOMPARE(ok, valido);
}

void TstFuncoes::somaFixa()
{
    // Each unit of Fixo4 is 0.0001, since 1000 additions of 0.1 give exactly 1000000 units and
    // 100.0, with no double drift.
    Fixo4 soma;
    for (int i = 0; i < 1000; ++i)
        soma += 0.1;
    QCOMPARE(soma.unidades(), int64_t(1000000));
    QCOMPARE(soma.valor(), 100.0);
    // 100.0 minus 100.00005 leaves -0.00005, exactly half a unit, which becomes -1 and not 0.
    soma -= 100.00005; // metade para longe do zero na quarta casa
    QCOMPARE(soma.unidades(), int64_t(-1));
}

// As unidades saem do decimal de 15 dígitos arredondado meio para longe do
// zero, também pelo caminho curto: valores de contas do dia a dia (produtos,
// divisões, somas de centavos) conferidos contra essa regra escrita à parte.
void TstFuncoes::unidadesComoODecimal()
{
    // The reference prints |v| with 15 significant digits and gives up on exponent form. It keeps
    // the first casas fraction digits, padding with zeros, and adds one when the next digit is 5
    // or more. For example, 2.675 at two places gives 267 and then 268.
    const auto referencia = [](double v, int casas, int64_t* u) {
        const QString t = QString::number(std::fabs(v), 'g', 15);
        if (t.contains(QLatin1Char('e')))
            return false;
        const int ponto = t.indexOf(QLatin1Char('.'));
        const QString inteira = ponto < 0 ? t : t.left(ponto), fracao = ponto < 0 ? QString() : t.mid(ponto + 1);
        int64_t r = inteira.toLongLong();
        for (int k = 0; k < casas; ++k)
            r = r * 10 + (k < fracao.size() ? fracao[k].digitValue() : 0);
        if (fracao.size() > casas && fracao[casas].digitValue() >= 5)
            ++r;
        *u = v < 0 ? -r : r;
        return true;
    };
    // A fixed seed with a 64-bit linear congruential step makes every run draw the same values;
    // the shift by 33 takes the high bits of the state.
    quint64 semente = 20141231;
    const auto sorteio = [&semente](int ate) {
        semente = semente * 6364136223846793005ULL + 1442695040888963407ULL;
        return int((semente >> 33) % quint64(ate));
    };
    int conferidos = 0;
    for (int i = 0; i < 200000; ++i) {
        // The draw runs from 0 to 1999999; shifting it and dividing by 100 gives cents from
        // -10000.00 to 9999.99.
        const double centavos = (sorteio(2000000) - 1000000) / 100.0;
        double v = 0;
        switch (i % 4) {
        case 0: v = centavos; break;
        case 1: v = centavos * (sorteio(100000) / 1000.0); break;      // valor x km
        case 2: v = centavos / (1 + sorteio(5000)); break;              // R$/km
        default: v = centavos + sorteio(100) * 0.1 + sorteio(10) * 1e-5; // somas
        }
        for (int casas : {2, 3, 4}) {
            int64_t esperado = 0;
            if (!referencia(v, casas, &esperado))
                continue;
            ++conferidos;
            // arredonda must equal the reference units divided back by 10^casas, so 268 at two
            // places means 2.68. Fixo4 is checked only at four places, its own scale.
            const double dividido = double(esperado) / std::pow(10.0, casas);
            QCOMPARE(arredonda(v, casas), dividido == 0 ? 0.0 : dividido);
            if (casas == 4)
                QCOMPARE(Fixo4::de(v).unidades(), esperado);
        }
    }
    // 200000 values at three scales allow at most 600000 checks, so this bound keeps the skipped
    // exponent cases rare.
    QVERIFY(conferidos > 500000);
}

void TstFuncoes::datas()
{
    bool ok = false;
    QCOMPARE(leData(QStringLiteral("29/02/2024"), &ok), QDate(2024, 2, 29));
    QVERIFY(ok);
    // 31 February is rejected: the date is invalid and ok ends false.
    QVERIFY(!leData(QStringLiteral("31/02/2024"), &ok).isValid());
    QVERIFY(!ok);
    // A date mask left blank gives a null date but still sets ok true, so empty input counts as
    // accepted.
    QVERIFY(leData(QStringLiteral("  /  /    "), &ok).isNull());
    QVERIFY(ok);
    QCOMPARE(formataData(QDate(2026, 1, 5)), QStringLiteral("05/01/2026"));
    // a data montada à mão cobre os extremos como o formatador do Qt
    for (const QDate& d : {QDate(1, 1, 1), QDate(999, 12, 31), QDate(2024, 2, 29), QDate(9999, 12, 31), QDate(10000, 1, 1)})
        QCOMPARE(formataData(d), d.toString(QStringLiteral("dd/MM/yyyy")));
    // A null QDate formats to an empty string.
    QCOMPARE(formataData(QDate()), QString());
}

void TstFuncoes::mascaras_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("mascara");
    QTest::addColumn<bool>("aceito");
    // In the masks, '9' demands a digit and the other characters must match literally. In the
    // plate mask, 'l' takes letters and '#' takes digits, since the inverted plate is rejected.
    QTest::newRow("fone") << "(11)3456-7890" << "(99)9999-9999" << true;
    QTest::newRow("fone sem parênteses") << "11 3456-7890" << "(99)9999-9999" << false;
    // A mask filled only with spaces is accepted as blank, while the short text below is rejected.
    QTest::newRow("fone em branco") << "(  )    -    " << "(99)9999-9999" << true;
    QTest::newRow("cnpj") << "12.345.678/0001-90" << "99.999.999/9999-99" << true;
    QTest::newRow("cnpj letra") << "12.345.678/0001-9X" << "99.999.999/9999-99" << false;
    QTest::newRow("placa") << "ABC-1234" << "lll-####" << true;
    QTest::newRow("placa invertida") << "123-ABCD" << "lll-####" << false;
    QTest::newRow("curto") << "12345" << "99999-999" << false;
}

void TstFuncoes::mascaras()
{
    QFETCH(QString, texto);
    QFETCH(QString, mascara);
    QFETCH(bool, aceito);
    QCOMPARE(textoAtendeMascara(texto, mascara), aceito);
}

void TstFuncoes::embaralhador()
{
    const QString senha = QStringLiteral("Frete@2026 çã");
    // Output is two uppercase hex digits per UTF-16 unit of the input plus one leading pair, so
    // "x" yields four characters. Mode "C" encodes and "D" decodes.
    const QString a = Criptografa(QStringLiteral("C"), senha);
    const QString b = Criptografa(QStringLiteral("C"), senha);
    QCOMPARE(a.size(), 2 + 2 * senha.size());
    QVERIFY(QRegularExpression(QStringLiteral("^([0-9A-F]{2})+$")).match(a).hasMatch());
    QCOMPARE(Criptografa(QStringLiteral("D"), a), senha);
    QCOMPARE(Criptografa(QStringLiteral("D"), b), senha);
    // Byte inicial sorteado: vinte escritas não podem sair todas iguais.
    QSet<QString> textos;
    for (int i = 0; i < 20; ++i)
        textos.insert(Criptografa(QStringLiteral("C"), senha));
    QVERIFY(textos.size() > 1);
    QCOMPARE(Criptografa(QStringLiteral("C"), QStringLiteral("x")).size(), 4);
    // Empty input gives an empty string in both modes.
    QCOMPARE(Criptografa(QStringLiteral("C"), QString()), QString());
    QCOMPARE(Criptografa(QStringLiteral("D"), QString()), QString());
    // The mode letter is case-sensitive; "c" and any unknown letter return an empty string.
    QCOMPARE(Criptografa(QStringLiteral("c"), senha), QString());
    QCOMPARE(Criptografa(QStringLiteral("X"), senha), QString());
}

void TstFuncoes::corteNaLargura_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("largura");
    QTest::addColumn<QString>("esperado");
    // The truck lies outside the BMP, so it takes two UTF-16 units in a QString, and
    // cortaCaracteres must count it as one character without splitting the pair.
    const QString caminhao = QString::fromUtf8("🚚");
    QTest::newRow("cabe") << "AÇÚCAR" << 6 << "AÇÚCAR";
    QTest::newRow("acentos contam um") << "AÇÚCAR" << 3 << "AÇÚ";
    // A width of 0 means no limit.
    QTest::newRow("sem limite") << "AÇÚCAR" << 0 << "AÇÚCAR";
    QTest::newRow("emoji cabe inteiro") << caminhao.repeated(3) << 3 << caminhao.repeated(3);
    // Two A's plus the truck already make three characters, so B is dropped even though the kept
    // text is four UTF-16 units.
    QTest::newRow("emoji na borda") << QString(2, QLatin1Char('A')) + caminhao + "B" << 3
                                    << QString(2, QLatin1Char('A')) + caminhao;
    QTest::newRow("emoji não fica pela metade") << caminhao.repeated(5) << 2 << caminhao.repeated(2);
}

void TstFuncoes::corteNaLargura()
{
    QFETCH(QString, texto);
    QFETCH(int, largura);
    QFETCH(QString, esperado);
    QCOMPARE(cortaCaracteres(texto, largura), esperado);
}

QTEST_GUILESS_MAIN(TstFuncoes)
#include "tst_funcoes.moc"
