/*
 * Makes and restores compressed logical backups of a MariaDB database. fazBackup locks the folder
 * and streams mariadb-dump output through LeitorDump, which counts rows, bytes and CRC-32 per
 * table, and a parallel gzip writer into a ".parcial" file. Meanwhile SomasEmInstantaneo takes
 * CHECKSUM TABLE values in its own snapshot. It then writes the JSON manifest, renames the dump
 * into place and rotates old copies. restaura checks the dump's size and SHA-256 against the
 * manifest, loads it into a new database marked incomplete, verifies it and only then marks it
 * verified. Server GET_LOCK names and database comments coordinate concurrent and interrupted
 * restores.
 */
#include "core/CopiaSeguranca.h"
#include "core/EsquemaBanco.h"
#include "core/Gzip.h"
#include "core/Sha256.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QUuid>

#include <cstdio>
#include <future>
#include <thread>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace copia {

namespace {

// A copy is "<banco>_<yyyy-MM-dd_HHmmss>_e<passo>.sql.gz" with a ".json" manifest of the same base
// name beside it. Both are first written with ".parcial" appended.
const QString SufixoDump = QStringLiteral(".sql.gz");
const QString SufixoManifesto = QStringLiteral(".json");
const QString SufixoParcial = QStringLiteral(".parcial");
const QString NomeTrava = QStringLiteral(".rodafrete-backup.trava");
// Comentário do banco que a restauração cria: só bancos com estas marcas são
// apagados por ela; a de incompleto some só depois da conferência.
const QString MarcaIncompleto = QStringLiteral("rodafrete: restauração incompleta (pode ser apagado)");
const QString MarcaConferido = QStringLiteral("rodafrete: cópia restaurada e conferida");

// Identificador entre crases; vazio não forma comando.
QString entreCrases(const QString& nome)
{
    // Backticks inside the name are doubled: a`b becomes `a``b`.
    Q_ASSERT(!nome.isEmpty());
    QString n = nome;
    return QLatin1Char('`') + n.replace(QLatin1Char('`'), QStringLiteral("``")) + QLatin1Char('`');
}

QString textoOpcao(const QString& valor)
{
    QString v = valor;
    // Backslashes are doubled first so the ones added for quotes are not doubled again: a"b
    // becomes "a\"b".
    v.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + v + QLatin1Char('"');
}

// Arquivo de opções só do dono com a conta: a senha nunca vai na linha de comando.
bool criaArquivoOpcoes(QTemporaryFile& f, const ContaBanco& conta)
{
    // QTemporaryFile deletes the file when destroyed. Callers keep it alive until the child
    // process has finished with it.
    f.setFileTemplate(QDir::tempPath() + QStringLiteral("/rodafrete-conta-XXXXXX.cnf"));
    if (!f.open())
        return false;
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QString t = QStringLiteral("[client]\nuser=%1\npassword=%2\n").arg(textoOpcao(conta.usuario), textoOpcao(conta.senha));
    // A socket forces protocol=SOCKET. Otherwise protocol=TCP is forced, so a host named
    // "localhost" still goes over TCP.
    if (!conta.socket.isEmpty())
        t += QStringLiteral("protocol=SOCKET\nsocket=%1\n").arg(textoOpcao(conta.socket));
    else
        t += QStringLiteral("protocol=TCP\nhost=%1\nport=%2\n").arg(textoOpcao(conta.host)).arg(conta.porta);
    const QByteArray b = t.toUtf8();
    const bool ok = f.write(b) == b.size() && f.flush();
    f.close();
    return ok;
}

// Conexão própria, fechada ao sair do escopo.
class Conexao {
public:
    // Each instance registers a connection under a fresh UUID name. The snapshot thread and the
    // restore checks therefore each use a connection of their own. Connecting waits at most 10
    // seconds.
    explicit Conexao(const ContaBanco& conta, const QString& banco = QString())
        : m_nome(QStringLiteral("copia_") + QUuid::createUuid().toString(QUuid::Id128))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), m_nome);
        // Com "localhost" o cliente usa o socket; com um endereço, TCP.
        db.setHostName(conta.socket.isEmpty() ? conta.host : QStringLiteral("localhost"));
        db.setPort(conta.porta);
        db.setUserName(conta.usuario);
        db.setPassword(conta.senha);
        db.setDatabaseName(banco);
        QString opcoes = QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=10");
        if (!conta.socket.isEmpty())
            opcoes += QStringLiteral(";UNIX_SOCKET=") + conta.socket;
        db.setConnectOptions(opcoes);
        m_ok = db.open();
        if (!m_ok)
            m_erro = db.lastError().text();
    }
    ~Conexao()
    {
        { QSqlDatabase::database(m_nome, false).close(); }
        QSqlDatabase::removeDatabase(m_nome);
    }
    bool ok() const { return m_ok; }
    QString erro() const { return m_erro; }
    QSqlDatabase db() const { return QSqlDatabase::database(m_nome, false); }
    // *erro is written only on failure and must not be null.
    bool executa(const QString& sql, QString* erro) const
    {
        QSqlQuery q(db());
        if (q.exec(sql))
            return true;
        *erro = q.lastError().text();
        return false;
    }

private:
    QString m_nome;
    bool m_ok = false;
    QString m_erro;
};

QString mensagemConexao(const QString& erro)
{
    return QStringLiteral("Não foi possível conectar ao servidor do banco: %1").arg(erro);
}

bool bancoExiste(const Conexao& c, const QString& banco)
{
    QSqlQuery q(c.db());
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = ?"));
    q.addBindValue(banco);
    // A failed query also counts as "does not exist".
    return q.exec() && q.next() && q.value(0).toInt() > 0;
}

int numeroTabelas(const Conexao& c, const QString& banco)
{
    QSqlQuery q(c.db());
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = ? "
                             "AND TABLE_TYPE = 'BASE TABLE'"));
    q.addBindValue(banco);
    return q.exec() && q.next() ? q.value(0).toInt() : 0;
}

// CHECKSUM TABLE de cada uma das `tabelas` de `banco`; a que falhar fica de fora.
QMap<QString, qint64> somasDoServidor(const Conexao& c, const QString& banco, const QStringList& tabelas)
{
    QMap<QString, qint64> somas;
    QSqlQuery q(c.db());
    for (const QString& t : tabelas) {
        // CHECKSUM TABLE returns (table, checksum). A failed query or a NULL checksum leaves the
        // table out of the map, which later sends it to verification by dump.
        if (t.isEmpty() || !q.exec(QStringLiteral("CHECKSUM TABLE %1.%2").arg(entreCrases(banco), entreCrases(t)))
            || !q.next() || q.value(1).isNull())
            continue;
        somas.insert(t, q.value(1).toLongLong());
    }
    return somas;
}

