// Lançamentos de entradas: regras ao sair dos campos, direitos, duplicação e
// a cópia impressa gravar-e-imprimir.
#include "ui/Comandos.h"
#include "core/DadosTabelas.h"
#include "core/Funcoes.h"
#include "operations/TelaLctoEntradas.h"
#include "tests/AmbienteTelas.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <functional>

namespace {
// The names of the fine-grained rights that m_finos answers through the reader installed in
// initTestCase.
const QString kQuitacao = QStringLiteral("Quitação Entradas");
const QString kIncluir = QStringLiteral("Lançamento Entradas - Incluir");
// 50 characters, longer than the 40 the tests expect NOME_REMETENTE to keep.
const QString kNome50 = QStringLiteral("Comercial de Alimentos Três Lagoas Sociedade Ltda.");
}

// Qt Test fixture for TCadLctoEntradas. QTest runs the private slots in the order they are
// declared; each _data slot supplies the rows for the test of the same name, and init and cleanup
// run around every row.
class TstLctoEntradas : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void cicloPrincipal();
    void regrasAoSairDosCampos_data();
    void regrasAoSairDosCampos();
    void direitos_data();
    void direitos();
    void incluirSemModificacao();
    void reexibirMantemLinhaPendente();
    void duplicacao();
    void duplicarListaVaziaNadaFaz();
    void gravarEImprimir_data();
    void gravarEImprimir();
    void comandosDaJanelaPrincipal_data();
    void comandosDaJanelaPrincipal();

private:
    void abre(TCadLctoEntradas& tela);
    QLineEdit* linha(TCadastro& tela, const QString& coluna);
    void digita(TCadastro& tela, const QString& coluna, const QString& texto);
    void sai(TCadastro& tela, const QString& coluna);
    void escolhe(TCadastro& tela, const QString& coluna, const QString& texto);
    QVariant noServidor(const QString& sql);
    void exec(const QString& sql);
    void insereEntrada(int id, const QString& situacao);
    static void quandoAbrirDialogo(std::function<void(QDialog*)> acao);

    BancoTeste::AmbienteTelas m_amb;
    // These references point into m_amb, so the tests and helpers read the messages and questions
    // the environment captured.
    QStringList& m_mensagens = m_amb.mensagens;
    QStringList& m_pergunta = m_amb.pergunta;
    // General modification right ("S" or "N") returned by the reader that TCadastro calls.
    QString m_direito = QStringLiteral("S");
    // Maps each fine-grained right name to its value. An entry that is missing yields an empty
    // QString through QHash::value, which the last row of direitos_data relies on.
    QHash<QString, QString> m_finos;
    // Receives each document that save-and-print sends to the copy destination, in place of
    // printing it.
    QVector<rel::Documento> m_copias;
};

void TstLctoEntradas::initTestCase()
{
    RF_REQUER_SERVIDOR();
    QString erro;
    QVERIFY2(m_amb.inicia(QStringLiteral("entradas"), &erro), qPrintable(erro));
    // Each lambda captures this and reads the fixture's current state on every call, so a test may
    // change the rights before building a screen.
    TCadastro::defineLeitorModificacao([this] { return m_direito; });
    TCadLctoEntradas::defineLeitorDireitoFino([this](const QString& e) { return m_finos.value(e); });
    TCadLctoEntradas::defineDestinoCopia([this](const rel::Documento& d) { m_copias << d; });
}

void TstLctoEntradas::cleanupTestCase()
{
    // The static hooks are reset to nullptr so they stop holding lambdas that capture this once
    // the fixture is gone.
    TCadLctoEntradas::defineLeitorDireitoFino(nullptr);
    TCadLctoEntradas::defineDestinoCopia(nullptr);
    m_amb.encerra();
}

