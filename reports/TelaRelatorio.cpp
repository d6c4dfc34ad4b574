/*
 * Base window for report screens. Subclasses add filters through the adiciona* methods, which
 * place them in a three-column grid and register them so Return moves to the next field.
 * Subclasses supply carregaDados, relatorio and liberaDados. gerar checks the filters, loads the
 * data, builds the main and following reports, and hands them to a flow destination, to a
 * streaming preview, or as a prepared document to the preview destination. While data loads,
 * avancaProgresso processes events; m_executando and m_fechaAoTerminar make a close request
 * arriving then wait until gerar returns.
 */
#include "reports/TelaRelatorio.h"

#include "core/ClientDataSet.h"
#include "ui/Comandos.h"
#include "ui/TelaAguardeProcessamento.h"
#include "ui/TelaMensagem.h"
#include "ui/EditoresCampo.h"
#include "reports/engine/PreRenderizador.h"
#include "reports/engine/PreviaRelatorio.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// A function-local static, so one destination serves the whole program and every report screen;
// defineDestinoPrevia sets it. When it is empty, gerar streams to the built-in preview.
TRelatorioBase::DestinoPrevia& destinoPrevia()
{
    static TRelatorioBase::DestinoPrevia destino;
    return destino;
}

TRelatorioBase::DestinoFluxo& destinoFluxo()
{
    static TRelatorioBase::DestinoFluxo destino;
    return destino;
}

QLineEdit* editorData(QWidget* pai)
{
    auto* e = new QLineEdit(pai);
    e->setInputMask(mascaraEntradaQt(QStringLiteral("99/99/9999")));
    // The width fits "00/00/00000" plus 14, one character more than a masked date.
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 14);
    return e;
}

// Caixa horizontal sem margens para os controles de uma linha da grade.
QWidget* linhaDeControles(QWidget* pai, const QList<QWidget*>& controles)
{
    // Each control is reparented into a row with no margins, and the trailing stretch keeps them
    // packed to the left.
    auto* w = new QWidget(pai);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    for (QWidget* c : controles) {
        c->setParent(w);
        l->addWidget(c);
    }
    l->addStretch();
    return w;
}
}

// ---------------------------------------------------------------- filtros

filtro::Periodo FiltroPeriodo::periodo() const
{
    filtro::Periodo p;
    // displayText includes the mask's separators; confereFiltros decides through periodo.ativo()
    // whether the period applies.
    p.texto1 = inicial->displayText();
    p.texto2 = final->displayText();
    p.opcional = opcional;
    return p;
}

filtro::Pesquisa FiltroPesquisa::estado() const
{
    filtro::Pesquisa p;
    p.valor = combo->valor();
    p.temTodos = todos != nullptr;
    p.todos = marcadoTodos();
    p.exigeValor = exigeValor;
    p.todosIgnoraValor = todosIgnoraValor;
    p.chaveNumerica = !combo->pesquisa().chaveTexto;
    return p;
}

bool FiltroPesquisa::marcadoTodos() const
{
    return todos && todos->isChecked();
}

QString FiltroPesquisa::valor() const
{
    return combo->valor();
}

qint64 FiltroPesquisa::codigo() const
{
    // c starts at 0, which is returned when leCodigo does not set it.
    qint64 c = 0;
    filtro::leCodigo(valor(), &c);
    return c;
}

// ---------------------------------------------------------------- janela

TRelatorioBase::TRelatorioBase(const QString& tituloJanela, QWidget* parent)
    : QWidget(parent)
{
    setWindowTitle(tituloJanela);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    auto* principal = new QVBoxLayout(this);
    // SetFixedSize makes the window take exactly the size of its filters and buttons.
    principal->setSizeConstraint(QLayout::SetFixedSize);
    m_grade = new QGridLayout;
    m_grade->setHorizontalSpacing(8);
    m_grade->setVerticalSpacing(6);
    principal->addLayout(m_grade);
    principal->addSpacing(6);

    m_gerar = new QPushButton(QStringLiteral("Gerar"), this);
    m_cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    // No default or auto-default button, so Return in a filter is not taken as a click on Gerar;
    // eventFilter moves the focus instead.
    m_gerar->setDefault(false);
    m_gerar->setAutoDefault(false);
    m_cancelar->setAutoDefault(false);
    m_gerar->setMinimumWidth(90);
    m_cancelar->setMinimumWidth(90);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(m_gerar);
    botoes->addWidget(m_cancelar);
    principal->addLayout(botoes);

    connect(m_gerar, &QPushButton::clicked, this, &TRelatorioBase::gerar);
    connect(m_cancelar, &QPushButton::clicked, this, [this] { fechaTela(this); });
}

