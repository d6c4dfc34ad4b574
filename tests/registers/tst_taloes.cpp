// Talões de cheques: folhas geradas ao sair do número final, grade editável,
// cancelamento do talão novo; prompt de exclusão dos saldos de cartões.
#include "core/DadosTabelas.h"
#include "ui/TelaConfirmacao.h"
#include "ui/TelaMensagem.h"
#include "ui/GradeEdicao.h"
#include "registers/TelaSaldosCartoes.h"
#include "registers/TelaTaloes.h"
#include "tests/AmbienteTelas.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>

// Drives the TCadTaloes register against a test database. incluir writes the talão row at once,
// leaving NUMERO_FINAL fills taloes_folhas with one sheet per number, and cancelling or deleting
// must remove or restore the talão and its sheets together. Triggers created inside single tests
// make the server refuse an insert or a delete, to check that after a refusal the talão, its
// sheets, the list and the grid match what the server kept. The sheet grid is edited cell by cell
// and saved, and a last test checks the delete question of TCadSaldosCartoes. Messages,
// confirmation lines and the scripted answer come through fields aliased from m_amb, and init
// empties sheets and talões before each test.
class TstTaloes : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void geraFolhas_data();
    void geraFolhas();
    void cancelarTalaoNovoNaoDeixaNada();
    void cancelarTalaoExistenteMantemFolhas();
    void talaoRecusadoMantemFolhas_data();
    void talaoRecusadoMantemFolhas();
    void inclusaoRecusadaNaoApagaOutroTalao_data();
    void inclusaoRecusadaNaoApagaOutroTalao();
    void folhaRecusadaNaoDeixaTalaoPelaMetade();
    void folhaPreenchidaNaGrade();
    void exclusaoDoSaldoMostraDataECartao();

private:
    void executa(const QString& sql);
    QVariant valor(const QString& sql);
    void digitaNumeros(TCadTaloes& tela, const QString& inicial, const QString& final_);
    void saiDoFinal(TCadTaloes& tela);
    static bool mostra(QWidget& tela);

    BancoTeste::AmbienteTelas m_amb;
    QString& m_banco = m_amb.banco;
    std::unique_ptr<TDados>& m_dados = m_amb.dados;
    // Aliases into m_amb, declared after it so they bind to live fields: tests read messages and
    // confirmation lines through them and set m_resposta before a confirmation.
    QStringList& m_mensagens = m_amb.mensagens;
    QStringList& m_pergunta = m_amb.pergunta;
    bool& m_resposta = m_amb.resposta;
};

void TstTaloes::initTestCase()
{
    RF_REQUER_SERVIDOR();
    QString erro;
    QVERIFY2(m_amb.inicia(QStringLiteral("taloes"), &erro), qPrintable(erro));
    TCadastro::defineLeitorModificacao([] { return QStringLiteral("S"); });
}

void TstTaloes::cleanupTestCase()
{
    m_amb.encerra();
}

void TstTaloes::init()
{
    if (!m_dados)
        return;
    // Closing every dataset drops rows cached by the previous test.
    for (ClientDataSet* cd : m_dados->todos())
        cd->close();
    // Sheets go first, since each one names its talão through ID_TALAO.
    executa(QStringLiteral("DELETE FROM taloes_folhas"));
    executa(QStringLiteral("DELETE FROM taloes"));
    m_mensagens.clear();
    m_pergunta.clear();
}

void TstTaloes::executa(const QString& sql)
{
    QSqlQuery q = m_dados->QManut();
    QVERIFY_SQL(q, exec(sql));
}

QVariant TstTaloes::valor(const QString& sql)
{
    QSqlQuery q = m_dados->QManut();
    if (!q.exec(sql) || !q.next())
        return QStringLiteral("<falhou: %1>").arg(q.lastError().text());
    return q.value(0);
}

void TstTaloes::digitaNumeros(TCadTaloes& tela, const QString& inicial, const QString& final_)
{
    // Fixed responsible "Carlos" and a bank name, read back by geraFolhas after the save.
    QTest::keyClicks(tela.editor("RESPONSAVEL")->alvoFoco(), QStringLiteral("Carlos"));
    QTest::keyClicks(tela.editor("BANCO")->alvoFoco(), QStringLiteral("Banco do Brasil"));
    QTest::keyClicks(tela.editor("NUMERO_INICIAL")->alvoFoco(), inicial);
    QTest::keyClicks(tela.editor("NUMERO_FINAL")->alvoFoco(), final_);
}

