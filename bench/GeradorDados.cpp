/*
 * Fills a fixed list of tables of an already-open database with generated rows, in the scale and
 * date range given by OpcoesGerador. GeradorDados only forwards to its Estado. gera runs the
 * Estado steps in a fixed order and stops at the first one that returns false. Each step writes
 * whole tables through insere, which uses one transaction per table and reports row counts through
 * registra. Every error goes through falha, which keeps the message for ultimoErro and rolls the
 * connection back. The code tables written here also leave counts in Estado (client groups, cash
 * boxes, cargo types) for later steps to draw from.
 */
#include "bench/GeradorDados.h"
#include "bench/GeradorInterno.h"
#include "core/InsercaoLote.h"

#include <QSqlError>
#include <QSqlQuery>
#include <cmath>

namespace {
// Tabelas que o gerador preenche, na ordem em que as grava.
const char* const kTabelasGeradas[] = {
    "grupos", "grupos_clientes", "observacoes", "produtos", "tanques", "acertos", "caixas", "financeiro",
    "tipos_entradas", "tipo_carga", "transportadores", "motoristas", "clientes", "fornecedores", "veiculos",
    "tabelas", "rotas", "lancamentos", "conhecimentos", "lcto_caixa", "lcto_caixa_saldo"};

// Rounds base times scale to the nearest integer and never returns less than 1, so every table
// gets at least one row; for example, base 300 at escala 0.001 gives lround(0.3) = 0, which is
// raised to 1.
int escalado(int base, double escala) { return std::max(1, int(std::lround(base * escala))); }
}

QString Gerador::nomeTipoVeiculo(int classe)
{
    // Indexed by classe in the order of enum Gerador::Classe, so classe must lie in
    // 0..NumClasses-1; the text becomes the vehicle type printed on each conhecimento.
    static const char* const nomes[] = {"Simples", "Trucada", "Bitrem", "Simples Terceiro", "Trucada Terceiro", "Vanderléia"};
    return QString::fromUtf8(nomes[classe]);
}

QuantidadesGerador QuantidadesGerador::naEscala(double escala)
{
    // Starts from the default counts in QuantidadesGerador; produtos is never scaled and keeps its
    // default.
    QuantidadesGerador q;
    q.clientes = escalado(q.clientes, escala);
    q.motoristas = escalado(q.motoristas, escala);
    // The floors of 2 carriers and 5 vehicles apply after scaling: at escala 0.01, transportadores
    // gives lround(0.6) = 1, lifted to 2, and veiculos gives 4, lifted to 5.
    q.transportadores = std::max(2, escalado(q.transportadores, escala));
    q.veiculos = std::max(5, escalado(q.veiculos, escala));
    q.tabelas = escalado(q.tabelas, escala);
    q.rotas = escalado(q.rotas, escala);
    q.lancamentos = escalado(q.lancamentos, escala);
    // Each conhecimento is attached to one lancamento, so its count is capped at the lancamentos
    // count; at escala 0.01 these are 2000 and 1000.
    q.conhecimentos = std::min(q.lancamentos, escalado(q.conhecimentos, escala));
    q.movimentosCaixa = escalado(q.movimentosCaixa, escala);
    return q;
}

// The state keeps its own copies of the connection handle and the options; dono lets registra
// reach the aoConcluirTabela callback on this object.
GeradorDados::GeradorDados(const QSqlDatabase& db, const OpcoesGerador& opcoes) : m(std::make_unique<Estado>())
{
    m->dono = this;
    m->db = db;
    m->opcoes = opcoes;
    // Quantities are fixed once here, so quantidades() reports what gera will write.
    m->qtd = QuantidadesGerador::naEscala(opcoes.escala);
}

GeradorDados::~GeradorDados() = default;

QString GeradorDados::ultimoErro() const { return m->erro; }
const QuantidadesGerador& GeradorDados::quantidades() const { return m->qtd; }
// Derived from dataFinal and anos through Estado::inicio rather than stored.
QDate GeradorDados::dataInicial() const { return m->inicio(); }
QDate GeradorDados::dataFinal() const { return m->opcoes.dataFinal; }
QList<QPair<QString, int>> GeradorDados::linhasGravadas() const { return m->gravadas; }

