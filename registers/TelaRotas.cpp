/*
 * Builds the route register on top of the generic TCadastro screen. declaracaoTela describes the
 * list query, the fields and the list columns. montaManutencao adds the truck-class freight grid
 * and, beside it, the observation, freight type and toll fields. aoMostrar loads the shared Tabela
 * and Cliente datasets, which the client name column and the pricing both read. When the user
 * leaves ID_TABELA, precificaPelaTabela finds that table's row and passes its rates to
 * Precificacao::precificaRota together with the route being edited.
 */
#include "registers/TelaRotas.h"
#include "ui/ConstrutoresCampos.h"
#include "ui/Comandos.h"
#include "core/DadosTabelas.h"
#include "registers/GradeClasses.h"
#include "registers/PrecificacaoRotas.h"

#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// Client name column, shared by the search description, the search order and the calculated list
// column.
const QString kRazao = QStringLiteral("RAZAO");

// Client search field for any of the three client columns of a route. Each one searches the
// Cliente dataset by ID_CLIENTE and differs only in column, label and window title.
CampoTela pesquisaCliente(const char* coluna, const char* rotulo, const char* titulo)
{
    CampoTela c = campo(coluna, rotulo);
    c.tipo = TipoEditor::Pesquisa;
    c.pesquisa.nomeCurto = QStringLiteral("Cliente");
    c.pesquisa.chave = QStringLiteral("ID_CLIENTE");
    c.pesquisa.descricao = kRazao;
    c.pesquisa.tituloJanela = QString::fromUtf8(titulo);
    c.pesquisa.colunas = {col("ID_CLIENTE", "Código", 8), col("RAZAO", "Razão Social", 40), col("CIDADE", "Cidade", 24)};
    c.pesquisa.ordem = {kRazao};
    return c;
}

// Search over the Tabela dataset, which aoMostrar keeps loaded so that precificaPelaTabela can
// find the chosen table.
CampoTela pesquisaTabela()
{
    CampoTela c = campo("ID_TABELA", "Tabela Faturamento");
    c.tipo = TipoEditor::Pesquisa;
    c.pesquisa.nomeCurto = QStringLiteral("Tabela");
    c.pesquisa.chave = QStringLiteral("ID_TABELA");
    c.pesquisa.descricao = QStringLiteral("DESCRICAO");
    c.pesquisa.tituloJanela = QStringLiteral("Tabelas Faturamento");
    c.pesquisa.colunas = {col("ID_TABELA", "Tabela", 8), col("DESCRICAO", "Descrição", 40)};
    c.pesquisa.ordem = {QStringLiteral("DESCRICAO")};
    return c;
}

// Linha da tabela de faturamento pelo número; -1 se não há.
int linhaTabela(const ClientDataSet& tabelas, int id)
{
    // Linear scan of the loaded rows. With duplicate ids the first row wins, and a value toInt
    // cannot read compares as 0.
    for (int linha = 0; linha < tabelas.recordCount(); ++linha)
        if (tabelas.valueAt(linha, QStringLiteral("ID_TABELA")).toInt() == id)
            return linha;
    return -1;
}
}

