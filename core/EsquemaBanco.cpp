/*
 * Reads the numbered SQL steps, works out where a database stands against them, and applies the
 * missing ones over an administrator connection. Steps come from file names of the form
 * NNN_descricao.sql, sorted by number. estadoBanco compares the esquema_passos table with that
 * list; without that table, it checks the tables created by the first step. atualizaBanco acts on
 * the result under a server-side named lock, running each step's commands and then inserting its
 * row. A row is inserted only after all of a step's commands ran, so a failed step stays missing
 * and is retried next time.
 */
#include "core/EsquemaBanco.h"

#include "core/ComandosSql.h"
#include "core/Configuracao.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace esquema {
namespace {
const char* const kRecursoPassos = ":/esquema/passos";
// Seed file run right after the first step, and only when that step actually runs.
const char* const kSementePasso1 = ":/esquema/90_cidade.sql";

QString textoArquivo(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // An unreadable file yields an empty string, which splits into no commands.
    return QString::fromUtf8(f.readAll());
}

QList<Passo> passosEm(const QString& pasta)
{
    // Requires exactly three leading digits; other .sql files in the folder are ignored. For
    // example "012_indices.sql" gives numero 12 and descricao "indices".
    static const QRegularExpression nome(QStringLiteral("^(\\d{3})_(.+)\\.sql$"));
    QList<Passo> passos;
    const QDir dir(pasta);
    for (const QString& f : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        const QRegularExpressionMatch m = nome.match(f);
        if (m.hasMatch())
            passos.append({m.captured(1).toInt(), m.captured(2), dir.filePath(f)});
    }
    // Sorting by number makes the order independent of the directory listing. Two files with the
    // same number both stay in the list.
    std::sort(passos.begin(), passos.end(), [](const Passo& a, const Passo& b) { return a.numero < b.numero; });
    return passos;
}

// Tabelas que o passo 1 cria: o que reconhece um banco anterior aos passos.
QStringList tabelasDoPasso(const Passo& passo)
{
    // Backticks are optional, and the name is lowercased to match the LOWER(TABLE_NAME) list read
    // in estadoBanco.
    static const QRegularExpression re(QStringLiteral("CREATE\\s+TABLE\\s+IF\\s+NOT\\s+EXISTS\\s+`?(\\w+)`?"),
                                       QRegularExpression::CaseInsensitiveOption);
    QStringList tabelas;
    for (const QString& comando : separaComandosSql(passo.texto())) {
        const QRegularExpressionMatch m = re.match(comando);
        if (m.hasMatch())
            tabelas << m.captured(1).toLower();
    }
    return tabelas;
}

bool leLista(const QSqlDatabase& db, const QString& sql, QStringList& saida, QString& erro)
{
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        erro = q.lastError().text();
        return false;
    }
    // Only the first column of each row is collected, appended to whatever saida already holds.
    while (q.next())
        saida << q.value(0).toString();
    return true;
}

QString listaNumeros(const QList<int>& numeros)
{
    QStringList t;
    for (int n : numeros)
        t << QString::number(n);
    return t.join(QStringLiteral(", "));
}

QString descricaoPasso(const QList<Passo>& passos, int numero)
{
    for (const Passo& p : passos)
        if (p.numero == numero)
            return QStringLiteral("%1 (%2)").arg(numero).arg(p.descricao);
    return QString::number(numero);
}

bool executa(QSqlDatabase& db, const QString& sql, Resultado& r)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    // The failing command and the server text go into r so descricao() can show them.
    r.comando = sql;
    r.mensagem = q.lastError().text();
    return false;
}

bool registraPasso(QSqlDatabase& db, const Passo& passo, const QString& modo, Resultado& r)
{
    QSqlQuery q(db);
    // aplicado_em takes the server clock, not the workstation's.
    q.prepare(QStringLiteral("INSERT INTO %1 (passo, descricao, aplicado_em, versao_programa, modo) "
                             "VALUES (?, ?, NOW(), ?, ?)").arg(tabelaPassos()));
    q.addBindValue(passo.numero);
    // Cut to the 100 and 30 character widths of the registry columns created in atualizaBanco.
    q.addBindValue(passo.descricao.left(100));
    q.addBindValue(versaoDoPrograma().left(30));
    q.addBindValue(modo);
    if (q.exec())
        return true;
    r.comando = q.lastQuery();
    r.mensagem = q.lastError().text();
    return false;
}

