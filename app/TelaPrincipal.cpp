/*
 * The main window of the program. The first instance stores itself as g_principal and registers
 * the navigation callbacks. It builds the menus from itensMenu and the side bar from itensBarra,
 * and every entry calls executa with the command id. executa checks that the screen exists and
 * that the user has permission, optionally shows the wait screen, then calls abreTela. abreTela
 * brings an open screen to the front, or creates one through its factory, either as an MDI child
 * or as a separate window. m_telas holds QPointers keyed by command id, so closed screens, which
 * are deleted on close, read back as null and are created again. Login runs on the first show, and
 * the Utilitários menu stays hidden until login decides who may see it.
 */
#include "app/TelaPrincipal.h"
#include "core/Versao.h"
#include "ui/TextoDigitado.h"
#include "ui/BarraNavegacao.h"
#include "ui/Comandos.h"
#include "core/DadosTabelas.h"
#include "app/Inicializacao.h"
#include "ui/Localizacao.h"
#include "app/MenuPrincipal.h"
#include "core/Permissoes.h"
#include "ui/TelaAguardeProcessamento.h"
#include "ui/TelaMensagem.h"
#include "app/TelaSenha.h"
#include "app/TelaBackup.h"
#include "ui/TelaCadastro.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLayout>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QSvgRenderer>
#include <QTimer>
#include <QToolButton>

namespace {
// Only the first TFPrincipal built sets this pointer, and only that instance clears it in its
// destructor.
TFPrincipal* g_principal = nullptr;
}

TFPrincipal* Principal() { return g_principal; }

