// Trilha de auditoria e movimento fechado: gatilhos do banco (usuário do
// programa ou "fora do programa", antes e depois, ordem de confirmação,
// trilha que só recebe linhas), a tela de movimento de caixa gravando com o
// usuário do login, a janela "Auditoria" e a recusa do período fechado pela
// tela e pelo banco.
#include "core/DadosTabelas.h"
#include "core/MovimentoFechado.h"
#include "core/SessaoAuditada.h"
#include "core/TrilhaAuditoria.h"
#include "schema/Auditoria.h"
#include "settlements/SaldosDiarios.h"
#include "settlements/TelaMovimentoCaixa.h"
#include "settlements/TelaSelecionaCaixa.h"
#include "tests/AmbienteTelas.h"
#include "ui/TelaAuditoria.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTableWidget>
#include <thread>

namespace {
// Clears the field and puts the cursor at position 0, so the typed digits fill it from the start.
// Dates are typed as eight digits (day, month, year) with no separators.
void digitaData(QLineEdit* e, const QString& ddmmaaaa)
{
    e->clear();
    e->setCursorPosition(0);
    QTest::keyClicks(e, ddmmaaaa);
}

// Parses the JSON text of an audit column. Null or unparsable text gives an empty object, which
// never equals an expected object that has keys.
QJsonObject json(const QVariant& v) { return QJsonDocument::fromJson(v.toString().toUtf8()).object(); }
}

class TstAuditoria : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void passoCobreAsColunasDasTabelas();
    void telaGravaComOUsuarioDoLogin();
    void alteracaoForaDoPrograma();
    void trilhaSoRecebeLinhas_data();
    void trilhaSoRecebeLinhas();
    void duasConexoesNaOrdemDeConfirmacao();
    void periodoFechadoRecusadoPeloBanco_data();
    void periodoFechadoRecusadoPeloBanco();
    void periodoFechadoRecusadoPelaTela();
    void reaberturaFicaNaTrilha();
    void valoresParaExibicao_data();
    void valoresParaExibicao();

private:
    void executa(const QString& sql);
    QString valor(const QString& sql);
    QStringList saldos();
    void selecionaCaixa();
    bool identifica(const QString& usuario);

    BancoTeste::AmbienteTelas m_amb;
};

void TstAuditoria::initTestCase()
{
    RF_REQUER_SERVIDOR();
    QString erro;
    QVERIFY2(m_amb.inicia(QStringLiteral("auditoria"), &erro), qPrintable(erro));
    TCadastro::defineLeitorModificacao([] { return QStringLiteral("S"); });
}

void TstAuditoria::cleanupTestCase()
{
    m_amb.encerra();
}

