/*
 * Screen for entry records in lcto_entradas, built on TCadastro. declaracaoTela declares the
 * fields, list columns and lookups. The constructor adds a duplicate button, a save-and-print
 * button, a clear-payment button and a plate search button, then restores the tab order. Each time
 * the window is shown, the auxiliary datasets are opened or refreshed and the combo lists filled;
 * outside editing, the list is also sorted by RPS and moved to its last row, and fine-grained
 * rights enable or disable controls. While editing, field-exit hooks derive MES_ANO, VALOR_PAGO,
 * client name and city, and ID_PLACA. The rights reader and the print destination live in
 * function-local statics shared by every instance.
 */
#include "operations/TelaLctoEntradas.h"
#include "ui/Comandos.h"
#include "core/DadosTabelas.h"
#include "core/Funcoes.h"
#include "core/Permissoes.h"
#include "ui/TelaConfirmacao.h"
#include "ui/TelaMensagem.h"
#include "operations/RegrasEntradas.h"
#include "operations/RelatorioCopiaEntrada.h"
#include "registers/ApoioCadastros.h"
#include "ui/ConstrutoresCampos.h"
#include "ui/DialogoPesquisa.h"
#include "registers/PesquisasRelatorio.h"
#include "reports/engine/PreRenderizador.h"
#include "reports/engine/PreviaRelatorio.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>

namespace {
const QString kTela = QStringLiteral("LctoEntrada");
const QString kChave = QStringLiteral("ID_LCTO_ENTRADA");
const QString kQuitacao = QStringLiteral("Quitação Entradas");
const QString kIncluir = QStringLiteral("Lançamento Entradas - Incluir");

// The function-local static is built on first use and shared by every screen; it starts as
// Permissoes::modificacaoDe.
std::function<QString(const QString&)>& leitorDireitoFino()
{
    static std::function<QString(const QString&)> leitor = &Permissoes::modificacaoDe;
    return leitor;
}

QString direitoFino(const QString& entrada)
{
    return leitorDireitoFino()(entrada);
}

// Starts empty; imprimeCopia checks it and opens the preview when it is unset.
std::function<void(const rel::Documento&)>& destinoCopia()
{
    static std::function<void(const rel::Documento&)> destino;
    return destino;
}

// Copies the report lookup's list declaration and only changes the window title.
DeclaracaoPesquisa comTitulo(CadastroPesquisa cadastro, const char* titulo)
{
    DeclaracaoPesquisa p = pesquisaRelatorio(cadastro).lista;
    p.tituloJanela = QString::fromUtf8(titulo);
    return p;
}

// The lookup is keyed and described by PLACA1, so the chosen key is the plate text itself, which
// escolherPlaca writes straight into PLACA.
DeclaracaoPesquisa veiculos()
{
    DeclaracaoPesquisa p;
    p.nomeCurto = QStringLiteral("Veiculo");
    p.chave = QStringLiteral("PLACA1");
    p.descricao = QStringLiteral("PLACA1");
    p.tituloJanela = QStringLiteral("Veiculos");
    p.colunas = {col("PLACA1", "Placa 1", 10), col("ESPECIE_TIPO", "Espécie/Tipo", 24), col("TIPO", "Tipo", 16)};
    p.ordem = {QStringLiteral("PLACA1")};
    return p;
}

// Põe `extra` ao lado do editor, na mesma célula da grade de campos.
void poeAoLado(QGridLayout* grade, QWidget* editor, QWidget* extra)
{
    // The wrapper gets the editor's parent so it sits on the same page as the editor.
    auto* caixa = new QWidget(editor->parentWidget());
    auto* linha = new QHBoxLayout(caixa);
    linha->setContentsMargins(0, 0, 0, 0);
    linha->setSpacing(4);
    // replaceWidget hands back the old layout item, which the layout no longer owns and so is
    // deleted here; the editor is then re-added inside the row. The stretch keeps editor and
    // button packed to the left.
    delete grade->replaceWidget(editor, caixa);
    linha->addWidget(editor);
    linha->addWidget(extra);
    linha->addStretch();
}

// Null for a missing editor or for an editor whose widget is not a QComboBox, so callers must
// check the result.
QComboBox* caixaLista(EditorCampo* editor)
{
    return editor ? qobject_cast<QComboBox*>(editor->widget()) : nullptr;
}
}

