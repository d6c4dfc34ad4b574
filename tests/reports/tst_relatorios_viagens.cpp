// Relatórios sobre as viagens: KM rodados, estatísticas por cliente/veículo e
// por local de faturamento, conferência e pedágios, com números conferidos a
// mão sobre poucas linhas.
#include "core/DadosTabelas.h"
#include "ui/TelaMensagem.h"
#include "reports/RelatorioClienteFaturamento.h"
#include "reports/RelatorioClienteVeiculo.h"
#include "reports/RelatorioConferencia.h"
#include "reports/RelatorioPedagios.h"
#include "reports/ResumoKMRodados.h"
#include "reports/SelecaoClientes.h"
#include "reports/TelaRelKMRodados.h"
#include "tests/AmbienteTelas.h"
#include "tests/reports/AuxiliarRelatorios.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QRadioButton>
#include <QTableWidget>

using namespace auxiliar;

namespace {

// Loaded once for every test. Table 1 prices are 2,5 for Simples, 3 for Trucada, 4 for Bitrem, 5
// for TT and 6 for ST. Route 1 bills to BETA (city "Vadi"), route 2 has no billing place, route 3
// bills to GAMA (empty city), and routes 10–15 bill to U1–U6.
const char* const kCarga[] = {
    "insert into transportadores (ID_TRANSPORTADOR, NOME) values (1, 'TRANSP UM'), (2, 'TRANSP DOIS')",
    "insert into motoristas (ID_MOTORISTA, NOME) values (1, 'JOSE')",
    "insert into produtos (ID_PRODUTO, CODIGO, DESCRICAO) values (1, 'P01', 'SOJA')",
    // cidades dos locais: "Vadi" sai como ZARI, vazia como "*"; 10 a 15 são seis unidades
    "insert into clientes (ID_CLIENTE, RAZAO, CIDADE) values (1, 'ALFA', 'CURITIBA'), (2, 'BETA', 'Vadi'), (3, 'GAMA', ''),"
    " (10, 'U1', 'ARAUCARIA'), (11, 'U2', 'BAURU'), (12, 'U3', 'CASCAVEL'), (13, 'U4', 'DOURADOS'), (14, 'U5', 'ERECHIM'),"
    " (15, 'U6', 'FRANCA')",
    "insert into tabelas (ID_TABELA, DESCRICAO, SIMPLES_TRANSP, TRUCADA_TRANSP, BITREM_TRANSP, TT_TRANSP, ST_TRANSP) values"
    " (1, 'T', 2.5, 3, 4, 5, 6)",
    "insert into veiculos (ID_VEICULO, PLACA1, PLACA2, TIPO, ESPECIE_TIPO) values (1, 'AAA1111', 'AAA2222', 'Simples', 'CARRETA'),"
    " (2, 'BBB1111', NULL, 'Seider', 'SEIDER'), (3, 'CCC1111', NULL, 'Trucada Terceiro', 'TRUCK')",
    "insert into rotas (ID_ROTA, ID_CLIENTE, ID_LOCAL, ID_TABELA, DIARIA_TRANSP, DIARIA_MOTOR, ORIGEM, DESTINO) values"
    " (1, 1, 2, 1, 100, 50, 'CURITIBA', 'VADI'), (2, 1, NULL, 1, 40, 0, 'CURITIBA', 'LAPA'), (3, 1, 3, 1, 0, 0, 'CURITIBA', 'X'),"
    " (10, 1, 10, 1, 0, 0, 'A', 'U1'), (11, 1, 11, 1, 0, 0, 'A', 'U2'), (12, 1, 12, 1, 0, 0, 'A', 'U3'),"
    " (13, 1, 13, 1, 0, 0, 'A', 'U4'), (14, 1, 14, 1, 0, 0, 'A', 'U5'), (15, 1, 15, 1, 0, 0, 'A', 'U6')",
    // janeiro: KM rodados. Desconto "N", nulo e vazio contam; "S" e "Não considerar" ficam de fora.
    "insert into lancamentos (ID_LANCAMENTO, ID_TRANSPORTADOR, PLACA_FRETE, PLACA_CAVALO, DATA_LANCAMENTO, ID_ROTA, ID_PRODUTO,"
    " KM_TRANSP, VALOR_TRANSP, PEDAGIO_TRANSP, KM_CLIENTE, VALOR_CLIENTE, IND_DESCONTO, IND_CONSIDERAR, OBSERVACAO) values"
    " (1, 1, 'AAA1111', 'CAV0001', '2024-01-02', 1, 1, 100, 500, 10.5, 90, 450, 'N', 'N', 'Pneu furado\\r\\n\\r\\n'),"
    " (2, 1, 'AAA1111', 'CAV0001', '2024-01-03', 1, 99, NULL, 300.5, 5, 0, 320, NULL, NULL, NULL),"
    " (3, 1, 'AAA1111', 'CAV0001', '2024-01-04', 2, 1, 50, 200, 0, 40, 180, '', '', ''),"
    " (4, 1, 'AAA1111', 'CAV0001', '2024-01-05', 3, 1, 0, 80, 7, 0, 0, 'N', 'N', '\\r\\n'),"
    " (5, 1, 'AAA1111', 'CAV0001', '2024-01-06', 1, 1, 999, 999, 999, 0, 0, 'S', 'N', NULL),"
    " (6, 1, 'AAA1111', 'CAV0001', '2024-01-07', 1, 1, 999, 999, 999, 0, 0, 'N', 'S', NULL),"
    " (7, 2, 'AAA1111', 'CAV0001', '2024-01-07', 1, 1, 999, 999, 999, 0, 0, 'N', 'N', NULL),"
    " (8, 1, 'CCC1111', NULL, '2024-01-08', 1, 1, 10, 60, 0, 0, 0, 'N', 'N', NULL),"
    " (9, 1, 'ZZZ9999', NULL, '2024-01-08', 1, 1, 999, 999, 999, 0, 0, 'N', 'N', NULL)",
    "insert into lancamentos (ID_LANCAMENTO, ID_TRANSPORTADOR, PLACA_FRETE, DATA_LANCAMENTO, ID_ROTA, KM_TRANSP, VALOR_TRANSP,"
    " PEDAGIO_TRANSP, IND_DESCONTO, IND_CONSIDERAR) values (20, 1, 'BBB1111', '2024-01-10', 15, 10, 50, 1, 'N', 'N'),"
    " (21, 1, 'BBB1111', '2024-01-10', 14, 10, 50, 1, 'N', 'N'), (22, 1, 'BBB1111', '2024-01-10', 13, 10, 50, 1, 'N', 'N'),"
    " (23, 1, 'BBB1111', '2024-01-10', 12, 10, 50, 1, 'N', 'N'), (24, 1, 'BBB1111', '2024-01-10', 11, 10, 50, 1, 'N', 'N'),"
    " (25, 1, 'BBB1111', '2024-01-10', 10, 10, 50, 1, 'N', 'N')",
    // março: estatísticas, conferência e pedágios
    "insert into lancamentos (ID_LANCAMENTO, ID_TRANSPORTADOR, PLACA_FRETE, PLACA2, DATA_LANCAMENTO, DATA_REFERENCIA, ID_ROTA,"
    " ID_MOTORISTA, PEDAGIO_TRANSP, PEDAGIO_MOTOR, VALOR_DESPESAS, PESO_LIQUIDO, COMBUSTIVEL_LITROS, KM_RODADOS, KM_TRANSP,"
    " KM_MOTOR, VALOR_TRANSP, VALOR_MOTOR, IND_DIARIA, IND_CONSIDERAR, ORIGEM, NOTA_FISCAL) values"
    " (30, 1, 'AAA1111', 'X1', '2024-03-01', '2024-03-01', 1, 1, 10, 3, 5, 1000, 100, 200, 190, 150, 1000, 400, 'S', 'N', 'O1', 'NF1'),"
    " (31, 1, 'AAA1111', 'X2', '2024-03-02', '2024-03-02', 1, NULL, 20, 0, 0, 500, 50, 100, 90, 0, 500, 0, 'N', NULL, 'O2', 'NF2'),"
    " (32, 1, 'AAA1111', 'X3', '2024-03-03', '2024-03-03', 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 9999, 1, 'N', 'S', 'O3', NULL),"
    " (33, 1, 'BBB1111', NULL, '2024-03-04', '2024-03-04', 2, NULL, 0, 0, 0, 0, 0, 0, 0, 0, 300, 0, 'S', '', 'O4', NULL),"
    " (34, 1, 'CCC1111', NULL, '2024-03-05', '2024-03-05', 999, NULL, 0, 0, 0, 0, 0, 0, 0, 0, 70, 0, 'S', 'N', 'O5', NULL)"};

} // namespace

