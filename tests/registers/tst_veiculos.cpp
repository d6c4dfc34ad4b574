// Cadastros de motoristas e veículos e a busca de veículos pela placa.
#include "core/DadosTabelas.h"
#include "ui/TelaConfirmacao.h"
#include "ui/TelaMensagem.h"
#include "ui/CaixaPesquisa.h"
#include "ui/DialogoPesquisa.h"
#include "registers/TelaBuscaVeiculos.h"
#include "registers/TelaMotoristas.h"
#include "registers/TelaVeiculos.h"
#include "tests/BancoTeste.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <functional>

// Each test runs against a server database created once per run; init seeds groups, drivers and a
// carrier, and cleanup empties those tables again, so the tests expect the first vehicle saved in
// a test to get ID 1.
class TstVeiculos : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void motoristaGravaComMascaras_data();
    void motoristaGravaComMascaras();
    void motoristaMantemVencimentoCnh();
    void veiculoCopiaNomeDoGrupo();
    void veiculoMostraNomesPesquisados();
    void dialogosDePesquisa_data();
    void dialogosDePesquisa();
    void listasAceitamTextoEEnterAvanca();
    void buscaPorPrefixoDaPlaca_data();
    void buscaPorPrefixoDaPlaca();
    void buscaSetasECancelar();

private:
    QVariant valorNoServidor(const QString& sql);
    void exec(const QString& sql);
    QLineEdit* linha(TCadastro& tela, const QString& coluna);
    void digitaChave(TCadVeiculos& tela, const QString& coluna, const QString& chave);
    void insereVeiculos();
    static void quandoAbrirDialogo(std::function<void(QDialog*)> acao);
    static void digita(QWidget* alvo, const QString& texto);

    // Name of the test database returned by BancoTeste::criaBanco; it is dropped again in
    // cleanupTestCase.
    QString m_banco;
    // Connection and datasets shared by the screens under test; reset before the database is
    // dropped.
    std::unique_ptr<TDados> m_dados;
    // Messages and dataset errors reported during a test, kept as "text|lines" or "ERRO|text" and
    // joined into the failure text of the gravar checks.
    QStringList m_mensagens;
    // The three texts of the last confirmation question; empty when none was asked since init.
    QStringList m_pergunta;
};

void TstVeiculos::initTestCase()
{
    RF_REQUER_SERVIDOR();
    QString erro;
    m_banco = BancoTeste::criaBanco(QStringLiteral("veiculos"), true, &erro);
    QVERIFY2(!m_banco.isEmpty(), qPrintable(erro));
    m_dados = std::make_unique<TDados>();
    m_dados->configura(BancoTeste::configuracao(m_banco));
    QVERIFY(m_dados->conecta());
    // Messages are captured instead of shown, so no message box blocks the test, and their text
    // can be asserted or printed on failure.
    defineObservadorMensagens([this](const QString& t, const QStringList& l) {
        m_mensagens << t + QLatin1Char('|') + l.join(QLatin1Char('/'));
    });
    // Dataset errors go into the same list with an ERRO| prefix.
    ClientDataSet::defineRelatorGlobal([this](const QString& m) { m_mensagens << QStringLiteral("ERRO|") + m; });
    // Every confirmation is answered false, so deletions are only asked and never carried out, and
    // the question is kept in m_pergunta.
    defineRespondedorConfirmacao([this](const QString& a, const QString& b, const QString& c) {
        m_pergunta = {a, b, c};
        return false;
    });
    TCadastro::defineLeitorModificacao([] { return QStringLiteral("S"); });
}

void TstVeiculos::cleanupTestCase()
{
    m_dados.reset();
    BancoTeste::apagaBanco(m_banco);
}

void TstVeiculos::init()
{
    m_mensagens.clear();
    m_pergunta.clear();
    exec(QStringLiteral("INSERT INTO grupos VALUES (1,'Frota Leste'),(2,'Frota Oeste'),(3,'Agregados')"));
    // Drivers 7 and 8: "Ana Souza" comes first when ordered by name, and a new driver is expected
    // to get ID 9.
    exec(QStringLiteral("INSERT INTO motoristas (ID_MOTORISTA, NOME) VALUES (7,'João da Silva'),(8,'Ana Souza')"));
    exec(QStringLiteral("INSERT INTO transportadores (ID_TRANSPORTADOR, NOME) VALUES (4,'Trans Alfa')"));
}

