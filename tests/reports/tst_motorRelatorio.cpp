/*
 * Qt Test suite for the report engine. It builds small in-memory tables and describes reports over
 * them with columns, groups, sums, hooks and bands. It then checks what prepara, the streaming
 * variants, the PDF and XLSX writers and the preview window produce. Most checks compare a
 * Documento's page texts (textos) or its spreadsheet rows (linhas) against hand-traced values. PDF
 * and XLSX files are read back through the external pdftotext, pdfinfo, pdffonts and unzip
 * programs, started by bare name. Every preparation uses the fixed moment kMomento, so the printed
 * header is the same on every run.
 */
#include "reports/engine/ExportaXlsx.h"
#include "reports/engine/FonteEmBlocos.h"
#include "reports/engine/FontesRelatorio.h"
#include "reports/engine/MedidaTexto.h"
#include "reports/engine/PaginasGuardadas.h"
#include "reports/engine/PintorPagina.h"
#include "reports/engine/PreRenderizador.h"
#include "reports/engine/PreviaRelatorio.h"
#include "reports/engine/TabelaTrabalho.h"

#include <QAction>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTimer>
#include <QTemporaryDir>
#include <QtTest>

using namespace rel;

namespace {

// Fixed print moment passed to every prepara call, so the header timestamp is reproducible and two
// runs can be compared.
const QDateTime kMomento(QDate(2014, 3, 5), QTime(14, 30, 15));

// Movimentos de dois clientes, fora de ordem, para o relatório agrupado.
TabelaTrabalho movimentos()
{
    // Rows are appended out of order and with mixed case in CLIENTE. Sorting must ignore case, and
    // the upper-cased group key must merge the spellings into two groups.
    TabelaTrabalho t({{"CLIENTE", TipoCampo::Texto}, {"DATA", TipoCampo::Data}, {"VALOR", TipoCampo::Real}});
    t.anexa({{"CLIENTE", "beta"}, {"DATA", QDate(2014, 1, 3)}, {"VALOR", 0.2}});
    t.anexa({{"CLIENTE", "Alfa"}, {"DATA", QDate(2014, 1, 2)}, {"VALOR", 1234.5}});
    t.anexa({{"CLIENTE", "BETA"}, {"DATA", QDate(2014, 1, 1)}, {"VALOR", 0.1}});
    t.anexa({{"CLIENTE", "alfa"}, {"DATA", QDate(2014, 1, 1)}, {"VALOR", 1000000}});
    return t;
}

// Lista agrupada por cliente com subtotal, saldo corrente calculado num
// gancho e total geral.
Relatorio relatorioAgrupado(const FonteDados* fonte)
{
    Relatorio r;
    r.titulo = QStringLiteral("Movimento de Teste");
    r.permitePlanilha = true;
    r.linhasFiltro << QStringLiteral("Período: 01/01/2014 até 31/01/2014");
    r.fonte = fonte;
    // Saldo has no source field: its value comes from the name saldo, which the detail hook below
    // sets for every row.
    r.defineColunas({{"Data", "DATA", 25}, {"Valor", "VALOR", 30, "###,##0.00"},
        {"Saldo", {}, 30, "###,##0.00", {}, "saldo"}});
    // Runs before each detail row. The saldo accumulator is never cleared by a group, so it
    // carries across clients: over the sorted rows it reads 1000000, 1001234.5, 1001234.6 and
    // 1001234.8.
    r.detalhe.antesImprimir = [](Contexto& c) {
        Fixo4& saldo = c.acumulador("saldo");
        saldo += c.numero("VALOR");
        c.defineValor("saldo", saldo.valor());
    };
    Grupo& g = r.agrupaPor({"CLIENTE"});
    // Upper-casing makes Alfa/alfa and beta/BETA equal keys, so the four rows form exactly two
    // groups.
    g.chave = [](const Contexto& c) { return c.texto("CLIENTE").toUpper(); };
    g.cabecalho = Banda(5);
    g.cabecalho << expressao([](const Contexto& c) { return "Cliente: " + c.texto("CLIENTE").toUpper(); }, 0, 0, 80).negrito();
    g.rodape = Banda(5);
    g.rodape << rotulo("Sub-Total:", 0, 0, 25) << acumulador("subtotal", 27, 0, 30);
    // The 0 ties subtotal to the first group, so it restarts per client (ALFA 1000000 + 1234.5 =
    // 1001234.5, BETA 0.1 + 0.2 = 0.3). Total is never restarted and ends at 1001234.8.
    r.soma("subtotal", "VALOR", 0);
    r.soma("total", "VALOR");
    r.sumario = Banda(6);
    r.sumario << linha(0, 0.5, 87) << rotulo("Total Geral:", 0, 1, 25).negrito()
              << acumulador("total", 27, 1, 30).negrito();
    return r;
}

// Flattens the spreadsheet rows into "a|b|c" strings. Doubles are printed with two decimals and a
// dot, whatever their mask, so the expected lists can show raw values; other types go through
// textoDoValor with no mask.
QStringList textosDasLinhas(const Documento& d)
{
    QStringList linhas;
    for (const LinhaImpressa& l : d.linhas) {
        QStringList celulas;
        for (const Celula& c : l.celulas)
            celulas << (c.valor.typeId() == QMetaType::Double ? QString::number(c.valor.toDouble(), 'f', 2)
                                                              : textoDoValor(c.valor, {}));
        linhas << celulas.join(QLatin1Char('|'));
    }
    return linhas;
}

// Exact match against one text item of the page, not a substring search.
bool contem(const Pagina& p, const QString& texto) { return p.textos().contains(texto); }

// Lista simples de `n` linhas numeradas, opcionalmente agrupadas de 10 em 10.
struct Numerada {
    // DEZENA is (i - 1) / 10, so rows 1..10 get 0, 11..20 get 1 and so on, giving groups of ten.
    TabelaTrabalho tabela{{"N", TipoCampo::Inteiro}, {"DEZENA", TipoCampo::Inteiro}};
    Relatorio r;
    explicit Numerada(int n)
    {
        for (int i = 1; i <= n; ++i)
            tabela.anexa({{"N", i}, {"DEZENA", (i - 1) / 10}});
        r.titulo = QStringLiteral("Numerada");
        r.permitePlanilha = true;
        // The report points at the member table, so a Numerada must stay in place while r is used.
        r.fonte = &tabela;
        r.defineColunas({{"Número", "N", 30, "###,##0"}});
    }
};

// Extracts the PDF text with pdftotext: -layout keeps the physical layout and "-" sends the result
// to standard output, which is read after the process ends.
QString pdfParaTexto(const QString& arquivo)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Reads the first worksheet's XML straight out of the xlsx zip with unzip -p, without extracting
// anything to disk.
QString xmlDaFolha(const QString& arquivo)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), arquivo, QStringLiteral("xl/worksheets/sheet1.xml")});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Chama `aoAbrir` com a prévia que aparecer (a de mostraEmFluxo nasce lá dentro).
class AoAbrirPrevia : public QObject {
public:
    // Filters events of the whole application, so it sees the Show of a preview created inside a
    // blocking call the test cannot reach. The filter is removed on destruction, so the object
    // must outlive that call.
    explicit AoAbrirPrevia(std::function<void(PreviaRelatorio*)> aoAbrir) : m_aoAbrir(std::move(aoAbrir))
    {
        qApp->installEventFilter(this);
    }
    ~AoAbrirPrevia() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* alvo, QEvent* e) override
    {
        // Only Show events of a PreviaRelatorio trigger the callback. Returning false lets every
        // event continue to its target unchanged.
        if (e->type() == QEvent::Show)
            if (auto* previa = qobject_cast<PreviaRelatorio*>(alvo))
                m_aoAbrir(previa);
        return false;
    }

