/*
 * Builds the billing table register: transporter and driver rates plus a percentage for each truck
 * class, an observations memo and read-only date fields. After a save, if the user confirms, the
 * routes of the saved table are repriced through Reajuste::reprecificaRotas; a label shows
 * progress and closing is blocked meanwhile. The extra "&Atualizar" button fills the shared
 * Dados2()->TabelasSel list with all listed tables and opens a TFAtualizaTabelas window, reusing
 * it while it exists. Both the button and that window require modificacao() to be "S".
 */
#include "registers/TelaTabelas.h"
#include "ui/ConstrutoresCampos.h"
#include "ui/Comandos.h"
#include "core/DadosTabelas.h"
#include "core/DadosTabelas2.h"
#include "ui/TelaConfirmacao.h"
#include "registers/GradeClasses.h"
#include "ui/Progresso.h"
#include "registers/ReajusteTabelas.h"
#include "registers/TelaAtualizaTabelas.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <utility>

DeclaracaoCadastro TCadTabelas::declaracaoTela()
{
    DeclaracaoCadastro d;
    d.classe = QStringLiteral("TCadTabelas");
    d.titulo = QStringLiteral("Cadastro de Tabelas de Faturamento");
    d.catalogo = QStringLiteral("Cadastro Tabelas Faturamento");
    d.nomeCurto = QStringLiteral("Tabela");
    d.consultaLista = QStringLiteral("select * from tabelas order by id_tabela");
    d.tabelaProximo = QStringLiteral("TABELAS");
    d.chaveProximo = QStringLiteral("ID_TABELA");
    d.primeiroCampo = QStringLiteral("DESCRICAO");
    CampoTela descricao;
    descricao.coluna = QStringLiteral("DESCRICAO");
    descricao.rotulo = QStringLiteral("Descrição");
    d.campos = {descricao};
    d.lista = {col("ID_TABELA", "Tabela", 6), col("DESCRICAO", "Descrição", 30),
               col("SIMPLES_TRANSP", "Sim.Trans.", 10), col("TRUCADA_TRANSP", "Tru.Trans.", 10),
               col("BITREM_TRANSP", "Bit.Trans.", 10), col("ST_TRANSP", "Sim.Terc.Trans.", 12),
               col("TT_TRANSP", "Tru.Terc.Trans.", 12), col("VAND_TRANSP", "Vand Transp", 10),
               col("SIMPRES_MOTOR", "Sim.Motor.", 10), col("PERC_SIMPLES", "% Simples", 8),
               col("TRUCADA_MOTOR", "Tru.Motor", 10), col("PERC_TRUCADA", "% Trucada", 8),
               col("BITREM_MOTOR", "Bit.Motor.", 10), col("PERC_BITREM", "% Bitrem", 8),
               col("ST_MOTOR", "Sim.Ter.Motor.", 12), col("PERC_ST", "% Sim.Terc.", 9),
               col("TT_MOTOR", "Tru.Terc.Motor", 12), col("PERC_TT", "% Tru.Terc", 9),
               col("VAND_MOTOR", "Vand Motor", 10), col("PERC_VAND", "% Vand", 8),
               col("DATA_INCLUSAO", "Inclusão", 10), col("DATA_ALTERACAO", "Alteração", 10)};
    d.exclusaoLinha1 = QStringLiteral("Confirma Exclusão da Tabela:");
    d.exclusaoColuna2 = QStringLiteral("ID_TABELA");
    d.exclusaoColuna3 = QStringLiteral("DESCRICAO");
    return d;
}

TCadTabelas::TCadTabelas(QWidget* parent) : TCadastro(declaracaoTela(), parent)
{
    // Inserted at index 1 of the access bar when its layout is a horizontal box. With any other
    // layout the button is only a child of the bar, not placed in it.
    m_atualizar = new QPushButton(style()->standardIcon(QStyle::SP_BrowserReload), QStringLiteral("&Atualizar"),
                                  barraAcesso());
    m_atualizar->setObjectName(QStringLiteral("AtualizarTabelas"));
    m_atualizar->setMinimumWidth(96);
    if (auto* barra = qobject_cast<QHBoxLayout*>(barraAcesso()->layout()))
        barra->insertWidget(1, m_atualizar);
    connect(m_atualizar, &QPushButton::clicked, this, &TCadTabelas::abreAtualizacao);
    montaManutencao();
    resize(900, 600);
}

