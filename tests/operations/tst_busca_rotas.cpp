// Busca de rotas: localização pela origem, ordem, setas e a entrega da rota
// escolhida a quem abriu (não modal ou modal).
#include "core/ClientDataSet.h"
#include "core/DadosConsultas.h"
#include "operations/BuscarRotas.h"
#include "tests/AmbienteTelas.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {
// Roda `acao` sobre a busca modal assim que ela abrir.
void naBuscaModal(std::function<void(TFBuscaRotas&)> acao)
{
    // The zero-delay timer runs the lambda only once the event loop turns, which happens inside
    // the modal loop that escolheRota starts. Calling it directly would run before any modal
    // window exists.
    QTimer::singleShot(0, [acao] {
        // The cast gives null when the active modal window is not a route search, and the QVERIFY
        // on the next line then stops the lambda early.
        auto* janela = qobject_cast<TFBuscaRotas*>(QApplication::activeModalWidget());
        QVERIFY(janela);
        QVERIFY(QTest::qWaitForWindowActive(janela));
        acao(*janela);
        // Rejecting a window that is still shown makes the modal call return even when `acao` left
        // it open. modalRotaApagadaNaoFecha relies on this, since a failed selection keeps the
        // window up.
        if (janela->isVisible())
            janela->reject();
    });
}
}

// Each slot drives TFBuscaRotas against the five routes that init writes. It checks the row the
// search lands on through rotaAtual() and what reaches the opener's callback or escolheRota's
// return value.
class TstBuscaRotas : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void localizaPelaOrigem_data();
    void localizaPelaOrigem();
    void setasEOrdem();
    void naoModalEntregaAQuemAbriu();
    void naoModalComTelaFechadaSoFecha();
    void cancelarDevolveFocoComTextoSelecionado();
    void modalDevolveRotaConferida();
    void modalRotaApagadaNaoFecha();
    void ultimoAAbrirRecebe();
    void selecionarSemLinhaNaoFazNada();

private:
    void executa(const QString& sql);

    // The environment owns the database connection (`dados`) and the list of shown messages,
    // stored as "title|lines" strings.
    BancoTeste::AmbienteTelas m_amb;
    // Created after the environment starts and reset in cleanupTestCase before the environment
    // ends, so the teardown order is the reverse of the setup order.
    std::unique_ptr<TConsultas> m_consultas;
};

void TstBuscaRotas::initTestCase()
{
    RF_REQUER_SERVIDOR();
    QString erro;
    QVERIFY2(m_amb.inicia(QStringLiteral("buscarotas"), &erro), qPrintable(erro));
    m_consultas = std::make_unique<TConsultas>();
}

void TstBuscaRotas::cleanupTestCase()
{
    m_consultas.reset();
    m_amb.encerra();
}

void TstBuscaRotas::init()
{
    // When the environment failed to provide data, init skips the reload instead of running SQL on
    // a missing connection.
    if (!m_amb.dados)
        return;
    // Wiping the table first gives every slot the same five rows, including slots that delete rows
    // themselves.
    executa(QStringLiteral("DELETE FROM rotas"));
    // Minúsculas no banco: a lista mostra e compara em maiúsculas.
    executa(QStringLiteral("INSERT INTO rotas (ID_ROTA, ORIGEM, DESTINO) VALUES "
                           "(1, 'Maringá', 'Santos'), (2, 'maringá', 'Curitiba'), (3, 'Londrina', 'Santos'), "
                           "(4, 'Mandaguari', 'Paranaguá'), (5, 'Cascavel', 'Apucarana')"));
    // Cleared after the reload so each slot's message assertions see only the messages that slot
    // caused.
    m_amb.mensagens.clear();
}

void TstBuscaRotas::cleanup()
{
    // Several slots leave a non-modal search open. Deleting it here means aberta() starts each
    // slot as null.
    if (TFBuscaRotas* j = TFBuscaRotas::aberta())
        delete j;
}

void TstBuscaRotas::executa(const QString& sql)
{
    QSqlQuery q = m_amb.dados->QManut();
    // A failed statement fails the current slot and reports the driver error.
    QVERIFY_SQL(q, exec(sql));
}

// Ordem origem/destino: CASCAVEL(5), LONDRINA(3), MANDAGUARI(4), MARINGÁ/CURITIBA(2), MARINGÁ/SANTOS(1).
void TstBuscaRotas::localizaPelaOrigem_data()
{
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<int>("rota");
    // In origin order, MANDAGUARI (4) is the first origin starting with "MA", ahead of both
    // MARINGÁ rows.
    QTest::newRow("duas letras") << "MA" << 4;
    // "mar" is shown as "MAR" and lands on the first MARINGÁ row in order, route 2, because
    // CURITIBA sorts before SANTOS.
    QTest::newRow("minúsculas viram maiúsculas") << "mar" << 2;
    QTest::newRow("acento") << "MARINGÁ" << 2;
    // After the field is cleared, "L" moves to LONDRINA (3). "X" then matches nothing, so the
    // position stays at 3.
    QTest::newRow("sem origem com esse começo fica onde estava") << "LX" << 3;
}