bool TstTaloes::mostra(QWidget& tela)
{
    // Screens here live on the stack, so closing must not delete them. Returns false if the window
    // is never exposed, which the QVERIFY at each call turns into a failure.
    tela.setAttribute(Qt::WA_DeleteOnClose, false);
    tela.show();
    return QTest::qWaitForWindowExposed(&tela);
}

void TstTaloes::saiDoFinal(TCadTaloes& tela)
{
    // FocusOut on NUMERO_FINAL is what triggers sheet generation; sending it directly avoids
    // depending on real focus.
    QFocusEvent saida(QEvent::FocusOut);
    QCoreApplication::sendEvent(tela.editor("NUMERO_FINAL")->alvoFoco(), &saida);
}

void TstTaloes::geraFolhas_data()
{
    QTest::addColumn<QString>("inicial");
    QTest::addColumn<QString>("final_");
    QTest::addColumn<int>("folhas");
    // The range is inclusive: 120 - 101 + 1 = 20 sheets.
    QTest::newRow("101 a 120") << "101" << "120" << 20;
    QTest::newRow("uma folha") << "7" << "7" << 1;
    // An inverted range, an empty final number and a range above the maximum each generate no
    // sheets.
    QTest::newRow("invertido") << "120" << "101" << 0;
    QTest::newRow("final vazio") << "101" << "" << 0;
    // A range above the maximum also shows a warning on each exit from the final field, so two
    // messages are expected.
    QTest::newRow("acima do máximo") << "1" << "5000" << 0;
}

void TstTaloes::geraFolhas()
{
    QFETCH(QString, inicial);
    QFETCH(QString, final_);
    QFETCH(int, folhas);
    // A sheet of another talão with ID 40 already exists, so generated sheet IDs are expected to
    // continue from 41.
    executa(QStringLiteral("INSERT INTO taloes_folhas (ID_TALAO, ID_TALAO_FOLHAS, NUMERO) VALUES (99, 40, 1)"));
    TCadTaloes tela;
    QVERIFY(mostra(tela));
    tela.incluir();
    // O talão já está no banco, com a sua chave, antes de qualquer digitação.
    QCOMPARE(valor("SELECT COUNT(*) FROM taloes").toInt(), 1);
    // With taloes emptied by init, the new talão gets ID 1, and the dataset is already editing
    // rather than inserting.
    QCOMPARE(tela.dados()->value("ID_TALAO").toInt(), 1);
    QCOMPARE(tela.dados()->state(), ClientDataSet::Estado::Edicao);
    QVERIFY(tela.talaoNovo());
    digitaNumeros(tela, inicial, final_);
    saiDoFinal(tela);
    saiDoFinal(tela); // a segunda saída não acrescenta nada
    QVERIFY(tela.gravar());
    QCOMPARE(valor("SELECT COUNT(*) FROM taloes_folhas WHERE ID_TALAO = 1").toInt(), folhas);
    QCOMPARE(m_mensagens.size(), final_ == QLatin1String("5000") ? 2 : 0); // um aviso por saída
    // Nothing else is left to check when no sheet is expected.
    if (folhas == 0)
        return;
    QSqlQuery q = m_dados->QManut();
    QVERIFY_SQL(q, exec("SELECT ID_TALAO_FOLHAS, NUMERO, DATA_EMISSAO, VALOR, STATUS FROM taloes_folhas "
                        "WHERE ID_TALAO = 1 ORDER BY NUMERO"));
    // Walks the sheets in number order: IDs run 41, 42, … and numbers start at inicial, with no
    // issue date, value or status yet. For 101 to 120 the loop ends with esperado at 121.
    int esperado = inicial.toInt(), id = 41;
    while (q.next()) {
        QCOMPARE(q.value(0).toInt(), id++);
        QCOMPARE(q.value(1).toInt(), esperado++);
        QVERIFY(q.value(2).isNull() && q.value(3).isNull() && q.value(4).isNull());
    }
    // Also catches a short result, since fewer rows would leave esperado below final + 1.
    QCOMPARE(esperado, final_.toInt() + 1);
    QCOMPARE(valor("SELECT RESPONSAVEL FROM taloes").toString(), QStringLiteral("Carlos"));
}