private:
    std::function<void(PreviaRelatorio*)> m_aoAbrir;
};

// Returns the first child action whose text matches exactly, or nullptr if there is none.
QAction* acao(const QWidget& janela, const QString& texto)
{
    for (QAction* a : janela.findChildren<QAction*>())
        if (a->text() == texto)
            return a;
    return nullptr;
}

// Folha com texto pintado (pontos quase pretos; a sombra da folha é cinza).
bool folhaPintada(PreviaRelatorio& previa)
{
    // Grabs only the sheet widget, so toolbar and labels do not count. More than 50 pixels with
    // gray below 30 means glyphs were drawn, since the sheet's shadow is lighter.
    const QImage imagem = previa.findChild<FolhaPrevia*>()->grab().toImage();
    int escuros = 0;
    for (int y = 0; y < imagem.height(); ++y)
        for (int x = 0; x < imagem.width(); ++x)
            escuros += qGray(imagem.pixel(x, y)) < 30;
    return escuros > 50;
}

// Os movimentos, já na ordem, entregues uma linha por bloco (com um bloco
// vazio no meio; os grupos atravessam blocos); `falhaNo` > 0 faz a leitura desse bloco falhar. Conta
// quantas vezes a produção começou do zero.
struct MovimentosEmBlocos {
    TabelaTrabalho todos = movimentos();
    int inicios = 0;
    int falhaNo = 0;
    FonteEmBlocos fonte;
    MovimentosEmBlocos()
    {
        todos.ordena({"CLIENTE", "DATA"});
        // The factory runs at each start of production. It counts the starts and gives the
        // returned producer fresh counters, so a restart replays the rows from the first.
        fonte = FonteEmBlocos(todos, [this](QString*) -> FonteEmBlocos::Produtor {
            ++inicios;
            // Shared pointers let the producer lambda be copied while its counters stay shared and
            // persist between calls.
            auto proxima = std::make_shared<int>(0);
            auto bloco = std::make_shared<int>(0);
            return [this, proxima, bloco](TabelaTrabalho& t, QString* erro) {
                // Blocks are numbered from 1, so falhaNo 0 never matches. With falhaNo 3 the
                // failure comes after one row and the empty block have been delivered.
                if (++*bloco == falhaNo) {
                    *erro = QStringLiteral("conexão perdida");
                    return false;
                }
                if (*bloco == 2)
                    return true; // bloco sem linhas
                t.anexa({{"CLIENTE", todos.valor(*proxima, "CLIENTE")}, {"DATA", todos.valor(*proxima, "DATA")},
                    {"VALOR", todos.valor(*proxima, "VALOR")}});
                // Returns true while rows remain. The four rows arrive in blocks 1, 3, 4 and 5,
                // and block 5 returns false when proxima reaches 4.
                return ++*proxima < todos.linhas();
            };
        });
    }
};

// Concatenates the text items of all pages, in page order.
QStringList textosDe(const Documento& d)
{
    QStringList t;
    for (const Pagina& p : d.paginas)
        t << p.textos();
    return t;
}

} // namespace

// Each private slot is run by QTest as a test; a slot ending in _data supplies the rows for the
// slot of the same name.
class TstMotorRelatorio : public QObject {
    Q_OBJECT
private slots:
    void tabelaOrdenaSemCaixa();
    void tabelaPreenchidaPelaPosicao();
    void tabelaGuardaCadaTipo_data();
    void tabelaGuardaCadaTipo();
    void gruposESomas();
    void quebraDePaginaENumeracao();
    void quebraPorGrupo();
    void paginasEmFluxo();
    void cabecalhoDoGrupoNaContinuacao();
    void respiroEntreNumeroETexto();
    void duasExecucoesIguais();
    void semLinhas();
    void mascaras_data();
    void mascaras();
    void encadeadosESubDetalhe();
    void pdfComTexto();
    void paragrafoQuebraSemCortar();
    void nomeSugeridoComNumero();
    void planilhaTipada();
    void previa();
    void previaEmFluxo_data();
    void previaEmFluxo();
    void fonteEmBlocosIgualATabela_data();
    void fonteEmBlocosIgualATabela();
    void fonteEmBlocosQueFalha();
    void paginasGuardadasVoltamIguais();
    void textoQueNaoCabe_data();
    void textoQueNaoCabe();
};

void TstMotorRelatorio::tabelaOrdenaSemCaixa()
{
    TabelaTrabalho t = movimentos();
    // This row has no DATA and non-numeric text in the Real column. It still comes back as a
    // double, and its null date makes it sort first.
    t.anexa({{"CLIENTE", "Alfa"}, {"VALOR", "7,5 não é número"}});
    t.ordena({"CLIENTE", "DATA"});
    QStringList ordem;
    for (int i = 0; i < t.linhas(); ++i)
        ordem << t.valor(i, "CLIENTE").toString() + "/" + formataData(t.valor(i, "DATA").toDate());
    // Case is ignored for CLIENTE and ties fall to DATA, where a null date comes before any date.
    QCOMPARE(ordem, QStringList({"Alfa/", "alfa/01/01/2014", "Alfa/02/01/2014", "BETA/01/01/2014", "beta/03/01/2014"}));
    QCOMPARE(t.valor(0, "DATA"), QVariant()); // nulo fica nulo, não vira data inválida
    QCOMPARE(t.valor(0, "VALOR").typeId(), QMetaType::Double);
    // esvazia drops every row, after which vazia reports true.
    t.esvazia();
    QVERIFY(t.vazia());
}