void TstVeiculos::cleanup()
{
    // Cancel and close every dataset before deleting rows, so a pending insert or edit left by a
    // failed test is discarded and the next screen reads from the server.
    for (ClientDataSet* cd : m_dados->todos()) {
        cd->cancel();
        cd->close();
    }
    // Empties every table the tests write, so the next init starts from the same seed.
    for (const char* t : {"veiculos", "grupos", "motoristas", "transportadores"})
        exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
}

// Reads the first column of the first row; a failed query or an empty result returns the text
// "<sem linha>", so a check against an expected "" fails instead of passing on a null.
QVariant TstVeiculos::valorNoServidor(const QString& sql)
{
    QSqlQuery q = m_dados->QManut();
    if (!q.exec(sql) || !q.next())
        return QStringLiteral("<sem linha>");
    return q.value(0);
}

void TstVeiculos::exec(const QString& sql)
{
    // On failure QVERIFY2 returns from exec only; the test is marked failed and the caller goes on
    // with its next step.
    QSqlQuery q = m_dados->QManut();
    QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
}

QLineEdit* TstVeiculos::linha(TCadastro& tela, const QString& coluna)
{
    // The column's focus target cast to QLineEdit; null when that target is another kind of
    // widget.
    return qobject_cast<QLineEdit*>(tela.editor(coluna)->alvoFoco());
}

void TstVeiculos::digitaChave(TCadVeiculos& tela, const QString& coluna, const QString& chave)
{
    QLineEdit* e = tela.caixaPesquisa(coluna)->editor();
    // Selecting first makes the typed key replace the current one instead of appending, e.g.
    // typing "2" over "1" gives "2", not "12".
    e->selectAll();
    // An empty key is entered by erasing the selection with Backspace; veiculoCopiaNomeDoGrupo
    // expects that to save a null ID_GRUPO.
    if (chave.isEmpty())
        QTest::keyClick(e, Qt::Key_Backspace);
    else
        QTest::keyClicks(e, chave);
}

