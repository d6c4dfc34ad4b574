/*
 * Keeps the daily balance rows of a cash box or tank in step with its movements. GravacaoComSaldo
 * posts or deletes the current movement inside a transaction: it locks the owner record, reads the
 * owner's balance rows under lock, applies the change in memory through atualiza, writes only new
 * or changed rows, and then posts the movement. transacao retries the whole step on deadlock, lock
 * timeout or duplicate key. The kCaixa and kTanque descriptors name the tables and columns every
 * query is built from. Other functions rebuild a cash box's balance rows from its movements and
 * compute the balance before a date.
 */
#include "settlements/SaldosDiarios.h"
#include "core/ClientDataSet.h"
#include "core/DadosTabelas.h"
#include "core/Funcoes.h"
#include "core/MovimentoFechado.h"

#include <QSqlError>
#include <QSqlQuery>

namespace saldos {

// Each descriptor gives the balance table, its key, the owner column, the owner registry, the
// movement table and the movement key, as the queries below use them.
const TabelaSaldo kCaixa{"lcto_caixa_saldo", "ID_LCTO_CAIXA_SALDO", "ID_CAIXA", "caixas", "lcto_caixa", "ID_LCTO_CAIXA"};
const TabelaSaldo kTanque{"lcto_tanque_saldo", "ID_LCTO_TANQUE_SALDO", "ID_TANQUE", "tanques", "lcto_tanque",
                          "ID_LCTO_TANQUE"};

namespace {

// Returns the index of the first row with that date, or -1 when there is none.
int linhaDoDia(const QVector<LinhaSaldo>& linhas, const QDate& data)
{
    for (int i = 0; i < linhas.size(); ++i)
        if (linhas[i].data == data)
            return i;
    return -1;
}

// Adds (sinal +1) or removes (−1) the movement from the entry or exit column, with null counting
// as 0. saldo is set to the day's own net, and recalculaAdiante then turns it into a running
// balance.
void soma(LinhaSaldo& l, const Movimento& m, double sinal)
{
    QVariant& coluna = ehEntrada(m.tipo) ? l.entrada : l.saida;
    coluna = numero(coluna) + sinal * m.valor;
    l.saldo = numero(l.entrada) - numero(l.saida);
}

// Creates a row for a date that has none, takes its id from proximoCodigo and marks it nova, so it
// is inserted rather than updated.
int novaLinha(QVector<LinhaSaldo>& linhas, const Movimento& m, const std::function<int()>& proximoCodigo)
{
    LinhaSaldo n;
    n.id = proximoCodigo();
    n.data = m.data;
    n.nova = true;
    if (ehEntrada(m.tipo)) {
        n.entrada = m.valor;
        n.saldo = m.valor;
    } else {
        n.saida = m.valor;
        n.saldo = -m.valor;
    }
    int i = 0;
    // The new row goes after every row dated on or before the movement, which keeps the vector
    // sorted by date.
    while (i < linhas.size() && linhas[i].data <= m.data)
        ++i;
    linhas.insert(i, n);
    return i;
}

// Na primeira linha o saldo de partida é o dela mesma e a passada começa na
// seguinte; nas demais parte do saldo da anterior.
void recalculaAdiante(QVector<LinhaSaldo>& linhas, int alterada)
{
    // -1 means the day had no row, so there is nothing to carry forward.
    if (alterada < 0)
        return;
    // E.g. a previous saldo of 100 and a day with entrada 50 and saida 20 give 130; every later
    // row then shifts by the same change.
    double corrente = alterada == 0 ? linhas[0].saldo : linhas[alterada - 1].saldo;
    for (int i = alterada == 0 ? 1 : alterada; i < linhas.size(); ++i) {
        corrente = corrente + numero(linhas[i].entrada) - numero(linhas[i].saida);
        linhas[i].saldo = corrente;
    }
}

void tiraDoDia(QVector<LinhaSaldo>& linhas, const Movimento& m)
{
    const int i = linhaDoDia(linhas, m.data);
    // Removing from a day that has no row changes nothing; a row whose columns drop to zero is
    // kept.
    if (i < 0)
        return;
    soma(linhas[i], m, -1);
    recalculaAdiante(linhas, i);
}

void poeNoDia(QVector<LinhaSaldo>& linhas, const Movimento& m, const std::function<int()>& proximoCodigo)
{
    int i = linhaDoDia(linhas, m.data);
    // An existing day absorbs the movement; otherwise a new row is created, and either way the
    // balances are recomputed from that row on.
    if (i >= 0)
        soma(linhas[i], m, +1);
    else
        i = novaLinha(linhas, m, proximoCodigo);
    recalculaAdiante(linhas, i);
}

bool mesmoValor(const QVariant& a, const QVariant& b)
{
    // Null and zero count as different, so a column going from null to 0 is treated as changed and
    // written.
    return a.isNull() == b.isNull() && (a.isNull() || a.toDouble() == b.toDouble());
}

bool mudou(const LinhaSaldo& antes, const LinhaSaldo& depois)
{
    return !mesmoValor(antes.entrada, depois.entrada) || !mesmoValor(antes.saida, depois.saida)
        || antes.saldo != depois.saldo;
}

QString textoErro(const QSqlQuery& q) { return ClientDataSet::textoErroSql(q.lastError()); }

bool executa(QSqlQuery& q, QString* erro)
{
    if (q.exec())
        return true;
    *erro = textoErro(q);
    return false;
}

// Values are bound by position, in the order of the ? marks.
bool executa(QSqlQuery& q, const QVariantList& valores, QString* erro)
{
    for (int i = 0; i < valores.size(); ++i)
        q.bindValue(i, valores[i]);
    return executa(q, erro);
}

// Impasse, espera de trava esgotada ou chave repetida (próximo código calculado
// ao mesmo tempo por outra cópia): desfazer e tentar de novo resolve.
bool valeRepetir(const QString& erro)
{
    return erro.contains(QLatin1String("Deadlock"), Qt::CaseInsensitive)
        || erro.contains(QLatin1String("Lock wait timeout"), Qt::CaseInsensitive)
        || erro.contains(QLatin1String("Duplicate entry"), Qt::CaseInsensitive);
}

bool gravaLinhas(const QSqlDatabase& db, const TabelaSaldo& t, int dono, const QVector<LinhaSaldo>& antes,
                 const QVector<LinhaSaldo>& depois, QString* erro)
{
    QSqlQuery altera(db), inclui(db);
    altera.prepare(QStringLiteral("UPDATE %1 SET ENTRADA = ?, SAIDA = ?, SALDO = ? WHERE %2 = ?")
                       .arg(QLatin1String(t.saldo), QLatin1String(t.chaveSaldo)));
    inclui.prepare(QStringLiteral("INSERT INTO %1 (%2, %3, DATA, ENTRADA, SAIDA, SALDO) VALUES (?, ?, ?, ?, ?, ?)")
                       .arg(QLatin1String(t.saldo), QLatin1String(t.chaveSaldo), QLatin1String(t.dono)));
    // j walks antes in step with the old rows of depois. This holds because atualiza only inserts
    // new rows and edits existing ones in place, never removing or reordering them.
    int j = 0; // as linhas antigas aparecem em `depois` na mesma ordem
    // Unchanged old rows are skipped, so only the touched day and the rows after it reach the
    // server.
    for (const LinhaSaldo& l : depois) {
        if (l.nova) {
            if (!executa(inclui, {l.id, dono, l.data, l.entrada, l.saida, l.saldo}, erro))
                return false;
        } else if (mudou(antes[j++], l) && !executa(altera, {l.entrada, l.saida, l.saldo, l.id}, erro)) {
            return false;
        }
    }
    return true;
}

// Trava o cadastro do caixa/tanque: as cópias que mexem no mesmo dono passam
// uma de cada vez, sem impasse entre elas.
bool travaDono(const QSqlDatabase& db, const TabelaSaldo& t, int dono, QString* erro)
{
    // A SELECT ... FOR UPDATE on the owner's registry row holds that lock until the transaction
    // ends.
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %1 = ? FOR UPDATE")
                  .arg(QLatin1String(t.dono), QLatin1String(t.cadastro)));
    q.addBindValue(dono);
    return executa(q, erro);
}

bool abreTransacao(QSqlDatabase& db, QString* erro)
{
    // Leitura repetível: a trava das linhas lidas cobre também os dias ainda
    // sem linha, e nenhuma outra cópia cria o mesmo dia ao mesmo tempo.
    QSqlQuery(db).exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ"));
    if (db.transaction())
        return true;
    *erro = ClientDataSet::textoErroSql(db.lastError());
    return false;
}

bool transacao(QSqlDatabase db, const std::function<bool(QString*)>& passo, QString* erro,
               const std::function<void()>& aoDesfazer = {})
{
    constexpr int kTentativas = 8;
    // Up to 8 attempts. The message is cleared before each step, and a step that fails silently or
    // a failing commit takes the database's last error. After the rollback and the optional
    // callback, the loop retries only when valeRepetir accepts the message.
    for (int tentativa = 1;; ++tentativa) {
        if (!abreTransacao(db, erro))
            return false;
        erro->clear();
        if (passo(erro) && db.commit())
            return true;
        if (erro->isEmpty())
            *erro = ClientDataSet::textoErroSql(db.lastError());
        db.rollback();
        if (aoDesfazer)
            aoDesfazer();
        if (tentativa >= kTentativas || !valeRepetir(*erro))
            return false;
    }
}
} // namespace