void TstBuscaRotas::localizaPelaOrigem()
{
    QFETCH(QString, digitado);
    QFETCH(int, rota);
    QWidget tela;
    auto* campo = new QLineEdit(&tela);
    // The aggregate is {opener widget, field, callback}. The callback is empty here because only
    // positioning is checked.
    TFBuscaRotas* busca = TFBuscaRotas::abreNaoModal({&tela, campo, {}});
    // With nothing typed, the search starts on the first row in origin order, CASCAVEL (5).
    QCOMPARE(busca->rotaAtual().toInt(), 5);
    QTest::keyClicks(busca->EdtConsulta, QStringLiteral("L"));
    QCOMPARE(busca->rotaAtual().toInt(), 3);
    busca->EdtConsulta->clear();
    QTest::keyClicks(busca->EdtConsulta, digitado);
    // Every case checks that typed text is uppercased in the field, whatever the case of the
    // input.
    QCOMPARE(busca->EdtConsulta->text(), digitado.toUpper());
    QCOMPARE(busca->rotaAtual().toInt(), rota);
}

void TstBuscaRotas::setasEOrdem()
{
    QWidget tela;
    auto* campo = new QLineEdit(&tela);
    // The second argument opens the search already positioned on route 4.
    TFBuscaRotas* busca = TFBuscaRotas::abreNaoModal({&tela, campo, {}}, 4);
    QCOMPARE(busca->rotaAtual().toInt(), 4);
    // Down moves from MANDAGUARI (4) to MARINGÁ/CURITIBA (2). Two Ups then go back through 4 to
    // LONDRINA (3).
    QTest::keyClick(busca->EdtConsulta, Qt::Key_Down);
    QCOMPARE(busca->rotaAtual().toInt(), 2);
    QTest::keyClick(busca->EdtConsulta, Qt::Key_Up);
    QTest::keyClick(busca->EdtConsulta, Qt::Key_Up);
    QCOMPARE(busca->rotaAtual().toInt(), 3);

    // After switching to destination order the position is expected to be route 5, whose
    // destination APUCARANA is first alphabetically.
    busca->escolheOrdem(1); // destino
    QCOMPARE(busca->rotaAtual().toInt(), 5); // APUCARANA
    QTest::keyClicks(busca->EdtConsulta, QStringLiteral("MAR"));
    QCOMPARE(busca->rotaAtual().toInt(), 2); // CURITIBA vem antes de SANTOS
}

void TstBuscaRotas::naoModalEntregaAQuemAbriu()
{
    QWidget tela;
    auto* campo = new QLineEdit(&tela);
    int recebida = 0;
    // The callback captures `recebida` by reference. It is called once the search closes, before
    // this slot returns.
    TFBuscaRotas* busca = TFBuscaRotas::abreNaoModal({&tela, campo, [&](int id) { recebida = id; }});
    QVERIFY(!busca->isModal());
    QTest::keyClicks(busca->EdtConsulta, QStringLiteral("LON"));
    // Return in the query field triggers the default button. That delivers route 3 to the callback
    // and closes the search, so aberta() is null.
    QTest::keyClick(busca->EdtConsulta, Qt::Key_Return); // "&Selecionar" é o padrão
    QCOMPARE(recebida, 3);
    QVERIFY(!TFBuscaRotas::aberta());
}

void TstBuscaRotas::naoModalComTelaFechadaSoFecha()
{
    int recebida = 0;
    // The field starts without a parent and is then parented to a widget owned by unique_ptr, so
    // tela.reset() destroys the opener and its field together.
    auto* campo = new QLineEdit;
    auto tela = std::make_unique<QWidget>();
    campo->setParent(tela.get());
    TFBuscaRotas* busca = TFBuscaRotas::abreNaoModal({tela.get(), campo, [&](int id) { recebida = id; }});
    tela.reset();
    // With the opener gone, selecting only closes the search, and the callback is never called.
    busca->selecionar();
    QCOMPARE(recebida, 0);
    QVERIFY(!TFBuscaRotas::aberta());
}

void TstBuscaRotas::cancelarDevolveFocoComTextoSelecionado()
{
    QWidget tela;
    auto* campo = new QLineEdit(QStringLiteral("12"), &tela);
    // A second editable field gives focus another place to go, so the check that focus returns to
    // `campo` means something.
    new QLineEdit(&tela);
    tela.show();
    int recebida = 0;
    TFBuscaRotas* busca = TFBuscaRotas::abreNaoModal({&tela, campo, [&](int id) { recebida = id; }});
    busca->BtnCancelar->click();
    QCOMPARE(recebida, 0);
    QVERIFY(!TFBuscaRotas::aberta());
    // Focus arrives through queued events, so QTRY_COMPARE keeps polling until it lands.
    QTRY_COMPARE(QApplication::focusWidget(), campo);
    QCOMPARE(campo->selectedText(), QStringLiteral("12"));
}