class TstRelatoriosViagens : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void contasDoKm_data();
    void contasDoKm();
    void kmRodados();
    void kmRodadosRepetidoIgual();
    void codigoNaoNumerico();
    void clienteVeiculo();
    void clienteFaturamento();
    void conferencia_data();
    void conferencia();
    void pedagios();

private:
    template<class Tela> void gera(Tela& tela, bool esperado = true);

    BancoTeste::AmbienteTelas m_amb;
    // Appended by the preview hook and emptied in init, so index 0 is always this test's first
    // delivered report.
    QVector<rel::Documento> m_entregues;
};

void TstRelatoriosViagens::initTestCase()
{
    RF_REQUER_SERVIDOR();
    QString erro;
    QVERIFY2(m_amb.inicia(QStringLiteral("relviagens"), &erro), qPrintable(erro));
    QSqlQuery q(m_amb.dados->Conexao());
    for (const char* sql : kCarga)
        QVERIFY_SQL(q, exec(QString::fromUtf8(sql)));
    // The hook captures this; cleanupTestCase clears it before the environment is closed.
    TRelatorioBase::defineDestinoPrevia([this](const rel::Documento& d, TRelatorioBase*) { m_entregues << d; });
}

void TstRelatoriosViagens::cleanupTestCase()
{
    TRelatorioBase::defineDestinoPrevia({});
    m_amb.encerra();
}

