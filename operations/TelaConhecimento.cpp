/*
 * Data-entry window for a freight bill. montaTela builds a scrolling form whose editors are kept
 * in m_editores by column key and in m_ordem in keyboard order. The event filter turns Enter and
 * the arrow keys into focus moves, opens the searches on F1 and runs the field-exit rules on focus
 * loss. Those rules, like printing and saving, read every editor into a Ficha with ficha(), pass
 * it to conhecimento functions and write the result back with aplica(). Saving asks for the number
 * and lets grava decide whether to insert or replace.
 */
#include "operations/TelaConhecimento.h"

#include "ui/Comandos.h"
#include "core/DadosTabelas.h"
#include "core/Permissoes.h"
#include "ui/TelaAguardeProcessamento.h"
#include "ui/TelaConfirmacao.h"
#include "ui/RolagemAjustada.h"
#include "ui/TelaAuditoria.h"
#include "ui/TelaMensagem.h"
#include "operations/BuscarRotas.h"
#include "operations/FormularioConhecimento.h"
#include "operations/GravacaoConhecimento.h"
#include "operations/Perguntas.h"
#include "operations/TelaConsultaConhecimentos.h"
#include "fiscal/TelaCte.h"
#include "registers/TelaBuscaVeiculos.h"
#include "schema/DefinicaoTabelas.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

RF_TELA(TFConhecimento)

using namespace conhecimento;

namespace {
// Campos de valor em que a tecla "." não entra.
const QStringList& camposSemPonto()
{
    // eventFilter swallows any key press whose text is "." while one of these fields has focus.
    static const QStringList c{QStringLiteral("FRETE_VALOR"), QStringLiteral("PEDAGIO"), QStringLiteral("OUTROS"),
        QStringLiteral("TOTAL_PRESTACAO"), QStringLiteral("VALOR_ICMS"), QStringLiteral("BASE_CALCULO"),
        QStringLiteral("SEC_CAT"), QStringLiteral("DESPACHO")};
    return c;
}

// Saída destes campos refaz o total.
const QStringList& camposDoTotal()
{
    // Leaving any of these fields makes saiuDoCampo run recalculaTotal; ALIQUOTA is handled apart
    // and runs recalculaIcms.
    static const QStringList c{QStringLiteral("FRETE_VALOR"), QStringLiteral("SEC_CAT"), QStringLiteral("DESPACHO"),
        QStringLiteral("PEDAGIO"), QStringLiteral("OUTROS")};
    return c;
}

QLabel* titulo(const QString& texto, QWidget* pai)
{
    auto* l = new QLabel(texto, pai);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

// Rótulo que abre uma busca ao ser clicado ("Rota (?)").
QLabel* rotuloBusca(const QString& texto, QWidget* pai, std::function<void()> acao)
{
    // The text is HTML-escaped so it shows literally inside the link markup; the link target is
    // ignored, and a click only runs acao.
    auto* l = new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(texto.toHtmlEscaped()), pai);
    l->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    // The connection uses the label as context, so it goes away with the label.
    QObject::connect(l, &QLabel::linkActivated, l, [acao = std::move(acao)](const QString&) { acao(); });
    return l;
}
}

TFConhecimento::TFConhecimento(QWidget* parent) : QWidget(parent)
{
    // The widget deletes itself when closed, so it must be created with new and not on the stack.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Digitação - Conhecimentos"));
    montaTela();
    // Must come after montaTela, because carregaFicha and aplica look every editor up in
    // m_editores.
    carregaFicha(fichaPadrao());
}

QWidget* TFConhecimento::criaEditor(const QString& chave, int caracteres)
{
    // The table definition is fetched once for all instances.
    static const TabelaDef* def = definicaoTabela(QStringLiteral("conhecimentos"));
    auto* e = new QLineEdit(this);
    const CampoDef* c = def->campo(chave);
    // Keys starting with "#" (except kNumero) are one-character marks; other text columns take
    // their length from the table definition.
    if (chave.startsWith(QLatin1Char('#')) && chave != kNumero)
        e->setMaxLength(1);
    else if (c && c->largura > 0 && (c->tipo == TipoCampo::Texto))
        e->setMaxLength(c->largura);
    if (chave == QLatin1String("DATA"))
        e->setInputMask(QStringLiteral("99/99/9999;_"));
    // Width is about 0.7 "W" per character plus 12, with at least 2 characters. For example, with
    // a 10-pixel "W" and 8 characters: 10 × 8 × 7 / 10 + 12 = 68 pixels, in integer arithmetic.
    const int largura = e->fontMetrics().horizontalAdvance(QLatin1Char('W')) * qMax(2, caracteres) * 7 / 10 + 12;
    e->setMinimumWidth(largura);
    // The object name is the column key; eventFilter finds the field's rules through it.
    e->setObjectName(chave);
    m_editores.insert(chave, e);
    return e;
}