AreaPrincipal::AreaPrincipal(QWidget* parent) : QMdiArea(parent)
{
    setObjectName(QStringLiteral("AreaPrincipal"));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void AreaPrincipal::resizeEvent(QResizeEvent* evento)
{
    QMdiArea::resizeEvent(evento);
    const QSize tamanho = viewport()->size();
    if (tamanho.isEmpty())
        return;
    // The background is redrawn at the viewport's current size on every resize so the figure stays
    // stretched. An empty size is skipped because there would be nothing to paint on.
    QPixmap fundo(tamanho);
    QPainter p(&fundo);
    QSvgRenderer(QStringLiteral(":/imagens/fundo.svg")).render(&p, QRectF(QPointF(0, 0), QSizeF(tamanho)));
    // Painting must end before the pixmap is handed to setBackground.
    p.end();
    setBackground(fundo);
}

QString TFPrincipal::titulo()
{
    // There are 18 spaces between the program name and the version text.
    return QStringLiteral("Sistema Rodafrete") + QString(18, QLatin1Char(' ')) + QStringLiteral("Versão ") + versaoPrograma();
}

TFPrincipal::TFPrincipal(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FPrincipal"));
    setWindowTitle(titulo());
    setWindowIcon(QIcon(QStringLiteral(":/logo.svg")));
    // A second TFPrincipal does not replace the navigation callbacks, which stay bound to the
    // first instance.
    if (!g_principal) {
        g_principal = this;
        defineNavegacao({[this](const QString& id) { executa(id, false); },
                         [this](const QString& id) { return tela(id); }});
    }
    inicializaRecursos();
    registraTelasProntas();
    TCadastro::defineLeitorModificacao(&Permissoes::modificacaoAtual);

    Area = new AreaPrincipal(this);
    Barra = new BarraNavegacao(this);
    auto* centro = new QWidget(this);
    auto* l = new QHBoxLayout(centro);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(Barra);
    l->addWidget(Area, 1);
    setCentralWidget(centro);
    statusBar()->setSizeGripEnabled(true);

    montaMenu();
    montaBarra();
    // This call must come after montaMenu and montaBarra, because it walks the actions and buttons
    // they store.
    atualizaComandos();
    resize(1024, 700);
}

TFPrincipal::~TFPrincipal()
{
    if (g_principal == this) {
        g_principal = nullptr;
        defineNavegacao({});
    }
}

void TFPrincipal::montaMenu()
{
    // The keys are the top-level menu name, or "menu/submenu" for submenus, so each menu is
    // created only once.
    QHash<QString, QMenu*> menus;
    auto menuDe = [&](const QString& nome) {
        if (!menus.contains(nome))
            menus.insert(nome, menuBar()->addMenu(nome));
        return menus.value(nome);
    };
    // The top menus are created here first so they appear in this order, whatever order itensMenu
    // lists them in.
    for (const QString& nome : {QStringLiteral("Cadastros"), QStringLiteral("Lançamentos"), QStringLiteral("Movimentação"),
                                QStringLiteral("Relatórios"), QStringLiteral("Utilitários")})
        menuDe(nome);
    for (const ItemMenu& item : itensMenu()) {
        QMenu* menu = menuDe(item.menu);
        const QString chaveSub = item.menu + QLatin1Char('/') + item.submenu;
        if (!item.submenu.isEmpty()) {
            if (!menus.contains(chaveSub))
                menus.insert(chaveSub, menu->addMenu(item.submenu));
            menu = menus.value(chaveSub);
        }
        // An item with no text becomes a separator in its menu or submenu.
        if (item.texto.isEmpty()) {
            menu->addSeparator();
            continue;
        }
        QAction* acao = menu->addAction(QIcon(iconeComando(item.comando)), item.texto);
        acao->setData(item.comando);
        const QString id = item.comando;
        connect(acao, &QAction::triggered, this, [this, id] { executa(id, false); });
        // Items outside a submenu are keyed as "menu/texto". An item with the same path replaces
        // the earlier one in the hash.
        m_acoes.insert((item.submenu.isEmpty() ? item.menu : chaveSub) + QLatin1Char('/') + item.texto, acao);
    }
    // Utilitários existe mas fica fora do alcance no uso normal.
    m_utilitarios = menus.value(QStringLiteral("Utilitários"));
    // The lookup always succeeds, because "Utilitários" was created in the loop above.
    m_utilitarios->menuAction()->setVisible(false);

    // These separators are plain actions without data, so atualizaComandos never disables them.
    auto* barra1 = menuBar()->addAction(QStringLiteral("|"));
    auto* reconectar = menuBar()->addAction(QStringLiteral("Reconectar WEB"));
    auto* barra2 = menuBar()->addAction(QStringLiteral("|"));
    auto* sair = menuBar()->addAction(QStringLiteral("Sair"));
    connect(reconectar, &QAction::triggered, this, &TFPrincipal::reconectar);
    // The queued connection lets the triggered handler return before the application quits.
    connect(sair, &QAction::triggered, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    m_acoes.insert(QStringLiteral("|1"), barra1);
    m_acoes.insert(QStringLiteral("Reconectar WEB"), reconectar);
    m_acoes.insert(QStringLiteral("|2"), barra2);
    m_acoes.insert(QStringLiteral("Sair"), sair);
}

void TFPrincipal::montaBarra()
{
    // All bar items are scanned once per group. An item whose group is not in gruposBarra never
    // appears, and items keep their list order inside each group.
    for (const QString& grupo : gruposBarra()) {
        Barra->adicionaGrupo(grupo, QIcon(iconeGrupo(grupo)));
        for (const ItemBarra& item : itensBarra()) {
            if (item.grupo != grupo)
                continue;
            if (!item.secao.isEmpty())
                Barra->adicionaSecao(item.secao);
            QToolButton* b = Barra->adicionaBotao(item.texto, QIcon(iconeComando(item.comando)));
            b->setProperty("comando", item.comando);
            const QString id = item.comando;
            connect(b, &QToolButton::clicked, this, [this, id] { executa(id, true); });
            m_botoes.insert(grupo + QLatin1Char('/') + item.texto, b);
        }
    }
}

void TFPrincipal::atualizaComandos()
{
    // Only actions that carry a command id in their data are enabled or disabled. The separators,
    // Reconectar WEB and Sair keep their state.
    for (QAction* a : std::as_const(m_acoes))
        if (a->data().isValid())
            a->setEnabled(telaDisponivel(a->data().toString()));
    for (QToolButton* b : std::as_const(m_botoes))
        b->setEnabled(telaDisponivel(b->property("comando").toString()));
}

QAction* TFPrincipal::acaoMenu(const QString& caminho) const { return m_acoes.value(caminho); }
QToolButton* TFPrincipal::botaoBarra(const QString& caminho) const { return m_botoes.value(caminho); }

bool TFPrincipal::Permissao(const QString& entrada, bool exigeModificacao)
{
    // Access needs the catalogue entry. If exigeModificacao is set, it also needs the modification
    // right.
    if (Permissoes::verifica(entrada) && (!exigeModificacao || Permissoes::podeModificar()))
        return true;
    QStringList linhas{QStringLiteral("Usuário sem permissão de acesso!")};
    if (exigeModificacao)
        linhas << QStringLiteral("Esta tela pede o direito \"%1\" com modificação.").arg(entrada);
    mostraMensagem(QStringLiteral("* * * ATENÇÃO * * *"), linhas, this);
    return false;
}

void TFPrincipal::executa(const QString& id, bool pelaBarra)
{
    const Comando* cmd = comando(id);
    // An unknown id, or a command whose screen is not available, is ignored without any message.
    if (!cmd || !telaDisponivel(id))
        return;
    if (!cmd->catalogo.isEmpty() && !Permissao(cmd->catalogo, cmd->exigeModificacao))
        return;
    // Sim always shows the wait screen. SoPelaBarra shows it only when the command came from the
    // side bar.
    const bool espera = cmd->espera == Espera::Sim || (cmd->espera == Espera::SoPelaBarra && pelaBarra);
    if (espera && TelaAguarde()) {
        TelaAguarde()->mostra();
        QApplication::processEvents();
    }
    abreTela(*cmd);
}

void TFPrincipal::abreTela(const Comando& cmd)
{
    // The QPointer reads null once a screen closed and was deleted, so that case falls through and
    // builds a new screen.
    if (QWidget* aberta = m_telas.value(cmd.id)) {
        trazParaFrente(aberta);
        // Já carregada: não há o que esperar.
        telaAguardePronta();
        return;
    }
    const FabricaTela fabrica = fabricaTela(cmd.id);
    // Child screens are built without a parent because addSubWindow reparents them. Other screens
    // get this window as their parent and become separate windows through the Qt::Window flag.
    QWidget* t = fabrica(cmd.janela == TipoJanela::Filha ? nullptr : this);
    // If the factory returns no screen, the wait screen is still dismissed.
    if (!t) {
        telaAguardePronta();
        return;
    }
    t->setAttribute(Qt::WA_DeleteOnClose);
    if (t->windowIcon().isNull())
        t->setWindowIcon(QIcon(iconeComando(cmd.id)));
    m_telas.insert(cmd.id, t);
    if (cmd.janela == TipoJanela::Filha) {
        // A tela define o tamanho da área útil; a moldura vem por fora.
        const QSize tamanho = t->testAttribute(Qt::WA_Resized) ? t->size() : t->sizeHint();
        QMdiSubWindow* sub = Area->addSubWindow(t);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        const QMargins moldura = sub->layout() ? sub->layout()->contentsMargins() : sub->contentsMargins();
        sub->resize(tamanho.grownBy(moldura).expandedTo(sub->minimumSizeHint()));
        centralizaTela(t);
        sub->show();
        Area->setActiveSubWindow(sub);
    } else {
        // The screen stays a child of the main window but shows as its own window. It is kept
        // above other windows only for SempreNoTopo.
        t->setWindowFlag(Qt::Window, true);
        t->setWindowFlag(Qt::WindowStaysOnTopHint, cmd.janela == TipoJanela::SempreNoTopo);
        centralizaTela(t);
        t->show();
    }
    ativaTela(t);
}

// A tela aberta recebe o teclado mesmo quando o comando veio de fora da
// janela ativa (a ação de um leitor de tela, por exemplo): sem isso os atalhos
// e o Enter só funcionariam depois de um clique nela.
void TFPrincipal::ativaTela(QWidget* tela)
{
    QWidget* janela = tela->window();
    janela->raise();
    janela->activateWindow();
    // For an MDI child, the area also has to mark its subwindow as active.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(tela->parentWidget()))
        Area->setActiveSubWindow(sub);
    // Focus returns to the widget that last had it inside the screen.
    if (QWidget* foco = tela->focusWidget())
        foco->setFocus(Qt::ActiveWindowFocusReason);
}

void TFPrincipal::trazParaFrente(QWidget* tela)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(tela->parentWidget())) {
        // A minimised subwindow is restored before it is raised.
        if (sub->isMinimized())
            sub->showNormal();
        sub->show();
        sub->raise();
    } else {
        // A separate window is restored from a minimised or maximised state.
        tela->showNormal();
    }
    ativaTela(tela);
}