// Linhas nulas de uma vez e células pela posição da coluna, depois de ordenar:
// a linha é a da ordem atual, e as novas entram no fim.
void TstMotorRelatorio::tabelaPreenchidaPelaPosicao()
{
    TabelaTrabalho t({{"NOME", TipoCampo::Texto}, {"N", TipoCampo::Inteiro}, {"VALOR", TipoCampo::Real}});
    const int nome = t.indiceColuna("NOME"), n = t.indiceColuna("N"), valor = t.indiceColuna("VALOR");
    // anexaNulas returns the index of the first row it adds: 0 here and 2 for the later call.
    QCOMPARE(t.anexaNulas(2), 0);
    t.defineTexto(0, nome, "zeta");
    t.defineTexto(1, nome, "alfa");
    // After sorting, the positional setters address rows in the new order, so row 0 is now alfa.
    t.ordena({"NOME"});
    t.defineInteiro(0, n, 7);     // "alfa", agora a primeira
    t.defineNumero(1, valor, 2.5); // "zeta"
    QCOMPARE(t.anexaNulas(1), 2);
    t.defineTexto(2, nome, "alfa"); // texto repetido
    t.defineNumero(9, valor, 1);    // fora da tabela: nada
    QCOMPARE(t.linhas(), 3);
    QCOMPARE(t.valor(0, "NOME"), QVariant("alfa"));
    // Integer columns come back as qint64, so the expected value needs that type to compare equal.
    QCOMPARE(t.valor(0, "N"), QVariant(qint64(7)));
    QCOMPARE(t.valor(0, "VALOR"), QVariant());
    QCOMPARE(t.valor(1, "VALOR"), QVariant(2.5));
    QCOMPARE(t.valor(1, "N"), QVariant());
    QCOMPARE(t.valor(2, "NOME"), QVariant("alfa"));
    QCOMPARE(t.valor(2, "VALOR"), QVariant());
}

void TstMotorRelatorio::tabelaGuardaCadaTipo_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QVariant>("entra");
    QTest::addColumn<QVariant>("sai");
    // TipoCampo travels through the data table as an int and is cast back in the test.
    const auto t = [](TipoCampo c) { return int(c); };
    // Edge values: the smallest 32-bit integer, a near-smallest 64-bit one, negative zero, a
    // dot-decimal string stored as Real, an empty string kept apart from null, accented text, a
    // time with milliseconds, midnight and a plain null.
    QTest::newRow("inteiro no limite de 32 bits") << t(TipoCampo::Inteiro) << QVariant(qint64(INT_MIN)) << QVariant(qint64(INT_MIN));
    QTest::newRow("inteiro 64 no limite") << t(TipoCampo::Inteiro64) << QVariant(LLONG_MIN + 1) << QVariant(LLONG_MIN + 1);
    QTest::newRow("real zero negativo") << t(TipoCampo::Real) << QVariant(-0.0) << QVariant(-0.0);
    QTest::newRow("real de texto") << t(TipoCampo::Real) << QVariant("12.5") << QVariant(12.5);
    QTest::newRow("texto vazio não é nulo") << t(TipoCampo::Texto) << QVariant(QString("")) << QVariant(QString(""));
    QTest::newRow("texto com acento") << t(TipoCampo::Texto) << QVariant("São João") << QVariant("São João");
    QTest::newRow("data") << t(TipoCampo::Data) << QVariant(QDate(1900, 2, 28)) << QVariant(QDate(1900, 2, 28));
    QTest::newRow("data e hora") << t(TipoCampo::DataHora) << QVariant(QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59, 999)))
                                 << QVariant(QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59, 999)));
    QTest::newRow("hora") << t(TipoCampo::Hora) << QVariant(QTime(0, 0)) << QVariant(QTime(0, 0));
    QTest::newRow("nulo") << t(TipoCampo::Real) << QVariant() << QVariant();
}

// Cada tipo volta como entrou; zero, vazio e o menor inteiro não viram nulo;
// coluna acrescentada depois começa nula nas linhas que já existem.
void TstMotorRelatorio::tabelaGuardaCadaTipo()
{
    QFETCH(int, tipo);
    QFETCH(QVariant, entra);
    QFETCH(QVariant, sai);
    // Two rows, then column B is added. Row 0's B must stay null while row 1's B is set, showing
    // new columns start null for existing rows.
    TabelaTrabalho t({{"A", TipoCampo(tipo)}});
    t.anexa({{"A", entra}});
    t.anexa({{"A", entra}});
    t.adicionaColuna("B", TipoCampo(tipo));
    t.define(1, "B", entra);
    QCOMPARE(t.valor(0, "A"), sai);
    // Nullness is compared on its own, so zero, the empty string and the minimum integer are shown
    // not to turn into null.
    QCOMPARE(t.valor(0, "A").isNull(), sai.isNull());
    QVERIFY(t.valor(0, "B").isNull());
    QCOMPARE(t.valor(1, "B"), sai);
    // Equality does not tell -0.0 from 0.0, so the sign bit is checked directly.
    if (sai.typeId() == QMetaType::Double)
        QCOMPARE(std::signbit(t.valor(0, "A").toDouble()), std::signbit(sai.toDouble()));
}

void TstMotorRelatorio::gruposESomas()
{
    TabelaTrabalho t = movimentos();
    t.ordena({"CLIENTE", "DATA"});
    // Sorted by client and date, so the groups come as ALFA then BETA and saldo runs in date order
    // within each group.
    const Documento d = prepara(relatorioAgrupado(&t), kMomento);
    QCOMPARE(d.paginas.size(), 1);
    // Expected spreadsheet rows: the header line, title, filter line and column titles, then the
    // group header, details and subtotal of each client, and the grand total. The page label is
    // not among them.
    const QStringList esperado = {
        "05/03/2014 14:30:15|Rodafrete", "Movimento de Teste", "Período: 01/01/2014 até 31/01/2014",
        "Data|Valor|Saldo",
        "Cliente: ALFA",
        "01/01/2014|1000000.00|1000000.00", "02/01/2014|1234.50|1001234.50",
        "Sub-Total:|1001234.50",
        "Cliente: BETA",
        "01/01/2014|0.10|1001234.60", "03/01/2014|0.20|1001234.80",
        "Sub-Total:|0.30",
        "Total Geral:|1001234.80"};
    QCOMPARE(textosDasLinhas(d), esperado);
    // Printed texts apply the mask with dot thousands and comma decimals, unlike the raw numbers
    // in the rows.
    const QStringList impressos = d.paginas[0].textos();
    QVERIFY(impressos.contains("1.001.234,50"));
    QVERIFY(impressos.contains("0,30"));
    QVERIFY(impressos.contains("Página: 1"));
}

void TstMotorRelatorio::quebraDePaginaENumeracao()
{
    // 150 rows force at least three pages. The label uses both placeholders, so every page must
    // carry the final page count.
    Numerada n(150);
    n.r.textoPagina = QStringLiteral("Página: [PAGINA] de [PAGINAS]");
    const Documento d = prepara(n.r, kMomento);
    QVERIFY(d.paginas.size() >= 3);
    QStringList numeros;
    for (int i = 0; i < d.paginas.size(); ++i) {
        const Pagina& p = d.paginas[i];
        QVERIFY2(contem(p, QStringLiteral("Página: %1 de %2").arg(i + 1).arg(d.paginas.size())), qPrintable(QString::number(i)));
        QVERIFY(contem(p, "Número"));
        QVERIFY(contem(p, "Rodafrete"));
        for (const Primitiva& item : p.itens) {
            // 297 is the A4 height in millimetres of the default portrait sheet; no item may end
            // below the bottom margin.
            QVERIFY(item.retangulo.bottom() <= 297 - n.r.margens.base + 1e-6);
            // Right-aligned items other than the column title and page label are the row numbers.
            // Collected in page order they must give 1 to 150 once each, with no thousands
            // separator below 1000.
            if (item.alinha == Alinha::Direita && item.texto != "Número" && !item.texto.startsWith("Página"))
                numeros << item.texto;
        }
    }
    QStringList todos;
    for (int i = 1; i <= 150; ++i)
        todos << QString::number(i);
    QCOMPARE(numeros, todos); // nenhuma linha perdida nem repetida na virada
    // a planilha leva o cabeçalho só uma vez
    QCOMPARE(textosDasLinhas(d).count("Número"), 1);
}

