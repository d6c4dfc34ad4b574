/*
 * Shows report pages on screen, prints them and saves them as PDF or spreadsheet. FolhaPrevia
 * paints one page at the current zoom, and PreviaRelatorio keeps every page in m_paginas, copying
 * only the page in view into m_vista. mostra opens a finished document. mostraEmFluxo opens the
 * dialog first and adds pages as preparaEmFluxo produces them. Print and save stay disabled until
 * conclui runs, which happens only after every source was read without error. Printing and saving
 * read pages back from m_paginas by index.
 */
#include "reports/engine/PreviaRelatorio.h"

#include "reports/engine/ExportaXlsx.h"
#include "reports/engine/PintorPagina.h"
#include "reports/engine/PreRenderizador.h"
#include "ui/CursorDeEspera.h"
#include "ui/TelaMensagem.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace rel {

namespace {
// Used both when sizing the widget and when placing the sheet, so the fit calculations subtract it
// twice.
const double kMargemTela = 12; // pixels de fundo em volta da folha
const QString kFiltroPdf = QStringLiteral("Documento PDF (*.pdf)");
const QString kFiltroXlsx = QStringLiteral("Planilha Excel (*.xlsx)");
}

// ---------------------------------------------------------------- folha

FolhaPrevia::FolhaPrevia(QWidget* parent)
    : QWidget(parent)
{
    // paintEvent fills the whole rect itself, so Qt does not need to clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

double FolhaPrevia::pxPorMm() const
{
    // Logical DPI divided by 25.4 mm per inch, times zoom; at 96 dpi and zoom 1 this is about 3.78
    // px/mm.
    return logicalDpiX() / 25.4 * m_zoom;
}

void FolhaPrevia::mostra(const Pagina* pagina, double zoom)
{
    m_pagina = pagina;
    m_zoom = zoom;
    // With no page the widget still takes A4 portrait size, so the empty area has a size before
    // the first page arrives.
    const QSizeF papel = pagina ? pagina->papel : QSizeF(210, 297);
    // At 96 dpi and zoom 1, A4 width gives int(793.7 + 24) = 817 pixels.
    setFixedSize(int(papel.width() * pxPorMm() + 2 * kMargemTela),
        int(papel.height() * pxPorMm() + 2 * kMargemTela));
    update();
}

void FolhaPrevia::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0x80, 0x80, 0x80));
    if (!m_pagina)
        return;
    const QRectF folha(kMargemTela, kMargemTela, m_pagina->papel.width() * pxPorMm(),
        m_pagina->papel.height() * pxPorMm());
    // A dark rect offset by 3 pixels is drawn before the white sheet, so it shows only as a shadow
    // on the right and bottom.
    p.fillRect(folha.translated(3, 3), QColor(0x40, 0x40, 0x40));
    p.fillRect(folha, Qt::white);
    // The scale and the sheet's top-left let the page's millimetre coordinates land inside the
    // white rect.
    pintaPagina(p, *m_pagina, pxPorMm(), folha.topLeft());
}

// ---------------------------------------------------------------- janela

PreviaRelatorio::PreviaRelatorio(Documento doc, QWidget* parent)
    : QDialog(parent)
    , m_doc(std::move(doc))
{
    // After this loop the pages live only in m_paginas, and m_doc keeps no pages; every later read
    // goes through m_paginas.
    for (const Pagina& p : std::as_const(m_doc.paginas))
        m_paginas.guarda(p);
    m_doc.paginas.clear();
    setWindowTitle(m_doc.titulo.isEmpty() ? QStringLiteral("Visualização") : m_doc.titulo);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The layout already exists, so the toolbar is added to it before the scroll area and sits
    // above it.
    criaBarra();
    m_area = new QScrollArea(this);
    m_area->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_area->setBackgroundRole(QPalette::Dark);
    m_folha = new FolhaPrevia(m_area);
    m_area->setWidget(m_folha);
    layout->addWidget(m_area);
    // cabe na tela disponível (1366x768 com barra de tarefas, por exemplo)
    const QRect tela = (parent ? parent->screen() : QGuiApplication::primaryScreen())->availableGeometry();
    // Width is capped at 1000 and height at 760, and the height leaves 40 pixels below the
    // available height of the screen.
    resize(qMin(1000, tela.width()), qMin(760, tela.height() - 40));
    // Only a starting value; the first show replaces it through ajustaLargura.
    m_zoom = 1.0;
    atualiza();
}