TRelatorioBase::~TRelatorioBase() = default;

void TRelatorioBase::defineDestinoPrevia(DestinoPrevia destino)
{
    destinoPrevia() = std::move(destino);
}

void TRelatorioBase::defineDestinoFluxo(DestinoFluxo destino)
{
    destinoFluxo() = std::move(destino);
}

void TRelatorioBase::adicionaLinha(const QString& rotulo, QWidget* campo, QWidget* aoLado)
{
    // The new row goes at rowCount(). The label is the field's buddy in column 0, and the field
    // spans columns 1 and 2 unless something sits beside it in column 2.
    const int linha = m_grade->rowCount();
    if (!rotulo.isEmpty()) {
        auto* r = new QLabel(rotulo, this);
        r->setBuddy(campo);
        m_grade->addWidget(r, linha, 0, Qt::AlignRight | Qt::AlignVCenter);
    }
    m_grade->addWidget(campo, linha, 1, 1, aoLado ? 1 : 2);
    if (aoLado)
        m_grade->addWidget(aoLado, linha, 2);
}

void TRelatorioBase::vigia(QWidget* w)
{
    // The first watched control is remembered for the initial focus on screens without a period.
    if (!m_primeiroFiltro)
        m_primeiroFiltro = w;
    w->installEventFilter(this);
}

FiltroPeriodo* TRelatorioBase::adicionaPeriodo(const QString& rotulo, bool opcional)
{
    auto f = std::make_unique<FiltroPeriodo>();
    f->opcional = opcional;
    f->inicial = editorData(this);
    f->final = editorData(this);
    vigia(f->inicial);
    vigia(f->final);
    adicionaLinha(rotulo, linhaDeControles(this, {f->inicial, new QLabel(QStringLiteral("a")), f->final}));
    m_periodos.push_back(std::move(f));
    return m_periodos.back().get();
}

FiltroPesquisa* TRelatorioBase::adicionaPesquisa(const QString& rotulo, CadastroPesquisa cadastro, int todos,
    const QString& textoTodos)
{
    auto f = std::make_unique<FiltroPesquisa>();
    f->combo = new ComboPesquisa(cadastro, this);
    vigia(f->combo);
    f->nome = new QLabel(this);
    f->nome->setObjectName(QStringLiteral("NomePesquisa"));
    f->nome->setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('M')) * 18);
    // The label beside the combo shows the lookup description whenever the combo text changes.
    connect(f->combo, &QComboBox::editTextChanged, f->nome,
            [combo = f->combo, nome = f->nome] { nome->setText(combo->descricao()); });
    QList<QWidget*> controles{f->combo, f->nome};
    if (todos != 0) {
        f->todos = new QCheckBox(textoTodos, this);
        f->todos->setChecked(todos == 1);
        vigia(f->todos);
        controles << f->todos;
    }
    adicionaLinha(rotulo, linhaDeControles(this, controles));
    m_pesquisas.push_back(std::move(f));
    return m_pesquisas.back().get();
}

QButtonGroup* TRelatorioBase::adicionaOpcoes(const QString& titulo, const QStringList& opcoes, int inicial)
{
    auto* caixa = new QGroupBox(titulo, this);
    auto* l = new QHBoxLayout(caixa);
    auto* grupo = new QButtonGroup(caixa);
    for (int i = 0; i < opcoes.size(); ++i) {
        auto* b = new QRadioButton(opcoes[i], caixa);
        grupo->addButton(b, i);
        l->addWidget(b);
        vigia(b);
        if (i == inicial)
            b->setChecked(true);
    }
    l->addStretch();
    // The group box takes a full new row across all three columns.
    m_grade->addWidget(caixa, m_grade->rowCount(), 0, 1, 3);
    return grupo;
}