void TstLctoEntradas::init()
{
    // Per-test state goes back to full rights with every question answered yes.
    m_mensagens.clear();
    m_pergunta.clear();
    m_copias.clear();
    m_direito = QStringLiteral("S");
    m_finos.clear();
    m_amb.resposta = true;
    // Reference rows only: group 1, driver 7, cargo types 3 (Resfriada) and 4 (Seca), entry type
    // 1, vehicle 12 and clients 20 and 21. Each test inserts its own lcto_entradas rows with
    // insereEntrada.
    exec(QStringLiteral("INSERT INTO grupos_clientes VALUES (1,'Atacado')"));
    exec(QStringLiteral("INSERT INTO motoristas (ID_MOTORISTA, NOME) VALUES (7,'João da Silva')"));
    exec(QStringLiteral("INSERT INTO tipo_carga (ID_TIPO_CARGA, DESCRICAO) VALUES (3,'Resfriada'),(4,'Seca')"));
    exec(QStringLiteral("INSERT INTO tipos_entradas (ID_TIPO_ENTRADA, DESCRICAO, IND_CONTABILIDADE, IND_FINANCEIRO)"
                        " VALUES (1,'Frete Avulso','1','1')"));
    exec(QStringLiteral("INSERT INTO veiculos (ID_VEICULO, PLACA1) VALUES (12,'HRT-4410')"));
    exec(QStringLiteral("INSERT INTO clientes (ID_CLIENTE, RAZAO, CIDADE) VALUES (20,'%1','Três Lagoas'),"
                        " (21,'Frigorífico Sul','Campo Grande')").arg(kNome50));
}

void TstLctoEntradas::cleanup()
{
    // Cancelling before closing drops any insert or edit a test left pending, before the tables
    // are emptied.
    for (ClientDataSet* cd : m_amb.dados->todos()) {
        cd->cancel();
        cd->close();
    }
    // lcto_entradas is emptied first, before the tables its rows point to.
    for (const char* t : {"lcto_entradas", "grupos_clientes", "motoristas", "tipo_carga", "tipos_entradas", "veiculos",
                          "clientes"})
        exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
}

QVariant TstLctoEntradas::noServidor(const QString& sql)
{
    QSqlQuery q = m_amb.dados->QManut();
    // A failed query and a query with no row both give the same marker text. An empty COUNT still
    // returns one row, with 0.
    if (!q.exec(sql) || !q.next())
        return QStringLiteral("<sem linha>");
    return q.value(0);
}

void TstLctoEntradas::exec(const QString& sql)
{
    QSqlQuery q = m_amb.dados->QManut();
    // A failing QVERIFY2 here only returns from exec. The failure is recorded, with the SQL error
    // as its message.
    QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
}

// Inserts an entry dated 2013-03-05 with value 1234.5, paid 0, group 1, driver 7, vehicle 12 and
// cargo type 3, and RPS = 100 + id (id 5 gives 105). An empty situacao is stored as the empty
// string '', not NULL.
void TstLctoEntradas::insereEntrada(int id, const QString& situacao)
{
    exec(QStringLiteral("INSERT INTO lcto_entradas (ID_LCTO_ENTRADA, DATA_LANCAMENTO, MES_ANO, RPS, VALOR, VALOR_PAGO,"
                        " ID_GRUPO, ID_MOTORISTA, ID_PLACA, PLACA, NOME_REMETENTE, TIPO, SITUACAO, ID_TIPO_CARGA)"
                        " VALUES (%1, '2013-03-05', '03/2013', %2, 1234.5, 0, 1, 7, 12, 'HRT-4410', 'Frigorífico Sul',"
                        " 'Frete Avulso', '%3', 3)")
             .arg(id)
             .arg(100 + id)
             .arg(situacao));
}

// Age sobre o próximo diálogo modal assim que ele aparecer.
void TstLctoEntradas::quandoAbrirDialogo(std::function<void(QDialog*)> acao)
{
    // Parented to qApp so the timer outlives the caller. It must be armed before the action that
    // opens the dialog, because that action blocks inside the dialog's own event loop, where the
    // timer keeps firing every 10 ms.
    auto* relogio = new QTimer(qApp);
    relogio->setInterval(10);
    QObject::connect(relogio, &QTimer::timeout, relogio, [relogio, acao] {
        if (auto* dialogo = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            // The timer is stopped and scheduled for deletion before acao runs, so acao is called
            // only once, even if it opens another modal dialog.
            relogio->stop();
            relogio->deleteLater();
            acao(dialogo);
        }
    });
    relogio->start();
}

void TstLctoEntradas::abre(TCadLctoEntradas& tela)
{
    // The screens live on the stack, so closing one must not delete it a second time.
    tela.setAttribute(Qt::WA_DeleteOnClose, false);
    tela.show();
    QVERIFY(QTest::qWaitForWindowActive(&tela));
}