void PreviaRelatorio::mostra(Documento doc, QWidget* parent)
{
    // exec blocks until the dialog closes, so a stack object is enough.
    PreviaRelatorio previa(std::move(doc), parent);
    previa.exec();
}

namespace {
// Entrega as páginas à prévia e deixa a janela se redesenhar de tempos em
// tempos; a prévia fechada interrompe a preparação.
class PaginasParaPrevia : public ReceptorPaginas {
public:
    explicit PaginasParaPrevia(PreviaRelatorio& previa) : m_previa(previa) { m_relogio.start(); }
    void recebe(Pagina&& pagina) override
    {
        m_previa.adiciona(std::move(pagina));
        // Events run on the first page so it appears at once, then about every 100 ms, so the
        // window repaints and a close is noticed while preparation runs on this thread.
        if (m_previa.totalPaginas() == 1 || m_relogio.elapsed() > 100) {
            QCoreApplication::processEvents();
            m_relogio.restart();
        }
    }
    // Closing the dialog hides it, and that is what stops the preparation.
    bool interrompe() const override { return !m_previa.isVisible(); }

private:
    PreviaRelatorio& m_previa;
    QElapsedTimer m_relogio;
};
}

void PreviaRelatorio::mostraEmFluxo(const QVector<const Relatorio*>& relatorios, QWidget* parent,
    const QDateTime& momento)
{
    PreviaRelatorio previa(documentoVazio(relatorios), parent);
    // The dialog is made modal and shown instead of exec'd, because the preparation loop below
    // must run on this same thread while the window is visible.
    previa.setModal(true);
    previa.m_imprimir->setEnabled(false);
    previa.m_salvar->setEnabled(false);
    previa.show();
    PaginasParaPrevia receptor(previa);
    QVector<LinhaImpressa> linhas;
    // Spreadsheet lines are collected only when the document allows a spreadsheet.
    preparaEmFluxo(relatorios, receptor, previa.m_doc.permitePlanilha ? &linhas : nullptr, momento);
    // If the user closed it early, nothing is reported and the dialog is simply destroyed.
    if (!previa.isVisible())
        return; // fechada antes do fim
    const QString falhaLeitura = erroDasFontes(relatorios);
    if (!falhaLeitura.isEmpty()) {
        // páginas de um relatório cortado no meio não ficam à vista como se fossem ele todo
        previa.hide();
        MostraErro(falhaLeitura);
        return;
    }
    // Print and save are enabled only here, and exec then keeps the dialog open until the user
    // closes it.
    previa.conclui(std::move(linhas));
    previa.exec();
}

void PreviaRelatorio::adiciona(Pagina&& pagina)
{
    // m_pagina is left unchanged, so the user stays on the page being read while more pages
    // arrive.
    m_paginas.guarda(pagina);
    const int n = m_paginas.tamanho();
    m_numero->setRange(1, n);
    m_total->setText(QStringLiteral(" de %1 ").arg(n));
    // Only the first page forces a redraw; later pages only widen the spin box range and enable
    // next and last.
    if (n == 1)
        atualiza();
    m_proxima->setEnabled(m_pagina < n - 1);
    m_ultima->setEnabled(m_pagina < n - 1);
    emit paginaRecebida(n);
}

void PreviaRelatorio::conclui(QVector<LinhaImpressa>&& linhas)
{
    m_doc.linhas = std::move(linhas);
    m_imprimir->setEnabled(true);
    m_salvar->setEnabled(true);
    emit concluida();
}

