/*
 * Lists the CT-e issued in a date period and runs actions on the selected one. Rows come from
 * listaCtes into m_linhas, preencheGrade draws them with a background colour per situation group,
 * and habilitaAcoes switches the buttons by the row's group and the user's permission. Every
 * exchange with the tax authority goes through executa. It builds AcoesCte from this machine's
 * configuration, keeps the window busy during the call, shows the result, may offer contingency
 * after a failed send, then refilters and reselects. The justification and correction-letter
 * dialogs check their input on accept, before anything is sent.
 */
#include "fiscal/TelaCtes.h"

#include "core/Configuracao.h"
#include "core/DadosTabelas.h"
#include "core/Funcoes.h"
#include "core/GravacaoArquivo.h"
#include "core/Permissoes.h"
#include "fiscal/DacteGuardado.h"
#include "fiscal/EmissaoCte.h"
#include "fiscal/LeiauteDacte.h"
#include "reports/engine/PreviaRelatorio.h"
#include "ui/CursorDeEspera.h"
#include "ui/Comandos.h"
#include "ui/TelaConfirmacao.h"
#include "ui/TelaMensagem.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSqlQuery>
#include <QTableWidget>
#include <QVBoxLayout>

#include <memory>

RF_TELA(TFCtes)

using namespace fiscal;

// The grid rows and the legend both take their colours from here, so they always match. A value
// outside the enum falls back to white.
QColor corDaSituacao(GrupoSituacao g)
{
    switch (g) {
    case GrupoSituacao::Autorizado: return QColor(0xd4, 0xef, 0xd4);
    case GrupoSituacao::Rejeitado: return QColor(0xf6, 0xcf, 0xcf);
    case GrupoSituacao::Cancelado: return QColor(0xdc, 0xdc, 0xdc);
    case GrupoSituacao::Pendente: return QColor(0xfb, 0xf1, 0xc0);
    case GrupoSituacao::Desconhecido: return QColor(0xfc, 0xd9, 0xa8);
    case GrupoSituacao::Denegado: return QColor(0xdf, 0xcc, 0xee);
    }
    return QColor(Qt::white);
}

namespace {

// Column order must match both the header labels and the text list built in preencheGrade; Colunas
// is the column count.
enum Coluna { ColNumero, ColSerie, ColChave, ColEmissao, ColTomador, ColValor, ColSituacao, ColRetorno, Colunas };

// Texto do botão: "&Enviar (F2)"; o nome da ação é o texto sem "&" e sem a tecla.
struct Acao {
    const char* texto;
    QKeySequence tecla;
    // Slot that the button's clicked signal runs.
    void (TFCtes::*executa)();
};

// A tecla de função clica o botão (que guarda o "&" do texto para Alt+letra).
void teclaDoBotao(QPushButton* b, const QKeySequence& tecla, QWidget* janela)
{
    // WindowShortcut makes the key work anywhere in this window, not only when the button has
    // focus.
    auto* atalho = new QShortcut(tecla, janela);
    atalho->setContext(Qt::WindowShortcut);
    QObject::connect(atalho, &QShortcut::activated, b, [b] {
        // A disabled or hidden button ignores its key, so habilitaAcoes governs keys and clicks
        // alike.
        if (b->isEnabled() && b->isVisible())
            b->click();
    });
}

// For example, "C&ancelar CT-e (F4)" gives "Cancelar CT-e"; habilitaAcoes finds buttons by these
// names.
QString nomeAcao(const QString& texto) { return texto.section(QStringLiteral(" ("), 0, 0).remove(QLatin1Char('&')); }

QLineEdit* caixaData(QWidget* pai, const QDate& d)
{
    auto* e = new QLineEdit(pai);
    // The mask forces dd/mm/yyyy digits, with '_' shown for blanks.
    e->setInputMask(QStringLiteral("99/99/9999;_"));
    e->setText(formataData(d));
    // The width fits one extra digit plus padding, so the whole date shows without scrolling.
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 12);
    return e;
}

QString descricao(const LinhaCte& l)
{
    return QStringLiteral("CT-e nº %1 série %2").arg(l.numero).arg(l.serie);
}

} // namespace

