// Itens de acerto de motorista e lançamentos financeiros: inclusão com a data
// de hoje, numeração pelo próximo código, lista com nomes e formatos
// brasileiros e as linhas da confirmação de exclusão.
#include "core/DadosTabelas.h"
#include "core/Funcoes.h"
#include "settlements/TelaAcertoMotorista.h"
#include "settlements/TelaLctoFinanceiro.h"
#include "tests/AmbienteTelas.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

class TstAcertosFinanceiro : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void cicloCompleto_data();
    void cicloCompleto();
    void somenteLeitura_data();
    void somenteLeitura();

private:
    std::unique_ptr<TCadastro> cria(const QString& classe);
    QVariant noServidor(const QString& sql);
    void exec(const QString& sql);

    BancoTeste::AmbienteTelas m_amb;
    // Read by the modification-rights reader installed in initTestCase. "S" allows changes, and a
    // test sets "N" before creating a screen to get a read-only one.
    QString m_direito = QStringLiteral("S");
};

void TstAcertosFinanceiro::initTestCase()
{
    RF_REQUER_SERVIDOR();
    QString erro;
    QVERIFY2(m_amb.inicia(QStringLiteral("acertosfin"), &erro), qPrintable(erro));
    // The lambda captures this, so each call returns the current m_direito rather than a copy;
    // init puts it back to "S" before every test.
    TCadastro::defineLeitorModificacao([this] { return m_direito; });
}

void TstAcertosFinanceiro::cleanupTestCase()
{
    m_amb.encerra();
}

void TstAcertosFinanceiro::init()
{
    // Every test starts with no captured messages or question, a yes answer to confirmations, and
    // lookup rows for carrier 4, driver 7, acerto item 2 and financeiro item 2, which the rows
    // typed in cicloCompleto point at.
    m_amb.mensagens.clear();
    m_amb.pergunta.clear();
    m_amb.resposta = true;
    m_direito = QStringLiteral("S");
    exec(QStringLiteral("INSERT INTO transportadores (ID_TRANSPORTADOR, NOME) VALUES (4,'Trans Alfa')"));
    exec(QStringLiteral("INSERT INTO motoristas (ID_MOTORISTA, NOME) VALUES (7,'João da Silva')"));
    exec(QStringLiteral("INSERT INTO acertos (ID_ACERTO, DESCRICAO, TIPO) VALUES (2,'Adiantamento','D')"));
    exec(QStringLiteral("INSERT INTO financeiro (ID_FINANCEIRO, DESCRICAO, TIPO) VALUES (2,'Seguro Carga','D')"));
}

void TstAcertosFinanceiro::cleanup()
{
    // Pending edits are cancelled and every dataset closed before the rows are deleted, so no
    // dataset carries an edit or rows into the next test.
    for (ClientDataSet* cd : m_amb.dados->todos()) {
        cd->cancel();
        cd->close();
    }
    // The launch tables are emptied before the registries named by their ID columns.
    for (const char* t : {"acertos_motorista", "lcto_financeiro", "transportadores", "motoristas", "acertos",
                          "financeiro"})
        exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
}

QVariant TstAcertosFinanceiro::noServidor(const QString& sql)
{
    QSqlQuery q = m_amb.dados->QManut();
    // A failed query or an empty result yields a marker text instead of a value, so the failure
    // shows up in the compared output.
    if (!q.exec(sql) || !q.next())
        return QStringLiteral("<sem linha>");
    return q.value(0);
}

void TstAcertosFinanceiro::exec(const QString& sql)
{
    QSqlQuery q = m_amb.dados->QManut();
    // On failure QVERIFY2 returns from this helper only; the failure is recorded and the calling
    // test keeps running, already marked as failed.
    QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
}

std::unique_ptr<TCadastro> TstAcertosFinanceiro::cria(const QString& classe)
{
    std::unique_ptr<TCadastro> tela;
    if (classe == QLatin1String("TCadLctoAcertoMotorista"))
        tela = std::make_unique<TCadLctoAcertoMotorista>();
    else
        tela = std::make_unique<TCadLctoFinanceiro>();
    // The unique_ptr owns the window, so close() must not delete it; with deletion on close the
    // later destruction of the pointer would free it a second time.
    tela->setAttribute(Qt::WA_DeleteOnClose, false);
    return tela;
}