QLineEdit* TstLctoEntradas::linha(TCadastro& tela, const QString& coluna)
{
    // Gives a null pointer when the editor's focus target is not a QLineEdit.
    return qobject_cast<QLineEdit*>(tela.editor(coluna)->alvoFoco());
}

void TstLctoEntradas::digita(TCadastro& tela, const QString& coluna, const QString& texto)
{
    QLineEdit* e = linha(tela, coluna);
    e->setFocus();
    // Selecting everything first makes the typed text replace whatever the field held.
    e->selectAll();
    QTest::keyClicks(e, texto);
}

// Enter leva ao próximo campo, como o usuário sai de um campo.
void TstLctoEntradas::sai(TCadastro& tela, const QString& coluna)
{
    QWidget* w = tela.editor(coluna)->alvoFoco();
    w->setFocus();
    // Return is how the screen moves to the next field. The check below fails if focus stayed put,
    // because then the exit rules never ran.
    QTest::keyClick(w, Qt::Key_Return);
    QVERIFY(QApplication::focusWidget() != w);
}

void TstLctoEntradas::escolhe(TCadastro& tela, const QString& coluna, const QString& texto)
{
    auto* caixa = qobject_cast<QComboBox*>(tela.editor(coluna)->widget());
    const int i = caixa->findText(texto);
    QVERIFY2(i >= 0, qPrintable(texto));
    // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so it is
    // emitted here to run the screen's handler as a real choice would.
    caixa->setCurrentIndex(i);
    emit caixa->activated(i);
}

