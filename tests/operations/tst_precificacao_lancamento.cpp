// Preço de uma viagem pela rota e pela classe do veículo, KM rodados e o corte
// de textos na largura das colunas da viagem.
#include "core/Funcoes.h"
#include "operations/PrecificacaoLancamento.h"

#include <QtTest>

using namespace Lancamentos;

namespace {
// Rota 7: fretes distintos por classe para saber qual coluna foi lida.
QVariantMap rotaPadrao()
{
    // Besides the per-class prices, the three KM columns (900, 880, 910) and the two daily rates
    // (55, 40) also differ, so each trip field can be traced back to the one route column it was
    // copied from.
    return {
        {"ID_ROTA", 7}, {"ORIGEM", "MARINGA"}, {"DESTINO", "SANTOS"}, {"ID_CLIENTE", 3}, {"ID_TABELA", 2},
        {"KM_TRANSPORTADOR", 900.0}, {"KM_MOTORISTA", 880.0}, {"KM_CLIENTE", 910.0},
        {"DIARIA_TRANSP", 55.0}, {"DIARIA_MOTOR", 40.0},
        {"PEDAGIO_SIMPLES", 11.0}, {"FRETE_SIMPLES_TRANSP", 1100.0}, {"FRETE_SIMPLES_MOTOR", 110.0},
        {"PEDAGIO_TRUCADA", 12.0}, {"FRETE_TRUCADA_TRANSP", 1200.0}, {"FRETE_TRUCADA_MOTOR", 120.0},
        {"PEDAGIO_BITREM", 13.0}, {"FRETE_BITREM_TRANSP", 1300.0}, {"FRETE_BITREM_MOTOR", 130.0},
        {"PEDAGIO_ST", 14.0}, {"FRETE_ST_TRANSP", 1400.0}, {"FRETE_ST_MOTOR", 140.0},
        {"PEDAGIO_TT", 15.0}, {"FRETE_TT_TRANSP", 1500.0}, {"FRETE_TT_MOTOR", 150.0},
        {"PEDAGIO_VAND", 16.0}, {"FRETE_VAND_TRANSP", 1600.0}, {"FRETE_VAND_MOTOR", 160.0},
    };
}

// Per-class multipliers that are applied to KM_CLIENTE; with the default route, Simples gives 910
// × 1.1 = 1001 for VALOR_CLIENTE.
QVariantMap tabelaPadrao()
{
    return {{"SIMPLES_TRANSP", 1.1}, {"TRUCADA_TRANSP", 1.2}, {"BITREM_TRANSP", 1.3}, {"ST_TRANSP", 1.4},
            {"TT_TRANSP", 1.5}, {"VAND_TRANSP", 1.6}};
}

// Fake data sources and trip row for precificaPelaRota. A test changes these fields before calling
// precifica. The lookup lambdas are built inside that call and read the fields through this, so
// they see the values that hold at call time.
struct Cenario {
    QVariantMap rota = rotaPadrao();
    // When false, the route lookup returns nullopt for any id, which simulates a route that does
    // not exist.
    bool existeRota = true;
    // Returned only for plate AAA1111; tests assign any class name here, including ones with no
    // price.
    std::optional<QString> tipo = QStringLiteral("Simples");
    // Resetting this makes every table lookup fail, as if the route pointed to a deleted table.
    std::optional<QVariantMap> tabela = tabelaPadrao();
    // Keyed by the string "3", which matches the route's ID_CLIENTE 3, so the client lookup
    // succeeds by default.
    QVariantMap clientes{{"3", "TRANSPORTES ALFA LTDA"}};
    // The trip row. The Lancamento built in precifica reads from it and inserts into it, so a
    // write replaces whatever value was there before.
    QVariantMap lanc;