void atualiza(QVector<LinhaSaldo>& linhas, Operacao op, const Movimento& atual, const Movimento& anterior,
              const std::function<int()>& proximoCodigo)
{
    switch (op) {
    case Operacao::Alteracao:
        // An edit is undone on the old day and redone on the new one, which may be a different day
        // or kind.
        tiraDoDia(linhas, anterior);
        poeNoDia(linhas, atual, proximoCodigo);
        break;
    case Operacao::Inclusao:
        poeNoDia(linhas, atual, proximoCodigo);
        break;
    case Operacao::Exclusao:
        // For a deletion, atual is the movement being removed.
        tiraDoDia(linhas, atual);
        break;
    }
}

bool leLinhas(const QSqlDatabase& db, const TabelaSaldo& t, int dono, bool trava, QVector<LinhaSaldo>* linhas,
              QString* erro)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Ordered by date, then key. With trava set, the rows are read FOR UPDATE and stay locked
    // until the transaction ends.
    q.prepare(QStringLiteral("SELECT %1, DATA, ENTRADA, SAIDA, SALDO FROM %2 WHERE %3 = ? ORDER BY DATA, %1%4")
                  .arg(QLatin1String(t.chaveSaldo), QLatin1String(t.saldo), QLatin1String(t.dono),
                       trava ? QStringLiteral(" FOR UPDATE") : QString()));
    q.addBindValue(dono);
    if (!executa(q, erro))
        return false;
    linhas->clear();
    while (q.next()) {
        LinhaSaldo l;
        l.id = q.value(0).toInt();
        l.data = q.value(1).toDate();
        // An empty entry or exit stays null so mesmoValor can tell it apart from 0; a null saldo
        // reads as 0.
        l.entrada = q.value(2).isNull() ? QVariant() : QVariant(q.value(2).toDouble());
        l.saida = q.value(3).isNull() ? QVariant() : QVariant(q.value(3).toDouble());
        l.saldo = numero(q.value(4));
        linhas->append(l);
    }
    return true;
}

