/*
 * Generic register screen. The Acesso tab has a list grid over a ClientDataSet with order and
 * search boxes; the Manutenção tab has field editors built from a DeclaracaoCadastro. The data set
 * is the shared state. Its signals re-sync the grid and reload the editors, and each editor change
 * is written at once into the current row, which is put into edit first if needed. Gravar,
 * Cancelar and Excluir run validation, the screen's hooks and the data set's post, cancel or
 * remove, then return to the list. While a row is pending, leaving Manutenção or closing is
 * refused.
 */
#include "ui/TelaCadastro.h"
#include "schema/Auditoria.h"
#include "ui/TelaAuditoria.h"
#include "ui/GradeLista.h"
#include "core/DadosTabelas.h"
#include "core/UsosCadastro.h"
#include "ui/TelaAguardeProcessamento.h"
#include "ui/TelaConfirmacao.h"
#include "ui/TelaMensagem.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSqlQuery>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
std::function<QString()>& leitorModificacao()
{
    // One reader is shared by every TCadastro, and defineLeitorModificacao sets it for all of
    // them.
    static std::function<QString()> leitor;
    return leitor;
}

const char* kMsgGravarCancelar = "É Necessário Gravar ou Cancelar!";
const char* kMsgSemRegistros = "Não Registros para Manutenção!";

QPushButton* criaBotao(const QString& texto, QStyle::StandardPixmap icone, QWidget* pai)
{
    auto* b = new QPushButton(pai->style()->standardIcon(icone), texto, pai);
    QString nome = texto;
    // The object name is the text without '&', so "&Gravar" becomes "Gravar". botao() and
    // aplicaDireito find the buttons by these names.
    b->setObjectName(nome.remove(QLatin1Char('&')));
    b->setMinimumWidth(96);
    return b;
}
}

void TCadastro::defineLeitorModificacao(std::function<QString()> leitor)
{
    leitorModificacao() = std::move(leitor);
}

QString TCadastro::modificacao()
{
    // With no reader defined, modification is allowed.
    return leitorModificacao() ? leitorModificacao()() : QStringLiteral("S");
}

// Delegates to the main constructor, with the data set taken from Dados() by the declaration's
// short name.
TCadastro::TCadastro(DeclaracaoCadastro decl, QWidget* parent)
    : TCadastro(decl, Dados()->cd(decl.nomeCurto), parent)
{
}

TCadastro::TCadastro(DeclaracaoCadastro decl, ClientDataSet* dados, QWidget* parent)
    : QWidget(parent), m_decl(std::move(decl)), m_dados(dados)
{
    setObjectName(m_decl.classe);
    setWindowTitle(m_decl.titulo);
    setAttribute(Qt::WA_DeleteOnClose);
    Q_ASSERT_X(m_dados, "TCadastro", "objeto de acesso inexistente");
    m_colunaConsulta = m_decl.colunaConsultaInicial;
    // With no initial search column declared, the first list column is used; an empty list leaves
    // the search column empty.
    if (m_colunaConsulta.isEmpty() && !m_decl.lista.isEmpty())
        m_colunaConsulta = m_decl.lista.first().coluna;
    montaTela();
}

TCadastro::~TCadastro() = default;

QPushButton* TCadastro::botao(const QString& nome) const
{
    // Searches all descendants by object name and returns null when none matches; every caller
    // checks for null.
    return findChild<QPushButton*>(nome);
}

EditorCampo* TCadastro::editor(const QString& coluna) const
{
    // Columns are compared case-insensitively, and the first matching editor is returned.
    for (const auto& e : m_editores)
        if (e->coluna().compare(coluna, Qt::CaseInsensitive) == 0)
            return e.get();
    return nullptr;
}