void TstMotorRelatorio::quebraPorGrupo()
{
    Numerada n(35);
    // Grouping by DEZENA with the flag set puts each group on its own page: 1..10, 11..20, 21..30
    // and 31..35.
    Grupo& g = n.r.agrupaPor({"DEZENA"}, true);
    g.rodape = Banda(5);
    g.rodape << acumulador("soma", 0, 0, 30, "###,##0");
    // Sums per group are 55, 155, 255 and 31+32+33+34+35 = 165.
    n.r.soma("soma", "N", 0);
    n.r.sumario = Banda(5);
    n.r.sumario << rotulo("Fim", 0, 0, 20);
    const Documento d = prepara(n.r, kMomento);
    QCOMPARE(d.paginas.size(), 4); // a última dezena não abre página vazia
    QVERIFY(contem(d.paginas[0], "55"));
    QVERIFY(contem(d.paginas[1], "11") && contem(d.paginas[1], "155"));
    // 10 is the last row of the first group, so it must not reappear on page 2.
    QVERIFY(!contem(d.paginas[1], "10"));
    QVERIFY(contem(d.paginas[3], "31") && contem(d.paginas[3], "165") && contem(d.paginas[3], "Fim"));
}

void TstMotorRelatorio::cabecalhoDoGrupoNaContinuacao()
{
    // Um grupo de 150 linhas atravessa páginas: com a opção, o cabeçalho dele
    // volta no alto de cada continuação (só na prévia/PDF, não na planilha).
    for (const bool repete : {false, true}) {
        Numerada n(160);
        Grupo& g = n.r.agrupaPor({}, false);
        // The key alone splits the rows: 1..150 become group 1 and 151..160 group 2. Unlike
        // quebraPorGrupo the flag is false, so the groups do not force page breaks.
        g.chave = [](const Contexto& c) { return c.numero("N") > 150 ? 2 : 1; };
        g.repeteCabecalho = repete;
        g.cabecalho = Banda(5);
        g.cabecalho << expressao([](const Contexto& c) { return c.numero("N") > 150 ? "Grupo B" : "Grupo A"; }, 0, 0, 40);
        const Documento d = prepara(n.r, kMomento);
        QVERIFY(d.paginas.size() >= 3);
        // From the second page on, Grupo A shows only when repeating is on; the spreadsheet has it
        // once in both cases.
        for (int i = 1; i < d.paginas.size(); ++i)
            QCOMPARE(contem(d.paginas[i], "Grupo A"), repete);
        QVERIFY(contem(d.paginas.last(), "Grupo B"));
        QCOMPARE(textosDasLinhas(d).count("Grupo A"), 1);
    }
}

void TstMotorRelatorio::respiroEntreNumeroETexto()
{
    // Texto depois de número alinhado à direita ganha 2 mm a mais, se couber.
    Relatorio r;
    // With a 1 mm gap, Nome starts at 30 + 1, plus 2 mm of breathing room after the right-aligned
    // Valor, giving 33.
    r.defineColunas({{"Valor", "V", 30, "###,##0.00"}, {"Nome", "N", 40}}, 1);
    QCOMPARE(r.xDaColuna("N"), 33.0);
    Relatorio cheio;
    // 100 + 1 + 89 already fills the 190 mm, so the extra 2 mm is dropped and Nome starts at 101.
    cheio.defineColunas({{"Valor", "V", 100, "###,##0.00"}, {"Nome", "N", 89}}, 1);
    QCOMPARE(cheio.xDaColuna("N"), 101.0); // 190 mm de largura útil: não cabe
}

void TstMotorRelatorio::duasExecucoesIguais()
{
    TabelaTrabalho t = movimentos();
    t.ordena({"CLIENTE"});
    // The same Relatorio is prepared twice and must give identical pages. Run state such as the
    // saldo accumulator has to start over in each run, or the second saldo column would keep
    // growing.
    const Relatorio r = relatorioAgrupado(&t);
    const Documento a = prepara(r, kMomento);
    const Documento b = prepara(r, kMomento);
    QVERIFY(a.paginas == b.paginas);
    QCOMPARE(textosDasLinhas(a), textosDasLinhas(b));
}

void TstMotorRelatorio::semLinhas()
{
    // Empty table with the same columns. The page still carries the header, titles and the grand
    // total as 0,00, but no subtotal, since no group ever opens.
    TabelaTrabalho vazia({{"CLIENTE", TipoCampo::Texto}, {"DATA", TipoCampo::Data}, {"VALOR", TipoCampo::Real}});
    const Documento d = prepara(relatorioAgrupado(&vazia), kMomento);
    QCOMPARE(d.paginas.size(), 1);
    const QStringList textos = d.paginas[0].textos();
    for (const char* t : {"Rodafrete", "Movimento de Teste", "Página: 1", "Data", "Valor", "Total Geral:", "0,00"})
        QVERIFY2(textos.contains(t), t);
    QVERIFY(!textos.contains("Sub-Total:"));
}

void TstMotorRelatorio::mascaras_data()
{
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<QString>("mascara");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("formatoExcel");
    // Masks use # and 0 with a comma for grouping. Printed text uses dot thousands and comma
    // decimals, and formatoExcel collapses the repeated # into the single #,##0 form.
    QTest::newRow("milhões") << QVariant(1234567.891) << "###,##0.00" << "1.234.567,89" << "#,##0.00";
    // -0.004 rounds to zero and prints without a minus sign, while 1234.5 with no decimals rounds
    // up to 1.235.
    QTest::newRow("negativo pequeno") << QVariant(-0.004) << "###,##0.00" << "0,00" << "#,##0.00";
    QTest::newRow("negativo") << QVariant(-1234.5) << "##,##0.00" << "-1.234,50" << "#,##0.00";
    QTest::newRow("km inteiro") << QVariant(1234.5) << "###,##0" << "1.235" << "#,##0";
    QTest::newRow("sem milhar") << QVariant(12345.5) << "####0.00" << "12345,50" << "0.00";
    QTest::newRow("taxa motorista") << QVariant(0.5) << "###0.0000" << "0,5000" << "0.0000";
    QTest::newRow("contagem") << QVariant(qlonglong(1234567)) << "###,###,##0" << "1.234.567" << "#,##0";
    QTest::newRow("decimal como texto") << QVariant("1234.50") << "###,##0.00" << "1.234,50" << "#,##0.00";
    // Without a mask a number keeps its decimals with a comma and no grouping.
    QTest::newRow("sem máscara") << QVariant(12345.5) << "" << "12345,5" << "";
    QTest::newRow("data") << QVariant(QDate(2014, 3, 5)) << "" << "05/03/2014" << "";
    QTest::newRow("texto") << QVariant("ABC-1234") << "" << "ABC-1234" << "";
}