// Holds references to the descriptor and the movement dataset, which must outlive this object; the
// connection is looked up by name on each use.
GravacaoComSaldo::GravacaoComSaldo(const TabelaSaldo& t, ClientDataSet& movimentos, const QString& conexao, int dono)
    : m_t(t), m_mov(movimentos), m_conexao(conexao), m_dono(dono)
{
}

// Built from the current row, including any unsaved edits.
Movimento GravacaoComSaldo::movimentoDaLinha() const
{
    return {m_mov.value(QStringLiteral("DEB_CRE")).toString(), m_mov.value(QStringLiteral("DATA_MOV")).toDate(),
            numero(m_mov.value(QStringLiteral("VALOR")))};
}

std::optional<Movimento> GravacaoComSaldo::movimentoGravado(int id, QString* erro)
{
    QSqlQuery q(QSqlDatabase::database(m_conexao, false));
    q.prepare(QStringLiteral("SELECT DEB_CRE, DATA_MOV, VALOR FROM %1 WHERE %2 = ? FOR UPDATE")
                  .arg(QLatin1String(m_t.movimentos), QLatin1String(m_t.chaveMovimento)));
    q.addBindValue(id);
    // Returns nothing both on a query error, with *erro set, and when the row is gone, with *erro
    // untouched; callers tell the two apart by checking *erro.
    if (!executa(q, erro) || !q.next())
        return std::nullopt;
    return Movimento{q.value(0).toString(), q.value(1).toDate(), numero(q.value(2))};
}

