/*
 * Streams query rows over a connection owned by the cursor and cloned from a model connection.
 * abre opens that connection and normalizes parameter names. It then takes one of two paths:
 * abreNativo reads through the MariaDB C API in batches of kLote rows into m_lote, while abreQt
 * uses a forward-only QSqlQuery. proxima walks the current batch and refills it through leLote,
 * and valor and indice read from whichever path is active. fecha runs in the destructor and at the
 * start of abre.
 */
#include "core/CursorConsulta.h"

#include "core/LeituraRapida.h"

#include <QAtomicInteger>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <mysql.h>

namespace {
// Linhas lidas do servidor de uma vez: poucas o bastante para a memória não
// depender do tamanho do resultado, muitas o bastante para a conversão andar
// em bloco.
constexpr int kLote = 256;

TipoCampo tipoDoCampo(const MYSQL_FIELD& f)
{
    switch (f.type) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_YEAR:
        return TipoCampo::Inteiro;
    case MYSQL_TYPE_LONGLONG:
        return TipoCampo::Inteiro64;
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
        return TipoCampo::Real;
    case MYSQL_TYPE_DATE:
        return TipoCampo::Data;
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP:
        return TipoCampo::DataHora;
    case MYSQL_TYPE_TIME:
        return TipoCampo::Hora;
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB:
        // Charset number 63 is the binary charset, so binary blobs map to Blob and text blobs map
        // to Memo.
        return f.charsetnr == 63 ? TipoCampo::Blob : TipoCampo::Memo;
    default:
        return TipoCampo::Texto;
    }
}

// O texto que a leitura guarda: a queda da conexão dita para o usuário.
QString textoDoErro(const QSqlError& erro)
{
    if (LeituraRapida::quedaDeConexao(erro))
        return QStringLiteral("a conexão com o banco de dados caiu.");
    // The server's own message is preferred; Qt's generic text is used only when the server text
    // is blank.
    return erro.databaseText().trimmed().isEmpty() ? erro.text() : erro.databaseText();
}
}

CursorConsulta::CursorConsulta()
{
    // The atomic counter gives every cursor a distinct connection name, such as rf_cursor_0 and
    // then rf_cursor_1.
    static QAtomicInteger<int> contador;
    m_nomeConexao = QStringLiteral("rf_cursor_%1").arg(contador.fetchAndAddRelaxed(1));
}

CursorConsulta::~CursorConsulta() { fecha(); }

bool CursorConsulta::abre(const QSqlDatabase& modelo, const QString& sql, const QList<QPair<QString, QVariant>>& parametros)
{
    fecha();
    m_erro.clear();
    m_modelo = modelo;
    {
        // Cloning copies the host, credentials and options of modelo under this cursor's name, so
        // the main connection stays free.
        QSqlDatabase db = QSqlDatabase::cloneDatabase(modelo, m_nomeConexao);
        if (!db.open()) {
            m_erro = db.lastError().text();
            if (m_erro.trimmed().isEmpty())
                m_erro = QStringLiteral("Não foi possível abrir outra conexão com o banco de dados.");
            return false;
        }
        QSqlQuery q(db);
        // o servidor espera o relatório consumir as linhas, por mais que a montagem demore
        if (!q.exec(QStringLiteral("SET NAMES utf8mb4")) || !q.exec(QStringLiteral("SET SESSION net_write_timeout = 3600"))) {
            m_erro = q.lastError().text();
            return false;
        }
    }
    // o nome vale com ou sem os dois-pontos, como em ClientDataSet::setParam
    QList<QPair<QString, QVariant>> nomeados = parametros;
    // Names without a leading colon get one, so Data1 and :Data1 bind the same placeholder.
    for (auto& p : nomeados)
        if (!p.first.startsWith(QLatin1Char(':')))
            p.first.prepend(QLatin1Char(':'));
    QString nativo = sql;
    // When embuteParametros can inline the parameters, the native streaming path runs. Otherwise
    // the original SQL with named binds goes through Qt.
    if (LeituraRapida::embuteParametros(&nativo, nomeados))
        return abreNativo(nativo);
    return abreQt(sql, nomeados);
}

bool CursorConsulta::abreNativo(const QString& sql)
{
    MYSQL* m = LeituraRapida::conexaoMysql(QSqlDatabase::database(m_nomeConexao, false));
    if (!m) {
        m_erro = QStringLiteral("Conexão sem o cliente MariaDB.");
        return false;
    }
    QSqlError erro;
    // A null result means either an error or a statement that returns no rows; a valid erro tells
    // the two apart.
    m_resultado = LeituraRapida::abreEmFluxo(m, sql, &erro);
    if (!m_resultado) {
        m_erro = erro.isValid() ? textoDoErro(erro) : QStringLiteral("A consulta não devolveu linhas.");
        return false;
    }
    const unsigned n = mysql_num_fields(m_resultado);
    const MYSQL_FIELD* campos = mysql_fetch_fields(m_resultado);
    m_definicao = TabelaDef();
    for (unsigned i = 0; i < n; ++i) {
        CampoDef c;
        c.nome = QString::fromUtf8(campos[i].name);
        c.tipo = tipoDoCampo(campos[i]);
        m_definicao.campos.push_back(c);
    }
    // The batch converts raw bytes according to the column definitions built above. A position of
    // -1 means no row is current until proxima is called.
    m_lote.define(&m_definicao);
    m_posicao = -1;
    m_acabou = false;
    return true;
}

