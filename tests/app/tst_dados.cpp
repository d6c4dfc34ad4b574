// Acesso a registros e módulo de dados sobre um banco real.
#include "core/Configuracao.h"
#include "core/DadosTabelas.h"
#include "app/Inicializacao.h"
#include "app/TelaConfiguracaoBanco.h"
#include "core/CursorConsulta.h"
#include "core/LeituraRapida.h"
#include "ui/TelaMensagem.h"
#include "tests/BancoTeste.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QSpinBox>
#include <QSqlRecord>
#include <QTimer>
#include <QTemporaryDir>

// Qt Test suite run against a real database server. m_dados is the application's data module under
// test, m_outra is a second, independent connection that writes rows behind the module's back and
// reads back what really reached the server, and m_mensagens collects every refusal text reported
// by datasets. Slots run in declaration order and some tests rely on rows left by earlier ones,
// such as the drivers (motoristas) used by refreshMantemPosicao.
class TstDados : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void proximoCodigo();
    void gravacoesVistasPorOutraConexao();
    void recusaDuplicadaMantemLinhaEGanhaNovoCodigo();
    void recusaSemMensagemNaoExiste_data();
    void recusaSemMensagemNaoExiste();
    void mascaraRecusadaAntesDoPost();
    void regraPagamento_data();
    void regraPagamento();
    void regraDetalheAcerto();
    void selecaoComParametrosOrdemLocalELocalizacao();
    void refreshMantemPosicao();
    void textoMostraErro_data();
    void textoMostraErro();
    void primeiraPartidaGravaIni();
    void primeiraPartidaSemPadroesPerguntaOBanco();
    void servidorInacessivel();
    void reconectaDepoisDeQueda();
    void reconexaoFalhaSemFecharNemPerder();
    void leituraRapidaIgualAoDriver();
    void ordemLocalPorTipo_data();
    void ordemLocalPorTipo();
    void alteracaoGravadaEntraNaOrdemENaBusca();
    void embuteSoDatasENumeros();
    void cursorIgualAoDriver();
    void cursorNaPropriaConexao();

private:
    void reconectaPrincipal();
    QString m_banco;
    std::unique_ptr<TDados> m_dados;
    QSqlDatabase m_outra;
    QStringList m_mensagens;
};

// Creates a throwaway database and opens the main module before the second connection "outra". It
// then installs a global reporter, so every dataset message lands in m_mensagens instead of a
// dialog.
void TstDados::initTestCase()
{
    RF_REQUER_SERVIDOR();
    QString erro;
    m_banco = BancoTeste::criaBanco(QStringLiteral("dados"), true, &erro);
    QVERIFY2(!m_banco.isEmpty(), qPrintable(erro));
    reconectaPrincipal();
    m_outra = BancoTeste::conecta(m_banco, QStringLiteral("outra"));
    QVERIFY(m_outra.isOpen());
    // The reporter captures this and stays installed for the whole run. cleanupTestCase never
    // removes it.
    ClientDataSet::defineRelatorGlobal([this](const QString& m) { m_mensagens << m; });
}

// Rebuilds the main module from scratch. Tests that destroy m_dados to make room for their own
// TDados call this at the end, so later tests find a connected module.
void TstDados::reconectaPrincipal()
{
    // The old module is destroyed before the new one is built, because the application keeps a
    // single connection, as noted in primeiraPartidaGravaIni.
    m_dados.reset();
    m_dados = std::make_unique<TDados>();
    m_dados->configura(BancoTeste::configuracao(m_banco));
    // A failure here records the test failure and returns only from this helper, so callers carry
    // on with an unconnected module.
    QVERIFY2(m_dados->conecta(), qPrintable(m_dados->ultimoErro()));
}

void TstDados::cleanupTestCase()
{
    // Teardown order matters: the module is dropped and the handle in m_outra is emptied before
    // removeDatabase, so no live handle still refers to "outra" when it is removed.
    m_dados.reset();
    m_outra = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("outra"));
    BancoTeste::apagaBanco(m_banco);
}

// Runs before every test function and every data row, so tests can demand exactly one message with
// QCOMPARE(size, 1).
void TstDados::init() { m_mensagens.clear(); }

// The next code is the highest existing code plus one, not the count plus one. On an empty table
// it gives 1; after inserting 3 and 41 it gives 42, where count + 1 would give 3. The rows are
// inserted through m_outra, which shows the module asks the server rather than a cache.
void TstDados::proximoCodigo()
{
    QCOMPARE(m_dados->ProximoCodigo(QStringLiteral("GRUPOS"), QStringLiteral("ID_GRUPO")), 1);
    QSqlQuery q(m_outra);
    QVERIFY_SQL(q, exec("INSERT INTO grupos (ID_GRUPO, DESCRICAO) VALUES (3,'A'),(41,'B')"));
    QCOMPARE(m_dados->ProximoCodigo(QStringLiteral("GRUPOS"), QStringLiteral("ID_GRUPO")), 42);
    // Empties the table so later tests that use GRUPOS start clean.
    QVERIFY_SQL(q, exec("DELETE FROM grupos"));
}