void TstAuditoria::init()
{
    // When the environment never started, there is nothing to prepare.
    if (!m_amb.dados)
        return;
    QString erro;
    // A null date clears the closed period, so the fixture rows below and each test's edits are
    // accepted unless the test closes a period itself.
    QVERIFY2(movimentoFechado::define(m_amb.dados->Conexao(), QDate(), &erro), qPrintable(erro));
    for (const char* t : {"lcto_caixa", "lcto_caixa_saldo", "caixas"})
        executa(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    // One cash box, one exit of 80 on 10/05/2026 and its daily balance row (entry NULL, exit 80,
    // balance -80). saldos() and the screen tests start from this state.
    executa(QStringLiteral("INSERT INTO caixas VALUES (1, 'CAIXA MATRIZ', 'D')"));
    executa(QStringLiteral("INSERT INTO lcto_caixa (ID_LCTO_CAIXA, ID_CAIXA, DATA_MOV, VALOR, DEB_CRE, COMPLEMENTO) "
                           "VALUES (1, 1, '2026-05-10', 80, 'Saida', 'DIESEL')"));
    executa(QStringLiteral("INSERT INTO lcto_caixa_saldo VALUES (1, 1, '2026-05-10', NULL, 80, -80)"));
    // The datasets are closed so that screens reload the rows just rewritten.
    for (ClientDataSet* cd : m_amb.dados->todos())
        cd->close();
    m_amb.mensagens.clear();
    // Clears any user left by a previous test, so only tests that log in record a name.
    QVERIFY(identifica(QString()));
}

// O que o login faz com a sessão.
bool TstAuditoria::identifica(const QString& usuario)
{
    // Stores the user, then marks the current connection with it. Audit rows written later through
    // that connection carry this user, as telaGravaComOUsuarioDoLogin checks.
    defineUsuarioSessao(usuario);
    return identificaSessao(m_amb.dados->Conexao(), nullptr);
}

void TstAuditoria::executa(const QString& sql)
{
    QSqlQuery q = m_amb.dados->QManut();
    QVERIFY_SQL(q, exec(sql));
}

QString TstAuditoria::valor(const QString& sql)
{
    QSqlQuery q = m_amb.dados->QManut();
    if (!q.exec(sql) || !q.next())
        return QStringLiteral("<erro: %1>").arg(q.lastError().text());
    return q.value(0).toString();
}

QStringList TstAuditoria::saldos()
{
    QStringList l;
    QSqlQuery q = m_amb.dados->QManut();
    q.exec(QStringLiteral("SELECT DATA, ENTRADA, SAIDA, SALDO FROM lcto_caixa_saldo ORDER BY DATA"));
    // NULL becomes an empty string, so the fixture row prints as "10/05  80 -80", with two spaces
    // where the entry is missing.
    const auto texto = [&q](int i) { return q.value(i).isNull() ? QString() : q.value(i).toString(); };
    while (q.next())
        l << QStringLiteral("%1 %2 %3 %4").arg(q.value(0).toDate().toString("dd/MM"), texto(1), texto(2), texto(3));
    return l;
}

void TstAuditoria::selecionaCaixa()
{
    TFSelecionaCaixa selecao;
    selecao.setAttribute(Qt::WA_DeleteOnClose, false);
    selecao.show();
    QVERIFY(QTest::qWaitForWindowExposed(&selecao));
    // The date range covers all of 2026, so both the 10/05 movement and a June movement written
    // later fall inside the selection.
    QVERIFY(selecao.cadastro()->locate("ID_CAIXA", 1));
    digitaData(selecao.dataInicial(), "01012026");
    digitaData(selecao.dataFinal(), "31122026");
    QVERIFY(selecao.selecionar());
}

// Cada coluna que o banco tem numa tabela auditada entra nos três gatilhos.
void TstAuditoria::passoCobreAsColunasDasTabelas()
{
    // Columns come from the live schema, with blob types excluded, so a column added to a table
    // without updating its triggers fails here.
    for (const TabelaAuditada& t : tabelasAuditadas()) {
        QSqlQuery q = m_amb.dados->QManut();
        q.prepare(QStringLiteral("SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                                 "AND TABLE_NAME = ? AND DATA_TYPE NOT LIKE '%blob'"));
        q.addBindValue(t.def.tabela);
        QVERIFY_SQL(q, exec());
        QStringList colunas;
        while (q.next())
            colunas << q.value(0).toString();
        QVERIFY2(!colunas.isEmpty(), qPrintable(t.def.tabela));
        for (const char* evento : {"inc", "alt", "exc"}) {
            const QString corpo = valor(QStringLiteral("SELECT ACTION_STATEMENT FROM information_schema.TRIGGERS "
                                                       "WHERE TRIGGER_SCHEMA = DATABASE() AND TRIGGER_NAME = 'aud_%1_%2'")
                                            .arg(t.def.tabela, QLatin1String(evento)));
            for (const QString& c : std::as_const(colunas)) {
                // Insert triggers must read only NEW values, delete triggers only OLD values, and
                // updates both. For "alt" both flags are true; for "inc" only usaNovo is.
                const bool usaNovo = qstrcmp(evento, "exc") != 0, usaVelho = qstrcmp(evento, "inc") != 0;
                // Column references are matched with their backquotes, so a column whose name is a
                // prefix of another cannot pass by accident.
                const QString marca = QLatin1Char('`') + c + QLatin1Char('`');
                QVERIFY2((!usaNovo || corpo.contains(QStringLiteral("NEW.") + marca, Qt::CaseInsensitive))
                             && (!usaVelho || corpo.contains(QStringLiteral("OLD.") + marca, Qt::CaseInsensitive)),
                         qPrintable(QStringLiteral("%1.%2 fora de aud_%1_%3").arg(t.def.tabela, c, QLatin1String(evento))));
            }
        }
    }
}

void TstAuditoria::telaGravaComOUsuarioDoLogin()
{
    QVERIFY(identifica(QStringLiteral("MARIA")));
    // Uma reconexão (queda do servidor) continua identificando a sessão.
    QVERIFY(m_amb.dados->reconecta());
    selecionaCaixa();
    TCadMovCaixa tela;
    tela.setAttribute(Qt::WA_DeleteOnClose, false);
    tela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tela));
    QVERIFY(tela.dados()->locate("ID_LCTO_CAIXA", 1));
    tela.abrirManutencao();
    // The whole text is selected so that typing replaces 80,00 instead of appending to it.
    auto* valorCampo = qobject_cast<QLineEdit*>(tela.editor("VALOR")->alvoFoco());
    valorCampo->selectAll();
    QTest::keyClicks(valorCampo, "100,00");
    QVERIFY(tela.gravar());
    // Any message at all, whether a refusal or a warning, fails the test here.
    QVERIFY2(m_amb.mensagens.isEmpty(), qPrintable(m_amb.mensagens.join('\n')));

    QSqlQuery q = m_amb.dados->QManut();
    QVERIFY_SQL(q, exec("SELECT USUARIO, MAQUINA, ANTES, DEPOIS FROM auditoria WHERE TABELA = 'lcto_caixa' "
                        "AND CHAVE = '1' AND ACAO = 'A' ORDER BY ID_AUDITORIA DESC LIMIT 1"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("MARIA"));
    // The machine column only needs to hold some value.
    QVERIFY(!q.value(1).toString().isEmpty());
    // Só a coluna que mudou, com o valor antigo e o novo.
    QCOMPARE(json(q.value(2)), (QJsonObject{{"VALOR", 80}}));
    QCOMPARE(json(q.value(3)), (QJsonObject{{"VALOR", 100}}));

    // O atalho da tela abre a janela no histórico do registro, antes e depois lado a lado.
    TFAuditoria janela;
    janela.mostraHistorico(tela.dados()->tabela(), QStringLiteral("1"));
    QCOMPARE(janela.filtro().tabela, QStringLiteral("lcto_caixa"));
    QVERIFY(janela.eventos().size() >= 2); // a inclusão do init e a alteração
    // The last row of the events grid is the newest event; column 3 holds the action label and
    // column 4 the user.
    const int ultima = janela.gradeEventos()->rowCount() - 1;
    QCOMPARE(janela.gradeEventos()->item(ultima, 3)->text(), QStringLiteral("Alteração"));
    QCOMPARE(janela.gradeEventos()->item(ultima, 4)->text(), QStringLiteral("MARIA"));
    QCOMPARE(janela.gradeValores()->rowCount(), 1);
    QCOMPARE(janela.gradeValores()->item(0, 0)->text(), QStringLiteral("VALOR"));
    // Money in the values grid has two decimals and a comma, so 80 becomes "80,00".
    QCOMPARE(janela.gradeValores()->item(0, 1)->text(), QStringLiteral("80,00"));
    QCOMPARE(janela.gradeValores()->item(0, 2)->text(), QStringLiteral("100,00"));
    QVERIFY(tela.botao("Histórico"));
}

void TstAuditoria::alteracaoForaDoPrograma()
{
    {
        // A separate connection that never went through identifica, standing for a client outside
        // the program.
        QSqlDatabase outra = BancoTeste::conecta(m_amb.banco, QStringLiteral("cliente"));
        QSqlQuery q(outra);
        QVERIFY_SQL(q, exec("UPDATE lcto_caixa SET COMPLEMENTO = 'ALTERADO', DATA_DOC = '2026-05-09' "
                            "WHERE ID_LCTO_CAIXA = 1"));
        QVERIFY_SQL(q, exec("DELETE FROM lcto_caixa WHERE ID_LCTO_CAIXA = 1"));
    }
    // removeDatabase is called only after the inner block has destroyed the connection handle and
    // its query; Qt warns when a connection is removed while still in use.
    QSqlDatabase::removeDatabase(QStringLiteral("cliente"));
    QSqlQuery q = m_amb.dados->QManut();
    // Newest first: the delete comes back before the update that preceded it.
    QVERIFY_SQL(q, exec("SELECT ACAO, USUARIO, CONTA, ANTES, DEPOIS FROM auditoria WHERE TABELA = 'lcto_caixa' "
                        "AND CHAVE = '1' ORDER BY ID_AUDITORIA DESC LIMIT 2"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("E"));
    // That connection has no program user, so USUARIO is NULL while the database account (CONTA)
    // is still recorded.
    QVERIFY(q.value(1).isNull());
    QVERIFY(!q.value(2).toString().isEmpty());
    // A delete stores the whole old row, including NULL columns such as NOME_MOTORISTA, and leaves
    // DEPOIS empty.
    const QJsonObject excluida = json(q.value(3));
    QCOMPARE(excluida.value("COMPLEMENTO").toString(), QStringLiteral("ALTERADO"));
    QCOMPARE(excluida.value("DATA_MOV").toString(), QStringLiteral("2026-05-10"));
    QVERIFY(excluida.contains("NOME_MOTORISTA") && excluida.value("NOME_MOTORISTA").isNull());
    QVERIFY(q.value(4).isNull());
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("A"));
    // An update stores only the changed columns: DATA_DOC went from NULL to 2026-05-09 and
    // COMPLEMENTO from DIESEL to ALTERADO.
    QCOMPARE(json(q.value(3)), (QJsonObject{{"DATA_DOC", QJsonValue::Null}, {"COMPLEMENTO", "DIESEL"}}));
    QCOMPARE(json(q.value(4)), (QJsonObject{{"DATA_DOC", "2026-05-09"}, {"COMPLEMENTO", "ALTERADO"}}));

    trilha::Filtro f;
    f.tabela = QStringLiteral("lcto_caixa");
    // Filtering by the "outside the program" text must return only events whose user is empty.
    f.usuario = trilha::textoForaDoPrograma();
    QVector<trilha::Evento> eventos;
    QString erro;
    QVERIFY2(trilha::consulta(m_amb.dados->Conexao(), f, 100, &eventos, &erro), qPrintable(erro));
    QVERIFY(!eventos.isEmpty());
    for (const trilha::Evento& e : std::as_const(eventos))
        QVERIFY(e.usuario.isEmpty());
}

void TstAuditoria::trilhaSoRecebeLinhas_data()
{
    QTest::addColumn<QString>("sql");
    QTest::newRow("alterar") << "UPDATE auditoria SET USUARIO = 'OUTRO'";
    QTest::newRow("excluir") << "DELETE FROM auditoria";
}

// Pela conta do dia a dia do programa (a de administrador também é recusada).
void TstAuditoria::trilhaSoRecebeLinhas()
{
    QFETCH(QString, sql);
    // Snapshot of "rows/distinct users" taken before the attempt. "0/0" would mean an empty trail,
    // which could not reveal an illegal change.
    const QString antes = valor(QStringLiteral("SELECT CONCAT(COUNT(*), '/', COUNT(DISTINCT USUARIO)) FROM auditoria"));
    QVERIFY(antes != QLatin1String("0/0"));
    QString erro;
    {
        // Connects with the program's everyday account rather than the test's main connection, to
        // show the refusal also holds for that account.
        const Configuracao c = BancoTeste::configuracaoContaDiaria(m_amb.banco);
        QSqlDatabase diaria = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("diaria"));
        diaria.setHostName(c.host());
        diaria.setPort(c.porta());
        diaria.setDatabaseName(c.dataBase);
        diaria.setUserName(c.userName);
        diaria.setPassword(c.passWord);
        QVERIFY2(diaria.open(), qPrintable(diaria.lastError().text()));
        QSqlQuery q(diaria);
        QVERIFY(!q.exec(sql));
        erro = q.lastError().text();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("diaria"));
    // The refusal must carry the trail's own message about rows that can be neither changed nor
    // deleted.
    QVERIFY2(erro.contains(QStringLiteral("não podem ser alterados nem excluídos")), qPrintable(erro));
    QSqlQuery q = m_amb.dados->QManut();
    // The main maintenance connection is refused as well.
    QVERIFY(!q.exec(sql));
    // Row count and distinct users must be identical, so the UPDATE renamed no user and the DELETE
    // removed no row.
    QCOMPARE(valor(QStringLiteral("SELECT CONCAT(COUNT(*), '/', COUNT(DISTINCT USUARIO)) FROM auditoria")), antes);
}

// A segunda alteração espera a trava da primeira: a trilha fica na ordem em
// que as duas foram confirmadas, e o "antes" da segunda é o "depois" da primeira.
void TstAuditoria::duasConexoesNaOrdemDeConfirmacao()
{
    // Only audit rows after this id belong to this test.
    const QString ultimoId = valor(QStringLiteral("SELECT COALESCE(MAX(ID_AUDITORIA), 0) FROM auditoria"));
    QSqlDatabase a = BancoTeste::conecta(m_amb.banco, QStringLiteral("primeira"));
    QSqlQuery qa(a);
    // The session variable names the user on the rows written through this connection.
    QVERIFY_SQL(qa, exec("SET @rf_usuario = 'ANA'"));
    // The open transaction holds the lock the UPDATE takes on row 1 until COMMIT.
    QVERIFY_SQL(qa, exec("START TRANSACTION"));
    QVERIFY_SQL(qa, exec("UPDATE lcto_caixa SET VALOR = 90 WHERE ID_LCTO_CAIXA = 1"));
    QString erroSegunda;
    // The second update runs on its own thread with its own connection. It blocks on the lock, and
    // a Qt connection may only be used by the thread that created it.
    std::thread segunda([this, &erroSegunda] {
        {
            QSqlDatabase b = BancoTeste::conecta(m_amb.banco, QStringLiteral("segunda"));
            QSqlQuery qb(b);
            if (!qb.exec(QStringLiteral("SET @rf_usuario = 'BETO'"))
                || !qb.exec(QStringLiteral("UPDATE lcto_caixa SET VALOR = 95 WHERE ID_LCTO_CAIXA = 1")))
                erroSegunda = qb.lastError().text();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("segunda"));
    });
    // Espera a segunda parar na trava antes de confirmar a primeira.
    QTRY_VERIFY_WITH_TIMEOUT(valor(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE "
                                                  "INFO LIKE 'UPDATE lcto_caixa SET VALOR = 95%'")) == QLatin1String("1"),
                             20000);
    QVERIFY_SQL(qa, exec("COMMIT"));
    // Joined only after the commit; before it, the thread is still waiting on the lock.
    segunda.join();
    QVERIFY2(erroSegunda.isEmpty(), qPrintable(erroSegunda));
    qa.finish();
    a.close();

    QSqlQuery q = m_amb.dados->QManut();
    QVERIFY_SQL(q, exec("SELECT USUARIO, ANTES, DEPOIS FROM auditoria WHERE ID_AUDITORIA > " + ultimoId
                        + " AND TABELA = 'lcto_caixa' ORDER BY ID_AUDITORIA"));
    QStringList linhas;
    while (q.next())
        linhas << QStringLiteral("%1 %2>%3").arg(q.value(0).toString())
                      .arg(json(q.value(1)).value("VALOR").toDouble())
                      .arg(json(q.value(2)).value("VALOR").toDouble());
    // Commit order shows: BETO's "before" is 90, ANA's committed result, not the 80 that was there
    // when BETO began waiting.
    QCOMPARE(linhas, (QStringList{"ANA 80>90", "BETO 90>95"}));
}