void TCadLctoEntradas::defineLeitorDireitoFino(std::function<QString(const QString&)> leitor)
{
    // An empty function puts back the default reader, so direitoFino always has something to call.
    leitorDireitoFino() = leitor ? std::move(leitor) : &Permissoes::modificacaoDe;
}

void TCadLctoEntradas::defineDestinoCopia(std::function<void(const rel::Documento&)> destino)
{
    // Passing an empty function clears the destination and sends copies back to the preview.
    destinoCopia() = std::move(destino);
}

DeclaracaoCadastro TCadLctoEntradas::declaracaoTela()
{
    DeclaracaoCadastro d;
    d.classe = QStringLiteral("TCadLctoEntradas");
    d.titulo = QStringLiteral("Lançamento Entradas");
    d.catalogo = QStringLiteral("Lançamento Entradas");
    d.nomeCurto = kTela;
    d.consultaLista = QStringLiteral("select * from lcto_entradas order by rps");
    d.tabelaProximo = QStringLiteral("LCTO_ENTRADAS");
    d.chaveProximo = kChave;
    d.primeiroCampo = QStringLiteral("DATA_LANCAMENTO");
    d.colunaConsultaInicial = QStringLiteral("RPS");

    const DeclaracaoPesquisa grupos = comTitulo(CadastroPesquisa::GruposClientes, "Grupos de Clientes");
    const DeclaracaoPesquisa motoristas = comTitulo(CadastroPesquisa::Motoristas, "Motoristas");
    const DeclaracaoPesquisa clientes = comTitulo(CadastroPesquisa::Clientes, "Clientes");
    d.campos = {
        campo("DATA_LANCAMENTO", "Data"),
        campo("MES_ANO", "Mês/Ano", false),
        campo("RPS", "RPS", false, 10),
        campo("NOTA_FISCAL", "Nota Fiscal", false, 14),
        campoPesquisa(QStringLiteral("ID_GRUPO"), QStringLiteral("Grupo Cliente"), grupos),
        campoPesquisa(QStringLiteral("ID_MOTORISTA"), QStringLiteral("Motorista"), motoristas),
        campo("PLACA", "Placa", true, 10),
        lista("TIPO_VEICULO", "Tipo Veículo",
              {"Simples", "Trucada", "Bitrem", "Simples Terceiro", "Trucada Terceiro", "Câmara Fria", "Seider"}, 18,
              false, false),
        campo("VALOR", "Valor R$"),
        campo("VALOR_PAGO", "Valor Pago", false),
        campo("DATA_PAGAMENTO", "Data Pagamento", false),
        campoPesquisa(QStringLiteral("ID_REMETENTE"), QStringLiteral("Remetente"), clientes),
        campo("NOME_REMETENTE", "Nome", true, 40),
        campo("CIDADE_REMETENTE", "Cidade", false, 30),
        campoPesquisa(QStringLiteral("ID_DESTINATARIO"), QStringLiteral("Destinatário"), clientes),
        campo("NOME_DESTINATARIO", "Nome", true, 40),
        campo("CIDADE_DESTINATARIO", "Cidade", false, 30),
        lista("TIPO", "Tipo/Descrição", {}, 36),
        lista("ID_TIPO_CARGA", "Tipo de Carga", {}, 26, false, false),
        campo("OBSERVACOES", "Observação", true, 50),
        opcoes("SITUACAO", "Situação", {{"Atrasado", "A"}, {"Perdido", "P"}, {"Efetivado", "E"}}),
    };

    // Computed column: the row's ID_PLACA is matched against ID_VEICULO in Veiculo to show its
    // PLACA1. A null ID gives an empty cell.
    ColunaLista placaDoVeiculo = col("", "Placa", 9);
    placaDoVeiculo.calculada = [](int linha) {
        const QVariant id = Dados()->cd(kTela)->valueAt(linha, QStringLiteral("ID_PLACA"));
        if (id.isNull())
            return QString();
        return Dados()->cd(QStringLiteral("Veiculo"))
            ->procura(QStringLiteral("ID_VEICULO"), id, QStringLiteral("PLACA1"))
            .toString();
    };
    d.lista = {col("ID_LCTO_ENTRADA", "Lanc.", 7),
               col("DATA_LANCAMENTO", "Data", 10),
               col("DATA_PAGAMENTO", "Dt.Pagto", 10),
               col("RPS", "RPS", 8),
               col("TIPO", "Tipo/Descrição", 24),
               col("VALOR", "Valor", 12),
               colunaDescricao(QStringLiteral("Motorista"), 24, kTela, QStringLiteral("ID_MOTORISTA"), motoristas),
               placaDoVeiculo,
               colunaDescricao(QStringLiteral("Grupo"), 20, kTela, QStringLiteral("ID_GRUPO"), grupos),
               col("NOME_REMETENTE", "Remetente", 26),
               col("CIDADE_REMETENTE", "Cidade Rem.", 18),
               col("NOME_DESTINATARIO", "Destinatário", 26),
               col("CIDADE_DESTINATARIO", "Cidade Dest.", 18),
               col("SITUACAO", "Sit.", 4),
               col("PLACA", "Placa", 9)};
    // A confirmação fala em "Acerto", como os usuários sempre a viram.
    d.exclusaoLinha1 = QStringLiteral("Confirma Exclusão do Acerto:");
    d.exclusaoColuna2 = kChave;
    return d;
}

