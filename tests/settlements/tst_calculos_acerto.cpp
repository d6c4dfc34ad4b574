// Cálculos do acerto da câmara fria sem banco: totais, comissões, custos dos
// veículos, regras de campo e o valor por extenso do recibo.
#include "reports/engine/MedidaTexto.h"
#include "settlements/Extenso.h"
#include "settlements/RelatorioAcerto.h"
#include "settlements/RegrasAcerto.h"
#include "settlements/TotaisAcerto.h"

#include <QtTest>

using Linha = QHash<QString, double>;
// Registers ParametrosTotais with Qt's meta-type system so QTest::addColumn and QFETCH can carry
// it as a data-driven column.
Q_DECLARE_METATYPE(ParametrosTotais)

class TstCalculosAcerto : public QObject {
    Q_OBJECT
private slots:
    void totais_data();
    void totais();
    void custosDosVeiculos();
    void extenso_data();
    void extenso();
    void reciboInteiro_data();
    void reciboInteiro();
    void diasDaViagem_data();
    void diasDaViagem();
    void abastecidaSede_data();
    void abastecidaSede();
    void horimetro_data();
    void horimetro();
};

namespace {
// Builds the shared input: freights of 3000 and 1000 plus 500 in diárias. Only the cargo type's
// situation and its optional commission vary between rows.
ParametrosTotais exemplo(TipoCargaAcerto::Situacao situacao, std::optional<double> comissao = std::nullopt)
{
    ParametrosTotais p;
    p.somas.fretes1 = 3000;
    p.somas.fretes2 = 1000;
    p.somas.diarias = 500;
    p.tipoCarga.situacao = situacao;
    p.tipoCarga.comissao = comissao;
    return p;
}
}

// Freights 3000 + 1000 = 4000, so a 10% commission gives 400 and the 11% used when there is no
// cargo type gives 440. A type without commission gives 0. An unknown type gives no value at all,
// and then the freight line is left untouched.
void TstCalculosAcerto::totais_data()
{
    QTest::addColumn<ParametrosTotais>("p");
    QTest::addColumn<bool>("mudaFrete");
    QTest::addColumn<double>("comissaoFrete");
    using S = TipoCargaAcerto::Situacao;
    QTest::newRow("tipo com comissão 10") << exemplo(S::Encontrado, 10.0) << true << 400.0;
    QTest::newRow("sem tipo de carga: 11 %") << exemplo(S::SemTipo) << true << 440.0;
    QTest::newRow("tipo sem comissão") << exemplo(S::Encontrado) << true << 0.0;
    QTest::newRow("tipo inexistente: linha não muda") << exemplo(S::NaoEncontrado) << false << 0.0;
}

// Fills the remaining sums for each row and runs calculaTotais once. It then checks both the
// returned commissions and the keys written into the line hash, which calculaTotais modifies in
// place.
void TstCalculosAcerto::totais()
{
    QFETCH(ParametrosTotais, p);
    QFETCH(bool, mudaFrete);
    QFETCH(double, comissaoFrete);
    p.somas.despesas1 = 700;
    p.somas.despesas2 = 50;
    p.somas.vales = 200;
    p.somas.abastec1 = 615;
    p.somas.litros1 = 300;
    // KM_TOTAL 1500 over litros1 300 yields the MEDIA of 5. CREDITOS, DEBITOS and
    // OLEO_LUBRIFICANTE enter the net total checked below.
    Linha l{{"KM_TOTAL", 1500}, {"CREDITOS", 10}, {"DEBITOS", 4}, {"OLEO_LUBRIFICANTE", 30}};
    const ComissoesAcerto c = calculaTotais(p, l);
    QCOMPARE(c.frete.has_value(), mudaFrete);
    if (mudaFrete)
        QCOMPARE(*c.frete, comissaoFrete);
    // The daily commission is 100 out of the 500 in diárias in every row, whatever the cargo type.
    QCOMPARE(c.diaria, 100.0);
    // TOTAL_FRETES_GERAL adds both freights and the diárias (3000 + 1000 + 500), while
    // SUB_TOTAL_FRETES keeps only the two freights.
    QCOMPARE(l["TOTAL_FRETES_GERAL"], 4500.0);
    QCOMPARE(l["SUB_TOTAL_FRETES"], 4000.0);
    QCOMPARE(l["VALOR_IMPOSTO"], 210.0);
    QCOMPARE(l["MOTORISTA_RECEBER"], 550.0);
    QCOMPARE(l["MEDIA"], 5.0);
    // 4500 − 700 − 210 − 615 − 4 + 10 + 30: o óleo soma.
    QCOMPARE(l["TOTAL_LIQUIDO"], 3011.0);
    // The percentage is the net total over the general freight total: 3011 × 100 / 4500 ≈ 66.91.
    QCOMPARE(l["PERCENTUAL_FRETE"], 3011.0 * 100 / 4500);
}