bool GeradorDados::gera()
{
    // Clearing erro and gravadas makes the report cover only this run; a second run without
    // limpaAntes stops in preparaBanco, because the tables already hold rows.
    m->erro.clear();
    m->gravadas.clear();
    // The order matters: later steps read the cities, counts and vectors that earlier ones leave
    // in Estado, and && stops at the first step that returns false, whose message is already in
    // erro.
    return m->preparaBanco() && m->leCidades() && m->geraCodigos() && m->geraPessoas() && m->geraVeiculos()
        && m->geraTabelasERotas() && m->geraViagensEConhecimentos() && m->geraCaixa();
}

bool GeradorDados::Estado::falha(const QString& mensagem)
{
    // Returns false so that every caller can end with return falha(...); the rollback only runs
    // while the connection is open.
    erro = mensagem;
    if (db.isOpen())
        db.rollback();
    return false;
}

void GeradorDados::Estado::registra(const QString& tabela, int linhas)
{
    // gravadas keeps the order of completion, which is what linhasGravadas returns; the callback
    // is optional.
    gravadas.append({tabela, linhas});
    if (dono->aoConcluirTabela)
        dono->aoConcluirTabela(tabela, linhas);
}

// linha is called for i = 0..n-1 in that order, which keeps the random draws inside the row
// builders in a fixed sequence; the count registered is what the batch reports as written, not n.
bool GeradorDados::Estado::insere(const QString& tabela, const QStringList& colunas, int n,
                                  const std::function<QVariantList(int)>& linha)
{
    // One transaction per table: any failure while adding rows, finishing the batch or committing
    // rolls back the whole table through falha, and nothing is registered for it.
    if (!db.transaction())
        return falha(db.lastError().text());
    InsercaoLote lote(db, tabela, colunas);
    for (int i = 0; i < n; ++i)
        if (!lote.adiciona(linha(i)))
            return falha(lote.erro());
    if (!lote.conclui())
        return falha(lote.erro());
    if (!db.commit())
        return falha(db.lastError().text());
    // registra runs only after the commit, so progress reports only name committed tables.
    registra(tabela, lote.linhasGravadas());
    return true;
}

// Runs before any insert. With limpaAntes it deletes every row of each listed table; otherwise it
// fails on the first table that already has a row, so the ids written here, which start at 1, meet
// empty tables.
bool GeradorDados::Estado::preparaBanco()
{
    if (!db.isOpen())
        return falha(QStringLiteral("conexão fechada"));
    QSqlQuery q(db);
    for (const char* t : kTabelasGeradas) {
        const QString tabela = QLatin1String(t);
        if (opcoes.limpaAntes) {
            if (!q.exec(QStringLiteral("DELETE FROM ") + tabela))
                return falha(tabela + QStringLiteral(": ") + q.lastError().text());
            // After a delete, the emptiness check is skipped for that table.
            continue;
        }
        // LIMIT 1 is enough, because only whether any row exists matters, and q.next() answers
        // that.
        if (!q.exec(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(tabela)))
            return falha(tabela + QStringLiteral(": ") + q.lastError().text());
        if (q.next())
            return falha(QStringLiteral("a tabela %1 já tem linhas (use a opção de limpar antes)").arg(tabela));
    }
    return true;
}

