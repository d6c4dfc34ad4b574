/*
 * TCadLancamentos is a TCadastro form for trip entries, built from a declaration of fields,
 * lookups, list columns and the next-code table. The list is loaded by period, from two date boxes
 * added to the access bar. The lookups and the pricing read lookup data sets for vehicles,
 * drivers, products, routes, carriers and clients, which are opened or refreshed each time the
 * screen is shown. Leaving a field copies PLACA2 or works out the kilometres driven. The route box
 * opens a non-modal route search when the user moves into it and prices the trip when the user
 * leaves it. m_sessao counts data set state changes so that a route picked after the edit has
 * ended is dropped.
 */
#include "operations/TelaLancamentos.h"
#include "ui/Comandos.h"
#include "core/DadosTabelas.h"
#include "core/Funcoes.h"
#include "ui/TelaConfirmacao.h"
#include "operations/BuscarRotas.h"
#include "operations/PrecificacaoLancamento.h"
#include "ui/CaixaPesquisa.h"
#include "ui/ConstrutoresCampos.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>

namespace {
// Column of the route field; also the key used to find its editor and to look rows up in the Rota
// data set.
const QString kRota = QStringLiteral("ID_ROTA");
// Also the declaration's list query; abrePeriodo fills Data1 and data2 from the access bar boxes.
const QString kConsultaViagens = QStringLiteral(
    "select * from lancamentos where DATA_LANCAMENTO>=:Data1 and DATA_LANCAMENTO<=:data2 order by id_lancamento");

// Shared data set by its short name.
ClientDataSet* cd(const char* nomeCurto) { return Dados()->cd(QLatin1String(nomeCurto)); }

// Builds a lookup field on another data set. The sort string is split on ';', so "ORIGEM;DESTINO"
// gives two sort columns.
CampoTela pesquisa(const char* coluna, const char* rotulo, const char* nomeCurto, const char* chave,
                   const char* descricao, const char* titulo, QVector<ColunaLista> colunas, const char* ordem,
                   bool novaLinha = true)
{
    CampoTela c = campo(QLatin1String(coluna), QString::fromUtf8(rotulo), novaLinha);
    c.tipo = TipoEditor::Pesquisa;
    c.pesquisa.nomeCurto = QLatin1String(nomeCurto);
    c.pesquisa.chave = QLatin1String(chave);
    c.pesquisa.descricao = QLatin1String(descricao);
    c.pesquisa.tituloJanela = QString::fromUtf8(titulo);
    c.pesquisa.colunas = std::move(colunas);
    c.pesquisa.ordem = QString::fromLatin1(ordem).split(QLatin1Char(';'));
    return c;
}

// Plates are text keys, which is why chaveTexto is set.
CampoTela pesquisaPlaca(const char* coluna, const char* rotulo, bool novaLinha)
{
    CampoTela c = pesquisa(coluna, rotulo, "Veiculo", "PLACA1", "ESPECIE_TIPO", "Veículos",
                           {col("PLACA1", "Placa 1", 10), col("ESPECIE_TIPO", "Espécie/Tipo", 24), col("TIPO", "Tipo", 18)},
                           "PLACA1", novaLinha);
    c.pesquisa.chaveTexto = true;
    return c;
}

CampoTela marca(const char* coluna, const char* rotulo, bool novaLinha)
{
    CampoTela c = campo(QLatin1String(coluna), QString::fromUtf8(rotulo), novaLinha);
    c.tipo = TipoEditor::Marca;
    return c;
}

// Nome de outro cadastro para uma coluna da lista.
ColunaLista nomeDe(const char* titulo, const char* coluna, const char* nomeCurto, const char* chave,
                   const char* descricao, int largura)
{
    ColunaLista c = col(QString(), QString::fromUtf8(titulo), largura);
    // Computed when the list asks for a row: the ID is read from the Lancamento row; a null ID
    // shows empty text; otherwise the description is looked up in the other data set.
    c.calculada = [=](int linha) {
        const QVariant id = cd("Lancamento")->valueAt(linha, QLatin1String(coluna));
        return id.isNull() ? QString()
                           : cd(nomeCurto)->procura(QLatin1String(chave), id, QLatin1String(descricao)).toString();
    };
    return c;
}

// Dados de apoio abertos com a consulta da tela, ou só relidos quando já abertos.
void abreApoio(const char* nomeCurto, const char* consulta)
{
    // A data set with a pending edit is left alone. An open one is refreshed with its current
    // query. Only a closed one gets this screen's query; the result of open is not checked.
    ClientDataSet* dados = cd(nomeCurto);
    if (dados->emEdicao())
        return; // outra tela tem uma linha pendente nele
    if (dados->isOpen()) {
        dados->refresh();
        return;
    }
    dados->setCommandText(QLatin1String(consulta));
    dados->open();
}

// Linear scan that returns the first match, or -1 when nothing matches or the set is empty.
int linhaDe(const ClientDataSet& dados, const QString& coluna, const QVariant& valor)
{
    // Pelo texto: chaves numéricas chegam como int ou como texto, placas como texto.
    const QString procurado = valor.toString();
    const int indice = dados.indiceCampo(coluna);
    for (int linha = 0; linha < dados.recordCount(); ++linha)
        if (dados.valueAt(linha, indice).toString() == procurado)
            return linha;
    return -1;
}

Lancamentos::Linha linhaDoCadastro(const ClientDataSet* dados, int linha)
{
    // Holds the data set pointer and row number, so values are read when called, not copied now.
    return [dados, linha](const QString& coluna) { return dados->valueAt(linha, coluna); };
}

// Fontes do preço: rotas, veículos e clientes da tela; tabela relida do banco.
Lancamentos::Fontes fontesDaTela()
{
    Lancamentos::Fontes f;
    f.rota = [](int id) -> std::optional<Lancamentos::Linha> {
        const ClientDataSet* rotas = cd("Rota");
        // A route missing from the loaded set gives nullopt.
        const int linha = linhaDe(*rotas, kRota, id);
        if (linha < 0)
            return std::nullopt;
        return linhaDoCadastro(rotas, linha);
    };
    f.tipoVeiculo = [](const QString& placa) -> std::optional<QString> {
        const ClientDataSet* veiculos = cd("Veiculo");
        // An empty plate gives nullopt without scanning.
        const int linha = placa.isEmpty() ? -1 : linhaDe(*veiculos, QStringLiteral("PLACA1"), placa);
        if (linha < 0)
            return std::nullopt;
        return veiculos->valueAt(linha, QStringLiteral("TIPO")).toString();
    };
    f.razaoCliente = [](const QString& id) -> std::optional<QString> {
        const ClientDataSet* clientes = cd("Cliente");
        const int linha = linhaDe(*clientes, QStringLiteral("ID_CLIENTE"), id);
        if (linha < 0)
            return std::nullopt;
        return clientes->valueAt(linha, QStringLiteral("RAZAO")).toString();
    };
    f.tabela = [](int id) -> std::optional<Lancamentos::Linha> {
        // The price table is read fresh from the database on each call, not from a loaded set.
        QSqlQuery q = Dados()->QManut();
        q.prepare(QStringLiteral("select * from tabelas where id_tabela=?"));
        q.addBindValue(id);
        if (!q.exec() || !q.next())
            return std::nullopt;
        const QSqlRecord registro = q.record();
        // The record is copied into the lambda, so it stays valid after the query goes out of
        // scope.
        return [registro](const QString& coluna) { return registro.value(coluna); };
    };
    return f;
}

// Troca de foco feita pelo usuário dentro da tela (não a janela voltando a ficar ativa).
bool movimentoDoUsuario(const QEvent* evento)
{
    // Only Tab, Backtab, mouse and shortcut count; window activation and OtherFocusReason, which
    // rotaEscolhida uses, return false. The cast assumes a focus event, and the callers pass only
    // FocusIn or FocusOut.
    switch (static_cast<const QFocusEvent*>(evento)->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::MouseFocusReason:
    case Qt::ShortcutFocusReason:
        return true;
    default:
        return false;
    }
}
}