void TCadastro::montaTela()
{
    m_paginas = new QTabWidget(this);
    m_paginas->setObjectName(QStringLiteral("Paginas"));
    auto* acesso = new QWidget;
    auto* manutencao = new QWidget;
    m_paginas->addTab(acesso, QStringLiteral("&Acesso"));
    m_paginas->addTab(manutencao, QStringLiteral("&Manutenção"));
    montaPaginaAcesso(acesso);
    montaPaginaManutencao(manutencao);
    connect(m_paginas, &QTabWidget::currentChanged, this, &TCadastro::aoTrocarPagina);

    auto* lateral = new QWidget(this);
    lateral->setObjectName(QStringLiteral("PainelSair"));
    auto* sair = criaBotao(QStringLiteral("&Sair"), QStyle::SP_DialogCloseButton, lateral);
    sair->setMinimumWidth(80);
    connect(sair, &QPushButton::clicked, this, [this] {
        // Inside an MDI area it is the subwindow that must close; a standalone screen closes
        // itself.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->close();
        else
            close();
    });
    auto* l = new QVBoxLayout(lateral);
    l->setContentsMargins(4, 28, 4, 4);
    l->addWidget(sair);
    l->addStretch();

    auto* principal = new QHBoxLayout(this);
    principal->setContentsMargins(6, 6, 6, 6);
    principal->addWidget(m_paginas, 1);
    principal->addWidget(lateral);
    resize(820, 520);
}

void TCadastro::montaPaginaAcesso(QWidget* pagina)
{
    m_barraAcesso = new QWidget(pagina);
    m_barraAcesso->setObjectName(QStringLiteral("BarraAcesso"));
    m_barraAcesso->setAttribute(Qt::WA_StyledBackground);
    m_barraAcesso->setStyleSheet(QStringLiteral("#BarraAcesso { background: white; border-bottom: 1px solid #c8d0d8; }"));
    auto* incluir = criaBotao(QStringLiteral("&Incluir"), QStyle::SP_FileIcon, m_barraAcesso);
    connect(incluir, &QPushButton::clicked, this, &TCadastro::incluir);
    auto* atualizar = new QToolButton(m_barraAcesso);
    atualizar->setObjectName(QStringLiteral("Atualizar"));
    atualizar->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    atualizar->setToolTip(QStringLiteral("Atualizar"));
    connect(atualizar, &QToolButton::clicked, this, &TCadastro::atualizarLista);
    auto* barra = new QHBoxLayout(m_barraAcesso);
    barra->setContentsMargins(6, 4, 6, 4);
    barra->addWidget(incluir);
    barra->addStretch();
    barra->addWidget(atualizar);

    m_modelo = new ModeloDataSet(m_dados, m_decl.lista, this);
    m_grade = new QTableView(pagina);
    m_grade->setObjectName(QStringLiteral("Grade"));
    m_grade->setModel(m_modelo);
    m_grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grade->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grade->setAlternatingRowColors(true);
    m_grade->verticalHeader()->hide();
    m_grade->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    m_grade->horizontalHeader()->setHighlightSections(false);
    m_grade->horizontalHeader()->setSectionsClickable(true);
    m_grade->horizontalHeader()->setStretchLastSection(true);
    ajustaLargurasColunas(m_grade);
    connect(m_grade->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int secao) { ordenarPor(m_modelo->colunaDe(secao)); });
    connect(m_grade, &QTableView::doubleClicked, this, &TCadastro::abrirManutencao);
    // The same check as in the search grids: setRecNo only when the row really changes.
    connect(m_grade->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& i) {
        if (i.isValid() && i.row() != m_dados->recNo())
            m_dados->setRecNo(i.row());
    });
    connect(m_dados, &ClientDataSet::posicaoMudou, this, [this] {
        sincronizaGrade();
        // While aoEditorAlterado is writing a value, the editors are not reloaded, so the widget
        // being typed in is not overwritten.
        if (!m_gravandoEditor)
            recarregaCampos();
        // aoMudarLinha runs on every position change, after the grid and the editors are back in
        // step.
        aoMudarLinha();
    });
    connect(m_dados, &ClientDataSet::linhasRecarregadas, this, &TCadastro::sincronizaGrade);
    connect(m_dados, &ClientDataSet::linhaAlterada, this, [this] {
        if (!m_gravandoEditor)
            recarregaCampos();
    });

    m_ordem = new QComboBox(pagina);
    m_ordem->setObjectName(QStringLiteral("Ordem"));
    for (const ColunaLista& c : m_modelo->colunas())
        m_ordem->addItem(c.titulo, c.coluna);
    // findData gives -1 for a column not in the list, which leaves the combo with no selection.
    m_ordem->setCurrentIndex(m_ordem->findData(m_colunaConsulta));
    // activated fires only on a user choice, so the setCurrentIndex in ordenarPor does not call
    // this again.
    connect(m_ordem, &QComboBox::activated, this, [this] { ordenarPor(m_ordem->currentData().toString()); });
    m_consulta = new QLineEdit(pagina);
    m_consulta->setObjectName(QStringLiteral("Consulta"));
    m_consulta->setClearButtonEnabled(true);
    // textEdited fires only on typing, so text set by code does not move the record.
    connect(m_consulta, &QLineEdit::textEdited, this, &TCadastro::consultar);
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(new QLabel(QStringLiteral("Ordem"), pagina));
    rodape->addWidget(m_ordem);
    rodape->addSpacing(16);
    rodape->addWidget(new QLabel(QStringLiteral("Consulta"), pagina));
    rodape->addWidget(m_consulta, 1);

    auto* l = new QVBoxLayout(pagina);
    l->setContentsMargins(0, 0, 0, 6);
    l->addWidget(m_barraAcesso);
    l->addWidget(m_grade, 1);
    l->addLayout(rodape);
}

