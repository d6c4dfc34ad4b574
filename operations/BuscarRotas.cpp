/*
 * Route lookup dialog that works in two ways. escolheRota() runs a modal instance on the stack and
 * returns the chosen id after checking that the route still exists in the rotas table.
 * abreNaoModal() reuses a single non-modal window kept in a static QPointer and hands the choice
 * to the caller's aoSelecionar. Both ways re-read the list, sort it by origin and move to the
 * caller's current route. Every intended close goes through fecha(), which sets m_fechando;
 * reject() and closeEvent() treat any other close as "Cancelar".
 */
#include "operations/BuscarRotas.h"
#include "core/ClientDataSet.h"
#include "core/DadosConsultas.h"
#include "core/DadosTabelas.h"
#include "ui/Maiusculas.h"
#include "core/ModeloDataSet.h"
#include "ui/TelaMensagem.h"
#include "core/TextosPesquisa.h"
#include "ui/GradeLista.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSqlQuery>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace {
QPointer<TFBuscaRotas>& janelaNaoModal()
{
    // A QPointer becomes null when the WA_DeleteOnClose window is deleted, so the next
    // abreNaoModal() builds a new one.
    static QPointer<TFBuscaRotas> janela;
    return janela;
}

const QString kIdRota = QStringLiteral("id_rota");
const QString kOrigem = QStringLiteral("origem");
const QString kDestino = QStringLiteral("destino");

// Lista lida de novo a cada abertura (outras cópias do programa cadastram rotas).
void preparaLista(ClientDataSet* dados)
{
    if (dados->isOpen())
        dados->refresh();
    else
        dados->open();
}

// Pai da janela: a janela principal da tela que chama, nunca a própria tela
// (a busca sobrevive ao fechamento dela).
QWidget* paiDe(QWidget* tela)
{
    if (!tela)
        return nullptr;
    QWidget* janela = tela->window();
    // If the calling widget is itself a top-level window, the search gets no parent.
    return janela == tela ? nullptr : janela;
}
}

bool rotaCadastrada(int idRota)
{
    QSqlQuery q = Dados()->QManut();
    q.prepare(QStringLiteral("select id_rota from rotas where id_rota=?"));
    q.addBindValue(idRota);
    // False when the query fails or no row matches.
    return q.exec() && q.next();
}

TFBuscaRotas* TFBuscaRotas::aberta() { return janelaNaoModal(); }

TFBuscaRotas* TFBuscaRotas::abreNaoModal(ChamadaBuscaRotas chamada, const QVariant& rotaAtual)
{
    TFBuscaRotas* janela = janelaNaoModal();
    if (!janela) {
        janela = new TFBuscaRotas(chamada, false, paiDe(chamada.tela));
        janela->setAttribute(Qt::WA_DeleteOnClose);
        janelaNaoModal() = janela;
    }
    // A window that is already open is retargeted to the newest caller, replacing the previous
    // callback and focus field.
    janela->m_chamada = std::move(chamada);
    preparaLista(janela->m_dados);
    // Every opening resets the order to origin and moves to the first row before positioning on
    // rotaAtual.
    janela->escolheOrdem(0);
    janela->posicionaEm(rotaAtual);
    janela->show();
    janela->raise();
    janela->activateWindow();
    janela->EdtConsulta->setFocus();
    return janela;
}

std::optional<int> TFBuscaRotas::escolheRota(QWidget* campoRota, QWidget* pai, const QVariant& rotaAtual)
{
    // Uma busca só: a não modal que estiver aberta (viagens) fecha sem escolher.
    if (TFBuscaRotas* outra = janelaNaoModal())
        outra->fecha();
    TFBuscaRotas janela(ChamadaBuscaRotas{pai, campoRota, {}}, true, pai);
    preparaLista(janela.m_dados);
    janela.escolheOrdem(0);
    janela.posicionaEm(rotaAtual);
    janela.exec();
    // Já escondida: o foco volta depois que a janela de quem chamou se reativa.
    janela.devolveFoco();
    // Empty when the user cancelled or closed the dialog without a valid selection.
    return janela.m_escolhida;
}