void PreviaRelatorio::showEvent(QShowEvent* e)
{
    // The scroll area has its real width only once it is shown, so the fit runs on the first show
    // alone and later shows keep the user's zoom.
    QDialog::showEvent(e);
    if (m_primeiraExibicao) {
        m_primeiraExibicao = false;
        ajustaLargura();
    }
}

void PreviaRelatorio::criaBarra()
{
    auto* barra = new QToolBar(this);
    barra->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout()->addWidget(barra);

    // Every navigation action goes through irParaPagina, which clamps the index and ignores calls
    // while there are no pages.
    m_primeira = barra->addAction(QStringLiteral("|<"), this, [this] { irParaPagina(0); });
    m_primeira->setToolTip(QStringLiteral("Primeira página"));
    m_primeira->setShortcut(Qt::CTRL | Qt::Key_Home);
    m_anterior = barra->addAction(QStringLiteral("<"), this, [this] { irParaPagina(m_pagina - 1); });
    m_anterior->setToolTip(QStringLiteral("Página anterior"));
    m_anterior->setShortcut(Qt::Key_PageUp);

    m_numero = new QSpinBox(barra);
    m_numero->setRange(1, qMax(1, m_paginas.tamanho()));
    // valueChanged fires only when the value is committed, not on each digit typed.
    m_numero->setKeyboardTracking(false);
    barra->addWidget(m_numero);
    // The spin box counts from 1 and the page index from 0.
    connect(m_numero, &QSpinBox::valueChanged, this, [this](int n) { irParaPagina(n - 1); });
    m_total = new QLabel(QStringLiteral(" de %1 ").arg(m_paginas.tamanho()), barra);
    barra->addWidget(m_total);

    m_proxima = barra->addAction(QStringLiteral(">"), this, [this] { irParaPagina(m_pagina + 1); });
    m_proxima->setToolTip(QStringLiteral("Próxima página"));
    m_proxima->setShortcut(Qt::Key_PageDown);
    m_ultima = barra->addAction(QStringLiteral(">|"), this, [this] { irParaPagina(m_paginas.tamanho() - 1); });
    m_ultima->setToolTip(QStringLiteral("Última página"));
    m_ultima->setShortcut(Qt::CTRL | Qt::Key_End);
    barra->addSeparator();

    // Each step multiplies or divides by 1.25, and defineZoom keeps the result between 20% and
    // 500%.
    QAction* menos = barra->addAction(QStringLiteral("-"), this, [this] { defineZoom(m_zoom / 1.25); });
    menos->setToolTip(QStringLiteral("Diminuir"));
    menos->setShortcut(Qt::CTRL | Qt::Key_Minus);
    m_rotuloZoom = new QLabel(barra);
    m_rotuloZoom->setMinimumWidth(45);
    m_rotuloZoom->setAlignment(Qt::AlignCenter);
    barra->addWidget(m_rotuloZoom);
    QAction* mais = barra->addAction(QStringLiteral("+"), this, [this] { defineZoom(m_zoom * 1.25); });
    mais->setToolTip(QStringLiteral("Aumentar"));
    mais->setShortcut(Qt::CTRL | Qt::Key_Plus);
    barra->addAction(QStringLiteral("Largura"), this, &PreviaRelatorio::ajustaLargura)
        ->setToolTip(QStringLiteral("Ajustar à largura da janela"));
    barra->addAction(QStringLiteral("Página Inteira"), this, &PreviaRelatorio::ajustaPagina)
        ->setToolTip(QStringLiteral("Mostrar a página inteira"));
    barra->addSeparator();

    m_imprimir = barra->addAction(QStringLiteral("Imprimir"), this, &PreviaRelatorio::imprime);
    m_imprimir->setShortcut(QKeySequence::Print);
    m_salvar = barra->addAction(QStringLiteral("Salvar"), this, &PreviaRelatorio::salva);
    m_salvar->setShortcut(QKeySequence::Save);
    // Hidden when neither format is allowed; salva also returns early in that case.
    m_salvar->setVisible(m_doc.permitePdf || m_doc.permitePlanilha);
    barra->addSeparator();
    barra->addAction(QStringLiteral("Fechar"), this, &QDialog::reject);
}