QCheckBox* TRelatorioBase::adicionaMarca(const QString& texto, bool marcada)
{
    auto* c = new QCheckBox(texto, this);
    c->setChecked(marcada);
    vigia(c);
    adicionaLinha({}, c);
    return c;
}

QLineEdit* TRelatorioBase::adicionaTexto(const QString& rotulo, const QString& inicial, int caracteres)
{
    auto* e = new QLineEdit(inicial, this);
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QString(caracteres, QLatin1Char('M'))) * 2 / 3 + 12);
    vigia(e);
    adicionaLinha(rotulo, linhaDeControles(this, {e}));
    return e;
}

std::pair<QLineEdit*, QLineEdit*> TRelatorioBase::adicionaIntervalo(const QString& rotulo, const QString& entre,
    const QString& inicial1, const QString& inicial2, int caracteres)
{
    auto* a = new QLineEdit(inicial1, this);
    auto* b = new QLineEdit(inicial2, this);
    for (QLineEdit* e : {a, b}) {
        e->setFixedWidth(e->fontMetrics().horizontalAdvance(QString(caracteres, QLatin1Char('0'))) + 12);
        vigia(e);
    }
    adicionaLinha(rotulo, linhaDeControles(this, {a, new QLabel(entre), b}));
    return {a, b};
}

QProgressBar* TRelatorioBase::adicionaProgresso()
{
    m_progresso = new QProgressBar(this);
    // The range stays 0..1 until iniciaProgresso sets the real count.
    m_progresso->setRange(0, 1);
    m_progresso->setValue(0);
    m_progresso->setTextVisible(true);
    m_grade->addWidget(m_progresso, m_grade->rowCount(), 0, 1, 3);
    return m_progresso;
}

void TRelatorioBase::iniciaProgresso(int maximo)
{
    if (!m_progresso)
        return;
    // A count of 0 or -1 still yields a valid range of 0..1.
    m_progresso->setRange(0, qMax(1, maximo));
    m_progresso->setValue(0);
}

void TRelatorioBase::avancaProgresso()
{
    if (m_progresso)
        m_progresso->setValue(m_progresso->value() + 1);
    // a cada linha custaria mais que a própria linha nos relatórios de anos inteiros
    if (!m_relogioEventos.isValid() || m_relogioEventos.elapsed() >= 50) {
        // Events are processed at most every 50 ms, and always on the first call because the timer
        // starts invalid. This keeps the window painting and lets a close or Cancel reach
        // closeEvent during loading.
        QCoreApplication::processEvents();
        m_relogioEventos.start();
    }
}

bool TRelatorioBase::abre(const MontaConsulta& consulta, QSqlQuery& q)
{
    QString erro;
    if (consulta.executa(q, &erro))
        return true;
    MostraErro(erro);
    return false;
}

void TRelatorioBase::avisa(const QString& mensagem, QWidget* foco, const QString& titulo)
{
    mostraMensagem(titulo, {mensagem}, window());
    if (foco)
        foco->setFocus();
}

bool TRelatorioBase::confereFiltros()
{
    for (const auto& p : m_pesquisas) {
        // Código que não é inteiro não chega à consulta (não vira "todos").
        const bool codigoInvalido = p->restringe() && !p->combo->pesquisa().chaveTexto
            && !filtro::leCodigo(p->valor(), nullptr);
        // Lookups are checked before periods, each in creation order. The first failure shows its
        // message, focuses that control and stops the check.
        if (filtro::faltaValor(p->estado()) || codigoInvalido) {
            avisa(p->combo->pesquisa().mensagem, p->combo);
            return false;
        }
    }
    for (const auto& p : m_periodos) {
        const filtro::Periodo periodo = p->periodo();
        // Inactive periods are skipped and keep their previous data1 and data2. When the period is
        // invalid, falhou 1 focuses the start date and any other value the end date.
        p->ativo = periodo.ativo();
        if (!p->ativo)
            continue;
        int falhou = 0;
        QString erro;
        if (!filtro::lePeriodo(periodo, &p->data1, &p->data2, &falhou, &erro)) {
            avisa(erro, falhou == 1 ? p->inicial : p->final, tituloErro());
            return false;
        }
    }
    return true;
}

