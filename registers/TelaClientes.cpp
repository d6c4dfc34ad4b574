/*
 * Client registration screen built on TCadastro from a declaration of fields, list columns and
 * delete prompt. The city field is read-only and gets a magnifier button. The button or F1 opens
 * the city search, and on return the chosen city's name, id and, if it has one, CEP are written
 * into the record being edited. F5 runs, after confirmation, a batch that links clients to the
 * city table, with the pages disabled and closing refused while it runs.
 */
#include "registers/TelaClientes.h"
#include "ui/ConstrutoresCampos.h"
#include "core/ClientDataSet.h"
#include "ui/Comandos.h"
#include "core/DadosTabelas.h"
#include "ui/TelaConfirmacao.h"
#include "registers/TelaPesquisaCidade.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QShortcut>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

namespace {
// Builds the declaration TCadastro uses for table, list query, next-key lookup, editors, list
// columns and delete prompt.
DeclaracaoCadastro declaracaoClientes()
{
    DeclaracaoCadastro d;
    d.classe = QStringLiteral("TCadClientes");
    d.titulo = QStringLiteral("Cadastro de Clientes");
    d.catalogo = QStringLiteral("Cadastro Clientes");
    d.nomeCurto = QStringLiteral("Cliente");
    d.consultaLista = QStringLiteral("select * from clientes order by razao");
    d.tabelaProximo = QStringLiteral("CLIENTES");
    d.chaveProximo = QStringLiteral("ID_CLIENTE");
    d.primeiroCampo = QStringLiteral("RAZAO");
    d.colunaConsultaInicial = QStringLiteral("RAZAO");
    d.exclusaoLinha1 = QStringLiteral("Confirma Exclusão do Cliente:");
    d.exclusaoColuna2 = QStringLiteral("ID_CLIENTE");
    d.exclusaoColuna3 = QStringLiteral("RAZAO");

    // Read-only, so only the city search changes this field.
    CampoTela cidade = campo("CIDADE", "Cidade", true, 34);
    cidade.somenteLeitura = true;
    CampoTela observacoes = campo("OBSERVACAO", "Observações");
    observacoes.tipo = TipoEditor::Memo;
    d.campos = {campo("RAZAO", "Razão Social", true, 50),
                campo("ENDERECO", "Endereço", true, 44), campo("NUMERO", "Nº", false, 7),
                campo("BAIRRO", "Bairro", false, 28),
                cidade, campo("UF", "UF", false, 3), campo("CEP", "CEP", false),
                campo("CONTATO", "Contato", true, 30), campo("EMAIL", "E-Mail", false, 40),
                campo("CNPJ", "CNPJ"), campo("INSCRICAO", "Inscrição Estadual", false, 20),
                campo("FONE", "Telefone"), campo("FAX", "Fax", false), campo("CELULAR", "Celular", false),
                observacoes,
                opcoes("PEDAGIO", "Pedágio:", {{QStringLiteral("Sim"), QStringLiteral("S")},
                                               {QStringLiteral("Não"), QStringLiteral("N")}}, true),
                opcoes("PERIODO", "Período:", {{QStringLiteral("Quinzenal"), QStringLiteral("Q")},
                                               {QStringLiteral("Mensal"), QStringLiteral("M")}}, false)};
    d.lista = {{QStringLiteral("ID_CLIENTE"), QStringLiteral("Código"), 7},
               {QStringLiteral("RAZAO"), QStringLiteral("Razão Social"), 34},
               {QStringLiteral("CIDADE"), QStringLiteral("Cidade"), 20},
               {QStringLiteral("FONE"), QStringLiteral("Telefone"), 13},
               {QStringLiteral("CELULAR"), QStringLiteral("Celular"), 13},
               {QStringLiteral("FAX"), QStringLiteral("Fax"), 13},
               {QStringLiteral("ENDERECO"), QStringLiteral("Endereço"), 30},
               {QStringLiteral("BAIRRO"), QStringLiteral("Bairro"), 18},
               {QStringLiteral("UF"), QStringLiteral("UF"), 3},
               {QStringLiteral("CEP"), QStringLiteral("CEP"), 10},
               {QStringLiteral("CNPJ"), QStringLiteral("CNPJ"), 18},
               {QStringLiteral("INSCRICAO"), QStringLiteral("Inscrição"), 14},
               {QStringLiteral("EMAIL"), QStringLiteral("E-Mail"), 25},
               {QStringLiteral("CONTATO"), QStringLiteral("Contato"), 20}};
    return d;
}
}

RF_TELA(TCadClientes)

TCadClientes::TCadClientes(QWidget* parent) : TCadastro(declaracaoClientes(), parent)
{
    // Needs the editors TCadastro has already built, since it looks up the CIDADE editor.
    montaCampoCidade();
    auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    // WidgetWithChildrenShortcut makes F5 act only while focus is inside this screen.
    f5->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f5, &QShortcut::activated, this, &TCadClientes::atualizaCidades);
    resize(900, 560);
}