// Digitação caractere a caractere, com acentos (keyClicks só aceita ASCII).
void TstVeiculos::digita(QWidget* alvo, const QString& texto)
{
    // Each character goes as a press and a release with Key_unknown and the character as event
    // text; sendEvent delivers them at once, so the text is in the widget when digita returns.
    for (const QChar c : texto) {
        QKeyEvent aperta(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent solta(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(alvo, &aperta);
        QApplication::sendEvent(alvo, &solta);
    }
}

// Age sobre o próximo diálogo modal assim que ele aparecer.
void TstVeiculos::quandoAbrirDialogo(std::function<void(QDialog*)> acao)
{
    // Parented to qApp rather than to any test object, so it keeps running after the caller
    // returns until a dialog shows up.
    auto* relogio = new QTimer(qApp);
    // Polling every 10 ms lets the action run while the code under test waits on the modal dialog,
    // since the timer keeps firing in whatever event loop is running.
    relogio->setInterval(10);
    QObject::connect(relogio, &QTimer::timeout, relogio, [relogio, acao] {
        if (auto* dialogo = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            // Stopped and scheduled for deletion before the action runs, so the action fires only
            // once even if it spins the event loop.
            relogio->stop();
            relogio->deleteLater();
            acao(dialogo);
        }
    });
    relogio->start();
}

// Raw digits go into masked boxes; "completos" expects CPF 12345678901 saved as "123.456.789-01"
// and CEP 79800123 as "79.800-123".
void TstVeiculos::motoristaGravaComMascaras_data()
{
    QTest::addColumn<QString>("cpf");
    QTest::addColumn<QString>("cep");
    QTest::addColumn<QString>("fone");
    QTest::addColumn<QString>("cpfGravado");
    QTest::addColumn<QString>("cepGravado");

    QTest::newRow("completos") << "12345678901" << "79800123" << "6734215566" << "123.456.789-01" << "79.800-123";
    // Empty boxes: the stored CPF must be null, checked separately, not empty text or the bare
    // mask.
    QTest::newRow("vazios gravam nulo") << "" << "" << "" << "" << "";
}

void TstVeiculos::motoristaGravaComMascaras()
{
    QFETCH(QString, cpf);
    QFETCH(QString, cep);
    QFETCH(QString, fone);
    QFETCH(QString, cpfGravado);
    QFETCH(QString, cepGravado);

    TCadMotoristas tela;
    // The screen lives on the stack, so it must not delete itself when closed.
    tela.setAttribute(Qt::WA_DeleteOnClose, false);
    tela.show();
    // Waiting for activation makes the focus checks below see the real focus widget.
    QVERIFY(QTest::qWaitForWindowActive(&tela));
    QCOMPARE(tela.windowTitle(), QStringLiteral("Cadastro de Motoristas"));
    QCOMPARE(tela.dados()->commandText(), QStringLiteral("select * from motoristas order by nome"));
    // The list opens on the first row by name, Ana Souza before João da Silva.
    QCOMPARE(tela.dados()->value(QStringLiteral("NOME")).toString(), QStringLiteral("Ana Souza"));
    // There is no editor for VENCIMENTO_CNH; motoristaMantemVencimentoCnh checks that saving keeps
    // its value.
    QVERIFY(!tela.editor(QStringLiteral("VENCIMENTO_CNH")));

    tela.incluir();
    QCOMPARE(QApplication::focusWidget(), linha(tela, QStringLiteral("NOME")));
    QTest::keyClicks(linha(tela, QStringLiteral("NOME")), QStringLiteral("Pedro Alves"));
    QTest::keyClicks(linha(tela, QStringLiteral("CPF")), cpf);
    QTest::keyClicks(linha(tela, QStringLiteral("CEP")), cep);
    QTest::keyClicks(linha(tela, QStringLiteral("FONE")), fone);
    QVERIFY2(tela.gravar(), qPrintable(m_mensagens.join(QLatin1Char('\n'))));
    // ID 9 is one past the highest seeded driver, 8; the test expects the insert to get it.
    const QString onde = QStringLiteral(" FROM motoristas WHERE ID_MOTORISTA = 9");
    QCOMPARE(valorNoServidor(QStringLiteral("SELECT NOME") + onde).toString(), QStringLiteral("Pedro Alves"));
    QCOMPARE(valorNoServidor(QStringLiteral("SELECT CPF") + onde).toString(), cpfGravado);
    QCOMPARE(valorNoServidor(QStringLiteral("SELECT CEP") + onde).toString(), cepGravado);
    // Separates null from empty: toString of a null also gives "", so the text checks above alone
    // cannot tell them apart.
    QCOMPARE(valorNoServidor(QStringLiteral("SELECT CPF IS NULL") + onde).toBool(), cpf.isEmpty());
    // The phone is checked only when typed: 6734215566 must come back as "(67)3421-5566".
    if (!fone.isEmpty())
        QCOMPARE(valorNoServidor(QStringLiteral("SELECT FONE") + onde).toString(), QStringLiteral("(67)3421-5566"));

    // Exclusão: as três linhas da confirmação ("Não" mantém o motorista).
    tela.abrirManutencao();
    // excluir asks through the respondent set in initTestCase, which answers false.
    tela.excluir();
    QCOMPARE(m_pergunta, (QStringList{QStringLiteral("Confirma Exclusão do Motorista:"), QStringLiteral("9"),
                                      QStringLiteral("Pedro Alves")}));
    // Leaves maintenance before closing; the test expects close to return true.
    tela.cancelar();
    QVERIFY(tela.close());
}

void TstVeiculos::motoristaMantemVencimentoCnh()
{
    // O vencimento vem da importação e não tem campo na tela: editar não o apaga.
    exec(QStringLiteral("UPDATE motoristas SET VENCIMENTO_CNH = '2027-03-31' WHERE ID_MOTORISTA = 7"));
    TCadMotoristas tela;
    tela.setAttribute(Qt::WA_DeleteOnClose, false);
    tela.show();
    // Moves the current row to driver 7; the test fails if that row is not found.
    QVERIFY(tela.dados()->locate(QStringLiteral("ID_MOTORISTA"), 7));
    tela.abrirManutencao();
    // Only RG is typed; VENCIMENTO_CNH must come back unchanged as 2027-03-31.
    QTest::keyClicks(linha(tela, QStringLiteral("RG")), QStringLiteral("123456"));
    QVERIFY(tela.gravar());
    const QString onde = QStringLiteral(" FROM motoristas WHERE ID_MOTORISTA = 7");
    QCOMPARE(valorNoServidor(QStringLiteral("SELECT RG") + onde).toString(), QStringLiteral("123456"));
    QCOMPARE(valorNoServidor(QStringLiteral("SELECT VENCIMENTO_CNH") + onde).toDate(), QDate(2027, 3, 31));
    tela.close();
}

void TstVeiculos::veiculoCopiaNomeDoGrupo()
{
    TCadVeiculos tela;
    tela.setAttribute(Qt::WA_DeleteOnClose, false);
    tela.show();
    QVERIFY(QTest::qWaitForWindowActive(&tela));
    QCOMPARE(tela.windowTitle(), QStringLiteral("Cadastro de Veículos"));
    const QString onde = QStringLiteral(" FROM veiculos WHERE ID_VEICULO = 1");

    // Inclusão: o foco vai para o grupo; o nome do grupo vai junto na gravação.
    tela.incluir();
    // On insert the group search box gets focus, not a plain line edit.
    QCOMPARE(QApplication::focusWidget(), tela.caixaPesquisa(QStringLiteral("ID_GRUPO"))->editor());
    digitaChave(tela, QStringLiteral("ID_GRUPO"), QStringLiteral("1"));
    // Typed without the dash; the server must hold "ABC-1234".
    QTest::keyClicks(linha(tela, QStringLiteral("PLACA1")), QStringLiteral("ABC1234"));
    // digita instead of keyClicks because "Caminhão" has a non-ASCII character.
    digita(linha(tela, QStringLiteral("ESPECIE_TIPO")), QStringLiteral("Caminhão Trator"));
    // The trailing x is typed on purpose; ANO must still save as 2019.
    QTest::keyClicks(linha(tela, QStringLiteral("ANO")), QStringLiteral("2019x"));
    // The comma is the decimal separator: "3650,5" must save as 3650.5 and "10,00" as 10.0.
    QTest::keyClicks(linha(tela, QStringLiteral("IPVA_ANUAL")), QStringLiteral("3650,5"));
    QTest::keyClicks(linha(tela, QStringLiteral("IPVA_DIARIO")), QStringLiteral("10,00"));
    // Digits in day, month, year order: 01022026 saves as 1 February 2026.
    QTest::keyClicks(linha(tela, QStringLiteral("SEGTOT_DATAI")), QStringLiteral("01022026"));
    QVERIFY2(tela.gravar(), qPrintable(m_mensagens.join(QLatin1Char('\n'))));
    // NOME_GRUPO is stored on the vehicle row, copied from group 1 when saving.
    QCOMPARE(valorNoServidor(QStringLiteral("SELECT NOME_GRUPO") + onde).toString(), QStringLiteral("Frota Leste"));
    QCOMPARE(valorNoServidor(QStringLiteral("SELECT PLACA1") + onde).toString(), QStringLiteral("ABC-1234"));
    QCOMPARE(valorNoServidor(QStringLiteral("SELECT ANO") + onde).toInt(), 2019);
    QCOMPARE(valorNoServidor(QStringLiteral("SELECT IPVA_ANUAL") + onde).toDouble(), 3650.5);
    QCOMPARE(valorNoServidor(QStringLiteral("SELECT IPVA_DIARIO") + onde).toDouble(), 10.0);
    QCOMPARE(valorNoServidor(QStringLiteral("SELECT SEGTOT_DATAI") + onde).toDate(), QDate(2026, 2, 1));

    // Trocar o grupo troca o nome copiado.
    tela.abrirManutencao();
    digitaChave(tela, QStringLiteral("ID_GRUPO"), QStringLiteral("2"));
    QVERIFY(tela.gravar());
    QCOMPARE(valorNoServidor(QStringLiteral("SELECT NOME_GRUPO") + onde).toString(), QStringLiteral("Frota Oeste"));

    // A descrição do grupo muda: o veículo só a recebe quando é gravado de novo.
    exec(QStringLiteral("UPDATE grupos SET DESCRICAO = 'Frota Oeste II' WHERE ID_GRUPO = 2"));
    // After hiding and showing, the row must still hold the old copy "Frota Oeste" while the
    // search box shows the new description.
    tela.hide();
    tela.show();
    QCOMPARE(tela.dados()->value(QStringLiteral("NOME_GRUPO")).toString(), QStringLiteral("Frota Oeste"));
    tela.abrirManutencao();
    // The box shows the group table's current description, which differs from the vehicle's stored
    // copy until the save below.
    QCOMPARE(tela.caixaPesquisa(QStringLiteral("ID_GRUPO"))->nomeMostrado(), QStringLiteral("Frota Oeste II"));
    QVERIFY(tela.gravar());
    QCOMPARE(valorNoServidor(QStringLiteral("SELECT NOME_GRUPO") + onde).toString(), QStringLiteral("Frota Oeste II"));

    // Grupo incluído por outra cópia depois da abertura: a cópia vem do servidor.
    exec(QStringLiteral("INSERT INTO grupos VALUES (9,'Frota Norte')"));
    tela.abrirManutencao();
    // Group 9 was inserted after the screen opened; its name must still be found and copied from
    // the server.
    digitaChave(tela, QStringLiteral("ID_GRUPO"), QStringLiteral("9"));
    QVERIFY(tela.gravar());
    QCOMPARE(valorNoServidor(QStringLiteral("SELECT NOME_GRUPO") + onde).toString(), QStringLiteral("Frota Norte"));

    // Sem grupo: nome vazio.
    tela.abrirManutencao();
    digitaChave(tela, QStringLiteral("ID_GRUPO"), QString());
    QVERIFY(tela.gravar());
    // COALESCE lets a null and an empty name pass alike; ID_GRUPO itself must be null.
    QCOMPARE(valorNoServidor(QStringLiteral("SELECT COALESCE(NOME_GRUPO, '')") + onde).toString(), QString());
    QCOMPARE(valorNoServidor(QStringLiteral("SELECT ID_GRUPO IS NULL") + onde).toInt(), 1);

    // Exclusão: placa e espécie na confirmação, sem acento em "Veiculo".
    tela.abrirManutencao();
    tela.excluir();
    // The second and third texts are the plate and the ESPECIE_TIPO saved above.
    QCOMPARE(m_pergunta, (QStringList{QStringLiteral("Confirma Exclusão do Veiculo:"), QStringLiteral("ABC-1234"),
                                      QStringLiteral("Caminhão Trator")}));
    tela.cancelar();
    QVERIFY(tela.close());
}

void TstVeiculos::veiculoMostraNomesPesquisados()
{
    // Row 1 points at group 3, carrier 4 and driver 7; row 2 has no group or carrier and driver
    // 99, which is in no table.
    exec(QStringLiteral("INSERT INTO veiculos (ID_VEICULO, ID_GRUPO, NOME_GRUPO, PLACA1, ID_EMPRESA, ID_MOTORISTA) "
                        "VALUES (1, 3, 'Agregados', 'XYZ-9876', 4, 7), (2, NULL, NULL, 'AAA-1111', NULL, 99)"));
    TCadVeiculos tela;
    tela.setAttribute(Qt::WA_DeleteOnClose, false);
    tela.show();
    // A tela abre os cadastros das pesquisas com as suas ordens.
    QCOMPARE(m_dados->cd(QStringLiteral("Motorista"))->commandText(), QStringLiteral("select * from motoristas order by nome"));
    QCOMPARE(m_dados->cd(QStringLiteral("Transportador"))->commandText(),
             QStringLiteral("select * from transportadores order by nome"));
    QCOMPARE(m_dados->cd(QStringLiteral("Grupo"))->commandText(), QStringLiteral("select * from grupos order by descricao"));
    // The first row shown is AAA-1111, the one with the unknown driver.
    QCOMPARE(tela.dados()->value(QStringLiteral("PLACA1")).toString(), QStringLiteral("AAA-1111"));

    // Lista: o nome do motorista (vazio para código inexistente).
    const int colunaMotorista = 8;
    QCOMPARE(tela.grade()->model()->headerData(colunaMotorista, Qt::Horizontal).toString(), QStringLiteral("Motorista"));
    QAbstractItemModel* lista = tela.grade()->model();
    // Row 0 (AAA-1111, driver 99) shows an empty name; row 1 (XYZ-9876, driver 7) shows João da
    // Silva.
    QCOMPARE(lista->index(0, colunaMotorista).data().toString(), QString());
    QCOMPARE(lista->index(1, colunaMotorista).data().toString(), QStringLiteral("João da Silva"));

    // Manutenção: os nomes ao lado das caixas acompanham a linha e a digitação.
    tela.dados()->setRecNo(1);
    tela.abrirManutencao();
    QCOMPARE(tela.caixaPesquisa(QStringLiteral("ID_GRUPO"))->nomeMostrado(), QStringLiteral("Agregados"));
    QCOMPARE(tela.caixaPesquisa(QStringLiteral("ID_EMPRESA"))->nomeMostrado(), QStringLiteral("Trans Alfa"));
    QCOMPARE(tela.caixaPesquisa(QStringLiteral("ID_MOTORISTA"))->nomeMostrado(), QStringLiteral("João da Silva"));
    // Typing key 8 must update the shown name at once, before saving.
    digitaChave(tela, QStringLiteral("ID_MOTORISTA"), QStringLiteral("8"));
    QCOMPARE(tela.caixaPesquisa(QStringLiteral("ID_MOTORISTA"))->nomeMostrado(), QStringLiteral("Ana Souza"));
    QVERIFY(tela.gravar());
    // The same model shows the new name after gravar, without reopening the screen.
    QCOMPARE(lista->index(1, colunaMotorista).data().toString(), QStringLiteral("Ana Souza"));
    QVERIFY(tela.close());
}

void TstVeiculos::dialogosDePesquisa_data()
{
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QStringList>("cabecalhos");
    QTest::addColumn<QString>("primeiroNome"); // primeira linha do diálogo
    QTest::addColumn<QString>("digitado");     // tecla que abre a lista e localiza
    QTest::addColumn<QString>("nomeEscolhido");

    // Groups are listed by description, so "Agregados" comes first and "f" lands on "Frota Leste";
    // for drivers "j" moves from Ana Souza to João da Silva.
    QTest::newRow("grupo por descrição") << "ID_GRUPO" << "Grupos" << QStringList{"Código", "Descrição"} << "Agregados"
                                         << "f" << "Frota Leste";
    QTest::newRow("transportador") << "ID_EMPRESA" << "Transportadores" << QStringList{"Código", "Nome"}
                                   << "Trans Alfa" << "t" << "Trans Alfa";
    QTest::newRow("motorista") << "ID_MOTORISTA" << "Motoristas" << QStringList{"Código", "Nome"} << "Ana Souza" << "j"
                               << "João da Silva";
}

void TstVeiculos::dialogosDePesquisa()
{
    QFETCH(QString, coluna);
    QFETCH(QString, titulo);
    QFETCH(QStringList, cabecalhos);
    QFETCH(QString, primeiroNome);
    QFETCH(QString, digitado);
    QFETCH(QString, nomeEscolhido);

    TCadVeiculos tela;
    tela.setAttribute(Qt::WA_DeleteOnClose, false);
    tela.show();
    // Outra tela deixou os grupos em ordem de código: o diálogo reordena por descrição.
    m_dados->cd(QStringLiteral("Grupo"))->ordenaLocal({QStringLiteral("-ID_GRUPO")});
    tela.incluir();
    CaixaPesquisa* caixa = tela.caixaPesquisa(coluna);

    QString tituloVisto, primeiraVista, localizarVisto;
    QStringList cabecalhosVistos;
    // The action captures these locals by reference; they are still in scope because the dialog
    // opens and closes inside the keyClicks call below.
    quandoAbrirDialogo([&](QDialog* dialogo) {
        tituloVisto = dialogo->windowTitle();
        localizarVisto = dialogo->findChild<QLineEdit*>(QStringLiteral("Localizar"))->text();
        auto* grade = dialogo->findChild<QTableView*>();
        for (int i = 0; i < grade->model()->columnCount(); ++i)
            cabecalhosVistos << grade->model()->headerData(i, Qt::Horizontal).toString();
        // Column 1 is the name or description column, after Código.
        primeiraVista = grade->model()->index(0, 1).data().toString();
        // Clicking Selecionar closes the dialog on the located row, whose key is then written to
        // the box.
        for (QPushButton* b : dialogo->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("&Selecionar"))
                b->click();
    });
    // F2 arma a caixa: a primeira letra digitada abre a lista já localizando pelo nome.
    caixa->editor()->setFocus();
    QTest::keyClick(caixa->editor(), Qt::Key_F2);
    // armada is true only between F2 and the letter that opens the list.
    QVERIFY(caixa->armada());
    // The first letter opens the modal dialog; keyClicks returns only after the action above has
    // closed it.
    QTest::keyClicks(caixa->editor(), digitado);
    QVERIFY(!caixa->armada());
    QCOMPARE(tituloVisto, titulo);
    // Only the first letter opens the list, so Localizar holds digitado.left(1); with one-letter
    // rows that equals digitado.
    QCOMPARE(localizarVisto, digitado.left(1)); // o texto digitado aparece na localização
    QCOMPARE(cabecalhosVistos, cabecalhos);
    QCOMPARE(primeiraVista, primeiroNome);
    QCOMPARE(caixa->nomeMostrado(), nomeEscolhido);
    // Selecting must write the chosen key into the dataset column.
    QVERIFY(!tela.dados()->value(coluna).isNull());
    tela.cancelar();
}

void TstVeiculos::listasAceitamTextoEEnterAvanca()
{
    TCadVeiculos tela;
    tela.setAttribute(Qt::WA_DeleteOnClose, false);
    tela.show();
    QVERIFY(QTest::qWaitForWindowActive(&tela));
    tela.incluir();
    auto* tipo = qobject_cast<QComboBox*>(tela.editor(QStringLiteral("TIPO"))->widget());
    auto* pa = qobject_cast<QComboBox*>(tela.editor(QStringLiteral("PROPRIO_AGREGADO"))->widget());
    // TIPO offers eight items, item 5 being "Câmara Fria"; PROPRIO_AGREGADO offers two.
    QCOMPARE(tipo->count(), 8);
    QCOMPARE(tipo->itemText(5), QStringLiteral("Câmara Fria"));
    QCOMPARE(pa->count(), 2);

    // Enter nas caixas de pesquisa e nas listas passa ao campo seguinte.
    QLineEdit* motorista = tela.caixaPesquisa(QStringLiteral("ID_MOTORISTA"))->editor();
    motorista->setFocus();
    // Return on the driver box must move to PROPRIO_AGREGADO, the next field in the expected
    // order.
    QTest::keyClick(motorista, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), pa);
    QTest::keyClicks(pa, QStringLiteral("A"));
    QTest::keyClick(pa, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), linha(tela, QStringLiteral("UF")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), tipo);
    // Free text that is not an item is accepted and saved as typed.
    digita(tipo, QStringLiteral("Cavalo Mecânico"));
    QTest::keyClick(tipo, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), linha(tela, QStringLiteral("IPVA_ANUAL")));
    QCOMPARE(tipo->count(), 8); // o texto digitado não entra na lista
    // Up moves focus back from IPVA_ANUAL to TIPO.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), tipo);
    QVERIFY(tela.gravar());
    const QString onde = QStringLiteral(" FROM veiculos WHERE ID_VEICULO = 1");
    QCOMPARE(valorNoServidor(QStringLiteral("SELECT TIPO") + onde).toString(), QStringLiteral("Cavalo Mecânico"));
    QCOMPARE(valorNoServidor(QStringLiteral("SELECT PROPRIO_AGREGADO") + onde).toString(), QStringLiteral("A"));

    // Escolha pela lista grava o texto do item; recarregar a linha não a põe em edição.
    tela.abrirManutencao();
    // setCurrentIndex alone does not emit activated, which Qt sends only for user choices, so the
    // test emits it to act like a pick from the list.
    tipo->setCurrentIndex(5);
    emit tipo->activated(5);
    QVERIFY(tela.gravar());
    QCOMPARE(valorNoServidor(QStringLiteral("SELECT TIPO") + onde).toString(), QStringLiteral("Câmara Fria"));
    QCOMPARE(tipo->currentText(), QStringLiteral("Câmara Fria"));
    // Reloading the row after saving must leave the dataset browsing, not editing.
    QCOMPARE(tela.dados()->state(), ClientDataSet::Estado::Navegacao);
}