bool GravacaoComSaldo::atualizaSaldos(Operacao op, const Movimento& atual, const Movimento& anterior, QString* erro)
{
    const QSqlDatabase db = QSqlDatabase::database(m_conexao, false);
    QVector<LinhaSaldo> antes;
    if (!leLinhas(db, m_t, m_dono, true, &antes, erro))
        return false;
    QVector<LinhaSaldo> depois = antes;
    try {
        // Each new day row takes its key from the next code of the balance table; a database error
        // raised there ends the step with its message.
        atualiza(depois, op, atual, anterior, [&] {
            return TDados::ProximoCodigo(db, QString::fromLatin1(m_t.saldo).toUpper(), QLatin1String(m_t.chaveSaldo));
        });
    } catch (const ErroBanco& e) {
        *erro = e.mensagem;
        return false;
    }
    return gravaLinhas(db, m_t, m_dono, antes, depois, erro);
}

bool GravacaoComSaldo::naTransacao(const std::function<bool(QString*)>& passo, QString* erro)
{
    // Recusas do movimento ficam guardadas durante as tentativas; quem chama
    // mostra só a última.
    const ClientDataSet::RelatorErro relator = m_mov.relatorErro;
    QString recusa;
    m_mov.relatorErro = [&recusa](const QString& m) { recusa = m; };
    const bool ok = transacao(QSqlDatabase::database(m_conexao, false), [&](QString* e) {
        recusa.clear();
        // The owner lock is taken first on every attempt, before any balance row is read.
        if (!travaDono(QSqlDatabase::database(m_conexao, false), m_t, m_dono, e))
            return false;
        const bool feito = passo(e);
        // A step that fails without a message takes the refusal captured from the dataset.
        if (!feito && e->isEmpty())
            *e = recusa;
        return feito;
    }, erro);
    m_mov.relatorErro = relator;
    return ok;
}