bool TRelatorioBase::gerar()
{
    // Re-entry guard: processEvents during loading can deliver another Gerar click. Fim clears the
    // flag on every return path.
    if (m_executando)
        return false;
    m_executando = true;
    struct Fim {
        bool* f;
        ~Fim() { *f = false; }
    } fim{&m_executando};
    const bool carregou = confereFiltros() && carregaDados();
    if (m_fechaAoTerminar) {
        // Fechada durante a carga: fecha agora, fora do laço que a usava.
        QTimer::singleShot(0, this, [this] { fechaTela(this); });
        return false;
    }
    if (!carregou)
        return false;
    {
        const rel::Relatorio principal = relatorio();
        const QVector<rel::Relatorio> seguintes = relatoriosSeguintes();
        QVector<const rel::Relatorio*> todos{&principal};
        for (const rel::Relatorio& r : seguintes)
            todos << &r;
        if (destinoFluxo()) {
            // The flag is cleared before the handover so the receiver can close the window
            // normally. The data is released after the receiver returns.
            m_executando = false;
            destinoFluxo()(todos, this);
            liberaDados();
            return true;
        }
        if (!destinoPrevia()) {
            // a prévia mostra a primeira página logo e recebe as outras enquanto são montadas
            m_documento = {};
            m_executando = false;
            rel::PreviaRelatorio::mostraEmFluxo(todos, window());
            liberaDados();
            return true;
        }
        // quem recebe o documento pronto (testes, medidas) confere também as linhas
        m_documento = rel::preparaEncadeados(todos, {}, true);
        // Source read errors are checked after the document is prepared. liberaDados runs either
        // way, and on failure the document is discarded.
        const QString falhaLeitura = rel::erroDasFontes(todos);
        liberaDados();
        if (!falhaLeitura.isEmpty()) {
            m_documento = {};
            MostraErro(falhaLeitura);
            return false;
        }
    }
    m_executando = false;
    entregaDocumento();
    return true;
}

void TRelatorioBase::entregaDocumento()
{
    if (destinoPrevia())
        destinoPrevia()(m_documento, this);
    else
        rel::PreviaRelatorio::mostra(m_documento, window());
}

void TRelatorioBase::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (m_jaMostrada)
        return;
    m_jaMostrada = true;
    // Runs only on the first show. Inside an MDI subwindow, the frame flags change on the next
    // event-loop turn to drop the maximize button, and the frame is shown again because
    // setWindowFlags hides it.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        // Tamanho fixo: a moldura da janela filha fica sem maximizar.
        QTimer::singleShot(0, sub, [sub] {
            sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
            sub->show();
        });
    }
    centralizaTela(this);
    // Opens each lookup dataset that is not open yet.
    for (const auto& p : m_pesquisas)
        if (ClientDataSet* cd = p->combo->dados(); cd && !cd->isOpen())
            cd->open();
    // O foco começa no primeiro filtro, seja ele qual for.
    if (!m_periodos.empty()) {
        m_periodos.front()->inicial->setFocus();
    } else if (m_primeiroFiltro) {
        m_primeiroFiltro->setFocus();
    }
    telaAguardePronta();
}

void TRelatorioBase::closeEvent(QCloseEvent* e)
{
    // While gerar runs, the close is refused and remembered, and gerar closes the window once
    // loading returns.
    if (m_executando) {
        m_fechaAoTerminar = true;
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

bool TRelatorioBase::eventFilter(QObject* alvo, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        // Return and Enter in a watched control move the focus to the next field and are consumed.
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QWidget::eventFilter(alvo, e);
}