void TstMotorRelatorio::mascaras()
{
    QFETCH(QVariant, valor);
    QFETCH(QString, mascara);
    QFETCH(QString, texto);
    QFETCH(QString, formatoExcel);
    Relatorio r;
    // No standard header and no data source: the detail band prints once, and the page holds only
    // the expression's text.
    r.cabecalhoPadrao = false;
    r.detalhe = Banda(5);
    r.detalhe << expressao([valor](const Contexto&) { return valor; }, 0, 0, 40, mascara);
    const Documento d = prepara(r, kMomento);
    QCOMPARE(d.paginas[0].textos(), QStringList{texto});
    // formatoExcel is checked on its own, with no spreadsheet written.
    QCOMPARE(rel::formatoExcel(mascara), formatoExcel);
}

void TstMotorRelatorio::encadeadosESubDetalhe()
{
    TabelaTrabalho linhas({{"ITEM", TipoCampo::Texto}});
    linhas.anexa({{"ITEM", "vale 1"}});
    linhas.anexa({{"ITEM", "vale 2"}});
    Relatorio extrato;
    extrato.titulo = "Extrato";
    extrato.bandaTitulo = Banda(5);
    extrato.bandaTitulo << rotulo("VALES", 0, 0, 40);
    // The sub-detail lists every row of its own table under the extrato, followed by its footer.
    SubDetalhe vales;
    vales.fonte = &linhas;
    vales.detalhe = Banda(5);
    vales.detalhe << campo("ITEM", 0, 0, 40);
    vales.rodape = Banda(5);
    vales.rodape << rotulo("TOTAL DOS VALES", 0, 0, 40);
    extrato.subDetalhes << vales;
    Relatorio recibo;
    recibo.titulo = "Recibo";
    recibo.bandaTitulo = Banda(5);
    recibo.bandaTitulo << rotulo("R E C I B O", 0, 0, 40);

    // Chained reports each start on a new page and share the page numbering, so the recibo shows
    // page 2 and none of the extrato's rows.
    const Documento d = preparaEncadeados({&extrato, &recibo}, kMomento);
    QCOMPARE(d.paginas.size(), 2);
    QVERIFY(contem(d.paginas[0], "vale 2") && contem(d.paginas[0], "TOTAL DOS VALES"));
    QVERIFY(contem(d.paginas[1], "R E C I B O") && contem(d.paginas[1], "Página: 2"));
    QVERIFY(!contem(d.paginas[1], "vale 1"));
}

void TstMotorRelatorio::pdfComTexto()
{
    TabelaTrabalho t = movimentos();
    t.ordena({"CLIENTE"});
    Relatorio r = relatorioAgrupado(&t);
    // Landscape output is confirmed with pdfinfo, which must report the A4 page as 841.89 by about
    // 595.2 points.
    r.paisagem = true;
    QTemporaryDir dir;
    const QString arquivo = dir.filePath("rel.pdf");
    QVERIFY(gravaPdf(prepara(r, kMomento), arquivo));
    const QString texto = pdfParaTexto(arquivo);
    for (const char* t : {"Rodafrete", "Movimento de Teste", "Página: 1", "05/03/2014 14:30:15",
             "Cliente: ALFA", "1.001.234,80", "Sub-Total:"})
        QVERIFY2(texto.contains(QString::fromUtf8(t)), t);
    QProcess info;
    info.start("pdfinfo", {arquivo});
    info.waitForFinished();
    QVERIFY(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression(R"(841.89 x 595.2\d* pts \(A4\))"))); // A4 deitado
    QString erro;
    // A path under a directory that does not exist makes gravaPdf return false and fill erro.
    QVERIFY(!gravaPdf(prepara(r, kMomento), dir.filePath("nao/existe/rel.pdf"), &erro));
    QVERIFY(!erro.isEmpty());
}

// Cada página sai para o receptor assim que fecha (antes de a seguinte ser
// montada), com "Página N de M" certo, e igual à do documento inteiro; o PDF
// gravado em fluxo traz os mesmos textos.
void TstMotorRelatorio::paginasEmFluxo()
{
    Numerada n(150);
    // Receiver that keeps each page it is handed, in order.
    struct Guarda : ReceptorPaginas {
        QVector<Pagina> paginas;
        void recebe(Pagina&& p) override { paginas << std::move(p); }
    } guarda;
    // The reference document is prepared before the hook is set, so the hook does not affect it.
    const Documento inteiro = prepara(n.r, kMomento);
    int maiorAtraso = 0;
    // c.pagina() is the page being built, so pages 1..pagina-1 are closed. pagina - 1 minus the
    // pages already received counts closed pages not yet delivered; zero throughout means each
    // page reaches the receiver as soon as it closes.
    n.r.detalhe.antesImprimir = [&](Contexto& c) {
        maiorAtraso = qMax(maiorAtraso, c.pagina() - 1 - int(guarda.paginas.size()));
    };
    // preparaEmFluxo returns the number of pages it produced, which must equal the whole
    // document's count.
    QCOMPARE(preparaEmFluxo({&n.r}, guarda, nullptr, kMomento), int(inteiro.paginas.size()));
    QCOMPARE(maiorAtraso, 0);
    QVERIFY(guarda.paginas == inteiro.paginas);

    n.r.detalhe.antesImprimir = {};
    // With [PAGINAS] in the label, the streamed PDF must still print the correct total on every
    // page.
    n.r.textoPagina = QStringLiteral("Página: [PAGINA] de [PAGINAS]");
    QTemporaryDir dir;
    QFile arquivo(dir.filePath("fluxo.pdf"));
    QVERIFY(arquivo.open(QIODevice::WriteOnly));
    int paginas = 0;
    // This gravaPdf variant writes into an already open QFile and reports the page count through
    // paginas.
    QVERIFY(gravaPdf({&n.r}, arquivo, nullptr, &paginas, kMomento));
    arquivo.close();
    QCOMPARE(paginas, int(inteiro.paginas.size()));
    const QString texto = pdfParaTexto(arquivo.fileName());
    for (int i = 1; i <= paginas; ++i)
        QVERIFY(texto.contains(QStringLiteral("Página: %1 de %2").arg(i).arg(paginas)));
    QVERIFY(texto.contains(QStringLiteral("150")));
}