void TstRelatoriosViagens::init()
{
    m_amb.mensagens.clear();
    m_entregues.clear();
}

// Fails unless gerar returns esperado, exactly one document is delivered on success and none on
// failure, and a success leaves no message behind.
template<class Tela> void TstRelatoriosViagens::gera(Tela& tela, bool esperado)
{
    const int antes = int(m_entregues.size());
    QCOMPARE(tela.gerar(), esperado);
    QCOMPARE(int(m_entregues.size()), antes + (esperado ? 1 : 0));
    if (esperado)
        QVERIFY2(m_amb.mensagens.isEmpty(), qPrintable(m_amb.mensagens.join('\n')));
}

// Passes only when some line equals the whole text; on failure it prints every line. The text is
// read as UTF-8 so accented literals compare correctly.
#define CONTEM(linhas, texto) \
    QVERIFY2((linhas).contains(QString::fromUtf8(texto)), qPrintable(QStringLiteral("falta «%1» em:\n%2").arg(QString::fromUtf8(texto), (linhas).join('\n'))))

void TstRelatoriosViagens::contasDoKm_data()
{
    // Each row adds one trip at 2,5 per km with pedágio 4. With km 101 the cost is 101 × 2,5 =
    // 252,5 and the total 256,5; with km 0 the cost is 0 despite a frete of 900. A null km makes
    // the frete the cost, expected as 333,34, while the total 337,335 = 333,335 + 4 keeps the
    // unrounded frete.
    QTest::addColumn<QVariant>("km");
    QTest::addColumn<double>("valor");
    QTest::addColumn<double>("custo");
    QTest::addColumn<double>("pedagio");
    QTest::addColumn<double>("total");

    // preço 2,5 por km; pedágio 4
    QTest::newRow("km lançado: km vezes preço") << QVariant(101.0) << 900.0 << 252.5 << 4.0 << 256.5;
    QTest::newRow("km 0: só o pedágio") << QVariant(0.0) << 900.0 << 0.0 << 4.0 << 4.0;
    QTest::newRow("sem km: o frete é o custo") << QVariant() << 333.335 << 333.34 << 4.0 << 337.335;
}

