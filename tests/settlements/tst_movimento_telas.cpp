// Telas de movimento de caixa e de tanque: seleção do caixa/tanque e do
// período, movimento começado pela data, gravação e exclusão com o saldo,
// direito de modificação, aba "Saldos", F5 e os painéis do tanque.
#include "core/DadosTabelas.h"
#include "settlements/TelaMovimentoCaixa.h"
#include "settlements/TelaMovimentoTanque.h"
#include "settlements/TelaSelecionaCaixa.h"
#include "tests/AmbienteTelas.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QSqlQuery>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>

namespace {
// Clears the field and puts the cursor at the start before typing. The digits, given without
// separators, then fill the date from its first position instead of joining leftover text.
void digitaData(QLineEdit* e, const QString& ddmmaaaa)
{
    e->clear();
    e->setCursorPosition(0);
    QTest::keyClicks(e, ddmmaaaa);
}

// Sends a focus-out event straight to the editor's focus target. This runs its on-exit handling,
// such as lookups and derived values, without moving the real focus.
void saiDe(EditorCampo* e)
{
    QFocusEvent saida(QEvent::FocusOut);
    QCoreApplication::sendEvent(e->alvoFoco(), &saida);
}
}

class TstMovimentoTelas : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void selecaoAbreOPeriodoDoCaixa();
    void movimentoComecaPelaData();
    void alteracaoEExclusao();
    void recusaDoMovimentoNaJanelaDeErro();
    void semDireitoDeModificacao();
    void abaSaldosDeTodosOsDias();
    void f5ReconstroiOCaixaEscolhido();
    void tanqueEntradaESaida();
    void tanqueDigitadoNaOrdemDosCampos();

private:
    void executa(const QString& sql);
    QStringList saldos(const char* tabela);
    void selecionaCaixa(const QString& d1, const QString& d2);

    // The test environment, whose mensagens, pergunta and resposta members hold the messages
    // shown, the lines of the last confirmation question, and the answer given to it.
    BancoTeste::AmbienteTelas m_amb;
    // The value returned by the permission reader installed in initTestCase. "S" grants
    // modification and "N" withholds it, as semDireitoDeModificacao shows.
    QString m_direito = QStringLiteral("S");
};

void TstMovimentoTelas::initTestCase()
{
    RF_REQUER_SERVIDOR();
    QString erro;
    QVERIFY2(m_amb.inicia(QStringLiteral("movtelas"), &erro), qPrintable(erro));
    // The reader is a lambda over m_direito, so a test changes the permission just by assigning
    // the member.
    TCadastro::defineLeitorModificacao([this] { return m_direito; });
}

void TstMovimentoTelas::cleanupTestCase()
{
    m_amb.encerra();
}

