#include "app/TelaUsuario.h"
#include "app/Comandos.h"
#include "app/DadosTabelas.h"
#include "app/DadosTabelas2.h"
#include "app/Funcoes.h"
#include "app/Login.h"
#include "app/Maiusculas.h"
#include "app/ModeloDataSet.h"
#include "app/Permissoes.h"
#include "app/Senhas.h"
#include "app/TelaAguardeProcessamento.h"
#include "app/TelaConfirmacao.h"
#include "app/TelaMensagem.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

RF_TELA(TCadUsuarios)

namespace {
enum Pagina { PaginaLista = 0, PaginaManutencao = 1 };
const QString kId = QStringLiteral("id_usuario");
const QString kNome = QStringLiteral("nome");

// Mesmos ícones e largura dos botões das demais telas de cadastro.
QPushButton* botao(const QString& texto, QStyle::StandardPixmap icone, const char* nome, QWidget* pai)
{
    auto* b = new QPushButton(pai->style()->standardIcon(icone), texto, pai);
    b->setObjectName(QLatin1String(nome));
    b->setMinimumWidth(96);
    return b;
}

void larguraEmCaracteres(QTableView* grade, int coluna, int caracteres)
{
    grade->setColumnWidth(coluna, grade->fontMetrics().averageCharWidth() * caracteres + 12);
}
}

// Grade de direitos: "Acesso" e "Modificar" como caixas de marcar ("S"/"N").
// A linha alterada é gravada quando a grade sai dela.
class ModeloPermissoes : public ModeloDataSet {
public:
    using ModeloDataSet::ModeloDataSet;
    bool editavel = true;

    bool marcavel(const QModelIndex& i) const { return i.column() >= 1; }

    Qt::ItemFlags flags(const QModelIndex& i) const override
    {
        Qt::ItemFlags f = ModeloDataSet::flags(i);
        if (marcavel(i) && editavel)
            f |= Qt::ItemIsUserCheckable;
        return f;
    }

    QVariant data(const QModelIndex& i, int papel) const override
    {
        if (!marcavel(i))
            return ModeloDataSet::data(i, papel);
        if (papel == Qt::CheckStateRole)
            return flagSim(dados()->valueAt(i.row(), colunaDe(i.column()))) ? Qt::Checked : Qt::Unchecked;
        if (papel == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        return {};
    }

    bool setData(const QModelIndex& i, const QVariant& valor, int papel) override
    {
        if (!marcavel(i) || papel != Qt::CheckStateRole || !editavel)
            return false;
        ClientDataSet* cd = dados();
        if (i.row() != cd->recNo() && (!gravaPendente() || !cd->setRecNo(i.row())))
            return false;
        cd->setValue(colunaDe(i.column()), flag(valor.toInt() == Qt::Checked));
        return true;
    }

    // Grava a linha em edição; falso quando o servidor recusou (já mostrado).
    bool gravaPendente()
    {
        return !dados()->emEdicao() || dados()->post();
    }
};

TCadUsuarios::TCadUsuarios(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CadUsuarios"));
    setWindowTitle(QStringLiteral("Cadastro de Usuários"));
    setWindowIcon(QIcon(QStringLiteral(":/imagens/usuarios.png")));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(820, 560); // a grade de direitos mostra boa parte das entradas sem rolar
    m_usuarios = Dados2()->CDUsuario;
    m_permissoes = Dados2()->CDPermissao;

    Paginas = new QTabWidget(this);
    Paginas->addTab(montaLista(), QStringLiteral("&Acesso"));
    Paginas->addTab(montaManutencao(), QStringLiteral("&Manutenção"));
    connect(Paginas, &QTabWidget::currentChanged, this, &TCadUsuarios::aoMudarPagina);

    BtnSair = botao(QStringLiteral("&Sair"), QStyle::SP_DialogCloseButton, "BtnSair", this);
    connect(BtnSair, &QPushButton::clicked, this, [this] { fechaTela(this); });
    auto* rodape = new QHBoxLayout;
    rodape->addStretch();
    rodape->addWidget(BtnSair);
    auto* l = new QVBoxLayout(this);
    l->addWidget(Paginas, 1);
    l->addLayout(rodape);
}

QWidget* TCadUsuarios::montaLista()
{
    auto* pagina = new QWidget(this);
    BtnIncluir = botao(QStringLiteral("&Incluir"), QStyle::SP_FileIcon, "BtnIncluir", pagina);
    BtnAtualizar = new QPushButton(QIcon(QStringLiteral(":/imagens/atualizar.png")), QString(), pagina);
    BtnAtualizar->setObjectName(QStringLiteral("BtnAtualizar"));
    BtnAtualizar->setToolTip(QStringLiteral("Atualizar"));
    connect(BtnIncluir, &QPushButton::clicked, this, &TCadUsuarios::incluir);
    connect(BtnAtualizar, &QPushButton::clicked, this, [this] { m_usuarios->refresh(); sincronizaGrade(); });

    m_modeloUsuarios = new ModeloDataSet(m_usuarios, {{kId, QStringLiteral("Código"), 10},
                                                      {kNome, QStringLiteral("Usuário"), 30}}, this);
    GridUsuarios = new QTableView(pagina);
    GridUsuarios->setObjectName(QStringLiteral("GridUsuarios"));
    GridUsuarios->setModel(m_modeloUsuarios);
    GridUsuarios->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridUsuarios->setSelectionMode(QAbstractItemView::SingleSelection);
    GridUsuarios->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridUsuarios->verticalHeader()->hide();
    GridUsuarios->horizontalHeader()->setStretchLastSection(true);
    larguraEmCaracteres(GridUsuarios, 0, 10);
    connect(GridUsuarios->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& atual) {
                if (atual.isValid() && !m_usuarios->emEdicao())
                    m_usuarios->setRecNo(atual.row());
            });
    connect(GridUsuarios, &QTableView::doubleClicked, this, [this] {
        if (!m_usuarios->isEmpty())
            entraManutencao();
    });
    connect(m_usuarios, &ClientDataSet::linhasRecarregadas, this, &TCadUsuarios::sincronizaGrade);