TFCtes::TFCtes(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TFCtes"));
    setWindowTitle(QStringLiteral("Conhecimentos Eletrônicos"));
    auto* raiz = new QVBoxLayout(this);
    // montaFiltro appends its row to raiz through layout(). It must therefore run after raiz is
    // installed and before the grid is added, so the row sits above the grid.
    montaFiltro();
    m_grade = new QTableWidget(0, Colunas, this);
    m_grade->setHorizontalHeaderLabels({QStringLiteral("Número"), QStringLiteral("Série"), QStringLiteral("Chave"),
                                        QStringLiteral("Emissão"), QStringLiteral("Tomador"), QStringLiteral("Valor"),
                                        QStringLiteral("Situação"), QStringLiteral("Retorno do Fisco")});
    m_grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grade->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grade->verticalHeader()->setVisible(false);
    m_grade->verticalHeader()->setDefaultSectionSize(m_grade->fontMetrics().height() + 6);
    m_grade->horizontalHeader()->setStretchLastSection(true);
    // A linha escolhida deixa ver a cor da situação por baixo.
    QPalette paleta = m_grade->palette();
    QColor realce = paleta.color(QPalette::Highlight);
    realce.setAlpha(70);
    paleta.setColor(QPalette::Highlight, realce);
    // Selected text keeps the normal text colour, so it stays readable over the faint highlight.
    paleta.setColor(QPalette::HighlightedText, paleta.color(QPalette::Text));
    m_grade->setPalette(paleta);
    // Any change of the current cell re-evaluates which actions apply.
    connect(m_grade, &QTableWidget::currentCellChanged, this, [this] { habilitaAcoes(); });
    raiz->addWidget(m_grade, 1);
    auto* legenda = new QHBoxLayout;
    // The legend shows each group's name on the same colour the grid uses.
    for (GrupoSituacao g : {GrupoSituacao::Autorizado, GrupoSituacao::Pendente, GrupoSituacao::Desconhecido,
                            GrupoSituacao::Rejeitado, GrupoSituacao::Denegado, GrupoSituacao::Cancelado}) {
        auto* l = new QLabel(QStringLiteral(" %1 ").arg(nomeGrupo(g)), this);
        l->setStyleSheet(QStringLiteral("background:%1; border:1px solid #999; padding:1px 6px;")
                             .arg(corDaSituacao(g).name()));
        legenda->addWidget(l);
    }
    legenda->addStretch(1);
    raiz->addLayout(legenda);
    // The buttons land below the legend because montaBotoes appends to the same vertical layout.
    montaBotoes();
    resize(1100, 560);
}

void TFCtes::montaFiltro()
{
    auto* linha = new QHBoxLayout;
    const QDate hoje = QDate::currentDate();
    // The period starts on the first day of the current month and ends today.
    m_de = caixaData(this, QDate(hoje.year(), hoje.month(), 1));
    m_ate = caixaData(this, hoje);
    auto* rotulo = new QLabel(QStringLiteral("&Período:"), this);
    rotulo->setBuddy(m_de);
    linha->addWidget(rotulo);
    linha->addWidget(m_de);
    linha->addWidget(new QLabel(QStringLiteral("a"), this));
    linha->addWidget(m_ate);
    auto* filtrar = new QPushButton(QStringLiteral("&Filtrar (F5)"), this);
    teclaDoBotao(filtrar, QKeySequence(Qt::Key_F5), this);
    connect(filtrar, &QPushButton::clicked, this, &TFCtes::filtrar);
    // Pressing Enter in the end date filters, just as F5 does.
    connect(m_ate, &QLineEdit::returnPressed, this, &TFCtes::filtrar);
    // Every button goes into m_botoes, the list that botao() searches by name.
    m_botoes << filtrar;
    linha->addWidget(filtrar);
    linha->addStretch(1);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("StatusServico"));
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_status->setFrameShape(QFrame::StyledPanel);
    m_status->setMinimumWidth(360);
    linha->addWidget(m_status);
    auto* status = new QPushButton(QStringLiteral("&Status do Serviço (F9)"), this);
    teclaDoBotao(status, QKeySequence(Qt::Key_F9), this);
    connect(status, &QPushButton::clicked, this, &TFCtes::atualizaStatus);
    m_botoes << status;
    linha->addWidget(status);
    static_cast<QVBoxLayout*>(layout())->addLayout(linha);
}