void PreviaRelatorio::irParaPagina(int indice)
{
    const int n = m_paginas.tamanho();
    if (n == 0)
        return;
    m_pagina = qBound(0, indice, n - 1);
    atualiza();
}

void PreviaRelatorio::defineZoom(double zoom)
{
    // Every zoom path ends here, so the 0.2 to 5.0 limit holds for the buttons and for both fit
    // modes.
    m_zoom = qBound(0.2, zoom, 5.0);
    atualiza();
}

void PreviaRelatorio::ajustaLargura()
{
    // Before the first page arrives, the document's paper size is used.
    const QSizeF papel = m_paginas.vazia() ? m_doc.papel : m_paginas.papel(m_pagina);
    const int barra = m_area->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The scroll bar width, both margins and 8 more pixels are subtracted. With a 1000 px area and
    // a 17 px bar this gives 951 px, and A4 at 96 dpi (793.7 px) gives a zoom of about 1.20.
    const double disponivel = m_area->width() - barra - 2 * kMargemTela - 8;
    defineZoom(disponivel / (papel.width() * logicalDpiX() / 25.4));
}

void PreviaRelatorio::ajustaPagina()
{
    const QSizeF papel = m_paginas.vazia() ? m_doc.papel : m_paginas.papel(m_pagina);
    const double mmParaPx = logicalDpiX() / 25.4;
    // The smaller of the width and height ratios keeps the whole sheet visible; the scroll bar
    // width is not subtracted here.
    const double zl = (m_area->width() - 2 * kMargemTela - 8) / (papel.width() * mmParaPx);
    const double za = (m_area->height() - 2 * kMargemTela - 8) / (papel.height() * mmParaPx);
    defineZoom(qMin(zl, za));
}

void PreviaRelatorio::atualiza()
{
    const int n = m_paginas.tamanho();
    // m_indiceVista records which page m_vista holds, so zoom changes and page arrivals do not
    // fetch the page again.
    if (n > 0 && m_indiceVista != m_pagina) {
        m_vista = m_paginas.pagina(m_pagina);
        m_indiceVista = m_pagina;
    }
    // The sheet keeps a pointer to the member m_vista, which lives as long as the dialog does.
    m_folha->mostra(n > 0 ? &m_vista : nullptr, m_zoom);
    {
        // Without the blocker, setValue would emit valueChanged and call irParaPagina, which calls
        // this method again.
        const QSignalBlocker bloqueio(m_numero);
        m_numero->setValue(m_pagina + 1);
    }
    m_primeira->setEnabled(m_pagina > 0);
    m_anterior->setEnabled(m_pagina > 0);
    m_proxima->setEnabled(m_pagina < n - 1);
    m_ultima->setEnabled(m_pagina < n - 1);
    m_rotuloZoom->setText(QStringLiteral("%1%").arg(qRound(m_zoom * 100)));
}