void TstMovimentoTelas::init()
{
    // Without datasets the environment never started, so there is nothing to reset.
    if (!m_amb.dados)
        return;
    m_direito = QStringLiteral("S");
    // Drops the trigger that recusaDoMovimentoNaJanelaDeErro creates, in case that test stopped
    // before removing it.
    executa(QStringLiteral("DROP TRIGGER IF EXISTS recusa"));
    // Empties every table the tests touch and reseeds two cash boxes, one driver, one tank and one
    // vehicle, so ids and balances start from known values.
    for (const char* t : {"lcto_caixa", "lcto_caixa_saldo", "caixas", "motoristas", "lcto_tanque", "lcto_tanque_saldo",
                          "tanques", "veiculos"})
        executa(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    executa(QStringLiteral("INSERT INTO caixas VALUES (1, 'CAIXA MATRIZ', 'D'), (2, 'VALES FILIAL', 'D')"));
    executa(QStringLiteral("INSERT INTO motoristas (ID_MOTORISTA, NOME) VALUES (7, 'JOSÉ DA SILVA')"));
    executa(QStringLiteral("INSERT INTO tanques VALUES (3, 'TANQUE DIESEL')"));
    executa(QStringLiteral("INSERT INTO veiculos (ID_VEICULO, PLACA1, MARCA_MODELO) VALUES (1, 'ABC1234', 'VOLVO FH')"));
    // Closing all datasets makes each test reopen them against the fresh rows instead of seeing
    // records loaded earlier.
    for (ClientDataSet* cd : m_amb.dados->todos())
        cd->close();
    // Clearing the captured messages and question lets each test assert only on what it produced
    // itself.
    m_amb.mensagens.clear();
    m_amb.pergunta.clear();
}

void TstMovimentoTelas::executa(const QString& sql)
{
    QSqlQuery q = m_amb.dados->QManut();
    // A SQL failure marks the test failed but returns only from this helper; the caller keeps
    // running.
    QVERIFY_SQL(q, exec(sql));
}

// Lists balance rows by date as 'dd/MM entrada saida saldo', turning NULL into an empty string.
// That is why expectations such as '10/05  80 -80' carry a double space.
QStringList TstMovimentoTelas::saldos(const char* tabela)
{
    QStringList l;
    QSqlQuery q = m_amb.dados->QManut();
    q.exec(QStringLiteral("SELECT DATA, ENTRADA, SAIDA, SALDO FROM %1 ORDER BY DATA").arg(QLatin1String(tabela)));
    const auto texto = [&q](int i) { return q.value(i).isNull() ? QString() : q.value(i).toString(); };
    while (q.next())
        l << QStringLiteral("%1 %2 %3 %4").arg(q.value(0).toDate().toString("dd/MM"), texto(1), texto(2), texto(3));
    return l;
}

void TstMovimentoTelas::selecionaCaixa(const QString& d1, const QString& d2)
{
    // The window lives on the stack, so delete-on-close is turned off to keep a close from
    // deleting it a second time.
    TFSelecionaCaixa selecao;
    selecao.setAttribute(Qt::WA_DeleteOnClose, false);
    selecao.show();
    QVERIFY(QTest::qWaitForWindowExposed(&selecao));
    // Picks cash box 1 in the grid before typing the period. selecionar returns false when the
    // period is rejected.
    QVERIFY(selecao.cadastro()->locate("ID_CAIXA", 1));
    digitaData(selecao.dataInicial(), d1);
    digitaData(selecao.dataFinal(), d2);
    QVERIFY(selecao.selecionar());
}

void TstMovimentoTelas::selecaoAbreOPeriodoDoCaixa()
{
    // Box 1 has one entry before the period, on 30/04, and two inside it, ids 2 and 4. The entry
    // for box 2 on 02/05 must not be loaded.
    executa(QStringLiteral("INSERT INTO lcto_caixa (ID_LCTO_CAIXA, ID_CAIXA, DATA_MOV, VALOR, DEB_CRE) VALUES "
                           "(1, 1, '2026-04-30', 10, 'Entrada'), (2, 1, '2026-05-02', 20, 'Saida'), "
                           "(3, 2, '2026-05-02', 30, 'Saida'), (4, 1, '2026-05-31', 40, 'Saida')"));
    executa(QStringLiteral("INSERT INTO lcto_caixa_saldo VALUES (1, 1, '2026-04-30', 10, NULL, 10), "
                           "(2, 2, '2026-05-02', NULL, 30, -30)"));
    {
        TFSelecionaCaixa selecao;
        selecao.setAttribute(Qt::WA_DeleteOnClose, false);
        selecao.show();
        QVERIFY(QTest::qWaitForWindowExposed(&selecao));
        QCOMPARE(selecao.windowTitle(), QStringLiteral("Caixa/Vales"));
        // Em ordem de descrição; período do primeiro dia do mês até hoje.
        QCOMPARE(selecao.grade()->model()->index(0, 1).data().toString(), QStringLiteral("CAIXA MATRIZ"));
        const QDate hoje = QDate::currentDate();
        QCOMPARE(selecao.dataInicial()->text(), QDate(hoje.year(), hoje.month(), 1).toString("dd/MM/yyyy"));
        QCOMPARE(selecao.dataFinal()->text(), hoje.toString("dd/MM/yyyy"));
        // 31/02 is not a date, so the selection fails and exactly one message is shown.
        digitaData(selecao.dataInicial(), "31022026");
        QVERIFY(!selecao.selecionar());
        QCOMPARE(m_amb.mensagens.size(), 1);
    }
    selecionaCaixa("01052026", "31052026");
    QCOMPARE(caixaSelecionado().codigo, 1);
    QCOMPARE(caixaSelecionado().descricao, QStringLiteral("CAIXA MATRIZ"));
    ClientDataSet* mov = m_amb.dados->cd("LctoCaixa");
    QCOMPARE(mov->recordCount(), 2);
    QCOMPARE(mov->valueAt(0, "ID_LCTO_CAIXA").toInt(), 2);
    QCOMPARE(mov->valueAt(1, "ID_LCTO_CAIXA").toInt(), 4);
    // Only box 1's balance row is loaded, even though its date, 30/04, lies before the period.
    QCOMPARE(m_amb.dados->cd("LctoCaixaSaldo")->recordCount(), 1);

    TCadMovCaixa tela;
    tela.setAttribute(Qt::WA_DeleteOnClose, false);
    tela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tela));
    QCOMPARE(tela.windowTitle(), QStringLiteral("Movimentação Caixa/Vales - CAIXA MATRIZ"));
    QCOMPARE(tela.dados()->recordCount(), 2); // a tela mantém a seleção do período
}