DeclaracaoCadastro TCadLancamentos::declaracaoTela()
{
    DeclaracaoCadastro d;
    d.classe = QStringLiteral("TCadLancamentos");
    d.titulo = QStringLiteral("Lançamento Viagens");
    d.catalogo = QStringLiteral("Lançamentos Viagem");
    d.nomeCurto = QStringLiteral("Lancamento");
    d.consultaLista = kConsultaViagens;
    d.tabelaProximo = QStringLiteral("LANCAMENTOS");
    d.chaveProximo = QStringLiteral("ID_LANCAMENTO");
    d.primeiroCampo = QStringLiteral("ID_TRANSPORTADOR");
    d.colunaConsultaInicial = QStringLiteral("ID_LANCAMENTO");
    // The order here is the order of the form; a false third argument keeps the field on the line
    // of the one before.
    d.campos = {
        pesquisa("ID_TRANSPORTADOR", "Transportador", "Transportador", "ID_TRANSPORTADOR", "NOME", "Transportadores",
                 {col("ID_TRANSPORTADOR", "Código", 8), col("NOME", "Nome", 40)}, "NOME"),
        pesquisaPlaca("PLACA_FRETE", "Placa Frete", true),
        pesquisaPlaca("PLACA_CAVALO", "Placa Cavalo", false),
        campo("PLACA2", "Placa 2", false, 10),
        pesquisa("ID_MOTORISTA", "Motorista", "Motorista", "ID_MOTORISTA", "NOME", "Motoristas",
                 {col("ID_MOTORISTA", "Código", 8), col("NOME", "Nome", 36), col("CIDADE", "Cidade", 20)}, "NOME"),
        pesquisa("ID_PRODUTO", "Produto", "Produto", "ID_PRODUTO", "DESCRICAO", "Produtos",
                 {col("ID_PRODUTO", "ID Produto", 8), col("DESCRICAO", "Descrição", 36), col("CODIGO", "Código", 10)},
                 "DESCRICAO", false),
        pesquisa("ID_ROTA", "Rota", "Rota", "ID_ROTA", "", "Rotas",
                 {col("ID_ROTA", "Código", 8), col("ORIGEM", "Origem", 30), col("DESTINO", "Destino", 30)},
                 "ORIGEM;DESTINO"),
        campo("NOME_CLIENTE", "Cliente da Rota", false, 40),
        campo("DATA_LANCAMENTO", "Data Lançamento"),
        campo("DATA_REFERENCIA", "Data Referência", false),
        campo("NOTA_FISCAL", "Nota Fiscal", false, 20),
        campo("CTRC", "CTRC", false, 10),
        campo("KM_TRANSP", "KM Rota Transp."),
        campo("KM_MOTOR", "KM Rota Motorista", false),
        campo("KM_CLIENTE", "KM Rota Cliente", false),
        campo("VALOR_TRANSP", "R$ Rota Transp.", false),
        campo("VALOR_MOTOR", "R$ Rota Motorista", false),
        campo("VALOR_CLIENTE", "R$ Rota Cliente", false),
        campo("ORIGEM", "Origem", true, 40),
        campo("DESTINO", "Destino", false, 40),
        campo("KM_SAIDA", "KM Saida"),
        campo("KM_CHEGADA", "KM Chegada", false),
        campo("KM_RODADOS", "Total KM", false),
        campo("COMBUSTIVEL_LITROS", "Comb. Litros", false),
        campo("PESO_LIQUIDO", "Peso Liquido", false),
        campo("PEDAGIO_TRANSP", "Pedagio Trans."),
        campo("PEDAGIO_MOTOR", "Pedágio Motor.", false),
        campo("PEDAGIO_REAL", "Pedág. Real", false),
        campo("VALOR_DESPESAS", "Despesas", false),
        marca("IND_DIARIA", "Diária", true),
        marca("IND_OBSERVACAO", "Observação", false),
        marca("IND_DESCONTO", "Desconto", false),
        marca("IND_CONSIDERAR", "Não Considerar Lançamento", false),
        memo("OBSERVACAO", "Observações"),
    };
    // The nomeDe columns show names from the other data sets instead of raw IDs.
    d.lista = {
        nomeDe("Transportador", "ID_TRANSPORTADOR", "Transportador", "ID_TRANSPORTADOR", "NOME", 24),
        col("NOTA_FISCAL", "Nro N.F", 10),
        col("DATA_LANCAMENTO", "Data", 10),
        col("PLACA_FRETE", "Placa", 9),
        col("ORIGEM", "Origem", 20),
        col("DESTINO", "Destino", 20),
        nomeDe("Motorista", "ID_MOTORISTA", "Motorista", "ID_MOTORISTA", "NOME", 22),
        col("PEDAGIO_TRANSP", "Pedágio Transp.", 11),
        col("PEDAGIO_MOTOR", "Pedágio Motor.", 11),
        col("VALOR_DESPESAS", "Despesas", 10),
        nomeDe("Produto", "ID_PRODUTO", "Produto", "ID_PRODUTO", "DESCRICAO", 18),
        col("PESO_LIQUIDO", "Peso Liqui.", 10),
        col("COMBUSTIVEL_LITROS", "Litros Comb.", 10),
        col("KM_SAIDA", "KM Saida", 10),
        col("KM_CHEGADA", "KM Chegada", 10),
        col("KM_RODADOS", "KM Rodados", 10),
        col("KM_TRANSP", "KM Rota", 9),
        col("ID_LANCAMENTO", "Lanc.", 7),
        col("PEDAGIO_REAL", "Pedágio Real", 11),
    };
    // Together with the ID column below, this forms the deletion confirmation text.
    d.exclusaoLinha1 = QStringLiteral("Confirma Exclusão do Lancamento:");
    d.exclusaoColuna2 = QStringLiteral("ID_LANCAMENTO");
    return d;
}