void TFConhecimento::montaTela()
{
    // O formulário rola dentro da janela quando ela não cabe na tela; os
    // botões ficam fora da rolagem, sempre à vista.
    auto* externo = new QVBoxLayout(this);
    auto* corpo = new QWidget;
    auto* raiz = new QVBoxLayout(corpo);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(4);
    raiz->addWidget(titulo(QStringLiteral("ORVENDA E CIA. LTDA."), this));
    raiz->addWidget(titulo(QStringLiteral("* * * Conhecimento de Frete * * *"), this));

    // Cada linha de um quadro: pares rótulo/campo lado a lado.
    struct Item {
        QString rotulo;
        QString chave;
        int caracteres;
    };
    const auto quadro = [&](const QString& tituloQuadro) {
        auto* g = new QGroupBox(tituloQuadro, this);
        auto* grade = new QGridLayout(g);
        grade->setHorizontalSpacing(6);
        grade->setVerticalSpacing(3);
        raiz->addWidget(g);
        return grade;
    };
    // Each call adds one new grid row holding a horizontal box of label/editor pairs. Editors are
    // appended to m_ordem in the order they appear, which becomes the Tab and Enter order.
    const auto linha = [&](QGridLayout* grade, const QList<Item>& itens) {
        const int l = grade->rowCount();
        auto* h = new QHBoxLayout;
        for (const Item& it : itens) {
            QWidget* rotulo = nullptr;
            // A label starting with "?" becomes a clickable search link; the key picks the search,
            // and any key not listed opens the route search.
            if (it.rotulo.startsWith(QLatin1Char('?'))) {
                const QString texto = it.rotulo.mid(1);
                const QString chave = it.chave;
                rotulo = rotuloBusca(texto, this, [this, chave] {
                    if (chave == QLatin1String("REM_NOME") || chave == QLatin1String("CONSIG_NOME"))
                        abreBuscaClientes(QStringLiteral("1"));
                    else if (chave == QLatin1String("DEST_NOME") || chave == QLatin1String("REDESPACHO"))
                        abreBuscaClientes(QStringLiteral("2"));
                    else if (chave == QLatin1String("VEIC_MARCA"))
                        abreBuscaVeiculos();
                    else
                        abreBuscaRotas();
                });
            } else if (!it.rotulo.isEmpty()) {
                rotulo = new QLabel(it.rotulo, this);
            }
            if (rotulo)
                h->addWidget(rotulo);
            // Editors created beforehand (the combo boxes) are reused here, so they take their
            // place in m_ordem by their row rather than by creation time.
            QWidget* e = m_editores.value(it.chave);
            if (!e)
                e = criaEditor(it.chave, it.caracteres);
            m_ordem << e;
            h->addWidget(e, it.caracteres);
            // The group description label sits right after the group code; saiuDoGrupo fills it,
            // and an empty label means the group was not found.
            if (it.chave == QLatin1String("ID_REMETENTE")) {
                m_descricaoGrupo = new QLabel(this);
                m_descricaoGrupo->setMinimumWidth(180);
                m_descricaoGrupo->setFrameShape(QFrame::StyledPanel);
                h->addWidget(m_descricaoGrupo, 20);
            }
        }
        h->addStretch(1);
        grade->addLayout(h, l, 0);
    };

    // Listas e memo criados antes, para entrarem na ordem pela linha.
    auto* tipo = new QComboBox(this);
    tipo->setEditable(true);
    tipo->addItems(tiposConhecimento());
    tipo->setObjectName(QStringLiteral("TIPO_CONHECIMENTO"));
    m_editores.insert(tipo->objectName(), tipo);
    // Typed text is replaced by its expansion only when the two differ. setEditText fires the
    // signal again, and the chain stops once expandeTipo returns its input unchanged.
    connect(tipo, &QComboBox::editTextChanged, this, [tipo](const QString& t) {
        const QString expandido = expandeTipo(t);
        if (expandido != t)
            tipo->setEditText(expandido);
    });
    auto* classe = new QComboBox(this);
    classe->setEditable(true);
    classe->addItems(classesVeiculo());
    classe->setObjectName(QStringLiteral("TIPO_VEICULO"));
    m_editores.insert(classe->objectName(), classe);
    // Not editable: items are loaded by carregaListas with the cargo-type id as item data, and
    // ficha() reads that id rather than the shown text.
    auto* carga = new QComboBox(this);
    carga->setObjectName(QStringLiteral("ID_TIPO_CARGA"));
    carga->setMinimumWidth(160);
    m_editores.insert(carga->objectName(), carga);

    QGridLayout* g = quadro(QString());
    linha(g, {{QStringLiteral("Nat. da Prest."), QStringLiteral("NAT_PRES"), 14},
              {QStringLiteral("Hora/Saida"), QStringLiteral("HORA"), 6},
              {QStringLiteral("Código"), QStringLiteral("CODIGO"), 6},
              {QStringLiteral("Nro Conhecimento"), kNumero, 8}});
    linha(g, {{QStringLiteral("Motorista"), QStringLiteral("ID_MOTORISTA"), 5},
              {QString(), QStringLiteral("MOTORISTA"), 22},
              {QStringLiteral("Tipo Conhecimento"), QStringLiteral("TIPO_CONHECIMENTO"), 12},
              {QStringLiteral("Local"), QStringLiteral("LOCAL"), 10},
              {QStringLiteral("Data Emissão"), QStringLiteral("DATA"), 10}});
    linha(g, {{QStringLiteral("Tipo Veículo"), QStringLiteral("TIPO_VEICULO"), 14},
              {QStringLiteral("?Rota (?)"), QStringLiteral("ID_ROTA"), 6},
              {QStringLiteral("Grupo Cliente"), QStringLiteral("ID_REMETENTE"), 5},
              {QStringLiteral("?Tipo de Carga"), QStringLiteral("ID_TIPO_CARGA"), 16}});

    g = quadro(QString());
    linha(g, {{QStringLiteral("?Remetente (?)"), QStringLiteral("REM_NOME"), 32},
              {QStringLiteral("?Destinatário (?)"), QStringLiteral("DEST_NOME"), 32}});
    linha(g, {{QStringLiteral("Endereço"), QStringLiteral("REM_ENDERECO"), 34},
              {QStringLiteral("Endereço"), QStringLiteral("DEST_ENDERECO"), 34}});
    linha(g, {{QStringLiteral("Municipio"), QStringLiteral("REM_CIDADE"), 24}, {QStringLiteral("UF:"), QStringLiteral("REM_UF"), 2},
              {QStringLiteral("Municipio"), QStringLiteral("DEST_CIDADE"), 24}, {QStringLiteral("UF:"), QStringLiteral("DEST_UF"), 2}});
    linha(g, {{QStringLiteral("CNPJ"), QStringLiteral("REM_CNPJ"), 16}, {QStringLiteral("I.E."), QStringLiteral("REM_IE"), 12},
              {QStringLiteral("CNPJ"), QStringLiteral("DEST_CNPJ"), 16}, {QStringLiteral("I.E."), QStringLiteral("DEST_IE"), 12}});
    linha(g, {{QStringLiteral("?Consignatário"), QStringLiteral("CONSIG_NOME"), 32},
              {QStringLiteral("Endereço"), QStringLiteral("CONSIG_ENDERECO"), 30}});
    linha(g, {{QStringLiteral("Municipio"), QStringLiteral("CONSIG_CIDADE"), 24}, {QStringLiteral("UF:"), QStringLiteral("CONSIG_UF"), 2},
              {QStringLiteral("Frete  A Pagar"), kMarcaAPagar, 2}, {QStringLiteral("Pago"), kMarcaPago, 2},
              {QStringLiteral("Calculado Até"), QStringLiteral("CALCULADO"), 12}});
    linha(g, {{QStringLiteral("?Redespacho"), QStringLiteral("REDESPACHO"), 30},
              {QStringLiteral("Frete  A Pagar"), kRedeAPagar, 2}, {QStringLiteral("Pago"), kRedePago, 2}});
    linha(g, {{QStringLiteral("Empresa"), QStringLiteral("EMPRESA"), 30},
              {QStringLiteral("Endereço"), QStringLiteral("EMP_ENDERECO"), 30}, {QStringLiteral("UF:"), QStringLiteral("EMP_UF"), 2}});
    linha(g, {{QStringLiteral("Municipio"), QStringLiteral("EMP_CIDADE"), 22}, {QStringLiteral("CNPJ ou CIC"), QStringLiteral("EMP_CNPJ"), 16},
              {QStringLiteral("Conhecimento Nº"), QStringLiteral("EMP_CONHECIMENTO"), 10}});

    g = quadro(QStringLiteral("M E R C A D O R I A   T R A N S P O R T A D A"));
    linha(g, {{QStringLiteral("Natureza da Carga"), QStringLiteral("NATUREZA"), 16},
              {QStringLiteral("Quantidade"), QStringLiteral("QUANTIDADE"), 10},
              {QStringLiteral("Espécie"), QStringLiteral("ESPECIE"), 10},
              {QStringLiteral("Peso (Kg)"), QStringLiteral("PESO"), 8}});
    linha(g, {{QStringLiteral("M3 ou L"), QStringLiteral("M3"), 8},
              {QStringLiteral("Nota Fiscal Nº"), QStringLiteral("NOTA_FISCAL"), 12},
              {QStringLiteral("Valor da Mercadoria"), QStringLiteral("VALOR_MERC"), 10}});

    g = quadro(QStringLiteral("V E Í C U L O"));
    linha(g, {{QStringLiteral("?Marca  ( ? )"), QStringLiteral("VEIC_MARCA"), 15},
              {QStringLiteral("Placa"), QStringLiteral("VEIC_PLACA"), 8},
              {QStringLiteral("Local"), QStringLiteral("VEIC_LOCAL"), 12},
              {QStringLiteral("UF"), QStringLiteral("UF"), 2}});

    g = quadro(QStringLiteral("C O M P O S I Ç Ã O     D  O    F R E T E"));
    linha(g, {{QStringLiteral("Frete Peso/Vol"), QStringLiteral("FRETE_PESO"), 9},
              {QStringLiteral("Frete Valor"), QStringLiteral("FRETE_VALOR"), 9},
              {QStringLiteral("Sec/Cat."), QStringLiteral("SEC_CAT"), 8},
              {QStringLiteral("Despacho"), QStringLiteral("DESPACHO"), 8},
              {QStringLiteral("Pedágio"), QStringLiteral("PEDAGIO"), 8}});
    linha(g, {{QStringLiteral("Outros"), QStringLiteral("OUTROS"), 8},
              {QStringLiteral("Total Prestação"), QStringLiteral("TOTAL_PRESTACAO"), 10},
              {QStringLiteral("Base Calculo"), QStringLiteral("BASE_CALCULO"), 10},
              {QStringLiteral("Aliquota"), QStringLiteral("ALIQUOTA"), 5},
              {QStringLiteral("Valor ICMS"), QStringLiteral("VALOR_ICMS"), 9}});

    raiz->addWidget(new QLabel(QStringLiteral("Observações:"), this));
    m_obs = new QPlainTextEdit(this);
    m_obs->setObjectName(QStringLiteral("OBS"));
    m_obs->setFixedHeight(m_obs->fontMetrics().lineSpacing() * 6 + 12);
    m_editores.insert(QStringLiteral("OBS"), m_obs);
    m_ordem << m_obs;
    raiz->addWidget(m_obs);

    auto* botoes = new QHBoxLayout;
    m_consultar = new QPushButton(QStringLiteral("Consultar"), this);
    m_duplicar = new QPushButton(QStringLiteral("Duplicar"), this);
    m_imprimir = new QPushButton(QStringLiteral("Imprimir"), this);
    m_cte = new QPushButton(QStringLiteral("CT-e"), this);
    m_cte->setToolTip(QStringLiteral("Conhecimento eletrônico do conhecimento gravado com este número e tipo"));
    m_cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    // O registro do histórico é o conhecimento gravado com o número e o tipo da tela.
    m_historico = criaBotaoHistorico(QStringLiteral("conhecimentos"), [this] {
        const Ficha f = ficha();
        const int id = idGravado(Dados()->Conexao(), f.valor(kNumero), f.valor(QStringLiteral("TIPO_CONHECIMENTO")));
        return id == 0 ? QString() : QString::number(id);
    }, this);
    botoes->addStretch(1);
    for (QPushButton* b : {m_consultar, m_duplicar, m_imprimir, m_cte, m_historico, m_cancelar})
        botoes->addWidget(b);
    externo->addWidget(new RolagemAjustada(corpo, this), 1);
    externo->addLayout(botoes);
    connect(m_consultar, &QPushButton::clicked, this, &TFConhecimento::consultar);
    connect(m_duplicar, &QPushButton::clicked, this, &TFConhecimento::duplicar);
    connect(m_imprimir, &QPushButton::clicked, this, &TFConhecimento::imprimir);
    connect(m_cte, &QPushButton::clicked, this, [this] {
        const Ficha f = ficha();
        abreCteDoConhecimento(f.valor(kNumero), f.valor(QStringLiteral("TIPO_CONHECIMENTO")), this);
    });
    connect(m_cancelar, &QPushButton::clicked, this, &QWidget::close);

    // Tab order follows m_ordem.
    for (int i = 1; i < m_ordem.size(); ++i)
        setTabOrder(m_ordem[i - 1], m_ordem[i]);
    for (QWidget* w : std::as_const(m_ordem)) {
        w->installEventFilter(this);
        // An editable combo box's inner line edit gets the key presses, so it needs the filter
        // too.
        if (auto* c = qobject_cast<QComboBox*>(w); c && c->lineEdit())
            c->lineEdit()->installEventFilter(this);
    }
}