void TstMovimentoTelas::movimentoComecaPelaData()
{
    selecionaCaixa("01052026", "31052026");
    TCadMovCaixa tela;
    tela.setAttribute(Qt::WA_DeleteOnClose, false);
    tela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tela));

    // "&Incluir" só põe a data de hoje no campo.
    tela.botao("Incluir")->click();
    QCOMPARE(tela.dataMovimento()->text(), QDate::currentDate().toString("dd/MM/yyyy"));
    // The screen is still browsing: nothing is inserted until a date is confirmed.
    QCOMPARE(tela.dados()->state(), ClientDataSet::Estado::Navegacao);

    // Data digitada e Enter, sem "&Incluir": é uma inclusão de "Saida".
    digitaData(tela.dataMovimento(), "10052026");
    QTest::keyClick(tela.dataMovimento(), Qt::Key_Return);
    // Enter on the date starts the insertion and switches to page 1. The type defaults to Saida
    // and the typed date is copied into DATA_DOC.
    QCOMPARE(tela.dados()->state(), ClientDataSet::Estado::Insercao);
    QCOMPARE(tela.paginas()->currentIndex(), 1);
    QCOMPARE(tela.dados()->value("DEB_CRE").toString(), QStringLiteral("Saida"));
    QCOMPARE(tela.dados()->value("DATA_DOC").toDate(), QDate(2026, 5, 10));
    // Typing the driver code and leaving the field looks up the name in motoristas.
    QTest::keyClicks(tela.editor("ID_MOTORISTA")->alvoFoco(), "7");
    saiDe(tela.editor("ID_MOTORISTA"));
    QCOMPARE(tela.dados()->value("NOME_MOTORISTA").toString(), QStringLiteral("JOSÉ DA SILVA"));
    QTest::keyClicks(tela.editor("VALOR")->alvoFoco(), "80,00");
    QTest::keyClicks(tela.editor("COMPLEMENTO")->alvoFoco(), "VALE VIAGEM");
    QVERIFY(tela.gravar());
    QCOMPARE(tela.paginas()->currentIndex(), 0);
    // Saving returns to page 0 and writes the day's balance: no entry, 80 out, a balance of -80.
    QCOMPARE(saldos("lcto_caixa_saldo"), QStringList{"10/05  80 -80"});
    QSqlQuery q = m_amb.dados->QManut();
    QVERIFY_SQL(q, exec("SELECT ID_LCTO_CAIXA, ID_CAIXA, NOME_MOTORISTA FROM lcto_caixa"));
    QVERIFY(q.next());
    // The new entry gets id 1 because init emptied the table, and its box comes from the
    // selection.
    QCOMPARE(q.value(0).toInt(), 1);
    QCOMPARE(q.value(1).toInt(), 1);
    QCOMPARE(q.value(2).toString(), QStringLiteral("JOSÉ DA SILVA"));
    QVERIFY2(m_amb.mensagens.isEmpty(), qPrintable(m_amb.mensagens.join('\n')));
}