    // caixa is the route text typed in the box and lembrada is the route remembered from the
    // previous exit. The tests expect nullopt for a blank box, true when the route changes or none
    // was remembered, and false when it stays the same.
    std::optional<bool> precifica(const QString& caixa, const QString& lembrada)
    {
        Fontes f;
        // The id must equal ID_ROTA 7 exactly, so a box holding "8" finds no route.
        f.rota = [this](int id) -> std::optional<Linha> {
            if (!existeRota || rota.value("ID_ROTA").toInt() != id)
                return std::nullopt;
            return [this](const QString& c) { return rota.value(c); };
        };
        // Only AAA1111 has a class, so ZZZ9999 and an empty plate both behave as unknown vehicles.
        f.tipoVeiculo = [this](const QString& placa) -> std::optional<QString> {
            return placa == QLatin1String("AAA1111") ? tipo : std::nullopt;
        };
        f.razaoCliente = [this](const QString& id) -> std::optional<QString> {
            if (!clientes.contains(id))
                return std::nullopt;
            return clientes.value(id).toString();
        };
        // Only table id 2 exists, which is the default route's ID_TABELA.
        f.tabela = [this](int id) -> std::optional<Linha> {
            if (!tabela || id != 2)
                return std::nullopt;
            return [this](const QString& c) { return tabela->value(c); };
        };
        Lancamento l{[this](const QString& c) { return lanc.value(c); },
                     [this](const QString& c, const QVariant& v) { lanc.insert(c, v); }};
        return precificaPelaRota(caixa, lembrada, l, f);
    }
};

// Both flags start as "N", so the paradas test only sees them as changed if the code writes a
// different value.
QVariantMap novaViagem(const QString& placa = QStringLiteral("AAA1111"))
{
    return {{"PLACA_FRETE", placa}, {"IND_DIARIA", "N"}, {"IND_DESCONTO", "N"}};
}
}

// Each private slot is one test case. A slot ending in _data supplies rows for the slot of the
// same name, which QtTest runs once per row.
class TstPrecificacaoLancamento : public QObject {
    Q_OBJECT
private slots:
    void classes_data();
    void classes();
    void desconto();
    void rotaMantidaGuardaKmDigitado();
    void rotaTrocadaReescreveKm();
    void paradas_data();
    void paradas();
    void diariaDoMotorista_data();
    void diariaDoMotorista();
    void clienteSemTabelaOuKmZero_data();
    void clienteSemTabelaOuKmZero();
    void textosCortadosNaColuna();
    void kmRodados_data();
    void kmRodados();
};

void TstPrecificacaoLancamento::classes_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QVariant>("pedagio");
    QTest::addColumn<QVariant>("transp");
    QTest::addColumn<QVariant>("motor");
    QTest::addColumn<QVariant>("cliente"); // nulo: não calculado
    // The expected client value is the plain floating product, for example 910 * 1.1 = 1001.0.
    QTest::newRow("Simples") << "Simples" << QVariant(11.0) << QVariant(1100.0) << QVariant(110.0) << QVariant(910 * 1.1);
    QTest::newRow("Trucada") << "Trucada" << QVariant(12.0) << QVariant(1200.0) << QVariant(120.0) << QVariant(910 * 1.2);
    QTest::newRow("Bitrem") << "Bitrem" << QVariant(13.0) << QVariant(1300.0) << QVariant(130.0) << QVariant(910 * 1.3);
    QTest::newRow("Simples Terceiro") << "Simples Terceiro" << QVariant(14.0) << QVariant(1400.0) << QVariant(140.0)
                                      << QVariant(910 * 1.4);
    QTest::newRow("Trucada Terceiro") << "Trucada Terceiro" << QVariant(15.0) << QVariant(1500.0) << QVariant(150.0)
                                      << QVariant(910 * 1.5);
    QTest::newRow("Vanderléia não tem preço de viagem") << "Vanderléia" << QVariant() << QVariant() << QVariant()
                                                        << QVariant();
    QTest::newRow("Truck") << "Truck" << QVariant() << QVariant() << QVariant() << QVariant();
    // The lowercase "bitrem" and the trailing space in "Simples " both get no price, so class
    // names must match exactly, including case and spacing.
    QTest::newRow("caixa diferente") << "bitrem" << QVariant() << QVariant() << QVariant() << QVariant();
    QTest::newRow("espaço a mais") << "Simples " << QVariant() << QVariant() << QVariant() << QVariant();
}