DeclaracaoCadastro TCadRotas::declaracaoTela()
{
    DeclaracaoCadastro d;
    d.classe = QStringLiteral("TCadRotas");
    d.titulo = QStringLiteral("Cadastro de Rotas");
    d.catalogo = QStringLiteral("Cadastro Rotas");
    d.nomeCurto = QStringLiteral("Rota");
    d.consultaLista = QStringLiteral("select * from rotas order by id_rota");
    d.tabelaProximo = QStringLiteral("ROTAS");
    d.chaveProximo = QStringLiteral("ID_ROTA");
    d.primeiroCampo = QStringLiteral("ID_CLIENTE");
    d.colunaConsultaInicial = QStringLiteral("ORIGEM");
    d.campos = {pesquisaCliente("ID_CLIENTE", "Cliente", "Clientes"),
                campo("ORIGEM", "Origem", true, 34),
                campo("DESTINO", "Destino", false, 34),
                pesquisaCliente("ID_LOCAL", "Local Faturamento", "Locais de Faturamento"),
                pesquisaCliente("ID_CONSIGNATARIO", "Consignatário", "Consignatários"),
                campo("KM_TRANSPORTADOR", "KM Tranportador"),
                campo("KM_MOTORISTA", "KM Motorista", false),
                campo("KM_CLIENTE", "KM Cliente", false),
                campo("DIARIA_TRANSP", "Diária Transp."),
                campo("DIARIA_MOTOR", "Diária Motorista", false),
                campo("INDICE_ICM", "Indice ICM", false),
                pesquisaTabela()};
    ColunaLista nome = col("", "Nome do Cliente", 34);
    // Computed for each list row: it reads that row's ID_CLIENTE from the Rota dataset and looks
    // up its RAZAO in Cliente, so it depends on aoMostrar having loaded the clients.
    nome.calculada = [](int linha) {
        ClientDataSet* rotas = Dados()->cd(QStringLiteral("Rota"));
        const QVariant id = rotas->valueAt(linha, QStringLiteral("ID_CLIENTE"));
        return Dados()->cd(QStringLiteral("Cliente"))->procura(QStringLiteral("ID_CLIENTE"), id, kRazao).toString();
    };
    d.lista = {col("ID_ROTA", "Código", 7), col("ID_CLIENTE", "Cliente", 7), nome,
               col("ORIGEM", "Origem", 24), col("DESTINO", "Destino", 24), col("KM_TRANSPORTADOR", "KM Trans.", 9),
               col("KM_MOTORISTA", "KM Motor.", 9), col("DIARIA_TRANSP", "Diária Trans.", 11),
               col("DIARIA_MOTOR", "Diária Motor.", 11)};
    d.exclusaoLinha1 = QStringLiteral("Confirma Exclusão da Rota:");
    d.exclusaoColuna2 = QStringLiteral("ID_ROTA");
    d.exclusaoColuna3 = QStringLiteral("ORIGEM");
    return d;
}

TCadRotas::TCadRotas(QWidget* parent) : TCadastro(declaracaoTela(), parent)
{
    montaManutencao();
    resize(920, 700);
}

void TCadRotas::montaManutencao()
{
    QWidget* pagina = paginaPrincipal();
    const auto cria = [this](const CampoTela& c, QWidget* pai) { return criaEditorAvulso(c, pai); };
    QGroupBox* valores = montaGradeClasses(
        pagina, {QStringLiteral("Transportador"), QStringLiteral("Motorista"), QStringLiteral("Pedágio")},
        [](int i) {
            // Row i of the grid holds the transporter freight, driver freight and toll columns of
            // truck class i.
            const Precificacao::ColunasClasse& c = Precificacao::colunasClasses()[size_t(i)];
            return QStringList{QLatin1String(c.freteTransp), QLatin1String(c.freteMotor), QLatin1String(c.pedagio)};
        },
        cria);

    // À direita dos fretes: observações, tipo de frete e pedágio no conhecimento.
    auto* lado = new QVBoxLayout;
    lado->setSpacing(2);
    // Stacks one field in the right column. Every field but the first gets an 8-pixel gap, then a
    // label unless the editor is Marca or Opcoes, then the editor.
    const auto rotulado = [&](const CampoTela& c) {
        if (lado->count() > 0)
            lado->addSpacing(8); // o rótulo fica junto do seu campo, separado do anterior
        EditorCampo* e = criaEditorAvulso(c, pagina);
        if (c.tipo != TipoEditor::Marca && c.tipo != TipoEditor::Opcoes)
            lado->addWidget(new QLabel(e->rotulo(), pagina));
        lado->addWidget(e->widget());
        return e;
    };
    rotulado(campo("OBS_CONHECIMENTO", "Obs. Conhecimento", true, 40));
    CampoTela obs = campo("OBSERVACAO", "Observações");
    obs.tipo = TipoEditor::Memo;
    rotulado(obs);
    CampoTela frete = campo("TIPO_FRETE", "Frete");
    frete.tipo = TipoEditor::Opcoes;
    frete.opcoes = {{QStringLiteral("A Pagar"), QStringLiteral("A")}, {QStringLiteral("Pago"), QStringLiteral("P")}};
    EditorCampo* eFrete = rotulado(frete);
    // The Opcoes editor got no label above it. If its widget is a group box, the box title carries
    // the caption; otherwise it stays without one.
    if (auto* caixa = qobject_cast<QGroupBox*>(eFrete->widget()))
        caixa->setTitle(QStringLiteral("Frete"));
    CampoTela pedagio = campo("IMPRIME_PEDAGIO", "Imprimir Pedágio no Conhecimento");
    pedagio.tipo = TipoEditor::Marca;
    rotulado(pedagio);

    auto* linha = new QHBoxLayout;
    linha->addWidget(valores, 0, Qt::AlignTop);
    linha->addLayout(lado, 1);
    QGridLayout* grade = gradeCampos();
    // Appends below the rows the base screen already placed. The old last row loses its stretch
    // and the row after the new one takes it, so extra height goes below the fields. With 5 rows,
    // row 4 is cleared, the layout goes in row 5 and row 6 stretches.
    const int base = grade->rowCount();
    grade->setRowStretch(base - 1, 0);
    grade->addLayout(linha, base, 0);
    grade->setRowStretch(base + 1, 1);
}