void TstMovimentoTelas::alteracaoEExclusao()
{
    executa(QStringLiteral("INSERT INTO lcto_caixa (ID_LCTO_CAIXA, ID_CAIXA, DATA_MOV, VALOR, DEB_CRE, COMPLEMENTO) VALUES "
                           "(1, 1, '2026-05-10', 80, 'Saida', 'DIESEL'), (2, 1, '2026-05-11', 500, 'Entrada', 'SUPRIMENTO')"));
    executa(QStringLiteral("INSERT INTO lcto_caixa_saldo VALUES (1, 1, '2026-05-10', NULL, 80, -80), "
                           "(2, 1, '2026-05-11', 500, NULL, 420)"));
    selecionaCaixa("01052026", "31052026");
    TCadMovCaixa tela;
    tela.setAttribute(Qt::WA_DeleteOnClose, false);
    tela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tela));

    // De 80,00 para 100,00: a saída do dia sobe exatamente 20,00.
    tela.abrirManutencao();
    QCOMPARE(tela.dados()->state(), ClientDataSet::Estado::Edicao);
    QLineEdit* valor = qobject_cast<QLineEdit*>(tela.editor("VALOR")->alvoFoco());
    valor->selectAll();
    QTest::keyClicks(valor, "100,00");
    QVERIFY(tela.gravar());
    // The later day is recalculated as well: 500 − 100 = 400.
    QCOMPARE(saldos("lcto_caixa_saldo"), (QStringList{"10/05  100 -100", "11/05 500  400"}));

    // Exclusão: número, data e complemento; o saldo sai pelo gravado.
    m_amb.resposta = true;
    QVERIFY(tela.dados()->locate("ID_LCTO_CAIXA", 2));
    tela.abrirManutencao();
    tela.excluir();
    QCOMPARE(m_amb.pergunta, (QStringList{"Confirma Exclusão do Lançamento:", "2", "11/05/2026  SUPRIMENTO"}));
    // The deleted entry's 500 is taken off its day. The day's row stays, with 0 in and a balance
    // of -100, instead of being removed.
    QCOMPARE(saldos("lcto_caixa_saldo"), (QStringList{"10/05  100 -100", "11/05 0  -100"}));
    QCOMPARE(tela.dados()->recordCount(), 1);

    // Um movimento nunca gravado só é descartado.
    digitaData(tela.dataMovimento(), "12052026");
    QTest::keyClick(tela.dataMovimento(), Qt::Key_Return);
    // Deleting a pending insertion asks nothing and leaves the saved record and both balance rows
    // alone.
    tela.excluir();
    QCOMPARE(tela.dados()->recordCount(), 1);
    QCOMPARE(tela.dados()->state(), ClientDataSet::Estado::Navegacao);
    QCOMPARE(saldos("lcto_caixa_saldo").size(), 2);
    QVERIFY2(m_amb.mensagens.isEmpty(), qPrintable(m_amb.mensagens.join('\n')));
}

void TstMovimentoTelas::recusaDoMovimentoNaJanelaDeErro()
{
    selecionaCaixa("01052026", "31052026");
    // The trigger makes every insert into lcto_caixa fail with SQLSTATE 45000 and the message
    // 'disco cheio'.
    executa(QStringLiteral("CREATE TRIGGER recusa BEFORE INSERT ON lcto_caixa FOR EACH ROW "
                           "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'disco cheio'"));
    TCadMovCaixa tela;
    tela.setAttribute(Qt::WA_DeleteOnClose, false);
    tela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tela));
    digitaData(tela.dataMovimento(), "10052026");
    QTest::keyClick(tela.dataMovimento(), Qt::Key_Return);
    QTest::keyClicks(tela.editor("VALOR")->alvoFoco(), "80,00");
    QVERIFY(!tela.gravar());
    // The failure reaches the user as one 'ERRO|' message carrying the database text.
    QCOMPARE(m_amb.mensagens, QStringList{"ERRO|SQL Error: disco cheio"});
    // The record stays in insertion on page 1 and no balance is written. The same typed data can
    // then be saved once the trigger is gone.
    QCOMPARE(tela.dados()->state(), ClientDataSet::Estado::Insercao);
    QCOMPARE(tela.paginas()->currentIndex(), 1);
    QCOMPARE(saldos("lcto_caixa_saldo"), QStringList());
    executa(QStringLiteral("DROP TRIGGER recusa"));
    QVERIFY(tela.gravar());
    QCOMPARE(saldos("lcto_caixa_saldo"), QStringList{"10/05  80 -80"});
}

