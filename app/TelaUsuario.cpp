/*
 * Implements the user registration screen on top of TCadastro, with CDUsuario as the main dataset
 * and CDPermissao shown in a grid of check boxes. TCadastro drives the hooks. aoIncluir,
 * aoAbrirManutencao and aoCancelar close, reload or cancel the permission rows and clear the
 * password. antesGravar validates the name and password and writes the stored password form.
 * gravaLinha creates missing permissions and returns to the saved row. excluiLinha deletes the
 * permissions and the user inside one gravaJuntas call. A pending permission row is posted when
 * the grid leaves a row, before the user is saved, and when the window closes.
 */
#include "app/TelaUsuario.h"
#include "ui/Comandos.h"
#include "core/DadosTabelas.h"
#include "core/DadosTabelas2.h"
#include "core/Funcoes.h"
#include "core/GravacaoConjunta.h"
#include "core/Login.h"
#include "ui/Maiusculas.h"
#include "core/ModeloDataSet.h"
#include "core/Senhas.h"
#include "ui/TelaMensagem.h"
#include "ui/ConstrutoresCampos.h"
#include "ui/GradeEdicao.h"
#include "ui/GradeLista.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QVBoxLayout>

RF_TELA(TCadUsuarios)

namespace {
// Column names shared by the declaration, the id lookups and the permission query.
const QString kId = QStringLiteral("id_usuario");
const QString kNome = QStringLiteral("nome");
}

// Grade de direitos: "Acesso" e "Modificar" como caixas de marcar ("S"/"N").
// A linha alterada é gravada quando a grade sai dela.
class ModeloPermissoes : public ModeloDataSet {
public:
    using ModeloDataSet::ModeloDataSet;
    // Set from modificacao() in TCadUsuarios::showEvent. When false, the check columns lose
    // ItemIsUserCheckable and setData refuses every change.
    bool editavel = true;

    // Column 0 is the description; columns 1 and 2 are the acesso and modificacao flags.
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
        // The stored flag is read through flagSim, so for example "S" shows as Checked.
        if (papel == Qt::CheckStateRole)
            return flagSim(dados()->valueAt(i.row(), colunaDe(i.column()))) ? Qt::Checked : Qt::Unchecked;
        if (papel == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        // Every other role returns nothing, so the raw flag text is not drawn beside the box.
        return {};
    }

    bool setData(const QModelIndex& i, const QVariant& valor, int papel) override
    {
        if (!marcavel(i) || papel != Qt::CheckStateRole || !editavel)
            return false;
        ClientDataSet* cd = dados();
        // A click on another row first posts the current row and moves the cursor. If either step
        // fails, the click is refused and the box keeps its old state.
        if (i.row() != cd->recNo() && (!gravaPendente() || !cd->setRecNo(i.row())))
            return false;
        // The dataset is edited on the cursor row, which the previous step made equal to i.row().
        cd->setValue(colunaDe(i.column()), flag(valor.toInt() == Qt::Checked));
        return true;
    }

    // Grava a linha em edição; falso quando o servidor recusou (já mostrado).
    bool gravaPendente()
    {
        // A dataset not in edit mode returns true without contacting the server.
        return !dados()->emEdicao() || dados()->post();
    }
};

// Static so its result can be built before the object exists and handed to the TCadastro
// constructor.
DeclaracaoCadastro TCadUsuarios::declaracaoTela()
{
    DeclaracaoCadastro d;
    d.classe = QStringLiteral("TCadUsuarios");
    d.titulo = QStringLiteral("Cadastro de Usuários");
    d.catalogo = QStringLiteral("Usuários");
    d.consultaLista = QStringLiteral("select * from usuarios");
    d.tabelaProximo = QStringLiteral("USUARIOS");
    d.chaveProximo = kId;
    d.primeiroCampo = kNome;
    d.colunaConsultaInicial = kNome;
    d.campos = {campo(kNome, QStringLiteral("Login"), true, 30)};
    d.lista = {col(kId, QStringLiteral("Código"), 10), col(kNome, QStringLiteral("Usuário"), 30)};
    d.exclusaoLinha1 = QStringLiteral("Confirma Exclusão do Usuário:");
    d.exclusaoColuna2 = kId;
    d.exclusaoColuna3 = kNome;
    return d;
}