TCadLancamentos::TCadLancamentos(QWidget* parent) : TCadastro(declaracaoTela(), parent)
{
    montaBarraAcesso();
    ajustaCampos();
    // Every state change of the trip set (insert, edit, post, cancel) starts a new session, which
    // makes older route choices stale.
    connect(dados(), &ClientDataSet::estadoMudou, this, [this] { ++m_sessao; });
    resize(1000, 660);
}

void TCadLancamentos::montaBarraAcesso()
{
    // Items are inserted from position 1, so the bar's first existing item stays first.
    auto* barra = qobject_cast<QHBoxLayout*>(barraAcesso()->layout());
    auto* duplicar = new QPushButton(style()->standardIcon(QStyle::SP_FileLinkIcon), QStringLiteral("Duplicar Lançamento"),
                                     barraAcesso());
    duplicar->setObjectName(QStringLiteral("DuplicarLancamento"));
    duplicar->setToolTip(QStringLiteral("Duplicar Lançamento"));
    connect(duplicar, &QPushButton::clicked, this, &TCadLancamentos::duplicar);
    const auto data = [this](const char* nome) {
        auto* e = new QLineEdit(barraAcesso());
        e->setObjectName(QLatin1String(nome));
        // A "0" mask demands every digit, so a partly typed date does not pass as complete.
        e->setInputMask(QStringLiteral("00/00/0000;_"));
        e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 14);
        return e;
    };
    m_dataInicial = data("DataInicial");
    m_dataFinal = data("DataFinal");
    int i = 1;
    barra->insertWidget(i++, duplicar);
    barra->insertSpacing(i++, 24);
    barra->insertWidget(i++, new QLabel(QStringLiteral("Data Inicial"), barraAcesso()));
    barra->insertWidget(i++, m_dataInicial);
    barra->insertSpacing(i++, 8);
    barra->insertWidget(i++, new QLabel(QStringLiteral("Data Final"), barraAcesso()));
    barra->insertWidget(i++, m_dataFinal);
}