void TFCtes::montaBotoes()
{
    // Table of action buttons: a label with its mnemonic and key hint, the key, and the slot. The
    // label without "&" and without the key hint is the name habilitaAcoes uses.
    static const Acao acoes[] = {
        {"&Enviar (F2)", QKeySequence(Qt::Key_F2), &TFCtes::enviar},
        {"C&onsultar (F3)", QKeySequence(Qt::Key_F3), &TFCtes::consultar},
        {"C&ancelar CT-e (F4)", QKeySequence(Qt::Key_F4), &TFCtes::cancelar},
        {"Carta de &Correção (F6)", QKeySequence(Qt::Key_F6), &TFCtes::cartaCorrecao},
        {"&DACTE (F7)", QKeySequence(Qt::Key_F7), &TFCtes::dacte},
        {"&XML (F8)", QKeySequence(Qt::Key_F8), &TFCtes::gravarXml},
    };
    auto* linha = new QHBoxLayout;
    for (const Acao& a : acoes) {
        auto* b = new QPushButton(QString::fromUtf8(a.texto), this);
        teclaDoBotao(b, a.tecla, this);
        connect(b, &QPushButton::clicked, this, a.executa);
        m_botoes << b;
        linha->addWidget(b);
    }
    linha->addStretch(1);
    auto* fechar = new QPushButton(QStringLiteral("Fec&har (Esc)"), this);
    teclaDoBotao(fechar, QKeySequence(Qt::Key_Escape), this);
    // Closing goes through fechaTela instead of close().
    connect(fechar, &QPushButton::clicked, this, [this] { fechaTela(this); });
    m_botoes << fechar;
    linha->addWidget(fechar);
    static_cast<QVBoxLayout*>(layout())->addLayout(linha);
}

QPushButton* TFCtes::botao(const QString& acao) const
{
    // Linear search by name. It returns nullptr when no label matches, which habilitaAcoes
    // tolerates.
    for (QPushButton* b : m_botoes)
        if (nomeAcao(b->text()) == acao)
            return b;
    return nullptr;
}

void TFCtes::showEvent(QShowEvent* evento)
{
    QWidget::showEvent(evento);
    // m_abriu makes the loading run only on the first show, not each time the window is shown
    // again.
    if (m_abriu)
        return;
    m_abriu = true;
    // Primeiro a lista; o serviço e os desconhecidos vêm depois de a janela aparecer.
    filtrar();
    // Because it is queued, the lambda runs from the event loop after showEvent returns. Both
    // calls may wait on the network or ask the user questions.
    QMetaObject::invokeMethod(this, [this] {
        atualizaStatus();
        consultaDesconhecidos();
    }, Qt::QueuedConnection);
}

bool TFCtes::filtrar()
{
    bool ok1 = false, ok2 = false;
    // Both dates are read before either is reported; when both are wrong, the start date is
    // reported first.
    const QDate de = leData(m_de->text(), &ok1), ate = leData(m_ate->text(), &ok2);
    QLineEdit* errada = (!ok1 || !de.isValid()) ? m_de : (!ok2 || !ate.isValid()) ? m_ate : nullptr;
    if (errada) {
        mostraMensagem(tituloAtencao(),
                       {QStringLiteral("Período: data inválida \"%1\" (dd/mm/aaaa).").arg(errada->text())}, this);
        errada->setFocus();
        return false;
    }
    if (de > ate) {
        mostraMensagem(tituloAtencao(), {QStringLiteral("Período: a data inicial é depois da final.")}, this);
        m_de->setFocus();
        return false;
    }
    // The selected id is captured before listaCtes replaces m_linhas, because atual() points into
    // that vector.
    const int escolhido = atual() ? atual()->idCte : 0;
    QString erro;
    if (!listaCtes(Dados()->Conexao(), de, ate, &m_linhas, &erro)) {
        mostraMensagem(tituloErro(), {erro}, this);
        return false;
    }
    preencheGrade();
    // Reselects the same CT-e if it is still listed, otherwise the first row.
    escolhe(escolhido);
    return true;
}

void TFCtes::preencheGrade()
{
    // Setting zero rows first drops every old item before the new count is applied.
    m_grade->setRowCount(0);
    m_grade->setRowCount(m_linhas.size());
    for (int i = 0; i < m_linhas.size(); ++i) {
        const LinhaCte& l = m_linhas[i];
        const QStringList textos{QString::number(l.numero),
                                 QString::number(l.serie),
                                 l.chave,
                                 l.emissao.toString(QStringLiteral("dd/MM/yyyy HH:mm")),
                                 l.tomadorNome,
                                 valorBrasileiro(l.valor),
                                 l.situacao,
                                 textoRetorno(l)};
        // The whole row gets the group colour, which shows through the translucent selection
        // highlight.
        const QColor fundo = corDaSituacao(l.grupo());
        for (int c = 0; c < Colunas; ++c) {
            auto* item = new QTableWidgetItem(textos[c]);
            item->setBackground(fundo);
            if (c == ColNumero || c == ColSerie || c == ColValor)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The authority's reply can be long, so the tooltip shows it in full when the column
            // is narrow.
            if (c == ColRetorno)
                item->setToolTip(textoRetorno(l));
            m_grade->setItem(i, c, item);
        }
    }
    m_grade->resizeColumnsToContents();
    // After fitting to content, the payer column is capped at 260 pixels so long names do not push
    // the other columns out of view.
    m_grade->setColumnWidth(ColTomador, qMin(m_grade->columnWidth(ColTomador), 260));
    habilitaAcoes();
}

