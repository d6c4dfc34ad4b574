/*
 * Shows a print job as a frameless, maximized dialog. It holds a read-only monospaced editor with
 * the clean text, a toolbar to print, save, switch to graphic mode or quit, and a footer with
 * progress and status. Printing takes the editor's current lines through textoLimpo and the job's
 * raw lines from the shared TDocumentoPreview, and passes them to the route that
 * escolheRotaImpressao picks. Routes handled by an external program close the preview through a
 * one-shot timer, and errors are shown with mostraMensagem. instalaPreviewTexto registers this
 * dialog and that message box with TPrintFast.
 */
#include "textprint/PFPrev.h"

#include "ui/TelaMensagem.h"
#include "textprint/PFLocaliza.h"
#include "textprint/PortaImpressao.h"
#include "textprint/RotasImpressao.h"
#include "textprint/printfast.h"

#include <QApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QSaveFile>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QTextStream>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QIcon iconeTema(const char* nome, QStyle::StandardPixmap alternativo, const QStyle* estilo)
{
    return QIcon::fromTheme(QLatin1String(nome), estilo->standardIcon(alternativo));
}
}

// A null document is replaced by an empty one, so m_documento is never null. The graphic display
// defaults to mostraPreviewGrafico.
TPFPreview::TPFPreview(std::shared_ptr<TDocumentoPreview> documento, QWidget* pai)
    : QDialog(pai, Qt::Dialog | Qt::FramelessWindowHint)
    , m_documento(documento ? std::move(documento) : std::make_shared<TDocumentoPreview>())
    , m_fechamento(new QTimer(this))
    , m_exibicaoGrafica(&mostraPreviewGrafico)
{
    setObjectName(QStringLiteral("PFPreview"));
    setWindowTitle(QStringLiteral("Visualização da Impressão"));
    setStyleSheet(QStringLiteral(
        "#BarraFerramentas { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fbfbfb, stop:1 #e4e7eb);"
        "  border-bottom: 1px solid #b8bec6; }"
        "#PanelTitulo { background: #2f4f6f; color: white; padding: 6px; font-weight: bold; }"
        "#Rodape { background: #eef0f2; border-top: 1px solid #c5cad0; }"
        "#MemoTexto { border: none; background: white; }"));

    PanelTitulo = new QLabel(m_documento->titulo, this);
    PanelTitulo->setObjectName(QStringLiteral("PanelTitulo"));
    PanelTitulo->setAlignment(Qt::AlignCenter);
    QFont fonteTitulo = PanelTitulo->font();
    fonteTitulo.setPointSizeF(fonteTitulo.pointSizeF() + 2);
    PanelTitulo->setFont(fonteTitulo);

    MemoTexto = new QPlainTextEdit(this);
    MemoTexto->setObjectName(QStringLiteral("MemoTexto"));
    MemoTexto->setReadOnly(true);
    MemoTexto->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemoTexto->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoTexto->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoTexto->setFont(fonteMonoespacada(10));
    MemoTexto->document()->setDocumentMargin(8);
    // The lines are joined with '\n', so textoLimpo() can split them back into the same list while
    // the editor is unchanged.
    MemoTexto->setPlainText(m_documento->textoLimpo.join(QLatin1Char('\n')));
    MemoTexto->moveCursor(QTextCursor::Start);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(criaBarraFerramentas());
    layout->addWidget(PanelTitulo);
    layout->addWidget(MemoTexto, 1);
    layout->addWidget(criaRodape());
    criaAtalhos();

    m_fechamento->setSingleShot(true);
    // The one-shot timer with a 1 ms interval runs accept() only after control returns to the
    // event loop, once the current handler has finished.
    m_fechamento->setInterval(1);
    connect(m_fechamento, &QTimer::timeout, this, &QDialog::accept);

    // Without a primary screen, only the maximized state below sets the size.
    if (const QScreen* tela = QGuiApplication::primaryScreen())
        setGeometry(tela->availableGeometry());
    setWindowState(Qt::WindowMaximized);
}

TPFPreview::~TPFPreview() = default;

QToolButton* TPFPreview::criaBotao(const QString& texto, const QString& dica, const QIcon& icone)
{
    auto* botao = new QToolButton(this);
    botao->setText(texto);
    botao->setToolTip(dica);
    botao->setIcon(icone);
    botao->setIconSize(QSize(24, 24));
    botao->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    botao->setAutoRaise(true);
    botao->setFocusPolicy(Qt::NoFocus);
    return botao;
}