    EdtPesquisa = new QLineEdit(pagina);
    EdtPesquisa->setObjectName(QStringLiteral("EdtPesquisa"));
    EdtPesquisa->setPlaceholderText(QStringLiteral("Pesquisar..."));
    connect(EdtPesquisa, &QLineEdit::textEdited, this, &TCadUsuarios::pesquisa);
    CbOrdem = new QComboBox(pagina);
    CbOrdem->setObjectName(QStringLiteral("CbOrdem"));
    CbOrdem->addItem(QStringLiteral("Código"), kId);
    CbOrdem->addItem(QStringLiteral("Usuário"), kNome);
    connect(CbOrdem, &QComboBox::currentIndexChanged, this, &TCadUsuarios::ordena);

    auto* topo = new QHBoxLayout;
    topo->addWidget(BtnIncluir);
    topo->addStretch();
    topo->addWidget(BtnAtualizar);
    auto* pesquisaLinha = new QHBoxLayout;
    pesquisaLinha->addWidget(EdtPesquisa, 1);
    pesquisaLinha->addWidget(new QLabel(QStringLiteral("Ordem:"), pagina));
    pesquisaLinha->addWidget(CbOrdem);
    auto* l = new QVBoxLayout(pagina);
    l->addLayout(topo);
    l->addWidget(GridUsuarios, 1);
    l->addLayout(pesquisaLinha);
    return pagina;
}

