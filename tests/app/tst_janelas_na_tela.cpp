// Cada tela registrada abre inteira na tela (monitor) da janela principal, em
// 1366x768 e 1280x720: janela e botões dentro da área disponível, ou numa
// área com rolagem que cabe nela.
#include "app/TelaPrincipal.h"
#include "core/DadosConsultas.h"
#include "core/DadosTabelas2.h"
#include "core/Login.h"
#include "settlements/SelecaoMovimento.h"
#include "ui/Comandos.h"
#include "ui/TelaAguardeProcessamento.h"
#include "tests/AmbienteTelas.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMdiSubWindow>
#include <QScreen>
#include <QScrollArea>
#include <QtTest>

// Test fixture that opens each available screen in a maximized main window on one of two offscreen
// monitors and checks that the window and its labelled buttons fit. The database environment, the
// data layers and the wait screen are built once in initTestCase. The main window is rebuilt for
// every row and dropped in cleanup.
class TstJanelasNaTela : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void abreInteira_data();
    void abreInteira();

private:
    BancoTeste::AmbienteTelas m_amb;
    std::unique_ptr<TDados2> m_dados2;
    std::unique_ptr<TConsultas> m_consultas;
    std::unique_ptr<TTelaAguarde> m_aguarde;
    // Recreated in every abreInteira row and reset in cleanup, so each screen is measured in a
    // fresh main window.
    std::unique_ptr<TFPrincipal> m_principal;
};

namespace {
// Dois monitores lado a lado, dos tamanhos que o escritório usa.
const char* const kMonitores = R"({"screens": [
  {"name": "A", "x": 0, "y": 0, "width": 1366, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
  {"name": "B", "x": 1366, "y": 0, "width": 1280, "height": 720, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}
]})";

// Finds a screen by the name given in the JSON layout. Returns null when the platform did not load
// that layout, and initTestCase turns that into a failure before any row runs.
QScreen* monitor(const QString& nome)
{
    for (QScreen* s : QGuiApplication::screens())
        if (s->name() == nome)
            return s;
    return nullptr;
}

// Retângulo em coordenadas globais.
QRect global(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

// Onde o botão precisa estar para ser alcançado: dentro da área com rolagem
// que o contém (rolando chega-se a ele) ou, sem ela, onde está.
QRect alcance(const QWidget* botao)
{
    // Walks up the parents, so the nearest enclosing scroll area wins: a button inside two scroll
    // areas is judged by the inner one.
    for (const QWidget* w = botao->parentWidget(); w; w = w->parentWidget())
        if (auto* rolagem = qobject_cast<const QScrollArea*>(w))
            return global(rolagem);
    return global(botao);
}
}

// Login, the wait screen and the cash-box and tank selections are set once for all rows. The login
// goes through the second data layer, so defineDados2 must run before it.
void TstJanelasNaTela::initTestCase()
{
    RF_REQUER_SERVIDOR();
    QVERIFY2(monitor("A") && monitor("B"), "monitores do teste não configurados");
    QString erro;
    QVERIFY2(m_amb.inicia(QStringLiteral("janelas"), &erro), qPrintable(erro));
    m_dados2 = std::make_unique<TDados2>(*m_amb.dados);
    defineDados2(m_dados2.get());
    m_consultas = std::make_unique<TConsultas>();
    QCOMPARE(efetuaLogin(*m_dados2, QStringLiteral("ADMIN"), QStringLiteral("SEGREDO")), ResultadoLogin::Entrou);
    m_aguarde = std::make_unique<TTelaAguarde>();
    defineTelaAguarde(m_aguarde.get());
    defineCaixaSelecionado({1, QStringLiteral("CAIXA")});
    defineTanqueSelecionado({1, QStringLiteral("TANQUE")});
}

// Global registrations (defineTelaAguarde, defineDados2) are cleared before the objects they point
// at are destroyed, so no global is left holding a dangling pointer.
void TstJanelasNaTela::cleanupTestCase()
{
    m_principal.reset();
    defineTelaAguarde(nullptr);
    m_aguarde.reset();
    m_consultas.reset();
    defineDados2(nullptr);
    m_dados2.reset();
    m_amb.encerra();
}