void TstVeiculos::insereVeiculos()
{
    // Rows chosen for the search: a lower-case plate, a null plate, a model longer than 15
    // characters and a null model.
    exec(QStringLiteral("INSERT INTO veiculos (ID_VEICULO, PLACA1, ESPECIE_TIPO, TIPO, MARCA_MODELO) VALUES "
                        "(1, 'MSA-1234', 'Caminhão', 'Simples', 'SCANIA R440 A6X4 HIGHLINE'),"
                        "(2, 'ABD-0001', 'Caminhão', 'Trucada', 'VOLVO FH 540'),"
                        "(3, 'ABC-1234', 'Reboque', 'Bitrem', NULL),"
                        "(4, 'abz-7777', 'Caminhão', 'Simples', 'MB Axor'),"
                        "(5, NULL, 'Sem placa', NULL, NULL)"));
}

void TstVeiculos::buscaPorPrefixoDaPlaca_data()
{
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QStringList>("placas");
    QTest::addColumn<QString>("modelo");
    QTest::addColumn<QString>("placa");

    // Sem texto aparecem todas, a sem placa primeiro.
    QTest::newRow("vazio mostra todas") << "" << QStringList{"", "ABC-1234", "ABD-0001", "abz-7777", "MSA-1234"} << ""
                                        << "";
    // "ab" matches three plates; ABC-1234 is the selected row and its null model writes "".
    QTest::newRow("prefixo sem distinção de caixa") << "ab" << QStringList{"ABC-1234", "ABD-0001", "abz-7777"} << ""
                                                    << "ABC-1234";
    QTest::newRow("placa inteira") << "ABD-0001" << QStringList{"ABD-0001"} << "VOLVO FH 540" << "ABD-0001";
    // "SCANIA R440 A6X4 HIGHLINE" cut to its first 15 characters is "SCANIA R440 A6X".
    QTest::newRow("modelo cortado em 15") << "M" << QStringList{"MSA-1234"} << "SCANIA R440 A6X" << "MSA-1234";
    // With no match the boxes are still written, "anterior" becoming empty.
    QTest::newRow("nada encontrado escreve vazio") << "ZZZ" << QStringList{} << "" << "";
}