bool GeradorDados::Estado::leCidades()
{
    QSqlQuery q(db);
    // Ordering by ID_CIDADE keeps the city lists in the same order on every run, which the seeded
    // draws depend on.
    if (!q.exec(QStringLiteral("SELECT ID_CIDADE, DESCRICAO, UF FROM cidade ORDER BY ID_CIDADE")))
        return falha(q.lastError().text());
    // Cities in RS, SC or PR go to cidadesSul; all others go to cidadesOutras.
    static const QStringList sul{QStringLiteral("RS"), QStringLiteral("SC"), QStringLiteral("PR")};
    while (q.next()) {
        Gerador::Cidade c{q.value(0), q.value(1).toString(), q.value(2).toString()};
        (sul.contains(c.uf) ? cidadesSul : cidadesOutras).push_back(c);
    }
    // The fallback runs when the query succeeds but either group is empty, and it appends to both
    // lists: a table with only southern cities keeps them, gains the 7 typed southern ones, and
    // gets 4 others. Typed cities carry a null id.
    if (cidadesSul.empty() || cidadesOutras.empty()) {
        // Sem a tabela de municípios: algumas cidades digitadas, sem ID_CIDADE.
        for (const char* n : {"PASSO FUNDO", "ERECHIM", "CARAZINHO", "CASCA", "MARAU", "CHAPECO", "CONCORDIA"})
            cidadesSul.push_back({QVariant(), QString::fromUtf8(n), QStringLiteral("RS")});
        for (const char* n : {"SAO PAULO", "CAMPINAS", "BELO HORIZONTE", "GOIANIA"})
            cidadesOutras.push_back({QVariant(), QString::fromUtf8(n), QStringLiteral("SP")});
    }
    return true;
}

