// Janela principal: menu, barra de navegação, checagem de permissão antes de
// cada tela, janela de espera e instância única.
#include "ui/BarraNavegacao.h"
#include "core/Catalogo.h"
#include "ui/Comandos.h"
#include "core/DadosTabelas.h"
#include "core/DadosTabelas2.h"
#include "core/Login.h"
#include "app/MenuPrincipal.h"
#include "core/Permissoes.h"
#include "ui/TelaAguardeProcessamento.h"
#include "ui/TelaMensagem.h"
#include "app/TelaPrincipal.h"
#include "app/TelaUsuario.h"
#include "tests/BancoTeste.h"

#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolButton>

namespace {
// Tela de teste: registra se a janela de espera estava à vista ao ser criada
// e marca o fim do carregamento ao aparecer, como as telas reais.
class TelaFalsa : public QWidget {
public:
    // The static counters are shared by every instance. init resets criadas; fabricaFalsa
    // increments it and sets esperaAVista.
    explicit TelaFalsa(QWidget* pai) : QWidget(pai) { resize(300, 200); }
    static inline int criadas = 0;
    static inline bool esperaAVista = false;

protected:
    void showEvent(QShowEvent* e) override
    {
        QWidget::showEvent(e);
        // Signals the end of loading the way the real screens do. The checks that wait for the
        // wait screen to hide rely on this call.
        telaAguardePronta();
    }
};

// Tela de teste com um campo que toma o foco ao aparecer.
class TelaComCampo : public QWidget {
public:
    explicit TelaComCampo(QWidget* pai) : QWidget(pai), campo(new QLineEdit(this)) { resize(300, 200); }
    QLineEdit* campo;

protected:
    void showEvent(QShowEvent* e) override
    {
        QWidget::showEvent(e);
        // Focus is set before loading is marked done, so the check finds the field focused once
        // the screen is active.
        campo->setFocus();
        telaAguardePronta();
    }
};

// The factory counts the call and samples the wait screen's visibility before building the widget.
// esperaAVista therefore tells whether the main window showed the wait screen before asking for
// the screen.
FabricaTela fabricaFalsa()
{
    return [](QWidget* pai) {
        ++TelaFalsa::criadas;
        TelaFalsa::esperaAVista = TelaAguarde()->isVisible();
        return new TelaFalsa(pai);
    };
}
}

// init resets permissions to full, reloads them for user 1 and builds a fresh main window. cleanup
// destroys that window, unregisters every fake factory listed in m_falsas and re-registers the
// real TCadUsuarios factory.
class TstTelaPrincipal : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void disposicaoDoMenuEDaBarra();
    void catalogoDeCadaComando();
    void telaAindaInexistenteFicaDesabilitada();
    void umaInstanciaPorTela();
    void recusaPeloMenuEPelaBarra_data();
    void recusaPeloMenuEPelaBarra();
    void porRotaEsperaSoPelaBarra();
    void importarPedeAdministradorComModificacao_data();
    void importarPedeAdministradorComModificacao();
    void telaAbertaRecebeOTeclado_data();
    void telaAbertaRecebeOTeclado();

private:
    void defineAcesso(const QString& entrada, const QString& acesso);
    void registraFalsa(const QString& id);

    QString m_banco;
    std::unique_ptr<TDados> m_dados;
    std::unique_ptr<TDados2> m_dados2;
    std::unique_ptr<TTelaAguarde> m_aguarde;
    std::unique_ptr<TFPrincipal> m_principal;
    // One entry per message shown: the title followed by its lines, as captured by the observer.
    QList<QStringList> m_mensagens;
    // Ids given a fake factory through registraFalsa; cleanup registers null for each.
    QStringList m_falsas;
};

// Setup order matters: the database is created and connected, the second data layer is installed
// before the login, and the wait screen and message observer come last.
void TstTelaPrincipal::initTestCase()
{
    RF_REQUER_SERVIDOR();
    QString erro;
    m_banco = BancoTeste::criaBanco(QStringLiteral("principal"), true, &erro);
    QVERIFY2(!m_banco.isEmpty(), qPrintable(erro));
    m_dados = std::make_unique<TDados>();
    m_dados->configura(BancoTeste::configuracao(m_banco));
    QVERIFY2(m_dados->conecta(), qPrintable(m_dados->ultimoErro()));
    m_dados2 = std::make_unique<TDados2>(*m_dados);
    defineDados2(m_dados2.get());
    QCOMPARE(efetuaLogin(*m_dados2, QStringLiteral("ADMIN"), QStringLiteral("SEGREDO")), ResultadoLogin::Entrou);
    m_aguarde = std::make_unique<TTelaAguarde>();
    defineTelaAguarde(m_aguarde.get());
    defineObservadorMensagens([this](const QString& titulo, const QStringList& linhas) {
        m_mensagens << (QStringList{titulo} + linhas);
    });
}