void TstAuditoria::periodoFechadoRecusadoPeloBanco_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("recusado");
    // The period is closed up to 31/05/2026. A row dated inside it is refused, a row dated 01/06
    // is accepted, and a row with no date is accepted.
    QTest::newRow("inclusão no período") << "INSERT INTO lcto_caixa (ID_LCTO_CAIXA, ID_CAIXA, DATA_MOV, VALOR, DEB_CRE) "
                                            "VALUES (9, 1, '2026-05-31', 5, 'Saida')" << true;
    QTest::newRow("inclusão depois") << "INSERT INTO lcto_caixa (ID_LCTO_CAIXA, ID_CAIXA, DATA_MOV, VALOR, DEB_CRE) "
                                        "VALUES (9, 1, '2026-06-01', 5, 'Saida')" << false;
    QTest::newRow("inclusão sem data") << "INSERT INTO lcto_caixa (ID_LCTO_CAIXA, ID_CAIXA, VALOR) VALUES (9, 1, 5)"
                                       << false;
    QTest::newRow("alteração no período") << "UPDATE lcto_caixa SET VALOR = 1 WHERE ID_LCTO_CAIXA = 1" << true;
    // Moving the row out of the period is refused too, because its old date 10/05 lies inside it.
    QTest::newRow("tirar do período") << "UPDATE lcto_caixa SET DATA_MOV = '2026-06-02' WHERE ID_LCTO_CAIXA = 1"
                                      << true;
    QTest::newRow("exclusão no período") << "DELETE FROM lcto_caixa WHERE ID_LCTO_CAIXA = 1" << true;
    // Balance rows of the period are guarded as well, and saldos() then confirms that none
    // changed.
    QTest::newRow("saldo do período") << "UPDATE lcto_caixa_saldo SET SALDO = 0" << true;
    QTest::newRow("viagem") << "INSERT INTO lancamentos (ID_LANCAMENTO, DATA_LANCAMENTO) VALUES (1, '2026-01-02')"
                            << true;
    QTest::newRow("conhecimento") << "INSERT INTO conhecimentos (ID_CONHECIMENTO, DATA) VALUES (1, '2026-05-31')"
                                  << true;
    QTest::newRow("tanque") << "INSERT INTO lcto_tanque (ID_LCTO_TANQUE, DATA_MOV) VALUES (1, '2026-05-01')" << true;
    QTest::newRow("entrada") << "INSERT INTO lcto_entradas (ID_LCTO_ENTRADA, DATA_LANCAMENTO) VALUES (1, '2026-05-01')"
                             << true;
    QTest::newRow("financeiro") << "INSERT INTO lcto_financeiro (ID_LCTO_FINANCEIRO, DATA_LANCAMENTO) "
                                   "VALUES (1, '2026-05-01')" << true;
    QTest::newRow("acerto motorista") << "INSERT INTO acertos_motorista (ID_ACERTO_MOTORISTA, DATA_LANCAMENTO) "
                                         "VALUES (1, '2026-05-01')" << true;
    // This line belongs to acerto 1, whose DATA_SAIDA of 20/05 the test places inside the period.
    // It is refused although it has no date of its own.
    QTest::newRow("linha de acerto fechado") << "INSERT INTO lcto_acertos_vales (ID_LCTO_ACERTOS_VALES, "
                                                "ID_LCTO_ACERTO, VALOR) VALUES (1, 1, 10)" << true;
}