void TstPrecificacaoLancamento::classes()
{
    QFETCH(QString, tipo);
    QFETCH(QVariant, pedagio);
    QFETCH(QVariant, transp);
    QFETCH(QVariant, motor);
    QFETCH(QVariant, cliente);
    Cenario c;
    c.tipo = tipo;
    c.lanc = novaViagem();
    // An empty remembered route counts as a route change, so the result is true.
    QCOMPARE(c.precifica("7", ""), std::optional<bool>(true));
    QCOMPARE(c.lanc.value("PEDAGIO_TRANSP"), pedagio);
    QCOMPARE(c.lanc.value("VALOR_TRANSP"), transp);
    QCOMPARE(c.lanc.value("VALOR_MOTOR"), motor);
    // Produto simples, sem arredondar.
    QCOMPARE(c.lanc.value("VALOR_CLIENTE"), cliente);
    // O que não depende da classe vem sempre.
    QCOMPARE(c.lanc.value("KM_TRANSP"), QVariant(900.0));
    QCOMPARE(c.lanc.value("KM_MOTOR"), QVariant(880.0));
    QCOMPARE(c.lanc.value("KM_CLIENTE"), QVariant(910.0));
    QCOMPARE(c.lanc.value("ORIGEM"), QVariant("MARINGA"));
    QCOMPARE(c.lanc.value("VLR_DIARIA_CLIENTE"), QVariant(55.0));
    QCOMPARE(c.lanc.value("VLR_DIARIA_MOTOR"), QVariant(40.0));
    QCOMPARE(c.lanc.value("CLIENTE"), QVariant("3"));
    QCOMPARE(c.lanc.value("NOME_CLIENTE"), QVariant("TRANSPORTES ALFA LTDA"));
}

// With IND_DESCONTO set to "S", the five typed carrier and client values survive pricing. The
// driver fields are still taken from the route: KM_MOTOR 880, and VALOR_MOTOR 130 for Bitrem.
void TstPrecificacaoLancamento::desconto()
{
    Cenario c;
    c.tipo = QStringLiteral("Bitrem");
    c.lanc = novaViagem();
    c.lanc.insert("IND_DESCONTO", "S");
    const QVariantMap digitado{{"KM_TRANSP", 5.0}, {"PEDAGIO_TRANSP", 6.0}, {"VALOR_TRANSP", 7.0},
                               {"KM_CLIENTE", 8.0}, {"VALOR_CLIENTE", 9.0}};
    c.lanc.insert(digitado);
    // The return value is not checked here; only the fields matter.
    c.precifica("7", "");
    for (auto it = digitado.begin(); it != digitado.end(); ++it)
        QCOMPARE(c.lanc.value(it.key()), it.value());
    QCOMPARE(c.lanc.value("KM_MOTOR"), QVariant(880.0));
    QCOMPARE(c.lanc.value("VALOR_MOTOR"), QVariant(130.0));
}

void TstPrecificacaoLancamento::rotaMantidaGuardaKmDigitado()
{
    Cenario c;
    c.lanc = novaViagem();
    c.lanc.insert({{"KM_TRANSP", 950.0}, {"KM_MOTOR", 940.0}, {"PEDAGIO_TRANSP", 1.0}, {"VALOR_TRANSP", 2.0},
                   {"VALOR_MOTOR", 3.0}});
    // The leading space in " 7" still matches the remembered "7" and route 7, so the box text is
    // compared after trimming. The route is unchanged, so the result is false and the typed KM
    // values are kept.
    QCOMPARE(c.precifica(" 7", "7"), std::optional<bool>(false));
    QCOMPARE(c.lanc.value("KM_TRANSP"), QVariant(950.0));
    QCOMPARE(c.lanc.value("KM_MOTOR"), QVariant(940.0));
    // Pedágio e fretes são reescritos a cada saída da caixa.
    QCOMPARE(c.lanc.value("PEDAGIO_TRANSP"), QVariant(11.0));
    QCOMPARE(c.lanc.value("VALOR_TRANSP"), QVariant(1100.0));
    QCOMPARE(c.lanc.value("VALOR_MOTOR"), QVariant(110.0));

    // Mesma rota com KM vazio: preenche.
    c.lanc.remove("KM_MOTOR");
    c.precifica("7", "7");
    QCOMPARE(c.lanc.value("KM_MOTOR"), QVariant(880.0));
    QCOMPARE(c.lanc.value("KM_TRANSP"), QVariant(950.0));
}

void TstPrecificacaoLancamento::rotaTrocadaReescreveKm()
{
    Cenario c;
    c.lanc = novaViagem();
    c.lanc.insert({{"KM_TRANSP", 950.0}, {"KM_MOTOR", 940.0}});
    // The remembered "6" differs from "7", so the result is true and both typed KM values are
    // replaced by the route's values.
    QCOMPARE(c.precifica("7", "6"), std::optional<bool>(true));
    QCOMPARE(c.lanc.value("KM_TRANSP"), QVariant(900.0));
    QCOMPARE(c.lanc.value("KM_MOTOR"), QVariant(880.0));
}