void TCadastro::montaPaginaManutencao(QWidget* pagina)
{
    m_paginasManutencao = new QTabWidget(pagina);
    m_principal = new QWidget;
    m_principal->setObjectName(QStringLiteral("Principal"));
    m_paginasManutencao->addTab(m_principal, QStringLiteral("Principal"));
    m_gradeCampos = new QGridLayout(m_principal);
    m_gradeCampos->setHorizontalSpacing(10);
    m_gradeCampos->setVerticalSpacing(6);
    montaCampos();

    auto* gravar = criaBotao(QStringLiteral("&Gravar"), QStyle::SP_DialogSaveButton, pagina);
    auto* cancelar = criaBotao(QStringLiteral("&Cancelar"), QStyle::SP_DialogCancelButton, pagina);
    auto* excluir = criaBotao(QStringLiteral("&Excluir"), QStyle::SP_TrashIcon, pagina);
    connect(gravar, &QPushButton::clicked, this, &TCadastro::gravar);
    connect(cancelar, &QPushButton::clicked, this, &TCadastro::cancelar);
    connect(excluir, &QPushButton::clicked, this, &TCadastro::excluir);
    auto* botoes = new QHBoxLayout;
    m_barraManutencao = botoes;
    botoes->addWidget(gravar);
    botoes->addWidget(cancelar);
    botoes->addWidget(excluir);
    botoes->addStretch();
    if (tabelaAuditada(m_dados->tabela())) {
        // O direito "Auditoria" é conferido ao abrir, como pelo menu.
        botoes->addWidget(criaBotaoHistorico(m_dados->tabela(), [this] {
            // A row still being inserted has no stored key, so the lambda returns an empty string
            // and the button warns instead of opening the history.
            const bool gravado = m_dados->recNo() >= 0 && m_dados->state() != ClientDataSet::Estado::Insercao;
            return gravado ? m_dados->value(m_dados->chave()).toString() : QString();
        }, pagina));
    }
    auto* l = new QVBoxLayout(pagina);
    l->addWidget(m_paginasManutencao, 1);
    l->addLayout(botoes);
}

