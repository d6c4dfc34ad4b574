/*
 * Loads the shared "Conhecimento" data set with one of three queries and shows it through
 * ModeloConsultaConhecimentos in an editable grid, where the buttons act on the current row. While
 * the dialog exists it wraps the data set's antesPost hook so inserted rows receive the next
 * ID_CONHECIMENTO, and the destructor puts the previous hook back. Most actions first post any
 * pending edit and stop when that post fails, while deletion cancels the pending edit instead.
 * User permissions decide whether the grid is editable and which buttons are enabled, and
 * reprinting hands the row's ficha to the TFConhecimento given at construction.
 */
#include "operations/TelaConsultaConhecimentos.h"

#include "core/ClientDataSet.h"
#include "core/DadosTabelas.h"
#include "core/Funcoes.h"
#include "core/Permissoes.h"
#include "ui/TelaAguardeProcessamento.h"
#include "ui/TelaMensagem.h"
#include "operations/GravacaoConhecimento.h"
#include "operations/ModeloConsultaConhecimentos.h"
#include "operations/Perguntas.h"
#include "fiscal/TelaCte.h"
#include "ui/GradeLista.h"
#include "operations/QuitacaoConhecimentos.h"
#include "operations/TelaConhecimento.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <QVBoxLayout>

using namespace conhecimento;

namespace {
const QString kTodos = QStringLiteral("select * from conhecimentos order by conhecimento");
// Keeps rows inside the period plus rows whose data is null; chosen by filtrar when "Mostrar Sem
// Data" is checked. The parameters are spelled Data1 and data2, and abre sets them with exactly
// that spelling.
const QString kComSemData = QStringLiteral(
    "select * from conhecimentos where (data>=:Data1 and data<=:data2) or (data is null) order by conhecimento");
const QString kSoComData = QStringLiteral(
    "select * from conhecimentos where (data>=:Data1 and data<=:data2) order by conhecimento");

// Pairs a combo caption with the column that drives both the local sort and the incremental
// search.
struct Ordem {
    const char* titulo;
    const char* coluna;
};
// The array order is the combo order; since the first item becomes current when it is added,
// searches start on CONHECIMENTO.
const Ordem kOrdens[] = {{"Conhecimento", "CONHECIMENTO"}, {"Data Emissão", "DATA"}, {"Remetente", "REM_NOME"},
                         {"Destinatário", "DEST_NOME"}, {"Nota Fiscal", "NOTA_FISCAL"}};
}

TFConsConhecimentos::TFConsConhecimentos(TFConhecimento* digitacao, QWidget* parent)
    : QDialog(parent), m_digitacao(digitacao), m_dados(Dados()->cd(QStringLiteral("Conhecimento")))
{
    setWindowTitle(QStringLiteral("Consulta Conhecimentos"));
    // Uma inclusão na grade recebe o próximo código logo antes de ser gravada.
    m_regraOriginal = m_dados->antesPost;
    // Runs before every post. Only a row in Insercao state whose ID_CONHECIMENTO is still null
    // gets a code; if fetching it throws ErroBanco, the error goes to reporta and false is
    // returned without calling the saved hook.
    m_dados->antesPost = [this](ClientDataSet& c) {
        if (c.state() == ClientDataSet::Estado::Insercao && c.value(QStringLiteral("ID_CONHECIMENTO")).isNull()) {
            try {
                c.setValue(QStringLiteral("ID_CONHECIMENTO"),
                           Dados()->ProximoCodigo(QStringLiteral("CONHECIMENTOS"), QStringLiteral("ID_CONHECIMENTO")));
            } catch (const ErroBanco& e) {
                c.reporta(e.mensagem);
                return false;
            }
        }
        // With no previous hook the post is accepted.
        return m_regraOriginal ? m_regraOriginal(c) : true;
    };
    montaTela();
    // Must come after montaTela, because it uses the model and the buttons created there.
    aplicaDireitos();
}

TFConsConhecimentos::~TFConsConhecimentos()
{
    // The data set is shared and outlives the dialog; leaving the lambda in place would let it
    // call into a destroyed dialog through the captured this.
    m_dados->antesPost = m_regraOriginal;
}