// Hides the route field's name label and pads the line; the read-only NOME_CLIENTE loses focus so
// Tab skips it; both plate boxes are capped at 10 characters.
void TCadLancamentos::ajustaCampos()
{
    // O nome ao lado da rota é o cliente da viagem, não um nome do cadastro de rotas.
    if (EditorCampo* rota = editor(kRota))
        if (auto* nome = rota->widget()->findChild<QLabel*>(QStringLiteral("nome"))) {
            nome->hide();
            if (auto* linha = qobject_cast<QHBoxLayout*>(rota->widget()->layout()))
                linha->addStretch(1);
        }
    if (EditorCampo* nome = editor(QStringLiteral("NOME_CLIENTE"))) {
        nome->setSomenteLeitura(true);
        nome->alvoFoco()->setFocusPolicy(Qt::NoFocus);
    }
    for (const char* placa : {"PLACA_FRETE", "PLACA_CAVALO"})
        if (auto* e = qobject_cast<QLineEdit*>(editor(QLatin1String(placa))->alvoFoco()))
            e->setMaxLength(10);
}

QLineEdit* TCadLancamentos::caixaRota() const
{
    EditorCampo* e = editor(kRota);
    // Null when the field has no editor or its focus target is not a line edit.
    return e ? qobject_cast<QLineEdit*>(e->alvoFoco()) : nullptr;
}