void TCadastro::montaCampos()
{
    const TabelaDef& def = m_dados->definicao();
    // linha starts at -1, so the first field always opens row 0.
    int linha = -1, coluna = 0;
    QHBoxLayout* linhaAtual = nullptr;
    for (const CampoTela& campo : m_decl.campos) {
        auto editor = criaEditor(campo, def.campo(campo.coluna), m_principal);
        EditorCampo* e = editor.get();
        // A field starts a new horizontal row when it is declared with novaLinha; the very first
        // field always does.
        if (campo.novaLinha || !linhaAtual) {
            ++linha;
            coluna = 0;
            linhaAtual = new QHBoxLayout;
            linhaAtual->setSpacing(10);
            m_gradeCampos->addLayout(linhaAtual, linha, 0);
        }
        auto* celula = new QVBoxLayout;
        celula->setSpacing(2);
        // Marca fields get no label above them.
        if (campo.tipo != TipoEditor::Marca) {
            auto* rotulo = new QLabel(e->rotulo(), m_principal);
            rotulo->setBuddy(e->alvoFoco());
            celula->addWidget(rotulo);
        }
        celula->addWidget(e->widget());
        // Memo and Pesquisa fields get stretch 1 and take the row's spare width; the other fields
        // keep their natural size.
        linhaAtual->addLayout(celula, campo.tipo == TipoEditor::Memo || campo.tipo == TipoEditor::Pesquisa ? 1 : 0);
        ++coluna;
        registraEditor(std::move(editor));
    }
    // A trailing stretch in each row keeps the fields packed to the left.
    for (int i = 0; i <= linha; ++i)
        if (auto* l = qobject_cast<QHBoxLayout*>(m_gradeCampos->itemAtPosition(i, 0)->layout()))
            l->addStretch();
    // The row after the last one takes the spare height, which pushes the fields to the top.
    m_gradeCampos->setRowStretch(linha + 1, 1);
}

void TCadastro::poeGradeAbaixoDosCampos(const QString& titulo, QWidget* grade)
{
    // base is the first free grid row. The trailing stretch row left by montaCampos loses its
    // stretch, so the grid added below takes the spare height instead.
    const int base = m_gradeCampos->rowCount();
    m_gradeCampos->setRowStretch(base - 1, 0);
    m_gradeCampos->addWidget(new QLabel(titulo, m_principal), base, 0);
    m_gradeCampos->addWidget(grade, base + 1, 0);
    m_gradeCampos->setRowStretch(base + 1, 1);
}

EditorCampo* TCadastro::registraEditor(std::unique_ptr<EditorCampo> editor)
{
    EditorCampo* e = editor.get();
    // This screen filters each editor's focus widget, which is how eventFilter sees Enter, the
    // arrow keys and focus loss.
    e->alvoFoco()->installEventFilter(this);
    // The raw pointer e stays valid because m_editores owns the editor for the life of the screen.
    connect(e, &EditorCampo::alterado, this, [this, e] { aoEditorAlterado(e); });
    m_editores.push_back(std::move(editor));
    return e;
}

EditorCampo* TCadastro::criaEditorAvulso(const CampoTela& campo, QWidget* pai)
{
    // Editors placed outside the Principal tab go through the same registration, so they also
    // write on change and take part in reloading and validation.
    return registraEditor(criaEditor(campo, m_dados->definicao().campo(campo.coluna), pai));
}

void TCadastro::showEvent(QShowEvent* evento)
{
    QWidget::showEvent(evento);
    // Reaparecer (janela restaurada) com uma linha pendente não relê a lista:
    // o que foi digitado continua lá para gravar ou cancelar.
    if (m_dados->emEdicao()) {
        // The waiting window is released on this path as well.
        telaAguardePronta();
        return;
    }
    alargaParaLista();
    centraliza();
    // The tab order is built only on the first show, after the fields have been added.
    ordenaTabulacao();
    vaiParaPagina(0);
    m_paginasManutencao->setCurrentIndex(0);
    // aoMostrar runs before the list is opened or refreshed. The grid and the editors are then
    // synced to the resulting position.
    aoMostrar();
    abreLista();
    sincronizaGrade();
    recarregaCampos();
    m_consulta->setFocus();
    telaAguardePronta();
    // Rights are applied on every show, so a new answer from the reader takes effect the next time
    // the window appears.
    aplicaDireito();
}

