/*
 * Window where the user marks billing tables, types a percentage, picks increase or discount and
 * chooses whether to reprice routes. ModeloSelecao edits the caller's TabelaSelecionada vector in
 * place, so ticks land directly in the selection that aplicar passes to Reajuste::aplica. aplicar
 * validates the percentage and refuses while a table, or a route when repricing, is in edit
 * elsewhere. It then runs the adjustment with status callbacks and closes the window. m_aplicando
 * blocks a second run and any close while the adjustment is in progress.
 */
#include "registers/TelaAtualizaTabelas.h"
#include "ui/Comandos.h"
#include "core/DadosTabelas.h"
#include "ui/TelaMensagem.h"
#include "ui/Progresso.h"
#include "registers/ReajusteTabelas.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Lista de seleção: "Tabela" e "Descrição" só leitura, "Sel." marcável ('S'/'N').
class ModeloSelecao : public QAbstractTableModel {
public:
    // Keeps a reference, so the caller's vector must outlive the model. The grid owns the model.
    ModeloSelecao(QVector<TabelaSelecionada>& selecao, QObject* pai) : QAbstractTableModel(pai), m_selecao(selecao) {}
    // A flat table: any valid parent has no children.
    int rowCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : int(m_selecao.size()); }
    int columnCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : 3; }
    QVariant headerData(int secao, Qt::Orientation o, int papel) const override
    {
        if (o == Qt::Horizontal && papel == Qt::DisplayRole)
            return QStringList{QStringLiteral("Tabela"), QStringLiteral("Descrição"), QStringLiteral("Sel.")}.value(secao);
        return QAbstractTableModel::headerData(secao, o, papel);
    }
    Qt::ItemFlags flags(const QModelIndex& i) const override
    {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        // Only the Sel. column is checkable. Without ItemIsEditable, the code and description
        // cannot be edited.
        return i.column() == 2 ? f | Qt::ItemIsUserCheckable : f;
    }
    QVariant data(const QModelIndex& i, int papel) const override
    {
        const TabelaSelecionada& t = m_selecao[i.row()];
        if (papel == Qt::DisplayRole && i.column() == 0)
            return t.CODIGO;
        if (papel == Qt::DisplayRole && i.column() == 1)
            return t.DESCRICAO;
        if (papel == Qt::CheckStateRole && i.column() == 2)
            return t.SELECIONADA == QLatin1String("S") ? Qt::Checked : Qt::Unchecked;
        if (papel == Qt::TextAlignmentRole && i.column() == 0)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    bool setData(const QModelIndex& i, const QVariant& v, int papel) override
    {
        if (papel != Qt::CheckStateRole || i.column() != 2)
            return false;
        // Writes "S" or "N" into the caller's vector. That value is the only thing
        // Reajuste::aplica looks at.
        m_selecao[i.row()].SELECIONADA = v.toInt() == Qt::Checked ? QStringLiteral("S") : QStringLiteral("N");
        // Tells the view to repaint the changed checkbox.
        emit dataChanged(i, i);
        return true;
    }

private:
    QVector<TabelaSelecionada>& m_selecao;
};
}