TCadUsuarios::TCadUsuarios(QWidget* parent)
    : TCadastro(declaracaoTela(), Dados2()->CDUsuario, parent), m_permissoes(Dados2()->CDPermissao)
{
    setObjectName(QStringLiteral("CadUsuarios"));
    setWindowIcon(QIcon(QStringLiteral(":/imagens/usuarios.png")));
    // The login editor is created from the declaration's kNome field. This cast expects its focus
    // target to be a QLineEdit.
    EdtLogin = qobject_cast<QLineEdit*>(editor(kNome)->alvoFoco());
    EdtLogin->setObjectName(QStringLiteral("EdtLogin"));
    forcaMaiusculas(EdtLogin);
    montaSenha();
    montaGradePermissoes();
    resize(640, 600);
}

// "Senha" ao lado de "Login", no mesmo feitio dos campos da tela.
void TCadUsuarios::montaSenha()
{
    EdtSenha = new QLineEdit(paginaPrincipal());
    EdtSenha->setObjectName(QStringLiteral("EdtSenha"));
    EdtSenha->setEchoMode(QLineEdit::Password);
    // Copies the login width once, at construction; later resizes of EdtLogin are not followed.
    EdtSenha->setFixedWidth(EdtLogin->width());
    forcaMaiusculas(EdtSenha);
    EdtSenha->installEventFilter(this);
    auto* rotulo = new QLabel(QStringLiteral("Senha"), paginaPrincipal());
    rotulo->setBuddy(EdtSenha);
    auto* celula = new QVBoxLayout;
    celula->setSpacing(2);
    celula->addWidget(rotulo);
    celula->addWidget(EdtSenha);
    // Expects cell (0,0) of the field grid to hold a horizontal layout whose last item is the
    // right-hand filler. With items (Login, filler), the count is 2 and the password cell goes in
    // at index 1.
    auto* linha = qobject_cast<QHBoxLayout*>(gradeCampos()->itemAtPosition(0, 0)->layout());
    linha->insertLayout(linha->count() - 1, celula); // antes da sobra à direita
}

// As entradas do catálogo numa grade que cresce com a janela e rola.
void TCadUsuarios::montaGradePermissoes()
{
    m_modeloPermissoes = new ModeloPermissoes(m_permissoes, {col(QStringLiteral("cadastro"), QStringLiteral("Descrição"), 25),
                                                             col(QStringLiteral("acesso"), QStringLiteral("Acesso")),
                                                             col(QStringLiteral("modificacao"), QStringLiteral("Modificar"))},
                                              this);
    GridPermissoes = new GradeEdicao(paginaPrincipal());
    GridPermissoes->setObjectName(QStringLiteral("GridPermissoes"));
    GridPermissoes->setModel(m_modeloPermissoes);
    // No text editor opens; the flags change only through the check boxes and setData.
    GridPermissoes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ajustaLargurasColunas(GridPermissoes);
    GridPermissoes->horizontalHeader()->setStretchLastSection(false);
    // Only the description column stretches; Acesso and Modificar keep the widths from
    // ajustaLargurasColunas.
    GridPermissoes->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    GridPermissoes->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    GridPermissoes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(GridPermissoes->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& atual) {
                // The dataset cursor follows the grid only if the pending row posted. On refusal
                // it stays on the refused row, so the edit is not lost.
                if (atual.isValid() && atual.row() != m_permissoes->recNo() && m_modeloPermissoes->gravaPendente())
                    m_permissoes->setRecNo(atual.row());
            });

    poeGradeAbaixoDosCampos(QStringLiteral("Direitos"), GridPermissoes);
}

void TCadUsuarios::aoMostrar()
{
    // Opened only if closed; aoAbrirManutencao reopens it with a per-user query.
    if (!m_permissoes->isOpen())
        m_permissoes->open();
}

// A lista de usuários é sempre relida do banco ao mostrar.
void TCadUsuarios::abreLista()
{
    // Close then open forces a fresh query instead of reusing rows already fetched.
    dados()->close();
    dados()->open();
}

void TCadUsuarios::showEvent(QShowEvent* evento)
{
    TCadastro::showEvent(evento);
    // Checked on every show, so a change in modificacao() applies the next time the screen
    // appears.
    m_modeloPermissoes->editavel = modificacao() == QLatin1String("S");
}

void TCadUsuarios::aoIncluir()
{
    m_permissoes->close(); // o usuário novo ainda não tem direitos
    EdtSenha->clear();
}

void TCadUsuarios::aoAbrirManutencao()
{
    m_permissoes->close();
    m_permissoes->setCommandText(TDados2::selecaoPermissoes(dados()->value(kId).toInt())
                                 + QStringLiteral(" order by cadastro"));
    m_permissoes->open();
    m_permissoes->first();
    EdtSenha->clear();
}

void TCadUsuarios::aoCancelar()
{
    m_permissoes->cancel();
    EdtSenha->clear();
}