void TstTelaPrincipal::cleanupTestCase()
{
    // The main window goes first, before the wait screen and data layers it may use are torn down.
    m_principal.reset();
    defineTelaAguarde(nullptr);
    m_aguarde.reset();
    m_dados2.reset();
    m_dados.reset();
    BancoTeste::apagaBanco(m_banco);
}

void TstTelaPrincipal::init()
{
    QSqlQuery q = m_dados->QManut();
    // Each test starts with access and modification on every entry. Tests that restrict
    // permissions rely on this reset.
    QVERIFY_SQL(q, exec(QStringLiteral("UPDATE permissoes SET acesso = 'S', modificacao = 'S'")));
    // Reloads user 1's permissions so what is held in memory matches the table just updated.
    QVERIFY(m_dados2->carregaPermissoesUsuario(1));
    m_principal = std::make_unique<TFPrincipal>();
    m_principal->setPedeLogin(false);
    m_principal->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_principal.get()));
    m_mensagens.clear();
    TelaFalsa::criadas = 0;
}

void TstTelaPrincipal::cleanup()
{
    m_principal.reset();
    for (const QString& id : std::as_const(m_falsas))
        registraTela(id, nullptr);
    m_falsas.clear();
    // Re-registered by hand, so a test that replaced it leaves the real screen for the next one.
    registraTela(QStringLiteral("TCadUsuarios"), [](QWidget* pai) { return new TCadUsuarios(pai); });
    m_aguarde->hide();
}

void TstTelaPrincipal::telaAbertaRecebeOTeclado_data()
{
    QTest::addColumn<QString>("id");
    // One screen that opens as an MDI child and one that opens as its own window.
    QTest::newRow("filha") << "TCadGrupos";
    QTest::newRow("independente") << "TFConhecimento";
}

// Comando vindo com outra janela ativa (a ação de um leitor de tela): a tela
// aberta fica ativa e o campo dela com o teclado, sem precisar de um clique.
void TstTelaPrincipal::telaAbertaRecebeOTeclado()
{
    QFETCH(QString, id);
    // A fábrica verdadeira volta ao fim, mesmo numa falha.
    struct Devolve {
        QString id;
        FabricaTela fabrica;
        ~Devolve() { registraTela(id, fabrica); }
    } devolve{id, fabricaTela(id)};
    registraTela(id, [](QWidget* pai) { return new TelaComCampo(pai); });
    // Refreshes the menu and bar so they use the factory just registered.
    m_principal->atualizaComandos();
    // A separate top-level widget takes activation, so the command arrives while another window is
    // active.
    QWidget leitor;
    leitor.show();
    leitor.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &leitor);
    m_principal->executa(id, false);
    auto* tela = dynamic_cast<TelaComCampo*>(m_principal->tela(id));
    QVERIFY(tela);
    // Both activation and keyboard focus must move to the opened screen with no click.
    QTRY_COMPARE(QApplication::activeWindow(), tela->window());
    QTRY_COMPARE(QApplication::focusWidget(), tela->campo);
    // Trazida de volta pelo comando, o mesmo.
    leitor.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &leitor);
    // Run again while the screen is open, the command reuses it and must still activate it and
    // focus its field.
    m_principal->executa(id, false);
    QTRY_COMPARE(QApplication::activeWindow(), tela->window());
    QTRY_COMPARE(QApplication::focusWidget(), tela->campo);
}

// Sets one entry's access. Exactly one row must change, so a misspelled entry fails instead of
// silently doing nothing. The reload then applies the new value.
void TstTelaPrincipal::defineAcesso(const QString& entrada, const QString& acesso)
{
    QSqlQuery q = m_dados->QManut();
    q.prepare(QStringLiteral("UPDATE permissoes SET acesso = ? WHERE cadastro = ?"));
    q.addBindValue(acesso);
    q.addBindValue(entrada);
    QVERIFY_SQL(q, exec());
    QCOMPARE(q.numRowsAffected(), 1);
    QVERIFY(m_dados2->carregaPermissoesUsuario(1)); // como num novo login
}