bool rodaArquivo(QSqlDatabase& db, const QString& caminho, Resultado& r)
{
    // Checked up front because textoArquivo turns a missing file into empty text, which would run
    // nothing and report success.
    if (!QFile::exists(caminho)) {
        r.mensagem = QStringLiteral("Arquivo não encontrado: ") + caminho;
        return false;
    }
    // Commands run in file order. The first refused one stops the file with its text in r, and
    // earlier ones stay applied.
    for (const QString& comando : separaComandosSql(textoArquivo(caminho)))
        if (!executa(db, comando, r))
            return false;
    return true;
}

// Uma atualização por vez no mesmo banco (duas estações abrindo juntas).
class TravaAtualizacao {
public:
    // The lock name includes the database name, so different databases on one server do not block
    // each other. GET_LOCK waits up to 30 seconds and returns 1 only when the lock is obtained; a
    // timeout, NULL or failed query all leave m_obtida false.
    explicit TravaAtualizacao(QSqlDatabase& db) : m_db(db)
    {
        QSqlQuery q(m_db);
        m_nome = QStringLiteral("rodafrete_esquema_") + m_db.databaseName();
        q.prepare(QStringLiteral("SELECT GET_LOCK(?, 30)"));
        q.addBindValue(m_nome);
        m_obtida = q.exec() && q.next() && q.value(0).toInt() == 1;
    }
    ~TravaAtualizacao()
    {
        // Only a lock this object holds is released. In atualizaBanco the lock lives as long as
        // this object, covering the state read and every step.
        if (!m_obtida)
            return;
        QSqlQuery q(m_db);
        q.prepare(QStringLiteral("DO RELEASE_LOCK(?)"));
        q.addBindValue(m_nome);
        q.exec();
    }
    bool obtida() const { return m_obtida; }

private:
    QSqlDatabase& m_db;
    QString m_nome;
    bool m_obtida = false;
};
}

QString Passo::texto() const { return textoArquivo(arquivo); }

const QList<Passo>& passosDoPrograma()
{
    // Read from the resources once, on the first call, and reused afterwards.
    static const QList<Passo> passos = passosEm(QLatin1String(kRecursoPassos));
    return passos;
}

QList<Passo> passosDaPasta(const QString& pasta) { return passosEm(pasta); }

QString tabelaPassos() { return QStringLiteral("esquema_passos"); }

QString privilegiosContaDiaria() { return QStringLiteral("SELECT, INSERT, UPDATE, DELETE"); }

QString versaoDoPrograma() { return QStringLiteral(RF_VERSAO_PROGRAMA); }

// Zero when no steps are embedded.
int passoEsquemaEsperado() { return passosDoPrograma().isEmpty() ? 0 : passosDoPrograma().last().numero; }

bool Estado::precisaAtualizar() const
{
    // EmDia, MaisNovo, Irreconhecivel and Erro all return false here; atualizaBanco lets EmDia
    // through and refuses the other three.
    return situacao == Situacao::Vazio || situacao == Situacao::Anterior || situacao == Situacao::Atrasado;
}

Estado estadoBanco(const QSqlDatabase& db) { return estadoBanco(db, passosDoPrograma()); }

Estado estadoBanco(const QSqlDatabase& db, const QList<Passo>& passos)
{
    // situacao starts as Erro, so each early return after a failed read reports Erro with e.erro
    // filled.
    Estado e;
    e.passoEsperado = passos.isEmpty() ? 0 : passos.last().numero;
    QStringList tabelas;
    if (!leLista(db, QStringLiteral("SELECT LOWER(TABLE_NAME) FROM information_schema.TABLES "
                                    "WHERE TABLE_SCHEMA = DATABASE()"), tabelas, e.erro))
        return e;
    if (tabelas.contains(tabelaPassos())) {
        QStringList registrados;
        if (!leLista(db, QStringLiteral("SELECT passo FROM %1 ORDER BY passo").arg(tabelaPassos()), registrados, e.erro))
            return e;
        // Example: program steps 1, 2, 3 with 1 and 2 registered give faltando {3}, ultimoPasso 2
        // and Atrasado. With 1 to 4 registered, ultimoPasso 4 is above the expected 3, so MaisNovo
        // wins even with nothing missing.
        QSet<int> feitos;
        for (const QString& p : registrados) {
            feitos << p.toInt();
            e.ultimoPasso = std::max(e.ultimoPasso, p.toInt());
        }
        for (const Passo& p : passos)
            if (!feitos.contains(p.numero))
                e.faltando << p.numero;
        e.situacao = e.ultimoPasso > e.passoEsperado ? Situacao::MaisNovo
                   : e.faltando.isEmpty()           ? Situacao::EmDia
                                                    : Situacao::Atrasado;
        return e;
    }
    // Without the registry every program step counts as missing. The first step's tables then
    // decide between a new, an older or an unknown database.
    for (const Passo& p : passos)
        e.faltando << p.numero;
    const QStringList doPasso1 = passos.isEmpty() ? QStringList() : tabelasDoPasso(passos.first());
    for (const QString& t : doPasso1)
        if (!tabelas.contains(t))
            e.tabelasFaltando << t;
    // With no steps, both lists are empty and their sizes match, so the result is Vazio.
    if (e.tabelasFaltando.size() == doPasso1.size())
        e.situacao = Situacao::Vazio;
    else if (e.tabelasFaltando.isEmpty())
        e.situacao = Situacao::Anterior;
    else
        e.situacao = Situacao::Irreconhecivel;
    return e;
}