// montaExtras must run before ordenaTabulacao, because poeAoLado moves the date and plate editors
// into new wrappers, which pushes them to the end of the focus chain.
TCadLctoEntradas::TCadLctoEntradas(QWidget* parent) : TCadastro(declaracaoTela(), parent)
{
    montaExtras();
    ordenaTabulacao();
    resize(980, 640);
}

void TCadLctoEntradas::montaExtras()
{
    m_duplicar = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogNewFolder),
                                 QStringLiteral("Duplicar Lançamento"), barraAcesso());
    m_duplicar->setObjectName(QStringLiteral("DuplicarLancamento"));
    connect(m_duplicar, &QPushButton::clicked, this, &TCadLctoEntradas::duplicar);
    // The button is only placed when the access bar's layout is a QHBoxLayout. Index 1 puts it
    // right after the bar's first widget.
    if (auto* barra = qobject_cast<QHBoxLayout*>(barraAcesso()->layout()))
        barra->insertWidget(1, m_duplicar);

    m_gravarImprimir = new QPushButton(QIcon(QStringLiteral(":/imagens/imprimir.png")), QString(), this);
    m_gravarImprimir->setObjectName(QStringLiteral("GravarImprimir"));
    m_gravarImprimir->setToolTip(QStringLiteral("Gravar e imprimir a cópia do lançamento"));
    connect(m_gravarImprimir, &QPushButton::clicked, this, &TCadLctoEntradas::gravarEImprimir);
    barraManutencao()->insertWidget(1, m_gravarImprimir);

    // NoFocus keeps the helper buttons out of the Enter/Tab chain that ordenaTabulacao rebuilds.
    m_limpar = new QPushButton(QStringLiteral("(Limpar)"), paginaPrincipal());
    m_limpar->setObjectName(QStringLiteral("Limpar"));
    m_limpar->setFocusPolicy(Qt::NoFocus);
    connect(m_limpar, &QPushButton::clicked, this, &TCadLctoEntradas::limparPagamento);
    poeAoLado(gradeCampos(), editor(QStringLiteral("DATA_PAGAMENTO"))->widget(), m_limpar);

    m_buscaPlaca = new QToolButton(paginaPrincipal());
    m_buscaPlaca->setObjectName(QStringLiteral("BuscaPlaca"));
    m_buscaPlaca->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    m_buscaPlaca->setToolTip(QStringLiteral("Veiculos"));
    m_buscaPlaca->setFocusPolicy(Qt::NoFocus);
    connect(m_buscaPlaca, &QToolButton::clicked, this, &TCadLctoEntradas::escolherPlaca);
    poeAoLado(gradeCampos(), editor(QStringLiteral("PLACA"))->widget(), m_buscaPlaca);
}

