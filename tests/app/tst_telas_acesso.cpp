// Janela de login e cadastro de usuários sobre um banco real.
#include "core/Catalogo.h"
#include "core/DadosTabelas.h"
#include "core/DadosTabelas2.h"
#include "core/Login.h"
#include "core/Permissoes.h"
#include "core/Senhas.h"
#include "ui/TelaConfirmacao.h"
#include "ui/TelaMensagem.h"
#include "app/TelaSenha.h"
#include "app/TelaUsuario.h"
#include "ui/GradeEdicao.h"
#include "tests/BancoTeste.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>

// Drives the real TFSenha and TCadUsuarios windows against a scratch database; messages and
// confirmations go through hooks set up in initTestCase, so each test can assert on them and
// choose the answer.
class TstTelasAcesso : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void loginPrimeiroAcessoPeloTeclado();
    void loginCanceladoNaoCriaNada();
    void loginRecusaVoltaAoCampo();
    void usuarioSemSenhaRecusado();
    void loginRepetidoRecusado();
    void excluir_data();
    void excluir();
    void gradeGravaAoSairDaLinha();
    void gradeDeDireitosAcompanhaAJanela();
    void enterAndaPelosCampos();
    void somenteLeitura();
    void fecharEmEdicaoRecusado();

private:
    int conta(const QString& sql);
    QString valor(const QString& sql);
    void criaAdmin();
    TCadUsuarios* abreTela();
    void entraNaManutencao(TCadUsuarios* tela, int idUsuario);

    // Name of the scratch database that criaBanco returns; apagaBanco drops it at the end.
    QString m_banco;
    std::unique_ptr<TDados> m_dados;
    std::unique_ptr<TDados2> m_dados2;
    // A second, independent connection that valor uses to check what actually reached the tables,
    // apart from the dataset's own view.
    QSqlDatabase m_outra;
    QList<QStringList> m_mensagens; // título seguido das linhas
    // The three lines of the latest confirmation; each new question replaces them.
    QStringList m_perguntas;
    // The answer the confirmation hook returns to every question; excluir sets it per data row.
    bool m_resposta = false;
    // QPointer, so it turns null once the window is destroyed after a successful close, and
    // cleanup then has nothing to delete.
    QPointer<TCadUsuarios> m_tela;
};

// The order matters: create the database, connect the application's TDados, open the checking
// connection, then install the global hooks. The modification reader links the screens to
// Permissoes::modificacaoAtual, which init and somenteLeitura set.
void TstTelasAcesso::initTestCase()
{
    RF_REQUER_SERVIDOR();
    QString erro;
    m_banco = BancoTeste::criaBanco(QStringLiteral("telasacesso"), true, &erro);
    QVERIFY2(!m_banco.isEmpty(), qPrintable(erro));
    m_dados = std::make_unique<TDados>();
    m_dados->configura(BancoTeste::configuracao(m_banco));
    QVERIFY2(m_dados->conecta(), qPrintable(m_dados->ultimoErro()));
    m_outra = BancoTeste::conecta(m_banco, QStringLiteral("outra"));
    QVERIFY(m_outra.isOpen());
    ClientDataSet::defineRelatorGlobal(&MostraErro);
    TCadastro::defineLeitorModificacao(&Permissoes::modificacaoAtual);
    // Each message is stored as one list: its title first, then its lines.
    defineObservadorMensagens([this](const QString& titulo, const QStringList& linhas) {
        m_mensagens << (QStringList{titulo} + linhas);
    });
    // Records the question and answers with m_resposta, so no real prompt blocks the test.
    defineRespondedorConfirmacao([this](const QString& l1, const QString& l2, const QString& l3) {
        m_perguntas = {l1, l2, l3};
        return m_resposta;
    });
}

// Datasets go first. m_outra is emptied before removeDatabase, because Qt only removes a
// connection cleanly once no QSqlDatabase handle still refers to it.
void TstTelasAcesso::cleanupTestCase()
{
    m_dados2.reset();
    m_dados.reset();
    m_outra = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("outra"));
    BancoTeste::apagaBanco(m_banco);
}