TFBuscaRotas::TFBuscaRotas(ChamadaBuscaRotas chamada, bool modal, QWidget* pai)
    : QDialog(pai), m_chamada(std::move(chamada)), m_modal(modal), m_dados(Consultas()->QBuscaRotas())
{
    setObjectName(QStringLiteral("FBuscaRotas"));
    setWindowTitle(QStringLiteral("Rotas"));
    setModal(modal);
    m_modelo = new ModeloDataSet(m_dados, {{kIdRota, QStringLiteral("Rota"), 7},
                                           {kOrigem, QStringLiteral("Origem"), 30},
                                           {kDestino, QStringLiteral("Destino"), 30}},
                                 this);
    montaTela();
    resize(620, 440);
}

void TFBuscaRotas::montaTela()
{
    auto* rotulo = new QLabel(TextosPesquisa::rotuloCaracteres(), this);
    QFont negrito = rotulo->font();
    negrito.setBold(true);
    rotulo->setFont(negrito);
    EdtConsulta = new QLineEdit(this);
    EdtConsulta->setObjectName(QStringLiteral("EdtConsulta"));
    forcaMaiusculas(EdtConsulta);
    rotulo->setBuddy(EdtConsulta);
    CmbOrdem = new QComboBox(this);
    CmbOrdem->setObjectName(QStringLiteral("CmbOrdem"));
    CmbOrdem->addItems({QStringLiteral("Origem"), QStringLiteral("Destino"), QStringLiteral("Rota")});

    Grade = criaGradeLista(m_modelo, this);
    Grade->setTabKeyNavigation(false);

    BtnSelecionar = new QPushButton(style()->standardIcon(QStyle::SP_DialogApplyButton), TextosPesquisa::botaoSelecionar(), this);
    BtnCancelar = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), TextosPesquisa::botaoCancelar(), this);
    BtnSelecionar->setDefault(true);
    BtnCancelar->setAutoDefault(false);
    for (QPushButton* b : {BtnSelecionar, BtnCancelar})
        b->setMinimumWidth(100);

    auto* consulta = new QHBoxLayout;
    consulta->addWidget(EdtConsulta, 1);
    consulta->addSpacing(12);
    consulta->addWidget(new QLabel(QStringLiteral("Ordem"), this));
    consulta->addWidget(CmbOrdem);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtnSelecionar);
    botoes->addWidget(BtnCancelar);
    auto* l = new QVBoxLayout(this);
    l->addWidget(rotulo);
    l->addLayout(consulta);
    l->addWidget(Grade, 1);
    l->addLayout(botoes);

    connect(CmbOrdem, &QComboBox::activated, this, &TFBuscaRotas::escolheOrdem);
    connect(EdtConsulta, &QLineEdit::textChanged, this, &TFBuscaRotas::localiza);
    connect(BtnSelecionar, &QPushButton::clicked, this, &TFBuscaRotas::selecionar);
    connect(BtnCancelar, &QPushButton::clicked, this, &TFBuscaRotas::cancelar);
    connect(Grade, &QTableView::doubleClicked, this, &TFBuscaRotas::selecionar);
    // Lets arrow keys typed in the search field act on the list.
    EdtConsulta->installEventFilter(this);
}

void TFBuscaRotas::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    QWidget* pai = parentWidget();
    // Centres on the parent, or else on the screen's available area; with neither, the dialog
    // stays where it is.
    const QRect area = pai ? pai->geometry() : (screen() ? screen()->availableGeometry() : QRect());
    if (area.isValid())
        move(area.center() - rect().center());
    EdtConsulta->setFocus();
}