const LinhaCte* TFCtes::atual() const
{
    const int r = m_grade->currentRow();
    // The pointer is valid only until m_linhas is next replaced; code that must outlive a refresh
    // keeps a copy.
    return r >= 0 && r < m_linhas.size() ? &m_linhas[r] : nullptr;
}

void TFCtes::escolhe(int idCte)
{
    // The default is row 0, or -1 when the list is empty, and a matching id overrides it. With -1,
    // both row and column are -1, which clears the current cell.
    int linha = m_linhas.isEmpty() ? -1 : 0;
    for (int i = 0; i < m_linhas.size(); ++i)
        if (m_linhas[i].idCte == idCte)
            linha = i;
    m_grade->setCurrentCell(linha, linha < 0 ? -1 : 0);
    habilitaAcoes();
}

bool TFCtes::podeModificar() const
{
    return Permissoes::modificacaoDe(QStringLiteral("Conhecimentos Eletrônicos")) == QLatin1String("S");
}

void TFCtes::habilitaAcoes()
{
    const LinhaCte* l = atual();
    // Without a selection the group does not matter, since every action below requires a row;
    // Cancelado is only a placeholder.
    const GrupoSituacao g = l ? l->grupo() : GrupoSituacao::Cancelado;
    const bool modifica = podeModificar();
    const auto liga = [this](const char* nome, bool sim) {
        if (QPushButton* b = botao(QString::fromUtf8(nome)))
            b->setEnabled(sim);
    };
    // Sending applies only to rows still pending or with an unknown outcome. Cancellation and
    // correction apply only to authorised rows, and all three need the modify permission.
    // Consulting, DACTE and XML work on any row and need no permission.
    liga("Enviar", l && modifica && (g == GrupoSituacao::Pendente || g == GrupoSituacao::Desconhecido));
    liga("Consultar", l != nullptr);
    liga("Cancelar CT-e", l && modifica && g == GrupoSituacao::Autorizado);
    liga("Carta de Correção", l && modifica && g == GrupoSituacao::Autorizado);
    liga("DACTE", l != nullptr);
    liga("XML", l != nullptr);
}

void TFCtes::depoisDaAcao(int idCte)
{
    // filtrar already reselects the previous row; escolhe then moves to the id the action
    // returned, which can be a different record.
    filtrar();
    escolhe(idCte);
    // Depois das mensagens, as teclas voltam a valer nesta janela.
    window()->activateWindow();
    m_grade->setFocus();
}

void TFCtes::dacte()
{
    const LinhaCte* l = atual();
    if (!l)
        return;
    dacte::DadosDacte dados;
    QString erro;
    rel::Documento doc;
    // Loads the DACTE data stored under the access key and lays it out. A failure in either step
    // shows its message, and no preview opens.
    if (!dacte::leDacteGuardado(Dados()->Conexao(), l->chave, &dados, &erro) || !dacte::montaDacte(dados, &doc, &erro)) {
        mostraMensagem(tituloErro(), {erro}, this);
        return;
    }
    rel::PreviaRelatorio::mostra(doc, this);
}

void TFCtes::gravarXml()
{
    const LinhaCte* l = atual();
    if (!l)
        return;
    QSqlQuery q(Dados()->Conexao());
    // nullif turns an empty XML_PROC into null, so coalesce falls back to the signed XML. The
    // processed XML is used whenever it holds text.
    q.prepare(QStringLiteral("select coalesce(nullif(XML_PROC, ''), XML_ASSINADO) from cte where ID_CTE = ?"));
    q.addBindValue(l->idCte);
    // A failed query or a missing row gives an empty array, which is reported as no XML stored.
    const QByteArray xml = q.exec() && q.next() ? q.value(0).toString().toUtf8() : QByteArray();
    if (xml.isEmpty()) {
        mostraMensagem(tituloAtencao(), {QStringLiteral("%1 não tem XML guardado.").arg(descricao(*l))}, this);
        return;
    }
    const QString arquivo = QFileDialog::getSaveFileName(this, QStringLiteral("Gravar XML do CT-e"),
                                                         l->chave + QStringLiteral("-cte.xml"),
                                                         QStringLiteral("XML (*.xml)"));
    if (arquivo.isEmpty())
        return;
    QString erro;
    // The writer reports success only when every byte was written; any failure message arrives in
    // erro.
    if (!gravacao::gravaArquivo(arquivo, [&xml](QIODevice& s, QString*) { return s.write(xml) == xml.size(); }, &erro))
        mostraMensagem(tituloErro(), {erro}, this);
}