void TstRelatoriosViagens::contasDoKm()
{
    QFETCH(QVariant, km);
    QFETCH(double, valor);
    QFETCH(double, custo);
    QFETCH(double, pedagio);
    QFETCH(double, total);
    kmrodados::Resumo r;
    r.adiciona(QStringLiteral("X"), km, 2.5, valor, 4);
    // The resumo holds only unit "X", so value(0) is that unit.
    const kmrodados::Unidade u = r.ordenado().value(0);
    QCOMPARE(u.custo, Fixo4::de(custo));
    QCOMPARE(u.pedagio, Fixo4::de(pedagio));
    QCOMPARE(u.total, Fixo4::de(total));

    QCOMPARE(kmrodados::semQuebrasFinais(QStringLiteral("a\r\nb\r\n\r\n")), QStringLiteral("a\r\nb"));
    QCOMPARE(kmrodados::nomeUnidade(QStringLiteral("Vadi")), QStringLiteral("ZARI"));
    QCOMPARE(kmrodados::nomeUnidade(QString()), QStringLiteral("*"));
    const QVariantList precos{1, 2, 3, 4, 5};
    // With five prices, "Simples Terceiro" takes the fifth (5,0) and "Seider" takes none (0,0).
    // The same zero price makes the six units below cost 0,00.
    QCOMPARE(kmrodados::precoPorKm(QStringLiteral("Simples Terceiro"), precos), 5.0);
    QCOMPARE(kmrodados::precoPorKm(QStringLiteral("Seider"), precos), 0.0);
}

void TstRelatoriosViagens::kmRodados()
{
    TRelKMRodados tela;
    // All three filters start as "all", but the transportador has no default, so the first gerar
    // fails with its message.
    QVERIFY(tela.cliente()->marcadoTodos() && tela.veiculo()->marcadoTodos() && tela.rota()->marcadoTodos());
    gera(tela, false);
    QCOMPARE(m_amb.mensagens, QStringList{QStringLiteral("ATENÇÃO|Informe o Transportador!")});
    m_amb.mensagens.clear();

    digita(tela.periodo()->inicial, QStringLiteral("01012024"));
    digita(tela.periodo()->final, QStringLiteral("31012024"));
    tela.transportador()->combo->defineValor(QStringLiteral("1"));
    gera(tela);
    const rel::Documento& d = m_entregues.last();
    // Pages are for AAA1111, BBB1111 and CCC1111; ZZZ9999 has no vehicle row and gets no page.
    QCOMPARE(d.paginas.size(), 3); // uma seção por veículo
    const QStringList l = linhasDe(d);
    CONTEM(l, "Transportadora:|TRANSP UM|Placa Cavalo:|CAV0001|Período:|01/01/2024 á 31/01/2024");
    CONTEM(l, "Tipo Veículo:|CARRETA|Placa Carreta:|AAA1111 AAA2222|Valor por Km Rod.:|2,500");
    // produto ausente ainda imprime; km nulo ou 0 mostra o valor; "*" só com observação
    CONTEM(l, "02/01/2024|P01|SOJA|100|90|10,50|*");
    CONTEM(l, "03/01/2024|300,50|320,00|5,00");
    CONTEM(l, "04/01/2024|P01|SOJA|50|40|0,00");
    CONTEM(l, "05/01/2024|P01|SOJA|80,00|0,00|7,00");
    // desconto "S", não considerar, outro transportador e placa sem veículo ficam de fora
    QCOMPARE(l.filter(QStringLiteral("999")).size(), 0);
    // unidades em ordem; rota sem local fica fora do resumo mas conta nas viagens
    const int estrela = int(l.indexOf(QStringLiteral("*|0|R$|0,00|R$|7,00|R$|7,00")));
    // ZARI sums trips 1 and 2 on route 1: cost 100 × 2,5 + 300,50 (the null km uses the frete) =
    // 550,50, pedágio 10,50 + 5 = 15,50, total 566,00. "*" is trip 4 on route 3, with km 0 and
    // pedágio 7.
    const int zari = int(l.indexOf(QStringLiteral("ZARI|100|R$|550,50|R$|15,50|R$|566,00")));
    QVERIFY2(estrela > 0 && zari == estrela + 1, qPrintable(l.join('\n')));
    // The consolidated line sums only the units: km 100, cost 550,50, pedágio 15,50 + 7 = 22,50,
    // total 573,00. Trip 3 on route 2 has no unit but is still one of the 4 trips.
    QCOMPARE(l.value(zari + 1), QStringLiteral("Consolidado:|100|550,50|22,50|573,00"));
    QCOMPARE(l.value(zari + 2), QStringLiteral("4 Viagens"));
    CONTEM(l, "Pneu furado");
    CONTEM(l, "RESPONSÁVEL");
    // seis unidades: todas impressas e somadas
    for (const char* u : {"ARAUCARIA", "BAURU", "CASCAVEL", "DOURADOS", "ERECHIM", "FRANCA"})
        CONTEM(l, QByteArray(u) + "|10|R$|0,00|R$|1,00|R$|1,00");
    // BBB1111 rides routes 10–15 once each at 10 km with a zero price and pedágio 1, giving 60 km
    // and 6,00.
    CONTEM(l, "Consolidado:|60|0,00|6,00|6,00");
    CONTEM(l, "6 Viagens");
    // classe "Trucada Terceiro" ao preço TT
    CONTEM(l, "ZARI|10|R$|50,00|R$|0,00|R$|50,00");

    // filtros de placa e rota
    tela.veiculo()->combo->defineValor(QStringLiteral("AAA1111"));
    // Plate AAA1111 with route 3 leaves only trip 4, hence one page and one trip.
    tela.rota()->combo->defineValor(QStringLiteral("3"));
    gera(tela);
    QCOMPARE(m_entregues.last().paginas.size(), 1);
    CONTEM(linhasDe(m_entregues.last()), "1 Viagens");
}