void TFConsConhecimentos::montaTela()
{
    auto* raiz = new QVBoxLayout(this);
    auto* filtro = new QHBoxLayout;
    // Masked date box; the width is measured on one character more than a full date, plus a
    // margin.
    const auto caixaData = [this](const QDate& d) {
        auto* e = new QLineEdit(this);
        e->setInputMask(QStringLiteral("99/99/9999;_"));
        e->setText(formataData(d));
        e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 12);
        return e;
    };
    // The default period is the last 60 days up to today.
    m_data1 = caixaData(QDate::currentDate().addDays(-60));
    m_data2 = caixaData(QDate::currentDate());
    m_semData = new QCheckBox(QStringLiteral("Mostrar Sem Data"), this);
    // Checked by default, so the first filtrar on show also lists undated rows.
    m_semData->setChecked(true);
    m_filtrar = new QPushButton(QStringLiteral("Filtrar"), this);
    m_todos = new QPushButton(QStringLiteral("Todos"), this);
    filtro->addWidget(new QLabel(QStringLiteral("Data Inicial"), this));
    filtro->addWidget(m_data1);
    filtro->addWidget(new QLabel(QStringLiteral("Data Final"), this));
    filtro->addWidget(m_data2);
    filtro->addWidget(m_semData);
    filtro->addWidget(m_filtrar);
    filtro->addWidget(m_todos);
    filtro->addSpacing(16);
    m_ordem = new QComboBox(this);
    for (const Ordem& o : kOrdens)
        m_ordem->addItem(QString::fromUtf8(o.titulo), QString::fromUtf8(o.coluna));
    m_consulta = new QLineEdit(this);
    filtro->addWidget(new QLabel(QStringLiteral("Ordem:"), this));
    filtro->addWidget(m_ordem);
    filtro->addWidget(new QLabel(QStringLiteral("Consulta:"), this));
    filtro->addWidget(m_consulta, 1);
    raiz->addLayout(filtro);

    m_modelo = new ModeloConsultaConhecimentos(m_dados, this);
    m_grade = new GradeEdicao(this);
    m_grade->setModel(m_modelo);
    m_grade->setItemDelegate(new DelegadoConsultaConhecimentos(m_grade));
    m_grade->setAlternatingRowColors(false);
    ajustaLargurasColunas(m_grade);
    m_grade->installEventFilter(this);
    raiz->addWidget(m_grade, 1);

    auto* botoes = new QHBoxLayout;
    m_reimpressao = new QPushButton(QStringLiteral("Reimpressão"), this);
    m_excluir = new QPushButton(QStringLiteral("&Excluir"), this);
    m_atrasados = new QPushButton(QStringLiteral("Atualizar Atrasados"), this);
    m_cte = new QPushButton(QStringLiteral("CT-e"), this);
    m_voltar = new QPushButton(QStringLiteral("Voltar"), this);
    botoes->addWidget(m_reimpressao);
    botoes->addWidget(m_excluir);
    botoes->addWidget(m_atrasados);
    botoes->addStretch(1);
    botoes->addWidget(m_voltar);
    raiz->addLayout(botoes);
    // In a QDialog an auto-default button would be clicked when Enter is pressed in a line edit or
    // the grid.
    for (QPushButton* b : {m_filtrar, m_todos, m_reimpressao, m_excluir, m_atrasados, m_cte, m_voltar})
        b->setAutoDefault(false);

    connect(m_filtrar, &QPushButton::clicked, this, &TFConsConhecimentos::filtrar);
    connect(m_todos, &QPushButton::clicked, this, &TFConsConhecimentos::todos);
    connect(m_reimpressao, &QPushButton::clicked, this, &TFConsConhecimentos::reimpressao);
    connect(m_excluir, &QPushButton::clicked, this, &TFConsConhecimentos::excluir);
    connect(m_atrasados, &QPushButton::clicked, this, &TFConsConhecimentos::atualizarAtrasados);
    connect(m_voltar, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cte, &QPushButton::clicked, this, &TFConsConhecimentos::cte);
    connect(m_consulta, &QLineEdit::textEdited, this, &TFConsConhecimentos::localiza);
    // A new order only re-sorts the rows already loaded, without a new query, and returns focus to
    // the search box so typing searches the new column.
    connect(m_ordem, &QComboBox::currentIndexChanged, this, [this] {
        m_dados->ordenaLocal({m_ordem->currentData().toString()});
        m_consulta->setFocus();
    });
    // A delete request from the grid goes through excluir, so it follows the same permission and
    // confirmation rules as the button.
    connect(m_grade, &GradeEdicao::exclusaoPedida, this, [this] { excluir(); });
    resize(1100, 560);
}