// Rights are deleted before users, which leaves both tables empty. Each test then gets a fresh
// TDados2, registered so Dados2() returns it, and starts logged out with modification allowed
// ("S").
void TstTelasAcesso::init()
{
    QSqlQuery q(m_outra);
    QVERIFY_SQL(q, exec(QStringLiteral("DELETE FROM permissoes")));
    QVERIFY_SQL(q, exec(QStringLiteral("DELETE FROM usuarios")));
    m_dados2 = std::make_unique<TDados2>(*m_dados);
    defineDados2(m_dados2.get());
    Permissoes::defineUsuarioLogado(false);
    Permissoes::defineModificacaoAtual(QStringLiteral("S"));
    m_mensagens.clear();
    m_perguntas.clear();
}

// When a test leaves its window open, the pending CDUsuario insert or edit is cancelled and the
// window is deleted while the TDados2 it reads still exists. Only after that is the TDados2
// released.
void TstTelasAcesso::cleanup()
{
    if (m_tela) {
        Dados2()->CDUsuario->cancel();
        delete m_tela;
    }
    m_dados2.reset();
}

// An error text from valor converts to 0, so a failed query shows up as a count mismatch.
int TstTelasAcesso::conta(const QString& sql) { return valor(sql).toInt(); }

// Returns the first column of the first row. A failed query or an empty result returns text
// starting with "<erro:", so QCOMPARE prints the cause.
QString TstTelasAcesso::valor(const QString& sql)
{
    QSqlQuery q(m_outra);
    if (!q.exec(sql) || !q.next())
        return QStringLiteral("<erro: %1>").arg(q.lastError().text());
    return q.value(0).toString();
}

void TstTelasAcesso::criaAdmin()
{
    // The users table is empty after init, so this direct login is a first access: it creates user
    // 1 with its rights and leaves the session logged in.
    QCOMPARE(efetuaLogin(*m_dados2, QStringLiteral("ADMIN"), QStringLiteral("SEGREDO")), ResultadoLogin::Entrou);
}

TCadUsuarios* TstTelasAcesso::abreTela()
{
    m_tela = new TCadUsuarios;
    m_tela->show();
    return m_tela;
}

// Positions CDUsuario on the user before switching to page 1, because the maintenance page shows
// the current record. The check confirms the screen allowed the switch.
void TstTelasAcesso::entraNaManutencao(TCadUsuarios* tela, int idUsuario)
{
    QVERIFY(Dados2()->CDUsuario->locate(QStringLiteral("id_usuario"), idUsuario));
    tela->paginas()->setCurrentIndex(1);
    QCOMPARE(tela->paginas()->currentIndex(), 1);
}

void TstTelasAcesso::loginPrimeiroAcessoPeloTeclado()
{
    TFSenha senha;
    senha.show();
    // The first-access notice may arrive after show returns, so the count is polled.
    QTRY_COMPARE(m_mensagens.size(), 1);
    QCOMPARE(m_mensagens.first(), (QStringList{QStringLiteral("ATENÇÃO"), textoPrimeiroAcesso()}));
    QVERIFY(QTest::qWaitForWindowExposed(&senha));
    senha.activateWindow();
    senha.EdtUsuario->setFocus();

    QTest::keyClicks(senha.EdtUsuario, QStringLiteral("admin"));
    // The field stores typed lowercase as uppercase; the password field does the same below.
    QCOMPARE(senha.EdtUsuario->currentText(), QStringLiteral("ADMIN"));
    QTest::keyClick(senha.EdtUsuario, Qt::Key_Return);
    // Return in the user field moves focus to the password field; Return there accepts the dialog.
    QTRY_VERIFY(senha.EdtSenha->hasFocus());
    QTest::keyClicks(senha.EdtSenha, QStringLiteral("segredo"));
    QCOMPARE(senha.EdtSenha->text(), QStringLiteral("SEGREDO"));
    QTest::keyClick(senha.EdtSenha, Qt::Key_Return);

    QCOMPARE(senha.result(), int(QDialog::Accepted));
    QVERIFY(Permissoes::usuarioLogado());
    // The accepted first access wrote the full set of rights for user 1: 71 rows, the same count
    // as the rights grid shows later.
    QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM permissoes WHERE id_usuario = 1")), 71);
    QVERIFY(senhaConfere(QStringLiteral("SEGREDO"), valor(QStringLiteral("SELECT senha FROM usuarios"))));
    // Login produced no message beyond the first-access notice.
    QCOMPARE(m_mensagens.size(), 1);
}