void TstLctoEntradas::cicloPrincipal()
{
    // RPS 105 and 102. The list is ordered by RPS, so the last row, where the screen opens, is
    // entry 5.
    insereEntrada(5, QStringLiteral("E"));
    insereEntrada(2, QString());
    TCadLctoEntradas tela;
    abre(tela);
    QCOMPARE(tela.windowTitle(), QStringLiteral("Lançamento Entradas"));
    // Lista pelo RPS, na última linha; datas e valores no formato brasileiro.
    QCOMPARE(tela.dados()->value(QStringLiteral("ID_LCTO_ENTRADA")).toInt(), 5);
    // The grid row follows the dataset's current record: date, value, driver name, plate and group
    // name are read from columns 1 and 5 to 8.
    const QAbstractItemModel* m = tela.grade()->model();
    const int r = tela.dados()->recNo();
    QCOMPARE(m->data(m->index(r, 1)).toString(), QStringLiteral("05/03/2013"));
    QCOMPARE(m->data(m->index(r, 5)).toString(), QStringLiteral("1.234,50"));
    QCOMPARE(m->data(m->index(r, 6)).toString(), QStringLiteral("João da Silva"));
    QCOMPARE(m->data(m->index(r, 7)).toString(), QStringLiteral("HRT-4410"));
    QCOMPARE(m->data(m->index(r, 8)).toString(), QStringLiteral("Atacado"));

    QTest::mouseClick(tela.botao(QStringLiteral("Incluir")), Qt::LeftButton);
    QCOMPARE(tela.paginas()->currentIndex(), 1);
    QCOMPARE(QApplication::focusWidget(), linha(tela, QStringLiteral("DATA_LANCAMENTO")));
    QCOMPARE(tela.dados()->value(QStringLiteral("DATA_LANCAMENTO")).toDate(), QDate::currentDate());
    // Typing and leaving the sender id looks up client 20 and fills its name, cut to 40
    // characters, and its city.
    digita(tela, QStringLiteral("RPS"), QStringLiteral("330"));
    digita(tela, QStringLiteral("ID_REMETENTE"), QStringLiteral("20"));
    sai(tela, QStringLiteral("ID_REMETENTE"));
    // Razão de 50 caracteres cortada nos 40 da coluna do lançamento.
    QCOMPARE(tela.dados()->value(QStringLiteral("NOME_REMETENTE")).toString(), kNome50.left(40));
    QCOMPARE(tela.dados()->value(QStringLiteral("CIDADE_REMETENTE")).toString(), QStringLiteral("Três Lagoas"));
    // A name typed after the lookup replaces the looked-up one and is what gets saved (checked at
    // the end as "Filial TL").
    digita(tela, QStringLiteral("NOME_REMETENTE"), QStringLiteral("Filial TL"));
    digita(tela, QStringLiteral("ID_DESTINATARIO"), QStringLiteral("21"));
    sai(tela, QStringLiteral("ID_DESTINATARIO"));
    QCOMPARE(tela.dados()->value(QStringLiteral("NOME_DESTINATARIO")).toString(), QStringLiteral("Frigorífico Sul"));
    // F2 na placa abre a lista de veículos; a placa escolhida liga o veículo.
    QString tituloLista;
    // The dialog's Return accepts the current row, the only vehicle seeded (12).
    quandoAbrirDialogo([&tituloLista](QDialog* dialogo) {
        tituloLista = dialogo->windowTitle();
        QTest::keyClick(dialogo, Qt::Key_Return);
    });
    QTest::keyClick(linha(tela, QStringLiteral("PLACA")), Qt::Key_F2);
    QCOMPARE(tituloLista, QStringLiteral("Veiculos"));
    QCOMPARE(linha(tela, QStringLiteral("PLACA"))->text(), QStringLiteral("HRT-4410"));
    QCOMPARE(tela.dados()->value(QStringLiteral("ID_PLACA")).toInt(), 12);
    // The screen is made active again after the dialog closes, so the next input reaches it.
    tela.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&tela));
    escolhe(tela, QStringLiteral("TIPO"), QStringLiteral("Frete Avulso"));

    // Sem tipo de carga: a mensagem, o foco na lista e a linha continua nova.
    QVERIFY(!tela.gravar());
    QCOMPARE(m_mensagens, QStringList{QStringLiteral("ATENÇÃO|Informe o Tipo de Carga!")});
    QCOMPARE(QApplication::focusWidget(), tela.editor(QStringLiteral("ID_TIPO_CARGA"))->alvoFoco());
    QCOMPARE(tela.dados()->state(), ClientDataSet::Estado::Insercao);
    escolhe(tela, QStringLiteral("ID_TIPO_CARGA"), QStringLiteral("Seca"));
    QVERIFY2(tela.gravar(), qPrintable(m_mensagens.join(QLatin1Char('\n'))));
    QCOMPARE(tela.paginas()->currentIndex(), 0);
    // The new entry gets id 6, one above the highest id already present (5).
    const QString onde = QStringLiteral(" FROM lcto_entradas WHERE ID_LCTO_ENTRADA = 6");
    QCOMPARE(noServidor(QStringLiteral("SELECT ID_TIPO_CARGA") + onde).toInt(), 4);
    QCOMPARE(noServidor(QStringLiteral("SELECT NOME_REMETENTE") + onde).toString(), QStringLiteral("Filial TL"));
    QCOMPARE(noServidor(QStringLiteral("SELECT TIPO") + onde).toString(), QStringLiteral("Frete Avulso"));
    QCOMPARE(noServidor(QStringLiteral("SELECT ID_PLACA") + onde).toInt(), 12);
    QCOMPARE(noServidor(QStringLiteral("SELECT RPS") + onde).toInt(), 330);

    // Exclusão: o texto da tela, o número e a data seguida do número.
    tela.abrirManutencao();
    tela.excluir();
    // The question carries the screen text, the id, and the date followed by two spaces and the
    // id.
    QCOMPARE(m_pergunta, (QStringList{QStringLiteral("Confirma Exclusão do Acerto:"), QStringLiteral("6"),
                                      formataData(QDate::currentDate()) + QStringLiteral("  6")}));
    QCOMPARE(noServidor(QStringLiteral("SELECT COUNT(*)") + onde).toInt(), 0);
    QCOMPARE(tela.paginas()->currentIndex(), 0);
}

void TstLctoEntradas::regrasAoSairDosCampos_data()
{
    // The date is typed as digits into a masked field. Leaving it derives MES_ANO as mm/yyyy
    // (31122014 gives 12/2014), while an incomplete date (0503) leaves the previous month,
    // 11/2012, in place.
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("mesAnoAntes");
    QTest::addColumn<QString>("mesAno");
    QTest::addColumn<QString>("pagoAntes");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<double>("pago");

    // On leaving VALOR, a paid value of 0 or an empty one becomes the value ("1.250,75" gives
    // 1250.75), while a paid value already typed (450) is kept.
    QTest::newRow("pago zero vira o valor") << "05032013" << "" << "03/2013" << "0" << "500" << 500.0;
    QTest::newRow("pago vazio vira o valor") << "31122014" << "" << "12/2014" << "" << "1.250,75" << 1250.75;
    QTest::newRow("pago informado fica") << "01012013" << "" << "01/2013" << "450" << "500" << 450.0;
    QTest::newRow("data incompleta não mexe no mês") << "0503" << "11/2012" << "11/2012" << "0" << "500" << 500.0;
}

