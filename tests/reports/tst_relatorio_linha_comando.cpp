// Relatórios pela linha de comando: filtros achados pelos rótulos da janela,
// códigos de saída, mensagens da janela na saída de erros, login e permissão.
#include "core/Configuracao.h"
#include "reports/RelatorioLinhaComando.h"
#include "reports/RelatorioListaRotas.h"
#include "reports/RelatorioRotas.h"
#include "reports/RelatorioVeiculos.h"
#include "reports/engine/PintorPagina.h"
#include "settlements/SelecaoMovimento.h"
#include "tests/AmbienteTelas.h"
#include "tests/UsuariosTeste.h"

#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

namespace {
// Minimal rows: vehicle 1 belongs to group CARRETAS, which the generated vehicles PDF must show,
// and transporter 1 has one January 2024 launch on route 1 for listarotas.
const char* const kCarga[] = {
    "insert into transportadores (ID_TRANSPORTADOR, NOME) values (1, 'TRANSP UM'), (2, 'TRANSP DOIS')",
    "insert into grupos (ID_GRUPO, DESCRICAO) values (1, 'CARRETAS')",
    "insert into veiculos (ID_VEICULO, ID_GRUPO, PLACA1, MARCA_MODELO, ID_EMPRESA) values "
    "(1, 1, 'ABC1234', 'VOLVO FH', 1), (2, 1, 'DEF5678', 'SCANIA R440', 2)",
    "insert into clientes (ID_CLIENTE, RAZAO) values (1, 'ALFA ALIMENTOS LTDA')",
    "insert into rotas (ID_ROTA, ID_CLIENTE, ORIGEM, DESTINO) values (1, 1, 'CURITIBA', 'SANTOS')",
    "insert into lancamentos (ID_LANCAMENTO, ID_TRANSPORTADOR, PLACA_FRETE, DATA_LANCAMENTO, ID_ROTA, ORIGEM, DESTINO)"
    " values (1, 1, 'ABC1234', '2024-01-05', 1, 'CURITIBA', 'SANTOS')"};

// Needs pdftotext on the PATH and writes its text to stdout ("-"). If the tool cannot start, the
// result is empty, so content checks fail instead of crashing.
QString textoPdf(const QString& arquivo)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}
}

class TstRelatorioLinhaComando : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void normaliza_data();
    void normaliza();
    void filtrosPelosRotulos();
    void saidas_data();
    void saidas();
    void escolhasDeListaECaixa_data();
    void escolhasDeListaECaixa();
    void mesmoPdfQueAJanela();
    void planilha();

private:
    // Captures both output streams in strings; either pointer may be null when the caller ignores
    // that stream.
    int roda(QStringList args, QString* saida = nullptr, QString* erros = nullptr);

    BancoTeste::AmbienteTelas m_amb;
    BancoTeste::UsuariosTeste m_usuarios;
    // Holds every generated file and is removed with the test object.
    QTemporaryDir m_pasta;
};

void TstRelatorioLinhaComando::initTestCase()
{
    RF_REQUER_SERVIDOR();
    QString erro;
    QVERIFY2(m_amb.inicia(QStringLiteral("linhacmd"), &erro), qPrintable(erro));
    QSqlQuery q(m_amb.dados->Conexao());
    for (const char* sql : kCarga)
        QVERIFY_SQL(q, exec(QString::fromUtf8(sql)));
    // Creates the users the rows log in as: admin with the password set in init, and visita, which
    // can log in but lacks permissions.
    QVERIFY2(m_usuarios.cria(*m_amb.dados, &erro), qPrintable(erro));
}

void TstRelatorioLinhaComando::cleanupTestCase()
{
    m_usuarios.encerra();
    m_amb.encerra();
}

void TstRelatorioLinhaComando::init()
{
    // The command line reads the password from RODAFRETE_SENHA. saidas changes it per row, so it
    // is reset to admin's before every test.
    qputenv("RODAFRETE_SENHA", "segredo");
}