void TstBuscaRotas::modalDevolveRotaConferida()
{
    QWidget tela;
    auto* campo = new QLineEdit(QStringLiteral("1"), &tela);
    tela.show();
    naBuscaModal([](TFBuscaRotas& b) {
        QVERIFY(b.isModal());
        QTest::keyClicks(b.EdtConsulta, QStringLiteral("MAN"));
        b.BtnSelecionar->click();
    });
    // escolheRota runs the search modally and returns the chosen id. "MAN" selects MANDAGUARI,
    // route 4.
    QCOMPARE(TFBuscaRotas::escolheRota(campo, &tela), std::optional<int>(4));

    naBuscaModal([](TFBuscaRotas& b) { b.BtnCancelar->click(); });
    // Cancelling returns an empty optional, and focus goes back to the field with its text "1"
    // selected.
    QCOMPARE(TFBuscaRotas::escolheRota(campo, &tela), std::optional<int>());
    QTRY_COMPARE(QApplication::focusWidget(), campo);
    QCOMPARE(campo->selectedText(), QStringLiteral("1"));
}

void TstBuscaRotas::modalRotaApagadaNaoFecha()
{
    QWidget tela;
    bool continuaAberta = false;
    naBuscaModal([&](TFBuscaRotas& b) {
        QTest::keyClicks(b.EdtConsulta, QStringLiteral("CAS"));
        // Route 5 is deleted after the search is positioned on it. Selecting it must then fail the
        // lookup, show "Rota Não Cadastrada!" and keep the window open.
        executa(QStringLiteral("DELETE FROM rotas WHERE ID_ROTA=5")); // outra cópia do programa
        b.BtnSelecionar->click();
        continuaAberta = b.isVisible();
        // After the refused selection, focus goes back to the query field so the user can type
        // again.
        QCOMPARE(QApplication::focusWidget(), b.EdtConsulta);
    });
    // A null field is accepted. The helper rejects the window that stayed open, so the result is
    // empty.
    QCOMPARE(TFBuscaRotas::escolheRota(nullptr, &tela), std::optional<int>());
    QVERIFY(continuaAberta);
    QCOMPARE(m_amb.mensagens, QStringList{QStringLiteral("ATENÇÃO|Rota Não Cadastrada!")});
}

void TstBuscaRotas::ultimoAAbrirRecebe()
{
    // Aberta pelas viagens, depois pelo conhecimento (modal), depois de novo pelas viagens.
    QWidget viagens, conhecimento;
    auto* campoViagem = new QLineEdit(&viagens);
    auto* campoConhec = new QLineEdit(&conhecimento);
    int recebida = 0;
    // The first opener is non-modal, from the trips screen.
    TFBuscaRotas::abreNaoModal({&viagens, campoViagem, [&](int id) { recebida = id; }});
    naBuscaModal([](TFBuscaRotas& b) { b.BtnSelecionar->click(); });
    // A modal open from another screen takes over the single search window. With nothing typed it
    // returns the first row, 5, and the earlier non-modal callback never fires.
    QCOMPARE(TFBuscaRotas::escolheRota(campoConhec, &conhecimento), std::optional<int>(5));
    QCOMPARE(recebida, 0);
    // No search window remains after the modal call returns, so the next non-modal open creates a
    // new one bound to the new callback.
    QVERIFY(!TFBuscaRotas::aberta());

    TFBuscaRotas* busca = TFBuscaRotas::abreNaoModal({&viagens, campoViagem, [&](int id) { recebida = id; }});
    QTest::keyClicks(busca->EdtConsulta, QStringLiteral("LON"));
    busca->BtnSelecionar->click();
    // The reopened search delivers its choice, route 3, to the callback given on the last open.
    QCOMPARE(recebida, 3);
}

void TstBuscaRotas::selecionarSemLinhaNaoFazNada()
{
    // With the table empty there is no current row to select.
    executa(QStringLiteral("DELETE FROM rotas"));
    QWidget tela;
    int chamadas = 0;
    // A null field and a counting callback: selecting with no row must neither call the callback
    // nor close the window.
    TFBuscaRotas* busca = TFBuscaRotas::abreNaoModal({&tela, nullptr, [&](int) { ++chamadas; }});
    busca->selecionar();
    QCOMPARE(chamadas, 0);
    QCOMPARE(TFBuscaRotas::aberta(), busca);
    // No warning is shown either, unlike the deleted-route case, which reports "Rota Não
    // Cadastrada!".
    QVERIFY(m_amb.mensagens.isEmpty());
}

QTEST_MAIN(TstBuscaRotas)
#include "tst_busca_rotas.moc"