void TstAcertosFinanceiro::cicloCompleto_data()
{
    QTest::addColumn<QString>("classe");
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("foco");
    QTest::addColumn<QString>("item");       // coluna do acerto ou do financeiro
    QTest::addColumn<QString>("linha1");
    QTest::addColumn<QStringList>("lista");  // colunas da lista da linha gravada

    const QString hoje = formataData(QDate::currentDate());
    // Acerto row: after Incluir the focus lands on the carrier field. The list shows key 4, the
    // item description, today's date, an empty column, the value with Brazilian grouping, the
    // driver name and the carrier name.
    QTest::newRow("acerto motorista")
        << "TCadLctoAcertoMotorista" << "acertos_motorista" << "ID_ACERTO_MOTORISTA" << "Lançamento Acerto Motorista"
        << "ID_TRANSPORTADOR" << "ID_ACERTO" << "Confirma Exclusão do Acerto:"
        << QStringList{"4", "Adiantamento", hoje, "", "1.234,50", "João da Silva", "Trans Alfa"};
    // Financeiro row: the focus starts on the launch date, there is no driver, and the list order
    // is key, date, carrier, item, value.
    QTest::newRow("financeiro")
        << "TCadLctoFinanceiro" << "lcto_financeiro" << "ID_LCTO_FINANCEIRO" << "Lançamento Financeiro"
        << "DATA_LANCAMENTO" << "ID_FINANCEIRO" << "Confirma Exclusão do Saldo:"
        << QStringList{"4", hoje, "Trans Alfa", "Seguro Carga", "1.234,50"};
}

void TstAcertosFinanceiro::cicloCompleto()
{
    QFETCH(QString, classe);
    QFETCH(QString, tabela);
    QFETCH(QString, chave);
    QFETCH(QString, titulo);
    QFETCH(QString, foco);
    QFETCH(QString, item);
    QFETCH(QString, linha1);
    QFETCH(QStringList, lista);

    // Números 1 e 3 existem (o 2 foi excluído): a próxima linha ganha 4.
    exec(QStringLiteral("INSERT INTO %1 (%2, VALOR) VALUES (1, 10), (3, 30)").arg(tabela, chave));
    std::unique_ptr<TCadastro> tela = cria(classe);
    tela->show();
    QVERIFY(QTest::qWaitForWindowActive(tela.get()));
    QCOMPARE(tela->windowTitle(), titulo);

    // Incluir must switch to the maintenance page (index 1), focus the row's first field and fill
    // DATA_LANCAMENTO with today's date.
    QTest::mouseClick(tela->botao(QStringLiteral("Incluir")), Qt::LeftButton);
    QCOMPARE(tela->paginas()->currentIndex(), 1);
    QCOMPARE(QApplication::focusWidget(), tela->editor(foco)->alvoFoco());
    QCOMPARE(tela->dados()->value(QStringLiteral("DATA_LANCAMENTO")).toDate(), QDate::currentDate());
    // Carrier 4 and item 2 match the rows inserted by init. "1234,5" uses the comma decimal
    // separator and must come back as 1234.5 from the server and as "1.234,50" in the list.
    for (const auto& [coluna, valor] : {std::pair{QStringLiteral("ID_TRANSPORTADOR"), QStringLiteral("4")},
                                        std::pair{item, QStringLiteral("2")},
                                        std::pair{QStringLiteral("VALOR"), QStringLiteral("1234,5")}}) {
        auto* e = qobject_cast<QLineEdit*>(tela->editor(coluna)->alvoFoco());
        e->setFocus();
        QTest::keyClicks(e, valor);
    }
    // Only the acerto screen has a driver editor; on the financeiro screen editor() returns null
    // and the driver is skipped.
    if (EditorCampo* motorista = tela->editor(QStringLiteral("ID_MOTORISTA")))
        QTest::keyClicks(motorista->alvoFoco(), QStringLiteral("7"));
    // If the save is refused, the captured messages explain why.
    QVERIFY2(tela->gravar(), qPrintable(m_amb.mensagens.join(QLatin1Char('\n'))));
    // Keys 1 and 3 exist, so the new row gets 4 (highest plus one), not the free number 2.
    QCOMPARE(tela->dados()->value(chave).toInt(), 4);
    const QString onde = QStringLiteral(" FROM %1 WHERE %2 = 4").arg(tabela, chave);
    QCOMPARE(noServidor(QStringLiteral("SELECT VALOR") + onde).toDouble(), 1234.5);
    QCOMPARE(noServidor(QStringLiteral("SELECT DATA_LANCAMENTO") + onde).toDate(), QDate::currentDate());

    const QAbstractItemModel* m = tela->grade()->model();
    // The current record number is used as the grid row, so the compared cells belong to the row
    // just saved.
    const int r = tela->dados()->recNo();
    QStringList mostrada;
    for (int c = 0; c < m->columnCount(); ++c)
        mostrada << m->data(m->index(r, c)).toString();
    QCOMPARE(mostrada, lista);

    tela->abrirManutencao();
    QCOMPARE(QApplication::focusWidget(), tela->editor(foco)->alvoFoco());
    // resposta is true, so the confirmation is accepted. The captured question has three lines:
    // the screen's heading, the key, and the date followed by two spaces and the item description.
    tela->excluir();
    const QString descricao = item == QLatin1String("ID_ACERTO") ? QStringLiteral("Adiantamento") : QStringLiteral("Seguro Carga");
    QCOMPARE(m_amb.pergunta, (QStringList{linha1, QStringLiteral("4"),
                                          formataData(QDate::currentDate()) + QStringLiteral("  ") + descricao}));
    QCOMPARE(noServidor(QStringLiteral("SELECT COUNT(*)") + onde).toInt(), 0);

    // Excluída a maior, o número volta a ser usado.
    tela->incluir();
    // A row holding only what Incluir filled in is accepted.
    QVERIFY(tela->gravar());
    QCOMPARE(tela->dados()->value(chave).toInt(), 4);
    QVERIFY(tela->close());
}