// Texto quebrado na largura pelas métricas da pintura: nenhuma linha passa da
// largura, nada se perde (nem a palavra maior que a largura), a banda cresce e
// o PDF traz o texto sem reticências.
void TstMotorRelatorio::paragrafoQuebraSemCortar()
{
    // The run of 70 W is one word wider than 60 mm and must be split across lines. The check mark
    // and emoji are outside the report font.
    const QString texto = QStringLiteral("R$ 525,50 (Quinhentos e Vinte e Cinco Reais e Cinquenta Centavos) ")
        + QString(70, QLatin1Char('W')) + QStringLiteral(" fim \u2713 \U0001F69A");
    Relatorio r;
    r.cabecalhoPadrao = false;
    r.detalhe = Banda(5);
    // Paragraph 60 mm wide with height 5 at 11 points; the band must grow to hold all its lines.
    r.detalhe << paragrafo(texto, 0, 0, 60, 5).tamanho(11);
    r.sumario = Banda(4);
    r.sumario << rotulo("DEPOIS", 0, 0, 20);
    const Documento d = prepara(r, kMomento);
    QStringList linhas;
    double fimDoParagrafo = 0, topoDoSumario = 0;
    // Every item other than DEPOIS is a paragraph line. Each must fit the width, measured with the
    // painting metrics plus kFolgaMm, and keep the full 60 mm rectangle.
    for (const Primitiva& p : d.paginas.first().itens) {
        if (p.texto == "DEPOIS") {
            topoDoSumario = p.retangulo.top();
            continue;
        }
        QVERIFY2(larguraTextoMm(p.texto, p.fonte) <= 60 + kFolgaMm, qPrintable(p.texto));
        QCOMPARE(p.retangulo.width(), 60.0);
        linhas << p.texto;
        fimDoParagrafo = p.retangulo.bottom();
    }
    QVERIFY(linhas.size() >= 4);
    // The lines joined with spaces removed must equal the original without spaces, so nothing is
    // dropped, not even pieces of the long word.
    QCOMPARE(linhas.join(QString()).remove(QLatin1Char(' ')), QString(texto).remove(QLatin1Char(' ')));
    // The summary starts no higher than the paragraph's last line, so the band grew instead of
    // overlapping.
    QVERIFY(topoDoSumario >= fimDoParagrafo - 1e-6);
    QVERIFY(d.linhas.isEmpty()); // relatório sem planilha: nenhuma linha juntada

    QTemporaryDir dir;
    const QString arquivo = dir.filePath("paragrafo.pdf");
    QVERIFY(gravaPdf(d, arquivo));
    const QString pdf = pdfParaTexto(arquivo);
    // U+2026 is the ellipsis; its absence shows no line was truncated.
    QVERIFY2(pdf.contains("Quinhentos") && !pdf.contains(QChar(0x2026)), qPrintable(pdf));
    // Símbolo e emoji fora da fonte do relatório saem pela fonte substituta, não como caixas vazias.
    QProcess fontes;
    fontes.start(QStringLiteral("pdffonts"), {arquivo});
    fontes.waitForFinished();
    const QString lista = QString::fromUtf8(fontes.readAllStandardOutput());
    // pdffonts lists the fonts in the file, and one of the two accepted symbol fonts must appear.
    QVERIFY2(lista.contains("Symbola") || lista.contains("NotoSansSymbols"), qPrintable(lista));
}

// O diálogo de salvar propõe o título inteiro: o ponto de "N.º" não é extensão.
void TstMotorRelatorio::nomeSugeridoComNumero()
{
    Documento d;
    d.titulo = QStringLiteral("ACERTO LEITE N.º 000012");
    // One empty page is enough, since only the suggested file name is checked.
    d.paginas << Pagina();
    PreviaRelatorio janela(d);
    janela.show();
    QString proposto;
    // The timer is queued before Salvar is triggered, because the save dialog's modal loop blocks
    // trigger(). The callback fires inside that loop, reads the name field of the Qt file dialog
    // and rejects the dialog. If no QFileDialog is active, proposto stays empty and the comparison
    // fails.
    QTimer::singleShot(0, [&] {
        auto* dialogo = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialogo)
            return;
        if (auto* nome = dialogo->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            proposto = nome->text();
        dialogo->reject();
    });
    QAction* salvar = nullptr;
    for (QAction* a : janela.findChildren<QAction*>())
        if (a->text() == QLatin1String("Salvar"))
            salvar = a;
    QVERIFY(salvar);
    salvar->trigger();
    QCOMPARE(proposto, QStringLiteral("ACERTO LEITE N.º 000012.pdf"));
}

void TstMotorRelatorio::planilhaTipada()
{
    TabelaTrabalho t = movimentos();
    t.ordena({"CLIENTE", "DATA"});
    const Documento d = prepara(relatorioAgrupado(&t), kMomento);
    // célula do detalhe: data como data, valor como número com a máscara
    const LinhaImpressa& primeira = d.linhas[5];
    QCOMPARE(primeira.celulas[0].valor.typeId(), QMetaType::QDate);
    QCOMPARE(primeira.celulas[1].valor.typeId(), QMetaType::Double);
    QCOMPARE(primeira.celulas[1].mascara, QStringLiteral("###,##0.00"));
    QCOMPARE(primeira.celulas[2].valor.toDouble(), 1000000.0); // legenda de gancho definida por valor

    QTemporaryDir dir;
    const QString arquivo = dir.filePath("rel.xlsx");
    QString erro;
    QVERIFY2(gravaXlsx(d, arquivo, &erro), qPrintable(erro));
    const QString xml = xmlDaFolha(arquivo);
    // Numbers are written raw in <v>, without the mask.
    QVERIFY(xml.contains("<v>1234.5</v>"));
    // o subtotal cai na coluna do valor (B), a data do detalhe na primeira
    QVERIFY(xml.contains(QRegularExpression("<c r=\"B8\"[^>]*><v>1001234.5</v>")));
    // A6 is the first detail row; its date is stored as a number, not as text.
    QVERIFY(xml.contains(QRegularExpression("<c r=\"A6\"[^>]*><v>41640</v>")));
    // A1 holds the header line as a shared string (t="s").
    QVERIFY(xml.contains(QRegularExpression("<c r=\"A1\"[^>]*t=\"s\"")));  // data/hora do cabeçalho é texto
    QProcess p;
    p.start("unzip", {"-p", arquivo, "xl/styles.xml"});
    p.waitForFinished();
    const QString estilos = QString::fromUtf8(p.readAllStandardOutput());
    // The number mask becomes #,##0.00 and dates get dd/mm/yyyy in the styles part.
    QVERIFY(estilos.contains("formatCode=\"#,##0.00\""));
    QVERIFY(estilos.contains("formatCode=\"dd/mm/yyyy\""));
}

void TstMotorRelatorio::previa()
{
    Numerada n(150);
    n.r.permitePlanilha = true;
    PreviaRelatorio janela(prepara(n.r, kMomento));
    janela.show();
    janela.activateWindow();
    // Key events need an active window, so the test waits for activation before pressing PageDown.
    QVERIFY(QTest::qWaitForWindowActive(&janela));
    const int paginas = janela.totalPaginas();
    QCOMPARE(janela.paginaAtual(), 0);
    // Pages are counted from 0, so PageDown moves from 0 to 1.
    QTest::keyClick(&janela, Qt::Key_PageDown);
    QCOMPARE(janela.paginaAtual(), 1);
    // A page number beyond the end is clamped to the last page.
    janela.irParaPagina(99);
    QCOMPARE(janela.paginaAtual(), paginas - 1);
    const double antes = janela.zoom();
    janela.defineZoom(antes * 2);
    QCOMPARE(janela.zoom(), antes * 2);
    QTemporaryDir dir;
    // salvaEm picks the format from the extension, and both formats must succeed.
    QVERIFY(janela.salvaEm(dir.filePath("a.pdf")));
    QVERIFY(janela.salvaEm(dir.filePath("a.xlsx")));
    QVERIFY(pdfParaTexto(dir.filePath("a.pdf")).contains("150"));
}