bool TCadUsuarios::antesGravar()
{
    if (!m_modeloPermissoes->gravaPendente())
        return false;
    // The field is never filled from the database, so every save, including edits, needs the
    // password typed again.
    if (EdtSenha->text().isEmpty()) {
        mostraMensagem(tituloErro(), {QStringLiteral("Senha Não Informada!")}, this);
        EdtSenha->setFocus();
        return false;
    }
    QString erroBanco;
    // A new row passes -1; a saved row passes its own id to nomeUsuarioEmUso.
    const int idAtual = dados()->state() == ClientDataSet::Estado::Insercao ? -1 : dados()->value(kId).toInt();
    if (nomeUsuarioEmUso(EdtLogin->text(), idAtual, &erroBanco)) {
        mostraAtencao(textoUsuarioJaCadastrado(), EdtLogin);
        return false;
    }
    // A false result with erroBanco filled means the query failed, not that the name is free, so
    // the save stops.
    if (!erroBanco.isEmpty()) {
        dados()->reporta(erroBanco);
        return false;
    }
    const QString guardada = formaGuardadaSenha(EdtSenha->text());
    // An empty stored form is treated as a failure and nothing is written.
    if (guardada.isEmpty()) {
        mostraMensagem(tituloErro(), {QStringLiteral("Não foi possível gerar a senha. Tente novamente.")}, this);
        return false;
    }
    // Refused without a message here.
    if (!Dados2()->senhaCabe(guardada))
        return false;
    dados()->setValue(QStringLiteral("senha"), guardada);
    return true;
}

// Gravado o usuário, ele recebe as entradas do catálogo que ainda não tem.
bool TCadUsuarios::gravaLinha()
{
    if (!TCadastro::gravaLinha())
        return false; // recusado e já mostrado; continua em edição
    // The id is read before refresh, which may move the cursor; locate brings it back to the saved
    // user.
    const int id = dados()->value(kId).toInt();
    // Runs only after the user row is in the database, so the new user can receive its permission
    // rows.
    Dados2()->CriaPermissoes();
    dados()->refresh();
    dados()->locate(kId, id);
    return true;
}

void TCadUsuarios::depoisGravar()
{
    EdtSenha->clear();
}

// Direitos e usuário saem juntos ou nenhum sai.
bool TCadUsuarios::excluiLinha()
{
    // A row still being inserted exists only locally, so cancelling it is the whole deletion.
    if (dados()->state() == ClientDataSet::Estado::Insercao) {
        dados()->cancel(); // ainda não está no banco
        return true;
    }
    const int id = dados()->value(kId).toInt();
    // Pending edits on both datasets are dropped before the rows are removed.
    m_permissoes->cancel();
    dados()->cancel();
    bool removeu = false;
    QString erro;
    // Inside the joint write, permissions are deleted by SQL first and then the user row. Any
    // false return makes the whole call fail.
    const bool ok = gravaJuntas(Dados()->Conexao(), {dados()}, [&] {
        QSqlQuery q(Dados()->Conexao());
        q.prepare(QStringLiteral("delete from permissoes where id_usuario=?"));
        q.addBindValue(id);
        if (!q.exec()) {
            dados()->reporta(ClientDataSet::textoErroSql(q.lastError()));
            return false;
        }
        // Recorded because, if the transaction fails after this point, the local row is gone while
        // the server still has the user.
        removeu = dados()->remove();
        return removeu;
    }, &erro);
    if (!ok) {
        if (removeu)
            dados()->refresh(); // desfeito no servidor: o usuário volta à lista
        if (!erro.isEmpty())
            dados()->reporta(erro);
        return false;
    }
    // Re-read so the grid drops the rows deleted with the user.
    m_permissoes->refresh();
    return true;
}

void TCadUsuarios::closeEvent(QCloseEvent* evento)
{
    TCadastro::closeEvent(evento);
    // Only when the base class accepted the close, the pending permission row is posted. The
    // result is not checked.
    if (evento->isAccepted())
        m_modeloPermissoes->gravaPendente();
}

// "Senha" anda como os demais campos: Enter e seta para baixo seguem, seta para cima volta.
bool TCadUsuarios::eventFilter(QObject* alvo, QEvent* evento)
{
    if (alvo == EdtSenha && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        // Enter and Down move forward; Up, below, moves back, like the other fields.
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter || tecla == Qt::Key_Down) {
            focusNextChild();
            return true;
        }
        if (tecla == Qt::Key_Up) {
            focusPreviousChild();
            return true;
        }
    }
    return TCadastro::eventFilter(alvo, evento);
}