QStringList tabelasDoBanco(const Conexao& c, const QString& banco)
{
    QStringList tabelas;
    QSqlQuery q(c.db());
    q.prepare(QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = ? "
                             "AND TABLE_TYPE = 'BASE TABLE'"));
    q.addBindValue(banco);
    if (q.exec())
        while (q.next())
            tabelas << q.value(0).toString();
    return tabelas;
}

// Somas do servidor num instantâneo consistente aberto, numa conexão e thread
// próprias, logo antes do mariadb-dump; as somas correm ao lado do dump. Quem
// gravar entre a abertura dos dois instantâneos faz a soma daquela tabela não
// bater na restauração, que então a confere por um novo dump: custa tempo,
// nunca uma conferência errada.
class SomasEmInstantaneo {
public:
    // Blocks until the worker has opened its snapshot and listed the tables, or has failed. The
    // dump started afterwards therefore opens its own snapshot later.
    SomasEmInstantaneo(const ContaBanco& conta, const QString& banco)
    {
        std::future<void> aberto = m_aberto.get_future();
        m_thread = std::thread([this, conta, banco] { trabalha(conta, banco); });
        aberto.wait();
    }
    ~SomasEmInstantaneo()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    // Joins the worker before reading m_somas; calling it more than once is harmless.
    QMap<QString, qint64> resultado()
    {
        if (m_thread.joinable())
            m_thread.join();
        return m_somas;
    }

private:
    // The promise is set exactly once: after the snapshot and table list, or at the end if
    // anything failed, in which case m_somas stays empty and every table goes to dump
    // verification. avisou prevents a second set_value, which would throw.
    void trabalha(const ContaBanco& conta, const QString& banco)
    {
        bool avisou = false;
        {
            Conexao c(conta, banco);
            QString erro;
            if (c.ok() && c.executa(QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL REPEATABLE READ"), &erro)
                && c.executa(QStringLiteral("START TRANSACTION WITH CONSISTENT SNAPSHOT"), &erro)) {
                const QStringList tabelas = tabelasDoBanco(c, banco);
                m_aberto.set_value();
                avisou = true;
                // Checksums are computed after the constructor was released, so they run alongside
                // the dump inside the snapshot.
                m_somas = somasDoServidor(c, banco, tabelas);
                c.executa(QStringLiteral("COMMIT"), &erro);
            }
        }
        if (!avisou)
            m_aberto.set_value();
    }

    std::promise<void> m_aberto;
    QMap<QString, qint64> m_somas;
    std::thread m_thread;
};

// Roda o mariadb-dump do banco entregando a saída a `recebe`.
bool rodaDump(const ContaBanco& conta, const QString& banco, const std::function<bool(const QByteArray&)>& recebe,
              QString* erro, const QStringList& opcoesExtras = {}, const QStringList& tabelas = {})
{
    QTemporaryFile opcoes;
    if (!criaArquivoOpcoes(opcoes, conta)) {
        *erro = QStringLiteral("não foi possível criar o arquivo temporário de opções: %1").arg(opcoes.errorString());
        return false;
    }
    QProcess p;
    p.setProgram(QStringLiteral("mariadb-dump"));
    // "--" before the database name stops it from being read as an option. `tabelas` limits the
    // dump to those tables.
    p.setArguments(QStringList{QStringLiteral("--defaults-file=") + opcoes.fileName(), QStringLiteral("--single-transaction"),
                    QStringLiteral("--quick"), QStringLiteral("--triggers"), QStringLiteral("--routines"),
                    QStringLiteral("--events"), QStringLiteral("--hex-blob"),
                    QStringLiteral("--default-character-set=utf8mb4"), QStringLiteral("--max-allowed-packet=1G")}
                   + opcoesExtras + QStringList{QStringLiteral("--"), banco} + tabelas);
    // Cano de 1 MiB: o dump escreve aos pedaços de 4 KiB e assim não espera por nós.
    p.setChildProcessModifier([] { ::fcntl(STDOUT_FILENO, F_SETPIPE_SZ, 1 << 20); });
    p.start(QIODevice::ReadOnly);
    if (!p.waitForStarted(30000)) {
        *erro = QStringLiteral("não foi possível rodar o mariadb-dump: %1").arg(p.errorString());
        return false;
    }
    bool aceito = true;
    // Chunks are handed to `recebe` until it refuses one. The loop also ends once the process has
    // stopped and a last read returned nothing, so output left in the pipe after exit is still
    // delivered.
    while (aceito) {
        const bool rodando = p.state() != QProcess::NotRunning;
        if (rodando)
            p.waitForReadyRead(250);
        const QByteArray dados = p.readAllStandardOutput();
        if (!dados.isEmpty())
            aceito = recebe(dados);
        if (!rodando && dados.isEmpty())
            break;
        // Pouco chegou: deixa juntar no cano em vez de acordar a cada escrita do dump.
        if (rodando && dados.size() < (256 << 10))
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A refusal kills the dump. The error text is left to the callback.
    if (!aceito) {
        p.kill();
        p.waitForFinished(30000);
        return false;  // quem recusou já deixou a mensagem
    }
    p.waitForFinished(-1);
    // A crash and a non-zero exit are reported apart; only the second carries stderr.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        const QString saida = QString::fromUtf8(p.readAllStandardError()).trimmed();
        *erro = p.exitStatus() != QProcess::NormalExit
                    ? QStringLiteral("o mariadb-dump foi interrompido")
                    : QStringLiteral("o mariadb-dump falhou (código %1): %2").arg(p.exitCode()).arg(saida);
        return false;
    }
    return true;
}

bool sincroniza(QFile& f)
{
    // Flushes Qt's buffer, then fsyncs, so a later rename never publishes data that is not yet on
    // disk.
    return f.flush() && ::fsync(f.handle()) == 0;
}

QString sha256DoArquivo(const QString& caminho, QString* erro)
{
    QFile f(caminho);
    Sha256 h;
    // On failure, the caller gets an empty digest and the file error.
    if (!f.open(QIODevice::ReadOnly) || !h.adiciona(&f)) {
        *erro = f.errorString();
        return {};
    }
    return h.hex();
}

// Trava exclusiva da pasta: uma cópia por vez mexe nela.
class TravaPasta {
public:
    explicit TravaPasta(const QString& pasta)
    {
        const QByteArray caminho = QFile::encodeName(pasta + QLatin1Char('/') + NomeTrava);
        // O_CLOEXEC keeps the descriptor out of mariadb-dump. The lock file stays in the folder.
        // The lock is released when the descriptor closes, including when the process dies.
        m_fd = ::open(caminho.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd < 0) {
            m_erro = QString::fromLocal8Bit(strerror(errno));
            return;
        }
        // LOCK_NB: a second backup into the same folder fails at once instead of waiting.
        if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            m_erro = QStringLiteral("outra cópia está em andamento nesta pasta");
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~TravaPasta()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool ok() const { return m_fd >= 0; }
    QString erro() const { return m_erro; }

private:
    int m_fd = -1;
    QString m_erro;
};

// Grava `dados` em caminho + ".parcial", sincroniza e dá o nome final.
bool gravaArquivoFinal(const QString& caminho, const QByteArray& dados, QString* erro)
{
    const QString parcial = caminho + SufixoParcial;
    QFile f(parcial);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(dados) != dados.size() || !sincroniza(f)) {
        *erro = f.errorString();
        f.close();
        QFile::remove(parcial);
        return false;
    }
    f.close();
    if (std::rename(QFile::encodeName(parcial).constData(), QFile::encodeName(caminho).constData()) != 0) {
        *erro = QString::fromLocal8Bit(strerror(errno));
        QFile::remove(parcial);
        return false;
    }
    return true;
}

QString tabelaParaTexto(const QString& nome, const ResumoTabela& r)
{
    // E.g. "clientes (10 linhas)".
    return QStringLiteral("%1 (%2 linhas)").arg(nome).arg(r.linhas);
}

// Tabelas e gatilhos/rotinas/eventos: o manifesto contra um dump sem dados
// do banco restaurado.
QStringList diferencasEstrutura(const Manifesto& m, const LeitorDump& lido)
{
    QStringList d;
    const auto& agora = lido.tabelas();
    for (auto it = m.tabelas.cbegin(); it != m.tabelas.cend(); ++it)
        if (!agora.contains(it.key()))
            d << QStringLiteral("tabela %1 ausente").arg(it.key());
    for (auto it = agora.cbegin(); it != agora.cend(); ++it)
        if (!m.tabelas.contains(it.key()))
            d << QStringLiteral("tabela %1 a mais no banco restaurado").arg(it.key());
    if (lido.objetosProgramados() != m.objetosProgramados)
        d << QStringLiteral("%1 gatilhos/rotinas/eventos na cópia, %2 no banco restaurado")
                 .arg(m.objetosProgramados).arg(lido.objetosProgramados());
    return d;
}

QString diferencaLinhas(const QString& tabela, qint64 naCopia, qint64 noBanco)
{
    return QStringLiteral("tabela %1: %2 linhas na cópia, %3 no banco restaurado").arg(tabela).arg(naCopia).arg(noBanco);
}

} // namespace

