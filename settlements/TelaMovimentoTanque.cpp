/*
 * Screen for fuel tank movements. The constructor adds an Entrada/Saida combo to the list bar and
 * builds two panels of field editors: entry with invoice, litres, value, unit price and supplier,
 * and exit with litres, vehicles and km. Both sit in a QStackedWidget above the list, with a
 * "Saldos" grid over the LctoTanqueSaldo dataset. Enter in the date field moves to the combo set
 * to Saida, and Enter in the combo starts the movement with the chosen type. The panel follows
 * DEB_CRE on inclusion, maintenance and focus. Leaving fields and antesGravar keep the unit price
 * and vehicle name up to date, and each balance change refreshes the open balance dataset.
 */
#include "settlements/TelaMovimentoTanque.h"
#include "ui/Comandos.h"
#include "core/DadosTabelas.h"
#include "core/Funcoes.h"
#include "ui/ConstrutoresCampos.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

RF_TELA(TCadMovTanque)

namespace {
// Takes the field by value and returns the copy with the read-only flag set.
CampoTela somenteLeitura(CampoTela c)
{
    c.somenteLeitura = true;
    return c;
}

// Builds a lookup on the "Veiculo" support dataset with the listed columns. It is shared by the
// tractor and trailer fields of the exit panel.
CampoTela pesquisaVeiculo(const char* coluna, const char* rotulo)
{
    return pesquisa(coluna, rotulo,
                    {"Veiculo", "PLACA1", "MARCA_MODELO", "Veículos",
                     {col("PLACA1", "Placa 1", 9), col("PLACA2", "Placa 2", 9), col("MARCA_MODELO", "Marca/Modelo", 30),
                      col("ESPECIE_TIPO", "Espécie/Tipo", 24)},
                     {"PLACA1"}});
}
}

DeclaracaoCadastro TCadMovTanque::declaracaoTela()
{
    DeclaracaoCadastro d;
    d.classe = QStringLiteral("TCadMovTanque");
    d.titulo = QStringLiteral("Movimentação Tanques - ");
    d.nomeCurto = QStringLiteral("LctoTanque");
    // The tank code is read when the declaration is built, and rows are ordered by movement date,
    // then id.
    d.consultaLista = QStringLiteral("select * from lcto_tanque where id_tanque=") + QString::number(tanqueSelecionado().codigo)
        + QStringLiteral(" order by data_mov,id_lcto_tanque");
    d.tabelaProximo = QStringLiteral("LCTO_TANQUE");
    d.chaveProximo = QStringLiteral("ID_LCTO_TANQUE");
    d.primeiroCampo = QStringLiteral("DOCUMENTO");
    d.colunaConsultaInicial = QStringLiteral("VEICULO");
    d.lista = {col("DATA_MOV", "Data", 10), col("VEICULO", "Veículo", 9), col("VALOR", "Litros", 10),
               col("COMPLEMENTO", "Complemento", 34), col("KM", "KM", 8)};
    d.exclusaoLinha1 = QStringLiteral("Confirma Exclusão do Lançamento:");
    return d;
}

