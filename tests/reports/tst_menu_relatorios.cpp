// Relatórios pela janela principal: cada item do menu "Relatórios" e cada
// botão de relatório da barra abre a sua janela de relatório; alguns geram
// páginas a partir do menu, com os filtros preenchidos como na linha de comando.
#include "core/DadosConsultas.h"
#include "core/DadosTabelas2.h"
#include "core/Login.h"
#include "app/MenuPrincipal.h"
#include "ui/TelaAguardeProcessamento.h"
#include "app/TelaPrincipal.h"
#include "reports/RelatorioLinhaComando.h"
#include "reports/TelaRelatorio.h"
#include "tests/AmbienteTelas.h"

#include <QAction>
#include <QPushButton>
#include <QToolButton>

// Qt Test case that drives the main window's menu and toolbar. It checks that each report command
// opens its window and that some reports generate from command-line-style filters.
class TstMenuRelatorios : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void menuAbreAJanela_data();
    void menuAbreAJanela();
    void barraAbreAJanela_data();
    void barraAbreAJanela();
    void todoRelatorioTemEntrada();
    void gerarPeloMenu_data();
    void gerarPeloMenu();

private:
    // Triggers the menu action at the given path and returns the report window registered under
    // id. It returns null if the action is missing or disabled, or if the window is not visible
    // afterwards.
    TRelatorioBase* abrePeloMenu(const QString& caminho, const QString& id);

    BancoTeste::AmbienteTelas m_amb;
    std::unique_ptr<TDados2> m_dados2;
    std::unique_ptr<TConsultas> m_consultas;
    std::unique_ptr<TTelaAguarde> m_aguarde;
    // A fresh main window is created in init and destroyed in cleanup, so windows opened by one
    // row do not carry into the next.
    std::unique_ptr<TFPrincipal> m_principal;
};

namespace {
// Relatórios abertos por um botão da sua tela de movimento, não pelo menu.
const QStringList kForaDoMenu{QStringLiteral("TRelMovCaixa"), QStringLiteral("TRelMovTanque")};

QString caminho(const ItemMenu& i)
{
    // Builds "menu/submenu/text", dropping the submenu part when it is empty, for example
    // "Relatórios/Cadastrais/Veículos".
    return i.menu + QLatin1Char('/') + (i.submenu.isEmpty() ? QString() : i.submenu + QLatin1Char('/')) + i.texto;
}
}

void TstMenuRelatorios::initTestCase()
{
    RF_REQUER_SERVIDOR();
    QString erro;
    QVERIFY2(m_amb.inicia(QStringLiteral("menurel"), &erro), qPrintable(erro));
    QSqlQuery q(m_amb.dados->Conexao());
    // Seeds one transporter, group, vehicle and customer for the filters that the generating rows
    // use.
    QVERIFY_SQL(q, exec(QStringLiteral("insert into transportadores (ID_TRANSPORTADOR, NOME) values (1, 'TRANSP UM')")));
    QVERIFY_SQL(q, exec(QStringLiteral("insert into grupos (ID_GRUPO, DESCRICAO) values (1, 'CARRETAS')")));
    QVERIFY_SQL(q, exec(QStringLiteral("insert into veiculos (ID_VEICULO, ID_GRUPO, PLACA1, MARCA_MODELO, ID_EMPRESA) "
                                       "values (1, 1, 'ABC1234', 'VOLVO FH', 1)")));
    QVERIFY_SQL(q, exec(QStringLiteral("insert into clientes (ID_CLIENTE, RAZAO, CIDADE) values (1, 'ALFA ALIMENTOS', 'CURITIBA')")));
    m_dados2 = std::make_unique<TDados2>(*m_amb.dados);
    defineDados2(m_dados2.get());
    m_consultas = std::make_unique<TConsultas>();
    // Logs in as ADMIN before any window opens; the case aborts if login does not succeed.
    QCOMPARE(efetuaLogin(*m_dados2, QStringLiteral("ADMIN"), QStringLiteral("SEGREDO")), ResultadoLogin::Entrou);
    m_aguarde = std::make_unique<TTelaAguarde>();
    defineTelaAguarde(m_aguarde.get());
}

void TstMenuRelatorios::cleanupTestCase()
{
    // Global handles are cleared before their objects are destroyed, in reverse order of setup.
    defineTelaAguarde(nullptr);
    m_aguarde.reset();
    m_consultas.reset();
    defineDados2(nullptr);
    m_dados2.reset();
    m_amb.encerra();
}

void TstMenuRelatorios::init()
{
    m_amb.mensagens.clear();
    m_principal = std::make_unique<TFPrincipal>();
    // Disables the login prompt on this main window before showing it.
    m_principal->setPedeLogin(false);
    m_principal->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_principal.get()));
}

void TstMenuRelatorios::cleanup()
{
    // gerarPeloMenu installs a hook that captures a local variable by reference, so the hook is
    // cleared before that variable goes out of scope.
    TRelatorioBase::defineDestinoPrevia(nullptr);
    m_principal.reset();
    // Hides the shared wait screen in case a row left it visible.
    m_aguarde->hide();
}