void TstAuditoria::periodoFechadoRecusadoPeloBanco()
{
    QFETCH(QString, sql);
    QFETCH(bool, recusado);
    executa(QStringLiteral("DELETE FROM lcto_acertos"));
    // Gives the last data row a closed acerto to point at.
    executa(QStringLiteral("INSERT INTO lcto_acertos (ID_LCTO_ACERTO, DATA_SAIDA) VALUES (1, '2026-05-20')"));
    QString erro;
    QVERIFY2(movimentoFechado::define(m_amb.dados->Conexao(), QDate(2026, 5, 31), &erro), qPrintable(erro));
    const QStringList saldosAntes = saldos();

    // Um cliente qualquer, fora do programa: a recusa é do banco.
    bool ok = false;
    QString texto;
    {
        QSqlDatabase outra = BancoTeste::conecta(m_amb.banco, QStringLiteral("cliente"));
        QSqlQuery q(outra);
        ok = q.exec(sql);
        texto = q.lastError().databaseText();
        // Clears lcto_acertos_vales on the same connection, whatever the outcome.
        q.exec(QStringLiteral("DELETE FROM lcto_acertos_vales"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("cliente"));
    // ok is false on refusal, so !ok must equal the expected refusal.
    QCOMPARE(!ok, recusado);
    if (recusado) {
        // The database text must be exactly the program's refusal text for that date, and the
        // balances must be untouched.
        QCOMPARE(texto, movimentoFechado::textoRecusa(QDate(2026, 5, 31)));
        QCOMPARE(saldos(), saldosAntes);
    }
    // The period is reopened before cleaning up, because deleting rows dated inside it would
    // itself be refused.
    QVERIFY(movimentoFechado::define(m_amb.dados->Conexao(), QDate(), &erro));
    for (const char* t : {"lancamentos", "conhecimentos", "lcto_tanque", "lcto_entradas", "lcto_financeiro",
                          "acertos_motorista", "lcto_acertos"})
        executa(QStringLiteral("DELETE FROM ") + QLatin1String(t));
}

void TstAuditoria::periodoFechadoRecusadoPelaTela()
{
    QString erro;
    QVERIFY(movimentoFechado::define(m_amb.dados->Conexao(), QDate(2026, 5, 31), &erro));
    const QStringList saldosAntes = saldos();
    selecionaCaixa();
    TCadMovCaixa tela;
    tela.setAttribute(Qt::WA_DeleteOnClose, false);
    tela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tela));
    const QString recusa = QStringLiteral("ERRO|") + movimentoFechado::textoRecusa(QDate(2026, 5, 31));

    // Movimento novo dentro do período: recusado e a linha fica para corrigir.
    digitaData(tela.dataMovimento(), "15052026");
    // Return confirms the typed date.
    QTest::keyClick(tela.dataMovimento(), Qt::Key_Return);
    QTest::keyClicks(tela.editor("VALOR")->alvoFoco(), "50,00");
    // The refusal comes back on save: the dataset stays in insertion so the date can be corrected,
    // and exactly one message ends with the refusal text.
    QVERIFY(!tela.gravar());
    QCOMPARE(tela.dados()->state(), ClientDataSet::Estado::Insercao);
    QCOMPARE(m_amb.mensagens.size(), 1);
    QVERIFY2(m_amb.mensagens.first().endsWith(movimentoFechado::textoRecusa(QDate(2026, 5, 31))),
             qPrintable(m_amb.mensagens.first()));
    tela.cancelar();

    // Exclusão do movimento de 10/05: recusada, nada muda.
    m_amb.mensagens.clear();
    // The deletion is confirmed, so it actually reaches the refusal.
    m_amb.resposta = true;
    QVERIFY(tela.dados()->locate("ID_LCTO_CAIXA", 1));
    tela.abrirManutencao();
    tela.excluir();
    QCOMPARE(m_amb.mensagens.size(), 1);
    QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM lcto_caixa")), QStringLiteral("1"));
    QCOMPARE(saldos(), saldosAntes);

    // Depois do fechamento grava normalmente.
    m_amb.mensagens.clear();
    digitaData(tela.dataMovimento(), "01062026");
    QTest::keyClick(tela.dataMovimento(), Qt::Key_Return);
    QTest::keyClicks(tela.editor("VALOR")->alvoFoco(), "50,00");
    QVERIFY(tela.gravar());
    QVERIFY2(m_amb.mensagens.isEmpty(), qPrintable(m_amb.mensagens.join('\n')));
    // The new exit of 50 on 01/06 lowers the balance from -80 to -130, and the 10/05 row is
    // unchanged.
    QCOMPARE(saldos(), (QStringList{"10/05  80 -80", "01/06  50 -130"}));
}