// Cancelling after filling both fields must not turn the first access into a user or rights rows.
void TstTelasAcesso::loginCanceladoNaoCriaNada()
{
    TFSenha senha;
    senha.show();
    QTRY_COMPARE(m_mensagens.size(), 1);
    senha.EdtUsuario->setEditText(QStringLiteral("ADMIN"));
    senha.EdtSenha->setText(QStringLiteral("SEGREDO"));
    QTest::mouseClick(senha.BtnCancelar, Qt::LeftButton);
    QCOMPARE(senha.result(), int(QDialog::Rejected));
    QVERIFY(!Permissoes::usuarioLogado());
    QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM usuarios")), 0);
    QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM permissoes")), 0);
}

void TstTelasAcesso::loginRecusaVoltaAoCampo()
{
    criaAdmin();
    // Log out again, so the dialog opens with a user already registered and no first-access
    // notice.
    Permissoes::defineUsuarioLogado(false);
    TFSenha senha;
    senha.show();
    QVERIFY(QTest::qWaitForWindowExposed(&senha));
    senha.activateWindow();
    // The combo lists exactly one registered user: ADMIN.
    QCOMPARE(senha.EdtUsuario->count(), 1);

    senha.EdtSenha->setText(QStringLiteral("SEGREDO"));
    // The user text is still empty, so the first refusal is about the missing user.
    senha.continuar();
    QCOMPARE(m_mensagens.size(), 1); // só a primeira recusa, nenhuma outra
    QCOMPARE(m_mensagens.last(), (QStringList{QStringLiteral("Acesso ao Sistema"), QStringLiteral("Informe o Usuário!")}));
    QTRY_VERIFY(senha.EdtUsuario->hasFocus());

    senha.EdtUsuario->setEditText(QStringLiteral("ADMIN"));
    senha.EdtSenha->setText(QStringLiteral("ERRADA"));
    // With a wrong password the dialog stays open, returns focus to the password field and clears
    // it.
    senha.continuar();
    QCOMPARE(m_mensagens.last(), (QStringList{QStringLiteral("Acesso ao Sistema"), QStringLiteral("Senha Incorreta!")}));
    QTRY_VERIFY(senha.EdtSenha->hasFocus());
    QVERIFY(senha.EdtSenha->text().isEmpty()); // a próxima tentativa não se soma à errada
    QVERIFY(senha.isVisible());
    QVERIFY(!Permissoes::usuarioLogado());
}