void TCadastro::abreLista()
{
    // An open data set is refreshed; the first time, the declared list query is set and the data
    // set is opened.
    if (m_dados->isOpen()) {
        m_dados->refresh();
    } else {
        m_dados->setCommandText(m_decl.consultaLista);
        m_dados->open();
    }
}

void TCadastro::ordenaTabulacao()
{
    // The order is built once per screen.
    if (m_tabulacaoOrdenada)
        return;
    m_tabulacaoOrdenada = true;
    // Os botões (e o "Sair") nascem antes dos campos que cada tela acrescenta depois;
    // os campos da manutenção ficam juntos na sequência de Tab/Enter, seguidos dos botões.
    QList<QWidget*> campos;
    // Walks the whole focus chain once around. It collects the tab-focusable maintenance widgets
    // that do not pass their focus to another widget.
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain())
        if (m_paginasManutencao->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy())
            campos << w;
    if (campos.isEmpty())
        return;
    for (const char* nome : {"Gravar", "Cancelar", "Excluir"})
        if (QPushButton* b = botao(QLatin1String(nome)))
            campos << b;
    // The widgets are chained pairwise in the order collected: fields first, then Gravar, Cancelar
    // and Excluir.
    for (int i = 1; i < campos.size(); ++i)
        setTabOrder(campos[i - 1], campos[i]);
}

// A janela se alarga, se o espaço disponível permite, para mostrar todas as colunas da lista.
void TCadastro::alargaParaLista()
{
    if (m_alargada)
        return;
    m_alargada = true;
    int colunas = 0;
    for (int i = 0; i < m_modelo->columnCount(); ++i)
        colunas += larguraNecessaria(m_grade, i);
    // falta is the width the grid lacks: the column widths plus a vertical scrollbar and two frame
    // edges, minus its current width. Example: columns 700, bar 16, frame 1 and a grid 650 wide
    // give 718 - 650 = 68 px.
    const int falta = colunas + m_grade->verticalScrollBar()->sizeHint().width() + 2 * m_grade->frameWidth()
                      - m_grade->width();
    if (falta <= 0)
        return;
    // In an MDI area the subwindow is what gets widened, and its parent's width is the limit. A
    // standalone window is limited by its screen's available width.
    QWidget* janela = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
    const int disponivel = janela->parentWidget() ? janela->parentWidget()->width()
                                                  : (screen() ? screen()->availableGeometry().width() : janela->width());
    // Lista que não caberia inteira nem alargando fica como está, e rola.
    if (janela->width() + falta <= disponivel)
        janela->resize(janela->width() + falta, janela->height());
}

void TCadastro::centraliza()
{
    QWidget* janela = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
    auto* area = janela->parentWidget();
    if (!area)
        return;
    const QSize fora = area->size();
    // Centered in the parent area; a window larger than the area is placed at 0 instead of at
    // negative coordinates.
    janela->move(std::max(0, (fora.width() - janela->width()) / 2), std::max(0, (fora.height() - janela->height()) / 2));
}

void TCadastro::aplicaDireito()
{
    // Only the exact value "S" allows modification. Any other value disables the four editing
    // buttons and the whole Principal tab.
    const bool pode = modificacao() == QLatin1String("S");
    for (const char* nome : {"Incluir", "Gravar", "Cancelar", "Excluir"})
        if (QPushButton* b = botao(QLatin1String(nome)))
            b->setEnabled(pode);
    m_principal->setEnabled(pode);
}

void TCadastro::vaiParaPagina(int pagina)
{
    // The flag tells aoTrocarPagina that this change comes from code, so it only records the page
    // and skips its checks.
    m_trocaPorCodigo = true;
    m_paginas->setCurrentIndex(pagina);
    m_paginaAtual = pagina;
    m_trocaPorCodigo = false;
}