void TCadClientes::montaCampoCidade()
{
    // The CIDADE editor's widget, expected to be a QLineEdit.
    m_cidade = qobject_cast<QLineEdit*>(editor(QStringLiteral("CIDADE"))->widget());
    // Fundo de campo só de leitura: a cidade vem da pesquisa.
    m_cidade->setStyleSheet(QStringLiteral("QLineEdit { background: #eef1f5; }"));
    auto* caixa = new QWidget(paginaPrincipal());
    m_figuraCidade = new QToolButton(caixa);
    m_figuraCidade->setObjectName(QStringLiteral("FiguraCidade"));
    m_figuraCidade->setIcon(iconeLupa());
    m_figuraCidade->setAutoRaise(true);
    m_figuraCidade->setCursor(Qt::PointingHandCursor);
    m_figuraCidade->setToolTip(QStringLiteral("Pesquisar Cidade (F1)"));
    // NoFocus keeps the button out of the Tab order, so Tab from the city field goes to the next
    // field.
    m_figuraCidade->setFocusPolicy(Qt::NoFocus);
    // The grid layout returns the old item for the city box, deleted here. The box then moves into
    // caixa, which takes its place.
    delete gradeCampos()->replaceWidget(m_cidade, caixa);
    auto* l = new QHBoxLayout(caixa);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    l->addWidget(m_cidade);
    l->addWidget(m_figuraCidade);
    connect(m_figuraCidade, &QToolButton::clicked, this, &TCadClientes::escolheCidade);
}

void TCadClientes::escolheCidade()
{
    {
        // The dialog is destroyed at the end of this block; the choice is then read from
        // QCidade(), which outlives it.
        TfrmPesquisaCidade pesquisa(this);
        pesquisa.exec();
    }
    aplicaCidadeEscolhida();
    // After a city is picked, focus goes to NUMERO with the cursor at its end.
    if (EditorCampo* numero = editor(QStringLiteral("NUMERO"))) {
        numero->alvoFoco()->setFocus();
        // Continua-se digitando depois do que já está no campo.
        if (auto* caixa = qobject_cast<QLineEdit*>(numero->alvoFoco()))
            caixa->end(false);
    }
}

void TCadClientes::aplicaCidadeEscolhida()
{
    const Cidade* cidade = QCidade().linhaAtual();
    // Sem linha em edição (só consulta) não há o que mudar, e nada se diz.
    if (!CidadeSelecionada() || !cidade || !dados()->emEdicao())
        return;
    // The name and ID_CIDADE are written together, so the record points at the city row.
    dados()->setValue(QStringLiteral("CIDADE"), cidade->descricao);
    dados()->setValue(QStringLiteral("ID_CIDADE"), cidade->id);
    // A UF é digitada pelo usuário; o CEP só muda se a cidade tem um CEP geral.
    if (!cidade->cep.trimmed().isEmpty())
        dados()->setValue(QStringLiteral("CEP"), cidade->cep);
}

void TCadClientes::atualizaCidades()
{
    // Ignores F5 while a batch runs or when modificacao() is not "S".
    if (m_loteRodando || modificacao() != QLatin1String("S"))
        return;
    if (dados()->emEdicao()) {
        mostraAtencao(QStringLiteral("É Necessário Gravar ou Cancelar!"));
        return;
    }
    if (!confirma(QStringLiteral("CIDADES"), QStringLiteral("Deseja Atualizar Cidades"), QStringLiteral("dos Clientes ?"),
                  this))
        return;
    m_loteRodando = true;
    // Grid repainting is off for the whole batch.
    grade()->setUpdatesEnabled(false);
    // A tela fica parada enquanto o lote anda; o restante da aplicação continua respondendo.
    paginas()->setEnabled(false);
    // The callback pumps events on every call and always returns true. Closing and a second F5 can
    // arrive in the meantime, which m_loteRodando refuses.
    m_ultimoLote = vinculaCidadesClientes(*dados(), Dados()->Conexao(), [] {
        QApplication::processEvents();
        return true;
    });
    // Restores in reverse order of the setup above.
    paginas()->setEnabled(true);
    grade()->setUpdatesEnabled(true);
    m_loteRodando = false;
}

bool TCadClientes::eventFilter(QObject* alvo, QEvent* evento)
{
    // F1 opens the search only when the key comes from the city box.
    if (alvo == m_cidade && evento->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(evento)->key() == Qt::Key_F1) {
        escolheCidade();
        return true;
    }
    return TCadastro::eventFilter(alvo, evento);
}

void TCadClientes::closeEvent(QCloseEvent* evento)
{
    // Fechar no meio do lote liberaria a tela com o laço ainda rodando.
    if (m_loteRodando) {
        // Closing is refused while the batch runs; the user must wait for it to end.
        evento->ignore();
        return;
    }
    TCadastro::closeEvent(evento);
}