void TstTelasAcesso::usuarioSemSenhaRecusado()
{
    criaAdmin();
    // The new user's name and password are typed as lowercase, and both must be stored as
    // uppercase.
    TCadUsuarios* tela = abreTela();
    QTest::mouseClick(tela->botao(QStringLiteral("Incluir")), Qt::LeftButton);
    QCOMPARE(tela->paginas()->currentIndex(), 1);
    QTest::keyClicks(tela->EdtLogin, QStringLiteral("joao"));
    QTest::mouseClick(tela->botao(QStringLiteral("Gravar")), Qt::LeftButton);

    // Saving without a password gives one error and keeps the insert state on page 1.
    QCOMPARE(m_mensagens.size(), 1);
    QCOMPARE(m_mensagens.first(), (QStringList{QStringLiteral("ERRO"), QStringLiteral("Senha Não Informada!")}));
    QCOMPARE(Dados2()->CDUsuario->state(), ClientDataSet::Estado::Insercao);
    QCOMPARE(tela->paginas()->currentIndex(), 1);
    // Only ADMIN exists, so the refused save wrote nothing.
    QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM usuarios")), 1);

    QTest::keyClicks(tela->EdtSenha, QStringLiteral("abc"));
    QTest::mouseClick(tela->botao(QStringLiteral("Gravar")), Qt::LeftButton);
    QCOMPARE(m_mensagens.size(), 1);
    // A successful save returns to the list page. The new user gets id 2, the next after ADMIN.
    QCOMPARE(tela->paginas()->currentIndex(), 0);
    QCOMPARE(valor(QStringLiteral("SELECT nome FROM usuarios WHERE id_usuario = 2")), QStringLiteral("JOAO"));
    const QString guardada = valor(QStringLiteral("SELECT senha FROM usuarios WHERE id_usuario = 2"));
    QVERIFY(senhaConfere(QStringLiteral("ABC"), guardada));
    // The stored form verifies against ABC but does not contain the plain text.
    QVERIFY(!guardada.contains(QLatin1String("ABC")));
    // Todo o catálogo, menos os dois direitos restritos (criados negados).
    QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM permissoes WHERE id_usuario = 2 AND acesso = 'S' AND modificacao = 'S'")),
             68);

    // Regravar um usuário existente exige a senha de novo e não duplica direitos.
    entraNaManutencao(tela, 2);
    QCOMPARE(tela->EdtLogin->text(), QStringLiteral("JOAO"));
    // Opening an existing user leaves the password field empty, so the next save is refused like a
    // new one: 2 messages, still in edit.
    QVERIFY(tela->EdtSenha->text().isEmpty());
    QTest::mouseClick(tela->botao(QStringLiteral("Gravar")), Qt::LeftButton);
    QCOMPARE(m_mensagens.size(), 2);
    QCOMPARE(Dados2()->CDUsuario->state(), ClientDataSet::Estado::Edicao);
    tela->EdtSenha->setText(QStringLiteral("NOVA"));
    QTest::mouseClick(tela->botao(QStringLiteral("Gravar")), Qt::LeftButton);
    QVERIFY(senhaConfere(QStringLiteral("NOVA"), valor(QStringLiteral("SELECT senha FROM usuarios WHERE id_usuario = 2"))));
    // Saving again keeps the rights at 71 instead of adding a second set.
    QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM permissoes WHERE id_usuario = 2")), 71);
}

void TstTelasAcesso::loginRepetidoRecusado()
{
    criaAdmin();
    TCadUsuarios* tela = abreTela();
    QTest::mouseClick(tela->botao(QStringLiteral("Incluir")), Qt::LeftButton);
    QTest::keyClicks(tela->EdtLogin, QStringLiteral("admin"));
    QTest::keyClicks(tela->EdtSenha, QStringLiteral("abc"));
    QTest::mouseClick(tela->botao(QStringLiteral("Gravar")), Qt::LeftButton);
    QCOMPARE(m_mensagens.size(), 1);
    // ADMIN is already taken, so the save is refused. Only the message text at index 1, after the
    // title, is compared.
    QCOMPARE(m_mensagens.first().value(1), QStringLiteral("Usuário Já Cadastrado!"));
    QCOMPARE(tela->paginas()->currentIndex(), 1);
    QTRY_VERIFY(tela->EdtLogin->hasFocus());
    // The whole login is selected, so the keyClicks below replace it: typing "caixa" leaves
    // "CAIXA", not "ADMINCAIXA".
    QCOMPARE(tela->EdtLogin->selectedText(), QStringLiteral("ADMIN"));
    QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM usuarios")), 1);

    // Outro nome grava; regravar o próprio usuário com o mesmo nome não é repetição.
    QTest::keyClicks(tela->EdtLogin, QStringLiteral("caixa"));
    QTest::mouseClick(tela->botao(QStringLiteral("Gravar")), Qt::LeftButton);
    QCOMPARE(m_mensagens.size(), 1);
    QCOMPARE(valor(QStringLiteral("SELECT nome FROM usuarios WHERE id_usuario = 2")), QStringLiteral("CAIXA"));
    entraNaManutencao(tela, 2);
    tela->EdtSenha->setText(QStringLiteral("NOVA"));
    QTest::mouseClick(tela->botao(QStringLiteral("Gravar")), Qt::LeftButton);
    // Saving user 2 under its own name raises no repeated-login message and returns to page 0.
    QCOMPARE(m_mensagens.size(), 1);
    QCOMPARE(tela->paginas()->currentIndex(), 0);
}