void TstTaloes::cancelarTalaoNovoNaoDeixaNada()
{
    TCadTaloes tela;
    QVERIFY(mostra(tela));
    tela.incluir();
    digitaNumeros(tela, "101", "120");
    saiDoFinal(tela);
    // Sheets are in the database as soon as the final field is left, before any save.
    QCOMPARE(valor("SELECT COUNT(*) FROM taloes_folhas").toInt(), 20);
    // Cancelling a new talão removes it and its sheets, empties the list and returns to the first
    // page without any message.
    tela.cancelar();
    QCOMPARE(valor("SELECT COUNT(*) FROM taloes").toInt(), 0);
    QCOMPARE(valor("SELECT COUNT(*) FROM taloes_folhas").toInt(), 0);
    QCOMPARE(tela.dados()->recordCount(), 0);
    QCOMPARE(tela.paginas()->currentIndex(), 0);
    QVERIFY2(m_mensagens.isEmpty(), qPrintable(m_mensagens.join('\n')));
}

void TstTaloes::cancelarTalaoExistenteMantemFolhas()
{
    // An existing talão 3, numbered 10 to 12, with only two sheets.
    executa(QStringLiteral("INSERT INTO taloes VALUES (3, 'Ana', 'Caixa', 10, 12)"));
    executa(QStringLiteral("INSERT INTO taloes_folhas (ID_TALAO, ID_TALAO_FOLHAS, NUMERO) VALUES (3, 1, 10), (3, 2, 11)"));
    TCadTaloes tela;
    QVERIFY(mostra(tela));
    tela.abrirManutencao();
    QVERIFY(!tela.talaoNovo());
    QCOMPARE(tela.gradeFolhas()->model()->rowCount(), 2);
    // Appends to the current responsible; the cancel below must restore "Ana".
    QTest::keyClicks(tela.editor("RESPONSAVEL")->alvoFoco(), QStringLiteral(" Maria"));
    saiDoFinal(tela); // já tem folhas: nada muda
    tela.cancelar();
    QCOMPARE(valor("SELECT RESPONSAVEL FROM taloes").toString(), QStringLiteral("Ana"));
    QCOMPARE(valor("SELECT COUNT(*) FROM taloes_folhas").toInt(), 2);

    // Exclusão: banco e números separados por dois espaços; folhas vão junto.
    m_resposta = true;
    tela.abrirManutencao();
    tela.excluir();
    QCOMPARE(m_pergunta, (QStringList{"Confirma Exclusão do Talão:", "3", "Caixa  10  12"}));
    QCOMPARE(valor("SELECT COUNT(*) FROM taloes").toInt(), 0);
    QCOMPARE(valor("SELECT COUNT(*) FROM taloes_folhas").toInt(), 0);
}

// Desistir pelo "&Cancelar" ou pelo "&Excluir".
static void cancelarOuExcluir()
{
    // Shared data for two tests: "Cancelar" rows call tela.cancelar and "Excluir" rows call
    // tela.excluir.
    QTest::addColumn<bool>("cancelar");
    QTest::newRow("Cancelar") << true;
    QTest::newRow("Excluir") << false;
}

void TstTaloes::talaoRecusadoMantemFolhas_data()
{
    cancelarOuExcluir();
}