void TFPrincipal::showEvent(QShowEvent* evento)
{
    QMainWindow::showEvent(evento);
    if (m_jaMostrada)
        return;
    m_jaMostrada = true;
    Barra->abreGrupo(QStringLiteral("Cadastros"));
    // The zero-delay timer opens the login only after the main window has been painted.
    if (m_pedeLogin)
        QTimer::singleShot(0, this, &TFPrincipal::abreLogin);
}

void TFPrincipal::abreLogin()
{
    // The login dialog is created once and reused on later calls.
    if (!m_senha)
        m_senha = new TFSenha(this);
    m_senha->exec();
    // Cancelling the login, or failing to log in, ends the program with exit code 0.
    if (!Permissoes::usuarioLogado()) {
        QCoreApplication::exit(0);
        return;
    }
    // Utilitários aparece para o administrador (Backup agora) e para quem tem a
    // auditoria ou o movimento fechado; o administrador é avisado de cópia atrasada.
    const bool administrador = Permissoes::administrador();
    m_utilitarios->menuAction()->setVisible(administrador || Permissoes::temAcesso(QStringLiteral("Auditoria"))
                                            || Permissoes::temAcesso(QStringLiteral("Movimento fechado")));
    if (administrador)
        avisaCopiaAtrasada(this);
}

void TFPrincipal::reconectar()
{
    // Falhando, o programa continua aberto: as telas guardam o que foi digitado.
    ReconectarWeb(*Dados(), [this] { return textoDasTelas(); });
}

// O que está digitado nas telas abertas (filhas e independentes).
QString TFPrincipal::textoDasTelas() const
{
    QStringList partes;
    // Text is collected from the MDI children first, then from the visible separate windows.
    for (const QMdiSubWindow* sub : Area->subWindowList())
        partes << textoDigitado(sub->widget());
    // The main window itself, hidden widgets, menus and message boxes are skipped.
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible() && w->isWindow() && !w->inherits("QMenu") && !w->inherits("QMessageBox"))
            partes << textoDigitado(w);
    // Screens with no typed text add empty strings, which are removed so they do not leave blank
    // gaps between blocks.
    partes.removeAll(QString());
    return partes.join(QStringLiteral("\n\n"));
}

void TFPrincipal::closeEvent(QCloseEvent* evento)
{
    // Nada a salvar: cada alteração já foi gravada ao ser confirmada.
    evento->accept();
    // Accepting the close alone would not end the program, so quit is called as well.
    QCoreApplication::quit();
}