void TCadastro::aoTrocarPagina(int pagina)
{
    if (m_trocaPorCodigo) {
        m_paginaAtual = pagina;
        return;
    }
    // When the user opens the Manutenção tab on an empty list, a warning shows and the list comes
    // back. Otherwise the current row goes into edit if modification is allowed.
    if (pagina == 1) {
        if (m_dados->isEmpty()) {
            mostraAtencao(QString::fromUtf8(kMsgSemRegistros));
            vaiParaPagina(0);
            return;
        }
        m_paginaAtual = 1;
        m_paginasManutencao->setCurrentIndex(0);
        aoAbrirManutencao();
        if (modificacao() == QLatin1String("S")) {
            m_dados->edit();
            focaPrimeiroCampo();
        }
        return;
    }
    // Leaving Manutenção with a pending row is refused, and its first tab is brought back.
    if (m_dados->emEdicao()) {
        mostraAtencao(QString::fromUtf8(kMsgGravarCancelar));
        vaiParaPagina(1);
        m_paginasManutencao->setCurrentIndex(0);
        return;
    }
    m_paginaAtual = pagina;
}

void TCadastro::abrirManutencao()
{
    // Double-clicking an empty list does nothing. Otherwise this follows the same steps as opening
    // the tab by hand.
    if (m_dados->isEmpty())
        return;
    vaiParaPagina(1);
    m_paginasManutencao->setCurrentIndex(0);
    aoAbrirManutencao();
    if (modificacao() == QLatin1String("S")) {
        m_dados->edit();
        focaPrimeiroCampo();
    }
}

void TCadastro::incluir()
{
    if (!podeIncluir())
        return;
    m_dados->append();
    aoIncluir();
    // If the data set is not in edit after append and aoIncluir, the screen stays on the list with
    // the editors and grid re-synced. Otherwise the new row opens in Manutenção.
    if (!m_dados->emEdicao()) {
        recarregaCampos();
        sincronizaGrade();
        return;
    }
    recarregaCampos();
    vaiParaPagina(1);
    m_paginasManutencao->setCurrentIndex(0);
    focaPrimeiroCampo();
}

bool TCadastro::validaEditores()
{
    // Stops at the first editor that fails, in registration order; its message is shown and it
    // gets the focus.
    for (const auto& e : m_editores) {
        QString mensagem;
        if (!e->valida(&mensagem)) {
            mostraAtencao(mensagem, e->alvoFoco());
            return false;
        }
    }
    return true;
}

// A linha nova também pode ser gravada (ou descartada) por quem só tem o
// direito de incluir.
bool TCadastro::podeGravarLinha() const
{
    return modificacao() == QLatin1String("S")
        || (m_dados->state() == ClientDataSet::Estado::Insercao && podeIncluir());
}

bool TCadastro::gravar()
{
    // Outside edit, or without the right, nothing is saved.
    if (!m_dados->emEdicao() || !podeGravarLinha())
        return false;
    if (!validaEditores() || !antesGravar())
        return false;
    if (!gravaLinha()) {
        // Nada se perde: a linha continua em edição para gravar de novo.
        focaPrimeiroCampo();
        return false;
    }
    // A linha nova entra na lista na ordem escolhida, não no fim.
    if (!m_ordemLista.isEmpty())
        m_dados->ordenaLocal({m_ordemLista});
    depoisGravar();
    vaiParaPagina(0);
    sincronizaGrade();
    return true;
}

void TCadastro::cancelar()
{
    aoCancelar();
    // aoCancelar runs before cancel, while the pending values are still in the row.
    m_dados->cancel();
    recarregaCampos();
    vaiParaPagina(0);
    sincronizaGrade();
}