void TstJanelasNaTela::cleanup()
{
    // Destroying the main window also takes down the screen it opened. The shared wait screen is
    // hidden so the next row starts without it showing.
    m_principal.reset();
    m_aguarde->hide();
}

void TstJanelasNaTela::abreInteira_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("nomeMonitor");
    // telaDisponivel depends on that registration, so this window must exist before the loop; it
    // is destroyed when the function returns.
    TFPrincipal registra; // registra as telas prontas
    for (const Comando& c : comandos()) {
        if (!telaDisponivel(c.id))
            continue;
        // Each available command gives two rows, one per monitor, such as "<id> 1366x768" on A and
        // "<id> 1280x720" on B.
        QTest::newRow(qPrintable(c.id + QStringLiteral(" 1366x768"))) << c.id << "A";
        QTest::newRow(qPrintable(c.id + QStringLiteral(" 1280x720"))) << c.id << "B";
    }
}

void TstJanelasNaTela::abreInteira()
{
    QFETCH(QString, id);
    QFETCH(QString, nomeMonitor);
    QScreen* tela = monitor(nomeMonitor);
    // For a top-level screen this is the bound; for a screen hosted in an MDI subwindow it is
    // narrowed below.
    const QRect disponivel = tela->availableGeometry();
    m_principal = std::make_unique<TFPrincipal>();
    m_principal->setPedeLogin(false);
    // The screen is set and the window moved to that screen's top-left before maximizing, so it
    // maximizes on the chosen monitor. For B, that point is (1366,0).
    m_principal->setScreen(tela);
    m_principal->move(disponivel.topLeft());
    m_principal->showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(m_principal.get()));
    // Polled, because the screen change may be reported only after some events.
    QTRY_COMPARE(m_principal->screen(), tela);
    m_principal->executa(id, false);
    QWidget* t = m_principal->tela(id);
    QVERIFY(t);
    QVERIFY(QTest::qWaitForWindowExposed(t->window()));
    // Lets pending layout and move events run before any geometry is read.
    QApplication::processEvents();
    // A janela da tela: a filha fica na área da janela principal.
    QRect limite = disponivel;
    QWidget* janela = t->window();
    // Hosted in an MDI subwindow, the limit becomes the global rectangle of the MDI area's
    // viewport, and the subwindow itself is measured rather than the inner widget.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(t->parentWidget())) {
        limite = global(m_principal->Area->viewport());
        janela = sub;
    }
    // A top-level window is measured with its frame; a subwindow is measured by its global
    // position and size.
    const QRect r = janela == t->window() ? janela->frameGeometry() : global(janela);
    QVERIFY2(limite.contains(r), qPrintable(QStringLiteral("%1 em (%2,%3) %4x%5 fora de (%6,%7) %8x%9")
                                                .arg(id).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())
                                                .arg(limite.x()).arg(limite.y()).arg(limite.width()).arg(limite.height())));
    for (const QAbstractButton* b : t->findChildren<QAbstractButton*>()) {
        // Hidden buttons and buttons without text are skipped. Every other button must be
        // reachable inside the limit.
        if (!b->isVisibleTo(t) || b->text().isEmpty())
            continue;
        QVERIFY2(limite.contains(alcance(b)), qPrintable(id + QStringLiteral(": botão \"") + b->text()
                                                         + QStringLiteral("\" fora do alcance")));
    }
}

int main(int argc, char** argv)
{
    // The process id in the file name keeps concurrent runs from sharing one layout file.
    const QString config = QDir::temp().filePath(QStringLiteral("rodafrete-monitores-%1.json").arg(QCoreApplication::applicationPid()));
    QFile f(config);
    // Exits with 2 if the layout cannot be written, before any QApplication exists.
    if (!f.open(QIODevice::WriteOnly) || f.write(kMonitores) < 0)
        return 2;
    f.close();
    // The offscreen platform reads the two-monitor layout from configfile. The variable must be
    // set before QApplication is constructed.
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QFile::encodeName(config));
    int rc = 0;
    {
        // The inner scope destroys the application before the layout file is removed.
        QApplication app(argc, argv);
        TstJanelasNaTela t;
        QTEST_SET_MAIN_SOURCE_PATH
        rc = QTest::qExec(&t, argc, argv);
    }
    QFile::remove(config);
    return rc;
}

#include "tst_janelas_na_tela.moc"