QLineEdit* TFConhecimento::caixa(const QString& chave) const
{
    // Null when the key is unknown or the editor is not a QLineEdit; the callers dereference the
    // result, so the key must name a line edit.
    return qobject_cast<QLineEdit*>(m_editores.value(chave));
}

QComboBox* TFConhecimento::lista(const QString& chave) const
{
    return qobject_cast<QComboBox*>(m_editores.value(chave));
}

void TFConhecimento::carregaListas()
{
    QComboBox* carga = lista(QStringLiteral("ID_TIPO_CARGA"));
    // The selection is kept by id: after reloading, findData finds the same cargo type, or -1 if
    // it is gone. A failed query leaves the list empty, but the flag is still set.
    const QVariant atual = carga->currentData();
    carga->clear();
    QSqlQuery q = Dados()->QManut();
    if (q.exec(QStringLiteral("select ID_TIPO_CARGA, DESCRICAO from tipo_carga order by descricao")))
        while (q.next())
            carga->addItem(q.value(1).toString(), q.value(0));
    carga->setCurrentIndex(atual.isValid() ? carga->findData(atual) : -1);
    m_listasCarregadas = true;
}

void TFConhecimento::showEvent(QShowEvent* evento)
{
    QWidget::showEvent(evento);
    // The lists load on the first show only; the first type is preset unless m_modoGerado is set.
    if (!m_listasCarregadas) {
        carregaListas();
        if (!m_modoGerado)
            lista(QStringLiteral("TIPO_CONHECIMENTO"))->setEditText(tiposConhecimento().at(0));
    }
    // Duplicate stays enabled for any current modification permission except "N".
    m_duplicar->setEnabled(Permissoes::modificacaoAtual() != QLatin1String("N"));
    telaAguardePronta();
}