void TFBuscaRotas::escolheOrdem(int indice)
{
    CmbOrdem->setCurrentIndex(indice);
    // Indices follow the combo items: 0 Origem, 1 Destino, 2 Rota. The second key breaks ties.
    switch (indice) {
    case 1: m_dados->ordenaLocal({kDestino, kOrigem}); break;
    case 2: m_dados->ordenaLocal({kIdRota}); break;
    default: m_dados->ordenaLocal({kOrigem, kDestino}); break;
    }
    m_dados->first();
    sincronizaGradeLista(Grade);
    EdtConsulta->setFocus();
}

void TFBuscaRotas::localiza(const QString& texto)
{
    // Os dois lados em maiúsculas; sem rota com esse começo, a lista fica onde está.
    if (!texto.isEmpty())
        m_dados->locate(kOrigem, texto, true, false);
}

void TFBuscaRotas::posicionaEm(const QVariant& idRota)
{
    // Null or blank values leave the position unchanged.
    if (!idRota.isNull() && !idRota.toString().trimmed().isEmpty())
        m_dados->locate(kIdRota, idRota.toInt());
}

QVariant TFBuscaRotas::rotaAtual() const
{
    // A negative recNo means there is no current row, e.g. an empty list, so selecionar() does
    // nothing.
    if (m_dados->recNo() < 0)
        return {};
    const QVariant id = m_dados->value(kIdRota);
    return id.isNull() ? QVariant() : QVariant(id.toInt());
}

void TFBuscaRotas::selecionar()
{
    const QVariant id = rotaAtual();
    if (id.isNull())
        return;
    if (m_modal) {
        // The list can be out of date, so the modal path checks the database again before
        // accepting.
        if (!rotaCadastrada(id.toInt())) {
            mostraMensagem(tituloAtencao(), {QStringLiteral("Rota Não Cadastrada!")}, this);
            EdtConsulta->setFocus();
            return;
        }
        m_escolhida = id.toInt();
        // Set before accept() so that reject() and closeEvent() do not turn the close into a
        // cancel.
        m_fechando = true;
        accept();
        return;
    }
    // The call data is copied before fecha(), so the callback uses the caller information taken
    // before the window closed.
    const ChamadaBuscaRotas chamada = m_chamada;
    fecha();
    if (chamada.tela && chamada.aoSelecionar)
        chamada.aoSelecionar(id.toInt());
}

void TFBuscaRotas::cancelar()
{
    fecha();
    // The modal path gets its focus back in escolheRota(), after exec() returns.
    if (!m_modal)
        devolveFoco();
}

void TFBuscaRotas::reject()
{
    // Escape arrives here; unless fecha() started the close, it acts as "Cancelar".
    if (m_fechando) {
        QDialog::reject();
        return;
    }
    cancelar();
}

void TFBuscaRotas::closeEvent(QCloseEvent* evento)
{
    if (!m_fechando) {
        // Fechar pela moldura vale como "&Cancelar".
        evento->ignore();
        cancelar();
        return;
    }
    QDialog::closeEvent(evento);
}

void TFBuscaRotas::fecha()
{
    m_fechando = true;
    if (m_modal) {
        QDialog::reject();
        return;
    }
    // The shared pointer is cleared only when it points to this window, so a later opening builds
    // a new one.
    if (janelaNaoModal() == this)
        janelaNaoModal() = nullptr;
    close();
}

void TFBuscaRotas::devolveFoco()
{
    QWidget* campo = m_chamada.campoRota;
    if (!campo)
        return;
    // The caller's window is activated first, otherwise setFocus would not reach a field in an
    // inactive window.
    campo->window()->activateWindow();
    campo->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(campo))
        edit->selectAll();
}

bool TFBuscaRotas::eventFilter(QObject* alvo, QEvent* evento)
{
    // Events that setaAndaNaLista handles are consumed and never reach the line edit.
    if (alvo == EdtConsulta && setaAndaNaLista(evento, m_dados))
        return true;
    return QDialog::eventFilter(alvo, evento);
}