void TstLctoEntradas::regrasAoSairDosCampos()
{
    QFETCH(QString, data);
    QFETCH(QString, mesAnoAntes);
    QFETCH(QString, mesAno);
    QFETCH(QString, pagoAntes);
    QFETCH(QString, valor);
    QFETCH(double, pago);

    TCadLctoEntradas tela;
    abre(tela);
    tela.incluir();
    // The month is set before the date is typed, so the last row can show that an incomplete date
    // does not overwrite it.
    if (!mesAnoAntes.isEmpty())
        tela.dados()->setValue(QStringLiteral("MES_ANO"), mesAnoAntes);
    digita(tela, QStringLiteral("DATA_LANCAMENTO"), data);
    sai(tela, QStringLiteral("DATA_LANCAMENTO"));
    QCOMPARE(tela.dados()->value(QStringLiteral("MES_ANO")).toString(), mesAno);
    // An empty MES_ANO is shown as the bare mask "  /    ".
    QCOMPARE(linha(tela, QStringLiteral("MES_ANO"))->displayText(), mesAno.isEmpty() ? QStringLiteral("  /    ") : mesAno);

    // An empty pagoAntes means the paid field is never typed into.
    if (!pagoAntes.isEmpty())
        digita(tela, QStringLiteral("VALOR_PAGO"), pagoAntes);
    digita(tela, QStringLiteral("VALOR"), valor);
    sai(tela, QStringLiteral("VALOR"));
    QCOMPARE(tela.dados()->value(QStringLiteral("VALOR_PAGO")).toDouble(), pago);
    tela.cancelar();
}

void TstLctoEntradas::direitos_data()
{
    // The general right decides editing an existing entry, the Incluir entry decides inserting,
    // and the Quitação entry decides payment. In the last row both entries are missing, so both
    // read as "".
    QTest::addColumn<QString>("modificacao");
    QTest::addColumn<QString>("incluir");
    QTest::addColumn<QString>("quitacao");
    QTest::addColumn<bool>("podeIncluir");
    QTest::addColumn<bool>("editaExistente");
    QTest::addColumn<bool>("pagamento");

    QTest::newRow("tudo S") << "S" << "S" << "S" << true << true << true;
    QTest::newRow("sem quitação") << "S" << "S" << "N" << true << true << false;
    QTest::newRow("só incluir") << "N" << "S" << "S" << true << false << true;
    QTest::newRow("somente leitura") << "N" << "N" << "S" << false << false << true;
    QTest::newRow("sem a entrada incluir") << "N" << "" << "" << false << false << true;
}

void TstLctoEntradas::direitos()
{
    QFETCH(QString, modificacao);
    QFETCH(QString, incluir);
    QFETCH(QString, quitacao);
    QFETCH(bool, podeIncluir);
    QFETCH(bool, editaExistente);
    QFETCH(bool, pagamento);

    insereEntrada(1, QStringLiteral("A"));
    m_direito = modificacao;
    // Only these two entries are answered; any other name reads as "".
    m_finos = {{kIncluir, incluir}, {kQuitacao, quitacao}};
    TCadLctoEntradas tela;
    abre(tela);
    QCOMPARE(tela.botao(QStringLiteral("Incluir"))->isEnabled(), podeIncluir);
    QCOMPARE(tela.findChild<QPushButton*>(QStringLiteral("DuplicarLancamento"))->isEnabled(), editaExistente);

    // When edits are not allowed, abrirManutencao must leave the row in browse mode with Gravar
    // disabled.
    tela.abrirManutencao();
    QCOMPARE(tela.dados()->state() == ClientDataSet::Estado::Edicao, editaExistente);
    QCOMPARE(tela.botao(QStringLiteral("Gravar"))->isEnabled(), editaExistente);
    if (editaExistente)
        tela.cancelar();
    else
        tela.paginas()->setCurrentIndex(0);
    tela.incluir();
    QCOMPARE(tela.dados()->state() == ClientDataSet::Estado::Insercao, podeIncluir);
    // O pagamento só se digita com a quitação (e com a página habilitada).
    QCOMPARE(tela.editor(QStringLiteral("VALOR_PAGO"))->widget()->isEnabled(), podeIncluir && pagamento);
    QCOMPARE(tela.editor(QStringLiteral("DATA_PAGAMENTO"))->widget()->isEnabled(), podeIncluir && pagamento);
    QCOMPARE(tela.findChild<QPushButton*>(QStringLiteral("Limpar"))->isEnabled(), podeIncluir && pagamento);
    tela.cancelar();
}