TCadMovTanque::TCadMovTanque(QWidget* parent)
    : TCadMovimentoSaldo(declaracaoTela(),
                         {&saldos::kTanque, &tanqueSelecionado, QStringLiteral("Movimentação Tanques - "),
                          QStringLiteral("Data Mov."), QStringLiteral("TRelMovTanque")},
                         parent)
{
    m_tipo = new QComboBox(barraAcesso());
    m_tipo->setObjectName(QStringLiteral("Movimento"));
    m_tipo->addItems({QStringLiteral("Entrada"), QStringLiteral("Saida")});
    // The filter catches Enter on the combo to start the movement.
    m_tipo->installEventFilter(this);
    adicionaNaBarra(new QLabel(QStringLiteral("Movimento"), barraAcesso()));
    adicionaNaBarra(m_tipo);

    // The same columns appear in both panels with different line breaks. Date and type are
    // read-only because aoIncluir fills them from the date field and the combo.
    const auto dataMov = [](bool novaLinha) { return somenteLeitura(campo("DATA_MOV", "Data Mov.", novaLinha)); };
    const auto tipo = [](bool novaLinha) { return somenteLeitura(campo("DEB_CRE", "Movimento", novaLinha, 10)); };
    const auto complemento = [](bool novaLinha) { return campo("COMPLEMENTO", "Complemento", novaLinha, 40); };
    // Each panel fills its own editor vector, which editorNoPainel later searches.
    m_entrada = montaPainel({campo("DOCUMENTO", "DANFE Nº", true, 20), campo("VALOR", "Qtde Litros", false),
                             campo("DATA_DOC", "Data Doc.", false), dataMov(false), campo("VALOR_NF", "Valor NF"),
                             campo("VALOR_UNIT", "Valor Unitário", false),
                             pesquisa("ID_FORNECEDOR", "Fornecedor",
                                      {"Fornecedor", "ID_FORNECEDOR", "RAZAO", "Fornecedores",
                                       {col("ID_FORNECEDOR", "Código", 8), col("RAZAO", "Razão", 36),
                                        col("FANTASIA", "Fantasia", 24), col("CIDADE", "Cidade", 20)},
                                       {"RAZAO"}}),
                             tipo(true), complemento(false)},
                            &m_editoresEntrada);
    m_saida = montaPainel({dataMov(true), tipo(false), complemento(false), campo("VALOR", "Qtde Litros"),
                           pesquisaVeiculo("VEICULO", "Veículo Cavalo"),
                           pesquisaVeiculo("VEICULO_CARRETA", "Veículo Carreta"), campo("KM", "KM", true, 8)},
                          &m_editoresSaida);
    m_paineis = new QStackedWidget(paginaPrincipal());
    m_paineis->addWidget(m_entrada);
    m_paineis->addWidget(m_saida);
    gradeCampos()->addWidget(m_paineis, 0, 0);
    // Row 0 keeps the panels at their natural height, and row 1 takes the extra space.
    gradeCampos()->setRowStretch(0, 0);
    gradeCampos()->setRowStretch(1, 1);

    // A grid over the shared balance dataset, which saldosMudaram refreshes after each change.
    m_modeloSaldos = new ModeloDataSet(Dados()->cd(QStringLiteral("LctoTanqueSaldo")),
                                       {col("DATA", "Data", 10), col("ENTRADA", "Entrada", 12),
                                        col("SAIDA", "Saida", 12), col("SALDO", "Saldo", 12)},
                                       this);
    m_gradeSaldos = criaGradeSaldos(m_modeloSaldos);
    resize(860, 560);
}

QWidget* TCadMovTanque::montaPainel(const QVector<CampoTela>& campos, QVector<EditorCampo*>* editores)
{
    auto* painel = new QWidget;
    auto* grade = new QVBoxLayout(painel);
    grade->setContentsMargins(0, 0, 0, 0);
    QHBoxLayout* linha = nullptr;
    for (const CampoTela& c : campos) {
        EditorCampo* e = criaEditorAvulso(c, painel);
        editores->append(e);
        // A new row starts when the field asks for one or when there is none yet. The previous row
        // is closed with a stretch so its cells stay left-aligned.
        if (c.novaLinha || !linha) {
            if (linha)
                linha->addStretch();
            linha = new QHBoxLayout;
            linha->setSpacing(10);
            grade->addLayout(linha);
        }
        auto* celula = new QVBoxLayout;
        celula->setSpacing(2);
        auto* rotulo = new QLabel(e->rotulo(), painel);
        rotulo->setBuddy(e->alvoFoco());
        celula->addWidget(rotulo);
        celula->addWidget(e->widget());
        // Lookup cells get stretch factor 1 and take the spare width, while the other cells keep
        // their size.
        linha->addLayout(celula, c.tipo == TipoEditor::Pesquisa ? 1 : 0);
    }
    if (linha)
        linha->addStretch();
    grade->addStretch();
    return painel;
}

EditorCampo* TCadMovTanque::editorNoPainel(const QString& coluna, bool saida) const
{
    // Returns the first editor with that column in the chosen panel, or null if the panel lacks
    // it.
    for (EditorCampo* e : saida ? m_editoresSaida : m_editoresEntrada)
        if (e->coluna() == coluna)
            return e;
    return nullptr;
}

void TCadMovTanque::aoMostrar()
{
    // Opens the support datasets used by the lookups and by copiaNomeVeiculo, only if they are
    // still closed.
    abreSeFechado(QStringLiteral("Veiculo"), QStringLiteral("select * from veiculos order by placa1"));
    abreSeFechado(QStringLiteral("Fornecedor"), QStringLiteral("select * from fornecedores order by razao"));
}

void TCadMovTanque::aplicaDireitoMovimento()
{
    TCadMovimentoSaldo::aplicaDireitoMovimento();
    // The movement combo follows the same stored right as the date field.
    m_tipo->setEnabled(podeModificar());
}