void TCadLancamentos::aoMostrar()
{
    abreApoio("Veiculo", "select * from veiculos order by placa1");
    abreApoio("Motorista", "select * from motoristas order by nome");
    abreApoio("Produto", "select * from produtos order by descricao");
    abreApoio("Rota", "select * from rotas order by origem,destino");
    abreApoio("Transportador", "select * from transportadores order by nome");
    abreApoio("Cliente", "select * from clientes order by razao");
    // The period resets to the last 60 days every time the screen is shown.
    const QDate hoje = QDate::currentDate();
    m_dataInicial->setText(formataData(hoje.addDays(-60)));
    m_dataFinal->setText(formataData(hoje));
}

// Boxes are checked in order; the first invalid one gets the warning and focus, and fim is left
// unset when inicio fails.
bool TCadLancamentos::lePeriodo(QDate* inicio, QDate* fim)
{
    for (auto [edit, data, nome] : {std::tuple{m_dataInicial, inicio, "Data Inicial"}, std::tuple{m_dataFinal, fim, "Data Final"}}) {
        bool ok = false;
        *data = leData(edit->text(), &ok);
        if (!ok || !data->isValid()) {
            mostraAtencao(QStringLiteral("%1 inválida!").arg(QLatin1String(nome)), edit);
            return false;
        }
    }
    return true;
}

void TCadLancamentos::abreLista()
{
    abrePeriodo();
}

bool TCadLancamentos::abrePeriodo()
{
    QDate inicio, fim;
    if (!lePeriodo(&inicio, &fim))
        return false;
    ClientDataSet* viagens = dados();
    viagens->setCommandText(kConsultaViagens);
    viagens->setParam(QStringLiteral("Data1"), inicio);
    viagens->setParam(QStringLiteral("data2"), fim);
    if (!viagens->open())
        return false;
    // Sorted by ID with the last record current, so the newest entry is selected.
    ordenarPor(QStringLiteral("ID_LANCAMENTO"));
    viagens->last();
    return true;
}

void TCadLancamentos::atualizarLista()
{
    // Skipped while a row is being edited, since reopening would lose it.
    if (!dados()->emEdicao() && abrePeriodo())
        caixaConsulta()->setFocus();
}

void TCadLancamentos::showEvent(QShowEvent* evento)
{
    TCadastro::showEvent(evento);
    // Duplicating needs modification right "S"; any other value disables the button.
    if (auto* duplicar = findChild<QPushButton*>(QStringLiteral("DuplicarLancamento")))
        duplicar->setEnabled(modificacao() == QLatin1String("S"));
}