int TstRelatorioLinhaComando::roda(QStringList args, QString* saida, QString* erros)
{
    QString o, e;
    QTextStream so(&o), se(&e);
    const int r = linhacomando::executa(args, so, se);
    // QTextStream buffers, so both streams are flushed before o and e are read.
    so.flush();
    se.flush();
    if (saida)
        *saida = o;
    if (erros)
        *erros = e;
    return r;
}

void TstRelatorioLinhaComando::normaliza_data()
{
    QTest::addColumn<QString>("rotulo");
    QTest::addColumn<QString>("nome");
    QTest::newRow("dois-pontos") << "Transportador:" << "transportador";
    QTest::newRow("acentos") << "Lançamentos:" << "lancamentos";
    // The leading space and the "$:" leave no dash; only the run between words becomes '-', and
    // "á" loses its accent.
    QTest::newRow("espacos e cifrão") << " Diárias R$:" << "diarias-r";
    QTest::newRow("palavras") << "Placa Veículo:" << "placa-veiculo";
    QTest::newRow("barra") << "Conhecimentos/Entradas:" << "conhecimentos-entradas";
}

void TstRelatorioLinhaComando::normaliza()
{
    QFETCH(QString, rotulo);
    QFETCH(QString, nome);
    QCOMPARE(linhacomando::normaliza(rotulo), nome);
}

void TstRelatorioLinhaComando::filtrosPelosRotulos()
{
    using T = linhacomando::Filtro::Tipo;
    // Encodes each filter as name=type/number of controls, so one QCOMPARE checks names, kinds,
    // widget counts and order together.
    auto resumo = [](TRelatorioBase* tela) {
        QStringList r;
        for (const auto& f : linhacomando::filtrosDa(tela))
            r << f.nome + QLatin1Char('=') + QString::number(int(f.tipo)) + QLatin1Char('/') + QString::number(f.controles.size());
        return r;
    };
    auto item = [](const char* nome, T tipo, int controles) {
        return QString::fromLatin1(nome) + QLatin1Char('=') + QString::number(int(tipo)) + QLatin1Char('/')
            + QString::number(controles);
    };
    TRelVeiculos veiculos;
    // The vehicles window yields only two filters, and the order follows the window's labels.
    QCOMPARE(resumo(&veiculos), QStringList({item("transportador", T::Pesquisa, 2), item("relatorio", T::Opcoes, 2)}));
    TRelListaRotas lista;
    QCOMPARE(resumo(&lista), QStringList({item("periodo", T::Periodo, 2), item("transportador", T::Pesquisa, 1),
                                 item("placa-veiculo", T::Pesquisa, 2)}));
    TRelRotas rotas;
    QCOMPARE(resumo(&rotas), QStringList({item("codigo", T::Intervalo, 2), item("origem", T::Texto, 1),
                                 item("destino", T::Texto, 1), item("cliente", T::Pesquisa, 2),
                                 item("somente-rotas-com-pedagio", T::Marca, 1), item("alteracao", T::Periodo, 2)}));
}