void TstDados::gravacoesVistasPorOutraConexao()
{
    ClientDataSet* cd = m_dados->cd(QStringLiteral("CDCaixa"));
    QVERIFY(cd && cd->open());
    cd->append();
    cd->setValue(QStringLiteral("ID_CAIXA"), 7);
    // The apostrophe and the double quotes check that text values are quoted correctly on insert.
    cd->setValue(QStringLiteral("DESCRICAO"), QStringLiteral("Caixa d'Água \"matriz\""));
    cd->setValue(QStringLiteral("TIPO"), QStringLiteral("D"));
    QVERIFY(cd->post());
    QSqlQuery q(m_outra);
    QVERIFY_SQL(q, exec("SELECT DESCRICAO, TIPO FROM caixas WHERE ID_CAIXA = 7"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("Caixa d'Água \"matriz\""));

    // Alteração grava só a coluna mudada, localizada pela chave.
    QVERIFY_SQL(q, exec("UPDATE caixas SET TIPO = 'C' WHERE ID_CAIXA = 7"));
    // At this point the server holds TIPO 'C' while the dataset still holds 'D'. If the update
    // sent every column, TIPO would go back to 'D'; the check that it is still 'C' proves that
    // only DESCRICAO was written.
    cd->edit();
    cd->setValue(QStringLiteral("DESCRICAO"), QStringLiteral("Caixa Filial"));
    QVERIFY(cd->post());
    QVERIFY_SQL(q, exec("SELECT DESCRICAO, TIPO FROM caixas WHERE ID_CAIXA = 7"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("Caixa Filial"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("C"));

    // Exclusão vai ao servidor na hora.
    QVERIFY(cd->remove());
    // A count of zero right after remove() shows the delete reached the server with no separate
    // apply step.
    QVERIFY_SQL(q, exec("SELECT COUNT(*) FROM caixas"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 0);
    QVERIFY(m_mensagens.isEmpty());
}

void TstDados::recusaDuplicadaMantemLinhaEGanhaNovoCodigo()
{
    // Simulates a race between two copies of the program. The code is taken first, then the other
    // connection inserts it, so the dataset's insert collides with it.
    ClientDataSet* cd = m_dados->cd(QStringLiteral("Tanque"));
    QVERIFY(cd->open());
    // Outra cópia do programa gravou o mesmo código antes.
    const int codigo = m_dados->ProximoCodigo(QStringLiteral("TANQUES"), QStringLiteral("ID_TANQUE"));
    QSqlQuery q(m_outra);
    QVERIFY_SQL(q, exec(QStringLiteral("INSERT INTO tanques VALUES (%1, 'Outro')").arg(codigo)));
    cd->append();
    cd->setValue(QStringLiteral("DESCRICAO"), QStringLiteral("Diesel S10"));
    cd->setValue(QStringLiteral("ID_TANQUE"), codigo);
    // The refusal must produce exactly one message carrying the server's duplicate-key text. The
    // dataset must also stay in insert mode with the typed description kept, so the user loses
    // nothing.
    QVERIFY(!cd->post());
    QCOMPARE(m_mensagens.size(), 1);
    QVERIFY(m_mensagens.first().startsWith(QStringLiteral("SQL Error: Duplicate entry")));
    QCOMPARE(cd->state(), ClientDataSet::Estado::Insercao);
    QCOMPARE(cd->value(QStringLiteral("DESCRICAO")).toString(), QStringLiteral("Diesel S10"));
    // Segunda tentativa com um novo código grava o que foi digitado.
    cd->setValue(QStringLiteral("ID_TANQUE"), m_dados->ProximoCodigo(QStringLiteral("TANQUES"), QStringLiteral("ID_TANQUE")));
    QVERIFY(cd->post());
    // Reading the highest code returns the row just written, which is the second attempt.
    QVERIFY_SQL(q, exec("SELECT DESCRICAO FROM tanques ORDER BY ID_TANQUE DESC LIMIT 1"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("Diesel S10"));
}

// Each row names a dataset and its key column. The test inserts the same key twice and expects the
// second post to be refused.
void TstDados::recusaSemMensagemNaoExiste_data()
{
    QTest::addColumn<QString>("objeto");
    QTest::addColumn<QString>("chave");
    QTest::newRow("acerto") << "LctoAcerto" << "ID_LCTO_ACERTO";
    QTest::newRow("caixa") << "LctoCaixa" << "ID_LCTO_CAIXA";
}

void TstDados::recusaSemMensagemNaoExiste()
{
    // Tabelas que antes silenciavam recusas também avisam: nada finge que gravou.
    QFETCH(QString, objeto);
    QFETCH(QString, chave);
    ClientDataSet* cd = m_dados->cd(objeto);
    QVERIFY(cd && cd->open());
    cd->append();
    cd->setValue(chave, 1);
    // The first post with key 1 succeeds and stays in the table. The second append with the same
    // key must fail with exactly one message.
    QVERIFY(cd->post());
    cd->append();
    cd->setValue(chave, 1);
    QVERIFY(!cd->post());
    QCOMPARE(m_mensagens.size(), 1);
    // cancel() takes the dataset out of insert mode, so later tests that reuse the same dataset
    // start from browse.
    cd->cancel();
}

// The phone number "11 3456-7890" is refused: post returns false, one message quotes the bad value
// and the row stays in insert mode. The same row with "(11)3456-7890" is then accepted and stored
// exactly as typed.
void TstDados::mascaraRecusadaAntesDoPost()
{
    ClientDataSet* cd = m_dados->cd(QStringLiteral("Cliente"));
    QVERIFY(cd->open());
    cd->append();
    cd->setValue(QStringLiteral("ID_CLIENTE"), 1);
    cd->setValue(QStringLiteral("FONE"), QStringLiteral("11 3456-7890"));
    QVERIFY(!cd->post());
    QCOMPARE(m_mensagens.size(), 1);
    QVERIFY(m_mensagens.first().contains(QStringLiteral("11 3456-7890")));
    QCOMPARE(cd->state(), ClientDataSet::Estado::Insercao);
    cd->setValue(QStringLiteral("FONE"), QStringLiteral("(11)3456-7890"));
    QVERIFY(cd->post());
    QSqlQuery q(m_outra);
    QVERIFY_SQL(q, exec("SELECT FONE FROM clientes WHERE ID_CLIENTE = 1"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("(11)3456-7890"));

    // Linha antiga fora da máscara: editar outro campo não é barrado por ela.
    QVERIFY_SQL(q, exec("UPDATE clientes SET CNPJ = '123' WHERE ID_CLIENTE = 1"));
    // refresh() pulls the CNPJ '123' written by the other connection, and locate() puts the
    // dataset back on client 1.
    QVERIFY(cd->refresh());
    QVERIFY(cd->locate(QStringLiteral("ID_CLIENTE"), 1));
    cd->edit();
    cd->setValue(QStringLiteral("RAZAO"), QStringLiteral("Cliente Antigo"));
    // Editing only RAZAO is accepted although CNPJ '123' is outside the mask, so only fields that
    // were changed are checked. Changing CNPJ to '1234' is then refused.
    QVERIFY(cd->post());
    cd->edit();
    cd->setValue(QStringLiteral("CNPJ"), QStringLiteral("1234"));
    QVERIFY(!cd->post());
    cd->cancel();
}

// Payment rule worked through with a total of 1234.56. PAGO "N" or empty stores VALOR_PAGO as null
// even when 50 was typed. PAGO "S" with no value stores the total, 1234.56. PAGO "S" with 1000
// keeps 1000.
void TstDados::regraPagamento_data()
{
    QTest::addColumn<QString>("pago");
    QTest::addColumn<QVariant>("valorPago");
    QTest::addColumn<QVariant>("esperado");
    QTest::newRow("não pago limpa") << "N" << QVariant(50.0) << QVariant();
    QTest::newRow("vazio conta como não") << "" << QVariant(50.0) << QVariant();
    QTest::newRow("pago sem valor leva o total") << "S" << QVariant() << QVariant(1234.56);
    QTest::newRow("pago com valor mantém") << "S" << QVariant(1000.0) << QVariant(1000.0);
}

void TstDados::regraPagamento()
{
    QFETCH(QString, pago);
    QFETCH(QVariant, valorPago);
    QFETCH(QVariant, esperado);
    ClientDataSet* cd = m_dados->cd(QStringLiteral("Conhecimento"));
    // The dataset stays open across data rows, so it is opened only on the first row. Each row
    // takes a fresh key from ProximoCodigo.
    QVERIFY(cd->isOpen() || cd->open());
    cd->append();
    const int id = m_dados->ProximoCodigo(QStringLiteral("CONHECIMENTOS"), QStringLiteral("ID_CONHECIMENTO"));
    cd->setValue(QStringLiteral("ID_CONHECIMENTO"), id);
    cd->setValue(QStringLiteral("TOTAL_PRESTACAO"), 1234.56);
    cd->setValue(QStringLiteral("PAGO"), pago);
    cd->setValue(QStringLiteral("VALOR_PAGO"), valorPago);
    QVERIFY(cd->post());
    QSqlQuery q(m_outra);
    QVERIFY_SQL(q, exec(QStringLiteral("SELECT VALOR_PAGO FROM conhecimentos WHERE ID_CONHECIMENTO = %1").arg(id)));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).isNull(), esperado.isNull());
    if (!esperado.isNull())
        QCOMPARE(q.value(0).toDouble(), esperado.toDouble());
}

// The master entry with key 50 is posted first, and the detail rows must take that key. The
// totaisAcerto hook is counted to see when the master's totals are recalculated.
void TstDados::regraDetalheAcerto()
{
    ClientDataSet* acerto = m_dados->cd(QStringLiteral("LctoAcerto"));
    ClientDataSet* vale = m_dados->cd(QStringLiteral("LctoAcertoVale"));
    QVERIFY(acerto->isOpen() || acerto->open());
    QVERIFY(vale->open());
    acerto->append();
    acerto->setValue(QStringLiteral("ID_LCTO_ACERTO"), 50);
    QVERIFY(acerto->post());
    int totais = 0;
    m_dados->totaisAcerto = [&totais] { ++totais; };

    vale->append();
    // With nothing typed, the post fills the detail code with 1, the first free code, and the
    // master key with 50 from the current master.
    QVERIFY(vale->post());
    QCOMPARE(vale->value(QStringLiteral("ID_LCTO_ACERTOS_VALES")).toInt(), 1);
    QCOMPARE(vale->value(QStringLiteral("ID_LCTO_ACERTO")).toInt(), 50);
    // Código já preenchido é mantido, mas o acerto vem sempre do atual.
    vale->append();
    vale->setValue(QStringLiteral("ID_LCTO_ACERTOS_VALES"), 9);
    vale->setValue(QStringLiteral("ID_LCTO_ACERTO"), 3);
    QVERIFY(vale->post());
    QCOMPARE(vale->value(QStringLiteral("ID_LCTO_ACERTOS_VALES")).toInt(), 9);
    QCOMPARE(vale->value(QStringLiteral("ID_LCTO_ACERTO")).toInt(), 50);
    // The hook ran after each of the two posts and then again after the delete, giving 1, 2 and 3.
    QCOMPARE(totais, 2);
    QVERIFY(vale->remove());
    QCOMPARE(totais, 3);
    // The hook captures the local totais by reference, so it must be cleared before that variable
    // goes out of scope.
    m_dados->totaisAcerto = nullptr;
}

// The parameter value looks like SQL injection. Bound as text it is just a name no driver has, so
// all 4 rows pass NOME <> value. Spliced into the SQL it would change the condition instead.
void TstDados::selecaoComParametrosOrdemLocalELocalizacao()
{
    QSqlQuery q(m_outra);
    QVERIFY_SQL(q, exec("INSERT INTO motoristas (ID_MOTORISTA, NOME) VALUES (1,'Zélia'),(2,'ana'),(3,'Bruno'),(4,'Antônio')"));
    ClientDataSet* cd = m_dados->cd(QStringLiteral("Motorista"));
    cd->setCommandText(QStringLiteral("select * from motoristas where NOME <> :Nome order by ID_MOTORISTA"));
    cd->setParam(QStringLiteral("Nome"), QStringLiteral("Bruno' OR '1'='1"));
    QVERIFY(cd->open());
    QCOMPARE(cd->recordCount(), 4); // o texto vai como parâmetro, não como SQL
    // setParam accepts the name with or without the leading colon: "Nome" and ":Nome" reach the
    // same parameter.
    cd->setParam(QStringLiteral(":Nome"), QStringLiteral("Bruno"));
    QVERIFY(cd->open());
    QCOMPARE(cd->recordCount(), 3);
    // Local ordering ignores case and accents: "ana" < "Antônio" < "Zélia", although a byte
    // comparison would put the uppercase letters first.
    cd->ordenaLocal({QStringLiteral("NOME")});
    QStringList nomes;
    for (cd->first(); !cd->eof(); cd->next())
        nomes << cd->value(QStringLiteral("NOME")).toString();
    QCOMPARE(nomes, (QStringList{"ana", "Antônio", "Zélia"}));
    // The outcomes show how the two flags behave. With both set, "ANT" finds Antônio (id 4).
    // Clearing the second flag makes "ANT" fail, and with both cleared "an" does not match "ana".
    QVERIFY(cd->locate(QStringLiteral("NOME"), QStringLiteral("ANT"), true, true));
    QCOMPARE(cd->value(QStringLiteral("ID_MOTORISTA")).toInt(), 4);
    QVERIFY(!cd->locate(QStringLiteral("NOME"), QStringLiteral("ANT"), true, false));
    QVERIFY(!cd->locate(QStringLiteral("NOME"), QStringLiteral("an"), false, false));
    QVERIFY(cd->locate(QStringLiteral("ID_MOTORISTA"), 1));
    QCOMPARE(cd->value(QStringLiteral("NOME")).toString(), QStringLiteral("Zélia"));
    // Puts back the default select, so later tests that use "Motorista" are not left with this
    // filter and parameter.
    cd->restauraSelecaoPadrao();
}

void TstDados::refreshMantemPosicao()
{
    // Relies on the 4 drivers left by the previous test. Id 0 is inserted ahead of the current
    // row, and after refresh() the dataset must still be on id 3 with 5 rows in total.
    ClientDataSet* cd = m_dados->cd(QStringLiteral("Motorista"));
    QVERIFY(cd->open());
    QVERIFY(cd->locate(QStringLiteral("ID_MOTORISTA"), 3));
    QSqlQuery q(m_outra);
    QVERIFY_SQL(q, exec("INSERT INTO motoristas (ID_MOTORISTA, NOME) VALUES (0,'Primeiro')"));
    QVERIFY(cd->refresh());
    QCOMPARE(cd->value(QStringLiteral("ID_MOTORISTA")).toInt(), 3);
    QCOMPARE(cd->recordCount(), 5);
}

// Only the exact "gone away" text is replaced by the reconnect advice. The same text with a suffix
// such as " (2006)" is shown as it is, as is any other error.
void TstDados::textoMostraErro_data()
{
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("mostrado");
    QTest::newRow("conexão perdida") << "SQL Error: MySQL server has gone away"
                                     << "Falha na Conexão com o Banco de Dados! Clique em Reconectar!";
    QTest::newRow("contém mas não é igual") << "SQL Error: MySQL server has gone away (2006)"
                                            << "SQL Error: MySQL server has gone away (2006)";
    QTest::newRow("outra") << "SQL Error: Duplicate entry '1' for key 'PRIMARY'"
                           << "SQL Error: Duplicate entry '1' for key 'PRIMARY'";
}

void TstDados::textoMostraErro()
{
    QFETCH(QString, mensagem);
    QFETCH(QString, mostrado);
    // The leading :: selects the free function, which this slot of the same name would otherwise
    // hide.
    QCOMPARE(::textoMostraErro(mensagem), mostrado);
    QStringList vistas;
    QString titulo;
    // The observer receives the title and lines instead of a dialog being shown. It is removed
    // right after, because it captures locals by reference.
    defineObservadorMensagens([&](const QString& t, const QStringList& l) { titulo = t; vistas = l; });
    MostraErro(mensagem);
    defineObservadorMensagens(nullptr);
    QCOMPARE(titulo, QStringLiteral("ERRO"));
    QCOMPARE(vistas, QStringList{mostrado});
}

// Environment variables supply the defaults for a first start. Given a path with no ini file,
// DataModuleCreate connects and writes the file.
void TstDados::primeiraPartidaGravaIni()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("rodafrete.ini"));
    const Configuracao alvo = BancoTeste::configuracao(m_banco);
    // The main module is dropped first so the local TDados can own the application's single
    // connection.
    m_dados.reset(); // a conexão da aplicação é uma só
    qputenv("RODAFRETE_HOSTNAME", alvo.hostName.toUtf8());
    qputenv("RODAFRETE_DATABASE", alvo.dataBase.toUtf8());
    qputenv("RODAFRETE_USER_NAME", alvo.userName.toUtf8());
    qputenv("RODAFRETE_PASSWORD", alvo.passWord.toUtf8());
    TDados dados;
    QVERIFY(DataModuleCreate(dados, ini));
    QVERIFY(dados.conectado());
    QFile f(ini);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(f.readAll());
    for (const char* secao : {"[HostName]", "[DataBase]", "[User_Name]", "[PassWord]"})
        QVERIFY2(texto.contains(QLatin1String(secao)), secao);
    // This is skipped for an empty password, because an empty string is found in any text.
    if (!alvo.passWord.isEmpty())
        QVERIFY(!texto.contains(alvo.passWord));
    // The stored password must be uppercase hex followed by CRLF. An even length follows from each
    // byte being written as two digits.
    const QRegularExpression hex(QStringLiteral("PassWord=([0-9A-F]*)\r\n"));
    const auto m = hex.match(texto);
    QVERIFY(m.hasMatch());
    QCOMPARE(m.captured(1).size() % 2, 0);
    // Group and other read bits must both be clear, so the file is readable only by its owner.
    QCOMPARE(f.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    QCOMPARE(leConfiguracao(ini).passWord, alvo.passWord);
    reconectaPrincipal();
    // The variables are removed so that the next test starts with no defaults in the environment.
    for (const char* v : {"RODAFRETE_HOSTNAME", "RODAFRETE_DATABASE", "RODAFRETE_USER_NAME", "RODAFRETE_PASSWORD"})
        qunsetenv(v);
}

// Instalado pelo pacote não há padrões no ambiente: a janela pergunta onde
// está o banco, recusa campo obrigatório vazio e grava o que foi informado.
void TstDados::primeiraPartidaSemPadroesPerguntaOBanco()
{
    // Without defaults, DataModuleCreate opens the database settings dialog as a modal window.
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("rodafrete.ini"));
    const Configuracao alvo = BancoTeste::configuracao(m_banco);
    for (const char* v : {"RODAFRETE_HOSTNAME", "RODAFRETE_DATABASE", "RODAFRETE_USER_NAME", "RODAFRETE_PASSWORD"})
        qunsetenv(v);
    m_dados.reset();
    QStringList recusas;
    defineObservadorMensagens([&](const QString&, const QStringList& l) { recusas << l; });
    // A zero-delay timer fires inside the modal dialog's own event loop, so it can find the dialog
    // through activeModalWidget() and fill it in. A QVERIFY failing inside this lambda returns
    // only from the lambda.
    QTimer::singleShot(0, [&] {
        auto* janela = qobject_cast<TFConfiguracaoBanco*>(QApplication::activeModalWidget());
        QVERIFY(janela);
        janela->EdtServidor->setText(alvo.host());
        janela->EdtPorta->setValue(alvo.porta());
        janela->EdtBanco->setText(alvo.dataBase);
        janela->EdtUsuario->clear();
        // accept() with an empty user must show "Informe o Usuário!" and leave the dialog open.
        // The second accept(), with user and password filled in, closes it.
        janela->accept(); // sem usuário: recusa e fica aberta
        QCOMPARE(recusas, QStringList{QStringLiteral("Informe o Usuário!")});
        QVERIFY(janela->isVisible());
        janela->EdtUsuario->setText(alvo.userName);
        janela->EdtSenha->setText(alvo.passWord);
        janela->accept();
    });
    {
        // The scope destroys this TDados, releasing the single connection before the ini file is
        // read back and reconectaPrincipal runs.
        TDados dados;
        QVERIFY(DataModuleCreate(dados, ini));
        QVERIFY(dados.conectado());
    }
    defineObservadorMensagens(nullptr);
    const Configuracao gravada = leConfiguracao(ini);
    QCOMPARE(gravada.host(), alvo.host());
    QCOMPARE(gravada.porta(), alvo.porta());
    QCOMPARE(gravada.userName, alvo.userName);
    QCOMPARE(gravada.passWord, alvo.passWord);
    reconectaPrincipal();
}

void TstDados::servidorInacessivel()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("rodafrete.ini"));
    Configuracao c = BancoTeste::configuracao(m_banco);
    // hostName carries host and port together, as host() and porta() read them apart. Port 1 has
    // no server, so the connection is refused.
    c.hostName = QStringLiteral("127.0.0.1:1"); // porta fechada
    QVERIFY(gravaConfiguracao(ini, c));
    QString titulo;
    QStringList linhas;
    defineObservadorMensagens([&](const QString& t, const QStringList& l) { titulo = t; linhas = l; });
    m_dados.reset();
    {
        TDados dados;
        QVERIFY(!DataModuleCreate(dados, ini));
    }
    defineObservadorMensagens(nullptr);
    // Reconnects before the QCOMPAREs, because a failed comparison returns at once and would
    // otherwise leave later tests with no module.
    reconectaPrincipal();
    QCOMPARE(titulo, QStringLiteral("Erro ao Inicializar Sistema!"));
    QCOMPARE(linhas.size(), 1);
    // The single line passes on the driver's own error text, checked loosely by the word
    // "connect".
    QVERIFY2(linhas.first().contains(QStringLiteral("connect"), Qt::CaseInsensitive), qPrintable(linhas.first()));
}