QWidget* TCadUsuarios::montaManutencao()
{
    auto* pagina = new QWidget(this);
    PaginasManut = new QTabWidget(pagina);
    auto* principal = new QWidget(PaginasManut);

    EdtLogin = new QLineEdit(principal);
    EdtLogin->setObjectName(QStringLiteral("EdtLogin"));
    EdtLogin->setMaxLength(30);
    forcaMaiusculas(EdtLogin);
    EdtSenha = new QLineEdit(principal);
    EdtSenha->setObjectName(QStringLiteral("EdtSenha"));
    EdtSenha->setEchoMode(QLineEdit::Password);
    forcaMaiusculas(EdtSenha);
    for (QLineEdit* e : {EdtLogin, EdtSenha})
        e->installEventFilter(this);

    m_modeloPermissoes = new ModeloPermissoes(m_permissoes, {{QStringLiteral("cadastro"), QStringLiteral("Descrição"), 25},
                                                             {QStringLiteral("acesso"), QStringLiteral("Acesso"), 0},
                                                             {QStringLiteral("modificacao"), QStringLiteral("Modificar"), 0}},
                                              this);
    GridPermissoes = new QTableView(principal);
    GridPermissoes->setObjectName(QStringLiteral("GridPermissoes"));
    GridPermissoes->setModel(m_modeloPermissoes);
    GridPermissoes->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridPermissoes->setSelectionMode(QAbstractItemView::SingleSelection);
    GridPermissoes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridPermissoes->verticalHeader()->hide();
    GridPermissoes->verticalHeader()->setDefaultSectionSize(GridPermissoes->fontMetrics().height() + 6);
    larguraEmCaracteres(GridPermissoes, 0, 25);
    GridPermissoes->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    GridPermissoes->setColumnWidth(1, 58);
    GridPermissoes->setColumnWidth(2, 70);
    GridPermissoes->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(GridPermissoes->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& atual) {
                if (atual.isValid() && atual.row() != m_permissoes->recNo() && m_modeloPermissoes->gravaPendente())
                    m_permissoes->setRecNo(atual.row());
            });

    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Login"), EdtLogin);
    campos->addRow(QStringLiteral("Senha"), EdtSenha);
    auto* lPrincipal = new QVBoxLayout(principal);
    lPrincipal->addLayout(campos);
    lPrincipal->addWidget(GridPermissoes, 1);
    PaginasManut->addTab(principal, QStringLiteral("Principal"));

    BtnGravar = botao(QStringLiteral("&Gravar"), QStyle::SP_DialogSaveButton, "BtnGravar", pagina);
    BtnCancelar = botao(QStringLiteral("&Cancelar"), QStyle::SP_DialogCancelButton, "BtnCancelar", pagina);
    BtnExcluir = botao(QStringLiteral("&Excluir"), QStyle::SP_TrashIcon, "BtnExcluir", pagina);
    connect(BtnGravar, &QPushButton::clicked, this, &TCadUsuarios::gravar);
    connect(BtnCancelar, &QPushButton::clicked, this, &TCadUsuarios::cancelar);
    connect(BtnExcluir, &QPushButton::clicked, this, &TCadUsuarios::excluir);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(BtnGravar);
    botoes->addWidget(BtnCancelar);
    botoes->addWidget(BtnExcluir);
    botoes->addStretch();
    auto* l = new QVBoxLayout(pagina);
    l->addWidget(PaginasManut, 1);
    l->addLayout(botoes);
    return pagina;
}

void TCadUsuarios::showEvent(QShowEvent* evento)
{
    QWidget::showEvent(evento);
    centralizaTela(this);
    vaiParaPagina(PaginaLista);
    m_usuarios->close();
    m_usuarios->open();
    if (!m_permissoes->isOpen())
        m_permissoes->open();
    sincronizaGrade();
    EdtPesquisa->setFocus();
    telaAguardePronta();
    aplicaDireito();
}

void TCadUsuarios::aplicaDireito()
{
    const bool pode = Permissoes::podeModificar();
    for (QPushButton* b : {BtnIncluir, BtnGravar, BtnCancelar, BtnExcluir})
        b->setEnabled(pode);
    PaginasManut->widget(0)->setEnabled(pode);
    m_modeloPermissoes->editavel = pode;
}

void TCadUsuarios::vaiParaPagina(int pagina)
{
    m_trocaPorCodigo = true;
    Paginas->setCurrentIndex(pagina);
    m_trocaPorCodigo = false;
}

void TCadUsuarios::aoMudarPagina(int pagina)
{
    if (m_trocaPorCodigo)
        return;
    if (pagina == PaginaManutencao) {
        if (m_usuarios->isEmpty()) {
            mostraMensagem(tituloAtencao(), {QStringLiteral("Não Registros para Manutenção!")}, this);
            vaiParaPagina(PaginaLista);
        } else {
            entraManutencao();
        }
    } else if (m_usuarios->emEdicao()) {
        mostraMensagem(tituloAtencao(), {QStringLiteral("É Necessário Gravar ou Cancelar!")}, this);
        vaiParaPagina(PaginaManutencao);
    }
}

void TCadUsuarios::entraManutencao()
{
    m_permissoes->close();
    m_permissoes->setCommandText(TDados2::selecaoPermissoes(m_usuarios->value(kId).toInt())
                                 + QStringLiteral(" order by cadastro"));
    m_permissoes->open();
    m_permissoes->first();
    EdtLogin->setText(m_usuarios->value(kNome).toString());
    EdtSenha->clear();
    m_enterComoTab = true;
    vaiParaPagina(PaginaManutencao);
    if (Permissoes::podeModificar()) {
        m_usuarios->edit();
        EdtLogin->setFocus();
    }
}

void TCadUsuarios::incluir()
{
    m_usuarios->append();
    m_permissoes->close(); // o usuário novo ainda não tem direitos
    EdtLogin->clear();
    EdtSenha->clear();
    vaiParaPagina(PaginaManutencao);
    m_enterComoTab = true;
    EdtLogin->setFocus();
}