bool CursorConsulta::abreQt(const QString& sql, const QList<QPair<QString, QVariant>>& parametros)
{
    m_consulta = std::make_unique<QSqlQuery>(QSqlDatabase::database(m_nomeConexao, false));
    m_consulta->setForwardOnly(true);
    bool ok = m_consulta->prepare(sql);
    // parâmetros nomeados: o driver casa pelo nome sem distinção de caixa
    for (const auto& [nome, valor] : parametros)
        m_consulta->bindValue(nome, valor);
    ok = ok && m_consulta->exec();
    if (!ok)
        m_erro = m_consulta->lastError().text();
    return ok;
}

bool CursorConsulta::leLote()
{
    m_lote.limpa();
    m_posicao = -1;
    if (m_acabou || !m_resultado)
        return false;
    const unsigned n = mysql_num_fields(m_resultado);
    while (m_lote.linhas() < kLote) {
        MYSQL_ROW linha = mysql_fetch_row(m_resultado);
        if (!linha) {
            m_acabou = true;
            // uma queda no meio da leitura também termina as linhas
            MYSQL* m = LeituraRapida::conexaoMysql(QSqlDatabase::database(m_nomeConexao, false));
            // mysql_fetch_row returns null both at the end of the rows and after a dropped
            // connection. Only a nonzero mysql_errno turns that null into an error that falhou
            // reports.
            if (m && mysql_errno(m) != 0)
                m_erro = textoDoErro(LeituraRapida::erroDe(m));
            break;
        }
        const unsigned long* tamanhos = mysql_fetch_lengths(m_resultado);
        const int l = m_lote.acrescenta();
        for (unsigned i = 0; i < n; ++i)
            m_lote.defineBruto(l, int(i), linha[i], tamanhos[i]);
    }
    // Once an error is set, the batch is not offered even if it holds rows, so proxima returns
    // false.
    return m_lote.linhas() > 0 && !falhou();
}

bool CursorConsulta::proxima()
{
    if (falhou())
        return false;
    if (m_consulta) {
        if (m_consulta->next())
            return true;
        if (m_consulta->lastError().isValid())
            m_erro = m_consulta->lastError().text();
        return false;
    }
    // The cursor advances within the batch and fetches kLote more rows only at its end. For
    // example, the 257th call to proxima triggers the second leLote.
    if (m_posicao + 1 < m_lote.linhas()) {
        ++m_posicao;
        return true;
    }
    if (!leLote())
        return false;
    m_posicao = 0;
    return true;
}

int CursorConsulta::indice(const QString& nome) const
{
    if (m_consulta)
        return m_consulta->record().indexOf(nome);
    return m_definicao.indice(nome);
}

QVariant CursorConsulta::valor(int coluna) const
{
    if (m_consulta)
        return m_consulta->value(coluna);
    if (coluna < 0 || coluna >= m_lote.colunas() || m_posicao < 0 || m_posicao >= m_lote.linhas())
        return {};
    return m_lote.valor(m_posicao, coluna);
}

void CursorConsulta::interrompeNoServidor()
{
    // Largar um resultado lido pela metade obriga a receber o resto; a consulta
    // morta no servidor encerra o envio logo.
    MYSQL* m = LeituraRapida::conexaoMysql(QSqlDatabase::database(m_nomeConexao, false));
    // The KILL goes over the model connection, because the cursor's own connection is busy
    // receiving the result.
    if (!m || !m_modelo.isOpen())
        return;
    QSqlQuery(m_modelo).exec(QStringLiteral("KILL QUERY %1").arg(mysql_thread_id(m)));
}

void CursorConsulta::fecha()
{
    m_consulta.reset();
    if (m_resultado) {
        if (!m_acabou)
            interrompeNoServidor();
        mysql_free_result(m_resultado);
        m_resultado = nullptr;
    }
    m_lote.limpa();
    m_posicao = -1;
    m_acabou = true;
    // The contains check lets fecha run before any abre. The connection is closed before
    // removeDatabase.
    if (QSqlDatabase::contains(m_nomeConexao)) {
        QSqlDatabase::database(m_nomeConexao, false).close();
        QSqlDatabase::removeDatabase(m_nomeConexao);
    }
    m_modelo = QSqlDatabase();
}