void TstRelatorioLinhaComando::saidas_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("senha");
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QString>("erro");
    const QString pdf = QStringLiteral("--pdf");
    const QString arq = QStringLiteral("@/s.pdf");
    // Exit codes seen here: 2 for usage and argument errors, 3 for login and permission, 1 when
    // the window itself refuses, and 0 when the file is written.
    QTest::newRow("sem argumentos") << QStringList{} << QByteArray("segredo") << 2 << "Uso: rodafrete relatorio";
    QTest::newRow("relatório desconhecido") << QStringList{"nada", pdf, arq} << QByteArray("segredo") << 2
                                            << "Relatório desconhecido: nada";
    QTest::newRow("sem destino") << QStringList{"veiculos", "--usuario", "admin"} << QByteArray("segredo") << 2
                                 << "Informe o destino";
    QTest::newRow("filtro desconhecido") << QStringList{"veiculos", "--motorista", "1", pdf, arq}
                                         << QByteArray("segredo") << 2 << "Filtro desconhecido: --motorista";
    QTest::newRow("opção inexistente") << QStringList{"veiculos", "--usuario", "admin", "--relatorio", "Por Cor", pdf, arq}
                                       << QByteArray("segredo") << 2 << "Valor inválido para --relatorio";
    QTest::newRow("sem usuário") << QStringList{"veiculos", pdf, arq} << QByteArray("segredo") << 3
                                 << "Informe o Usuário!";
    QTest::newRow("senha errada") << QStringList{"veiculos", "--usuario", "admin", pdf, arq} << QByteArray("outra")
                                  << 3 << "Senha Incorreta!";
    // visita logs in with its own password but has no access to this report.
    QTest::newRow("sem permissão") << QStringList{"veiculos", "--usuario", "visita", pdf, arq} << QByteArray("senha")
                                   << 3 << "Usuário sem permissão de acesso!";
    // "abc" passes argument parsing, so the window's own check reports the missing transporter on
    // stderr with code 1.
    QTest::newRow("código não numérico") << QStringList{"veiculos", "--usuario", "admin", "--transportador", "abc", pdf, arq}
                                         << QByteArray("segredo") << 1 << "ATENÇÃO: Informe o Transportador!";
    // Omitting a required search filter is also caught by the window, not by the parser.
    QTest::newRow("pesquisa obrigatória vazia") << QStringList{"listarotas", "--usuario", "admin", "--de", "01/01/2024",
                                                       "--ate", "31/01/2024", pdf, arq}
                                                << QByteArray("segredo") << 1 << "ATENÇÃO: Informe o Transportador!";
    // 31/02 is well formed but not a real date, so the window reports it with code 1.
    QTest::newRow("data inválida") << QStringList{"listarotas", "--usuario", "admin", "--transportador", "1", "--de",
                                          "31/02/2024", "--ate", "31/01/2024", pdf, arq}
                                   << QByteArray("segredo") << 1 << "ERRO: '31/02/2024' não é uma data válida";
    const QStringList lista{"listarotas", "--usuario", "admin", "--transportador", "1"};
    QTest::newRow("data ISO") << lista + QStringList{"--de", "2024-01-01", pdf, arq} << QByteArray("segredo") << 2
                              << "Valor inválido para --de: \"2024-01-01\" (esperado: dd/mm/aaaa)";
    // Any text after a valid date makes the whole value invalid at parse time.
    QTest::newRow("texto depois da data") << lista + QStringList{"--ate", "31/01/2024' or '1'='1", pdf, arq}
                                          << QByteArray("segredo") << 2 << "Valor inválido para --ate";
    QTest::newRow("data sem barras") << lista + QStringList{"--periodo", "010120241 a 31/01/2024", pdf, arq}
                                     << QByteArray("segredo") << 2 << "Valor inválido para --periodo";
    QTest::newRow("palavra como data") << lista + QStringList{"--de", "ontem", pdf, arq} << QByteArray("segredo") << 2
                                       << "Valor inválido para --de: \"ontem\"";
    // --de and --ate are merged into the --periodo filter, which is why the error names --periodo.
    QTest::newRow("período invertido") << lista + QStringList{"--de", "31/01/2024", "--ate", "01/01/2024", pdf, arq}
                                       << QByteArray("segredo") << 2
                                       << "Período invertido em --periodo: \"31/01/2024 a 01/01/2024\"";
    // The destination must be a regular file; a device node is refused with code 2.
    QTest::newRow("dispositivo como destino") << QStringList{"veiculos", "--usuario", "admin", pdf, "/dev/full"}
                                              << QByteArray("segredo") << 2 << "/dev/full: não é um arquivo comum";
    // Writing over the program's own configuration file is refused; saidas also checks that the
    // file's existence did not change.
    QTest::newRow("o .ini como destino") << QStringList{"veiculos", "--usuario", "admin", pdf, "@ini"}
                                         << QByteArray("segredo") << 2 << "arquivo do próprio programa";
    QTest::newRow("movimento de caixa sem o direito") << QStringList{"movcaixa", "--usuario", "visita", "--caixa", "1", pdf, arq}
                                                      << QByteArray("senha") << 3
                                                      << "Usuário sem permissão de acesso! (precisa do direito \"Movimento Caixa\")";
    QTest::newRow("movimento de tanque sem o direito") << QStringList{"movtanque", "--usuario", "visita", pdf, arq}
                                                       << QByteArray("senha") << 3 << "\"Movimento Tanque\"";
    // The report is also found by its window class name, and the option value is accepted in lower
    // case.
    QTest::newRow("gera") << QStringList{"TRelVeiculos", "--usuario", "admin", "--transportador", "1", "--relatorio",
                                 "por grupo", pdf, arq}
                          << QByteArray("segredo") << 0 << "";
}