void TCadUsuarios::gravar()
{
    if (!m_modeloPermissoes->gravaPendente())
        return;
    if (EdtSenha->text().isEmpty()) {
        mostraMensagem(tituloErro(), {QStringLiteral("Senha Não Informada!")}, this);
        EdtSenha->setFocus();
        return;
    }
    QString erroBanco;
    const int idAtual = m_usuarios->state() == ClientDataSet::Estado::Insercao ? -1 : m_usuarios->value(kId).toInt();
    if (nomeUsuarioEmUso(EdtLogin->text(), idAtual, &erroBanco)) {
        mostraMensagem(tituloAtencao(), {textoUsuarioJaCadastrado()}, this);
        EdtLogin->setFocus();
        EdtLogin->selectAll();
        return;
    }
    if (!erroBanco.isEmpty()) {
        m_usuarios->reporta(erroBanco);
        return;
    }
    if (!m_usuarios->emEdicao())
        m_usuarios->edit();
    const QString guardada = formaGuardadaSenha(EdtSenha->text());
    if (guardada.isEmpty()) {
        mostraMensagem(tituloErro(), {QStringLiteral("Não foi possível gerar a senha. Tente novamente.")}, this);
        return;
    }
    if (!Dados2()->senhaCabe(guardada))
        return;
    m_usuarios->setValue(kNome, EdtLogin->text());
    m_usuarios->setValue(QStringLiteral("senha"), guardada);
    if (m_usuarios->state() == ClientDataSet::Estado::Insercao) {
        try {
            m_usuarios->setValue(kId, Dados()->ProximoCodigo(QStringLiteral("USUARIOS"), QStringLiteral("ID_USUARIO")));
        } catch (const ErroBanco& e) {
            m_usuarios->reporta(e.mensagem);
            return;
        }
    }
    if (!m_usuarios->post())
        return; // recusado e já mostrado; continua em edição
    const int id = m_usuarios->value(kId).toInt();
    Dados2()->CriaPermissoes();
    m_usuarios->refresh();
    m_usuarios->locate(kId, id);
    voltaParaLista();
}

void TCadUsuarios::cancelar()
{
    m_permissoes->cancel();
    m_usuarios->cancel();
    voltaParaLista();
}

void TCadUsuarios::excluir()
{
    if (m_usuarios->isEmpty() || m_usuarios->recNo() < 0)
        return;
    if (m_usuarios->state() == ClientDataSet::Estado::Insercao) {
        cancelar(); // ainda não está no banco
        return;
    }
    const int id = m_usuarios->value(kId).toInt();
    if (!confirma(QStringLiteral("Confirma Exclusão do Usuário:"), QString::number(id),
                  m_usuarios->value(kNome).toString(), this))
        return;
    m_permissoes->cancel();
    m_usuarios->cancel();
    QSqlQuery q = Dados()->QManut();
    if (!q.exec(QStringLiteral("delete from permissoes where id_usuario=") + QString::number(id))) {
        m_usuarios->reporta(ClientDataSet::textoErroSql(q.lastError()));
        return;
    }
    m_permissoes->refresh();
    if (m_usuarios->remove())
        voltaParaLista();
}

void TCadUsuarios::voltaParaLista()
{
    m_enterComoTab = false;
    EdtSenha->clear();
    vaiParaPagina(PaginaLista);
    sincronizaGrade();
}

void TCadUsuarios::pesquisa(const QString& texto)
{
    if (!m_usuarios->emEdicao() && m_usuarios->locate(CbOrdem->currentData().toString(), texto, true, true))
        sincronizaGrade();
}

void TCadUsuarios::ordena()
{
    m_usuarios->ordenaLocal({CbOrdem->currentData().toString()});
    sincronizaGrade();
}

void TCadUsuarios::sincronizaGrade()
{
    const int linha = m_usuarios->recNo();
    if (linha >= 0)
        GridUsuarios->setCurrentIndex(m_modeloUsuarios->index(linha, 0));
}

bool TCadUsuarios::eventFilter(QObject* alvo, QEvent* evento)
{
    if (evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
        if ((enter && m_enterComoTab) || tecla == Qt::Key_Down) {
            focusNextChild();
            return true;
        }
        if (tecla == Qt::Key_Up) {
            focusPreviousChild();
            return true;
        }
    }
    return QWidget::eventFilter(alvo, evento);
}

void TCadUsuarios::closeEvent(QCloseEvent* evento)
{
    if (m_usuarios->emEdicao()) {
        mostraMensagem(tituloAtencao(), {QStringLiteral("É Necessário Gravar ou Cancelar!")}, this);
        vaiParaPagina(PaginaManutencao);
        evento->ignore();
        return;
    }
    m_modeloPermissoes->gravaPendente();
    evento->accept();
}