void TCadLancamentos::aoIncluir()
{
    const QDate hoje = QDate::currentDate();
    ClientDataSet* viagem = dados();
    // A new entry starts dated today, with every indicator set to "N" and no remembered route.
    viagem->setValue(QStringLiteral("DATA_LANCAMENTO"), hoje);
    viagem->setValue(QStringLiteral("DATA_REFERENCIA"), hoje);
    for (const char* indicador : {"IND_DIARIA", "IND_OBSERVACAO", "IND_DESCONTO", "IND_CONSIDERAR"})
        viagem->setValue(QLatin1String(indicador), QStringLiteral("N"));
    m_rotaLembrada.clear();
    m_rotaMudou = false;
}

void TCadLancamentos::aoAbrirManutencao()
{
    const QVariant rota = dados()->value(kRota);
    // Remembers the stored route as text; a null route is remembered as empty text.
    m_rotaLembrada = rota.isNull() ? QString() : rota.toString();
    m_rotaMudou = false;
}

void TCadLancamentos::duplicar()
{
    ClientDataSet* viagens = dados();
    // Needs a current row, no pending edit and modification right "S".
    if (viagens->recNo() < 0 || viagens->emEdicao() || modificacao() != QLatin1String("S"))
        return;
    const QVariant id = viagens->value(QStringLiteral("ID_LANCAMENTO"));
    if (id.isNull())
        return;
    if (!confirma(QStringLiteral("Deseja Duplicar Lançamento ?"), id.toString(),
                  formataData(viagens->value(QStringLiteral("DATA_LANCAMENTO")).toDate()), this))
        return;
    // The source is read again from the database, so the copy takes the stored values; if the row
    // is gone, nothing happens.
    QSqlQuery q = Dados()->QManut();
    q.prepare(QStringLiteral("select * from lancamentos where id_lancamento=?"));
    q.addBindValue(id);
    if (!q.exec() || !q.next())
        return; // apagada por outra cópia do programa: nada a duplicar
    const QSqlRecord lida = q.record();
    viagens->append();
    // Only the columns listed by colunasDuplicadas are copied into the new row.
    for (const QString& coluna : Lancamentos::colunasDuplicadas())
        viagens->setValue(coluna, lida.value(coluna));
    recarregaCampos();
    paginas()->setCurrentIndex(1);
    // A troca de página lembraria a rota copiada; a duplicata começa sem rota lembrada.
    m_rotaLembrada.clear();
    m_rotaMudou = false;
    focaPrimeiroCampo();
}

void TCadLancamentos::aoSairCampo(const QString& coluna)
{
    // Field exits outside an edit change nothing.
    if (!dados()->emEdicao())
        return;
    if (coluna == QLatin1String("PLACA_FRETE"))
        copiaPlaca2();
    else if (coluna == QLatin1String("KM_CHEGADA"))
        calculaKmRodados();
}

// Sem data a viagem sumiria da lista e dos relatórios, que a buscam pelo período.
bool TCadLancamentos::antesGravar()
{
    // A valid DATA_LANCAMENTO is required; otherwise the post is refused and focus goes to the
    // date field.
    if (dados()->value(QStringLiteral("DATA_LANCAMENTO")).toDate().isValid())
        return true;
    mostraAtencao(QStringLiteral("Informe a Data do Lançamento!"), editor(QStringLiteral("DATA_LANCAMENTO"))->alvoFoco());
    return false;
}

void TCadLancamentos::copiaPlaca2()
{
    // An empty plate, or one not found among the vehicles, leaves PLACA2 as it is.
    const QString placa = dados()->value(QStringLiteral("PLACA_FRETE")).toString();
    if (placa.isEmpty())
        return;
    const ClientDataSet* veiculos = cd("Veiculo");
    const int linha = linhaDe(*veiculos, QStringLiteral("PLACA1"), placa);
    if (linha >= 0)
        dados()->setValue(QStringLiteral("PLACA2"), veiculos->valueAt(linha, QStringLiteral("PLACA2")));
}