bool TCadMovTanque::saida() const
{
    // Only the exact text "Saida" counts as exit. Anything else, empty included, shows the entry
    // panel.
    return dados()->value(QStringLiteral("DEB_CRE")).toString() == QLatin1String("Saida");
}

void TCadMovTanque::escolhePainel()
{
    m_paineis->setCurrentWidget(saida() ? m_saida : m_entrada);
}

void TCadMovTanque::focaPrimeiroCampo()
{
    escolhePainel();
    const bool s = saida();
    // On an exit row without the right to modify, the panel is switched but focus is left where it
    // is.
    if (s && !podeModificar())
        return;
    // Entries start at DOCUMENTO and exits at VALOR.
    if (EditorCampo* e = editorNoPainel(s ? QStringLiteral("VALOR") : QStringLiteral("DOCUMENTO"), s))
        e->alvoFoco()->setFocus();
}

void TCadMovTanque::aoIncluir()
{
    TCadMovimentoSaldo::aoIncluir();
    // Runs after the base has written DEB_CRE, so the shown panel matches the new row's type.
    escolhePainel();
}

void TCadMovTanque::aoAbrirManutencao()
{
    escolhePainel();
}

void TCadMovTanque::aoConfirmarData()
{
    // Replaces the base start: Saida is only preselected here, and the movement begins with Enter
    // on the combo.
    m_tipo->setCurrentText(QStringLiteral("Saida"));
    m_tipo->setFocus();
}

bool TCadMovTanque::eventFilter(QObject* alvo, QEvent* evento)
{
    if (alvo == m_tipo && evento->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(evento)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            // Enter is consumed even when iniciaMovimento refuses, for example on an invalid date,
            // which it reports itself.
            iniciaMovimento(m_tipo->currentText());
            return true;
        }
    }
    return TCadMovimentoSaldo::eventFilter(alvo, evento);
}

void TCadMovTanque::aoSairCampo(const QString& coluna)
{
    if (!dados()->emEdicao())
        return;
    // Unit price is recalculated only for entries, after either the litres or the invoice value
    // changes.
    if ((coluna == QLatin1String("VALOR") || coluna == QLatin1String("VALOR_NF")) && !saida()) {
        calculaPrecoUnitario();
    } else if (coluna == QLatin1String("VEICULO")) {
        copiaNomeVeiculo();
    }
}

void TCadMovTanque::copiaNomeVeiculo()
{
    if (!dados()->emEdicao())
        return;
    // Looks up MARCA_MODELO by the typed PLACA1. If nothing is found, NOME_VEICULO is cleared;
    // otherwise the text is cut to the field's width so it fits the column.
    const QVariant modelo = Dados()->cd(QStringLiteral("Veiculo"))->procura(
        QStringLiteral("PLACA1"), dados()->value(QStringLiteral("VEICULO")), QStringLiteral("MARCA_MODELO"));
    const int largura = dados()->definicao().campo(QStringLiteral("NOME_VEICULO"))->largura;
    dados()->setValue(QStringLiteral("NOME_VEICULO"),
                      modelo.isNull() ? QVariant() : QVariant(cortaCaracteres(modelo.toString(), largura)));
}

// Preço por litro da compra: valor da nota sobre os litros, na ordem em que
// forem digitados.
void TCadMovTanque::calculaPrecoUnitario()
{
    // When no price is returned, VALOR_UNIT keeps its current value. Going by the comment above, a
    // value of 5000 over 1000 litres gives 5.
    const auto preco = saldos::precoUnitario(dados()->value(QStringLiteral("VALOR_NF")),
                                             dados()->value(QStringLiteral("VALOR")));
    if (preco)
        dados()->setValue(QStringLiteral("VALOR_UNIT"), *preco);
}

bool TCadMovTanque::antesGravar()
{
    // O modelo e o preço acompanham o que foi digitado mesmo quando o último
    // campo não chegou a perder o foco.
    if (saida())
        copiaNomeVeiculo();
    else
        calculaPrecoUnitario();
    // Never blocks saving; it only refreshes derived fields.
    return true;
}

void TCadMovTanque::saldosMudaram()
{
    ClientDataSet* saldo = Dados()->cd(QStringLiteral("LctoTanqueSaldo"));
    // A closed balance dataset is left alone, since it will read current data when it is opened.
    if (saldo->isOpen())
        saldo->refresh();
}