// Os editores mudados de caixa vão para o fim da cadeia de foco: a ordem de
// Enter e Tab volta a ser a da declaração.
void TCadLctoEntradas::ordenaTabulacao()
{
    // Chains the focus targets two at a time in declaration order. For fields A, B and C it calls
    // setTabOrder(A, B) and then setTabOrder(B, C).
    QWidget* anterior = nullptr;
    for (const CampoTela& c : declaracao().campos) {
        QWidget* atual = editor(c.coluna)->alvoFoco();
        if (anterior)
            setTabOrder(anterior, atual);
        anterior = atual;
    }
}

void TCadLctoEntradas::showEvent(QShowEvent* evento)
{
    TCadastro::showEvent(evento);
    // Skipped while a row is being edited, so showing the window again does not move away from
    // unsaved changes.
    if (dados()->emEdicao())
        return;
    ordenarPor(QStringLiteral("RPS"));
    dados()->last();
    aplicaDireitosFinos();
}

void TCadLctoEntradas::aoMostrar()
{
    // These datasets must be open before preencheListas, the computed list columns and the
    // field-exit lookups read them.
    abreOuAtualiza(QStringLiteral("GrupoCliente"), QStringLiteral("select * from grupos_clientes order by descricao"));
    abreOuAtualiza(QStringLiteral("Motorista"), QStringLiteral("select * from motoristas order by nome"));
    abreOuAtualiza(QStringLiteral("Veiculo"), QStringLiteral("select * from veiculos order by placa1"));
    abreOuAtualiza(QStringLiteral("TipoCarga"), QStringLiteral("select * from tipo_carga order by descricao"));
    abreOuAtualiza(QStringLiteral("Cliente"), QStringLiteral("select * from clientes order by razao"));
    abreOuAtualiza(QStringLiteral("TipoEntrada"), QStringLiteral("select * from tipos_entradas order by descricao"));
    preencheListas();
}

void TCadLctoEntradas::preencheListas()
{
    // Silently skips a missing combo or dataset. Each item shows the texto column and stores the
    // valor column as its data. Index -1 leaves nothing selected until a row is loaded.
    const auto preenche = [](QComboBox* caixa, const ClientDataSet* cd, const QString& texto, const QString& valor) {
        if (!caixa || !cd)
            return;
        // Sem sinais: encher a lista não é digitação do usuário.
        const QSignalBlocker bloqueio(caixa);
        caixa->clear();
        for (int linha = 0; linha < cd->recordCount(); ++linha)
            caixa->addItem(cd->valueAt(linha, texto).toString(), cd->valueAt(linha, valor).toString());
        caixa->setCurrentIndex(-1);
    };
    const QString descricao = QStringLiteral("DESCRICAO");
    // For TIPO both the shown text and the stored value are DESCRICAO. ID_TIPO_CARGA shows the
    // description but stores the ID as text.
    preenche(caixaLista(editor(QStringLiteral("TIPO"))), Dados()->cd(QStringLiteral("TipoEntrada")), descricao, descricao);
    preenche(caixaLista(editor(QStringLiteral("ID_TIPO_CARGA"))), Dados()->cd(QStringLiteral("TipoCarga")), descricao,
             QStringLiteral("ID_TIPO_CARGA"));
}