void TstRelatoriosViagens::kmRodadosRepetidoIgual()
{
    TRelKMRodados tela;
    digita(tela.periodo()->inicial, QStringLiteral("01012024"));
    digita(tela.periodo()->final, QStringLiteral("31012024"));
    tela.transportador()->combo->defineValor(QStringLiteral("1"));
    gera(tela);
    gera(tela);
    // Indices 0 and 1 are this test's two runs because init empties the list.
    QCOMPARE(textosSemHora(m_entregues[1]), textosSemHora(m_entregues[0]));
}

void TstRelatoriosViagens::codigoNaoNumerico()
{
    // Código que não é inteiro não chega à consulta: a mensagem da caixa.
    TRelPedagios tela;
    tela.show();
    digita(tela.periodo()->inicial, QStringLiteral("01032024"));
    digita(tela.periodo()->final, QStringLiteral("31032024"));
    tela.transportador()->combo->defineValor(QStringLiteral("1"));
    // Text that is not an integer is treated like an empty client: gerar fails with the same
    // message and focus moves to the combo. The window is shown so it can take focus, and
    // QTRY_VERIFY waits for the event loop.
    tela.cliente()->combo->defineValor(QStringLiteral("1 or 1=1"));
    gera(tela, false);
    QCOMPARE(m_amb.mensagens, QStringList{QStringLiteral("ATENÇÃO|Informe o Cliente!")});
    QTRY_VERIFY(tela.cliente()->combo->hasFocus());
}

void TstRelatoriosViagens::clienteVeiculo()
{
    TRelClienteVeiculo tela;
    // Unlike the KM screen, client and vehicle start unchecked, so a client is demanded first.
    QVERIFY(!tela.cliente()->marcadoTodos() && !tela.veiculo()->marcadoTodos());
    digita(tela.periodo()->inicial, QStringLiteral("01032024"));
    digita(tela.periodo()->final, QStringLiteral("31032024"));
    tela.transportador()->combo->defineValor(QStringLiteral("1"));
    gera(tela, false);
    QCOMPARE(m_amb.mensagens, QStringList{QStringLiteral("ATENÇÃO|Informe o Cliente!")});
    m_amb.mensagens.clear();
    tela.cliente()->todos->setChecked(true);
    tela.veiculo()->todos->setChecked(true);
    gera(tela);
    const QStringList l = linhasDe(m_entregues.last());
    CONTEM(l, "Periodo: 01/03/2024 até 31/03/2024");
    CONTEM(l, "TRANSP UM");
    CONTEM(l, "Cliente:|1|ALFA");
    // mesma placa em duas viagens: uma linha, com a segunda placa da primeira;
    // a viagem marcada para não considerar fica de fora
    CONTEM(l, "AAA1111|X1|30,00|5,00|100,00|1.500|150|300|280|1.600,00|1.530,00");
    // Trip 33 is on route 2 with diária 40, and an empty IND_CONSIDERAR still counts it: 340,00 =
    // 300 + 40.
    CONTEM(l, "BBB1111|0,00|0,00|40,00|0|0|0|0|340,00|300,00");
    CONTEM(l, "Total do Cliente:|30,00|5,00|140,00|1.500|150|300|280|1.940,00|1.830,00");
    // The period total equals the client total: trip 34's route 999 has no row, so it belongs to
    // no client.
    CONTEM(l, "Total Período:|30,00|5,00|140,00|1.500|150|300|280|1.940,00|1.830,00");
    // Trip 32's freight of 9999 must not appear in any line.
    QCOMPARE(l.filter(QStringLiteral("9.999")).size(), 0);
}