bool nomeBancoValido(const QString& nome)
{
    // 1 to 64 ASCII letters, digits or underscores, so "frete-2" and an empty name are rejected.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_]{1,64}$"));
    return re.match(nome).hasMatch();
}

int passoEsquemaDoBanco(const QSqlDatabase& db) { return esquema::estadoBanco(db).ultimoPasso; }

QString nomeArquivo(const QString& banco, const QDateTime& quando, int passo)
{
    // E.g. database "frete", schema step 42 gives "frete_<yyyy-MM-dd_HHmmss>_e42.sql.gz".
    return QStringLiteral("%1_%2_e%3%4")
        .arg(banco, quando.toString(QStringLiteral("yyyy-MM-dd_HHmmss")))
        .arg(passo)
        .arg(SufixoDump);
}

QString caminhoManifesto(const QString& arquivo)
{
    // Accepts either file of a copy: "x.sql.gz" gives "x.json", "x.json" stays as is, and any
    // other name gets ".json" appended.
    if (arquivo.endsWith(SufixoManifesto))
        return arquivo;
    QString base = arquivo;
    if (base.endsWith(SufixoDump))
        base.chop(SufixoDump.size());
    return base + SufixoManifesto;
}

} // namespace copia

// JSON numbers are doubles, so counts and sizes are exact up to 2^53. "checksum" appears only for
// tables with a server checksum.
QByteArray Manifesto::paraJson() const
{
    QJsonArray lista;
    for (auto it = tabelas.cbegin(); it != tabelas.cend(); ++it) {
        QJsonObject t{{QStringLiteral("nome"), it.key()},
                      {QStringLiteral("linhas"), double(it->linhas)},
                      {QStringLiteral("bytes"), double(it->bytes)},
                      {QStringLiteral("crc32"), double(it->crc)}};
        if (somasServidor.contains(it.key()))
            t.insert(QStringLiteral("checksum"), double(somasServidor.value(it.key())));
        lista.append(t);
    }
    const QJsonObject o{{QStringLiteral("formato"), formato},
                        {QStringLiteral("programa"), programa},
                        {QStringLiteral("banco"), banco},
                        {QStringLiteral("passoEsquema"), passoEsquema},
                        {QStringLiteral("criadoEm"), criadoEm.toString(Qt::ISODate)},
                        {QStringLiteral("arquivo"), arquivo},
                        {QStringLiteral("tamanho"), double(tamanho)},
                        {QStringLiteral("sha256"), sha256},
                        {QStringLiteral("tamanhoSql"), double(tamanhoSql)},
                        {QStringLiteral("objetosProgramados"), objetosProgramados},
                        {QStringLiteral("tabelas"), lista}};
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

bool Manifesto::deJson(const QByteArray& json, Manifesto* m, QString* erro)
{
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &pe);
    const QJsonObject o = doc.object();
    // Only "tabelas" and "sha256" are required. Other missing fields read as 0 or empty.
    if (doc.isNull() || !o.contains(QStringLiteral("tabelas")) || !o.contains(QStringLiteral("sha256"))) {
        *erro = QStringLiteral("manifesto ilegível");
        return false;
    }
    m->formato = o.value(QStringLiteral("formato")).toInt();
    m->programa = o.value(QStringLiteral("programa")).toString();
    m->banco = o.value(QStringLiteral("banco")).toString();
    m->passoEsquema = o.value(QStringLiteral("passoEsquema")).toInt();
    m->criadoEm = QDateTime::fromString(o.value(QStringLiteral("criadoEm")).toString(), Qt::ISODate);
    m->arquivo = o.value(QStringLiteral("arquivo")).toString();
    m->tamanho = qint64(o.value(QStringLiteral("tamanho")).toDouble());
    m->sha256 = o.value(QStringLiteral("sha256")).toString();
    m->tamanhoSql = qint64(o.value(QStringLiteral("tamanhoSql")).toDouble());
    m->objetosProgramados = o.value(QStringLiteral("objetosProgramados")).toInt();
    m->tabelas.clear();
    m->somasServidor.clear();
    for (const QJsonValue& v : o.value(QStringLiteral("tabelas")).toArray()) {
        const QJsonObject t = v.toObject();
        const QString nome = t.value(QStringLiteral("nome")).toString();
        if (nome.isEmpty()) {
            *erro = QStringLiteral("manifesto ilegível (tabela sem nome)");
            return false;
        }
        ResumoTabela r;
        r.linhas = qint64(t.value(QStringLiteral("linhas")).toDouble());
        r.bytes = qint64(t.value(QStringLiteral("bytes")).toDouble());
        r.crc = quint32(t.value(QStringLiteral("crc32")).toDouble());
        m->tabelas.insert(nome, r);
        // A missing or non-numeric checksum leaves the table without a server checksum, so it is
        // verified by dump.
        if (t.value(QStringLiteral("checksum")).isDouble())
            m->somasServidor.insert(nome, qint64(t.value(QStringLiteral("checksum")).toDouble()));
    }
    return true;
}