Ficha TFConhecimento::ficha() const
{
    Ficha f;
    for (auto it = m_editores.cbegin(); it != m_editores.cend(); ++it) {
        if (auto* e = qobject_cast<QLineEdit*>(it.value())) {
            QString t = e->text();
            // With the "99/99/9999" mask an empty date reads as "//", which is stored as empty.
            if (it.key() == QLatin1String("DATA") && t.trimmed() == QLatin1String("//"))
                t.clear();
            f.define(it.key(), t);
        } else if (auto* c = qobject_cast<QComboBox*>(it.value())) {
            // Editable lists give their text; the cargo list gives the id stored as item data, or
            // an empty string when nothing is selected.
            f.define(it.key(), c->isEditable() ? c->currentText() : c->currentData().toString());
        }
    }
    // OBS is in m_editores but is neither a line edit nor a combo box, so it is added here.
    f.define(QStringLiteral("OBS"), m_obs->toPlainText());
    return f;
}

void TFConhecimento::carregaFicha(const Ficha& f)
{
    // Loads the lists first so the cargo id in f can be found in the cargo list; without a
    // database the list stays empty.
    if (!m_listasCarregadas && Dados())
        carregaListas();
    aplica(f);
    // Refreshes the group description for the group code just loaded.
    saiuDoGrupo();
}