void TCadastro::excluir()
{
    // Deleting needs a current row and the same right as saving.
    if (m_dados->recNo() < 0 || !podeGravarLinha())
        return;
    // The two descriptive values appear both in the confirmation and in any in-use refusal.
    const QStringList linhas = linhasExclusao();
    if (!exclusaoLivre(linhas))
        return;
    if (!confirma(m_decl.exclusaoLinha1, linhas.value(0), linhas.value(1), this))
        return;
    if (!excluiLinha())
        return;
    recarregaCampos();
    vaiParaPagina(0);
    sincronizaGrade();
}

// Uma linha usada por outras tabelas não é excluída: a recusa diz onde.
bool TCadastro::exclusaoLivre(const QStringList& linhas)
{
    const TabelaDef& t = m_dados->definicao();
    // contaUsos is asked about the references to this row's key.
    const UsosLinha usos = contaUsos(t.tabela, m_dados->value(t.chave));
    if (!usos.emUso())
        return true;
    // A lookup that could not be read also reports as in use: deletion is blocked and the lookup
    // error is shown instead of the list of uses.
    if (!usos.lido) {
        MostraErro(usos.erro);
        return false;
    }
    QStringList quem;
    // Blank descriptive values are dropped. Example: {"12", " "} names the row as "12"; with none
    // left, "O registro" is used.
    for (const QString& l : linhas)
        if (!l.trimmed().isEmpty())
            quem << l.trimmed();
    mostraMensagem(QStringLiteral("ATENÇÃO"),
                   {QStringLiteral("Exclusão não permitida:"),
                    (quem.isEmpty() ? QStringLiteral("O registro") : quem.join(QStringLiteral(" - ")))
                        + QStringLiteral(" está ") + usos.texto + QLatin1Char('.')},
                   this);
    return false;
}

bool TCadastro::gravaLinha()
{
    // A new row gets its key from ProximoCodigo just before post. A database error stops the save
    // and leaves the row in edit.
    if (m_dados->state() == ClientDataSet::Estado::Insercao) {
        try {
            m_dados->setValue(m_decl.chaveProximo, Dados()->ProximoCodigo(m_decl.tabelaProximo, m_decl.chaveProximo));
        } catch (const ErroBanco& e) {
            MostraErro(e.mensagem);
            return false;
        }
    }
    return m_dados->post();
}

QStringList TCadastro::linhasExclusao() const
{
    return {m_dados->value(m_decl.exclusaoColuna2).toString(), m_dados->value(m_decl.exclusaoColuna3).toString()};
}

bool TCadastro::excluiLinha()
{
    return m_dados->remove();
}

void TCadastro::atualizarLista()
{
    // Refresh is skipped while a row is pending, so the typed values are kept.
    if (!m_dados->emEdicao())
        m_dados->refresh();
}

void TCadastro::ordenarPor(const QString& coluna)
{
    if (coluna.isEmpty())
        return;
    m_dados->ordenaLocal({coluna});
    // The sort column is remembered so gravar can re-sort after a save, and the search column
    // follows it.
    m_ordemLista = coluna;
    m_colunaConsulta = coluna;
    m_ordem->setCurrentIndex(m_ordem->findData(coluna));
    sincronizaGrade();
}

void TCadastro::consultar(const QString& texto)
{
    // Empty text or a pending row leaves the record where it is.
    if (texto.isEmpty() || m_dados->emEdicao())
        return;
    m_dados->locate(m_colunaConsulta, texto, true, true);
}

void TCadastro::sincronizaGrade()
{
    const int r = m_dados->recNo();
    if (r < 0 || r >= m_modelo->rowCount())
        return;
    const QModelIndex atual = m_grade->currentIndex();
    if (atual.row() != r)
        m_grade->setCurrentIndex(m_modelo->index(r, std::max(0, atual.column())));
    m_grade->scrollTo(m_modelo->index(r, 0));
}

void TCadastro::recarregaCampos()
{
    // Each editor loads its column's value from the current row.
    for (const auto& e : m_editores)
        e->carrega(m_dados->value(e->coluna()));
}