qint64 Manifesto::totalLinhas() const
{
    qint64 n = 0;
    for (const ResumoTabela& r : tabelas)
        n += r.linhas;
    return n;
}

namespace copia {

QVector<CopiaNaPasta> copiasNaPasta(const QString& pasta, const QString& banco)
{
    // The glob "frete_*" also matches copies of a database "frete_2". The regex captures the whole
    // prefix before the timestamp ("frete_2"), and the comparison below drops those files.
    static const QRegularExpression re(QStringLiteral("^(.+)_(\\d{4}-\\d{2}-\\d{2}_\\d{6})_e(\\d+)\\.sql\\.gz$"));
    QVector<CopiaNaPasta> copias;
    const QDir dir(pasta);
    for (const QFileInfo& fi : dir.entryInfoList({banco + QStringLiteral("_*") + SufixoDump}, QDir::Files, QDir::Name)) {
        const QRegularExpressionMatch mm = re.match(fi.fileName());
        if (!mm.hasMatch() || mm.captured(1) != banco)
            continue;
        CopiaNaPasta c;
        c.arquivo = fi.absoluteFilePath();
        c.manifesto = caminhoManifesto(c.arquivo);
        c.quando = QDateTime::fromString(mm.captured(2), QStringLiteral("yyyy-MM-dd_HHmmss"));
        c.passoEsquema = mm.captured(3).toInt();
        QFile f(c.manifesto);
        Manifesto m;
        QString erro;
        // A copy is good when its timestamp parses and its manifest reads and matches the dump's
        // size and name. The SHA-256 is checked only at restore time.
        c.boa = c.quando.isValid() && f.open(QIODevice::ReadOnly) && Manifesto::deJson(f.readAll(), &m, &erro)
                && m.tamanho == fi.size() && m.arquivo == fi.fileName();
        copias.append(c);
    }
    std::sort(copias.begin(), copias.end(),
              [](const CopiaNaPasta& a, const CopiaNaPasta& b) { return a.quando < b.quando; });
    return copias;
}

// Returns the newest good copy, or an empty one whose `arquivo` is empty when there is none.
CopiaNaPasta ultimaBoa(const QString& pasta, const QString& banco)
{
    const QVector<CopiaNaPasta> copias = copiasNaPasta(pasta, banco);
    for (auto it = copias.crbegin(); it != copias.crend(); ++it)
        if (it->boa)
            return *it;
    return {};
}

// Only good copies can be removed. Walking newest to oldest, the newest copy of each of the
// `diarias` most recent days and of each of the `mensais` most recent months is kept, and the
// newest copy always stays. Example with diarias=2 and mensais=1: copies b and a on day D3 (b
// newer), then D2 and D1, all in one month; a and D1 are removed.
QVector<CopiaNaPasta> aRemover(const QVector<CopiaNaPasta>& copias, const RegrasRotacao& regras)
{
    QVector<CopiaNaPasta> boas;
    for (const CopiaNaPasta& c : copias)
        if (c.boa)
            boas.append(c);
    std::sort(boas.begin(), boas.end(), [](const CopiaNaPasta& a, const CopiaNaPasta& b) { return a.quando > b.quando; });
    QSet<QString> fica;
    QSet<QDate> dias;
    QSet<int> meses;
    for (const CopiaNaPasta& c : boas) {  // da mais nova para a mais antiga
        const QDate dia = c.quando.date();
        // year*12+month gives each month its own number.
        const int mes = dia.year() * 12 + dia.month();
        if (!dias.contains(dia) && dias.size() < regras.diarias) {
            dias.insert(dia);
            fica.insert(c.arquivo);
        }
        if (!meses.contains(mes) && meses.size() < regras.mensais) {
            meses.insert(mes);
            fica.insert(c.arquivo);
        }
    }
    if (!boas.isEmpty())
        fica.insert(boas.first().arquivo);
    QVector<CopiaNaPasta> sai;
    for (const CopiaNaPasta& c : boas)
        if (!fica.contains(c.arquivo))
            sai.append(c);
    return sai;
}

ResultadoCopia fazBackup(const ContaBanco& conta, const QString& banco, const QString& pasta,
                         const RegrasRotacao& regras, const Progresso& progresso)
{
    ResultadoCopia res;
    auto falha = [&res](const QString& msg) {
        res.ok = false;
        res.mensagem = msg;
        return res;
    };
    if (!nomeBancoValido(banco))
        return falha(QStringLiteral("Nome de banco inválido: \"%1\"").arg(banco));
    const QFileInfo infoPasta(pasta);
    if (pasta.isEmpty() || !infoPasta.isDir())
        return falha(QStringLiteral("A pasta das cópias não existe: %1").arg(pasta));
    const QString dir = infoPasta.absoluteFilePath();
    // Leftover ".parcial" files may be removed only while this lock is held, which keeps another
    // running backup's partial files safe.
    TravaPasta trava(dir);
    if (!trava.ok())
        return falha(QStringLiteral("A pasta das cópias não aceita gravação: %1 (%2)").arg(dir, trava.erro()));
    // Com a trava na mão, um ".parcial" é resto de uma cópia interrompida.
    for (const QFileInfo& fi : QDir(dir).entryInfoList({QStringLiteral("*") + SufixoDump + SufixoParcial,
                                                        QStringLiteral("*") + SufixoManifesto + SufixoParcial},
                                                       QDir::Files | QDir::Hidden))
        QFile::remove(fi.absoluteFilePath());

    Conexao c(conta, banco);
    if (!c.ok())
        return falha(mensagemConexao(c.erro()));
    Manifesto m;
    m.programa = QCoreApplication::applicationVersion();
    m.banco = banco;
    m.passoEsquema = passoEsquemaDoBanco(c.db());
    m.criadoEm = QDateTime::currentDateTime();
    // Milliseconds are dropped so criadoEm matches the second-resolution file name and survives
    // the ISO round trip in the manifest.
    m.criadoEm.setTime(QTime(m.criadoEm.time().hour(), m.criadoEm.time().minute(), m.criadoEm.time().second()));
    m.arquivo = nomeArquivo(banco, m.criadoEm, m.passoEsquema);
    // Used only as the total in progress reports.
    const int totalTabelas = numeroTabelas(c, banco);
    const QString final = dir + QLatin1Char('/') + m.arquivo;
    // A second backup of the same database within the same second is refused rather than
    // overwriting the first.
    if (QFileInfo::exists(final))
        return falha(QStringLiteral("Já existe uma cópia com este nome: %1").arg(final));

    QFile arq(final + SufixoParcial);
    if (!arq.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return falha(QStringLiteral("A pasta das cópias não aceita gravação: %1 (%2)").arg(dir, arq.errorString()));
    LeitorDump leitor;
    QString erro;
    QString erroGravacao;
    bool gravou = false;
    // Built before the dump starts, so its snapshot opens first and its checksums run during the
    // dump.
    SomasEmInstantaneo somas(conta, banco);
    {
        GravadorGzipParalelo gz(&arq);
        // Each chunk goes to LeitorDump as plain SQL and counts toward the uncompressed size
        // before it is compressed. A write error stops the dump.
        const bool dumpOk = rodaDump(conta, banco, [&](const QByteArray& dados) {
            leitor.consome(dados);
            m.tamanhoSql += dados.size();
            if (!gz.escreve(dados)) {
                erroGravacao = gz.erro();
                return false;
            }
            if (progresso)
                progresso(QStringLiteral("Copiando %1").arg(leitor.tabelaAtual()).trimmed(), leitor.tabelasVistas(),
                          totalTabelas);
            return true;
        }, &erro);
        // After a clean dump, the gzip stream is finished and fsynced. The copy is still refused
        // if LeitorDump did not see the dump's end marker.
        if (dumpOk && erroGravacao.isEmpty()) {
            gravou = gz.termina() && sincroniza(arq);
            if (!gravou)
                erroGravacao = gz.erro().isEmpty() ? arq.errorString() : gz.erro();
            else if (!leitor.completo()) {
                erro = QStringLiteral("o dump terminou sem a marca de fim");
                gravou = false;
            }
        }
        // The digest of the compressed bytes comes from the writer, so the file is not read again.
        m.sha256 = gz.sha256Hex();
    }
    arq.close();
    if (!gravou) {
        arq.remove();
        // The message tells a write failure in the folder from a dump failure.
        if (!erroGravacao.isEmpty())
            return falha(QStringLiteral("Falha ao gravar a cópia em %1: %2").arg(dir, erroGravacao));
        return falha(QStringLiteral("Falha ao copiar o banco %1: %2").arg(banco, erro));
    }
    // The partial file's size is the final size, since the rename does not change it.
    m.tamanho = QFileInfo(arq.fileName()).size();
    m.objetosProgramados = leitor.objetosProgramados();
    m.tabelas = leitor.tabelas();
    m.somasServidor = somas.resultado();
    // O manifesto vai primeiro com nome final: sem o dump ele não forma cópia boa.
    if (!gravaArquivoFinal(caminhoManifesto(final), m.paraJson(), &erro)) {
        arq.remove();
        return falha(QStringLiteral("Falha ao gravar o manifesto em %1: %2").arg(dir, erro));
    }
    // If the rename fails, the manifest already written is removed too, so no manifest is left
    // pointing to a missing dump.
    if (std::rename(QFile::encodeName(arq.fileName()).constData(), QFile::encodeName(final).constData()) != 0) {
        erro = QString::fromLocal8Bit(strerror(errno));
        arq.remove();
        QFile::remove(caminhoManifesto(final));
        return falha(QStringLiteral("Falha ao dar o nome final à cópia: %1").arg(erro));
    }
    res.ok = true;
    res.arquivo = final;
    res.manifesto = m;
    // Rotation runs after the new copy has its final name, so it is counted and, being newest,
    // always kept. Each selected dump and its manifest are removed.
    for (const CopiaNaPasta& velha : aRemover(copiasNaPasta(dir, banco), regras)) {
        QFile::remove(velha.arquivo);
        QFile::remove(velha.manifesto);
        res.removidos << velha.arquivo;
    }
    res.mensagem = QStringLiteral("Cópia gravada: %1 (%2 tabelas, %3 linhas, %4 bytes)")
                       .arg(final).arg(m.tabelas.size()).arg(m.totalLinhas()).arg(m.tamanho);
    return res;
}

QString destinoPadrao(const Manifesto& m)
{
    // The name is cut to 40 characters, plus "_r" and a 15-character timestamp, for at most 57
    // characters, within the 64 that nomeBancoValido allows.
    return QStringLiteral("%1_r%2").arg(m.banco.left(40), m.criadoEm.toString(QStringLiteral("yyyyMMdd_HHmmss")));
}

namespace {

bool leManifestoConferido(const QString& arquivo, Manifesto* m, QString* dump, QString* erro)
{
    const QString caminhoM = caminhoManifesto(arquivo);
    QFile f(caminhoM);
    if (!f.open(QIODevice::ReadOnly)) {
        *erro = QStringLiteral("Manifesto não encontrado (%1): sem ele a cópia não pode ser conferida").arg(caminhoM);
        return false;
    }
    if (!Manifesto::deJson(f.readAll(), m, erro)) {
        *erro = QStringLiteral("Manifesto ilegível: %1").arg(caminhoM);
        return false;
    }
    *dump = QFileInfo(caminhoM).absolutePath() + QLatin1Char('/') + m->arquivo;
    const QFileInfo fi(*dump);
    if (!fi.isFile()) {
        *erro = QStringLiteral("Arquivo da cópia não encontrado: %1").arg(*dump);
        return false;
    }
    // The size is compared first, so a truncated file is reported without hashing it.
    if (fi.size() != m->tamanho) {
        *erro = QStringLiteral("A cópia está truncada ou danificada: %1 tem %2 bytes, o manifesto registra %3")
                    .arg(*dump).arg(fi.size()).arg(m->tamanho);
        return false;
    }
    QString e;
    // An empty `e` means the file was read but its digest differs. Otherwise reading failed.
    if (sha256DoArquivo(*dump, &e) != m->sha256) {
        *erro = e.isEmpty() ? QStringLiteral("A cópia está danificada: %1 não confere com o manifesto (SHA-256)").arg(*dump)
                            : QStringLiteral("Falha ao ler a cópia %1: %2").arg(*dump, e);
        return false;
    }
    return true;
}

// Descompacta o dump para o cliente mariadb, que o aplica no banco.
bool aplicaDump(const ContaBanco& conta, const QString& dump, const QString& banco, const Progresso& progresso,
                QString* erro)
{
    QTemporaryFile opcoes;
    if (!criaArquivoOpcoes(opcoes, conta)) {
        *erro = QStringLiteral("não foi possível criar o arquivo temporário de opções");
        return false;
    }
    QFile f(dump);
    if (!f.open(QIODevice::ReadOnly)) {
        *erro = f.errorString();
        return false;
    }
    QProcess p;
    p.setProgram(QStringLiteral("mariadb"));
    p.setArguments({QStringLiteral("--defaults-file=") + opcoes.fileName(), QStringLiteral("--database=") + banco,
                    QStringLiteral("--default-character-set=utf8mb4"), QStringLiteral("--max-allowed-packet=1G")});
    p.setProcessChannelMode(QProcess::SeparateChannels);
    // Cano de 1 MiB: o cliente lê um comando inteiro do dump sem esperar por nós a cada 64 KiB.
    p.setChildProcessModifier([] { ::fcntl(STDIN_FILENO, F_SETPIPE_SZ, 1 << 20); });
    p.start();
    if (!p.waitForStarted(30000)) {
        *erro = QStringLiteral("não foi possível rodar o cliente mariadb: %1").arg(p.errorString());
        return false;
    }
    // Progress compares the compressed read position with the compressed size.
    const qint64 total = f.size();
    const bool leu = descompactaGzip(&f, [&](const char* dados, qint64 n) {
        // Once the client has exited, returning false stops decompression.
        if (p.state() != QProcess::Running)
            return false;
        p.write(dados, n);
        // Waits while more than 8 MiB are queued for the client, so memory stays bounded while
        // decompression outpaces it.
        while (p.bytesToWrite() > (8 << 20) && p.state() == QProcess::Running)
            p.waitForBytesWritten(1000);
        if (progresso)
            progresso(QStringLiteral("Restaurando"), f.pos(), total);
        return true;
    }, erro);
    // If the client is still running, the error left by descompactaGzip is kept. If it exited and
    // printed something, its stderr replaces that error.
    if (!leu) {
        // Parou porque o cliente saiu (recusou um comando) ou porque o arquivo acabou/estragou.
        const bool clienteSaiu = p.state() != QProcess::Running;
        p.kill();
        p.waitForFinished(30000);
        const QString saidaCliente = QString::fromUtf8(p.readAllStandardError()).trimmed();
        if (clienteSaiu && !saidaCliente.isEmpty())
            *erro = QStringLiteral("o cliente mariadb recusou o dump: ") + saidaCliente;
        return false;
    }
    // Closing stdin tells the client the input is complete so it can exit.
    p.closeWriteChannel();
    p.waitForFinished(-1);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *erro = QStringLiteral("o cliente mariadb recusou o dump: %1")
                    .arg(QString::fromUtf8(p.readAllStandardError()).trimmed());
        return false;
    }
    return true;
}

// Lê `banco` por um mariadb-dump (sem gravar) com as opções e tabelas dadas.
bool leDump(const ContaBanco& conta, const QString& banco, const QStringList& opcoes, const QStringList& tabelas,
            LeitorDump* leitor, QString* erro)
{
    // Every chunk is accepted, so only the dump's own failure ends it early.
    return rodaDump(conta, banco, [leitor](const QByteArray& d) { leitor->consome(d); return true; }, erro, opcoes,
                    tabelas);
}

// Confere o banco restaurado contra o manifesto: tabelas e objetos por um dump
// sem dados; linhas por COUNT(*); conteúdo por CHECKSUM TABLE contra a soma do
// manifesto. Tabela sem soma no manifesto ou com soma diferente é conferida
// por um dump dos dados dela contra o CRC-32 do manifesto.
bool confereRestaurado(const Conexao& c, const ContaBanco& conta, const Manifesto& m, const QString& banco,
                       QString* erro)
{
    LeitorDump estrutura;
    QString erroEstrutura;
    bool okEstrutura = false;
    // The schema-only dump runs in its own thread while this connection counts rows and takes
    // checksums. It is joined before `estrutura` is read.
    std::thread paralelo([&] {
        okEstrutura = leDump(conta, banco, {QStringLiteral("--no-data")}, {}, &estrutura, &erroEstrutura);
    });
    QMap<QString, qint64> linhas;
    QMap<QString, QString> ilegiveis;
    QSqlQuery q(c.db());
    for (auto it = m.tabelas.cbegin(); it != m.tabelas.cend(); ++it) {
        // Rows are counted for each manifest table. A failed count keeps its error for the report.
        if (q.exec(QStringLiteral("SELECT COUNT(*) FROM %1.%2").arg(entreCrases(banco), entreCrases(it.key())))
            && q.next())
            linhas.insert(it.key(), q.value(0).toLongLong());
        else
            ilegiveis.insert(it.key(), q.lastError().text());
    }
    // Checksums are taken only for tables whose rows were counted.
    const QMap<QString, qint64> somas = somasDoServidor(c, banco, linhas.keys());
    paralelo.join();
    if (!okEstrutura) {
        *erro = erroEstrutura;
        return false;
    }
    QStringList d = diferencasEstrutura(m, estrutura);
    QStringList peloDump;
    // Per table: absent (already reported), unreadable, wrong row count, or, when counts agree, a
    // missing or different checksum, which sends it to the data dump.
    for (auto it = m.tabelas.cbegin(); it != m.tabelas.cend(); ++it) {
        if (!estrutura.tabelas().contains(it.key()))
            continue;  // já dita ausente
        if (!linhas.contains(it.key()))
            d << QStringLiteral("tabela %1 não pôde ser lida: %2").arg(it.key(), ilegiveis.value(it.key()));
        else if (linhas.value(it.key()) != it->linhas)
            d << diferencaLinhas(it.key(), it->linhas, linhas.value(it.key()));
        else if (!m.somasServidor.contains(it.key()) || !somas.contains(it.key())
                 || somas.value(it.key()) != m.somasServidor.value(it.key()))
            peloDump << it.key();
    }
    // The slower data dump runs only when nothing else differs, and only for the listed tables.
    // Rows, bytes and CRC-32 are compared through ResumoTabela's inequality.
    if (d.isEmpty() && !peloDump.isEmpty()) {
        LeitorDump dados;
        if (!leDump(conta, banco,
                    {QStringLiteral("--no-create-info"), QStringLiteral("--skip-triggers"),
                     QStringLiteral("--skip-routines"), QStringLiteral("--skip-events")},
                    peloDump, &dados, erro))
            return false;
        for (const QString& t : std::as_const(peloDump)) {
            const ResumoTabela esperado = m.tabelas.value(t);
            const ResumoTabela lido = dados.tabelas().value(t);
            if (lido.linhas != esperado.linhas)
                d << diferencaLinhas(t, esperado.linhas, lido.linhas);
            else if (lido != esperado)
                d << QStringLiteral("tabela %1: conteúdo difere da cópia (soma de verificação)").arg(t);
        }
    }
    if (!d.isEmpty()) {
        *erro = QStringLiteral("o banco restaurado não confere com o manifesto: ") + d.join(QStringLiteral("; "));
        return false;
    }
    return true;
}

// Comentário do banco; nulo quando ele não existe.
QString comentarioBanco(const Conexao& c, const QString& banco)
{
    QSqlQuery q(c.db());
    q.prepare(QStringLiteral("SELECT COALESCE(SCHEMA_COMMENT, '') FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = ?"));
    q.addBindValue(banco);
    // A database without a comment gives "" through COALESCE. A missing database or a failed query
    // gives a null string. criadoPelaRestauracao is false for both.
    return q.exec() && q.next() ? q.value(0).toString() : QString();
}

bool criadoPelaRestauracao(const QString& comentario)
{
    return comentario == MarcaIncompleto || comentario == MarcaConferido;
}

// Trava do servidor (GET_LOCK) de quem restaura em `banco`: presa à conexão,
// solta sozinha quando o processo morre. Uma conexão pode prendê-la mais de uma vez.
QString nomeTravaRestauracao(const QString& banco)
{
    // Hashing gives a fixed 54-character lock name whatever the length of the database name.
    return QStringLiteral("rodafrete_restauracao_")
           + QString::fromLatin1(QCryptographicHash::hash(banco.toUtf8(), QCryptographicHash::Md5).toHex());
}

bool prendeBanco(const Conexao& c, const QString& banco)
{
    QSqlQuery q(c.db());
    // A timeout of 0 means no waiting. Only 1 counts as acquired; 0 (held by another connection)
    // and NULL (error) fail.
    q.prepare(QStringLiteral("SELECT GET_LOCK(?, 0)"));
    q.addBindValue(nomeTravaRestauracao(banco));
    return q.exec() && q.next() && q.value(0).toInt() == 1;
}

void soltaBanco(const Conexao& c, const QString& banco)
{
    QSqlQuery q(c.db());
    // Releases the lock named for this database on the same connection.
    q.prepare(QStringLiteral("SELECT RELEASE_LOCK(?)"));
    q.addBindValue(nomeTravaRestauracao(banco));
    q.exec();
}

// Apaga os bancos deixados por restaurações mortas no meio (marcados como
// incompletos e sem ninguém restaurando neles). Devolve os nomes apagados.
QStringList apagaRestosInterrompidos(const Conexao& c)
{
    QStringList marcados;
    QSqlQuery q(c.db());
    q.prepare(QStringLiteral("SELECT SCHEMA_NAME FROM information_schema.SCHEMATA WHERE SCHEMA_COMMENT = ?"));
    q.addBindValue(MarcaIncompleto);
    if (q.exec())
        while (q.next())
            marcados << q.value(0).toString();
    QStringList apagados;
    for (const QString& banco : std::as_const(marcados)) {
        // A database whose lock is held by a live restore on another connection is skipped.
        if (!nomeBancoValido(banco) || !prendeBanco(c, banco))
            continue;
        QString erro;
        // Conferido de novo com a trava na mão: outra restauração pode tê-lo terminado.
        if (comentarioBanco(c, banco) == MarcaIncompleto
            && c.executa(QStringLiteral("DROP DATABASE %1").arg(entreCrases(banco)), &erro))
            apagados << banco;
        soltaBanco(c, banco);
    }
    return apagados;
}

// Restaura em `banco` (que não pode existir) e confere; em falha, apaga-o. O
// banco nasce marcado como incompleto e só ganha a marca de conferido no fim.
bool restauraEConfere(const Conexao& c, const ContaBanco& conta, const Manifesto& m, const QString& dump,
                      const QString& banco, const Progresso& progresso, QString* erro)
{
    const QString nome = entreCrases(banco);
    // CREATE DATABASE fails if the database already exists. The incomplete marker is set together
    // with the database, so an interruption at any later point leaves a database that
    // apagaRestosInterrompidos recognises.
    if (!c.executa(QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci COMMENT '%2'")
                       .arg(nome, MarcaIncompleto),
                   erro))
        return false;
    bool ok = aplicaDump(conta, dump, banco, progresso, erro);
    if (ok) {
        if (progresso)
            progresso(QStringLiteral("Conferindo"), 0, 0);
        ok = confereRestaurado(c, conta, m, banco, erro)
             && c.executa(QStringLiteral("ALTER DATABASE %1 COMMENT '%2'").arg(nome, MarcaConferido), erro);
    }
    // Any failure after creation drops the database. The error from that drop is discarded so the
    // first error is the one reported.
    if (!ok) {
        QString ignorado;
        c.executa(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(nome), &ignorado);
    }
    return ok;
}

} // namespace

ResultadoCopia restaura(const ContaBanco& conta, const QString& arquivo, const QString& destino, bool substituir,
                        const Progresso& progresso)
{
    ResultadoCopia res;
    auto falha = [&res](const QString& msg) {
        res.ok = false;
        res.mensagem = msg;
        return res;
    };
    Manifesto m;
    QString dump;
    QString erro;
    if (!leManifestoConferido(arquivo, &m, &dump, &erro))
        return falha(erro);
    // With no destination given, a new name is derived from the copy.
    const QString alvo = destino.isEmpty() ? destinoPadrao(m) : destino;
    if (!nomeBancoValido(alvo))
        return falha(QStringLiteral("Nome de banco inválido: \"%1\"").arg(alvo));
    Conexao c(conta);
    if (!c.ok())
        return falha(mensagemConexao(c.erro()));
    // At most 55 characters plus "_rf_prova", for 64 at most. The side database used for proving
    // is locked as well, so a second replacement on the same target cannot use it.
    const QString prova = alvo.left(55) + QStringLiteral("_rf_prova");
    // Both locks live on `c` and are held until `c` is destroyed when this function returns.
    if (!prendeBanco(c, alvo) || (substituir && !prendeBanco(c, prova)))
        return falha(QStringLiteral("Outra restauração no banco %1 está em andamento").arg(alvo));
    // Runs after the locks are taken. The names removed are reported even if the restore fails
    // later.
    res.removidos = apagaRestosInterrompidos(c);
    const bool existe = bancoExiste(c, alvo);
    if (existe && !substituir)
        return falha(QStringLiteral("O banco %1 já existe; escolha outro nome ou peça a substituição").arg(alvo));
    if (!existe) {
        if (!restauraEConfere(c, conta, m, dump, alvo, progresso, &erro))
            return falha(QStringLiteral("Restauração recusada (nada ficou no servidor): %1").arg(erro));
    } else {
        // Primeiro prova a cópia à parte; só então o destino é apagado e refeito.
        if (bancoExiste(c, prova)) {
            if (!criadoPelaRestauracao(comentarioBanco(c, prova)))
                return falha(QStringLiteral("O banco %1, usado para provar a cópia, já existe e não foi criado pela "
                                            "restauração; apague-o ou restaure com outro nome").arg(prova));
            if (!c.executa(QStringLiteral("DROP DATABASE %1").arg(entreCrases(prova)), &erro))
                return falha(QStringLiteral("Não foi possível apagar o banco %1: %2").arg(prova, erro));
        }
        // The copy is first loaded and verified in the side database, so an unusable copy leaves
        // the target untouched.
        if (!restauraEConfere(c, conta, m, dump, prova, progresso, &erro))
            return falha(QStringLiteral("Restauração recusada (o banco %1 não foi tocado): %2").arg(alvo, erro));
        // Only after that proof is the target dropped and rebuilt with a second full load and
        // check. On failure the verified side database is kept as a fallback; on success it is
        // dropped.
        if (!c.executa(QStringLiteral("DROP DATABASE %1").arg(entreCrases(alvo)), &erro))
            return falha(QStringLiteral("Não foi possível apagar o banco %1: %2 (a cópia conferida ficou em %3)")
                             .arg(alvo, erro, prova));
        if (!restauraEConfere(c, conta, m, dump, alvo, progresso, &erro))
            return falha(QStringLiteral("Falha ao refazer o banco %1: %2 (a cópia conferida ficou em %3)")
                             .arg(alvo, erro, prova));
        QString ignorado;
        c.executa(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(entreCrases(prova)), &ignorado);
    }
    res.ok = true;
    // On restore, `arquivo` carries the database name.
    res.arquivo = alvo;
    res.manifesto = m;
    res.mensagem = QStringLiteral("Banco %1 restaurado de %2 e conferido: %3 tabelas e %4 linhas iguais às da cópia")
                       .arg(alvo, QFileInfo(dump).fileName()).arg(m.tabelas.size()).arg(m.totalLinhas());
    return res;
}

bool copiaDireitos(const ContaBanco& conta, const QString& origem, const QString& destino, QString* erro)
{
    if (!nomeBancoValido(origem) || !nomeBancoValido(destino)) {
        *erro = QStringLiteral("nome de banco inválido");
        return false;
    }
    Conexao c(conta);
    if (!c.ok()) {
        *erro = c.erro();
        return false;
    }
    QSqlQuery q(c.db());
    // Schema-level grants on the source, one row per account, e.g. "'app'@'%'" with "SELECT,
    // INSERT", which becomes GRANT SELECT, INSERT ON `destino`.* TO 'app'@'%'.
    q.prepare(QStringLiteral("SELECT GRANTEE, GROUP_CONCAT(PRIVILEGE_TYPE SEPARATOR ', ') "
                             "FROM information_schema.SCHEMA_PRIVILEGES WHERE TABLE_SCHEMA = ? GROUP BY GRANTEE"));
    q.addBindValue(origem);
    if (!q.exec()) {
        *erro = q.lastError().text();
        return false;
    }
    static const QRegularExpression privilegios(QStringLiteral("^[A-Z ,]+$"));
    static const QRegularExpression conta_(QStringLiteral("^'[^']*'@'[^']*'$"));
    while (q.next()) {
        const QString quem = q.value(0).toString();
        const QString quais = q.value(1).toString();
        // Os valores vêm do próprio servidor; a forma é conferida assim mesmo.
        if (!privilegios.match(quais).hasMatch() || !conta_.match(quem).hasMatch())
            continue;
        // Stops at the first GRANT that fails; grants already issued stay.
        if (!c.executa(QStringLiteral("GRANT %1 ON `%2`.* TO %3").arg(quais, destino, quem), erro))
            return false;
    }
    return true;
}

}

