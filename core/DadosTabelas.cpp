/*
 * Owns the main MariaDB connection and one ClientDataSet for each defined table that has a short
 * name, and wires the save rules. The conhecimento data set refuses changes to CT-e fields and
 * derives VALOR_PAGO. Each settlement detail receives its own key and the parent's ID_LCTO_ACERTO
 * before posting. The first TDados created becomes the instance returned by Dados(). configura
 * must set the connection parameters before conecta opens the connection and runs
 * identificaSessao.
 */
#include "core/DadosTabelas.h"
#include "core/SessaoAuditada.h"

#include "core/CteAutorizado.h"

#include <QSqlError>
#include <QSqlRecord>

namespace {
TDados* g_dados = nullptr;

// Tabelas de detalhe do acerto da câmara: chave própria e vínculo com o acerto.
struct Detalhe {
    const char* nomeCurto;
    const char* tabela;
    const char* chave;
    // This is false only for LctoAcertoDespesa1, whose totals are recomputed after deletions but
    // not after posts.
    bool totaisAposPost;
};
const Detalhe kDetalhes[] = {
    {"LctoAcertoAbastec1", "LCTO_ACERTOS_ABASTEC1", "ID_LCTO_ACERTOS_ABASTEC1", true},
    {"LctoAcertoAbastec2", "LCTO_ACERTOS_ABASTEC2", "ID_LCTO_ACERTOS_ABASTEC2", true},
    {"LctoAcertoCheque", "LCTO_ACERTOS_CHEQUES", "ID_LCTO_ACERTOS_CHEQUES", true},
    {"LctoAcertoDespesa1", "LCTO_ACERTOS_DESPESAS1", "ID_LCTO_ACERTOS_DESPESAS1", false},
    {"LctoAcertoDespesa2", "LCTO_ACERTOS_DESPESAS2", "ID_LCTO_ACERTOS_DESPESAS2", true},
    {"LctoAcertoDiaria", "LCTO_ACERTOS_DIARIAS", "ID_LCTO_ACERTOS_DIARIAS", true},
    {"LctoAcertoFrete1", "LCTO_ACERTOS_FRETES1", "ID_LCTO_ACERTO_FRETES1", true},
    {"LctoAcertoFrete2", "LCTO_ACERTOS_FRETES2", "ID_LCTO_ACERTO_FRETES2", true},
    {"LctoAcertoVale", "LCTO_ACERTOS_VALES", "ID_LCTO_ACERTOS_VALES", true},
};
}

TDados* Dados() { return g_dados; }

QVariant valorPagoConhecimento(const QVariant& pago, const QVariant& valorPago, const QVariant& totalPrestacao)
{
    // Only PAGO "S" keeps a paid value, and a null VALOR_PAGO then falls back to TOTAL_PRESTACAO.
    // For example, PAGO S with VALOR_PAGO null and a total of 150 gives 150; any other PAGO gives
    // null.
    if (pago.toString() != QLatin1String("S"))
        return {};
    return valorPago.isNull() ? totalPrestacao : valorPago;
}
void defineDados(TDados* dados) { g_dados = dados; }

TDados::TDados(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("Dados"));
    // The connection is registered under NomeConexao before the data sets that are created with
    // that name.
    QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QLatin1String(NomeConexao));
    criaObjetosAcesso();
    ligaRegras();
    if (!g_dados)
        g_dados = this;
}

TDados::~TDados()
{
    // The data sets are freed before the connection is closed and removed, and the local scope
    // ends its handle before removeDatabase.
    qDeleteAll(m_cds);
    m_cds.clear();
    {
        QSqlDatabase db = QSqlDatabase::database(QLatin1String(NomeConexao), false);
        db.close();
    }
    QSqlDatabase::removeDatabase(QLatin1String(NomeConexao));
    if (g_dados == this)
        g_dados = nullptr;
}

void TDados::configura(const Configuracao& cfg)
{
    m_cfg = cfg;
    QSqlDatabase db = Conexao();
    if (db.isOpen())
        db.close();
    db.setHostName(cfg.host());
    db.setPort(cfg.porta());
    db.setDatabaseName(cfg.dataBase);
    db.setUserName(cfg.userName);
    db.setPassword(cfg.passWord);
    // Linhas encontradas (não só as alteradas) contam como afetadas; o tempo
    // de conexão é limitado para um servidor fora do ar não travar a partida.
    db.setConnectOptions(QStringLiteral("CLIENT_FOUND_ROWS;MYSQL_OPT_CONNECT_TIMEOUT=10"));
}

void TDados::limitaEspera(int segundos)
{
    if (segundos <= 0)
        return;
    QSqlDatabase db = Conexao();
    if (db.isOpen())
        db.close();
    // Read and write timeouts, in seconds, take effect only at the next open, which is why an open
    // connection is closed first. Zero or negative values keep the current options.
    db.setConnectOptions(QStringLiteral("CLIENT_FOUND_ROWS;MYSQL_OPT_CONNECT_TIMEOUT=10;MYSQL_OPT_READ_TIMEOUT=%1;"
                                        "MYSQL_OPT_WRITE_TIMEOUT=%1")
                             .arg(segundos));
}