void TstDados::reconectaDepoisDeQueda()
{
    ClientDataSet* cd = m_dados->cd(QStringLiteral("Grupo"));
    QVERIFY(cd->open());
    // QManut runs on the main connection, so CONNECTION_ID() returns the server thread that the
    // other connection then kills.
    QSqlQuery id = m_dados->QManut();
    QVERIFY_SQL(id, exec("SELECT CONNECTION_ID()"));
    QVERIFY(id.next());
    QSqlQuery mata(m_outra);
    QVERIFY_SQL(mata, exec(QStringLiteral("KILL CONNECTION %1").arg(id.value(0).toLongLong())));
    cd->append();
    cd->setValue(QStringLiteral("ID_GRUPO"), 77);
    QVERIFY(!cd->post()); // a queda aparece como recusa, nada finge que gravou
    // The killed connection shows up as exactly one raw "gone away" message, with the dataset
    // still holding the pending insert.
    QCOMPARE(m_mensagens, QStringList{QStringLiteral("SQL Error: MySQL server has gone away")});
    QVERIFY(ReconectarWeb(*m_dados));
    // After ReconectarWeb the same pending row is posted again without being retyped, and exactly
    // one copy reaches the server.
    QVERIFY(cd->post());
    QSqlQuery q(m_outra);
    QVERIFY_SQL(q, exec("SELECT COUNT(*) FROM grupos WHERE ID_GRUPO = 77"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 1);
}

// Servidor fora do ar: o aviso é em português, o programa não termina, o
// usuário tenta de novo, copia o que digitou e desiste; a conexão volta depois.
void TstDados::reconexaoFalhaSemFecharNemPerder()
{
    Configuracao fora = BancoTeste::configuracao(m_banco);
    fora.hostName = QStringLiteral("127.0.0.1:1"); // porta sem servidor
    m_dados->configura(fora);
    QStringList avisos;
    // Scripted answers: each prompt takes the next one, so the three prompts are try again, copy
    // text and give up.
    QList<EscolhaReconexao> respostas{EscolhaReconexao::TentarDeNovo, EscolhaReconexao::CopiarTexto,
                                      EscolhaReconexao::Desistir};
    defineRespostaReconexao([&](const QString& aviso) {
        avisos << aviso;
        return respostas.takeFirst();
    });
    int leituras = 0;
    // The reader lambda supplies the text the user had typed. It is read twice, and the copied
    // text must end up on the clipboard.
    const bool ok = ReconectarWeb(*m_dados, [&] {
        ++leituras;
        return QStringLiteral("Cadastro de Grupos\nDescrição: GRUPO NOVO");
    });
    defineRespostaReconexao(nullptr);
    QVERIFY(!ok);
    QCOMPARE(avisos.size(), 3);
    QCOMPARE(leituras, 2); // uma por tentativa que falhou
    QVERIFY(avisos.first().startsWith(QStringLiteral("O servidor do banco de dados não está respondendo.")));
    // The warning shown to the user must not leak driver wording such as "connect" or "QMYSQL".
    QVERIFY2(!avisos.first().contains(QStringLiteral("connect")) && !avisos.first().contains(QStringLiteral("QMYSQL")),
             qPrintable(avisos.first()));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Cadastro de Grupos\nDescrição: GRUPO NOVO"));
    QVERIFY(!m_dados->conectado());
    // Restores the real settings and reconnects, so the tests that follow have a working module.
    m_dados->configura(BancoTeste::configuracao(m_banco));
    QVERIFY(ReconectarWeb(*m_dados));
}

void TstDados::leituraRapidaIgualAoDriver()
{
    QSqlQuery q(m_outra);
    // Row 1 fills every kind of column, including an accent and a newline; row 2 leaves them null.
    // Both filters below select both rows, so the two reads can be compared row by row.
    QVERIFY_SQL(q, exec("INSERT INTO lancamentos (ID_LANCAMENTO, DATA_LANCAMENTO, VALOR_TRANSP, KM_SAIDA, ORIGEM, OBSERVACAO) "
                        "VALUES (1, '2026-03-05', 707.11, 120, 'São Paulo', 'linha\nnova'), (2, '2026-03-06', NULL, NULL, NULL, NULL)"));
    ClientDataSet* cd = m_dados->cd(QStringLiteral("Lancamento"));
    auto abre = [cd](const QString& filtro, const QVariant& valor) {
        cd->setCommandText(QStringLiteral("select * from lancamentos where ") + filtro + QStringLiteral(" order by id_lancamento"));
        cd->setParam(QStringLiteral("p"), valor);
        return cd->open();
    };
    // Data vai embutida (caminho rápido); texto vai como parâmetro pelo driver.
    QVERIFY(abre(QStringLiteral("DATA_LANCAMENTO >= :p"), QDate(2026, 1, 1)));
    QVector<QVector<QVariant>> rapido;
    for (cd->first(); !cd->eof(); cd->next()) {
        QVector<QVariant> l;
        for (const CampoDef& c : cd->definicao().campos)
            l << cd->value(c.nome);
        rapido << l;
    }
    // The text parameter goes through the driver. Each field must match the fast read in
    // null-ness, in value and in variant type.
    QVERIFY(abre(QStringLiteral("COALESCE(ORIGEM, '') <> :p"), QStringLiteral("x")));
    QCOMPARE(cd->recordCount(), rapido.size());
    int r = 0;
    for (cd->first(); !cd->eof(); cd->next(), ++r)
        for (size_t i = 0; i < cd->definicao().campos.size(); ++i) {
            const QVariant v = cd->value(cd->definicao().campos[i].nome);
            const QByteArray onde = cd->definicao().campos[i].nome.toUtf8();
            QVERIFY2(v.isNull() == rapido[r][int(i)].isNull(), onde);
            if (!v.isNull())
                QVERIFY2(v == rapido[r][int(i)] && v.typeId() == rapido[r][int(i)].typeId(), onde);
        }
    // Puts back the default select and empties the table for the ordering tests.
    cd->restauraSelecaoPadrao();
    QVERIFY_SQL(q, exec("DELETE FROM lancamentos"));
}

namespace {
// Viagens com texto, data e valor cobrindo nulo, vazio, acento e caixa.
void insereViagensDeOrdem(QSqlDatabase& db)
{
    QSqlQuery q(db);
    // The table is emptied first, so every data row and test starts from the same five rows.
    QVERIFY_SQL(q, exec("DELETE FROM lancamentos"));
    QVERIFY_SQL(q, exec("INSERT INTO lancamentos (ID_LANCAMENTO, ORIGEM, DATA_LANCAMENTO, VALOR_TRANSP) VALUES "
                        "(1, 'bravo', '2026-03-02', 10.5), (2, NULL, '2026-03-01', NULL), (3, 'Álamo', NULL, 3), "
                        "(4, 'alfa', '2026-03-03', -1), (5, '', '2026-03-01', 7)"));
}

// Walks the whole dataset from first() and leaves it at eof.
QList<int> idsNaOrdem(ClientDataSet* cd)
{
    QList<int> ids;
    for (cd->first(); !cd->eof(); cd->next())
        ids << cd->value(QStringLiteral("ID_LANCAMENTO")).toInt();
    return ids;
}
}

void TstDados::ordemLocalPorTipo_data()
{
    // A "-" before a column name sorts that column in descending order.
    QTest::addColumn<QStringList>("colunas");
    QTest::addColumn<QList<int>>("esperado");
    // Vazios (nulo ou texto vazio) primeiro; textos pela colação, sem caixa.
    QTest::newRow("texto") << QStringList{"ORIGEM"} << QList<int>{2, 5, 3, 4, 1};
    // Descending: bravo 1, alfa 4, Álamo 3, then the two empties. The empties stay in order 2, 5,
    // so equal keys keep their order rather than being reversed.
    QTest::newRow("texto decrescente") << QStringList{"-ORIGEM"} << QList<int>{1, 4, 3, 2, 5};
    // A null date sorts first (3). Rows dated 2026-03-01 are ordered by descending key (5, 2),
    // then come 1 and 4.
    QTest::newRow("data e chave") << QStringList{"DATA_LANCAMENTO", "-ID_LANCAMENTO"} << QList<int>{3, 5, 2, 1, 4};
    // Numeric order, null first: null (2), -1 (4), 3 (3), 7 (5), 10.5 (1). A text order would put
    // 10.5 before 3.
    QTest::newRow("valor") << QStringList{"VALOR_TRANSP"} << QList<int>{2, 4, 3, 5, 1};
}

void TstDados::ordemLocalPorTipo()
{
    QFETCH(QStringList, colunas);
    QFETCH(QList<int>, esperado);
    insereViagensDeOrdem(m_outra);
    ClientDataSet* cd = m_dados->cd(QStringLiteral("Lancamento"));
    QVERIFY(cd->open());
    QVERIFY(cd->locate(QStringLiteral("ID_LANCAMENTO"), 3));
    cd->ordenaLocal(colunas);
    // The current row is id 3 both before and after sorting.
    QCOMPARE(cd->value(QStringLiteral("ID_LANCAMENTO")).toInt(), 3); // a posição segue a linha
    QCOMPARE(idsNaOrdem(cd), esperado);
    // close() makes the next data row reopen the dataset with the freshly inserted rows.
    cd->close();
}

void TstDados::alteracaoGravadaEntraNaOrdemENaBusca()
{
    insereViagensDeOrdem(m_outra);
    ClientDataSet* cd = m_dados->cd(QStringLiteral("Lancamento"));
    QVERIFY(cd->open());
    QVERIFY(cd->locate(QStringLiteral("ID_LANCAMENTO"), 4));
    // The values are set on a browsed row without calling edit(), and the post still succeeds.
    // "1.234,5" in Brazilian format is stored as the double 1234.5.
    cd->setValue(QStringLiteral("ORIGEM"), QStringLiteral("Zulu"));
    cd->setValue(QStringLiteral("VALOR_TRANSP"), QStringLiteral("1.234,5"));
    QVERIFY(cd->post());
    cd->append();
    cd->setValue(QStringLiteral("ID_LANCAMENTO"), 6);
    cd->setValue(QStringLiteral("ORIGEM"), QStringLiteral("Ágata"));
    QVERIFY(cd->post());
    cd->ordenaLocal({QStringLiteral("ORIGEM")});
    // The new and changed rows take their place without a reopen: the empties 2 and 5, then Ágata
    // 6 ("aga" < "ala"), Álamo 3, bravo 1 and Zulu 4.
    QCOMPARE(idsNaOrdem(cd), (QList<int>{2, 5, 6, 3, 1, 4}));
    QVERIFY(cd->locate(QStringLiteral("ORIGEM"), QStringLiteral("zu"), true, true));
    QCOMPARE(cd->value(QStringLiteral("ID_LANCAMENTO")).toInt(), 4);
    QCOMPARE(cd->value(QStringLiteral("VALOR_TRANSP")).typeId(), int(QMetaType::Double));
    QCOMPARE(cd->value(QStringLiteral("VALOR_TRANSP")).toDouble(), 1234.5);
    // Columns that were not touched keep their values after the post.
    QCOMPARE(cd->value(QStringLiteral("DATA_LANCAMENTO")).toDate(), QDate(2026, 3, 3));
    QVERIFY(cd->locate(QStringLiteral("ORIGEM"), QStringLiteral("ágata")));
    QCOMPARE(cd->value(QStringLiteral("ID_LANCAMENTO")).toInt(), 6);
    QVERIFY(cd->value(QStringLiteral("DATA_LANCAMENTO")).isNull());
    QVERIFY(cd->remove());
    // The deleted row 6 drops out of the local order at once.
    QCOMPARE(idsNaOrdem(cd), (QList<int>{2, 5, 3, 1, 4}));
    cd->close();
    QSqlQuery q(m_outra);
    QVERIFY_SQL(q, exec("DELETE FROM lancamentos"));
}

void TstDados::embuteSoDatasENumeros()
{
    // Date and number parameters are written into the SQL: dates as 'yyyy-MM-dd', integers bare.
    // The ':Data1' inside quotes is a string literal and is left untouched.
    QString sql = QStringLiteral("select * from t where d >= :Data1 and d <= :data2 and x = ':Data1' and n = :n");
    QVERIFY(LeituraRapida::embuteParametros(&sql, {{QStringLiteral(":Data1"), QDate(2026, 1, 2)},
                                                   {QStringLiteral(":data2"), QDate(2026, 2, 3)},
                                                   {QStringLiteral(":n"), 42}}));
    QCOMPARE(sql, QStringLiteral("select * from t where d >= '2026-01-02' and d <= '2026-02-03' and x = ':Data1' and n = 42"));
    QString comTexto = QStringLiteral("select * from t where nome = :nome");
    // A text parameter or a missing value makes embuteParametros return false, so such queries use
    // the driver's bound parameters instead.
    QVERIFY(!LeituraRapida::embuteParametros(&comTexto, {{QStringLiteral(":nome"), QStringLiteral("O'Brien")}}));
    QString semValor = QStringLiteral("select * from t where d = :falta");
    QVERIFY(!LeituraRapida::embuteParametros(&semValor, {}));
}

// Creates the application object and runs the private slots in declaration order.
QTEST_MAIN(TstDados)

namespace {
// Counts server sessions whose running query text contains the marker. The caller's own connection
// is left out, because its query contains the marker too. Returns -1 if the lookup fails.
int consultasNoServidor(QSqlDatabase& db, const QString& marca)
{
    QSqlQuery q(db);
    q.exec(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE INFO LIKE '%") + marca
        + QStringLiteral("%' AND ID <> CONNECTION_ID()"));
    return q.next() ? q.value(0).toInt() : -1;
}
}

// O cursor lê pela própria conexão os mesmos valores que o driver, pelos dois
// caminhos (datas e números embutidos; texto como parâmetro ligado).
void TstDados::cursorIgualAoDriver()
{
    QSqlQuery q(m_outra);
    QVERIFY_SQL(q, exec("INSERT INTO lancamentos (ID_LANCAMENTO, DATA_LANCAMENTO, VALOR_TRANSP, KM_SAIDA, ORIGEM, OBSERVACAO) "
                        "VALUES (1, '2026-03-05', 707.11, 120, 'São Paulo', 'linha\nnova'), (2, '2026-03-06', NULL, NULL, NULL, NULL)"));
    // The extra columns add a decimal with four places, the current time and a time value to the
    // types being compared.
    const QString sql = QStringLiteral("select l.*, cast(valor_transp as decimal(12,4)) as dec4, now() as agora, "
                                       "maketime(1,2,3) as hora from lancamentos l where %1 order by id_lancamento");
    QSqlQuery driver(m_dados->Conexao());
    for (const auto& [filtro, valor] : {std::pair{QStringLiteral("DATA_LANCAMENTO >= :p"), QVariant(QDate(2026, 1, 1))},
             std::pair{QStringLiteral("COALESCE(ORIGEM, '') <> :p"), QVariant(QStringLiteral("x'; --"))}}) {
        CursorConsulta c;
        QVERIFY2(c.abre(m_dados->Conexao(), sql.arg(filtro), {{QStringLiteral(":p"), valor}}), qPrintable(c.erro()));
        // The driver always uses the date filter. Both filters select the same two rows, so the
        // driver's rows line up with the cursor's.
        QVERIFY_SQL(driver, exec(sql.arg(QStringLiteral("DATA_LANCAMENTO >= '2026-01-01'"))));
        int linhas = 0;
        while (c.proxima()) {
            QVERIFY(driver.next());
            ++linhas;
            for (int i = 0; i < driver.record().count(); ++i) {
                const QString nome = driver.record().fieldName(i);
                const QVariant esperado = driver.value(i), lido = c.valor(nome);
                QVERIFY2(esperado.isNull() == lido.isNull(), qPrintable(nome));
                // now() is read by two separate queries, so a difference under 5 seconds is
                // accepted.
                if (nome == QLatin1String("agora"))
                    QVERIFY(qAbs(lido.toDateTime().secsTo(esperado.toDateTime())) < 5);
                else if (!esperado.isNull())
                    QVERIFY2(esperado.toString() == lido.toString() || esperado.toDouble() == lido.toDouble(),
                        qPrintable(nome + ": " + esperado.toString() + " / " + lido.toString()));
            }
        }
        // falhou() separates an error from the normal end of the rows, and the check runs only
        // after the loop has ended.
        QVERIFY2(!c.falhou(), qPrintable(c.erro()));
        QCOMPARE(linhas, 2);
    }
    QVERIFY_SQL(q, exec("DELETE FROM lancamentos"));
}

// Enquanto o cursor lê, a conexão principal segue livre; largado no meio, a
// consulta some do servidor; a conexão do cursor derrubada no meio da leitura
// é uma falha, não o fim das linhas.
void TstDados::cursorNaPropriaConexao()
{
    QSqlDatabase principal = m_dados->Conexao();
    {
        CursorConsulta c;
        // 3 million rows of 200-byte padding, far more than the test reads. The marker in the
        // select text lets the session be found in the process list.
        QVERIFY2(c.abre(principal, QStringLiteral("select seq, repeat('x', 200) as enchimento, 'marca_largado' from seq_1_to_3000000")),
            qPrintable(c.erro()));
        for (int i = 1; i <= 1000; ++i) {
            QVERIFY(c.proxima());
            QCOMPARE(c.valor(0).toLongLong(), qint64(i));
        }
        // A query on the main connection works while the cursor is still mid-read.
        QSqlQuery q(principal);
        QVERIFY_SQL(q, exec("SELECT COUNT(*) FROM lancamentos"));
        QVERIFY(q.next());
        // Exactly one other session, the cursor's, is running the marked query.
        QCOMPARE(consultasNoServidor(principal, QStringLiteral("marca_largado")), 1);
        c.fecha();
        // QTRY_COMPARE polls, because the server ends the abandoned query after fecha() returns,
        // not at once.
        QTRY_COMPARE(consultasNoServidor(principal, QStringLiteral("marca_largado")), 0);
    }
    CursorConsulta c;
    QVERIFY(c.abre(principal, QStringLiteral("select seq, 'marca_derrubado' from seq_1_to_3000000")));
    QVERIFY(c.proxima());
    QSqlQuery q(principal);
    // Looks up the cursor's session by its marker, leaving out this lookup, whose own text
    // contains the marker too.
    QVERIFY_SQL(q, exec("SELECT ID FROM information_schema.PROCESSLIST WHERE INFO LIKE '%marca_derrubado%' AND ID <> CONNECTION_ID()"));
    QVERIFY(q.next());
    QVERIFY_SQL(q, exec(QStringLiteral("KILL CONNECTION %1").arg(q.value(0).toLongLong())));
    qint64 lidas = 1;
    while (c.proxima())
        ++lidas;
    // The loop must stop well short of all rows, and the cursor must report a failure with an
    // error text, not a normal end.
    QVERIFY2(lidas < 3000000, qPrintable(QString::number(lidas)));
    QVERIFY(c.falhou());
    QVERIFY(!c.erro().isEmpty());
}

#include "tst_dados.moc"