// Vehicle costs are daily rates multiplied by TOTAL_DIAS, here 4: insurance 12.5 × 4 = 50, IPVA 1
// × 4 = 4, and tracking on the chamber 2 × 4 = 8.
void TstCalculosAcerto::custosDosVeiculos()
{
    ParametrosTotais p;
    CustoDiarioVeiculo cavalo;
    cavalo.seguro = 12.5;
    cavalo.ipva = 1;
    cavalo.segTotal = 0.33335;
    cavalo.segTerceiro = 1.11115;
    p.cavalo = cavalo;
    CustoDiarioVeiculo camara;
    camara.rastreamento = 2;
    camara.segTotal = 0.33335;
    p.camara = camara;

    Linha l{{"TOTAL_DIAS", 4}, {"GERENCIAMENTO_CARRETA", 0}};
    calculaTotais(p, l);
    QCOMPARE(l["SEGURO_CAVALO"], 50.0);
    QCOMPARE(l["IPVA_CAVALO"], 4.0);
    QCOMPARE(l["RASTREAMENTO_CARRETA"], 8.0);
    // Cada produto com quatro casas antes de somar: 1,3334 + 1,3334.
    QCOMPARE(l["SEGURO_TOTAL"], 2.6668);
    // segTerceiro is set only on the cavalo, so 1.11115 × 4 = 4.4446 is its whole value.
    QCOMPARE(l["SEGURO_TERCEIRO"], 4.4446);
    // With no freights or credits, the net total is just the negative sum of every vehicle cost.
    QCOMPARE(l["TOTAL_LIQUIDO"], -(50.0 + 4 + 8 + 2.6668 + 4.4446));

    // Câmara não cadastrada: seus custos ficam como estavam e nada entra nos seguros.
    p.camara.reset();
    // SEGURO_CARRETA starts at 7 so the check below proves that a missing chamber leaves the key
    // as it was rather than zeroing it.
    Linha semCamara{{"TOTAL_DIAS", 4}, {"SEGURO_CARRETA", 7}};
    calculaTotais(p, semCamara);
    QCOMPARE(semCamara["SEGURO_CARRETA"], 7.0);
    // Only the cavalo's 0.33335 × 4 = 1.3334 remains in the total insurance.
    QCOMPARE(semCamara["SEGURO_TOTAL"], 1.3334);

    // Sem frete nem litros: divisores zero dão zero.
    QCOMPARE(semCamara["PERCENTUAL_FRETE"], 0.0);
    QCOMPARE(semCamara["MEDIA"], 0.0);
}