bool TCadLctoEntradas::quitacaoPermitida() const
{
    // Only an explicit "N" denies settling payment. Any other value, an empty one included, allows
    // it.
    return direitoFino(kQuitacao) != QLatin1String("N");
}

bool TCadLctoEntradas::podeIncluir() const
{
    // Either the general "S" right or an "S" on the specific include entry is enough.
    return modificacao() == QLatin1String("S") || direitoFino(kIncluir) == QLatin1String("S");
}

void TCadLctoEntradas::aplicaDireitosFinos()
{
    // Duplicate and save-and-print follow the general right only. The payment fields and the clear
    // button follow the settlement right.
    const bool modifica = modificacao() == QLatin1String("S");
    m_duplicar->setEnabled(modifica);
    m_gravarImprimir->setEnabled(modifica);
    const bool quitacao = quitacaoPermitida();
    editor(QStringLiteral("DATA_PAGAMENTO"))->widget()->setEnabled(quitacao);
    editor(QStringLiteral("VALOR_PAGO"))->widget()->setEnabled(quitacao);
    m_limpar->setEnabled(quitacao);
    botao(QStringLiteral("Incluir"))->setEnabled(podeIncluir());
}

// Sem o direito de modificação, os botões de gravação e a página só ficam
// habilitados enquanto há uma linha nova.
void TCadLctoEntradas::habilitaManutencao(bool habilita)
{
    // A user with the general right keeps the controls as the base class leaves them. Without it,
    // the maintenance controls follow the flag passed in: on while a row is being included, off
    // after save, cancel or delete.
    if (modificacao() == QLatin1String("S"))
        return;
    for (const char* nome : {"Gravar", "Cancelar", "Excluir"})
        botao(QLatin1String(nome))->setEnabled(habilita);
    m_gravarImprimir->setEnabled(habilita);
    paginaPrincipal()->setEnabled(habilita);
}

void TCadLctoEntradas::aoIncluir()
{
    // New rows start dated today. MES_ANO is derived later by aoSairCampo, when the user leaves
    // the date field.
    dados()->setValue(QStringLiteral("DATA_LANCAMENTO"), QDate::currentDate());
    habilitaManutencao(true);
}

bool TCadLctoEntradas::antesGravar()
{
    // Returning false stops the save. The warning takes the focus to the cargo-type combo.
    if (dados()->value(QStringLiteral("ID_TIPO_CARGA")).isNull()) {
        mostraAtencao(QStringLiteral("Informe o Tipo de Carga!"), editor(QStringLiteral("ID_TIPO_CARGA"))->alvoFoco());
        return false;
    }
    return true;
}

void TCadLctoEntradas::depoisGravar()
{
    habilitaManutencao(false);
}

void TCadLctoEntradas::aoCancelar()
{
    habilitaManutencao(false);
}

bool TCadLctoEntradas::excluiLinha()
{
    // Controls are locked again only after the base deletion succeeds. A refused deletion leaves
    // them as they were.
    if (!TCadastro::excluiLinha())
        return false;
    habilitaManutencao(false);
    return true;
}

QStringList TCadLctoEntradas::linhasExclusao() const
{
    // The first line is the entry number. The second joins the entry date with that number through
    // dataEDescricao.
    const QString numero = dados()->value(kChave).toString();
    return {numero, dataEDescricao(dados()->value(QStringLiteral("DATA_LANCAMENTO")), numero)};
}