// Rota, veículo ou caixa ausentes: para ali, sem mexer no que vem depois.
void TstPrecificacaoLancamento::paradas_data()
{
    QTest::addColumn<QString>("caixa");
    QTest::addColumn<bool>("existeRota");
    QTest::addColumn<QString>("placa");
    QTest::addColumn<QStringList>("preenchidas");
    QTest::addColumn<QVariant>("mudou");
    // These are the fields written before the vehicle class is looked up. IND_DIARIA is included
    // because the route's DIARIA_MOTOR of 40 turns "N" into "S". KM_CLIENTE and all price fields
    // are absent, so they are written only after a vehicle class is found.
    const QStringList ateCliente{"ORIGEM", "DESTINO", "VLR_DIARIA_CLIENTE", "VLR_DIARIA_MOTOR", "IND_DIARIA",
                                 "KM_TRANSP", "KM_MOTOR", "CLIENTE", "NOME_CLIENTE"};
    // A box holding only spaces gives nullopt and no field changes. In the mudou column, a null
    // QVariant means nullopt is expected and any other value means some result is expected; only
    // presence is compared.
    QTest::newRow("caixa vazia") << "  " << true << "AAA1111" << QStringList() << QVariant();
    // A missing route still yields a result but writes nothing.
    QTest::newRow("rota inexistente") << "8" << false << "AAA1111" << QStringList() << QVariant(true);
    QTest::newRow("veículo inexistente") << "7" << true << "ZZZ9999" << ateCliente << QVariant(true);
    QTest::newRow("sem placa") << "7" << true << "" << ateCliente << QVariant(true);
}

void TstPrecificacaoLancamento::paradas()
{
    QFETCH(QString, caixa);
    QFETCH(bool, existeRota);
    QFETCH(QString, placa);
    QFETCH(QStringList, preenchidas);
    QFETCH(QVariant, mudou);
    Cenario c;
    c.existeRota = existeRota;
    c.lanc = novaViagem(placa);
    const QVariantMap antes = c.lanc;
    const std::optional<bool> r = c.precifica(caixa, "");
    QCOMPARE(r.has_value(), !mudou.isNull());
    QStringList mudadas;
    // A key that is new after the call is compared against an invalid QVariant, so it always
    // counts as changed.
    for (auto it = c.lanc.begin(); it != c.lanc.end(); ++it)
        if (antes.value(it.key()) != it.value())
            mudadas << it.key();
    preenchidas.sort();
    mudadas.sort();
    QCOMPARE(mudadas, preenchidas);
}

// IND_DIARIA becomes "S" only when the route's driver daily rate is positive. A zero or empty rate
// leaves the existing flag as it was, so "S" is never cleared here.
void TstPrecificacaoLancamento::diariaDoMotorista_data()
{
    QTest::addColumn<QVariant>("diariaMotor");
    QTest::addColumn<QString>("antes");
    QTest::addColumn<QString>("depois");
    QTest::newRow("diária positiva marca") << QVariant(40.0) << "N" << "S";
    QTest::newRow("diária zero mantém N") << QVariant(0.0) << "N" << "N";
    QTest::newRow("diária zero mantém S") << QVariant(0.0) << "S" << "S";
    QTest::newRow("diária vazia mantém") << QVariant() << "N" << "N";
}

void TstPrecificacaoLancamento::diariaDoMotorista()
{
    QFETCH(QVariant, diariaMotor);
    QFETCH(QString, antes);
    QFETCH(QString, depois);
    Cenario c;
    c.rota.insert("DIARIA_MOTOR", diariaMotor);
    c.lanc = novaViagem();
    c.lanc.insert("IND_DIARIA", antes);
    c.precifica("7", "");
    QCOMPARE(c.lanc.value("IND_DIARIA").toString(), depois);
}

// Each row removes one precondition for the client price: no ID_TABELA, a missing table, or
// KM_CLIENTE that is zero or empty. In each case a typed VALOR_CLIENTE must survive while the
// carrier is still priced.
void TstPrecificacaoLancamento::clienteSemTabelaOuKmZero_data()
{
    QTest::addColumn<QVariant>("idTabela");
    QTest::addColumn<bool>("existeTabela");
    QTest::addColumn<QVariant>("kmCliente");
    QTest::newRow("rota sem tabela") << QVariant() << true << QVariant(910.0);
    QTest::newRow("tabela apagada") << QVariant(2) << false << QVariant(910.0);
    QTest::newRow("KM cliente zero") << QVariant(2) << true << QVariant(0.0);
    QTest::newRow("KM cliente vazio") << QVariant(2) << true << QVariant();
}