void TFConhecimento::aplica(const Ficha& f)
{
    for (auto it = m_editores.cbegin(); it != m_editores.cend(); ++it) {
        const QString v = f.valor(it.key());
        if (auto* e = qobject_cast<QLineEdit*>(it.value())) {
            // Only fields whose text differs are rewritten, so untouched fields keep their cursor
            // and edit state.
            if (e->text() != v)
                e->setText(v);
        } else if (auto* c = qobject_cast<QComboBox*>(it.value())) {
            if (c->isEditable())
                c->setEditText(v);
            else
                c->setCurrentIndex(v.isEmpty() ? -1 : c->findData(v.toInt()));
        }
    }
    if (m_obs->toPlainText() != f.valor(QStringLiteral("OBS")))
        m_obs->setPlainText(f.valor(QStringLiteral("OBS")));
}

void TFConhecimento::avisa(const QString& mensagem, const QString& chaveFoco)
{
    // While the message box is open, focus leaving the field must not start saiuDoCampo again; the
    // flag makes eventFilter ignore those FocusOut events.
    m_verificando = true;
    mostraMensagem(tituloAtencao(), {mensagem}, this);
    m_verificando = false;
    focaCampo(chaveFoco);
}

void TFConhecimento::focaCampo(const QString& chave)
{
    QWidget* w = m_editores.value(chave);
    if (!w)
        return;
    w->setFocus();
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->selectAll();
}