void TCadTabelas::montaManutencao()
{
    QWidget* pagina = paginaPrincipal();
    const auto cria = [this](const CampoTela& c, QWidget* pai) { return criaEditorAvulso(c, pai); };
    QGroupBox* valores = montaGradeClasses(
        pagina, {QStringLiteral("Transportador"), QStringLiteral("Motorista"), QStringLiteral("Percentual (%)")},
        [](int i) {
            const Precificacao::ColunasClasse& c = Precificacao::colunasClasses()[size_t(i)];
            return QStringList{QLatin1String(c.taxaTransp), QLatin1String(c.taxaMotor), QLatin1String(c.percentual)};
        },
        cria);

    // Caption of the memo. It is reused as the progress line while routes are repriced and reset
    // after each save.
    m_progresso = new QLabel(QStringLiteral("Observações"), pagina);
    m_progresso->setObjectName(QStringLiteral("Progresso"));
    CampoTela obs;
    obs.coluna = QStringLiteral("OBSERVACOES");
    obs.tipo = TipoEditor::Memo;
    EditorCampo* memo = criaEditorAvulso(obs, pagina);

    auto* datas = new QHBoxLayout;
    // Both date fields are read-only and disabled; antesGravar fills them.
    for (const auto& [coluna, rotulo] : {std::pair{"DATA_ALTERACAO", "Data Alteração"},
                                         std::pair{"DATA_INCLUSAO", "Data Inclusão"}}) {
        CampoTela c;
        c.coluna = QLatin1String(coluna);
        c.somenteLeitura = true;
        EditorCampo* e = criaEditorAvulso(c, pagina);
        e->widget()->setEnabled(false);
        datas->addWidget(new QLabel(QString::fromUtf8(rotulo), pagina));
        datas->addSpacing(4);
        datas->addWidget(e->widget());
        datas->addSpacing(16);
    }
    datas->addStretch();

    // Stacks the grid, caption, memo and dates below the base rows. The memo row takes the
    // stretch, so the memo grows with the window.
    QGridLayout* grade = gradeCampos();
    const int base = grade->rowCount();
    grade->setRowStretch(base - 1, 0);
    grade->addWidget(valores, base, 0);
    grade->addWidget(m_progresso, base + 1, 0);
    grade->addWidget(memo->widget(), base + 2, 0);
    grade->addLayout(datas, base + 3, 0);
    grade->setRowStretch(base + 2, 1);
}

void TCadTabelas::showEvent(QShowEvent* evento)
{
    TCadastro::showEvent(evento);
    // Checked on each showing, so a change of modificacao() takes effect when the screen appears
    // again.
    m_atualizar->setEnabled(modificacao() == QLatin1String("S"));
}

bool TCadTabelas::antesGravar()
{
    // DATA_INCLUSAO is stamped on insert and DATA_ALTERACAO otherwise; the save is never blocked.
    const bool nova = dados()->state() == ClientDataSet::Estado::Insercao;
    dados()->setValue(nova ? QStringLiteral("DATA_INCLUSAO") : QStringLiteral("DATA_ALTERACAO"), QDate::currentDate());
    return true;
}

void TCadTabelas::depoisGravar()
{
    // Asked after every save. Answering no skips the repricing, and the caption is reset either
    // way.
    if (confirma(QStringLiteral("TABELA DE FATURAMENTO"), QStringLiteral("Deseja atualizar as rotas que"),
                 QStringLiteral("utilizam essa tabela ?"), this))
        reprecificaRotasDaTabela();
    m_progresso->setText(QStringLiteral("Observações"));
}

void TCadTabelas::reprecificaRotasDaTabela()
{
    ClientDataSet* rotas = Dados()->cd(QStringLiteral("Rota"));
    // With the Rota dataset in editing nothing is repriced, and only a warning is shown.
    if (rotas->emEdicao()) {
        mostraAtencao(Reajuste::mensagemRotaEmEdicao());
        return;
    }
    const int idTabela = dados()->value(QStringLiteral("ID_TABELA")).toInt();
    Progresso progresso;
    // Makes closeEvent refuse to close the screen while the per-route callback still writes to
    // m_progresso.
    m_ocupada = true;
    // Rates come from the current table record. For each route repriced, the callback shows its id
    // (for example "Atualizando ROTA 37") and repaints the progress.
    Reajuste::reprecificaRotas(*rotas, idTabela, Precificacao::TaxasTabela::deLinha(*dados()), QDate::currentDate(),
                               [this, &progresso](int idRota) {
                                   m_progresso->setText(QStringLiteral("Atualizando ROTA ") + QString::number(idRota));
                                   progresso.repinta();
                               });
    // Reopened with the query of all routes, so the route dataset shows the new values.
    rotas->setCommandText(Reajuste::consultaTodasRotas());
    rotas->open();
    m_ocupada = false;
}

void TCadTabelas::closeEvent(QCloseEvent* evento)
{
    if (m_ocupada) {
        evento->ignore();
        return;
    }
    TCadastro::closeEvent(evento);
}

void TCadTabelas::abreAtualizacao()
{
    // Needs modificacao() to be "S" and no record being edited.
    if (modificacao() != QLatin1String("S") || dados()->emEdicao())
        return;
    // The QPointer becomes null once the window is destroyed. While the window lives it is brought
    // to the front instead of opening a second copy.
    if (m_atualizacao) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(m_atualizacao->parentWidget()))
            sub->mdiArea()->setActiveSubWindow(sub);
        m_atualizacao->raise();
        return;
    }
    // The shared selection list is rebuilt from every row of the list, each with its id and
    // description and marked "N", and the new window is built on it.
    QVector<TabelaSelecionada>& selecao = Dados2()->TabelasSel;
    selecao.clear();
    for (int linha = 0; linha < dados()->recordCount(); ++linha)
        selecao.append({dados()->valueAt(linha, QStringLiteral("ID_TABELA")).toInt(),
                        dados()->valueAt(linha, QStringLiteral("DESCRICAO")).toString(), QStringLiteral("N")});
    m_atualizacao = new TFAtualizaTabelas(selecao);
    // Inside an MDI area the window becomes a subwindow that is deleted on close, centered and
    // activated. Otherwise it is shown on its own.
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (QMdiArea* area = sub ? sub->mdiArea() : nullptr) {
        QMdiSubWindow* janela = area->addSubWindow(m_atualizacao);
        janela->setAttribute(Qt::WA_DeleteOnClose);
        janela->adjustSize();
        centralizaTela(m_atualizacao);
        janela->show();
        area->setActiveSubWindow(janela);
    } else {
        m_atualizacao->show();
    }
}

RF_TELA(TCadTabelas)