// Quem só pode incluir grava a linha nova; depois disso, e ao descartar uma
// linha nova com "&Excluir", os botões voltam a ficar desabilitados.
void TstLctoEntradas::incluirSemModificacao()
{
    m_direito = QStringLiteral("N");
    m_finos = {{kIncluir, QStringLiteral("S")}};
    TCadLctoEntradas tela;
    abre(tela);
    tela.incluir();
    // While inserting, the buttons are enabled even without the general right.
    for (const char* b : {"Gravar", "Cancelar", "Excluir", "GravarImprimir"})
        QVERIFY2(tela.findChild<QPushButton*>(QLatin1String(b))->isEnabled(), b);
    QVERIFY(tela.editor(QStringLiteral("RPS"))->widget()->isEnabled());
    digita(tela, QStringLiteral("RPS"), QStringLiteral("77"));
    escolhe(tela, QStringLiteral("ID_TIPO_CARGA"), QStringLiteral("Resfriada"));
    QVERIFY2(tela.gravar(), qPrintable(m_mensagens.join(QLatin1Char('\n'))));
    // The first entry in an empty table gets id 1.
    QCOMPARE(noServidor(QStringLiteral("SELECT RPS FROM lcto_entradas WHERE ID_LCTO_ENTRADA = 1")).toInt(), 77);
    for (const char* b : {"Gravar", "Cancelar", "Excluir", "GravarImprimir"})
        QVERIFY2(!tela.findChild<QPushButton*>(QLatin1String(b))->isEnabled(), b);

    // Discarding a new row with Excluir stores nothing: one row stays listed and in the database,
    // and Gravar is disabled again.
    tela.incluir();
    tela.excluir();
    QCOMPARE(tela.dados()->state(), ClientDataSet::Estado::Navegacao);
    QCOMPARE(tela.dados()->recordCount(), 1);
    QCOMPARE(noServidor(QStringLiteral("SELECT COUNT(*) FROM lcto_entradas")).toInt(), 1);
    QVERIFY(!tela.botao(QStringLiteral("Gravar"))->isEnabled());
}

// A janela escondida e mostrada de novo (minimizada e restaurada) não relê a
// lista por cima do que está sendo digitado.
void TstLctoEntradas::reexibirMantemLinhaPendente()
{
    insereEntrada(1, QStringLiteral("E"));
    TCadLctoEntradas tela;
    abre(tela);
    tela.incluir();
    digita(tela, QStringLiteral("RPS"), QStringLiteral("909"));
    // Hiding and showing again must keep the pending insert, the dataset value, the editor text
    // and the edit page.
    tela.hide();
    tela.show();
    QCOMPARE(tela.dados()->state(), ClientDataSet::Estado::Insercao);
    QCOMPARE(tela.dados()->value(QStringLiteral("RPS")).toInt(), 909);
    QCOMPARE(linha(tela, QStringLiteral("RPS"))->text(), QStringLiteral("909"));
    QCOMPARE(tela.paginas()->currentIndex(), 1);
    tela.cancelar();
}