void TCadLctoEntradas::aoSairCampo(const QString& coluna)
{
    // Derivations run only while editing, so tabbing through a row that is only being browsed
    // writes nothing.
    if (!dados()->emEdicao())
        return;
    if (coluna == QLatin1String("DATA_LANCAMENTO")) {
        const QString mesAno = Entradas::mesAno(dados()->value(coluna).toDate());
        // An empty result leaves MES_ANO as it was.
        if (!mesAno.isEmpty())
            dados()->setValue(QStringLiteral("MES_ANO"), mesAno);
    } else if (coluna == QLatin1String("VALOR")) {
        const QVariant pago = dados()->value(QStringLiteral("VALOR_PAGO"));
        // Entradas::valorPagoPadrao picks the paid value from VALOR and the current VALOR_PAGO. It
        // is written only when it differs, so an unchanged value is not set again.
        const QVariant novo = Entradas::valorPagoPadrao(dados()->value(coluna), pago);
        if (novo != pago)
            dados()->setValue(QStringLiteral("VALOR_PAGO"), novo);
    } else if (coluna == QLatin1String("ID_REMETENTE")) {
        copiaCliente(coluna, QStringLiteral("NOME_REMETENTE"), QStringLiteral("CIDADE_REMETENTE"));
    } else if (coluna == QLatin1String("ID_DESTINATARIO")) {
        copiaCliente(coluna, QStringLiteral("NOME_DESTINATARIO"), QStringLiteral("CIDADE_DESTINATARIO"));
    } else if (coluna == QLatin1String("PLACA")) {
        ligaPlacaAoVeiculo();
    }
}

// Razão social e cidade do cliente (até 50 caracteres no cadastro) cortadas
// na largura das colunas do lançamento.
void TCadLctoEntradas::copiaCliente(const QString& colunaCliente, const QString& colunaNome,
                                    const QString& colunaCidade)
{
    const QVariant id = dados()->value(colunaCliente);
    const ClientDataSet* clientes = Dados()->cd(QStringLiteral("Cliente"));
    // An ID not found in Cliente gives null, and the name and city stay as they are.
    if (clientes->procura(QStringLiteral("ID_CLIENTE"), id, QStringLiteral("ID_CLIENTE")).isNull())
        return;
    const TabelaDef& def = dados()->definicao();
    const auto copia = [&](const QString& destino, const QString& origem) {
        const QString texto = clientes->procura(QStringLiteral("ID_CLIENTE"), id, origem).toString();
        // The same ID is looked up again for each source column, RAZAO and then CIDADE.
        dados()->setValue(destino, cortaCaracteres(texto, def.campo(destino)->largura));
    };
    copia(colunaNome, QStringLiteral("RAZAO"));
    copia(colunaCidade, QStringLiteral("CIDADE"));
}

// A placa digitada ou escolhida também identifica o veículo (ID_PLACA), que
// a lista e a cópia usam.
void TCadLctoEntradas::ligaPlacaAoVeiculo()
{
    const QString placa = dados()->value(QStringLiteral("PLACA")).toString().trimmed();
    // A blank or all-space plate leaves ID_PLACA untouched.
    if (placa.isEmpty())
        return;
    const QVariant id = Dados()->cd(QStringLiteral("Veiculo"))
                            ->procura(QStringLiteral("PLACA1"), placa, QStringLiteral("ID_VEICULO"));
    // An unknown plate keeps the previous ID_PLACA. A known one is written only when it changes.
    if (!id.isNull() && id != dados()->value(QStringLiteral("ID_PLACA")))
        dados()->setValue(QStringLiteral("ID_PLACA"), id);
}

void TCadLctoEntradas::escolherPlaca()
{
    // Ignored outside editing, because it writes PLACA.
    if (!dados()->emEdicao())
        return;
    DialogoPesquisa dialogo(veiculos(), Dados()->cd(QStringLiteral("Veiculo")), this);
    // A cancelled dialog or a null key leaves the plate unchanged.
    if (dialogo.exec() != QDialog::Accepted || dialogo.chaveEscolhida().isNull())
        return;
    dados()->setValue(QStringLiteral("PLACA"), dialogo.chaveEscolhida().toString());
    // Refreshes ID_PLACA right away, the same way leaving the plate field does. The focus then
    // goes back to the plate editor.
    ligaPlacaAoVeiculo();
    editor(QStringLiteral("PLACA"))->alvoFoco()->setFocus();
}