bool GravacaoComSaldo::grava(QString* erro)
{
    if (!m_mov.emEdicao()) {
        erro->clear();
        // When not editing there is nothing to post; the result is true only if the dataset is
        // simply browsing.
        return m_mov.state() == ClientDataSet::Estado::Navegacao;
    }
    const bool inclusao = m_mov.state() == ClientDataSet::Estado::Insercao;
    const QSqlDatabase db = QSqlDatabase::database(m_conexao, false);
    bool postado = false;
    const bool ok = naTransacao([&](QString* e) {
        Movimento anterior;
        // A new movement gets its key from the next code and is tied to this owner before the
        // balances are computed.
        if (inclusao) {
            try {
                m_mov.setValue(QLatin1String(m_t.chaveMovimento),
                               TDados::ProximoCodigo(db, QString::fromLatin1(m_t.movimentos).toUpper(),
                                                     QLatin1String(m_t.chaveMovimento)));
            } catch (const ErroBanco& x) {
                *e = x.mensagem;
                return false;
            }
            m_mov.setValue(QLatin1String(m_t.dono), m_dono);
        } else {
            // For an edit, the stored movement is read under lock so the right day and amount can
            // be undone.
            const auto gravado = movimentoGravado(m_mov.value(QLatin1String(m_t.chaveMovimento)).toInt(), e);
            if (!e->isEmpty())
                return false;
            // Sumiu do servidor: o post abaixo recusa com a mensagem de sempre.
            if (!gravado)
                return m_mov.post();
            anterior = *gravado;
        }
        // Nem a data nova nem a gravada podem estar no período fechado.
        if (!movimentoFechado::confere(db, {movimentoDaLinha().data, anterior.data}, e))
            return false;
        // O saldo vai antes do movimento na mesma transação: uma recusa do
        // movimento desfaz tudo e a linha continua pendente, sem nada perdido.
        postado = atualizaSaldos(inclusao ? Operacao::Inclusao : Operacao::Alteracao, movimentoDaLinha(), anterior, e)
            && m_mov.post();
        return postado;
    }, erro);
    if (!ok && postado)
        m_mov.refresh(); // o post local valeu, mas a transação foi desfeita no servidor
    return ok;
}

bool GravacaoComSaldo::exclui(QString* erro)
{
    erro->clear();
    if (m_mov.recNo() < 0)
        return false;
    // A row never sent to the server is simply dropped.
    if (m_mov.state() == ClientDataSet::Estado::Insercao) {
        m_mov.cancel();
        return true;
    }
    // Pending edits are dropped so the key read next is the stored one.
    if (m_mov.state() == ClientDataSet::Estado::Edicao)
        m_mov.cancel();
    const int id = m_mov.value(QLatin1String(m_t.chaveMovimento)).toInt();
    bool removido = false;
    const bool ok = naTransacao([&](QString* e) {
        const auto gravado = movimentoGravado(id, e);
        if (!e->isEmpty())
            return false;
        if (gravado && !movimentoFechado::confere(QSqlDatabase::database(m_conexao, false), {gravado->data}, e))
            return false;
        // When the server row is already gone, no balance is changed before remove.
        if (gravado && !atualizaSaldos(Operacao::Exclusao, *gravado, {}, e))
            return false;
        removido = m_mov.remove();
        return removido;
    }, erro);
    if (!ok && removido)
        m_mov.refresh();
    return ok;
}