QWidget* TPFPreview::criaBarraFerramentas()
{
    auto* barra = new QWidget(this);
    barra->setObjectName(QStringLiteral("BarraFerramentas"));
    barra->setAttribute(Qt::WA_StyledBackground);
    const QStyle* estilo = style();
    BtnImprimir = criaBotao(QStringLiteral("&Imprimir (F3)"), QStringLiteral("Imprime Relatório a partir do DOS"),
                            iconeTema("document-print", QStyle::SP_DialogApplyButton, estilo));
    BtnSalvar = criaBotao(QStringLiteral("S&alvar"), QStringLiteral("Salvar Relatório"),
                          iconeTema("document-save", QStyle::SP_DialogSaveButton, estilo));
    BtnGrafico = criaBotao(QStringLiteral("Modo Gráfico"), QStringLiteral("Imprime Relatório a partir do DOS"),
                           iconeTema("document-print-preview", QStyle::SP_FileDialogContentsView, estilo));
    BtnSair = criaBotao(QStringLiteral("&Sair (F4)"), QStringLiteral("Sair do Preview de Impressão"),
                        iconeTema("application-exit", QStyle::SP_DialogCloseButton, estilo));
    BtnImprimir->setObjectName(QStringLiteral("BtnImprimir"));
    BtnSalvar->setObjectName(QStringLiteral("BtnSalvar"));
    BtnGrafico->setObjectName(QStringLiteral("BtnGrafico"));
    BtnSair->setObjectName(QStringLiteral("BtnSair"));
    connect(BtnImprimir, &QToolButton::clicked, this, &TPFPreview::Imprimir);
    connect(BtnSalvar, &QToolButton::clicked, this, &TPFPreview::Salvar);
    connect(BtnGrafico, &QToolButton::clicked, this, &TPFPreview::ModoGrafico);
    connect(BtnSair, &QToolButton::clicked, this, &QDialog::accept);

    auto* linha = new QHBoxLayout(barra);
    linha->setContentsMargins(6, 4, 6, 4);
    linha->setSpacing(4);
    linha->addWidget(BtnImprimir);
    linha->addWidget(BtnSalvar);
    linha->addWidget(BtnGrafico);
    linha->addStretch(1);
    linha->addWidget(BtnSair);
    return barra;
}

QWidget* TPFPreview::criaRodape()
{
    auto* rodape = new QWidget(this);
    rodape->setObjectName(QStringLiteral("Rodape"));
    rodape->setAttribute(Qt::WA_StyledBackground);
    Progresso = new QProgressBar(rodape);
    Progresso->setObjectName(QStringLiteral("Progresso"));
    Progresso->setFixedWidth(220);
    Progresso->setTextVisible(false);
    Status = new QLabel(rodape);
    Status->setObjectName(QStringLiteral("Status"));
    auto* linha = new QHBoxLayout(rodape);
    linha->setContentsMargins(8, 3, 8, 3);
    linha->addWidget(Progresso);
    linha->addWidget(Status, 1);
    return rodape;
}

void TPFPreview::criaAtalhos()
{
    // Each shortcut is bound to this window, so it fires while focus is anywhere inside the
    // preview. acao can be a member pointer or a lambda.
    auto atalho = [this](Qt::Key tecla, auto acao) {
        auto* s = new QShortcut(QKeySequence(tecla), this);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, acao);
    };
    atalho(Qt::Key_F1, &TPFPreview::abreLocalizar);
    atalho(Qt::Key_F3, &TPFPreview::Imprimir);
    atalho(Qt::Key_F4, &QDialog::accept);
    // Escape only raises the cancel flag that converteParaTabela polls. keyPressEvent does the
    // same for key presses that reach the dialog.
    atalho(Qt::Key_Escape, [this] { m_cancelado = true; });
}

void TPFPreview::keyPressEvent(QKeyEvent* evento)
{
    // Esc só liga o sinal de cancelamento; não fecha a prévia.
    if (evento->key() == Qt::Key_Escape) {
        m_cancelado = true;
        return;
    }
    QDialog::keyPressEvent(evento);
}

void TPFPreview::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    // Show events from the window system, such as restoring a minimized window, are ignored. Only
    // the show requested by the program resets progress and may start printing automatically.
    if (evento->spontaneous())
        return;
    Progresso->reset();
    raise();
    activateWindow();
    if (imprimeAoMostrar(m_documento->titulo, AmbienteImpressao::atual()))
        Imprimir();
}