void PreviaRelatorio::imprime()
{
    if (m_paginas.vazia())
        return;
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setDocName(m_doc.titulo);
    // Full page with zero margins lets page coordinates start at the paper's corner; the paper is
    // always A4, and only the orientation follows the document.
    impressora.setFullPage(true);
    impressora.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
        m_doc.paisagem ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPrintDialog dialogo(&impressora, this);
    dialogo.setMinMax(1, m_paginas.tamanho());
    dialogo.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (dialogo.exec() != QDialog::Accepted)
        return;
    // An empty range list means all pages were chosen; the ranges count from 1, like the loop's i
    // + 1.
    const QPageRanges faixas = impressora.pageRanges();
    QPainter p;
    if (!p.begin(&impressora)) {
        QMessageBox::warning(this, QStringLiteral("ERRO"), QStringLiteral("Não foi possível iniciar a impressão."));
        return;
    }
    const CursorDeEspera espera(this);
    // Pixels per millimetre at the printer's resolution, matching pxPorMm on screen.
    PintorPaginas pintor(impressora.resolution() / 25.4, &impressora);
    bool primeira = true;
    for (int i = 0; i < m_paginas.tamanho(); ++i) {
        if (!faixas.isEmpty() && !faixas.contains(i + 1))
            continue;
        // newPage goes between printed pages, never before the first one, so skipped pages leave
        // no blank sheets.
        if (!primeira)
            impressora.newPage();
        primeira = false;
        pintor.pinta(p, m_paginas.pagina(i));
    }
    p.end();
}

bool PreviaRelatorio::salvaEm(const QString& arquivo, QString* erro) const
{
    // The format comes from the extension, ignoring case; any name not ending in .xlsx is written
    // as PDF.
    const bool planilha = arquivo.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive);
    if (!(planilha ? m_doc.permitePlanilha : m_doc.permitePdf)) {
        if (erro)
            *erro = planilha ? QStringLiteral("Este relatório não é gravado em planilha.")
                             : QStringLiteral("Este relatório não é gravado em PDF.");
        return false;
    }
    if (planilha)
        return gravaXlsx(m_doc, arquivo, erro);
    // Pages are handed to gravaPdf one index at a time through the callback.
    return gravaPdf(m_doc.titulo, m_doc.papel, m_paginas.tamanho(), [this](int i) { return m_paginas.pagina(i); },
        arquivo, erro);
}

QString PreviaRelatorio::nomeSugerido(const QString& titulo, const QString& extensao)
{
    QString nome = titulo.trimmed();
    // Slashes would be read as folders in the suggested path, so "A/B" becomes "A-B.pdf"; a blank
    // title becomes "Relatorio".
    nome.replace(QLatin1Char('/'), QLatin1Char('-')).replace(QLatin1Char('\\'), QLatin1Char('-'));
    if (nome.isEmpty())
        nome = QStringLiteral("Relatorio");
    return nome + extensao;
}

void PreviaRelatorio::salva()
{
    QStringList lista;
    if (m_doc.permitePdf)
        lista << kFiltroPdf;
    if (m_doc.permitePlanilha)
        lista << kFiltroXlsx;
    if (lista.isEmpty())
        return;
    const QString filtros = lista.join(QStringLiteral(";;"));
    // Starting with the first filter makes the suggested extension match the default filter; the
    // dialog then writes the user's choice back into it.
    QString escolhido = lista.first();
    const QString pasta = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString sugerido = nomeSugerido(m_doc.titulo, escolhido == kFiltroXlsx ? QStringLiteral(".xlsx") : QStringLiteral(".pdf"));
    QString arquivo = QFileDialog::getSaveFileName(this, QStringLiteral("Salvar"),
        pasta + QLatin1Char('/') + sugerido, filtros, &escolhido);
    if (arquivo.isEmpty())
        return;
    // The extension follows the chosen filter, so "x" saved as PDF becomes "x.pdf", and "x.xlsx"
    // saved as PDF becomes "x.xlsx.pdf".
    const QString extensao = escolhido == kFiltroXlsx ? QStringLiteral(".xlsx") : QStringLiteral(".pdf");
    if (!arquivo.endsWith(extensao, Qt::CaseInsensitive))
        arquivo += extensao;
    QString erro;
    bool gravou = false;
    {
        // The wait cursor's scope ends before the warning box, so the box is shown with the normal
        // cursor.
        const CursorDeEspera espera(this);
        gravou = salvaEm(arquivo, &erro);
    }
    if (!gravou)
        QMessageBox::warning(this, QStringLiteral("ERRO"), erro);
}

} // namespace rel