void TstMovimentoTelas::semDireitoDeModificacao()
{
    executa(QStringLiteral("INSERT INTO lcto_caixa (ID_LCTO_CAIXA, ID_CAIXA, DATA_MOV, VALOR, DEB_CRE) VALUES "
                           "(1, 1, '2026-05-10', 80, 'Saida')"));
    executa(QStringLiteral("INSERT INTO lcto_caixa_saldo VALUES (1, 1, '2026-05-10', NULL, 1, 1)"));
    selecionaCaixa("01052026", "31052026");
    // The permission is withdrawn only while the screen is being shown.
    m_direito = QStringLiteral("N");
    TCadMovCaixa tela;
    tela.setAttribute(Qt::WA_DeleteOnClose, false);
    tela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tela));
    // O direito vale como estava ao mostrar a tela.
    m_direito = QStringLiteral("S");
    // The date field and Incluir stay disabled, and iniciaMovimento is refused even with a typed
    // date.
    QVERIFY(!tela.dataMovimento()->isEnabled());
    QVERIFY(!tela.botao("Incluir")->isEnabled());
    digitaData(tela.dataMovimento(), "10052026");
    QVERIFY(!tela.iniciaMovimento("Saida"));
    QCOMPARE(tela.dados()->recordCount(), 1);
    m_amb.resposta = true;
    tela.setFocus();
    // Without the permission, neither F5 nor a direct atualizarCaixas asks the rebuild question.
    // The deliberately wrong balance row '1 1' therefore survives.
    QTest::keyClick(&tela, Qt::Key_F5);
    tela.atualizarCaixas();
    QVERIFY(m_amb.pergunta.isEmpty());
    QCOMPARE(saldos("lcto_caixa_saldo"), QStringList{"10/05  1 1"});
}

void TstMovimentoTelas::abaSaldosDeTodosOsDias()
{
    executa(QStringLiteral("INSERT INTO lcto_caixa (ID_LCTO_CAIXA, ID_CAIXA, DATA_MOV, VALOR, DEB_CRE) VALUES "
                           "(1, 1, '2026-05-01', 200, 'Entrada'), (2, 1, '2026-05-03', 50, 'Saida')"));
    selecionaCaixa("02052026", "02052026"); // período sem movimentos
    TCadMovCaixa tela;
    tela.setAttribute(Qt::WA_DeleteOnClose, false);
    tela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tela));
    // Page 2 is the Saldos tab. It lists every day of the box even though the period holds none
    // and this test inserts no saldo rows, with running balances of 200 and then 200 − 50 = 150.
    tela.paginas()->setCurrentIndex(2);
    QAbstractItemModel* m = tela.gradeSaldos()->model();
    QCOMPARE(m->rowCount(), 2);
    QStringList linhas;
    for (int r = 0; r < m->rowCount(); ++r)
        linhas << QStringLiteral("%1 %2 %3 %4").arg(m->index(r, 0).data().toString(), m->index(r, 1).data().toString(),
                                                     m->index(r, 2).data().toString(), m->index(r, 3).data().toString());
    // Dates show in full, and amounts show with two decimals, zero included.
    QCOMPARE(linhas, (QStringList{"01/05/2026 200,00 0,00 200,00", "03/05/2026 0,00 50,00 150,00"}));

    // Com um movimento por gravar a aba não abre.
    tela.paginas()->setCurrentIndex(0);
    digitaData(tela.dataMovimento(), "10052026");
    QTest::keyClick(tela.dataMovimento(), Qt::Key_Return);
    // The tab change is undone, leaving page 1, and a warning asks to save or cancel first.
    tela.paginas()->setCurrentIndex(2);
    QCOMPARE(tela.paginas()->currentIndex(), 1);
    QCOMPARE(m_amb.mensagens, QStringList{"ATENÇÃO|É Necessário Gravar ou Cancelar!"});
    // Cancelling discards the pending insertion.
    tela.cancelar();
}

void TstMovimentoTelas::f5ReconstroiOCaixaEscolhido()
{
    executa(QStringLiteral("INSERT INTO lcto_caixa (ID_LCTO_CAIXA, ID_CAIXA, DATA_MOV, VALOR, DEB_CRE) VALUES "
                           "(1, 1, '2026-05-01', 200, 'Entrada'), (2, 1, '2026-05-03', 50, 'Saida')"));
    // A deliberately wrong balance row makes the rebuild visible.
    executa(QStringLiteral("INSERT INTO lcto_caixa_saldo VALUES (1, 1, '2026-05-01', 1, 1, 1)"));
    selecionaCaixa("10052026", "10052026"); // lista vazia: o caixa vem da seleção
    TCadMovCaixa tela;
    tela.setAttribute(Qt::WA_DeleteOnClose, false);
    tela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tela));
    QCOMPARE(tela.dados()->recordCount(), 0);
    // Answering no leaves the balance rows untouched. The question carries the box code 1 and an
    // empty third line.
    m_amb.resposta = false;
    tela.atualizarCaixas();
    QCOMPARE(m_amb.pergunta, (QStringList{"Atualizar Caixas ?", "1", ""}));
    QCOMPARE(saldos("lcto_caixa_saldo"), QStringList{"01/05 1 1 1"});
    m_amb.resposta = true;
    // Answering yes rebuilds the rows from the entries: 200 in on 01/05, then 50 out on 03/05 for
    // 150, with zeros instead of NULL.
    tela.atualizarCaixas();
    QCOMPARE(saldos("lcto_caixa_saldo"), (QStringList{"01/05 200 0 200", "03/05 0 50 150"}));
    // The progress bar is hidden once the rebuild ends.
    QVERIFY(!tela.progresso()->isVisible());
}