void TstRelatoriosViagens::clienteFaturamento()
{
    TRelClienteFaturamento tela;
    QCOMPARE(tela.windowTitle(), QStringLiteral("Estatísticas - Clientes/Faturamento"));
    digita(tela.periodo()->inicial, QStringLiteral("01032024"));
    digita(tela.periodo()->final, QStringLiteral("31032024"));
    tela.transportador()->combo->defineValor(QStringLiteral("1"));
    tela.show();
    gera(tela, false);
    QCOMPARE(m_amb.mensagens, QStringList{QStringLiteral("ATENÇÃO|Selecione o Cliente!")});
    // gerar fails and focus goes to the table of registered clients; the window was shown above so
    // it can take focus.
    QTRY_VERIFY(tela.selecao()->cadastrados()->hasFocus());
    m_amb.mensagens.clear();

    // duplo clique adiciona; o mesmo cliente duas vezes fica uma vez só
    QTableWidget* lista = tela.selecao()->cadastrados();
    // Finds a client's row by the razão in column 1, or -1 if absent.
    const auto linhaDe = [lista](const QString& razao) {
        for (int i = 0; i < lista->rowCount(); ++i)
            if (lista->item(i, 1)->text() == razao)
                return i;
        return -1;
    };
    // BETA is double-clicked twice, but the selection keeps it once, in order of first addition,
    // giving {2, 10}.
    for (const char* razao : {"BETA", "U1", "BETA"}) {
        const int linha = linhaDe(QLatin1String(razao));
        QVERIFY(linha >= 0);
        emit lista->cellDoubleClicked(linha, 1);
    }
    QCOMPARE(tela.selecao()->codigos(), (QVector<qint64>{2, 10}));
    gera(tela);
    const QStringList l = linhasDe(m_entregues.last());
    CONTEM(l, "Estatísticas - Cliente/Faturamento");
    // TRANSP UM must sit on the line right before the period line.
    QCOMPARE(l.indexOf(QStringLiteral("TRANSP UM")) + 1, l.indexOf(QStringLiteral("Periodo: 01/03/2024 até 31/03/2024")));
    // local sem viagens não tem linha; a viagem sem local de faturamento não entra
    CONTEM(l, "2|BETA|30,00|5,00|100,00|1.500|150|300|280|1.600,00|1.530,00");
    CONTEM(l, "Total Período:|30,00|5,00|100,00|1.500|150|300|280|1.600,00|1.530,00");
    QCOMPARE(l.filter(QStringLiteral("U1")).size(), 0);

    tela.selecao()->adicionaTodos();
    // adicionaTodos selects all nine registered clients: ALFA, BETA, GAMA and U1–U6.
    QCOMPARE(tela.selecao()->codigos().size(), 9);
    tela.selecao()->removeTodos();
    QVERIFY(tela.selecao()->codigos().isEmpty());
}