namespace {
// Yields one row per day and kind, with that day's total in entrada or saida and null in the
// other; a day with both kinds gives two rows, which the reader merges.
QStringList linhasReconstrucao(int caixa)
{
    return {QStringLiteral("select"), QStringLiteral("  data_mov,"), QStringLiteral("  case"),
            QStringLiteral("    when deb_cre='Entrada' then sum(valor) end as entrada,"), QStringLiteral("  case"),
            QStringLiteral("    when deb_cre='Saida' then sum(valor) end as saida"), QStringLiteral("from"),
            QStringLiteral("  lcto_caixa"), QStringLiteral("where"),
            QStringLiteral("  id_caixa=") + QString::number(caixa), QStringLiteral("group by data_mov,deb_cre"),
            QStringLiteral("order by data_mov")};
}

// Inclusão das linhas reconstruídas em lotes, com valores ligados.
class LoteSaldos {
public:
    LoteSaldos(const QSqlDatabase& db, int caixa) : m_db(db), m_caixa(caixa) {}
    // Buffers rows and sends a multi-row INSERT every 200; descarrega must be called at the end to
    // send the remainder.
    bool anexa(const LinhaSaldo& l, QString* erro)
    {
        m_linhas.append(l);
        return m_linhas.size() < kLote || descarrega(erro);
    }
    bool descarrega(QString* erro)
    {
        if (m_linhas.isEmpty())
            return true;
        // One group of six placeholders per row, bound below in the same column order.
        QStringList marcas;
        for (int i = 0; i < m_linhas.size(); ++i)
            marcas << QStringLiteral("(?, ?, ?, ?, ?, ?)");
        QSqlQuery q(m_db);
        q.prepare(QStringLiteral("INSERT INTO lcto_caixa_saldo (ID_LCTO_CAIXA_SALDO, ID_CAIXA, DATA, ENTRADA, SAIDA, "
                                 "SALDO) VALUES ")
                  + marcas.join(QLatin1Char(',')));
        for (const LinhaSaldo& l : std::as_const(m_linhas)) {
            q.addBindValue(l.id);
            q.addBindValue(m_caixa);
            q.addBindValue(l.data);
            q.addBindValue(l.entrada);
            q.addBindValue(l.saida);
            q.addBindValue(l.saldo);
        }
        m_linhas.clear();
        return executa(q, erro);
    }

private:
    static constexpr int kLote = 200;
    QSqlDatabase m_db;
    int m_caixa;
    QVector<LinhaSaldo> m_linhas;
};

bool reconstroiNaTransacao(const QSqlDatabase& db, int caixa, const std::function<void(int, int)>& progresso,
                           QString* erro)
{
    // The owner and its balance rows are locked before all of those rows are deleted and rebuilt.
    if (!travaDono(db, kCaixa, caixa, erro))
        return false;
    QVector<LinhaSaldo> travadas;
    if (!leLinhas(db, kCaixa, caixa, true, &travadas, erro))
        return false;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("delete from lcto_caixa_saldo where id_caixa=") + QString::number(caixa))) {
        *erro = textoErro(q);
        return false;
    }
    int proximo = 0;
    try {
        // One next code is drawn and then incremented locally, so the rebuilt rows get consecutive
        // keys.
        proximo = TDados::ProximoCodigo(db, QStringLiteral("LCTO_CAIXA_SALDO"), QStringLiteral("ID_LCTO_CAIXA_SALDO"));
    } catch (const ErroBanco& e) {
        *erro = e.mensagem;
        return false;
    }
    if (!q.exec(linhasReconstrucao(caixa).join(QLatin1Char('\n')))) {
        *erro = textoErro(q);
        return false;
    }
    // Total for the progress callback as the driver reports it, which is -1 when the driver cannot
    // tell.
    const int total = q.size();
    LoteSaldos lote(db, caixa);
    double corrente = 0;
    int lidas = 0;
    bool temLinha = q.next();
    while (temLinha) {
        const QDate dia = q.value(0).toDate();
        double entrada = 0, saida = 0;
        // Consecutive rows for the same day are merged into one balance row; progress is reported
        // once per source row.
        while (temLinha && q.value(0).toDate() == dia) {
            entrada += numero(q.value(1));
            saida += numero(q.value(2));
            if (progresso)
                progresso(++lidas, total);
            temLinha = q.next();
        }
        // The running balance starts from 0; e.g. days of +100 and then −30 give 100 and 70.
        corrente = corrente + entrada - saida;
        LinhaSaldo l;
        l.id = proximo++;
        l.data = dia;
        l.entrada = entrada;
        l.saida = saida;
        l.saldo = corrente;
        if (!lote.anexa(l, erro))
            return false;
    }
    // Sends the last partial batch.
    return lote.descarrega(erro);
}
} // namespace