void TstTelaPrincipal::registraFalsa(const QString& id)
{
    // Registers the fake factory, records the id for cleanup and refreshes the commands so the
    // menu item and bar button become enabled.
    registraTela(id, fabricaFalsa());
    m_falsas << id;
    m_principal->atualizaComandos();
}

void TstTelaPrincipal::disposicaoDoMenuEDaBarra()
{
    // Compared literally, including the run of spaces before the version.
    QCOMPARE(m_principal->windowTitle(), QStringLiteral("Sistema Rodafrete                  Versão 2014.01"));
    QStringList topo;
    for (QAction* a : m_principal->menuBar()->actions())
        topo << (a->isVisible() ? a->text() : QStringLiteral("(oculto) ") + a->text());
    QCOMPARE(topo, (QStringList{"Cadastros", "Lançamentos", "Movimentação", "Relatórios", "(oculto) Utilitários", "|",
                                "Reconectar WEB", "|", "Sair"}));

    // Index 1 follows the top-level order checked above; index 3 gives the menu whose first action
    // carries the submenu checked next.
    QMenu* lancamentos = m_principal->menuBar()->actions().at(1)->menu();
    QStringList itens;
    for (QAction* a : lancamentos->actions())
        itens << (a->isSeparator() ? QStringLiteral("-") : a->text());
    QCOMPARE(itens, (QStringList{"Acerto - Camara Fria", "Acertos Motoristas", "Conhecimentos", "Conhecimentos Eletrônicos",
                                 "Viagens", "-", "Entradas",
                                 "Financeiro", "-", "Talões de Cheques"}));
    QMenu* conhecimentos = m_principal->menuBar()->actions().at(3)->menu()->actions().at(0)->menu();
    itens.clear();
    for (QAction* a : conhecimentos->actions())
        itens << (a->isSeparator() ? QStringLiteral("-") : a->text());
    QCOMPARE(itens, (QStringList{"Atrasados", "Perdidos", "Sem Pedágio", "-", "Contabilidade", "Financeiro", "-", "Entradas"}));

    // The bar lists its groups in the reverse of the menu order, with Cadastros open.
    QCOMPARE(m_principal->Barra->grupos(), (QStringList{"Relatórios", "Movimentação", "Lançamentos", "Cadastros"}));
    QCOMPARE(m_principal->Barra->grupoAberto(), QStringLiteral("Cadastros"));
    QVERIFY(m_principal->botaoBarra(QStringLiteral("Relatórios/Prot. Entrega")));
    QVERIFY(m_principal->botaoBarra(QStringLiteral("Cadastros/Talões / Cheques")));
    m_principal->Barra->setRecolhida(true);
    // Collapsed, the bar must be narrower than 40 pixels.
    QVERIFY(m_principal->Barra->width() < 40);
    m_principal->Barra->setRecolhida(false);
    QVERIFY(m_principal->statusBar()->currentMessage().isEmpty());
}

void TstTelaPrincipal::catalogoDeCadaComando()
{
    // Um texto de entrada que não está no catálogo recusaria todo usuário.
    for (const Comando& c : comandos())
        if (!c.catalogo.isEmpty())
            QVERIFY2(catalogoPermissoes().contains(c.catalogo), qPrintable(c.id + QStringLiteral(": ") + c.catalogo));
    // Menu items with empty text are exempt; every other item, and every bar item, must name an
    // existing command.
    for (const ItemMenu& i : itensMenu())
        QVERIFY2(i.texto.isEmpty() || comando(i.comando), qPrintable(i.comando));
    for (const ItemBarra& i : itensBarra())
        QVERIFY2(comando(i.comando), qPrintable(i.comando));
    // Spot check of the mapping for one command.
    QCOMPARE(comando(QStringLiteral("TRelAcertos"))->catalogo, QStringLiteral("Relatorio Camara Fria"));
}

void TstTelaPrincipal::telaAindaInexistenteFicaDesabilitada()
{
    const QString id = QStringLiteral("TRelOleo");
    // With no factory registered, both the menu item and the bar button are disabled. Registering
    // a fake enables both.
    registraTela(id, nullptr);
    m_principal->atualizaComandos();
    QAction* menu = m_principal->acaoMenu(QStringLiteral("Relatórios/Estatísticas/Óleo Vegetal"));
    QToolButton* barra = m_principal->botaoBarra(QStringLiteral("Relatórios/Óleo Vegetal"));
    QVERIFY(menu && barra);
    QVERIFY(!menu->isEnabled());
    QVERIFY(!barra->isEnabled());
    registraFalsa(id);
    QVERIFY(menu->isEnabled());
    QVERIFY(barra->isEnabled());
}