QStringList TPFPreview::textoLimpo() const
{
    // This reads the editor and not m_documento, so it returns whatever the editor holds at the
    // time of the call.
    return MemoTexto->toPlainText().split(QLatin1Char('\n'));
}

void TPFPreview::mostraErro(const QString& erro)
{
    mostraMensagem(QStringLiteral("ERRO"), {erro}, this);
}

void TPFPreview::fechaEmSeguida()
{
    m_fechamento->start();
}

void TPFPreview::Imprimir()
{
    const AmbienteImpressao ambiente = AmbienteImpressao::atual();
    const QString& titulo = m_documento->titulo;
    QString erro;
    // Only the USB and "imprime" program routes close the preview after success. The spooler and
    // port routes leave it open. Only the port route sends the raw lines with command sequences.
    switch (escolheRotaImpressao(titulo, m_documento->porta, ambiente)) {
    case RotaImpressao::ProgramaUSB:
        erro = imprimePeloProgramaUSB(textoLimpo(), ambiente);
        if (erro.isEmpty())
            fechaEmSeguida();
        break;
    case RotaImpressao::ProgramaImprime:
        erro = imprimePeloImprime(textoLimpo(), m_documento->textoBruto, ambiente);
        if (erro.isEmpty())
            fechaEmSeguida();
        break;
    case RotaImpressao::SpoolerEpson:
        erro = imprimeTextoNoSpooler(textoLimpo());
        break;
    case RotaImpressao::SpoolerMarcador:
        // mid(1) drops the first line of the editor text before spooling.
        erro = imprimeTextoNoSpooler(textoLimpo().mid(1));
        break;
    case RotaImpressao::Porta:
        erro = gravaLinhasNaPorta(escolhePortaImpressao(titulo, m_documento->porta, ambiente),
                                  linhasParaPorta(titulo, m_documento->textoBruto));
        break;
    }
    if (!erro.isEmpty())
        mostraErro(erro);
}

void TPFPreview::Salvar()
{
    QFileDialog dialogo(this, QStringLiteral("Salvar Relatório"), pastaDriveC(),
                        QStringLiteral("Arquivo Texto (*.txt);;Documento Word (*.doc)"));
    dialogo.setAcceptMode(QFileDialog::AcceptSave);
    dialogo.setDefaultSuffix(QStringLiteral("txt"));
    // Cancelling the dialog, or ending with no file selected, does nothing. Without a typed
    // extension, ".txt" is added.
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return;
    const QString erro = salvaTexto(dialogo.selectedFiles().constFirst());
    if (!erro.isEmpty())
        mostraErro(erro);
}

QString TPFPreview::salvaTexto(const QString& arquivo) const
{
    // Texto puro da plataforma, seja qual for a extensão escolhida.
    QSaveFile saida(arquivo);
    if (!saida.open(QIODevice::WriteOnly | QIODevice::Text))
        return QStringLiteral("Não foi possível gravar %1: %2").arg(arquivo, saida.errorString());
    QTextStream fluxo(&saida);
    // One '\n' is appended after the last line. Text mode turns each '\n' into the platform's line
    // ending.
    fluxo << MemoTexto->toPlainText() << '\n';
    fluxo.flush();
    if (!saida.commit())
        return QStringLiteral("Não foi possível gravar %1: %2").arg(arquivo, saida.errorString());
    // An empty string means success. Both callers show any other value as an error.
    return QString();
}

void TPFPreview::abreLocalizar()
{
    MemoTexto->setReadOnly(false);
    // The find dialog is created once, on first use, and reused afterwards. It is shown modeless
    // so the preview stays usable.
    if (!m_localiza) {
        m_localiza = new TFLocalizaTexto(this);
        connect(m_localiza, &TFLocalizaTexto::localizar, this, &TPFPreview::localiza);
    }
    m_localiza->show();
    m_localiza->raise();
    m_localiza->activateWindow();
    m_localiza->EditTexto->setFocus();
    m_localiza->EditTexto->selectAll();
}