// --- diálogos ---

DialogoJustificativa::DialogoJustificativa(const QString& titulo, const QString& explicacao, const QString& campo,
                                           int maximo, QWidget* pai)
    : QDialog(pai), m_nome(campo), m_maximo(maximo)
{
    setWindowTitle(titulo);
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(new QLabel(explicacao, this));
    auto* f = new QFormLayout;
    m_texto = new QLineEdit(this);
    // The length limit stops typing past the maximum. The counter below measures the collapsed
    // text, as accept() does.
    m_texto->setMaxLength(maximo);
    m_texto->setMinimumWidth(520);
    f->addRow(QStringLiteral("&%1:").arg(campo), m_texto);
    m_contador = new QLabel(this);
    f->addRow(QString(), m_contador);
    raiz->addLayout(f);
    const auto conta = [this] {
        // The minimum shown is fixed at 15, the same minimum that accept() enforces.
        m_contador->setText(
            QStringLiteral("%1 caracteres (de 15 a %2)").arg(m_texto->text().simplified().size()).arg(m_maximo));
    };
    connect(m_texto, &QLineEdit::textChanged, this, conta);
    // Called once so the counter shows from the start.
    conta();
    auto* botoes = new QDialogButtonBox(this);
    botoes->addButton(QStringLiteral("C&onfirmar"), QDialogButtonBox::AcceptRole);
    botoes->addButton(QStringLiteral("&Voltar"), QDialogButtonBox::RejectRole);
    connect(botoes, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
    raiz->addWidget(botoes);
}

// Returns the collapsed form, the same text that was measured on accept.
QString DialogoJustificativa::justificativa() const { return m_texto->text().simplified(); }

void DialogoJustificativa::accept()
{
    // On refusal the dialog stays open, is activated again after the message, and puts focus back
    // on the text.
    if (const QString recusa = recusaTextoLivre(m_nome, m_texto->text(), 15, m_maximo); !recusa.isEmpty()) {
        mostraMensagem(tituloAtencao(), {recusa}, this);
        activateWindow();
        m_texto->setFocus();
        return;
    }
    QDialog::accept();
}

DialogoCartaCorrecao::DialogoCartaCorrecao(const QString& descricaoCte, int sequencia, QWidget* pai) : QDialog(pai)
{
    setWindowTitle(QStringLiteral("Carta de Correção"));
    auto* raiz = new QVBoxLayout(this);
    // The sequence number appears only in this label.
    raiz->addWidget(new QLabel(QStringLiteral("%1 — carta de correção nº %2 (substitui as anteriores).")
                                   .arg(descricaoCte).arg(sequencia),
                               this));
    // Starts with one empty row; correcoes() reads columns 0 to 3 by index.
    m_grade = new QTableWidget(1, 4, this);
    m_grade->setHorizontalHeaderLabels(
        {QStringLiteral("Grupo"), QStringLiteral("Campo"), QStringLiteral("Valor Correto"), QStringLiteral("Item")});
    m_grade->verticalHeader()->setVisible(false);
    m_grade->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    m_grade->setColumnWidth(0, 110);
    m_grade->setColumnWidth(1, 110);
    m_grade->setColumnWidth(3, 50);
    raiz->addWidget(m_grade, 1);
    raiz->addWidget(new QLabel(QStringLiteral("Grupo e campo como no XML (ex.: grupo \"compl\", campo \"xObs\"). "
                                              "Não corrigem valores, impostos, datas nem as partes do frete."),
                               this));
    auto* linha = new QHBoxLayout;
    auto* incluir = new QPushButton(QStringLiteral("&Incluir Linha (Ins)"), this);
    incluir->setShortcut(QKeySequence(Qt::Key_Insert));
    connect(incluir, &QPushButton::clicked, this, [this] {
        // Insert adds a row at the end and moves to its first cell.
        m_grade->insertRow(m_grade->rowCount());
        m_grade->setCurrentCell(m_grade->rowCount() - 1, 0);
    });
    auto* excluir = new QPushButton(QStringLiteral("E&xcluir Linha (Ctrl+Del)"), this);
    excluir->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    connect(excluir, &QPushButton::clicked, this, [this] {
        // The last remaining row is never removed, so the grid always has a row to type in.
        if (m_grade->rowCount() > 1 && m_grade->currentRow() >= 0)
            m_grade->removeRow(m_grade->currentRow());
    });
    linha->addWidget(incluir);
    linha->addWidget(excluir);
    linha->addStretch(1);
    auto* botoes = new QDialogButtonBox(this);
    botoes->addButton(QStringLiteral("&Enviar a Carta"), QDialogButtonBox::AcceptRole);
    botoes->addButton(QStringLiteral("&Voltar"), QDialogButtonBox::RejectRole);
    connect(botoes, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
    linha->addWidget(botoes);
    raiz->addLayout(linha);
    resize(760, 320);
}

QVector<CorrecaoCte> DialogoCartaCorrecao::correcoes() const
{
    QVector<CorrecaoCte> r;
    // Cells that were never edited have no item and read as empty text.
    const auto texto = [this](int linha, int coluna) {
        const QTableWidgetItem* i = m_grade->item(linha, coluna);
        return i ? i->text().trimmed() : QString();
    };
    for (int i = 0; i < m_grade->rowCount(); ++i) {
        CorrecaoCte c{texto(i, 0), texto(i, 1), texto(i, 2), 0};
        const QString item = texto(i, 3);
        bool ok = true;
        // An empty Item becomes 0, and text that is not a number becomes -1, which recusaCorrecoes
        // refuses. For example, "3" gives 3 and "x" gives -1.
        c.item = item.isEmpty() ? 0 : item.toInt(&ok);
        if (!ok)
            c.item = -1;
        // Rows with all four cells blank are skipped, so spare rows do not count as corrections.
        if (!c.grupo.isEmpty() || !c.campo.isEmpty() || !c.valor.isEmpty() || !item.isEmpty())
            r.append(c);
    }
    return r;
}

void DialogoCartaCorrecao::accept()
{
    const QVector<CorrecaoCte> c = correcoes();
    // The refusal names the line and the field; an empty field gives, for example, "Linha 2,
    // Campo: informe o valor.".
    if (const QString recusa = recusaCorrecoes(c); !recusa.isEmpty()) {
        mostraMensagem(tituloAtencao(), {recusa}, this);
        activateWindow();
        m_grade->setFocus();
        return;
    }
    QDialog::accept();
}

// --- ações junto ao fisco ---

namespace {

// Enquanto a conversa com o fisco dura (ela roda o laço de eventos), a
// janela fica desabilitada e com o cursor de espera: nenhum clique ou tecla
// começa outra ação no meio desta.
class JanelaOcupada {
public:
    // The wait-cursor member exists before the body disables the window. The destructor re-enables
    // the window before that member is destroyed, so any exit from the scope restores both.
    explicit JanelaOcupada(QWidget* janela) : m_janela(janela) { m_janela->setEnabled(false); }
    ~JanelaOcupada() { m_janela->setEnabled(true); }

private:
    QWidget* m_janela;
    const CursorDeEspera m_espera;
};

// Ações com o certificado e a configuração desta máquina; nulo com *erro.
std::unique_ptr<AcoesCte> acoesDaMaquina(QString* erro)
{
    ConfiguracaoSefaz cfg;
    // A configuration path set in Dados() takes precedence over the default file.
    const QString ini = Dados()->caminhoConfiguracao.isEmpty() ? caminhoArquivoConfiguracao()
                                                               : Dados()->caminhoConfiguracao;
    if (!leConfiguracaoSefaz(ini, &cfg, erro)) {
        *erro = QStringLiteral("Certificado: %1 (veja Dados da Empresa)").arg(*erro);
        return nullptr;
    }
    // The caller owns the returned object, which uses the same database connection as the rest of
    // the window.
    return std::make_unique<AcoesCte>(Dados()->Conexao(), cfg);
}

QStringList linhasDoResultado(const QString& cabecalho, const ResultadoSefaz& r)
{
    // After the heading, only the parts the result actually carries are listed.
    QStringList linhas{cabecalho};
    if (!r.situacao.isEmpty())
        linhas << QStringLiteral("Situação: %1").arg(r.situacao);
    if (!r.motivo.isEmpty())
        linhas << comCodigo(r.cStat, r.motivo);
    if (!r.protocolo.isEmpty())
        linhas << QStringLiteral("Protocolo: %1").arg(r.protocolo);
    return linhas;
}

void mostraResultado(const QString& cabecalho, const ResultadoSefaz& r, QWidget* pai)
{
    mostraMensagem(r.ok ? QStringLiteral("CT-e") : tituloAtencao(), linhasDoResultado(cabecalho, r), pai);
}

} // namespace

bool TFCtes::executa(const QString& nomeAcao, const std::function<ResultadoSefaz(AcoesCte&, const LinhaCte&)>& acao)
{
    // With no row selected, nothing is done and false is returned.
    const LinhaCte* l = atual();
    if (!l)
        return false;
    // Copied so that the action and the steps after it work on a stable value rather than on a
    // pointer into m_linhas, which a refresh replaces.
    const LinhaCte linha = *l;
    QString erro;
    const auto acoes = acoesDaMaquina(&erro);
    if (!acoes) {
        mostraMensagem(tituloAtencao(), {erro}, this);
        return false;
    }
    ResultadoSefaz r;
    {
        // The braces limit the busy state to the call itself, so the result message and any
        // contingency questions stay interactive.
        JanelaOcupada ocupada(this);
        r = acao(*acoes, linha);
    }
    mostraResultado(QStringLiteral("%1 do %2").arg(nomeAcao, descricao(linha)), r, this);
    // Contingency is offered only after a failed send that the result flags for it. Its outcome
    // replaces r, so the return value and the reselected row follow the contingency.
    if (!r.ok && r.ofereceContingencia && nomeAcao == QLatin1String("Envio"))
        r = ofereceContingencia(*acoes, linha);
    // Reselects the record the action reported, or the original one when the result carries no id.
    depoisDaAcao(r.idCte ? r.idCte : linha.idCte);
    return r.ok;
}

void TFCtes::enviar()
{
    // Each action is a lambda that executa runs on the copied row.
    executa(QStringLiteral("Envio"), [](AcoesCte& a, const LinhaCte& l) { return a.enviar(l.idCte); });
}

ResultadoSefaz TFCtes::ofereceContingencia(AcoesCte& acoes, const LinhaCte& linha)
{
    ResultadoSefaz r;
    // Two questions follow: whether to issue in contingency with the same number, then the reason.
    // Declining either returns the untouched default result.
    if (!confirma(QStringLiteral("O autorizador está fora do ar ou não respondeu."),
                  QStringLiteral("Emitir o %1 em contingência (SVC),").arg(descricao(linha)),
                  QStringLiteral("com o mesmo número?"), this))
        return r;
    DialogoJustificativa motivo(QStringLiteral("Contingência"),
                                QStringLiteral("Emissão do %1 na SVC (o DACTE sai marcado como contingência).")
                                    .arg(descricao(linha)),
                                QStringLiteral("Motivo da contingência"), 256, this);
    if (motivo.exec() != QDialog::Accepted)
        return r;
    {
        // Entering contingency and sending run in separate busy scopes, so a failure in the first
        // step is shown and nothing is sent.
        JanelaOcupada ocupada(this);
        r = acoes.entrarEmContingencia(linha.idCte, motivo.justificativa());
    }
    if (!r.ok) {
        mostraResultado(QStringLiteral("Contingência do %1").arg(descricao(linha)), r, this);
        return r;
    }
    {
        JanelaOcupada ocupada(this);
        // The send uses the id returned by entrarEmContingencia, not the original row's id.
        r = acoes.enviar(r.idCte);
    }
    mostraResultado(QStringLiteral("Envio em contingência do %1").arg(descricao(linha)), r, this);
    return r;
}

void TFCtes::consultar()
{
    executa(QStringLiteral("Consulta"), [](AcoesCte& a, const LinhaCte& l) { return a.consultar(l.idCte); });
}

void TFCtes::cancelar()
{
    const LinhaCte* l = atual();
    if (!l)
        return;
    // The justification is limited to 255 characters; the dialog checks the minimum of 15.
    DialogoJustificativa d(QStringLiteral("Cancelar CT-e"),
                           QStringLiteral("Cancelamento do %1 junto ao fisco.").arg(descricao(*l)),
                           QStringLiteral("Justificativa"), 255, this);
    if (d.exec() == QDialog::Accepted)
        cancelarCom(d.justificativa());
}

bool TFCtes::cancelarCom(const QString& justificativa)
{
    // Takes the text directly, so cancellation can run without the dialog. justificativa is
    // captured by reference, which holds because executa runs the lambda before returning.
    return executa(QStringLiteral("Cancelamento"),
                   [&](AcoesCte& a, const LinhaCte& l) { return a.cancelar(l.idCte, justificativa); });
}

int TFCtes::proximaSequenciaCarta(int idCte) const
{
    QSqlQuery q(Dados()->Conexao());
    // Counts only registered correction letters. With letters 1 and 2 registered, the next is 3;
    // with none registered, or if the query fails, it is 1.
    q.prepare(QStringLiteral("select coalesce(max(SEQUENCIA), 0) + 1 from cte_eventos where ID_CTE = ? and TIPO_EVENTO = ? "
                             "and SITUACAO = ?"));
    q.addBindValue(idCte);
    q.addBindValue(QLatin1String(evento_cte::CartaCorrecao));
    q.addBindValue(QLatin1String(evento_cte::Registrado));
    return q.exec() && q.next() ? q.value(0).toInt() : 1;
}

void TFCtes::cartaCorrecao()
{
    const LinhaCte* l = atual();
    if (!l)
        return;
    DialogoCartaCorrecao d(descricao(*l), proximaSequenciaCarta(l->idCte), this);
    if (d.exec() == QDialog::Accepted)
        cartaCorrecaoCom(d.correcoes());
}

bool TFCtes::cartaCorrecaoCom(const QVector<CorrecaoCte>& correcoes)
{
    // correcoes is captured by reference, which holds because executa runs the lambda before
    // returning.
    return executa(QStringLiteral("Carta de correção"),
                   [&](AcoesCte& a, const LinhaCte& l) { return a.cartaCorrecao(l.idCte, correcoes); });
}

void TFCtes::atualizaStatus()
{
    QSqlQuery q(Dados()->Conexao());
    // Reads the authorizing state and environment of company 1 for the label. Environment "1" is
    // shown as production and anything else as homologation; with no row, the place is left blank.
    q.exec(QStringLiteral("select e.UF_AUTORIZADORA, e.AMBIENTE from empresa e where e.ID_EMPRESA = 1"));
    const bool leu = q.next();
    const QString onde = leu ? QStringLiteral("%1, %2").arg(q.value(0).toString(),
                                                           q.value(1).toString() == QLatin1String("1")
                                                               ? QStringLiteral("produção")
                                                               : QStringLiteral("homologação"))
                             : QString();
    QString erro;
    const auto acoes = acoesDaMaquina(&erro);
    ResultadoSefaz r;
    if (acoes) {
        JanelaOcupada ocupada(this);
        r = acoes->statusServico();
    } else {
        // Without actions, the configuration error is shown as the reason and r keeps its
        // defaults.
        r.motivo = erro;
    }
    // Green when the service answered ok, red otherwise.
    const QString cor = r.ok ? QStringLiteral("#1d6b1d") : QStringLiteral("#a01515");
    m_status->setText(QStringLiteral("<b>Serviço do autorizador</b> (%1) às %2:<br><span style=\"color:%3\">%4</span>")
                          .arg(onde.toHtmlEscaped(), QTime::currentTime().toString(QStringLiteral("HH:mm")), cor,
                               comCodigo(r.cStat, r.motivo).toHtmlEscaped()));
    // When the result flags the service as down, the tooltip says that sending will offer
    // contingency.
    m_status->setToolTip(r.ofereceContingencia ? QStringLiteral("Fora do ar: ao enviar, o programa oferece a contingência (SVC).")
                                               : QString());
}

bool TFCtes::consultaDesconhecidos()
{
    int semResposta = 0;
    // Counts rows in the unknown group plus rows still marked as being sent.
    for (const LinhaCte& l : m_linhas)
        if (l.grupo() == GrupoSituacao::Desconhecido || l.situacao == QLatin1String(situacao_cte::Enviando))
            ++semResposta;
    // Returns false when there is nothing to resolve or the user declines; in those cases the
    // configuration is never read.
    if (semResposta == 0
        || !confirma(QStringLiteral("%1 CT-e sem resposta do autorizador (situação desconhecida).").arg(semResposta),
                     QStringLiteral("Consultar agora a situação na SEFAZ"), QStringLiteral("antes de qualquer outra ação?"),
                     this))
        return false;
    QString erro;
    const auto acoes = acoesDaMaquina(&erro);
    if (!acoes) {
        mostraMensagem(tituloAtencao(), {erro}, this);
        return false;
    }
    QVector<ResultadoSefaz> resultados;
    {
        JanelaOcupada ocupada(this);
        resultados = acoes->resolvePendentes();
    }
    QStringList linhas{QStringLiteral("Consulta dos CT-e sem resposta:")};
    for (const ResultadoSefaz& r : resultados)
        linhas << QStringLiteral("%1: %2").arg(r.chave, r.situacao.isEmpty() ? r.motivo : r.situacao);
    mostraMensagem(QStringLiteral("CT-e"), linhas, this);
    // The list is refreshed so resolved rows get their new colours and actions.
    filtrar();
    return true;
}