void TstMotorRelatorio::previaEmFluxo_data()
{
    QTest::addColumn<int>("linhas");
    QTest::addColumn<int>("fechaNa"); // 0: deixa chegar ao fim
    // Ten rows fit one page. With 150 rows and fechaNa 2, the preview is closed when the second
    // page arrives.
    QTest::newRow("uma página") << 10 << 0;
    QTest::newRow("várias páginas") << 150 << 0;
    QTest::newRow("fechada na segunda") << 150 << 2;
}

// A prévia em fluxo aparece com a página 1 pintada antes de o relatório
// acabar, já com "Página 1 de N" (a contagem vem antes); o total da barra
// cresce a cada página; Salvar só vale no fim. Fechada no meio, a preparação
// para ali.
void TstMotorRelatorio::previaEmFluxo()
{
    QFETCH(int, linhas);
    QFETCH(int, fechaNa);
    Numerada n(linhas);
    n.r.textoPagina = QStringLiteral("Página: [PAGINA] de [PAGINAS]");
    // A full run is done first, before the counting hook is set, to learn how many pages to
    // expect.
    const int total = int(prepara(n.r, kMomento).paginas.size());
    int impressas = 0, impressasNaPrimeira = 0; // linhas de detalhe montadas nas duas voltas (contagem e prévia)
    // Counts detail rows in both passes. The [PAGINAS] total needs a counting pass before the
    // printing pass, so a complete run counts 2 × linhas.
    n.r.detalhe.antesImprimir = [&impressas](Contexto&) { ++impressas; };
    QVector<int> contagens;
    QStringList rotulos, textosDaPrimeira;
    bool visivel = false, pintada = false, salvarNoMeio = true, concluiu = false, pintadaNoFim = false;
    // Set up before mostraEmFluxo, which creates, shows and runs the preview internally; the
    // callback wires up the preview as soon as it is shown.
    AoAbrirPrevia observa([&](PreviaRelatorio* previa) {
        // paginaRecebida fires once per delivered page with the count so far. Each label starting
        // with " de " is the toolbar's total, recorded trimmed.
        connect(previa, &PreviaRelatorio::paginaRecebida, previa, [&, previa](int paginas) {
            contagens << paginas;
            for (QLabel* l : previa->findChildren<QLabel*>())
                if (l->text().startsWith(QLatin1String(" de ")))
                    rotulos << l->text().trimmed();
            // On the first page the window must be visible and painted and Salvar still disabled.
            // Page 1 must already carry the final total, and the row count shows how far
            // preparation had got.
            if (paginas == 1) {
                visivel = previa->isVisible();
                pintada = folhaPintada(*previa);
                salvarNoMeio = acao(*previa, QStringLiteral("Salvar"))->isEnabled();
                textosDaPrimeira = previa->pagina(0).textos();
                impressasNaPrimeira = impressas;
            }
            // Rejecting at the fechaNa-th page closes the preview and must stop preparation, so no
            // later page or concluida arrives.
            if (paginas == fechaNa)
                previa->reject();
        });
        // concluida comes once all pages are in. Salvar is then enabled, and the sheet, still on
        // page 1, must still be painted.
        connect(previa, &PreviaRelatorio::concluida, previa, [&concluiu, &pintadaNoFim, previa] {
            concluiu = true;
            QVERIFY(acao(*previa, QStringLiteral("Salvar"))->isEnabled());
            // a folha se repinta (rolagem) sem que se navegue: ainda a página 1
            pintadaNoFim = folhaPintada(*previa);
            // accept is deferred to the event loop, so the dialog closes only after this handler
            // returns.
            QTimer::singleShot(0, previa, &QDialog::accept);
        });
    });
    // Blocks until the preview is closed, either by reject or by the deferred accept.
    PreviaRelatorio::mostraEmFluxo({&n.r}, nullptr, kMomento);

    QVERIFY(visivel && pintada && !salvarNoMeio);
    // With one page, page 1 closes only at the end, so the check applies only to longer reports.
    // Fewer than 2 × linhas rows by then means page 1 came before the printing pass ended.
    QVERIFY(total == 1 || impressasNaPrimeira < 2 * linhas); // a página 1 veio antes do fim
    QVERIFY(textosDaPrimeira.contains(QStringLiteral("Página: 1 de %1").arg(total)));
    // Closed early, exactly fechaNa pages arrive; otherwise all of them do, counted 1, 2, … in
    // order.
    const int chegaram = fechaNa > 0 ? fechaNa : total;
    QVector<int> esperadas;
    QStringList rotulosEsperados;
    for (int i = 1; i <= chegaram; ++i) {
        esperadas << i;
        rotulosEsperados << QStringLiteral("de %1").arg(i);
    }
    QCOMPARE(contagens, esperadas);
    QCOMPARE(rotulos, rotulosEsperados);
    QCOMPARE(concluiu, fechaNa == 0);
    QCOMPARE(pintadaNoFim, fechaNa == 0);
}

QTEST_MAIN(TstMotorRelatorio)
#include "tst_motorRelatorio.moc"

void TstMotorRelatorio::fonteEmBlocosIgualATabela_data()
{
    QTest::addColumn<QString>("textoPagina");
    QTest::addColumn<int>("inicios");
    // With only [PAGINA] a single pass is enough, so production starts once.
    QTest::newRow("sem total de páginas") << QStringLiteral("Página: [PAGINA]") << 1;
    // a contagem de páginas lê tudo uma vez e a impressão recomeça do zero
    QTest::newRow("com total de páginas") << QStringLiteral("Página [PAGINA] de [PAGINAS]") << 2;
}

// Linhas que chegam um bloco por vez dão o mesmo relatório que a tabela
// inteira: grupos que fecham na troca de bloco, rodapé com a linha anterior,
// somas e saldo; com o total de páginas, a produção recomeça para imprimir.
void TstMotorRelatorio::fonteEmBlocosIgualATabela()
{
    QFETCH(QString, textoPagina);
    QFETCH(int, inicios);
    MovimentosEmBlocos blocos;
    // The same report reads the whole table and the block source, so any difference comes from how
    // rows arrive.
    Relatorio daTabela = relatorioAgrupado(&blocos.todos), emBlocos = relatorioAgrupado(&blocos.fonte);
    // Both get the page text and a DATA field in the group footer, which must show the group's
    // last row after the next block has been read.
    for (Relatorio* r : {&daTabela, &emBlocos}) {
        r->textoPagina = textoPagina;
        r->grupos[0].rodape << campo("DATA", 60, 0, 25); // a última linha do grupo, já num bloco anterior
    }
    const Documento esperado = prepara(daTabela, kMomento);
    const Documento obtido = prepara(emBlocos, kMomento);
    // Compares printed pages and spreadsheet rows, including the BETA footer's date.
    QCOMPARE(textosDe(obtido), textosDe(esperado));
    QCOMPARE(textosDasLinhas(obtido), textosDasLinhas(esperado));
    QVERIFY(textosDe(obtido).contains("03/01/2014"));
    // Starts of production: one without the total, and two with it (counting pass, then printing
    // pass).
    QCOMPARE(blocos.inicios, inicios);
    // After a successful run, no source reports an error.
    QVERIFY(erroDasFontes({&emBlocos}).isEmpty());
}