// Three cases: decline, accept, and accept after the row was already deleted outside CDUsuario.
void TstTelasAcesso::excluir_data()
{
    QTest::addColumn<bool>("resposta");
    QTest::addColumn<bool>("apagadoPorOutraCopia");
    QTest::newRow("&Não") << false << false;
    QTest::newRow("&Sim") << true << false;
    QTest::newRow("&Sim, usuário já apagado por outra cópia") << true << true;
}

void TstTelasAcesso::excluir()
{
    QFETCH(bool, resposta);
    QFETCH(bool, apagadoPorOutraCopia);
    criaAdmin();
    // User 2 is built directly through the dataset rather than the screen, with a stored password
    // form and, through CriaPermissoes, its rights.
    QVERIFY(Dados2()->CDUsuario->refresh());
    Dados2()->CDUsuario->append();
    Dados2()->CDUsuario->setValue(QStringLiteral("id_usuario"), 2);
    Dados2()->CDUsuario->setValue(QStringLiteral("nome"), QStringLiteral("PEDRO"));
    Dados2()->CDUsuario->setValue(QStringLiteral("senha"), formaGuardadaSenha(QStringLiteral("P")));
    QVERIFY(Dados2()->CDUsuario->post());
    QVERIFY(Dados2()->CriaPermissoes());

    TCadUsuarios* tela = abreTela();
    entraNaManutencao(tela, 2);
    m_resposta = resposta;
    // A plain SQL delete on the application's connection, outside CDUsuario, so the dataset still
    // shows the row when Excluir runs.
    if (apagadoPorOutraCopia)
        QVERIFY(QSqlQuery(Dados()->Conexao()).exec(QStringLiteral("DELETE FROM usuarios WHERE id_usuario = 2")));
    QTest::mouseClick(tela->botao(QStringLiteral("Excluir")), Qt::LeftButton);
    // In every case the question shows the prompt, the id and the name before anything is deleted.
    QCOMPARE(m_perguntas, (QStringList{QStringLiteral("Confirma Exclusão do Usuário:"), QStringLiteral("2"),
                                       QStringLiteral("PEDRO")}));
    if (apagadoPorOutraCopia) {
        // a exclusão recusada desfaz a dos direitos: nada some pela metade
        QCOMPARE(m_mensagens.size(), 1);
        // The failed user delete also undoes the rights delete, so all 71 rights of user 2 remain.
        QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM permissoes WHERE id_usuario = 2")), 71);
        return;
    }
    // Accepting leaves only ADMIN (1 user); declining keeps PEDRO too (2). ADMIN's 71 rights are
    // untouched either way.
    const int usuarios = resposta ? 1 : 2;
    QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM usuarios")), usuarios);
    QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM permissoes WHERE id_usuario = 2")), resposta ? 0 : 71);
    QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM permissoes WHERE id_usuario = 1")), 71);
    // The dataset's count must match the table: the deleted row is gone from CDUsuario as well.
    QCOMPARE(Dados2()->CDUsuario->recordCount(), usuarios);
    if (resposta)
        QCOMPARE(tela->paginas()->currentIndex(), 0);
    // Neither normal case raises a message.
    QVERIFY(m_mensagens.isEmpty());
}