void TstRelatorioLinhaComando::saidas()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, senha);
    QFETCH(int, codigo);
    QFETCH(QString, erro);
    const QString arquivo = m_pasta.filePath(QStringLiteral("s.pdf"));
    // Removes the file left by an earlier row, so the existence check reflects only this run.
    QFile::remove(arquivo);
    args.replaceInStrings(QStringLiteral("@/s.pdf"), arquivo);
    args.replaceInStrings(QStringLiteral("@ini"), caminhoArquivoConfiguracao());
    // Recorded first, so the check after the run proves the command neither created nor deleted
    // the configuration file.
    const bool iniExistia = QFile::exists(caminhoArquivoConfiguracao());
    qputenv("RODAFRETE_SENHA", senha);
    QString saida, erros;
    QCOMPARE(roda(args, &saida, &erros), codigo);
    QVERIFY2(erros.contains(erro), qPrintable(erros));
    // A file exists exactly when the code is 0: a failing run must leave no file.
    QCOMPARE(QFile::exists(arquivo), codigo == 0);
    QCOMPARE(QFile::exists(caminhoArquivoConfiguracao()), iniExistia);
    if (codigo == 0) {
        QVERIFY(erros.isEmpty());
        // CARRETAS comes from the group table, which shows that database content reached the PDF.
        QVERIFY(textoPdf(arquivo).contains(QStringLiteral("CARRETAS")));
    }
}

void TstRelatorioLinhaComando::escolhasDeListaECaixa_data()
{
    // Escolhas que a janela não faz por um rótulo: os locais do Por Rota e o
    // caixa ou tanque que a tela de movimento escolheria.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QString>("texto"); // na saída de erros, ou no PDF quando gerou
    // Added after the report-specific arguments; the PDF destination is appended in
    // escolhasDeListaECaixa.
    const QStringList periodo{"--usuario", "admin", "--de", "01/01/2024", "--ate", "31/01/2024"};
    QTest::newRow("locais") << QStringList{"porrota", "--transportador", "1", "--locais-selecionados", "1"} + periodo
                            << 0 << "Recebimento e Controle de Pedágios";
    QTest::newRow("sem locais") << QStringList{"porrota", "--transportador", "1"} + periodo << 1
                                << "ATENÇÃO: Selecione o Cliente!";
    QTest::newRow("local inexistente") << QStringList{"porrota", "--transportador", "1", "--locais-selecionados", "99"}
            + periodo << 2 << "Valor inválido para --locais-selecionados";
    QTest::newRow("caixa") << QStringList{"movcaixa", "--caixa", "4"} + periodo << 0 << "Caixa: CAIXA MATRIZ";
    QTest::newRow("sem caixa") << QStringList{"movcaixa"} + periodo << 1 << "ATENÇÃO: Selecione o Caixa!";
    // A caixa id that parses but has no row is a usage error (2), not a window refusal.
    QTest::newRow("caixa inexistente") << QStringList{"movcaixa", "--caixa", "5"} + periodo << 2 << "Caixa 5 não cadastrado";
    QTest::newRow("caixa não numérico") << QStringList{"movcaixa", "--caixa", "4x"} + periodo << 2
                                        << "Valor inválido para --caixa";
    QTest::newRow("tanque") << QStringList{"movtanque", "--tanque", "2"} + periodo << 0 << "Tanque: DIESEL";
}