void TFConhecimento::moveFoco(QWidget* atual, int passo)
{
    // Widgets not in m_ordem are ignored.
    const int i = int(m_ordem.indexOf(atual));
    if (i < 0)
        return;
    const int j = i + passo;
    // Moving past the last field lands on Print; moving before the first does nothing.
    if (j >= 0 && j < m_ordem.size())
        m_ordem[j]->setFocus(passo > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    else if (j >= m_ordem.size())
        m_imprimir->setFocus();
}

bool TFConhecimento::eventFilter(QObject* alvo, QEvent* evento)
{
    QWidget* w = qobject_cast<QWidget*>(alvo);
    // The inner line edit of a combo box is mapped to the combo box, so chave is the column key
    // either way.
    if (w && qobject_cast<QComboBox*>(w->parentWidget()) && w->parentWidget() != this)
        w = w->parentWidget(); // caixa de texto de uma lista editável
    const QString chave = w ? w->objectName() : QString();
    if (evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        if (k->text() == QLatin1String(".") && camposSemPonto().contains(chave))
            return true;
        // F1 is always consumed, even in fields with no search.
        if (k->key() == Qt::Key_F1) {
            if (chave == QLatin1String("ID_ROTA"))
                abreBuscaRotas();
            else if (chave == QLatin1String("REM_NOME") || chave == QLatin1String("CONSIG_NOME"))
                abreBuscaClientes(QStringLiteral("1"));
            else if (chave == QLatin1String("DEST_NOME") || chave == QLatin1String("REDESPACHO"))
                abreBuscaClientes(QStringLiteral("2"));
            else if (chave == QLatin1String("VEIC_MARCA"))
                abreBuscaVeiculos();
            return true;
        }
        const bool memo = w == m_obs;
        auto* lista = qobject_cast<QComboBox*>(w);
        const bool listaAberta = lista && lista->view()->isVisible();
        // Enter, Return and Down act like Tab, and Up like Shift+Tab, except inside the notes box
        // or when a list's popup is open.
        if (!listaAberta && !memo && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Down)) {
            moveFoco(w, 1);
            return true;
        }
        if (!listaAberta && !memo && k->key() == Qt::Key_Up) {
            moveFoco(w, -1);
            return true;
        }
    } else if (evento->type() == QEvent::FocusOut && w && m_editores.contains(chave)) {
        const auto reason = static_cast<QFocusEvent*>(evento)->reason();
        // Janelas e listas que se abrem por cima não contam como saída do campo.
        if (!m_verificando && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason
            && QApplication::focusWidget() != m_cancelar && w == m_editores.value(chave))
            saiuDoCampo(chave);
    }
    return QWidget::eventFilter(alvo, evento);
}