// O servidor recusa apagar o talão: as folhas, apagadas antes dele, voltam.
// Cancelar desiste de um talão incluído agora; Excluir, de um já gravado.
void TstTaloes::talaoRecusadoMantemFolhas()
{
    QFETCH(bool, cancelar);
    // The Cancelar row works on a talão created in this test, and the Excluir row on one that is
    // already saved.
    const bool novo = cancelar;
    if (!novo) {
        executa(QStringLiteral("INSERT INTO taloes VALUES (1, 'Ana', 'Caixa', 101, 120)"));
        // Builds "(1, 1, 101),(1, 2, 102)…(1, 20, 120)", giving sheet ID n - 100 to number n.
        QString folhas;
        for (int n = 101; n <= 120; ++n)
            folhas += QStringLiteral("%1(1, %2, %3)").arg(folhas.isEmpty() ? "" : ",").arg(n - 100).arg(n);
        executa(QStringLiteral("INSERT INTO taloes_folhas (ID_TALAO, ID_TALAO_FOLHAS, NUMERO) VALUES ") + folhas);
    }
    TCadTaloes tela;
    QVERIFY(mostra(tela));
    if (novo) {
        tela.incluir();
        digitaNumeros(tela, "101", "120");
        saiDoFinal(tela);
    } else {
        tela.abrirManutencao();
    }
    // Either way, the talão has 20 sheets on the server before the refusal.
    QCOMPARE(valor("SELECT COUNT(*) FROM taloes_folhas").toInt(), 20);
    // The trigger makes the server refuse to delete any talão row.
    executa(QStringLiteral("CREATE TRIGGER recusa_talao BEFORE DELETE ON taloes FOR EACH ROW "
                           "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'talao em uso'"));
    // Only the refusal's message should be counted.
    m_mensagens.clear();
    m_resposta = true;
    if (cancelar)
        tela.cancelar();
    else
        tela.excluir();
    // Dropped before any check, because a failing check leaves the function and the trigger would
    // otherwise stay.
    executa(QStringLiteral("DROP TRIGGER recusa_talao"));
    QCOMPARE(m_mensagens.size(), 1);
    QVERIFY2(m_mensagens.first().contains(QLatin1String("talao em uso")), qPrintable(m_mensagens.first()));
    // The sheets, deleted before the talão, are back: both tables hold what they had before.
    QCOMPARE(valor("SELECT COUNT(*) FROM taloes").toInt(), 1);
    QCOMPARE(valor("SELECT COUNT(*) FROM taloes_folhas").toInt(), 20);
    // A lista e a grade mostram o que ficou no servidor.
    QCOMPARE(tela.dados()->recordCount(), 1);
    QCOMPARE(tela.dados()->value("ID_TALAO").toInt(), 1);
    QCOMPARE(tela.gradeFolhas()->model()->rowCount(), 20);
}

void TstTaloes::inclusaoRecusadaNaoApagaOutroTalao_data()
{
    cancelarOuExcluir();
}

// O talão novo não chegou ao banco (chave tomada por outra cópia, por
// exemplo): desistir dele não pode levar o talão que estava antes na lista.
void TstTaloes::inclusaoRecusadaNaoApagaOutroTalao()
{
    QFETCH(bool, cancelar);
    // Talão 3 and its two sheets are the rows that must survive.
    executa(QStringLiteral("INSERT INTO taloes VALUES (3, 'Ana', 'Caixa', 10, 12)"));
    executa(QStringLiteral("INSERT INTO taloes_folhas (ID_TALAO, ID_TALAO_FOLHAS, NUMERO) VALUES (3, 1, 10), (3, 2, 11)"));
    // Refuses every insert into taloes, so incluir cannot write the new talão.
    executa(QStringLiteral("CREATE TRIGGER recusa_talao BEFORE INSERT ON taloes FOR EACH ROW "
                           "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'chave tomada'"));
    TCadTaloes tela;
    QVERIFY(mostra(tela));
    tela.incluir();
    executa(QStringLiteral("DROP TRIGGER recusa_talao"));
    // One message for the refused insert; the dataset is left inserting, since no row exists to
    // edit.
    QCOMPARE(m_mensagens.size(), 1);
    QCOMPARE(tela.dados()->state(), ClientDataSet::Estado::Insercao);
    m_resposta = true;
    if (cancelar)
        tela.cancelar();
    else
        tela.excluir();
    // Giving up on the unsaved talão leaves talão 3 and its sheets in place, a one-row list and no
    // edit in progress.
    QCOMPARE(valor("SELECT COUNT(*) FROM taloes WHERE ID_TALAO = 3").toInt(), 1);
    QCOMPARE(valor("SELECT COUNT(*) FROM taloes_folhas").toInt(), 2);
    QCOMPARE(tela.dados()->recordCount(), 1);
    QVERIFY(!tela.dados()->emEdicao());
}