void TstRelatorioLinhaComando::escolhasDeListaECaixa()
{
    QFETCH(QStringList, args);
    QFETCH(int, codigo);
    QFETCH(QString, texto);
    QSqlQuery q(m_amb.dados->Conexao());
    // "insert ignore" is used because this runs once per data row and the rows persist across
    // rows.
    QVERIFY_SQL(q, exec(QStringLiteral("insert ignore into caixas (ID_CAIXA, DESCRICAO, TIPO) values (4, 'CAIXA MATRIZ', 'D')")));
    QVERIFY_SQL(q, exec(QStringLiteral("insert ignore into tanques (ID_TANQUE, DESCRICAO) values (2, 'DIESEL')")));
    // Clears the process-wide caixa and tanque choices, so no row inherits one from an earlier
    // row; "sem caixa" depends on this.
    defineCaixaSelecionado({});
    defineTanqueSelecionado({});
    const QString arquivo = m_pasta.filePath(QStringLiteral("e.pdf"));
    QFile::remove(arquivo);
    QString saida, erros;
    QCOMPARE(roda(args << QStringLiteral("--pdf") << arquivo, &saida, &erros), codigo);
    if (codigo == 0)
        QVERIFY2(textoPdf(arquivo).contains(texto), qPrintable(textoPdf(arquivo)));
    else
        QVERIFY2(erros.contains(texto), qPrintable(erros));
}

void TstRelatorioLinhaComando::mesmoPdfQueAJanela()
{
    // A janela, preenchida à mão, e a linha de comando dão o mesmo texto.
    rel::Documento daJanela;
    TRelatorioBase::defineDestinoPrevia([&](const rel::Documento& d, TRelatorioBase*) { daJanela = d; });
    TRelListaRotas tela;
    const auto filtros = linhacomando::filtrosDa(&tela);
    // Indices follow the filtrosDa order checked in filtrosPelosRotulos: filter 0 is the period
    // with two line edits, and filter 1 is the transporter.
    static_cast<QLineEdit*>(filtros[0].controles[0])->setText(QStringLiteral("01/01/2024"));
    static_cast<QLineEdit*>(filtros[0].controles[1])->setText(QStringLiteral("31/01/2024"));
    static_cast<ComboPesquisa*>(filtros[1].controles[0])->defineValor(QStringLiteral("1"));
    QVERIFY(tela.gerar());
    TRelatorioBase::defineDestinoPrevia(nullptr);
    const QString janela = m_pasta.filePath(QStringLiteral("janela.pdf"));
    QVERIFY(rel::gravaPdf(daJanela, janela));

    const QString linha = m_pasta.filePath(QStringLiteral("linha.pdf"));
    QString saida, erros;
    QCOMPARE(roda({"listarotas", "--usuario", "admin", "--de", "1/1/2024", "--ate", "31/01/2024", "--transportador", "1",
                  "--placa-veiculo", "todos", "--pdf", linha},
                 &saida, &erros),
        0);
    // The command line reports the page count on stdout.
    QVERIFY2(saida.contains(QStringLiteral("1 página(s)")), qPrintable(saida + erros));
    // Removes dd/mm/yyyy hh:mm:ss stamps, which differ between the two runs.
    auto semHora = [](QString t) {
        return t.remove(QRegularExpression(QStringLiteral("\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d")));
    };
    const QString esperado = semHora(textoPdf(janela));
    QVERIFY(esperado.contains(QStringLiteral("CURITIBA")));
    QCOMPARE(semHora(textoPdf(linha)), esperado);
}

void TstRelatorioLinhaComando::planilha()
{
    // Relatório sem planilha na prévia: recusa com o motivo, sem arquivo.
    const QString arquivo = m_pasta.filePath(QStringLiteral("v.xlsx"));
    QString erros;
    // The vehicles report offers no spreadsheet, so --xlsx fails with code 2 before any file is
    // written.
    QCOMPARE(roda({"veiculos", "--usuario", "admin", "--transportador", "todos", "--xlsx", arquivo}, nullptr, &erros), 2);
    QVERIFY2(erros.contains(QStringLiteral("planilha")), qPrintable(erros));
    QVERIFY(!QFile::exists(arquivo));
}

QTEST_MAIN(TstRelatorioLinhaComando)
#include "tst_relatorio_linha_comando.moc"