bool reconstroiCaixa(const QSqlDatabase& db, int caixa, const std::function<void(int, int)>& progresso, QString* erro)
{
    // The whole rebuild runs as one retried transaction; on a retry the progress callback counts
    // again from 1.
    return transacao(db, [&](QString* e) { return reconstroiNaTransacao(db, caixa, progresso, e); }, erro);
}

QString consultaEntradasSaidas(int caixa, bool antesDe)
{
    QStringList l{QStringLiteral("select"), QStringLiteral(" id_caixa,data_mov,"),
                  QStringLiteral("case when deb_cre=\"Entrada\" then"), QStringLiteral("   valor end as entradas,"),
                  QStringLiteral("case when deb_cre=\"Saida\" then"), QStringLiteral("   valor end as saidas"),
                  QStringLiteral("from"), QStringLiteral("  lcto_caixa"), QStringLiteral("where"),
                  QStringLiteral(" id_caixa=") + QString::number(caixa)};
    // The query gives one row per movement, with entries and exits in separate columns; antesDe
    // adds a bound :data1 filter for earlier dates.
    if (antesDe)
        l << QStringLiteral(" and data_mov<:data1");
    l << QStringLiteral("order by data_mov");
    return l.join(QLatin1Char('\n'));
}

bool totaisDiariosCaixa(const QSqlDatabase& db, int caixa, const QDate& antesDe, QVector<LinhaSaldo>* linhas,
                        QString* erro)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(consultaEntradasSaidas(caixa, antesDe.isValid()));
    if (antesDe.isValid())
        q.bindValue(QStringLiteral(":data1"), antesDe);
    if (!executa(q, erro))
        return false;
    struct Dia { QDate data; Fixo4 entrada, saida; };
    QVector<Dia> dias;
    while (q.next()) {
        const QDate data = q.value(1).toDate();
        // Rows come sorted by date, so a new Dia starts whenever the date changes.
        if (dias.isEmpty() || dias.last().data != data)
            dias.append({data, {}, {}});
        dias.last().entrada += numero(q.value(2));
        dias.last().saida += numero(q.value(3));
    }
    linhas->clear();
    Fixo4 saldo;
    for (const Dia& d : std::as_const(dias)) {
        // Running balance kept in Fixo4; the resulting rows carry no id.
        saldo = d.entrada + saldo - d.saida;
        LinhaSaldo l;
        l.data = d.data;
        l.entrada = d.entrada.valor();
        l.saida = d.saida.valor();
        l.saldo = saldo.valor();
        linhas->append(l);
    }
    return true;
}

bool saldoAnteriorCaixa(const QSqlDatabase& db, int caixa, const QDate& data, double* saldo, QString* erro)
{
    QVector<LinhaSaldo> dias;
    // Result is the balance at the end of the last day before data, or 0 when there is no such
    // day.
    if (!totaisDiariosCaixa(db, caixa, data, &dias, erro))
        return false;
    *saldo = dias.isEmpty() ? 0.0 : dias.last().saldo;
    return true;
}

// Reads the tank's stored balance rows instead of recomputing from movements; the last SALDO by
// date wins, and the result is 0 when there are none.
bool saldoAnteriorTanque(const QSqlDatabase& db, int tanque, const QDate& data, double* saldo, QString* erro)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("select * from lcto_tanque_saldo\n where data<:Data1 and id_tanque=")
              + QString::number(tanque) + QStringLiteral("\norder by data"));
    q.bindValue(QStringLiteral(":Data1"), data);
    if (!executa(q, erro))
        return false;
    *saldo = 0;
    while (q.next())
        *saldo = numero(q.value(QStringLiteral("SALDO")));
    return true;
}

std::optional<double> precoUnitario(const QVariant& valorNota, const QVariant& litros)
{
    const double l = numero(litros);
    // Zero or null litres give nothing instead of a division by zero; e.g. 300 over 100 litres
    // gives 3.
    if (l == 0.0)
        return std::nullopt;
    return numero(valorNota) / l;
}

} // namespace saldos