void TstTelasAcesso::gradeGravaAoSairDaLinha()
{
    criaAdmin();
    TCadUsuarios* tela = abreTela();
    entraNaManutencao(tela, 1);
    QAbstractItemModel* modelo = tela->GridPermissoes->model();
    QCOMPARE(modelo->rowCount(), 71);
    // A grade lista por texto.
    QCOMPARE(modelo->index(0, 0).data().toString(), QStringLiteral("Acertos Camara Fria"));
    const QString primeira = modelo->index(0, 0).data().toString();

    // Makes row 0 current before unchecking it, so the change belongs to the current row.
    tela->GridPermissoes->setCurrentIndex(modelo->index(0, 1));
    QVERIFY(modelo->setData(modelo->index(0, 1), Qt::Unchecked, Qt::CheckStateRole));
    QVERIFY(modelo->setData(modelo->index(0, 2), Qt::Unchecked, Qt::CheckStateRole));
    QCOMPARE(modelo->index(0, 1).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    // Reads the row's two flags from the database by its description, on the checking connection.
    const QString sql = QStringLiteral("SELECT CONCAT(acesso, modificacao) FROM permissoes WHERE id_usuario = 1 AND cadastro = '%1'")
                            .arg(primeira);
    QCOMPARE(valor(sql), QStringLiteral("SS")); // ainda na linha

    // Leaving the row is what writes it: the value goes from "SS" to "NN".
    tela->GridPermissoes->setCurrentIndex(modelo->index(1, 1));
    QCOMPARE(valor(sql), QStringLiteral("NN"));

    // Marcar direto numa linha que não é a atual também grava a anterior.
    QVERIFY(modelo->setData(modelo->index(1, 2), Qt::Unchecked, Qt::CheckStateRole));
    QVERIFY(modelo->setData(modelo->index(5, 2), Qt::Unchecked, Qt::CheckStateRole));
    // Row 1 is current when its column 2 is unchecked. Editing row 5 then writes row 1, so the
    // database holds row 0 and row 1 as 'N' (2), while row 5 is not written yet.
    QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM permissoes WHERE modificacao = 'N'")), 2);
    // O conjunto desta execução não muda: vale no próximo login.
    QVERIFY(Permissoes::verifica(primeira));
}

// As entradas do catálogo numa grade que rola e cresce com a janela.
void TstTelasAcesso::gradeDeDireitosAcompanhaAJanela()
{
    criaAdmin();
    TCadUsuarios* tela = abreTela();
    entraNaManutencao(tela, 1);
    QTableView* grade = tela->GridPermissoes;
    QCOMPARE(grade->model()->rowCount(), 71);
    // A maximum above 0 means the 71 rows do not fit and the grid scrolls.
    QVERIFY(grade->verticalScrollBar()->maximum() > 0);
    const QSize antes = grade->size();
    // The window grows by 200 in each direction, and the grid must absorb all of it.
    tela->resize(tela->width() + 200, tela->height() + 200);
    QTRY_COMPARE(grade->height(), antes.height() + 200);
    QCOMPARE(grade->width(), antes.width() + 200);
    // A descrição ocupa a sobra; as marcas aparecem inteiras.
    for (int c = 1; c <= 2; ++c)
        QVERIFY(grade->columnViewportPosition(c) + grade->columnWidth(c) <= grade->viewport()->width());
    // Row 66, far down the list, must be fully visible once scrolled to.
    grade->scrollTo(grade->model()->index(66, 0));
    QVERIFY(grade->visualRect(grade->model()->index(66, 0)).bottom() <= grade->viewport()->height());
    QCOMPARE(m_mensagens.size(), 0);
}

void TstTelasAcesso::enterAndaPelosCampos()
{
    criaAdmin();
    TCadUsuarios* tela = abreTela();
    // The focus checks below need an active window.
    QVERIFY(QTest::qWaitForWindowActive(tela));
    QTest::mouseClick(tela->botao(QStringLiteral("Incluir")), Qt::LeftButton);
    QTRY_VERIFY(tela->EdtLogin->hasFocus());
    // Return and Down move to the next field, and Up moves back.
    QTest::keyClick(tela->EdtLogin, Qt::Key_Return);
    QVERIFY(tela->EdtSenha->hasFocus());
    QTest::keyClick(tela->EdtSenha, Qt::Key_Up);
    QVERIFY(tela->EdtLogin->hasFocus());
    QTest::keyClick(tela->EdtLogin, Qt::Key_Down);
    QTest::keyClick(tela->EdtSenha, Qt::Key_Return);
    QVERIFY(tela->GridPermissoes->hasFocus());
    // Tab leaves the grid and goes to Gravar instead of moving between cells.
    QTest::keyClick(tela->GridPermissoes, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), tela->botao(QStringLiteral("Gravar")));
    // Cancelling leaves the insert state, so nothing stays pending for cleanup.
    QTest::mouseClick(tela->botao(QStringLiteral("Cancelar")), Qt::LeftButton);
}