void TCadastro::aoEditorAlterado(EditorCampo* editor)
{
    // Typing into a row that is not in edit starts editing, but only if there is a current row and
    // the right. Otherwise the change stays in the widget alone.
    if (!m_dados->emEdicao()) {
        if (m_dados->recNo() < 0 || modificacao() != QLatin1String("S"))
            return;
        m_dados->edit();
    }
    // The flag suppresses the editor reload that the data set's row signals would cause, so the
    // value typed is not reloaded over itself.
    m_gravandoEditor = true;
    m_dados->setValue(editor->coluna(), editor->valor());
    m_gravandoEditor = false;
}

void TCadastro::focaPrimeiroCampo()
{
    // The declared first field gets the focus, or else the first registered editor.
    if (EditorCampo* e = editor(m_decl.primeiroCampo))
        e->alvoFoco()->setFocus();
    else if (!m_editores.empty())
        m_editores.front()->alvoFoco()->setFocus();
}

void TCadastro::mostraAtencao(const QString& mensagem, QWidget* foco)
{
    mostraMensagem(tituloAtencao(), {mensagem}, this);
    if (!foco)
        return;
    // Campo de outra aba da manutenção: a aba dele vem para a frente.
    for (int i = 0; i < m_paginasManutencao->count(); ++i)
        if (m_paginasManutencao->widget(i)->isAncestorOf(foco))
            m_paginasManutencao->setCurrentIndex(i);
    foco->setFocus();
    // O texto recusado fica selecionado: o que se digita a seguir o substitui.
    if (auto* caixa = qobject_cast<QLineEdit*>(foco))
        caixa->selectAll();
    else if (auto* lista = qobject_cast<QComboBox*>(foco); lista && lista->lineEdit())
        lista->lineEdit()->selectAll();
}

void TCadastro::closeEvent(QCloseEvent* evento)
{
    // Closing with a pending row is refused: the warning shows and the Manutenção tab comes
    // forward.
    if (m_dados->emEdicao()) {
        mostraAtencao(QString::fromUtf8(kMsgGravarCancelar));
        vaiParaPagina(1);
        m_paginasManutencao->setCurrentIndex(0);
        evento->ignore();
        return;
    }
    evento->accept();
}

bool TCadastro::eventFilter(QObject* alvo, QEvent* evento)
{
    EditorCampo* dono = nullptr;
    // Finds the editor whose focus widget is the target; events for any other object go to the
    // base filter.
    for (const auto& e : m_editores)
        if (e->alvoFoco() == alvo)
            dono = e.get();
    if (!dono)
        return QWidget::eventFilter(alvo, evento);
    if (evento->type() == QEvent::FocusOut) {
        // Focus loss calls aoSairCampo with the column and is still passed on.
        aoSairCampo(dono->coluna());
    } else if (evento->type() == QEvent::KeyPress && dono->navegaComTeclas()) {
        const int k = static_cast<QKeyEvent*>(evento)->key();
        // For editors that navigate by keys, Return, Enter and Down move forward and Up moves
        // back; these keys are consumed.
        if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Down) {
            focaVizinho(true);
            return true;
        }
        if (k == Qt::Key_Up) {
            focaVizinho(false);
            return true;
        }
    }
    return QWidget::eventFilter(alvo, evento);
}

// Próximo (ou anterior) campo que recebe digitação: na linha em edição os
// campos só de leitura ficam de fora, para que nada digitado se perca neles.
void TCadastro::focaVizinho(bool adiante)
{
    QWidget* inicio = QApplication::focusWidget();
    // The walk is capped at 200 steps so a chain of read-only widgets cannot loop forever. It also
    // stops on getting back to the start widget, on no focus, outside edit, or on a widget whose
    // readOnly property is not true.
    for (int i = 0; i < 200; ++i) {
        if (adiante)
            focusNextChild();
        else
            focusPreviousChild();
        QWidget* f = QApplication::focusWidget();
        if (!f || f == inicio || !m_dados->emEdicao() || !f->property("readOnly").toBool())
            return;
    }
}