void TstTelaPrincipal::umaInstanciaPorTela()
{
    QAction* usuarios = m_principal->acaoMenu(QStringLiteral("Cadastros/Usuários"));
    QVERIFY(usuarios && usuarios->isEnabled());
    // Opens the real users screen, not a fake.
    usuarios->trigger();
    QWidget* tela = m_principal->tela(QStringLiteral("TCadUsuarios"));
    QVERIFY(tela);
    QCOMPARE(tela->windowTitle(), QStringLiteral("Cadastro de Usuários"));
    QTRY_VERIFY(!TelaAguarde()->isVisible()); // a tela marcou o fim do carregamento
    // The first open creates exactly one subwindow.
    QCOMPARE(m_principal->Area->subWindowList().size(), 1);
    // Centralizada na área cliente.
    QMdiSubWindow* sub = m_principal->Area->subWindowList().first();
    const QPoint centro = m_principal->Area->viewport()->rect().center();
    // Centred to within 4 pixels of Manhattan distance, which leaves room for rounding.
    QVERIFY((sub->geometry().center() - centro).manhattanLength() <= 4);

    // A second screen is opened and becomes active, so the next trigger must bring the users
    // screen back to the front.
    registraFalsa(QStringLiteral("TCadClientes"));
    m_principal->acaoMenu(QStringLiteral("Cadastros/Clientes"))->trigger();
    QCOMPARE(m_principal->Area->activeSubWindow()->widget(), m_principal->tela(QStringLiteral("TCadClientes")));

    // Triggered again, the same widget is reused and activated, and the count stays at 2.
    usuarios->trigger();
    QCOMPARE(m_principal->tela(QStringLiteral("TCadUsuarios")), tela);
    QCOMPARE(m_principal->Area->subWindowList().size(), 2);
    QCOMPARE(m_principal->Area->activeSubWindow()->widget(), tela);
    QTRY_VERIFY(!TelaAguarde()->isVisible());

    // Fechada, a próxima chamada cria outra.
    sub->close();
    // Polled, because the lookup clears only after the close has been processed.
    QTRY_VERIFY(!m_principal->tela(QStringLiteral("TCadUsuarios")));
    usuarios->trigger();
    QVERIFY(m_principal->tela(QStringLiteral("TCadUsuarios")));
    // The new instance replaces the closed one, so there are still two subwindows.
    QCOMPARE(m_principal->Area->subWindowList().size(), 2);
    QVERIFY(m_mensagens.isEmpty());
}

void TstTelaPrincipal::recusaPeloMenuEPelaBarra_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("barra");
    QTest::newRow("clientes") << "TCadClientes" << "Cadastro Clientes" << "Cadastros/Clientes" << "Cadastros/Clientes";
    QTest::newRow("câmara fria") << "TRelAcertos" << "Relatorio Camara Fria" << "Relatórios/Estatísticas/Câmara Fria"
                                 << "Relatórios/Camara Fria";
}

void TstTelaPrincipal::recusaPeloMenuEPelaBarra()
{
    QFETCH(QString, id);
    QFETCH(QString, entrada);
    QFETCH(QString, menu);
    QFETCH(QString, barra);
    registraFalsa(id);
    defineAcesso(entrada, QStringLiteral("N"));
    // Modification is set to "N" first, so the checks below show that a refused open leaves it
    // alone and an allowed one changes it.
    Permissoes::defineModificacaoAtual(QStringLiteral("N"));

    // Title and line of the refusal message expected from both the menu and the bar.
    const QStringList recusa{QStringLiteral("* * * ATENÇÃO * * *"), QStringLiteral("Usuário sem permissão de acesso!")};
    m_principal->acaoMenu(menu)->trigger();
    QCOMPARE(m_mensagens, QList<QStringList>{recusa});
    QTest::mouseClick(m_principal->botaoBarra(barra), Qt::LeftButton);
    QCOMPARE(m_mensagens, (QList<QStringList>{recusa, recusa}));
    // When access is refused, the factory is never called and the wait screen is never shown.
    QCOMPARE(TelaFalsa::criadas, 0);
    QVERIFY(!TelaAguarde()->isVisible());
    QCOMPARE(Permissoes::modificacaoAtual(), QStringLiteral("N"));

    // Com acesso, o mesmo botão abre a tela e deixa a modificação da entrada.
    defineAcesso(entrada, QStringLiteral("S"));
    QTest::mouseClick(m_principal->botaoBarra(barra), Qt::LeftButton);
    QCOMPARE(TelaFalsa::criadas, 1);
    // After the allowed open, the current modification becomes the entry's value, which init set
    // to "S".
    QCOMPARE(Permissoes::modificacaoAtual(), QStringLiteral("S"));
}