void TstMovimentoTelas::tanqueEntradaESaida()
{
    // No selection screen is used here, so the tank and both datasets' queries are set and opened
    // by hand.
    defineTanqueSelecionado({3, QStringLiteral("TANQUE DIESEL")});
    ClientDataSet* mov = m_amb.dados->cd("LctoTanque");
    mov->setCommandText("select * from lcto_tanque where id_tanque=3 order by data_mov,id_lcto_tanque");
    QVERIFY(mov->open());
    ClientDataSet* saldo = m_amb.dados->cd("LctoTanqueSaldo");
    saldo->setCommandText("select * from lcto_tanque_saldo where id_tanque=3 order by Data");
    QVERIFY(saldo->open());
    TCadMovTanque tela;
    tela.setAttribute(Qt::WA_DeleteOnClose, false);
    tela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tela));
    QCOMPARE(tela.windowTitle(), QStringLiteral("Movimentação Tanques - TANQUE DIESEL"));

    // Data e Enter escolhem "Saida"; a entrada é escolhida no "Movimento".
    digitaData(tela.dataMovimento(), "01062026");
    QTest::keyClick(tela.dataMovimento(), Qt::Key_Return);
    QCOMPARE(tela.tipoMovimento()->currentText(), QStringLiteral("Saida"));
    // Switching the combo to Entrada and pressing Enter starts the insertion with the entry panel.
    tela.tipoMovimento()->setCurrentText("Entrada");
    QTest::keyClick(tela.tipoMovimento(), Qt::Key_Return);
    QCOMPARE(tela.dados()->state(), ClientDataSet::Estado::Insercao);
    QCOMPARE(tela.paineis()->currentWidget(), tela.painelEntrada());
    // editorNoPainel takes false for the entry panel's editor and true for the exit panel's.
    QTest::keyClicks(tela.editorNoPainel("VALOR_NF", false)->alvoFoco(), "21500,00");
    QTest::keyClicks(tela.editorNoPainel("VALOR", false)->alvoFoco(), "5000");
    saiDe(tela.editorNoPainel("VALOR", false));
    // Leaving the litres field derives the unit price 21500 / 5000 = 4.3, which the field shows
    // with four decimals.
    QCOMPARE(tela.dados()->value("VALOR_UNIT").toDouble(), 4.3);
    QCOMPARE(qobject_cast<QLineEdit*>(tela.editorNoPainel("VALOR_UNIT", false)->alvoFoco())->text(), QStringLiteral("4,3000"));
    QVERIFY(tela.gravar());

    // Saída: painel de saída, litros com o foco, modelo do veículo copiado.
    digitaData(tela.dataMovimento(), "02062026");
    QTest::keyClick(tela.dataMovimento(), Qt::Key_Return);
    QTest::keyClick(tela.tipoMovimento(), Qt::Key_Return);
    QCOMPARE(tela.paineis()->currentWidget(), tela.painelSaida());
    QTest::keyClicks(tela.editorNoPainel("VALOR", true)->alvoFoco(), "300");
    // Na saída não há preço por litro.
    saiDe(tela.editorNoPainel("VALOR", true));
    QVERIFY(tela.dados()->value("VALOR_UNIT").isNull());
    // The plate is typed in lower case and still matches ABC1234, copying MARCA_MODELO into
    // NOME_VEICULO.
    QTest::keyClicks(tela.editorNoPainel("VEICULO", true)->alvoFoco(), "abc1234");
    saiDe(tela.editorNoPainel("VEICULO", true));
    QCOMPARE(tela.dados()->value("NOME_VEICULO").toString(), QStringLiteral("VOLVO FH"));
    QVERIFY(tela.gravar());
    // The balance is 5000 − 300 = 4700. The grid shows whole litres with a thousands separator.
    QCOMPARE(saldos("lcto_tanque_saldo"), (QStringList{"01/06 5000  5000", "02/06  300 4700"}));
    QAbstractItemModel* m = tela.gradeSaldos()->model();
    QCOMPARE(m->rowCount(), 2);
    QCOMPARE(m->index(0, 1).data().toString(), QStringLiteral("5.000"));
    QCOMPARE(m->index(1, 3).data().toString(), QStringLiteral("4.700"));

    // Entrada com zero litros: o preço anterior continua.
    tela.dados()->first();
    tela.abrirManutencao();
    QLineEdit* litros = qobject_cast<QLineEdit*>(tela.editorNoPainel("VALOR", false)->alvoFoco());
    litros->selectAll();
    QTest::keyClicks(litros, "0");
    saiDe(tela.editorNoPainel("VALOR", false));
    // With zero litres the price is not divided again, so the 4.3 derived before is kept.
    QCOMPARE(tela.dados()->value("VALOR_UNIT").toDouble(), 4.3);
    // Cancelling drops the edit, so the saved entry keeps its 5000 litres.
    tela.cancelar();
    QVERIFY2(m_amb.mensagens.isEmpty(), qPrintable(m_amb.mensagens.join('\n')));
}