void TstAuditoria::reaberturaFicaNaTrilha()
{
    QVERIFY(identifica(QStringLiteral("GERENTE")));
    QString erro;
    // Closing to 30/04 and then to 31/03 moves the date back and reopens April; le shows that the
    // later define wins.
    QVERIFY(movimentoFechado::define(m_amb.dados->Conexao(), QDate(2026, 4, 30), &erro));
    QVERIFY(movimentoFechado::define(m_amb.dados->Conexao(), QDate(2026, 3, 31), &erro));
    QDate ate;
    QVERIFY(movimentoFechado::le(m_amb.dados->Conexao(), &ate, &erro));
    QCOMPARE(ate, QDate(2026, 3, 31));
    QSqlQuery q = m_amb.dados->QManut();
    // Apagar a linha reabriria tudo sem registro de data: recusado.
    QVERIFY(!q.exec(QStringLiteral("DELETE FROM movimento_fechado")));
    QVERIFY(movimentoFechado::le(m_amb.dados->Conexao(), &ate, &erro));
    QCOMPARE(ate, QDate(2026, 3, 31));
    // The newest audit row for the table records the reopening by the logged-in user, with the
    // date before and after.
    QVERIFY_SQL(q, exec("SELECT USUARIO, ANTES, DEPOIS FROM auditoria WHERE TABELA = 'movimento_fechado' "
                        "ORDER BY ID_AUDITORIA DESC LIMIT 1"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("GERENTE"));
    QCOMPARE(json(q.value(1)).value("FECHADO_ATE").toString(), QStringLiteral("2026-04-30"));
    QCOMPARE(json(q.value(2)).value("FECHADO_ATE").toString(), QStringLiteral("2026-03-31"));
}

void TstAuditoria::valoresParaExibicao_data()
{
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("antes");
    QTest::addColumn<QString>("depois");
    QTest::addColumn<QStringList>("linhas");
    // Money gets two decimals and grouping (1234.5 becomes "1.234,50"), a date becomes dd/MM/yyyy,
    // and a JSON null shows as an empty side.
    QTest::newRow("dinheiro e data") << "lcto_caixa" << R"({"VALOR": 80, "DATA_MOV": "2026-05-10"})"
                                     << R"({"VALOR": 1234.5, "DATA_MOV": null})"
                                     << QStringList{"DATA_MOV 10/05/2026|", "VALOR 80,00|1.234,50"};
    // Decimals beyond the second are kept, so 10.0001 is not shown as 10,00.
    QTest::newRow("quarta casa não some") << "lcto_caixa" << R"({"VALOR": 10})" << R"({"VALOR": 10.0001})"
                                          << QStringList{"VALOR 10,00|10,0001"};
    // With no "antes", every before side is empty. An integer key stays plain, and a text column
    // that looks like a date is not reformatted.
    QTest::newRow("inclusão: inteiro e texto que parece data")
        << "lcto_caixa" << "" << R"({"ID_LCTO_CAIXA": 7, "COMPLEMENTO": "2026-05-10"})"
        << QStringList{"ID_LCTO_CAIXA |7", "COMPLEMENTO |2026-05-10"};
    // Date-time values keep their seconds and drop the fractional part.
    QTest::newRow("data e hora") << "cte" << R"({"DATA_EMISSAO": "2026-05-10 14:30:05"})"
                                 << R"({"DATA_EMISSAO": "2026-05-11 08:00:00.000000"})"
                                 << QStringList{"DATA_EMISSAO 10/05/2026 14:30:05|11/05/2026 08:00:00"};
    // A value that does not fit the column type is shown as it is. A column unknown for the table
    // is formatted by the look of its value: a number gets a comma and a date text becomes
    // dd/MM/yyyy.
    QTest::newRow("fora do tipo e coluna desconhecida")
        << "lcto_caixa" << R"({"VALOR": "abc", "EXTRA": 1234.5})" << R"({"VALOR": 5, "EXTRA": "2026-01-02"})"
        << QStringList{"VALOR abc|5,00", "EXTRA 1234,5|02/01/2026"};
    // The masked password stays "***" on both sides.
    QTest::newRow("senha oculta") << "usuarios" << R"({"senha": "***"})" << R"({"senha": "***"})"
                                  << QStringList{"senha ***|***"};
}

void TstAuditoria::valoresParaExibicao()
{
    QFETCH(QString, tabela);
    QFETCH(QString, antes);
    QFETCH(QString, depois);
    QFETCH(QStringList, linhas);
    trilha::Evento e;
    e.tabela = tabela;
    e.antes = antes;
    e.depois = depois;
    QStringList obtidas;
    for (const trilha::Diferenca& d : trilha::diferencas(e))
        obtidas << d.coluna + QLatin1Char(' ') + d.antes + QLatin1Char('|') + d.depois;
    QCOMPARE(obtidas, linhas);
}

QTEST_MAIN(TstAuditoria)
#include "tst_auditoria.moc"