void TstRelatoriosViagens::conferencia_data()
{
    // layout is the id of the option button: 0 prints transportador figures, 1 prints motorista
    // figures.
    QTest::addColumn<int>("layout");
    // In the transportador layout, the AAA1111 total counts 3 trips, including trip 32 marked not
    // to consider, so the freight is 1.000 + 500 + 9.999 = 11.499,00. The period total adds 300
    // and 70 for 11.869,00, with diárias 100 + 40 = 140,00.
    QTest::addColumn<QStringList>("linhas");

    // sem motorista e sem rota ainda imprime; diária só com a marca "S"
    QTest::newRow("transportador") << 0 << QStringList{
        "Relatório Conhecimentos (Conferência) - Transportador",
        "01/03/2024|O1|10,00|5,00|1.000|100|200|190|1.000,00|100,00|NF1|JOSE",
        "02/03/2024|O2|20,00|0,00|500|50|100|90|500,00|NF2",
        "Total do Veículo:|3 Viagens|30,00|5,00|1.500|150|300|280|11.499,00|100,00",
        "05/03/2024|O5|0,00|0,00|0|0|0|0|70,00",
        "Total do Periodo:|5|30,00|5,00|1.500|150|300|280|11.869,00|140,00"};
    // Motorista figures: pedágio 3, km 150, freight 400 + 0 + 1 = 401,00, and diária 50 from trip
    // 30 only, since route 2's motorista diária is 0.
    QTest::newRow("motorista") << 1 << QStringList{
        "Relatório Conhecimentos (Conferência) - Motorista",
        "01/03/2024|O1|3,00|5,00|1.000|100|200|150|400,00|50,00|NF1|JOSE",
        "02/03/2024|O2|0,00|0,00|500|50|100|0|0,00|NF2",
        "Total do Veículo:|3 Viagens|3,00|5,00|1.500|150|300|150|401,00|50,00",
        "05/03/2024|O5|0,00|0,00|0|0|0|0|0,00",
        "Total do Periodo:|5|3,00|5,00|1.500|150|300|150|401,00|50,00"};
}

void TstRelatoriosViagens::conferencia()
{
    QFETCH(int, layout);
    QFETCH(QStringList, linhas);

    TRelConferencia tela;
    digita(tela.periodo()->inicial, QStringLiteral("01032024"));
    digita(tela.periodo()->final, QStringLiteral("31032024"));
    tela.transportador()->combo->defineValor(QStringLiteral("1"));
    tela.opcao()->button(layout)->setChecked(true);
    gera(tela);
    const rel::Documento& d = m_entregues.last();
    // Landscape with one page per vehicle: AAA1111, BBB1111 and CCC1111, the last holding trip 34
    // without a route.
    QVERIFY(d.paisagem);
    QCOMPARE(d.paginas.size(), 3);
    const QStringList l = linhasDe(d);
    for (const QString& esperada : linhas)
        CONTEM(l, esperada.toUtf8());
    CONTEM(l, "01/03/2024 até 31/03/2024");
}

void TstRelatoriosViagens::pedagios()
{
    TRelPedagios tela;
    digita(tela.periodo()->inicial, QStringLiteral("01032024"));
    digita(tela.periodo()->final, QStringLiteral("31032024"));
    tela.transportador()->combo->defineValor(QStringLiteral("1"));
    // Even with period and transportador set, this screen refuses without a client.
    gera(tela, false);
    QCOMPARE(m_amb.mensagens, QStringList{QStringLiteral("ATENÇÃO|Informe o Cliente!")});
    m_amb.mensagens.clear();
    tela.cliente()->combo->defineValor(QStringLiteral("1"));
    gera(tela);
    const rel::Documento& d = m_entregues.last();
    // só viagens com pedágio; veículo sem nenhuma não tem seção
    QCOMPARE(d.paginas.size(), 1);
    const QStringList l = linhasDe(d);
    CONTEM(l, "Recebimento e Controle de Pedágios");
    CONTEM(l, "Placa Frete:|AAA1111|Tipo Veículo:|CARRETA");
    CONTEM(l, "01/03/2024|O1|NF1|10,00");
    CONTEM(l, "02/03/2024|O2|NF2|20,00");
    // The report ends with the total 10 + 20 = 30,00 of trips 30 and 31.
    QCOMPARE(l.last(), QStringLiteral("30,00"));
    QCOMPARE(l.filter(QStringLiteral("BBB1111")).size(), 0);
}

QTEST_MAIN(TstRelatoriosViagens)
#include "tst_relatorios_viagens.moc"