void TCadLancamentos::calculaKmRodados()
{
    // Both readings go as raw QVariants, so kmRodados decides how null or text values are treated.
    dados()->setValue(QStringLiteral("KM_RODADOS"),
                      Lancamentos::kmRodados(dados()->value(QStringLiteral("KM_SAIDA")),
                                             dados()->value(QStringLiteral("KM_CHEGADA"))));
}

void TCadLancamentos::precificaRota()
{
    // Pricing runs only during an edit. lanc gives the pricing code read and write access to the
    // current row.
    ClientDataSet* viagem = dados();
    if (!viagem->emEdicao())
        return;
    Lancamentos::Lancamento lanc{[viagem](const QString& c) { return viagem->value(c); },
                                 [viagem](const QString& c, const QVariant& v) { viagem->setValue(c, v); }};
    // Preço em silêncio: um erro no meio deixa o que já foi preenchido.
    // Os campos são recarregados uma vez no fim, não a cada valor gravado.
    {
        // The blocker is scoped so signals come back before recarregaCampos refreshes the editors.
        // Any exception is swallowed, and m_rotaMudou changes only when a result comes back.
        const QSignalBlocker semAvisos(viagem);
        try {
            const QLineEdit* caixa = caixaRota();
            if (const std::optional<bool> mudou = Lancamentos::precificaPelaRota(caixa ? caixa->text() : QString(),
                                                                                 m_rotaLembrada, lanc, fontesDaTela()))
                m_rotaMudou = *mudou;
        } catch (...) {
        }
    }
    recarregaCampos();
}

void TCadLancamentos::abreBuscaRotas()
{
    QLineEdit* caixa = caixaRota();
    if (!caixa || !dados()->emEdicao())
        return;
    ChamadaBuscaRotas chamada;
    chamada.tela = this;
    chamada.campoRota = caixa;
    // The session is captured now; if the state changed meanwhile (post, cancel, new row) or
    // editing ended, the pick is ignored.
    chamada.aoSelecionar = [this, sessao = m_sessao](int id) {
        if (sessao == m_sessao && dados()->emEdicao())
            rotaEscolhida(id);
    };
    // The search starts from the trimmed text already in the route box.
    TFBuscaRotas::abreNaoModal(std::move(chamada), caixa->text().trimmed());
}

void TCadLancamentos::rotaEscolhida(int idRota)
{
    // Sets the route and marks it changed; focus comes back with OtherFocusReason, which the
    // filter does not treat as the user's own move, so the search does not reopen.
    dados()->setValue(kRota, idRota);
    m_rotaMudou = true;
    QLineEdit* caixa = caixaRota();
    window()->activateWindow();
    caixa->setFocus(Qt::OtherFocusReason);
    caixa->selectAll();
}

bool TCadLancamentos::eventFilter(QObject* alvo, QEvent* evento)
{
    // A busca abre e o preço roda só quando o usuário move o foco dentro da
    // tela; a janela voltando a ficar ativa, ou a busca devolvendo o foco, não.
    if (alvo == caixaRota()) {
        // A user focus-in schedules the search through a zero-delay timer and checks again that
        // the route box still has focus before opening it.
        if (evento->type() == QEvent::FocusIn && movimentoDoUsuario(evento)) {
            // Depois do evento de foco: abrir outra janela dentro dele confunde a ativação.
            QTimer::singleShot(0, this, [this] {
                if (caixaRota() && caixaRota()->hasFocus())
                    abreBuscaRotas();
            });
        } else if (evento->type() == QEvent::FocusOut) {
            // On a user focus-out the trip is priced. Every focus-out returns false here without
            // reaching TCadastro's filter.
            if (movimentoDoUsuario(evento))
                precificaRota();
            return false;
        }
    }
    return TCadastro::eventFilter(alvo, evento);
}

RF_TELA(TCadLancamentos)