QStringList descreveEstado(const Estado& e)
{
    const QList<Passo>& passos = passosDoPrograma();
    QStringList faltam;
    for (int n : e.faltando)
        faltam << descricaoPasso(passos, n);
    // Built up front, though only the Vazio, Anterior and Atrasado texts use it.
    const QString linhaFaltam = QStringLiteral("Passos a aplicar: ") + faltam.join(QStringLiteral(", ")) + QLatin1Char('.');
    switch (e.situacao) {
    case Situacao::EmDia:
        return {QStringLiteral("Banco no passo %1 do esquema, em dia com o programa.").arg(e.ultimoPasso)};
    case Situacao::Vazio:
        return {QStringLiteral("Banco de dados vazio: as tabelas ainda não foram criadas."), linhaFaltam};
    case Situacao::Anterior:
        return {QStringLiteral("Banco criado por uma versão anterior, sem o registro dos passos do esquema; "
                               "reconhecido como passo 1."),
                linhaFaltam};
    case Situacao::Atrasado:
        return {QStringLiteral("Banco no passo %1 do esquema; este programa espera o passo %2.")
                    .arg(e.ultimoPasso)
                    .arg(e.passoEsperado),
                linhaFaltam};
    case Situacao::MaisNovo:
        return {QStringLiteral("Banco no passo %1 do esquema, mais novo que este programa (passo %2).")
                    .arg(e.ultimoPasso)
                    .arg(e.passoEsperado),
                QStringLiteral("Instale a versão nova do Rodafrete; esta não grava num esquema mais novo.")};
    case Situacao::Irreconhecivel:
        return {QStringLiteral("Banco não reconhecido: faltam tabelas do passo 1 (%1).")
                    .arg(e.tabelasFaltando.join(QStringLiteral(", "))),
                QStringLiteral("Confira o nome do banco na configuração ou restaure a cópia de segurança.")};
    // Erro falls through to the generic message carrying the read error.
    case Situacao::Erro:
        break;
    }
    return {QStringLiteral("Não foi possível ler a situação do banco: ") + e.erro};
}

QStringList Resultado::descricao() const
{
    if (ok)
        return {aplicados.isEmpty() ? QStringLiteral("Nenhum passo a aplicar.")
                                    : QStringLiteral("Passos aplicados: ") + listaNumeros(aplicados) + QLatin1Char('.')};
    QStringList l;
    // Zero means no step was under way, as with a lock or state refusal, so only the message is
    // listed.
    if (passoComFalha)
        l << QStringLiteral("O passo %1 do esquema falhou e não foi registrado.").arg(passoComFalha);
    if (!comando.isEmpty())
        l << QStringLiteral("Comando: ") + comando;
    l << QStringLiteral("Mensagem: ") + mensagem;
    return l;
}

Resultado atualizaBanco(QSqlDatabase& admin)
{
    return atualizaBanco(admin, passosDoPrograma(), {QLatin1String(kSementePasso1)});
}