void TPFPreview::localiza(const QString& texto)
{
    if (texto.isEmpty())
        return;
    // The search always starts at position 0 and is case-sensitive, so repeating the same search
    // selects the same first match. For example, "abc" in "x abc abc" selects positions 2 to 5.
    const int posicao = int(MemoTexto->toPlainText().indexOf(texto, 0, Qt::CaseSensitive));
    if (posicao < 0)
        return;
    QTextCursor cursor(MemoTexto->document());
    cursor.setPosition(posicao);
    cursor.setPosition(posicao + int(texto.size()), QTextCursor::KeepAnchor);
    MemoTexto->setTextCursor(cursor);
    MemoTexto->ensureCursorVisible();
    // This brings focus back from the find dialog so the selection is visible and active.
    activateWindow();
    MemoTexto->setFocus();
}

void TPFPreview::converteParaTabela()
{
    Status->setText(QStringLiteral("Convertendo relatório.... Aguarde..."));
    m_cancelado = false;
    m_tabelaLinhas.clear();
    const QStringList linhas = textoLimpo();
    // With 5 lines, the range is 0..4 and rows 1 to 4 set values 1 to 4. The lower bound of 1
    // avoids a 0..0 range, which QProgressBar shows as a busy indicator.
    Progresso->setRange(0, std::max<int>(1, int(linhas.size()) - 1));
    Progresso->setValue(0);
    for (int i = 1; i < linhas.size(); ++i) {
        // Events are processed on each row so the bar repaints and a pressed Escape can set
        // m_cancelado. Cancelling keeps the rows converted so far.
        QCoreApplication::processEvents();
        if (m_cancelado)
            break;
        m_tabelaLinhas.append(linhaGrafica(i, linhas.at(i)));
        Progresso->setValue(i);
    }
    // This status is set whether or not the conversion was cancelled.
    Status->setText(QStringLiteral("Relatório Convertido. Clique em imprimir..."));
}

void TPFPreview::ModoGrafico()
{
    const AmbienteImpressao ambiente = AmbienteImpressao::atual();
    // When the "imprime" program exists, it handles the graphic mode by itself. No conversion is
    // done, and the preview closes only if that program succeeds.
    if (ambiente.existeEmC(ArquivosImpressao::ProgramaImprime)) {
        const QString erro = imprimePeloImprime(textoLimpo(), m_documento->textoBruto, ambiente);
        if (!erro.isEmpty())
            return mostraErro(erro);
        fechaEmSeguida();
        return;
    }
    converteParaTabela();
    // The external print program takes priority over the built-in preview. A null
    // m_exibicaoGrafica skips the display, and the preview still closes.
    if (ambiente.existeEmC(ArquivosImpressao::ProgramaPrint))
        iniciaProgramaSeExistir(ambiente.emC(ArquivosImpressao::ProgramaPrint));
    else if (m_exibicaoGrafica)
        m_exibicaoGrafica(m_tabelaLinhas, this);
    accept();
}

void mostraPreviewGrafico(const QList<LinhaGrafica>& linhas, QWidget* pai)
{
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setDocName(QStringLiteral("Impressao"));
    const MargensGraficas m;
    // A4 portrait with MargensGraficas values in millimetres.
    impressora.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(m.esquerda, m.superior, m.direita, m.inferior),
                                         QPageLayout::Millimeter));
    QPrintPreviewDialog previa(&impressora, pai);
    previa.setWindowTitle(QStringLiteral("Visualização do Relatório"));
    // linhas is captured by reference. This holds because exec() below blocks until the preview
    // closes. Each paint request, such as a redraw or a print from the preview, draws the report
    // again.
    QObject::connect(&previa, &QPrintPreviewDialog::paintRequested, &previa, [&linhas](QPrinter* destino) {
        QPainter pintor(destino);
        desenhaRelatorioGrafico(pintor, *destino, linhas);
    });
    if (const QScreen* tela = QGuiApplication::primaryScreen())
        previa.setGeometry(tela->availableGeometry());
    previa.setWindowState(Qt::WindowMaximized);
    previa.exec();
}

void instalaPreviewTexto()
{
    // Each preview TPrintFast asks for opens as a modal TPFPreview over the active window. The
    // call returns only when that preview closes.
    TPrintFast::defineExibicaoPreview([](std::shared_ptr<TDocumentoPreview> documento) {
        TPFPreview janela(std::move(documento), QApplication::activeWindow());
        janela.exec();
    });
    // TPrintFast errors appear in the same message box, over whichever window is active.
    TPrintFast::defineAvisoErro([](const QString& titulo, const QStringList& linhas) {
        mostraMensagem(titulo, linhas, QApplication::activeWindow());
    });
}