void TstVeiculos::buscaPorPrefixoDaPlaca()
{
    QFETCH(QString, digitado);
    QFETCH(QStringList, placas);
    QFETCH(QString, modelo);
    QFETCH(QString, placa);

    insereVeiculos();
    ClientDataSet* veiculos = m_dados->cd(QStringLiteral("Veiculo"));
    // The search works on the shared Veiculo dataset, opened here.
    QVERIFY(veiculos->open());

    // Tela que chama a busca (no programa, a do conhecimento).
    QWidget chamador;
    // Both boxes start as "anterior" so the test sees whether the search wrote them.
    auto* caixaModelo = new QLineEdit(QStringLiteral("anterior"), &chamador);
    auto* caixaPlaca = new QLineEdit(QStringLiteral("anterior"), &chamador);
    chamador.show();
    {
        TFBuscaVeiculo busca(caixaModelo, caixaPlaca, &chamador);
        busca.show();
        QVERIFY(QTest::qWaitForWindowActive(&busca));
        QCOMPARE(busca.windowTitle(), QStringLiteral("Veículos"));
        QCOMPARE(QApplication::focusWidget(), busca.caixaBusca());
        QTest::keyClicks(busca.caixaBusca(), digitado);
        QStringList vistas;
        // Counts the rows the search reports as shown; column 0 holds the plate.
        for (int i = 0; i < busca.veiculosMostrados(); ++i)
            vistas << busca.grade()->model()->index(i, 0).data().toString();
        QCOMPARE(vistas, placas);
        // Found by object name; the click must accept the dialog and write the current row.
        QTest::mouseClick(busca.findChild<QPushButton*>(QStringLiteral("Selecionar")), Qt::LeftButton);
        QCOMPARE(busca.result(), int(QDialog::Accepted));
    }
    QCOMPARE(caixaModelo->text(), modelo);
    QCOMPARE(caixaPlaca->text(), placa);

    // Fechada a busca, o cadastro de veículos volta a listar todos.
    TCadVeiculos tela;
    tela.setAttribute(Qt::WA_DeleteOnClose, false);
    tela.show();
    // All five rows again, whatever filter the search applied.
    QCOMPARE(tela.grade()->model()->rowCount(), 5);
    tela.close();
}