QSqlDatabase TDados::Conexao() const
{
    return QSqlDatabase::database(QLatin1String(NomeConexao), false);
}

bool TDados::conectado() const { return Conexao().isOpen(); }

bool TDados::conecta()
{
    QSqlDatabase db = Conexao();
    if (!db.open()) {
        m_ultimoErro = db.lastError().text();
        if (m_ultimoErro.trimmed().isEmpty())
            m_ultimoErro = QStringLiteral("Não foi possível conectar ao banco de dados.");
        return false;
    }
    QSqlQuery(db).exec(QStringLiteral("SET NAMES utf8mb4"));
    // Uma reconexão não pode fazer as alterações seguintes passarem por
    // feitas fora do programa.
    if (!identificaSessao(db, &m_ultimoErro)) {
        // A failed identificaSessao leaves the connection closed, with the reason in m_ultimoErro.
        db.close();
        return false;
    }
    return true;
}

bool TDados::reconecta()
{
    // O driver pode considerar aberta uma conexão que o servidor derrubou.
    Conexao().close();
    return conecta();
}

int TDados::ProximoCodigo(const QString& tabela, const QString& coluna, const QString& condicao)
{
    return ProximoCodigo(Conexao(), tabela, coluna, condicao);
}

int TDados::ProximoCodigo(const QSqlDatabase& db, const QString& tabela, const QString& coluna, const QString& condicao)
{
    QSqlQuery q(db);
    // The result is MAX plus one, or 1 for an empty table; for example, MAX 41 gives 42. The table
    // name is lowercased, and condicao is appended verbatim, for instance as a WHERE clause.
    const QString sql = QStringLiteral(" SELECT MAX(") + coluna + QStringLiteral(") AS total ")
        + QStringLiteral(" FROM ") + tabela.toLower() + QLatin1Char(' ') + condicao;
    // A failing query throws ErroBanco carrying the SQL error text.
    if (!q.exec(sql) || !q.next())
        throw ErroBanco{ClientDataSet::textoErroSql(q.lastError())};
    const QVariant total = q.value(0);
    return total.isNull() ? 1 : total.toInt() + 1;
}

QSqlQuery TDados::QManut() const
{
    return QSqlQuery(Conexao());
}

ClientDataSet* TDados::cd(const QString& nome) const
{
    // A name such as CDConhecimento resolves to Conhecimento unless the full name is itself
    // registered.
    const QString curto = nome.startsWith(QLatin1String("CD")) && !m_cds.contains(nome) ? nome.mid(2) : nome;
    return m_cds.value(curto, nullptr);
}

void TDados::criaObjetosAcesso()
{
    for (const TabelaDef& def : tabelasDefinidas()) {
        if (def.nomeCurto.isEmpty())
            continue; // tabelas sem objeto de acesso em TDados (usuários, cidades)
        // The data sets are raw pointers and are freed by qDeleteAll in the destructor.
        m_cds.insert(def.nomeCurto, new ClientDataSet(def, QLatin1String(NomeConexao)));
    }
}

void TDados::ligaRegras()
{
    if (ClientDataSet* cto = cd(QStringLiteral("Conhecimento"))) {
        cto->antesPost = [this](ClientDataSet& c) {
            if (const QString recusa = recusaPorCteAutorizado(c, Conexao()); !recusa.isEmpty()) {
                c.reporta(recusa);
                return false;
            }
            c.setValue(QStringLiteral("VALOR_PAGO"),
                       valorPagoConhecimento(c.value(QStringLiteral("PAGO")), c.value(QStringLiteral("VALOR_PAGO")),
                                             c.value(QStringLiteral("TOTAL_PRESTACAO"))));
            return true;
        };
    }
    ClientDataSet* acerto = cd(QStringLiteral("LctoAcerto"));
    for (const Detalhe& d : kDetalhes) {
        ClientDataSet* det = cd(QLatin1String(d.nomeCurto));
        // A detail is wired only when both it and the LctoAcerto parent data set exist.
        if (!det || !acerto)
            continue;
        const QString tabela = QLatin1String(d.tabela), chave = QLatin1String(d.chave);
        det->antesPost = [this, acerto, tabela, chave](ClientDataSet& c) {
            try {
                // A new detail without a key gets MAX+1 from its table. The parent's current
                // ID_LCTO_ACERTO is then copied in, so the parent must be positioned on the
                // settlement when the detail is saved.
                if (c.value(chave).isNull())
                    c.setValue(chave, ProximoCodigo(tabela, chave));
            } catch (const ErroBanco& e) {
                c.reporta(e.mensagem);
                return false;
            }
            c.setValue(QStringLiteral("ID_LCTO_ACERTO"), acerto->value(QStringLiteral("ID_LCTO_ACERTO")));
            return true;
        };
        auto totais = [this](ClientDataSet&) {
            // totaisAcerto is optional; when it is unset, these hooks do nothing.
            if (totaisAcerto)
                totaisAcerto();
        };
        if (d.totaisAposPost)
            det->depoisPost = totais;
        det->depoisExclusao = totais;
    }
}