bool GeradorDados::Estado::geraCodigos()
{
    // Writes ids 1..n in list order, with the description as the second column.
    auto simples = [this](const QString& tabela, const QString& chave, const QStringList& descricoes) {
        return insere(tabela, {chave, QStringLiteral("DESCRICAO")}, int(descricoes.size()),
                      [&](int i) { return QVariantList{i + 1, descricoes[i]}; });
    };
    const QStringList grupos{"Frota Própria", "Agregados", "Leite - Linha Norte", "Leite - Linha Sul",
                             "Câmara Fria", "Graneleiros", "Tanques Inox", "Baú", "Óleo Vegetal", "Bitrens",
                             "Terceiros Eventuais", "Reserva"};
    QStringList gruposCli;
    // 6 sectors times 5 regions give 30 client groups, and that count is kept in gruposClientes
    // for later steps.
    for (const char* ramo : {"Laticínios", "Cooperativas", "Frigoríficos", "Cerealistas", "Óleos", "Diversos"})
        for (const char* regiao : {"Norte", "Sul", "Serra", "Missões", "Litoral"})
            gruposCli << QString::fromUtf8(ramo) + QStringLiteral(" - ") + QString::fromUtf8(regiao);
    gruposClientes = int(gruposCli.size());
    const QStringList obs{"Mercadoria sujeita a conferência no destino", "Carga refrigerada - manter entre 2 e 5 graus",
                          "Descarga por conta do destinatário", "Frete conforme tabela vigente",
                          "Não aceitar devolução sem autorização", "Pagamento em 30 dias da entrega",
                          "Isento de ICMS conforme legislação estadual", "Entrega agendada",
                          "Veículo lacrado na origem", "Pedágio incluso no frete"};
    const QStringList tanques{"Tanque Diesel S10 - Matriz", "Tanque Diesel S500 - Matriz", "Tanque Arla 32"};
    // Tables are written one by one, and || stops at the first failure, leaving the earlier tables
    // committed.
    if (!simples(QStringLiteral("grupos"), QStringLiteral("ID_GRUPO"), grupos)
        || !simples(QStringLiteral("grupos_clientes"), QStringLiteral("ID_GRUPO_CLIENTE"), gruposCli)
        || !simples(QStringLiteral("observacoes"), QStringLiteral("ID_OBSERVACAO"), obs)
        || !simples(QStringLiteral("tanques"), QStringLiteral("ID_TANQUE"), tanques))
        return false;

    const QStringList produtos{"Leite Cru Refrigerado", "Soro de Leite", "Creme de Leite", "Leite Pasteurizado",
                               "Óleo de Soja Degomado", "Óleo de Soja Refinado", "Farelo de Soja", "Soja em Grão",
                               "Milho em Grão", "Trigo em Grão", "Ração Animal", "Queijo", "Leite em Pó",
                               "Carne Congelada", "Frango Congelado", "Embutidos", "Iogurte", "Manteiga",
                               "Açúcar", "Adubo"};
    // Builds qtd.produtos rows by cycling through the 20 names: indices 0..19 use the name alone,
    // and from 20 on the same names get " Especial". The code pads i+1 to four digits, so i = 24
    // gives "P0025" with produtos[4] plus the suffix.
    if (!insere(QStringLiteral("produtos"), {"ID_PRODUTO", "DESCRICAO", "CODIGO"}, qtd.produtos, [&](int i) {
            const QString d = produtos[i % produtos.size()] + (i < produtos.size() ? QString() : QStringLiteral(" Especial"));
            return QVariantList{i + 1, d, QStringLiteral("P%1").arg(i + 1, 4, 10, QLatin1Char('0'))};
        }))
        return false;

    using Par = QPair<const char*, const char*>;
    // Same as simples, with a third TIPO column taken from the second element of each pair.
    auto comTipo = [this](const QString& tabela, const QString& chave, const QList<Par>& itens) {
        return insere(tabela, {chave, QStringLiteral("DESCRICAO"), QStringLiteral("TIPO")}, int(itens.size()), [&](int i) {
            return QVariantList{i + 1, QString::fromUtf8(itens[i].first), QString::fromUtf8(itens[i].second)};
        });
    };
    const QList<Par> acertos{{"Adiantamento", "D"}, {"Comissão de Frete", "C"}, {"Diária", "C"},
                             {"Pedágio", "C"}, {"Desconto Avaria", "D"}, {"Vale Combustível", "D"},
                             {"Ajuda de Custo", "C"}, {"Multa de Trânsito", "D"},
                             {"Reembolso de Despesas", "C"}, {"Desconto Falta de Carga", "D"}};
    const QList<Par> caixasLista{{"Caixa Matriz", "D"}, {"Vales Motoristas", "D"}, {"Cartão Combustível", "C"},
                                 {"Conta Movimento", "O"}};
    // The number of cash boxes is kept in caixas; geraCaixa matches its profiles to box ids in
    // this list's order.
    caixas = int(caixasLista.size());
    const QList<Par> financeiro{{"Receita de Fretes", "C"}, {"Aluguel", "D"}, {"Folha de Pagamento", "D"},
                                {"Manutenção de Veículos", "D"}, {"Pneus", "D"}, {"Combustível", "D"},
                                {"Seguros", "D"}, {"Impostos", "D"}, {"Receitas Diversas", "C"},
                                {"Despesas Bancárias", "D"}};
    if (!comTipo(QStringLiteral("acertos"), QStringLiteral("ID_ACERTO"), acertos)
        || !comTipo(QStringLiteral("caixas"), QStringLiteral("ID_CAIXA"), caixasLista)
        || !comTipo(QStringLiteral("financeiro"), QStringLiteral("ID_FINANCEIRO"), financeiro))
        return false;

    const QList<Par> tiposEntrada{{"Frete Leite", "1"}, {"Prestação de Serviço", "2"}, {"Frete Câmara Fria", "1"},
                                  {"Locação de Veículo", "2"}, {"Frete Óleo Vegetal", "1"}};
    if (!insere(QStringLiteral("tipos_entradas"), {"ID_TIPO_ENTRADA", "DESCRICAO", "IND_CONTABILIDADE", "IND_FINANCEIRO"},
                int(tiposEntrada.size()), [&](int i) {
                    // The second value of each pair fills both IND_CONTABILIDADE and
                    // IND_FINANCEIRO.
                    const QString ind = QString::fromUtf8(tiposEntrada[i].second);
                    return QVariantList{qlonglong(i + 1), QString::fromUtf8(tiposEntrada[i].first), ind, ind};
                }))
        return false;

    // Each cargo type carries its commission; this order must match kCargas in the operations
    // step, which writes the drawn index plus one as ID_TIPO_CARGA.
    const QList<QPair<const char*, double>> cargas{{"Leite", 5}, {"Câmara Fria", 8}, {"Óleo Vegetal", 6},
                                                   {"Grãos", 5}, {"Carga Seca", 7}, {"Ração", 5},
                                                   {"Soro", 4.5}, {"Diversos", 6}};
    // tiposCarga keeps the count, which is 8 here.
    tiposCarga = int(cargas.size());
    return insere(QStringLiteral("tipo_carga"), {"ID_TIPO_CARGA", "DESCRICAO", "COMISSAO"}, tiposCarga, [&](int i) {
        return QVariantList{i + 1, QString::fromUtf8(cargas[i].first), cargas[i].second};
    });
}