TFAtualizaTabelas::TFAtualizaTabelas(QVector<TabelaSelecionada>& selecao, QWidget* parent)
    : QWidget(parent), m_selecao(selecao)
{
    setObjectName(QStringLiteral("TFAtualizaTabelas"));
    setWindowTitle(QStringLiteral("Atualização de Tabelas"));
    // The widget is deleted when it closes. The selection vector stays with the caller.
    setAttribute(Qt::WA_DeleteOnClose);

    m_grade = new QTableView(this);
    m_grade->setObjectName(QStringLiteral("Grade"));
    m_grade->setModel(new ModeloSelecao(m_selecao, m_grade));
    m_grade->verticalHeader()->hide();
    m_grade->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    m_grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grade->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grade->setAlternatingRowColors(true);
    m_grade->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_grade->setColumnWidth(0, 70);
    m_grade->setColumnWidth(2, 50);
    // Espaço na linha marca/desmarca, como o clique na caixa.
    connect(m_grade, &QTableView::activated, this, [this](const QModelIndex& i) {
        // Whatever column is activated, this toggles column 2 of the same row through setData, the
        // same path a click on the box takes.
        const QModelIndex sel = i.siblingAtColumn(2);
        const bool marcada = sel.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        m_grade->model()->setData(sel, marcada ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    });

    auto* reajuste = new QGroupBox(QStringLiteral("Reajuste"), this);
    m_percentual = new QLineEdit(reajuste);
    m_percentual->setObjectName(QStringLiteral("Percentual"));
    m_percentual->setAlignment(Qt::AlignRight);
    // Sized to fit "0000000,00" plus a margin.
    m_percentual->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000000,00")) + 12);
    m_acrescimo = new QRadioButton(QStringLiteral("Acréscimo"), reajuste);
    m_desconto = new QRadioButton(QStringLiteral("Desconto"), reajuste);
    // Increase is the default direction.
    m_acrescimo->setChecked(true);
    auto* direcao = new QGroupBox(reajuste);
    auto* ld = new QHBoxLayout(direcao);
    ld->setContentsMargins(8, 2, 8, 2);
    ld->addWidget(m_acrescimo);
    ld->addWidget(m_desconto);
    m_rotas = new QCheckBox(QStringLiteral("Atualizar Rotas"), reajuste);
    auto* lr = new QHBoxLayout(reajuste);
    lr->addWidget(m_percentual);
    lr->addWidget(new QLabel(QStringLiteral("%"), reajuste));
    lr->addSpacing(12);
    lr->addWidget(direcao);
    lr->addSpacing(12);
    lr->addWidget(m_rotas);
    lr->addStretch();

    auto* aplicarBotao = new QPushButton(QStringLiteral("Aplicar"), this);
    aplicarBotao->setObjectName(QStringLiteral("Aplicar"));
    auto* cancelarBotao = new QPushButton(QStringLiteral("Cancelar"), this);
    cancelarBotao->setObjectName(QStringLiteral("Cancelar"));
    // The bool returned by aplicar is ignored when it runs from the button.
    connect(aplicarBotao, &QPushButton::clicked, this, &TFAtualizaTabelas::aplicar);
    connect(cancelarBotao, &QPushButton::clicked, this, &TFAtualizaTabelas::fecha);
    m_status = new QLabel(QStringLiteral("Status:"), this);
    m_status->setObjectName(QStringLiteral("Status"));
    m_status->setFrameShape(QFrame::StyledPanel);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(aplicarBotao);
    botoes->addWidget(cancelarBotao);
    auto* l = new QVBoxLayout(this);
    l->addWidget(m_grade, 1);
    l->addWidget(reajuste);
    l->addLayout(botoes);
    l->addWidget(m_status);
    resize(520, 440);
}

bool TFAtualizaTabelas::aplicar()
{
    // A second click during a run returns false without doing anything.
    if (m_aplicando)
        return false;
    Reajuste::Pedido pedido;
    QString mensagem;
    if (!Reajuste::lePercentual(m_percentual->text(), &pedido.percentual, &mensagem)) {
        mostraMensagem(tituloAtencao(), {mensagem}, this);
        m_percentual->setFocus();
        return false;
    }
    // Both are the shared access objects also used by other screens. Reajuste::aplica reopens
    // rotas.
    ClientDataSet* tabelas = Dados()->cd(QStringLiteral("Tabela"));
    ClientDataSet* rotas = Dados()->cd(QStringLiteral("Rota"));
    // Uma tabela ou rota em edição noutra tela seria perdida ou gravada pela metade.
    if (tabelas->emEdicao()) {
        mostraMensagem(tituloAtencao(), {QStringLiteral("É Necessário Gravar ou Cancelar!")}, this);
        return false;
    }
    if (m_rotas->isChecked() && rotas->emEdicao()) {
        mostraMensagem(tituloAtencao(), {Reajuste::mensagemRotaEmEdicao()}, this);
        return false;
    }
    // Desconto only when its button is checked. Otherwise the direction is increase.
    pedido.direcao = m_desconto->isChecked() ? Reajuste::Direcao::Desconto : Reajuste::Direcao::Acrescimo;
    pedido.atualizaRotas = m_rotas->isChecked();
    // Every repriced route gets today's date in DATA_ALTERACAO.
    pedido.hoje = QDate::currentDate();
    // progresso lives only during this call. The lambdas capture it by reference and are used only
    // inside Reajuste::aplica.
    Progresso progresso;
    Reajuste::Avisos avisos;
    avisos.tabela = [this, &progresso](int id) {
        m_status->setText(QStringLiteral("Status: Atualizando Tabela ") + QString::number(id));
        progresso.repinta();
    };
    avisos.rota = [this, &progresso](int id) {
        m_status->setText(QStringLiteral("Status: Atualizando ROTA ") + QString::number(id));
        progresso.repinta();
    };
    // The flag makes closeEvent ignore close requests while aplica runs. The edit checks above
    // already ran, and the returned count is not used.
    m_aplicando = true;
    Reajuste::aplica(*tabelas, *rotas, m_selecao, pedido, avisos);
    m_aplicando = false;
    // The window closes after the run, however many tables were adjusted.
    fecha();
    return true;
}

void TFAtualizaTabelas::fecha()
{
    fechaTela(this);
}

void TFAtualizaTabelas::closeEvent(QCloseEvent* evento)
{
    // A close request during a run is ignored. At any other time the window closes and is deleted.
    if (m_aplicando)
        evento->ignore();
    else
        evento->accept();
}