void TstLctoEntradas::duplicacao()
{
    insereEntrada(3, QStringLiteral("P"));
    TCadLctoEntradas tela;
    abre(tela);
    // The question carries the source id and its date. The copy opens as a new row on the edit
    // page, with focus on the date.
    tela.duplicar();
    QCOMPARE(m_pergunta, (QStringList{QStringLiteral("Deseja Duplicar Lançamento ?"), QStringLiteral("3"),
                                      QStringLiteral("05/03/2013")}));
    QCOMPARE(tela.dados()->state(), ClientDataSet::Estado::Insercao);
    QCOMPARE(tela.paginas()->currentIndex(), 1);
    QCOMPARE(QApplication::focusWidget(), linha(tela, QStringLiteral("DATA_LANCAMENTO")));
    // The cargo type is not copied: it is NULL and the list shows no choice, so saving is refused
    // until one is picked.
    QVERIFY(tela.dados()->value(QStringLiteral("ID_TIPO_CARGA")).isNull());
    QCOMPARE(qobject_cast<QComboBox*>(tela.editor(QStringLiteral("ID_TIPO_CARGA"))->widget())->currentIndex(), -1);

    QVERIFY(!tela.gravar());
    QCOMPARE(m_mensagens, QStringList{QStringLiteral("ATENÇÃO|Informe o Tipo de Carga!")});
    escolhe(tela, QStringLiteral("ID_TIPO_CARGA"), QStringLiteral("Seca"));
    QVERIFY(tela.gravar());
    // CONCAT_WS joins the copied columns into a single string per row, so one comparison checks
    // that entries 3 and 4 match on all of them.
    const QString copiadas = QStringLiteral(
        "SELECT CONCAT_WS('|', DATA_LANCAMENTO, MES_ANO, RPS, VALOR, VALOR_PAGO, ID_GRUPO, ID_MOTORISTA, ID_PLACA,"
        " PLACA, NOME_REMETENTE, TIPO, SITUACAO) FROM lcto_entradas WHERE ID_LCTO_ENTRADA = %1");
    QCOMPARE(noServidor(copiadas.arg(4)).toString(), noServidor(copiadas.arg(3)).toString());
    // The copy keeps the cargo type chosen after duplicating (4, Seca), not the source's 3.
    QCOMPARE(noServidor(QStringLiteral("SELECT ID_TIPO_CARGA FROM lcto_entradas WHERE ID_LCTO_ENTRADA = 4")).toInt(), 4);

    // "Não" na pergunta: nada muda.
    m_amb.resposta = false;
    tela.duplicar();
    QCOMPARE(tela.dados()->state(), ClientDataSet::Estado::Navegacao);
    QCOMPARE(tela.dados()->recordCount(), 2);
}

void TstLctoEntradas::duplicarListaVaziaNadaFaz()
{
    TCadLctoEntradas tela;
    abre(tela);
    // With an empty list, duplicating asks nothing, shows nothing and stays on the list page.
    tela.duplicar();
    QVERIFY(m_pergunta.isEmpty());
    QVERIFY(m_mensagens.isEmpty());
    QCOMPARE(tela.dados()->state(), ClientDataSet::Estado::Navegacao);
    QCOMPARE(tela.paginas()->currentIndex(), 0);
}

void TstLctoEntradas::gravarEImprimir_data()
{
    // Maps a stored situation to the text printed after "Situação:". No situation prints two
    // spaces. The last row has the save refused, so nothing is printed.
    QTest::addColumn<QString>("situacao");
    QTest::addColumn<QString>("textoSituacao");
    QTest::addColumn<bool>("recusada");

    QTest::newRow("efetivado") << "E" << "Efetivado" << false;
    QTest::newRow("atrasado") << "A" << "Atrasado" << false;
    QTest::newRow("perdido") << "P" << "Perdido" << false;
    QTest::newRow("em aberto") << "" << "  " << false;
    QTest::newRow("recusada pelo servidor") << "E" << "" << true;
}