void TstPrecificacaoLancamento::clienteSemTabelaOuKmZero()
{
    QFETCH(QVariant, idTabela);
    QFETCH(bool, existeTabela);
    QFETCH(QVariant, kmCliente);
    Cenario c;
    c.rota.insert("ID_TABELA", idTabela);
    c.rota.insert("KM_CLIENTE", kmCliente);
    if (!existeTabela)
        c.tabela.reset();
    c.lanc = novaViagem();
    c.lanc.insert("VALOR_CLIENTE", 123.45);
    c.precifica("7", "");
    QCOMPARE(c.lanc.value("VALOR_CLIENTE"), QVariant(123.45));
    // KM_CLIENTE is copied as it stands, even when it is zero or null.
    QCOMPARE(c.lanc.value("KM_CLIENTE"), kmCliente);
    QCOMPARE(c.lanc.value("VALOR_TRANSP"), QVariant(1100.0));
}

void TstPrecificacaoLancamento::textosCortadosNaColuna()
{
    Cenario c;
    // At 45 characters, this name checks that only the first 40 are kept.
    const QString origem = QStringLiteral("SÃO JOSÉ DOS PINHAIS - CENTRO DE DISTRIBUIÇÃO"); // 45
    c.rota.insert("ORIGEM", origem);
    // This uses 45 copies of a non-ASCII letter, so the cut must count characters rather than
    // encoded bytes.
    c.rota.insert("DESTINO", QString(45, QChar(0x00C7)));
    c.clientes.insert("3", QString(50, QLatin1Char('R')));
    c.lanc = novaViagem();
    c.precifica("7", "");
    QCOMPARE(c.lanc.value("ORIGEM").toString(), origem.left(40));
    QCOMPARE(c.lanc.value("DESTINO").toString(), QString(40, QChar(0x00C7)));
    QCOMPARE(c.lanc.value("NOME_CLIENTE").toString(), QString(40, QLatin1Char('R')));

    // Caracteres fora do plano básico contam um só.
    const QString emojis = QString::fromUtf8("🚚").repeated(45);
    QCOMPARE(cortaCaracteres(emojis, 40), QString::fromUtf8("🚚").repeated(40));
    // Numeric values pass through cabeNaColuna unchanged.
    QCOMPARE(cabeNaColuna("KM_TRANSP", 123.0), QVariant(123.0));
}

void TstPrecificacaoLancamento::kmRodados_data()
{
    QTest::addColumn<QVariant>("saida");
    QTest::addColumn<QVariant>("chegada");
    QTest::addColumn<double>("rodados");
    // The expected totals match rounding each reading half-to-even before subtracting. Here 1000.5
    // becomes 1000 and 1250.5 becomes 1250, giving 250.
    QTest::newRow("metades para o par") << QVariant(1000.5) << QVariant(1250.5) << 250.0;
    // 1001.5 rounds up to 1002 and 1250.5 rounds down to 1250, so the result is 248, not the 249 a
    // plain subtraction would give.
    QTest::newRow("metade ímpar sobe") << QVariant(1001.5) << QVariant(1250.5) << 248.0;
    // 1000.4 rounds to 1000 and 1250.6 to 1251, giving 251.
    QTest::newRow("fora da metade") << QVariant(1000.4) << QVariant(1250.6) << 251.0;
    QTest::newRow("vazios") << QVariant() << QVariant() << 0.0;
    // An empty departure reading counts as zero, so the total equals the arrival reading, 320.
    QTest::newRow("só chegada") << QVariant() << QVariant(320.0) << 320.0;
}

void TstPrecificacaoLancamento::kmRodados()
{
    QFETCH(QVariant, saida);
    QFETCH(QVariant, chegada);
    QFETCH(double, rodados);
    QCOMPARE(Lancamentos::kmRodados(saida, chegada), rodados);
}

// The main function runs without creating an application object. The .moc include that follows
// provides the meta-object code for this Q_OBJECT class declared in a .cpp file, which QtTest
// needs to find the slots.
QTEST_APPLESS_MAIN(TstPrecificacaoLancamento)
#include "tst_precificacao_lancamento.moc"