TRelatorioBase* TstMenuRelatorios::abrePeloMenu(const QString& caminho, const QString& id)
{
    QAction* acao = m_principal->acaoMenu(caminho);
    if (!acao || !acao->isEnabled())
        return nullptr;
    acao->trigger();
    auto* tela = qobject_cast<TRelatorioBase*>(m_principal->tela(id));
    return tela && tela->isVisible() ? tela : nullptr;
}

void TstMenuRelatorios::menuAbreAJanela_data()
{
    QTest::addColumn<QString>("caminho");
    QTest::addColumn<QString>("id");
    // One row for each menu item whose command starts with "TRel", named by its menu path.
    for (const ItemMenu& i : itensMenu())
        if (i.comando.startsWith(QLatin1String("TRel")))
            QTest::newRow(qPrintable(caminho(i))) << caminho(i) << i.comando;
}

void TstMenuRelatorios::menuAbreAJanela()
{
    QFETCH(QString, caminho);
    QFETCH(QString, id);
    TRelatorioBase* tela = abrePeloMenu(caminho, id);
    QVERIFY2(tela, "o item não abriu uma janela de relatório");
    QVERIFY(!tela->windowTitle().isEmpty());
    QVERIFY(tela->botaoGerar()->isEnabled());
    QVERIFY2(m_amb.mensagens.isEmpty(), qPrintable(m_amb.mensagens.join(QLatin1Char('\n'))));
}

void TstMenuRelatorios::barraAbreAJanela_data()
{
    QTest::addColumn<QString>("botao");
    QTest::addColumn<QString>("id");
    // One row per report button, addressed as "group/text".
    for (const ItemBarra& i : itensBarra())
        if (i.comando.startsWith(QLatin1String("TRel")))
            QTest::newRow(qPrintable(i.texto)) << i.grupo + QLatin1Char('/') + i.texto << i.comando;
}

void TstMenuRelatorios::barraAbreAJanela()
{
    QFETCH(QString, botao);
    QFETCH(QString, id);
    QToolButton* b = m_principal->botaoBarra(botao);
    QVERIFY(b && b->isEnabled());
    b->click();
    auto* tela = qobject_cast<TRelatorioBase*>(m_principal->tela(id));
    QVERIFY2(tela && tela->isVisible(), "o botão não abriu uma janela de relatório");
}

void TstMenuRelatorios::todoRelatorioTemEntrada()
{
    // Uma janela de relatório pronta que nenhum item de menu abre ficaria
    // inalcançável para o usuário.
    QStringList noMenu;
    for (const ItemMenu& i : itensMenu())
        noMenu << i.comando;
    // Every report known to the command line must be reachable from a menu item, except the two
    // windows opened from their movement screens.
    for (const auto& r : linhacomando::relatoriosDisponiveis())
        QVERIFY2(noMenu.contains(r.second) || kForaDoMenu.contains(r.second), qPrintable(r.second));
}

void TstMenuRelatorios::gerarPeloMenu_data()
{
    QTest::addColumn<QString>("caminho");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QStringList>("filtros");
    QTest::addColumn<QString>("titulo");
    // Filters use command-line syntax, and the title is compared with the delivered document's
    // title.
    QTest::newRow("veículos") << "Relatórios/Cadastrais/Veículos" << "TRelVeiculos"
                              << QStringList{"--transportador", "todos"} << "Relatório - Veículos";
    QTest::newRow("atrasados") << "Relatórios/Conhecimentos/Atrasados" << "TRelAtrasados"
                               << QStringList{"--periodo-2", "Todos"} << "Relação de Conhecimentos Atrasados";
    QTest::newRow("lista rotas") << "Relatórios/Estatísticas/Lista Rotas" << "TRelListaRotas"
                                 << QStringList{"--periodo", "01/01/2024 a 31/01/2024", "--transportador", "1"}
                                 << "Relatório - Lista de Rotas";
    QTest::newRow("por rota") << "Relatórios/Estatísticas/Por Rota" << "TRelPorRota"
                              << QStringList{"--periodo", "01/01/2024 a 31/01/2024", "--transportador", "1",
                                     "--locais-selecionados", "1"}
                              << "Recebimento e Controle de Pedágios";
}

void TstMenuRelatorios::gerarPeloMenu()
{
    QFETCH(QString, caminho);
    QFETCH(QString, id);
    QFETCH(QStringList, filtros);
    QFETCH(QString, titulo);
    rel::Documento doc;
    TRelatorioBase::defineDestinoPrevia([&](const rel::Documento& d, TRelatorioBase*) { doc = d; });
    TRelatorioBase* tela = abrePeloMenu(caminho, id);
    QVERIFY(tela);
    QString erro;
    QVERIFY2(linhacomando::preencheFiltros(tela, filtros, &erro), qPrintable(erro));
    // Clicks the Gerar button rather than calling gerar, so the window's own button handling is
    // exercised.
    QTest::mouseClick(tela->botaoGerar(), Qt::LeftButton);
    QVERIFY2(m_amb.mensagens.isEmpty(), qPrintable(m_amb.mensagens.join(QLatin1Char('\n'))));
    QVERIFY(!doc.paginas.isEmpty());
    QCOMPARE(doc.titulo, titulo);
}

QTEST_MAIN(TstMenuRelatorios)
#include "tst_menu_relatorios.moc"