// Uma folha recusada no meio da geração: as já gravadas saem, e a saída
// seguinte do "Final" gera o talão inteiro.
void TstTaloes::folhaRecusadaNaoDeixaTalaoPelaMetade()
{
    // Refuses only the sheet numbered 110, midway through 101 to 120.
    executa(QStringLiteral("CREATE TRIGGER recusa_folha BEFORE INSERT ON taloes_folhas FOR EACH ROW "
                           "IF NEW.NUMERO = 110 THEN "
                           "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'folha recusada'; END IF"));
    TCadTaloes tela;
    QVERIFY(mostra(tela));
    tela.incluir();
    digitaNumeros(tela, "101", "120");
    saiDoFinal(tela);
    executa(QStringLiteral("DROP TRIGGER recusa_folha"));
    QCOMPARE(m_mensagens.size(), 1);
    // The nine sheets written before 110 are removed again, and the grid is empty.
    QCOMPARE(valor("SELECT COUNT(*) FROM taloes_folhas").toInt(), 0);
    QCOMPARE(tela.gradeFolhas()->model()->rowCount(), 0);
    // Now that the talão has no sheets again, this exit generates all 20.
    saiDoFinal(tela);
    QCOMPARE(valor("SELECT COUNT(*) FROM taloes_folhas WHERE ID_TALAO = 1").toInt(), 20);
    QVERIFY(tela.gravar());
}

void TstTaloes::folhaPreenchidaNaGrade()
{
    TCadTaloes tela;
    QVERIFY(mostra(tela));
    tela.incluir();
    digitaNumeros(tela, "101", "120");
    saiDoFinal(tela);
    // Grid columns, judged by what the save writes: 0 is the number, 1 the issue date, 2 the bank
    // date, 3 the value and 4 the status; row 2 is sheet 103.
    QAbstractItemModel* modelo = tela.gradeFolhas()->model();
    QCOMPARE(modelo->rowCount(), 20);
    QCOMPARE(modelo->index(0, 0).data().toString(), QStringLiteral("101"));
    QVERIFY(modelo->flags(modelo->index(2, 3)) & Qt::ItemIsEditable);
    QVERIFY(modelo->setData(modelo->index(2, 1), QStringLiteral("15/03/2026")));
    // The value typed in Brazilian format is read back as 1234.56.
    QVERIFY(modelo->setData(modelo->index(2, 3), QStringLiteral("1.234,56")));
    QVERIFY(modelo->setData(modelo->index(2, 4), QStringLiteral("Compensado")));
    QCOMPARE(modelo->index(2, 3).data().toString(), QStringLiteral("1.234,56"));
    // Uma data impossível é recusada e a célula volta ao gravado.
    QVERIFY(!modelo->setData(modelo->index(2, 2), QStringLiteral("31/02/2026")));
    QCOMPARE(modelo->index(2, 2).data().toString(), QString());
    // Messages up to this point are discarded, so the save is checked on its own.
    m_mensagens.clear();
    QVERIFY(tela.gravar());
    QSqlQuery q = m_dados->QManut();
    QVERIFY_SQL(q, exec("SELECT DATA_EMISSAO, VALOR, STATUS, DATA_BANCO FROM taloes_folhas WHERE NUMERO = 103"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toDate(), QDate(2026, 3, 15));
    QCOMPARE(q.value(1).toDouble(), 1234.56);
    QCOMPARE(q.value(2).toString(), QStringLiteral("Compensado"));
    // The refused date never reached DATA_BANCO.
    QVERIFY(q.value(3).isNull());
}

void TstTaloes::exclusaoDoSaldoMostraDataECartao()
{
    // init does not empty saldos_cartoes, so this test does it.
    executa(QStringLiteral("DELETE FROM saldos_cartoes"));
    // Driver 4 gives the list a name to show for the balance.
    executa(QStringLiteral("INSERT INTO motoristas (ID_MOTORISTA, NOME) VALUES (4, 'João')"));
    executa(QStringLiteral("INSERT INTO saldos_cartoes VALUES (8, 4, '2026-03-05', '6012-77', 310.5)"));
    TCadSaldosCartoes tela;
    QVERIFY(mostra(tela));
    QCOMPARE(tela.grade()->model()->index(0, 1).data().toString(), QStringLiteral("João"));
    // Declining keeps the balance. The question shows its ID, then the date as dd/MM/yyyy and the
    // card, joined by two spaces.
    m_resposta = false;
    tela.abrirManutencao();
    tela.excluir();
    QCOMPARE(m_pergunta, (QStringList{"Confirma Exclusão do Saldo:", "8", "05/03/2026  6012-77"}));
    tela.cancelar();
}

QTEST_MAIN(TstTaloes)
#include "tst_taloes.moc"