void TFConhecimento::saiuDoCampo(const QString& chave)
{
    if (chave == QLatin1String("ID_REMETENTE")) {
        // An empty group code only warns and skips the lookup.
        if (caixa(chave)->text().trimmed().isEmpty()) {
            avisa(QStringLiteral("Informe o Grupo Cliente!"), chave);
            return;
        }
        saiuDoGrupo();
        if (m_descricaoGrupo->text().isEmpty())
            avisa(QStringLiteral("Grupo Cliente não Cadastrado!"), chave);
    } else if (chave == QLatin1String("ID_TIPO_CARGA")) {
        if (lista(chave)->currentIndex() < 0)
            avisa(QStringLiteral("Informe o Tipo da Carga!"), chave);
    } else if (chave == QLatin1String("ID_MOTORISTA")) {
        saiuDoMotorista();
    } else if (chave == QLatin1String("ID_ROTA")) {
        saiuDaRota();
    } else if (camposDoTotal().contains(chave) || chave == QLatin1String("ALIQUOTA")) {
        Ficha f = ficha();
        // Both calculations change f in place and return a refusal holding a message and the field
        // to focus. On refusal nothing is written back.
        const auto recusa = chave == QLatin1String("ALIQUOTA") ? recalculaIcms(f) : recalculaTotal(f);
        if (recusa)
            avisa(recusa->mensagem, recusa->campo);
        else
            aplica(f);
    }
}

void TFConhecimento::saiuDoGrupo()
{
    QString descricao;
    const QString codigo = caixa(QStringLiteral("ID_REMETENTE"))->text().trimmed();
    // The description stays empty when the code is empty, there is no database, the query fails or
    // no row matches.
    if (!codigo.isEmpty() && Dados()) {
        QSqlQuery q = Dados()->QManut();
        q.prepare(QStringLiteral("select DESCRICAO from grupos_clientes where ID_GRUPO_CLIENTE=?"));
        q.addBindValue(codigo);
        if (q.exec() && q.next())
            descricao = q.value(0).toString();
    }
    m_descricaoGrupo->setText(descricao);
}

void TFConhecimento::saiuDoMotorista()
{
    const QString codigo = caixa(QStringLiteral("ID_MOTORISTA"))->text().trimmed();
    if (codigo.isEmpty())
        return;
    QSqlQuery q = Dados()->QManut();
    q.prepare(QStringLiteral("select NOME from motoristas where ID_MOTORISTA=?"));
    q.addBindValue(codigo);
    // The name is cut to 25 characters; an unknown driver leaves the current name as it is.
    if (q.exec() && q.next())
        caixa(QStringLiteral("MOTORISTA"))->setText(q.value(0).toString().left(25));
}

void TFConhecimento::saiuDaRota()
{
    const QString codigo = caixa(QStringLiteral("ID_ROTA"))->text().trimmed();
    if (codigo.isEmpty())
        return;
    const auto rota = leRota(codigo);
    Ficha f = ficha();
    // Runs even when the route was not found, so preencheDaRota receives the empty optional; the
    // warning comes after the fields are applied.
    preencheDaRota(f, rota, &leCliente);
    aplica(f);
    if (!rota)
        avisa(QStringLiteral("Rota Não Cadastrada!"), QStringLiteral("ID_ROTA"));
}

bool TFConhecimento::preencheDaBuscaRotas(int idRota)
{
    const auto rota = leRota(idRota);
    // An unknown route returns false and leaves the form untouched.
    if (!rota)
        return false;
    Ficha f = ficha();
    conhecimento::preencheDaBuscaRotas(f, *rota, &leCliente);
    aplica(f);
    return true;
}

void TFConhecimento::abreBuscaRotas()
{
    QLineEdit* rota = caixa(QStringLiteral("ID_ROTA"));
    // The search opens with the current route text, and only a chosen id fills the form.
    if (const auto id = TFBuscaRotas::escolheRota(rota, this, rota->text().trimmed()))
        preencheDaBuscaRotas(*id);
}

void TFConhecimento::abreBuscaClientes(const QString& lado)
{
    // Lado is set before the modal search opens; "1" is used for sender and consignee, "2" for
    // recipient and redispatch.
    Lado = lado;
    TFBuscaClientes busca(this, this);
    busca.exec();
}

void TFConhecimento::abreBuscaVeiculos()
{
    TFBuscaVeiculo busca(caixa(QStringLiteral("VEIC_MARCA")), caixa(QStringLiteral("VEIC_PLACA")), this);
    busca.exec();
}

void TFConhecimento::preencheRemetente(const QStringList& valores)
{
    const char* chaves[] = {"REM_NOME", "REM_ENDERECO", "REM_CIDADE", "REM_UF", "REM_CNPJ", "REM_IE"};
    // valores.value(i) gives an empty string past the end, so a short list clears the remaining
    // fields.
    for (int i = 0; i < 6; ++i)
        caixa(QLatin1String(chaves[i]))->setText(valores.value(i));
}