// Covers singular and plural of Real and Centavo, the 'e' placed around Mil and Milhão, 'de Reais'
// after a round million, and rounding to the nearest cent.
void TstCalculosAcerto::extenso_data()
{
    QTest::addColumn<double>("valor");
    QTest::addColumn<QString>("texto");
    QTest::newRow("zero") << 0.0 << "Zero Reais";
    QTest::newRow("um centavo") << 0.01 << "Um Centavo";
    QTest::newRow("um real") << 1.0 << "Um Real";
    QTest::newRow("um real e um centavo") << 1.01 << "Um Real e Um Centavo";
    QTest::newRow("cem") << 100.0 << "Cem Reais";
    QTest::newRow("cento e um e cinquenta") << 101.5 << "Cento e Um Reais e Cinquenta Centavos";
    QTest::newRow("mil e cem") << 1100.0 << "Mil e Cem Reais";
    // Here no 'e' follows Mil, whereas 1100 and 2015 get one; the remainder 234 has hundreds
    // together with tens and units.
    QTest::newRow("milhar sem e") << 1234.56 << "Mil Duzentos e Trinta e Quatro Reais e Cinquenta e Seis Centavos";
    QTest::newRow("dois mil e quinze") << 2015.0 << "Dois Mil e Quinze Reais";
    QTest::newRow("um milhão") << 1000000.0 << "Um Milhão de Reais";
    QTest::newRow("milhões e mil") << 2500000.0 << "Dois Milhões e Quinhentos Mil Reais";
    // Half a cent rounds up, so 0.005 reads as one cent instead of zero.
    QTest::newRow("meio centavo arredonda") << 0.005 << "Um Centavo";
}

void TstCalculosAcerto::extenso()
{
    QFETCH(double, valor);
    QFETCH(QString, texto);
    QCOMPARE(valorPorExtenso(valor), texto);
}

// Every row, zero included, must produce a receipt text that breaks over more than one line.
void TstCalculosAcerto::reciboInteiro_data()
{
    QTest::addColumn<double>("valor");
    QTest::newRow("525,50") << 525.5;
    QTest::newRow("1.234.542,39") << 1234542.39;
    QTest::newRow("777.777,77") << 777777.77;
    QTest::newRow("zero") << 0.0;
    QTest::newRow("3.333.333,33") << 3333333.33;
}

// O recibo que o motorista assina: cada linha cabe na sua largura pelas mesmas
// métricas da pintura (nada é cortado com reticências) e as linhas juntas
// devolvem o texto inteiro.
void TstCalculosAcerto::reciboInteiro()
{
    QFETCH(double, valor);
    // Both documentoRecibo and textoRecibo take the Fixo4 value, so the painted lines and the
    // reference text come from the same amount.
    const Fixo4 v = Fixo4::de(valor);
    const rel::Documento doc = TRelAcerto::documentoRecibo(v, QStringLiteral("JOSE DA SILVA"),
                                                           QDateTime(QDate(2014, 3, 5), QTime(10, 0)));
    QCOMPARE(doc.paginas.size(), 1);
    QStringList linhas;
    for (const rel::Primitiva& p : doc.paginas.first().itens) {
        // Text items before the first one starting with RECEBI are skipped. Once a line has been
        // collected, every later text item counts until the one starting with ZARI.
        const bool antesDoTexto = linhas.isEmpty() && !p.texto.startsWith(QLatin1String("RECEBI"));
        if (p.tipo != rel::Primitiva::Tipo::Texto || antesDoTexto)
            continue;
        // The item starting with ZARI ends the receipt body, so collection stops there.
        if (p.texto.startsWith(QLatin1String("ZARI")))
            break;
        // Width is measured with the same function used for painting, with kFolgaMm as tolerance.
        // The offending text goes into the failure message.
        QVERIFY2(rel::larguraTextoMm(p.texto, p.fonte) <= p.retangulo.width() + rel::kFolgaMm, qPrintable(p.texto));
        linhas << p.texto;
    }
    QVERIFY(linhas.size() > 1);
    // Joining the lines with single spaces must rebuild textoRecibo exactly, so the wrapping
    // neither drops nor adds words.
    QCOMPARE(linhas.join(QLatin1Char(' ')), TRelAcerto::textoRecibo(v));
}