void TstVeiculos::buscaSetasECancelar()
{
    insereVeiculos();
    QWidget chamador;
    auto* caixaModelo = new QLineEdit(QStringLiteral("anterior"), &chamador);
    auto* caixaPlaca = new QLineEdit(QStringLiteral("anterior"), &chamador);
    chamador.show();
    TFBuscaVeiculo busca(caixaModelo, caixaPlaca, &chamador);
    busca.show();
    // "A" matches ABC-1234, ABD-0001 and abz-7777; MSA-1234 does not start with A.
    QTest::keyClicks(busca.caixaBusca(), QStringLiteral("A"));
    // From ABC-1234 two Downs reach abz-7777; the third leaves the current row there.
    QTest::keyClick(busca.caixaBusca(), Qt::Key_Down);
    QTest::keyClick(busca.caixaBusca(), Qt::Key_Down);
    QTest::keyClick(busca.caixaBusca(), Qt::Key_Down); // para na última
    QCOMPARE(m_dados->cd(QStringLiteral("Veiculo"))->value(QStringLiteral("PLACA1")).toString(), QStringLiteral("abz-7777"));
    QTest::keyClick(busca.caixaBusca(), Qt::Key_Up);
    QCOMPARE(m_dados->cd(QStringLiteral("Veiculo"))->value(QStringLiteral("PLACA1")).toString(), QStringLiteral("ABD-0001"));

    // "&Cancelar" não escreve nada.
    QTest::mouseClick(busca.findChild<QPushButton*>(QStringLiteral("Cancelar")), Qt::LeftButton);
    QCOMPARE(busca.result(), int(QDialog::Rejected));
    QCOMPARE(caixaPlaca->text(), QStringLiteral("anterior"));
    QCOMPARE(caixaModelo->text(), QStringLiteral("anterior"));

    // Enter na caixa de busca seleciona.
    TFBuscaVeiculo outra(caixaModelo, caixaPlaca, &chamador);
    outra.show();
    QTest::keyClicks(outra.caixaBusca(), QStringLiteral("ms"));
    QTest::keyClick(outra.caixaBusca(), Qt::Key_Return);
    QCOMPARE(caixaPlaca->text(), QStringLiteral("MSA-1234"));
}

QTEST_MAIN(TstVeiculos)
#include "tst_veiculos.moc"