void TCadRotas::aoMostrar()
{
    ClientDataSet* tabelas = Dados()->cd(QStringLiteral("Tabela"));
    // Reloaded on every showing, so the table search and the pricing see the current tables.
    if (tabelas->isOpen())
        tabelas->refresh();
    else
        tabelas->open(); // consulta permanente: todas as tabelas por ID_TABELA
    ClientDataSet* clientes = Dados()->cd(QStringLiteral("Cliente"));
    // While clients are being edited the dataset is left as it is. Otherwise its query is replaced
    // by all clients ordered by name and opened.
    if (!clientes->emEdicao()) {
        clientes->setCommandText(QStringLiteral("select * from clientes order by razao"));
        clientes->open();
    }
}

void TCadRotas::showEvent(QShowEvent* evento)
{
    TCadastro::showEvent(evento);
    // Applied after the base showEvent, so the list ends up sorted by origin each time the screen
    // appears.
    ordenarPor(QStringLiteral("ORIGEM"));
}

void TCadRotas::aoIncluir()
{
    // New routes start with the toll print flag set to "S".
    dados()->setValue(QStringLiteral("IMPRIME_PEDAGIO"), QStringLiteral("S"));
}

bool TCadRotas::antesGravar()
{
    // Insertion stamps DATA_INCLUSAO with today's date, and any other state stamps DATA_ALTERACAO;
    // the save is never blocked.
    const bool nova = dados()->state() == ClientDataSet::Estado::Insercao;
    dados()->setValue(nova ? QStringLiteral("DATA_INCLUSAO") : QStringLiteral("DATA_ALTERACAO"), QDate::currentDate());
    return true;
}

void TCadRotas::aoSairCampo(const QString& coluna)
{
    if (coluna == QLatin1String("ID_TABELA"))
        precificaPelaTabela();
}

void TCadRotas::precificaPelaTabela()
{
    // Each early return leaves the route untouched: not editing, no table chosen, or a table id
    // not among the loaded Tabela rows.
    if (!dados()->emEdicao())
        return;
    const QVariant id = editor(QStringLiteral("ID_TABELA"))->valor();
    if (id.isNull())
        return;
    ClientDataSet* tabelas = Dados()->cd(QStringLiteral("Tabela"));
    const int linha = linhaTabela(*tabelas, id.toInt());
    if (linha < 0)
        return;
    // Rates are read from the table's row by index through valueAt, without moving the Tabela
    // dataset's current record.
    const Precificacao::TaxasTabela taxas = Precificacao::TaxasTabela::de(
        [tabelas, linha](const QString& coluna) { return tabelas->valueAt(linha, coluna); });
    Precificacao::precificaRota(taxas, *dados());
}

QStringList TCadRotas::linhasExclusao() const
{
    // Gives two confirmation lines; for example, route 12 from Curitiba to Santos gives "12" and
    // "Curitiba/Santos".
    return {dados()->value(QStringLiteral("ID_ROTA")).toString(),
            dados()->value(QStringLiteral("ORIGEM")).toString() + QLatin1Char('/')
                + dados()->value(QStringLiteral("DESTINO")).toString()};
}

RF_TELA(TCadRotas)