// Days are the difference between return and departure: 1 to 5 March gives 4, and the same day
// gives 0. A missing date, or a return before departure, yields no value, shown as -1.
void TstCalculosAcerto::diasDaViagem_data()
{
    QTest::addColumn<QDate>("saida");
    QTest::addColumn<QDate>("retorno");
    QTest::addColumn<int>("dias"); // -1: não calcula
    QTest::newRow("01/03 a 05/03") << QDate(2014, 3, 1) << QDate(2014, 3, 5) << 4;
    QTest::newRow("mesmo dia") << QDate(2014, 3, 1) << QDate(2014, 3, 1) << 0;
    QTest::newRow("sem retorno") << QDate(2014, 3, 1) << QDate() << -1;
    QTest::newRow("sem saída") << QDate() << QDate(2014, 3, 5) << -1;
    QTest::newRow("retorno antes da saída") << QDate(2014, 3, 5) << QDate(2014, 3, 1) << -1;
}

void TstCalculosAcerto::diasDaViagem()
{
    QFETCH(QDate, saida);
    QFETCH(QDate, retorno);
    QFETCH(int, dias);
    // The leading :: selects the free function, which the slot of the same name would otherwise
    // hide.
    const std::optional<int> d = ::diasDaViagem(saida, retorno);
    QCOMPARE(d.value_or(-1), dias);
}

void TstCalculosAcerto::abastecidaSede_data()
{
    QTest::addColumn<QString>("posto");
    QTest::addColumn<double>("litros");
    QTest::addColumn<double>("valor"); // -1: mantém o digitado
    // 615 for 300 litres and 20.5 for 10 litres both price the litre at 2.05. The second row shows
    // the station name is matched ignoring case and surrounding spaces.
    QTest::newRow("sede, 300 l") << "Abastecida Sede" << 300.0 << 615.0;
    QTest::newRow("caixa diferente") << " abastecida SEDE " << 10.0 << 20.5;
    QTest::newRow("outro posto") << "Posto Trevo" << 300.0 << -1.0;
    // Zero litres gives no value, so the typed amount stays.
    QTest::newRow("sem litros") << "Abastecida Sede" << 0.0 << -1.0;
}

void TstCalculosAcerto::abastecidaSede()
{
    QFETCH(QString, posto);
    QFETCH(double, litros);
    QFETCH(double, valor);
    QCOMPARE(valorAbastecidaSede(posto, litros).value_or(-1), valor);
}

void TstCalculosAcerto::horimetro_data()
{
    QTest::addColumn<QString>("inicial");
    QTest::addColumn<QString>("final_");
    QTest::addColumn<double>("media"); // -1: não calcula
    // The third argument, 100, is divided by the hours between readings: 14.5 − 10.5 = 4 gives 25,
    // and 103 − 100 = 3 gives 33.33. The result must be rounded to two places, because QCOMPARE
    // compares doubles with only a tiny tolerance.
    QTest::newRow("vírgula decimal") << "10,5" << "14,5" << 25.0;
    QTest::newRow("inteiros") << "100" << "103" << 33.33;
    // Zero hours and an unreadable reading both give 0 instead of dividing, while an empty final
    // reading gives no value at all.
    QTest::newRow("horas zero") << "50" << "50" << 0.0;
    QTest::newRow("ilegível") << "1a" << "20" << 0.0;
    QTest::newRow("final vazio") << "10" << "" << -1.0;
}

void TstCalculosAcerto::horimetro()
{
    QFETCH(QString, inicial);
    QFETCH(QString, final_);
    QFETCH(double, media);
    QCOMPARE(mediaHorimetro(inicial, final_, 100).value_or(-1), media);
}

QTEST_MAIN(TstCalculosAcerto)
#include "tst_calculos_acerto.moc"