void TFConhecimento::preencheDestinatario(const QStringList& valores)
{
    const char* chaves[] = {"DEST_NOME", "DEST_ENDERECO", "DEST_CIDADE", "DEST_UF", "DEST_CNPJ", "DEST_IE"};
    for (int i = 0; i < 6; ++i)
        caixa(QLatin1String(chaves[i]))->setText(valores.value(i));
}

bool TFConhecimento::imprimePedagio(const QString& idRota) const
{
    const auto rota = leRota(idRota.trimmed());
    // Toll printing defaults to on when the route is unknown; otherwise it needs IMPRIME_PEDAGIO =
    // "S".
    return !rota || rota->value(QStringLiteral("IMPRIME_PEDAGIO")).toString() == QLatin1String("S");
}

void TFConhecimento::imprimir()
{
    const Ficha f = ficha();
    if (m_modoGerado && f.vazio(QStringLiteral("TIPO_VEICULO"))) {
        avisa(QStringLiteral("Informe o Tipo de Veículo!"), QStringLiteral("TIPO_VEICULO"));
        return;
    }
    const QString tipo = f.valor(QStringLiteral("TIPO_CONHECIMENTO"));
    // Types that are not printed go straight to a save confirmation.
    if (tipoSemImpressao(tipo)) {
        if (confirma(QStringLiteral("Gravar o Conhecimento?"), tipo, f.valor(kNumero), this))
            gravar();
        return;
    }
    QString invalido;
    // Lines are built from the form, the generated mode and the route's toll flag; on failure
    // invalido names the value that was rejected.
    const auto linhas = linhasFormulario(f, {m_modoGerado, imprimePedagio(f.valor(QStringLiteral("ID_ROTA")))}, &invalido);
    if (!linhas) {
        mostraMensagem(tituloErro(), {QStringLiteral("'%1' não é um valor válido.").arg(invalido)}, this);
        return;
    }
    // Sem trabalho de impressão não há o que gravar (o erro já foi mostrado).
    if (!imprimeFormulario(m_impressora, *linhas))
        return;
    const QString direito = Permissoes::modificacaoDe(QStringLiteral("Conhecimentos - Incluir"));
    // An empty permission or "S" allows the save prompt; any other value ends after printing.
    if (!direito.isEmpty() && direito != QLatin1String("S"))
        return;
    if (perguntaSimNao(QStringLiteral("Conhecimento"), QStringLiteral("Deseja Gravar o Conhecimento ?"),
                       QMessageBox::Warning, false, this))
        gravar();
}

void TFConhecimento::duplicar()
{
    if (perguntaSimNao(QStringLiteral("Conhecimento"), QStringLiteral("Deseja Duplicar o Conhecimento ?"),
                       QMessageBox::Warning, false, this))
        gravar(true);
}

bool TFConhecimento::gravar(bool duplicando)
{
    const Ficha f = ficha();
    if (const auto recusa = confereParaGravar(f)) {
        avisa(recusa->mensagem, recusa->campo);
        return false;
    }
    QLineEdit* numero = caixa(kNumero);
    // Duplicating clears the number so the prompt starts blank; the new number goes back to the
    // screen only when duplicating.
    if (duplicando)
        numero->clear();
    const auto resposta = pedeTexto(QStringLiteral("Conhecimento"), QStringLiteral("Informe o Numero do Conhecimento:"),
                                    numero->text(), this);
    if (!resposta)
        return false; // "Cancelar" não grava nada
    if (duplicando)
        numero->setText(*resposta);
    // f was read before the number prompt, so the typed number is passed to grava separately. The
    // callback asks before an existing bill is replaced.
    const ResultadoGravacao r = grava(*Dados()->cd(QStringLiteral("Conhecimento")), f, *resposta, [this] {
        return perguntaSimNao(QStringLiteral("Conhecimento"), QStringLiteral("Conhecimento Já Existe! Substituir ?"),
                              QMessageBox::Question, true, this);
    });
    // A refusal with no message shows nothing; the return value comes from r.gravou().
    if (r.estado == Gravacao::Recusada && !r.mensagem.isEmpty())
        mostraMensagem(tituloErro(), {r.mensagem}, this);
    return r.gravou();
}

void TFConhecimento::consultar()
{
    // Modal query that receives this window as its owner.
    TFConsConhecimentos consulta(this, this);
    consulta.exec();
}