void TstTelaPrincipal::porRotaEsperaSoPelaBarra()
{
    const QString id = QStringLiteral("TRelPorRota");
    registraFalsa(id);
    // Opened from the menu, the screen is built without the wait screen showing first.
    m_principal->acaoMenu(QStringLiteral("Relatórios/Estatísticas/Por Rota"))->trigger();
    QCOMPARE(TelaFalsa::criadas, 1);
    QVERIFY(!TelaFalsa::esperaAVista);

    // All subwindows are closed, and the lookup is polled until it clears, so the bar click below
    // creates a second instance.
    m_principal->Area->closeAllSubWindows();
    QTRY_VERIFY(!m_principal->tela(id));
    // Opened from the bar, the wait screen is already showing when the factory runs, and hides
    // once the screen appears.
    QTest::mouseClick(m_principal->botaoBarra(QStringLiteral("Relatórios/Por Rota")), Qt::LeftButton);
    QCOMPARE(TelaFalsa::criadas, 2);
    QVERIFY(TelaFalsa::esperaAVista);
    QTRY_VERIFY(!TelaAguarde()->isVisible());
}

void TstTelaPrincipal::importarPedeAdministradorComModificacao_data()
{
    QTest::addColumn<QString>("acesso");
    QTest::addColumn<QString>("modificacao");
    QTest::addColumn<bool>("abre");
    // Only full access with modification on "Usuários" opens the screen.
    QTest::newRow("sem acesso a Usuários") << "N" << "S" << false;
    QTest::newRow("acesso sem modificação") << "S" << "N" << false;
    QTest::newRow("administrador") << "S" << "S" << true;
}

// O item do menu pede o mesmo que "rodafrete importar": "Usuários" com modificação.
void TstTelaPrincipal::importarPedeAdministradorComModificacao()
{
    QFETCH(QString, acesso);
    QFETCH(QString, modificacao);
    QFETCH(bool, abre);
    const QString id = QStringLiteral("TFImportacao");
    registraFalsa(id);
    QSqlQuery q = m_dados->QManut();
    // The "Usuários" entry is changed, not an entry of the import screen itself.
    q.prepare(QStringLiteral("UPDATE permissoes SET acesso = ?, modificacao = ? WHERE cadastro = 'Usuários'"));
    q.addBindValue(acesso);
    q.addBindValue(modificacao);
    QVERIFY_SQL(q, exec());
    QVERIFY(m_dados2->carregaPermissoesUsuario(1));

    QAction* importar = m_principal->acaoMenu(QStringLiteral("Utilitários/Importar Dados"));
    // The item stays enabled whatever the permissions; the check happens only when it is
    // triggered.
    QVERIFY(importar && importar->isEnabled());
    importar->trigger();
    QCOMPARE(TelaFalsa::criadas, abre ? 1 : 0);
    QWidget* tela = m_principal->tela(id);
    QCOMPARE(bool(tela), abre);
    if (!abre) {
        QCOMPARE(m_mensagens.size(), 1);
        // value(1) and value(2) are the lines after the title; value returns an empty string if
        // the message has fewer lines.
        QCOMPARE(m_mensagens[0].value(1), QStringLiteral("Usuário sem permissão de acesso!"));
        QCOMPARE(m_mensagens[0].value(2), QStringLiteral("Esta tela pede o direito \"Usuários\" com modificação."));
        return;
    }
    // When allowed, the screen opens as its own top-level window kept on top, and the wait screen
    // is not shown first.
    QVERIFY(tela->isWindow());
    QVERIFY(tela->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(m_mensagens.isEmpty());
    QVERIFY(!TelaFalsa::esperaAVista);
}

QTEST_MAIN(TstTelaPrincipal)
#include "tst_tela_principal.moc"