// F2 abre a lista: os veículos na placa, os itens nas listas de tipos.
bool TCadLctoEntradas::eventFilter(QObject* alvo, QEvent* evento)
{
    // F2 on the plate editor opens the vehicle lookup. F2 on an enabled list combo opens its
    // popup. Both consume the key; every other event goes to the base filter.
    if (evento->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(evento)->key() == Qt::Key_F2) {
        if (alvo == editor(QStringLiteral("PLACA"))->alvoFoco()) {
            escolherPlaca();
            return true;
        }
        for (const char* coluna : {"TIPO_VEICULO", "TIPO", "ID_TIPO_CARGA"}) {
            QComboBox* caixa = caixaLista(editor(QLatin1String(coluna)));
            if (alvo == caixa && caixa->isEnabled()) {
                caixa->showPopup();
                return true;
            }
        }
    }
    return TCadastro::eventFilter(alvo, evento);
}

void TCadLctoEntradas::limparPagamento()
{
    if (dados()->emEdicao())
        dados()->setValue(QStringLiteral("DATA_PAGAMENTO"), QVariant());
}

void TCadLctoEntradas::duplicar()
{
    // Lista vazia ou linha sem número: nada a duplicar.
    if (dados()->emEdicao() || dados()->recNo() < 0 || modificacao() != QLatin1String("S"))
        return;
    const QVariant id = dados()->value(kChave);
    if (id.isNull())
        return;
    if (!confirma(QStringLiteral("Deseja Duplicar Lançamento ?"), id.toString(),
                  formataData(dados()->value(QStringLiteral("DATA_LANCAMENTO")).toDate()), this))
        return;
    // The source row is read again from the database by its key, so the copy takes the stored
    // values rather than what is loaded on screen.
    QSqlQuery q = Dados()->QManut();
    q.prepare(QStringLiteral("select * from lcto_entradas where id_lcto_entrada = ?"));
    q.addBindValue(id.toInt());
    if (!q.exec()) {
        MostraErro(q.lastError().text());
        return;
    }
    // A row that no longer exists gives no copy and no message.
    if (!q.next())
        return;
    // Only the columns from Entradas::colunasDuplicadas are copied into the new row; the rest, the
    // key included, stay unset. The editors are then reloaded and page 1 is shown with the first
    // field focused.
    dados()->append();
    for (const QString& coluna : Entradas::colunasDuplicadas())
        dados()->setValue(coluna, q.value(coluna));
    recarregaCampos();
    paginas()->setCurrentIndex(1);
    focaPrimeiroCampo();
}

bool TCadLctoEntradas::gravarEImprimir()
{
    // A cópia só sai do que ficou gravado: recusada a gravação, nada é impresso.
    if (!gravar())
        return false;
    // The key is read after gravar, so a newly included row prints under its saved number.
    imprimeCopia(dados()->value(kChave).toInt());
    paginas()->setCurrentIndex(1);
    return true;
}

void TCadLctoEntradas::imprimeCopia(int idLancamento)
{
    FonteConsulta fonte;
    QString erro;
    // A read failure shows the error. A read with zero lines prints nothing.
    if (!CopiaEntrada::le(idLancamento, &fonte, &erro)) {
        MostraErro(erro);
        return;
    }
    if (fonte.linhas() == 0)
        return;
    const rel::Relatorio copia = CopiaEntrada::relatorio(&fonte);
    // With a destination set, the prepared document goes there and no preview opens.
    if (destinoCopia())
        destinoCopia()(rel::prepara(copia));
    else
        rel::PreviaRelatorio::mostraEmFluxo({&copia}, this);
}

RF_TELA(TCadLctoEntradas)