Resultado atualizaBanco(QSqlDatabase& admin, const QList<Passo>& passos, const QStringList& sementes)
{
    Resultado r;
    // The lock is taken before the state read, so two stations cannot both see the same step as
    // missing and run it twice.
    TravaAtualizacao trava(admin);
    if (!trava.obtida()) {
        r.mensagem = QStringLiteral("Outra atualização do esquema está em andamento neste banco.");
        return r;
    }
    const Estado e = estadoBanco(admin, passos);
    // EmDia goes on: the loop finds nothing missing and returns ok with an empty aplicados list.
    if (!e.precisaAtualizar() && e.situacao != Situacao::EmDia) {
        r.mensagem = descreveEstado(e).join(QLatin1Char(' '));
        return r;
    }
    // MariaDB não desfaz DDL: cada passo é escrito para poder rodar de novo, e
    // só entra no registro depois do último comando.
    if (!executa(admin, QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (passo INT NOT NULL, descricao VARCHAR(100) NOT NULL, "
                                       "aplicado_em DATETIME NOT NULL, versao_programa VARCHAR(30) NOT NULL, "
                                       "modo VARCHAR(12) NOT NULL, PRIMARY KEY (passo)) "
                                       "ENGINE=InnoDB DEFAULT CHARSET=utf8mb4").arg(tabelaPassos()), r))
        return r;
    // Steps follow the order of the passos list, which is already numeric; registered steps are
    // skipped.
    for (const Passo& p : passos) {
        if (!e.faltando.contains(p.numero))
            continue;
        // For a database from before the registry, the first step is not run because its tables
        // are already there. It is only recorded with modo "reconhecido", and its seeds are not
        // run either.
        const bool reconhecido = e.situacao == Situacao::Anterior && p.numero == passos.first().numero;
        if (!reconhecido) {
            // Set before running so that a failing command reports which step it belonged to.
            r.passoComFalha = p.numero;
            if (!rodaArquivo(admin, p.arquivo, r))
                return r;
            if (p.numero == passos.first().numero)
                for (const QString& s : sementes)
                    if (!rodaArquivo(admin, s, r))
                        return r;
        }
        // Set again because the recognized path skipped the assignment above. A failed insert then
        // reports this step as not registered.
        r.passoComFalha = p.numero;
        if (!registraPasso(admin, p, reconhecido ? QStringLiteral("reconhecido") : QStringLiteral("aplicado"), r))
            return r;
        // Cleared once the row is in, so a later failure names only its own step.
        r.passoComFalha = 0;
        r.aplicados << p.numero;
    }
    r.ok = true;
    return r;
}

QSqlDatabase abreConexaoAdmin(const Configuracao& cfg, const QString& usuario, const QString& senha,
                              const QString& nomeConexao, QString* erro)
{
    // Connection attempts give up after 10 seconds.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), nomeConexao);
    db.setHostName(cfg.host());
    db.setPort(cfg.porta());
    db.setUserName(usuario);
    db.setPassword(senha);
    db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=10"));
    // Every failure closes the connection and returns it, so the caller receives a closed handle,
    // with erro set when erro is non-null.
    const auto falha = [&](const QString& m) {
        if (erro)
            *erro = m;
        db.close();
        return db;
    };
    // The name is later placed inside backticks in CREATE DATABASE, so an empty name or one
    // holding a backtick is refused before any connection.
    if (cfg.dataBase.trimmed().isEmpty() || cfg.dataBase.contains(QLatin1Char('`')))
        return falha(QStringLiteral("Nome do banco de dados inválido na configuração: \"%1\".").arg(cfg.dataBase));
    db.setDatabaseName(cfg.dataBase);
    if (db.open()) {
        QSqlQuery(db).exec(QStringLiteral("SET NAMES utf8mb4"));
        return db;
    }
    // 1049: banco desconhecido. O administrador o cria vazio; os passos fazem o resto.
    if (db.lastError().nativeErrorCode() != QLatin1String("1049"))
        return falha(db.lastError().text());
    // Reconnects with no default database so the missing one can be created.
    db.setDatabaseName(QString());
    if (!db.open())
        return falha(db.lastError().text());
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("CREATE DATABASE IF NOT EXISTS `%1` CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci")
                    .arg(cfg.dataBase)))
        return falha(q.lastError().text());
    // The query is released before the connection it ran on is closed.
    q = QSqlQuery();
    db.close();
    db.setDatabaseName(cfg.dataBase);
    if (!db.open())
        return falha(db.lastError().text());
    // Sets the same character set as the direct path, this time on the reopened connection.
    QSqlQuery(db).exec(QStringLiteral("SET NAMES utf8mb4"));
    return db;
}

}