// Uma leitura que para no meio não vira arquivo: o PDF e a planilha falham
// com o motivo e o arquivo que já existia fica como estava.
void TstMotorRelatorio::fonteEmBlocosQueFalha()
{
    MovimentosEmBlocos blocos;
    // The third block fails after one row and the empty block have been read.
    blocos.falhaNo = 3;
    const Relatorio r = relatorioAgrupado(&blocos.fonte);
    QTemporaryDir pasta;
    for (const QString nome : {QStringLiteral("r.pdf"), QStringLiteral("r.xlsx")}) {
        const QString arquivo = pasta.filePath(nome);
        QFile antigo(arquivo);
        // An 8-byte file is written first, to show that a failed write leaves the existing file
        // untouched.
        QVERIFY(antigo.open(QIODevice::WriteOnly) && antigo.write("anterior") == 8);
        antigo.close();
        QString erro;
        // Both writers take the list of reports and read the source themselves.
        const bool gravou = nome.endsWith(QLatin1String(".pdf")) ? gravaPdf({&r}, arquivo, &erro)
                                                                 : gravaXlsx({&r}, arquivo, &erro);
        QVERIFY(!gravou);
        QVERIFY2(erro.contains(QStringLiteral("conexão perdida")), qPrintable(erro));
        QVERIFY(antigo.open(QIODevice::ReadOnly));
        QCOMPARE(antigo.readAll(), QByteArray("anterior"));
    }
    // The failure is still reported by erroDasFontes after the writers return.
    QVERIFY(erroDasFontes({&r}).contains(QStringLiteral("conexão perdida")));
}

// A prévia guarda as páginas compactas: cada uma volta igual, com todo tipo
// de primitiva (texto fora do Latin-1, fonte, cor, fundo, imagem).
void TstMotorRelatorio::paginasGuardadasVoltamIguais()
{
    MovimentosEmBlocos blocos;
    Documento d = prepara(relatorioAgrupado(&blocos.todos), kMomento);
    Pagina especial;
    // A landscape page with one primitive of each kind. It holds text beyond Latin-1 at fractional
    // coordinates with all font flags and a colour, a filled rectangle with zero line width, and a
    // small image with one black pixel.
    especial.papel = QSizeF(297, 210);
    Primitiva texto;
    texto.texto = QStringLiteral("Ação — “aspas” … º ª € 😀");
    texto.retangulo = QRectF(10.125, 20.5, 80.333, 4.2);
    texto.fonte = Fonte{6.5, true, true, true};
    texto.alinha = Alinha::Direita;
    texto.cor = 0xff123456;
    Primitiva fundo;
    fundo.tipo = Primitiva::Tipo::Retangulo;
    fundo.retangulo = QRectF(0, 0, 50, 10);
    fundo.espessura = 0;
    fundo.fundo = 0xffeeeeee;
    Primitiva imagem;
    imagem.tipo = Primitiva::Tipo::Imagem;
    imagem.retangulo = QRectF(100, 100, 30, 30);
    imagem.imagem = QImage(21, 21, QImage::Format_RGB32);
    imagem.imagem.fill(Qt::white);
    imagem.imagem.setPixel(3, 4, qRgb(0, 0, 0));
    especial.itens << texto << fundo << imagem;
    // An empty default page is added too, so the store must also handle a page with no items.
    d.paginas << especial << Pagina();

    PaginasGuardadas guardadas;
    // Pages are stored one by one; the count, each paper size and each rebuilt page must match the
    // originals.
    for (const Pagina& p : d.paginas)
        guardadas.guarda(p);
    QCOMPARE(guardadas.tamanho(), d.paginas.size());
    for (int i = 0; i < d.paginas.size(); ++i) {
        QCOMPARE(guardadas.papel(i), d.paginas[i].papel);
        QVERIFY2(guardadas.pagina(i) == d.paginas[i], qPrintable(QString::number(i)));
    }
}

void TstMotorRelatorio::textoQueNaoCabe_data()
{
    QTest::addColumn<int>("alinha");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<double>("largura");
    QTest::addColumn<bool>("encolhe");
    QTest::addColumn<bool>("corta");
    // Alignments travel through the data table as int.
    const int esquerda = int(Alinha::Esquerda), direita = int(Alinha::Direita), centro = int(Alinha::Centro);
    // A number that fits keeps its size, right or centred numbers that are too wide shrink, and
    // left-aligned text is cut with an ellipsis instead.
    QTest::newRow("número que cabe") << direita << "1.234,56" << 20.0 << false << false;
    QTest::newRow("total maior que a coluna") << direita << "30.440.199,04" << 12.0 << true << false;
    QTest::newRow("centralizado maior que a coluna") << centro << "857.219.830" << 8.0 << true << false;
    QTest::newRow("texto à esquerda é cortado") << esquerda << "Óleo de Soja Degomado" << 15.0 << false << true;
}

// Número que não cabe na coluna encolhe (todos os dígitos, dentro dela);
// texto à esquerda continua cortado com "…"; o que cabe fica como está.
void TstMotorRelatorio::textoQueNaoCabe()
{
    QFETCH(int, alinha);
    QFETCH(QString, texto);
    QFETCH(double, largura);
    QFETCH(bool, encolhe);
    QFETCH(bool, corta);
    Primitiva p;
    p.texto = texto;
    // Box at x 50, 4 mm tall, with the width from the data row.
    p.retangulo = QRectF(50, 10, largura, 4);
    p.fonte.pontos = 8;
    p.alinha = Alinha(alinha);
    TextoDisposto d;
    dispoeTexto(p, d);
    // 8 points in millimetres: 8 × 25.4 / 72 ≈ 2.82. A smaller laid-out size means the text
    // shrank.
    const double mm = 8 * 25.4 / 72.0;
    QCOMPARE(d.tamanhoMm < mm, encolhe);
    // A last letter of U+2026 (ellipsis) means the text was cut.
    QCOMPARE(d.letras.back() == char32_t(0x2026), corta);
    // o número encolhido cabe na própria largura (fica o respiro até a vizinha)
    QVERIFY2(d.largura <= largura + (encolhe ? 1e-9 : 0.5 + 1e-9), qPrintable(QString::number(d.largura)));
    // Shrunk text must start inside the box; text that did not shrink may start up to 0.5 mm
    // before it.
    QVERIFY(d.x >= 50 - (encolhe ? 1e-9 : 0.5 + 1e-9));
    // Uncut text keeps one letter per character of the input.
    if (!corta)
        QCOMPARE(int(d.letras.size()), int(texto.size()));
}