namespace copia {

QStringList avisoAtraso(const CopiaNaPasta& ultima, const QDateTime& agora, int dias, const QString& pasta)
{
    QStringList linhas;
    // An empty `arquivo` means no good copy was found.
    if (ultima.arquivo.isEmpty()) {
        linhas << QStringLiteral("Nenhuma cópia de segurança do banco foi encontrada.");
    } else {
        const qint64 idade = ultima.quando.secsTo(agora);
        // Age is in seconds, so with dias=1 a copy up to 86400 seconds old gives no warning, and
        // neither does a copy dated in the future.
        if (idade <= qint64(dias) * 86400)
            return {};
        // Days are rounded down: with dias=1, a copy 50 hours old is 180000 s, which shows "2 dias
        // atrás".
        const qint64 diasAtras = idade / 86400;
        linhas << QStringLiteral("A última cópia de segurança do banco é de %1 (%2).")
                      .arg(ultima.quando.toString(QStringLiteral("dd/MM/yyyy HH:mm")),
                           diasAtras == 1 ? QStringLiteral("1 dia atrás")
                                          : QStringLiteral("%1 dias atrás").arg(diasAtras));
    }
    linhas << QStringLiteral("As cópias ficam em: %1").arg(QDir::toNativeSeparators(pasta))
           << QStringLiteral("Faça uma agora em Utilitários › Backup agora.");
    return linhas;
}

}