void TFConsConhecimentos::aplicaDireitos()
{
    // Any modification right other than "N" makes every column editable and enables reprint,
    // delete and the overdue update; the payment columns are then locked separately when "Quitação
    // CTRC" is "N".
    const bool modifica = Permissoes::modificacaoDe(QStringLiteral("Conhecimentos")) != QLatin1String("N");
    m_modelo->defineEditavelTudo(modifica);
    m_reimpressao->setEnabled(modifica);
    m_excluir->setEnabled(modifica);
    m_atrasados->setEnabled(modifica);
    if (Permissoes::modificacaoDe(QStringLiteral("Quitação CTRC")) == QLatin1String("N"))
        m_modelo->travaColunas({QStringLiteral("PAGO"), QStringLiteral("DATA_PAGAMENTO"), QStringLiteral("VALOR_PAGO")});
}

void TFConsConhecimentos::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    // Each time the dialog is shown, names are reloaded and the period query runs again before the
    // wait screen is released.
    m_modelo->recarregaNomes();
    filtrar();
    telaAguardePronta();
}

// Returns false when a pending edit cannot be posted, when a date cannot be read, or when open
// fails. Only the first unreadable date box is reported and receives focus. On success the last
// record becomes current and its row is selected in the grid.
bool TFConsConhecimentos::abre(const QString& sql, bool comDatas)
{
    if (m_dados->emEdicao() && !m_dados->post())
        return false;
    m_dados->setCommandText(sql);
    if (comDatas) {
        bool ok1 = false, ok2 = false;
        const QDate d1 = leData(m_data1->text(), &ok1), d2 = leData(m_data2->text(), &ok2);
        if (!ok1 || !d1.isValid() || !ok2 || !d2.isValid()) {
            QLineEdit* errada = (!ok1 || !d1.isValid()) ? m_data1 : m_data2;
            mostraMensagem(tituloAtencao(), {QStringLiteral("'%1' não é uma data válida.").arg(errada->text())}, this);
            errada->setFocus();
            return false;
        }
        m_dados->setParam(QStringLiteral("Data1"), d1);
        m_dados->setParam(QStringLiteral("data2"), d2);
    }
    if (!m_dados->open())
        return false;
    m_dados->last();
    if (m_grade->model()->rowCount() > 0)
        m_grade->setCurrentIndex(m_modelo->index(m_dados->recNo(), 0));
    m_consulta->setFocus();
    return true;
}

bool TFConsConhecimentos::filtrar()
{
    return abre(m_semData->isChecked() ? kComSemData : kSoComData, true);
}

bool TFConsConhecimentos::todos()
{
    return abre(kTodos, false);
}

// Empty text leaves the position unchanged. A match moves the grid to the found record and keeps
// the current column; qMax turns the -1 column of an empty selection into column 0.
void TFConsConhecimentos::localiza(const QString& texto)
{
    if (texto.isEmpty())
        return;
    const QString coluna = m_ordem->currentData().toString();
    if (m_dados->locate(coluna, texto, true, true))
        m_grade->setCurrentIndex(m_modelo->index(m_dados->recNo(), qMax(0, m_grade->currentIndex().column())));
}

// Reached from the Insert key. Nothing happens when the CONHECIMENTO column is locked or when a
// pending edit fails to post. The new row has no ID yet; the antesPost hook fills it when the row
// is posted.
void TFConsConhecimentos::incluirLinha()
{
    if (!m_modelo->colunaEditavel(QStringLiteral("CONHECIMENTO")))
        return;
    if (m_dados->emEdicao() && !m_dados->post())
        return;
    m_dados->append();
    m_grade->setCurrentIndex(m_modelo->index(m_dados->recNo(), 0));
}