// Compra digitada na ordem dos campos, só com Enter: a data do movimento (só
// leitura) fica fora da sequência e o preço por litro sai do valor da nota
// digitado depois dos litros, mesmo gravando sem sair do campo.
void TstMovimentoTelas::tanqueDigitadoNaOrdemDosCampos()
{
    defineTanqueSelecionado({3, QStringLiteral("TANQUE DIESEL")});
    ClientDataSet* mov = m_amb.dados->cd("LctoTanque");
    mov->setCommandText("select * from lcto_tanque where id_tanque=3 order by data_mov,id_lcto_tanque");
    QVERIFY(mov->open());
    TCadMovTanque tela;
    tela.setAttribute(Qt::WA_DeleteOnClose, false);
    tela.show();
    // The window must be active so that QApplication::focusWidget reports the field that Enter
    // moves to.
    tela.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&tela));
    digitaData(tela.dataMovimento(), "01062026");
    QTest::keyClick(tela.dataMovimento(), Qt::Key_Return);
    tela.tipoMovimento()->setCurrentText("Entrada");
    QTest::keyClick(tela.tipoMovimento(), Qt::Key_Return);
    // Types into whichever widget has focus, optionally followed by Enter, so the test follows the
    // screen's own field order.
    const auto digitaNoFoco = [](const QString& texto, bool enter) {
        QWidget* foco = QApplication::focusWidget();
        QVERIFY(foco);
        QTest::keyClicks(foco, texto);
        if (enter)
            QTest::keyClick(foco, Qt::Key_Return);
    };
    // After the type is chosen, focus starts on DOCUMENTO. Each Enter then moves to the litres
    // field, then DATA_DOC, then VALOR_NF.
    QCOMPARE(QApplication::focusWidget(), tela.editorNoPainel("DOCUMENTO", false)->alvoFoco());
    digitaNoFoco("123", true);
    digitaNoFoco("5000", true);
    QCOMPARE(QApplication::focusWidget(), tela.editorNoPainel("DATA_DOC", false)->alvoFoco());
    digitaNoFoco("31052026", true);
    QCOMPARE(QApplication::focusWidget(), tela.editorNoPainel("VALOR_NF", false)->alvoFoco());
    // There is no Enter after the note value, yet saving must still pick it up and derive the unit
    // price.
    digitaNoFoco("21500,00", false);
    QVERIFY(tela.gravar());
    QSqlQuery q = m_amb.dados->QManut();
    QVERIFY(q.exec("SELECT VALOR, VALOR_NF, VALOR_UNIT, DATA_MOV FROM lcto_tanque WHERE DOCUMENTO = '123'"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toDouble(), 5000.0);
    QCOMPARE(q.value(1).toDouble(), 21500.0);
    // 4.3 = 21500 / 5000. DATA_MOV keeps the movement date 01/06, while the document date typed
    // was 31/05.
    QCOMPARE(q.value(2).toDouble(), 4.3);
    QCOMPARE(q.value(3).toDate(), QDate(2026, 6, 1));
}

QTEST_MAIN(TstMovimentoTelas)
#include "tst_movimento_telas.moc"