void TstLctoEntradas::gravarEImprimir()
{
    QFETCH(QString, situacao);
    QFETCH(QString, textoSituacao);
    QFETCH(bool, recusada);

    insereEntrada(8, QStringLiteral("A"));
    TCadLctoEntradas tela;
    abre(tela);
    tela.abrirManutencao();
    digita(tela, QStringLiteral("VALOR"), QStringLiteral("2500"));
    // An empty situation is set as a null QVariant, so SITUACAO becomes NULL.
    tela.dados()->setValue(QStringLiteral("SITUACAO"), situacao.isEmpty() ? QVariant() : QVariant(situacao));
    if (recusada) {
        // Outra cópia apaga o lançamento; a alteração não acha a linha e é recusada.
        tela.dados()->antesPost = [this](ClientDataSet& cd) {
            exec(QStringLiteral("DELETE FROM lcto_entradas"));
            cd.antesPost = nullptr;
            return true;
        };
    }
    QTest::mouseClick(tela.findChild<QPushButton*>(QStringLiteral("GravarImprimir")), Qt::LeftButton);
    if (recusada) {
        // After a refused save nothing is sent to print, and the row stays in edit mode with the
        // typed 2500.
        QVERIFY(m_copias.isEmpty());
        QCOMPARE(tela.dados()->state(), ClientDataSet::Estado::Edicao);
        QCOMPARE(tela.dados()->value(QStringLiteral("VALOR")).toDouble(), 2500.0);
        return;
    }
    // After a successful save exactly one document is printed, and the screen stays on the edit
    // page in edit mode.
    QCOMPARE(m_copias.size(), 1);
    QCOMPARE(tela.paginas()->currentIndex(), 1);
    QCOMPARE(tela.dados()->state(), ClientDataSet::Estado::Edicao);
    const rel::Documento& doc = m_copias.first();
    QCOMPARE(doc.paginas.size(), 1);
    const QStringList t = doc.paginas.first().textos();
    QVERIFY(t.contains(QStringLiteral("Rodafrete")));
    QVERIFY(t.contains(QStringLiteral("Lançamento de Entrada")));
    QVERIFY(t.contains(QStringLiteral("Página: 1")));
    // Returns the text that follows a label in the page's text order.
    const auto depoisDe = [&t](const char* rotulo) { return t.value(t.indexOf(QString::fromUtf8(rotulo)) + 1); };
    QCOMPARE(depoisDe("Lançamento:"), QStringLiteral("8"));
    QCOMPARE(depoisDe("Data:"), QStringLiteral("05/03/2013"));
    QCOMPARE(depoisDe("Mês/Ano:"), QStringLiteral("03/2013"));
    // The typed 2500 is printed in Brazilian format and is also the value saved on the server.
    QCOMPARE(depoisDe("Valor R$:"), QStringLiteral("2.500,00"));
    QCOMPARE(depoisDe("Grupo Cliente:"), QStringLiteral("Atacado"));
    QCOMPARE(depoisDe("Motorista:"), QStringLiteral("João da Silva"));
    QCOMPARE(depoisDe("Tipo de Carga:"), QStringLiteral("Resfriada"));
    QCOMPARE(depoisDe("Situação:"), textoSituacao);
    QCOMPARE(noServidor(QStringLiteral("SELECT VALOR FROM lcto_entradas WHERE ID_LCTO_ENTRADA = 8")).toDouble(), 2500.0);
    tela.cancelar();
}

void TstLctoEntradas::comandosDaJanelaPrincipal_data()
{
    // The command id that is registered and the catalog entry its screen must declare.
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("catalogo");
    QTest::newRow("entradas") << "TCadLctoEntradas" << "Lançamento Entradas";
    QTest::newRow("acertos") << "TCadLctoAcertoMotorista" << "Acertos Motorista";
    QTest::newRow("financeiro") << "TCadLctoFinanceiro" << "Lançamentos Financeiro";
}

// Cada comando abre a sua tela, checada pela entrada do catálogo da própria tela.
void TstLctoEntradas::comandosDaJanelaPrincipal()
{
    QFETCH(QString, id);
    QFETCH(QString, catalogo);
    // The screens are registered before the lookups. The factory for id is called with no parent,
    // and unique_ptr deletes the widget it builds.
    registraTelasProntas();
    QVERIFY(telaDisponivel(id));
    QCOMPARE(comando(id)->catalogo, catalogo);
    std::unique_ptr<QWidget> tela(fabricaTela(id)(nullptr));
    auto* cadastro = qobject_cast<TCadastro*>(tela.get());
    QVERIFY(cadastro);
    // The built widget must be a TCadastro whose objectName is the command id and whose declared
    // catalog entry matches the command's.
    QCOMPARE(cadastro->objectName(), id);
    QCOMPARE(cadastro->declaracao().catalogo, catalogo);
}

// QTEST_MAIN creates the QApplication and runs the slots. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TstLctoEntradas)
#include "tst_lcto_entradas.moc"