void TFConsConhecimentos::reimpressao()
{
    // The grid's current row takes priority over the data set's record. Nothing happens when that
    // row is out of range or there is no typing screen to receive it.
    const int linha = m_grade->currentIndex().isValid() ? m_grade->currentIndex().row() : m_dados->recNo();
    if (linha < 0 || linha >= m_dados->recordCount() || !m_digitacao)
        return;
    if (m_dados->emEdicao() && !m_dados->post())
        return;
    m_dados->setRecNo(linha);
    m_digitacao->carregaFicha(fichaDaLinha(*m_dados));
    // accept goes through done, which tries the post again; the edit was already saved a few lines
    // earlier.
    accept();
}

void TFConsConhecimentos::cte()
{
    const int linha = m_grade->currentIndex().isValid() ? m_grade->currentIndex().row() : m_dados->recNo();
    if (linha < 0 || linha >= m_dados->recordCount())
        return;
    // A linha em edição é gravada antes: o CT-e sai do que está no banco.
    if (m_dados->emEdicao() && !m_dados->post())
        return;
    m_dados->setRecNo(linha);
    const int id = m_dados->value(QStringLiteral("ID_CONHECIMENTO")).toInt();
    // A null ID converts to 0, so an unsaved or ID-less row opens no CT-e.
    if (id > 0)
        abreCte(id, this);
}

void TFConsConhecimentos::excluir()
{
    const int linha = m_grade->currentIndex().isValid() ? m_grade->currentIndex().row() : m_dados->recNo();
    // Checking the button state also blocks the grid's delete request when the user lacks
    // modification rights.
    if (!m_excluir->isEnabled() || linha < 0 || linha >= m_dados->recordCount())
        return;
    if (m_dados->emEdicao())
        m_dados->cancel();
    m_dados->setRecNo(linha);
    if (!perguntaSimNao(QStringLiteral("Conhecimento"), QStringLiteral("Deseja Excluir o Conhecimento ?"),
                        QMessageBox::Warning, false, this))
        return;
    // The second confirmation repeats the number, type and issue date, so the user can check they
    // have the right row.
    const QString dados = QStringLiteral("Confirma os Dados?\r\n\r\nConhecimento: %1\r\nTipo: %2\r\nEmissão: %3")
                              .arg(m_dados->value(QStringLiteral("CONHECIMENTO")).toString(),
                                   m_dados->value(QStringLiteral("TIPO_CONHECIMENTO")).toString(),
                                   formataData(m_dados->value(QStringLiteral("DATA")).toDate()));
    if (!perguntaSimNao(QStringLiteral("Conhecimento"), dados, QMessageBox::Warning, false, this))
        return;
    m_dados->remove();
}

void TFConsConhecimentos::atualizarAtrasados()
{
    // The default answer is 30 days; cancelling the prompt returns with nothing changed.
    const auto resposta = pedeTexto(QStringLiteral("Atrasados"), QStringLiteral("Informe o Numero de Dias:"),
                                    QStringLiteral("30"), this);
    if (!resposta)
        return;
    const auto dias = leDias(*resposta);
    if (!dias) {
        mostraMensagem(tituloErro(), {QStringLiteral("'%1' não é um número de dias válido.").arg(*resposta)}, this);
        return;
    }
    if (m_dados->emEdicao() && !m_dados->post())
        return;
    QString erro;
    // Marks overdue entries directly through the connection, using the given number of days
    // counted back from today; on failure the message comes back through erro.
    const auto marcados = marcaAtrasados(Dados()->Conexao(), *dias, QDate::currentDate(), &erro);
    if (!marcados) {
        MostraErro(erro);
        return;
    }
    mostraMensagem(tituloAtencao(), {QStringLiteral("%1 Lançamentos Atualizados!").arg(*marcados)}, this);
    filtrar();
}

// Every way of closing the dialog (Voltar, reimpressao's accept, Escape) passes here, so a failed
// post keeps the dialog open.
void TFConsConhecimentos::done(int resultado)
{
    // Fechar grava a linha que ainda estiver em edição ou inclusão.
    if (m_dados->emEdicao() && !m_dados->post())
        return;
    QDialog::done(resultado);
}

bool TFConsConhecimentos::eventFilter(QObject* alvo, QEvent* evento)
{
    // Installed on the grid in montaTela; the Insert key is consumed here and adds a row instead
    // of reaching the grid.
    if (alvo == m_grade && evento->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Insert) {
        incluirLinha();
        return true;
    }
    return QDialog::eventFilter(alvo, evento);
}