void TstTelasAcesso::somenteLeitura()
{
    criaAdmin();
    // Read by the screens through the reader installed in initTestCase.
    Permissoes::defineModificacaoAtual(QStringLiteral("N"));
    TCadUsuarios* tela = abreTela();
    for (const char* nome : {"Incluir", "Gravar", "Cancelar", "Excluir"})
        QVERIFY2(!tela->botao(QLatin1String(nome))->isEnabled(), nome);
    QVERIFY(tela->botao(QStringLiteral("Sair"))->isEnabled());
    // The edit area, the child named "Principal", is disabled as a whole.
    QVERIFY(!tela->findChild<QWidget*>(QStringLiteral("Principal"))->isEnabled());

    entraNaManutencao(tela, 1);
    // With modification denied, entering maintenance stays in navigation, the grid refuses edits,
    // and switching back to page 0 is allowed.
    QCOMPARE(Dados2()->CDUsuario->state(), ClientDataSet::Estado::Navegacao);
    QAbstractItemModel* modelo = tela->GridPermissoes->model();
    QVERIFY(!modelo->setData(modelo->index(0, 1), Qt::Unchecked, Qt::CheckStateRole));
    tela->paginas()->setCurrentIndex(0);
    QCOMPARE(tela->paginas()->currentIndex(), 0);
    QVERIFY(m_mensagens.isEmpty());
}

void TstTelasAcesso::fecharEmEdicaoRecusado()
{
    criaAdmin();
    TCadUsuarios* tela = abreTela();
    entraNaManutencao(tela, 1);
    // With modification allowed, entering maintenance puts the record straight into edit.
    QCOMPARE(Dados2()->CDUsuario->state(), ClientDataSet::Estado::Edicao);

    tela->paginas()->setCurrentIndex(0);
    // While editing, the switch to page 0 is refused and the close is refused too. Each refused
    // attempt adds one message, which gives 2.
    QCOMPARE(tela->paginas()->currentIndex(), 1);
    QVERIFY(!tela->close());
    QCOMPARE(m_mensagens.size(), 2);
    QCOMPARE(m_mensagens.last(), (QStringList{QStringLiteral("ATENÇÃO"), QStringLiteral("É Necessário Gravar ou Cancelar!")}));
    QVERIFY(tela->isVisible());

    QTest::mouseClick(tela->botao(QStringLiteral("Cancelar")), Qt::LeftButton);
    QCOMPARE(tela->paginas()->currentIndex(), 0);
    QVERIFY(tela->close());
    // After Cancelar the close succeeds and the window is destroyed, which nulls m_tela.
    QTRY_VERIFY(!m_tela);
}

// QTEST_MAIN creates the QApplication the widgets need.
QTEST_MAIN(TstTelasAcesso)
#include "tst_telas_acesso.moc"