void TstAcertosFinanceiro::somenteLeitura_data()
{
    QTest::addColumn<QString>("classe");
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("chave");
    QTest::newRow("acerto motorista") << "TCadLctoAcertoMotorista" << "acertos_motorista" << "ID_ACERTO_MOTORISTA";
    QTest::newRow("financeiro") << "TCadLctoFinanceiro" << "lcto_financeiro" << "ID_LCTO_FINANCEIRO";
}

void TstAcertosFinanceiro::somenteLeitura()
{
    QFETCH(QString, classe);
    QFETCH(QString, tabela);
    QFETCH(QString, chave);

    exec(QStringLiteral("INSERT INTO %1 (%2, VALOR) VALUES (1, 10)").arg(tabela, chave));
    // Set before the screen is created and shown, so the buttons are already disabled when they
    // are checked.
    m_direito = QStringLiteral("N");
    std::unique_ptr<TCadastro> tela = cria(classe);
    tela->show();
    for (const char* b : {"Incluir", "Gravar", "Cancelar", "Excluir"})
        QVERIFY2(!tela->botao(QLatin1String(b))->isEnabled(), b);
    // The maintenance page still opens for viewing, but the dataset stays in navigation instead of
    // entering edit.
    tela->abrirManutencao();
    QCOMPARE(tela->paginas()->currentIndex(), 1);
    QCOMPARE(tela->dados()->state(), ClientDataSet::Estado::Navegacao);
    // Calling incluir and excluir directly, past the disabled buttons, must also do nothing: no
    // confirmation is asked and the single row stays on the server.
    tela->incluir();
    tela->excluir();
    QVERIFY(m_amb.pergunta.isEmpty());
    QCOMPARE(noServidor(QStringLiteral("SELECT COUNT(*) FROM ") + tabela).toInt(), 1);
}

QTEST_MAIN(TstAcertosFinanceiro)
#include "tst_acertos_financeiro.moc"
