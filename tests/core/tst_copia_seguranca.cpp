// Cópias de segurança: leitura do dump, rotação, cópia e restauração no
// MariaDB real, cópia durante inserções, cópias danificadas e falhas de gravação.
#include "tests/BancoTeste.h"
#include "core/ComandoBackup.h"
#include "core/Configuracao.h"
#include "core/CopiaSeguranca.h"
#include "core/Gzip.h"
#include "core/LeitorDump.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>
#include <unistd.h>

namespace {

// A server account taken from the test configuration, with no database name.
ContaBanco contaTeste() { return ContaBanco::de(BancoTeste::configuracao(QString())); }

// Valor de teste para uma coluna, pelo tipo; textos com acentos, emoji e aspas.
QVariant valorPara(const QString& tipo, qint64 largura, bool anulavel, int i)
{
    // Nullable columns get NULL on every fifth row (i = 4, 9, 14…).
    if (anulavel && i % 5 == 4)
        return QVariant();
    if (tipo.contains(QLatin1String("int")))
        return tipo == QLatin1String("tinyint") ? i % 100 : i;
    if (tipo == QLatin1String("decimal") || tipo == QLatin1String("double") || tipo == QLatin1String("float"))
        return i + 0.25;
    if (tipo == QLatin1String("date"))
        return QDate(2014, 1, 1).addDays(i);
    if (tipo == QLatin1String("datetime") || tipo == QLatin1String("timestamp"))
        return QDateTime(QDate(2014, 1, 1).addDays(i), QTime(13, 45, 7));
    if (tipo == QLatin1String("time"))
        return QTime(8, 30);
    if (tipo.contains(QLatin1String("blob")) || tipo.contains(QLatin1String("binary")))
        return QByteArray("\x00\x27\x5c\xff\r\n", 6) + QByteArray::number(i);
    const QString texto = QStringLiteral("%1 Ação 'São' \"João\" \\ ; (x), 🚚").arg(i);
    // Text is cut to the column width, capped at 1000 characters. Width 0, for columns with no
    // character length, keeps the whole text. For example, width 10 gives the first ten characters
    // of "7 Ação…".
    return largura > 0 ? texto.left(int(qMin<qint64>(largura, 1000))) : texto;
}

// Linhas em todas as tabelas do banco, com valores de todos os tipos de coluna.
void preencheTodas(QSqlDatabase db, int linhas)
{
    // Goes over every base table of the current database. Views are left out.
    QSqlQuery tabelas(db);
    QVERIFY_SQL(tabelas, exec(QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES "
                                             "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_TYPE = 'BASE TABLE'")));
    while (tabelas.next()) {
        const QString t = tabelas.value(0).toString();
        // Uma linha só, já posta pelo passo do esquema (o banco recusa outra).
        if (t == QLatin1String("movimento_fechado"))
            continue;
        QSqlQuery col(db);
        // Generated columns are excluded because they cannot be inserted into. Ordinal order keeps
        // the names, the placeholders and the value makers aligned.
        col.prepare(QStringLiteral("SELECT COLUMN_NAME, DATA_TYPE, CHARACTER_MAXIMUM_LENGTH, IS_NULLABLE, COLUMN_KEY "
                                   "FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ? "
                                   "AND EXTRA NOT LIKE '%GENERATED%' ORDER BY ORDINAL_POSITION"));
        col.addBindValue(t);
        QVERIFY_SQL(col, exec());
        QStringList nomes, marcas;
        QVector<std::function<QVariant(int)>> valores;
        while (col.next()) {
            nomes << QLatin1Char('`') + col.value(0).toString() + QLatin1Char('`');
            marcas << QStringLiteral("?");
            const QString tipo = col.value(1).toString();
            const qint64 largura = col.value(2).toLongLong();
            // A column counts as nullable only if it also belongs to no key (COLUMN_KEY empty), so
            // key columns never receive NULL.
            const bool anulavel = col.value(3).toString() == QLatin1String("YES") && col.value(4).toString().isEmpty();
            // The lambda copies type, width and nullability, so the value for row i can be built
            // later inside the insert loop.
            valores.append([=](int i) { return valorPara(tipo, largura, anulavel, i); });
        }
        QSqlQuery ins(db);
        // INSERT IGNORE skips rows that collide on a key, such as repeated tinyint values or texts
        // cut to the same prefix, instead of failing.
        QVERIFY_SQL(ins, prepare(QStringLiteral("INSERT IGNORE INTO `%1` (%2) VALUES (%3)")
                                     .arg(t, nomes.join(QLatin1Char(',')), marcas.join(QLatin1Char(',')))));
        for (int i = 1; i <= linhas; ++i) {
            for (const auto& v : valores)
                ins.addBindValue(v(i));
            QVERIFY2(ins.exec(), qPrintable(t + QStringLiteral(": ") + ins.lastError().text()));
        }
    }
}

// Returns each base table's row count and its CHECKSUM TABLE value, which is column 1 of that
// result. The map is ordered by name, so two databases compare directly. Query errors are not
// checked and show up as zero values.
QMap<QString, QPair<qint64, qint64>> contagensESomas(QSqlDatabase db)
{
    QMap<QString, QPair<qint64, qint64>> r;
    QSqlQuery t(db);
    t.exec(QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() "
                          "AND TABLE_TYPE = 'BASE TABLE'"));
    while (t.next()) {
        const QString nome = t.value(0).toString();
        QSqlQuery q(db);
        q.exec(QStringLiteral("SELECT COUNT(*) FROM `%1`").arg(nome));
        q.next();
        const qint64 n = q.value(0).toLongLong();
        q.exec(QStringLiteral("CHECKSUM TABLE `%1`").arg(nome));
        q.next();
        r.insert(nome, {n, q.value(1).toLongLong()});
    }
    return r;
}

bool ehRoot() { return ::geteuid() == 0; }

// Roteiro de shell executável, no lugar de um programa.
bool escreveRoteiro(const QString& caminho, const QByteArray& corpo)
{
    QFile f(caminho);
    return f.open(QIODevice::WriteOnly) && f.write("#!/bin/sh\n" + corpo) > 0
           && f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// The manifest sits at the path copia::caminhoManifesto gives for the backup. An unreadable one is
// logged and comes back as a default Manifesto.
Manifesto leManifesto(const QString& arquivo)
{
    QFile f(copia::caminhoManifesto(arquivo));
    Manifesto m;
    QString erro;
    if (!f.open(QIODevice::ReadOnly) || !Manifesto::deJson(f.readAll(), &m, &erro))
        qWarning() << "manifesto ilegível:" << f.fileName() << erro;
    return m;
}

// Truncates the manifest and succeeds only if every byte of the JSON was written.
bool gravaManifesto(const QString& arquivo, const Manifesto& m)
{
    QFile f(copia::caminhoManifesto(arquivo));
    const QByteArray json = m.paraJson();
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(json) == json.size();
}

// Returns the schema comment, or the marker "(não existe)" when no such database exists. The tests
// use it to see how copia marked a database.
QString comentarioDoBanco(QSqlDatabase db, const QString& banco)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT SCHEMA_COMMENT FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = ?"));
    q.addBindValue(banco);
    return q.exec() && q.next() ? q.value(0).toString() : QStringLiteral("(não existe)");
}

} // namespace

// m_banco is the filled test database and m_db its connection. m_criados lists the extra databases
// the tests create, which are dropped in cleanupTestCase.
class TstCopiaSeguranca : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void leituraDoDump_data();
    void leituraDoDump();
    void gzipTruncadoRecusado();
    void rotacao_data();
    void rotacao();
    void avisoDeCopiaAtrasada_data();
    void avisoDeCopiaAtrasada();
    void linhaDeComando();
    void agendamentoComCaminhosDificeis();

    void copiaERestauracaoIguais();
    void copiaDuranteInsercoes();
    void copiaAlterada_data();
    void copiaAlterada();
    void restauracaoMortaNoMeio();
    void substituicaoProvaAntesDeApagar();
    void falhasNaoDeixamCopia();
    void discoCheio();

private:
    // Makes a backup of the database into the temporary folder and returns the file path, or an
    // empty string after logging the failure message.
    QString fazCopia(const QString& banco, QTemporaryDir& pasta);

    QString m_banco;
    QSqlDatabase m_db;
    QStringList m_criados;
};

void TstCopiaSeguranca::initTestCase()
{
    // Without a server, m_banco stays empty. The tests that need no server (dump reading, gzip,
    // rotation, warnings, scheduling) still run.
    if (!BancoTeste::servidorDisponivel())
        return;
    QString erro;
    m_banco = BancoTeste::criaBanco(QStringLiteral("copia"), true, &erro);
    QVERIFY2(!m_banco.isEmpty(), qPrintable(erro));
    m_db = BancoTeste::conecta(m_banco, QStringLiteral("copia"));
    QVERIFY(m_db.isOpen());
    // 30 rows in every table.
    preencheTodas(m_db, 30);
    QSqlQuery q(m_db);
    // anexos is created after the fill, so it holds exactly the two rows below. Later checks
    // expect counts of 2 and 3.
    QVERIFY_SQL(q, exec(QStringLiteral("CREATE TABLE anexos (id INT PRIMARY KEY, nome VARCHAR(40), dados LONGBLOB, "
                                       "nota TEXT) DEFAULT CHARSET=utf8mb4")));
    QVERIFY_SQL(q, prepare(QStringLiteral("INSERT INTO anexos VALUES (?, ?, ?, ?)")));
    // 3 << 20 is 3 145 728 random bytes. Random data does not compress, which discoCheio relies
    // on.
    QByteArray grande(3 << 20, Qt::Uninitialized);
    for (char& c : grande)
        c = char(QRandomGenerator::global()->bounded(256));
    const QVariantList linha1{1, QStringLiteral("Emoji 🚛 e acentuação ção"), grande, QStringLiteral("a'b\"c\\d\n;")};
    // The second row is all NULL apart from its id.
    const QVariantList linha2{2, QVariant(), QVariant(), QVariant()};
    for (const QVariantList& l : {linha1, linha2}) {
        for (const QVariant& v : l)
            q.addBindValue(v);
        QVERIFY_SQL(q, exec());
    }
    // The trigger is created after the inserts, so the second row keeps its NULL name.
    // copiaERestauracaoIguais checks that the restore brings the trigger back.
    QVERIFY_SQL(q, exec(QStringLiteral("CREATE TRIGGER anexos_nome BEFORE INSERT ON anexos FOR EACH ROW "
                                       "SET NEW.nome = COALESCE(NEW.nome, 'sem nome')")));
}

void TstCopiaSeguranca::cleanupTestCase()
{
    // The extra databases are dropped first, then the main one once its connection is closed.
    for (const QString& b : std::as_const(m_criados))
        BancoTeste::apagaBanco(b);
    if (!m_banco.isEmpty()) {
        m_db.close();
        BancoTeste::apagaBanco(m_banco);
    }
}

QString TstCopiaSeguranca::fazCopia(const QString& banco, QTemporaryDir& pasta)
{
    // The empty braces pass default retention limits.
    const ResultadoCopia r = copia::fazBackup(contaTeste(), banco, pasta.path(), {});
    if (!r.ok)
        qWarning() << r.mensagem;
    return r.ok ? r.arquivo : QString();
}

void TstCopiaSeguranca::leituraDoDump_data()
{
    // Each row gives a fragment of a dump and the number of rows it holds for table t.
    QTest::addColumn<QByteArray>("dump");
    QTest::addColumn<int>("linhas");
    QTest::newRow("uma linha por comando")
        << QByteArray("INSERT INTO `t` VALUES (1,'a'),(2,'b');\n") << 2;
    QTest::newRow("uma linha por registro")
        << QByteArray("INSERT INTO `t` VALUES\n(1,'a'),\n(2,NULL),\n(3,0x00FF);\n") << 3;
    // Parentheses, semicolons and quotes inside string literals must not count as row boundaries.
    // The backslash-quote and doubled-quote escapes must both be understood.
    QTest::newRow("parênteses, ponto e vírgula e aspas no texto")
        << QByteArray("INSERT INTO `t` VALUES (1,'x),(y'),(2,'fim;\\' ('),(3,'a''b(');\n") << 3;
    // 'c:\\' ends with an escaped backslash, so the quote after it closes the string. Rows from
    // two INSERT statements add up: 2 + 1 = 3.
    QTest::newRow("barra no fim do texto")
        << QByteArray("INSERT INTO `t` VALUES (1,'c:\\\\'),(2,'(');\nINSERT INTO `t` VALUES (3,'');\n") << 3;
}

void TstCopiaSeguranca::leituraDoDump()
{
    QFETCH(QByteArray, dump);
    QFETCH(int, linhas);
    // Wraps the fragment in CREATE TABLE statements for t and vazia and a trailing "Dump
    // completed" line. The reader must list vazia even though it has no inserts, and must report
    // the dump as complete.
    const QByteArray completo = "CREATE TABLE `t` (\n) ;\nCREATE TABLE `vazia` (\n);\n" + dump + "-- Dump completed on x\n";
    LeitorDump inteiro;
    inteiro.consome(completo);
    QCOMPARE(inteiro.tabelas().value(QStringLiteral("t")).linhas, qint64(linhas));
    QVERIFY(inteiro.tabelas().contains(QStringLiteral("vazia")));
    QVERIFY(inteiro.completo());
    // Em pedaços de um byte o resultado é o mesmo.
    LeitorDump picado;
    // Feeding one byte at a time checks that the reader keeps its state across chunk boundaries.
    for (char c : completo)
        picado.consome(&c, 1);
    QCOMPARE(picado.tabelas(), inteiro.tabelas());
}

void TstCopiaSeguranca::gzipTruncadoRecusado()
{
    QByteArray comprimido;
    QBuffer buf(&comprimido);
    buf.open(QIODevice::WriteOnly);
    QByteArray texto;
    // 20000 numbers separated by commas give a text long enough to fill several blocks of
    // compressed data.
    for (int i = 0; i < 20000; ++i)
        texto += QByteArray::number(i * 7919) + ',';
    GravadorGzip gz(&buf);
    QVERIFY(gz.escreve(texto.constData(), texto.size()) && gz.termina());
    buf.close();
    // Two damaged versions are tried: one without its last 9 bytes, which cuts past the 8-byte
    // gzip trailer, and one cut in half. Both must fail with "truncado". The sink accepts
    // everything, so the failure can only come from the decompressor.
    for (const QByteArray& estragado : {comprimido.left(comprimido.size() - 9), comprimido.left(comprimido.size() / 2)}) {
        // QBuffer needs a non-const pointer. It is opened read-only, so the data is not changed.
        QBuffer b(const_cast<QByteArray*>(&estragado));
        b.open(QIODevice::ReadOnly);
        QString erro;
        QVERIFY(!descompactaGzip(&b, [](const char*, qint64) { return true; }, &erro));
        QVERIFY2(erro.contains(QStringLiteral("truncado")), qPrintable(erro));
    }
    QBuffer b(&comprimido);
    b.open(QIODevice::ReadOnly);
    QByteArray volta;
    QString erro;
    // The intact stream must decompress back to exactly the original text.
    QVERIFY(descompactaGzip(&b, [&volta](const char* d, qint64 n) { volta.append(d, int(n)); return true; }, &erro));
    QCOMPARE(volta, texto);
}

void TstCopiaSeguranca::rotacao_data()
{
    QTest::addColumn<QStringList>("copias");  // "aaaa-mm-dd hh" ; "!" no fim = cópia ruim
    QTest::addColumn<int>("diarias");
    QTest::addColumn<int>("mensais");
    QTest::addColumn<QStringList>("removidas");
    // Two copies on the same day: only the older one is removed.
    QTest::newRow("só a mais nova de cada dia")
        << QStringList{"2026-12-15 08", "2026-12-15 20", "2026-12-16 08"} << 14 << 0 << QStringList{"2026-12-15 08"};
    // With 2 daily and 2 monthly, the two newest days (12-01 and 12-02) stay, and 11-30 stays as
    // the newest of November. 10-31 and 11-29 are removed.
    QTest::newRow("dias além do limite saem, mensais ficam")
        << QStringList{"2026-10-31 08", "2026-11-29 08", "2026-11-30 08", "2026-12-01 08", "2026-12-02 08"} << 2 << 2
        << QStringList{"2026-10-31 08", "2026-11-29 08"};
    // Bad copies neither count towards the limits nor get removed.
    QTest::newRow("ruins não contam nem saem")
        << QStringList{"2026-12-10 08!", "2026-12-11 08", "2026-12-12 08!"} << 0 << 0 << QStringList{};
    QTest::newRow("a única boa nunca sai") << QStringList{"2020-01-01 08"} << 0 << 0 << QStringList{};
    QTest::newRow("limites zero deixam só a mais nova")
        << QStringList{"2026-12-14 08", "2026-12-15 08"} << 0 << 0 << QStringList{"2026-12-14 08"};
}

void TstCopiaSeguranca::rotacao()
{
    QFETCH(QStringList, copias);
    QFETCH(int, diarias);
    QFETCH(int, mensais);
    QFETCH(QStringList, removidas);
    QVector<CopiaNaPasta> lista;
    // c is a copy, so removing the '!' does not change the list. arquivo is set to the timestamp
    // text, so the removed copies are compared by that text.
    for (QString c : copias) {
        CopiaNaPasta x;
        x.boa = !c.endsWith(QLatin1Char('!'));
        c.remove(QLatin1Char('!'));
        x.quando = QDateTime::fromString(c, QStringLiteral("yyyy-MM-dd HH"));
        x.arquivo = c;
        lista.append(x);
    }
    QStringList saem;
    for (const CopiaNaPasta& c : copia::aRemover(lista, {diarias, mensais}))
        saem << c.arquivo;
    // Sorted because the order aRemover returns is not part of the check.
    saem.sort();
    QCOMPARE(saem, removidas);
}

void TstCopiaSeguranca::avisoDeCopiaAtrasada_data()
{
    QTest::addColumn<QString>("ultima");  // vazia: nenhuma cópia
    QTest::addColumn<int>("dias");
    QTest::addColumn<QString>("primeiraLinha");  // vazia: sem aviso
    // With no copy, c stays default and its arquivo is empty.
    QTest::newRow("nenhuma") << "" << 1 << "Nenhuma cópia de segurança do banco foi encontrada.";
    QTest::newRow("de ontem à noite") << "2026-12-15 23:30" << 1 << "";
    // "Now" is fixed at 16/12/2026 09:00. 23:30 the day before is within one day, but 14/12 08:00
    // is 2 days and 1 hour back, hence the warning about 2 days.
    QTest::newRow("dois dias") << "2026-12-14 08:00" << 1
                               << "A última cópia de segurança do banco é de 14/12/2026 08:00 (2 dias atrás).";
    QTest::newRow("dentro do prazo maior") << "2026-12-14 08:00" << 3 << "";
}

void TstCopiaSeguranca::avisoDeCopiaAtrasada()
{
    QFETCH(QString, ultima);
    QFETCH(int, dias);
    QFETCH(QString, primeiraLinha);
    CopiaNaPasta c;
    if (!ultima.isEmpty()) {
        c.arquivo = QStringLiteral("x.sql.gz");
        c.quando = QDateTime::fromString(ultima, QStringLiteral("yyyy-MM-dd HH:mm"));
    }
    // A fixed "now" keeps the day counts deterministic.
    const QStringList aviso = copia::avisoAtraso(c, QDateTime(QDate(2026, 12, 16), QTime(9, 0)), dias,
                                                 QStringLiteral("/srv/copias"));
    QCOMPARE(aviso.value(0), primeiraLinha);
    // When there is a warning, its second line names the backup folder.
    if (!primeiraLinha.isEmpty())
        QCOMPARE(aviso.value(1), QStringLiteral("As cópias ficam em: /srv/copias"));
}

void TstCopiaSeguranca::linhaDeComando()
{
    RF_REQUER_SERVIDOR();
    QTemporaryDir pasta;
    const QString ini = pasta.path() + QStringLiteral("/rodafrete.ini");
    QVERIFY(gravaConfiguracao(ini, BancoTeste::configuracao(m_banco)));
    QFile extra(ini);
    QVERIFY(extra.open(QIODevice::Append));
    // Adds a [BackupPasta] section with CRLF line ends after the written configuration. The copias
    // folder does not exist yet.
    extra.write("[BackupPasta]\r\nBackupPasta=" + pasta.path().toUtf8() + "/copias\r\n");
    extra.close();
    // Appends --ini and sends the call to comandoBackup or comandoRestaurar, with the typed text
    // as input. Returns the exit code and the output and errors joined together.
    auto roda = [&](const QString& comando, QStringList args, const QByteArray& digitado = {}) {
        args << QStringLiteral("--ini") << ini;
        QByteArray entradaTexto = digitado;
        QString saidaTexto, errosTexto;
        QTextStream entrada(&entradaTexto), saida(&saidaTexto), erros(&errosTexto);
        const int r = comando == QLatin1String("backup") ? linhacomando::comandoBackup(args, saida, erros)
                                                          : linhacomando::comandoRestaurar(args, entrada, saida, erros);
        return qMakePair(r, saidaTexto + errosTexto);
    };
    // Pasta do .ini ausente: nada é criado por conta própria.
    auto r = roda(QStringLiteral("backup"), {});
    QCOMPARE(r.first, int(linhacomando::CopiaFalhou));
    QVERIFY2(r.second.contains(QStringLiteral("não existe")), qPrintable(r.second));
    // An unknown option is a usage error.
    QCOMPARE(roda(QStringLiteral("backup"), {QStringLiteral("--xyz")}).first, int(linhacomando::CopiaUso));
    QCOMPARE(roda(QStringLiteral("restaurar"), {}).first, int(linhacomando::CopiaUso));
    // A database name containing ';' is rejected as a usage error before anything runs.
    QCOMPARE(roda(QStringLiteral("restaurar"), {QStringLiteral("a.sql.gz"), QStringLiteral("--banco"),
                                                QStringLiteral("x;drop")}).first,
             int(linhacomando::CopiaUso));

    QVERIFY(QDir().mkpath(pasta.path() + QStringLiteral("/copias")));
    r = roda(QStringLiteral("backup"), {});
    QCOMPARE(r.first, int(linhacomando::CopiaOk));
    // ultimaBoa finds the newest good copy of that database in the folder.
    const QString arquivo = copia::ultimaBoa(pasta.path() + QStringLiteral("/copias"), m_banco).arquivo;
    QVERIFY(!arquivo.isEmpty());

    // --substituir do banco do programa: sem o nome digitado, nada acontece.
    QSqlQuery q(m_db);
    QVERIFY_SQL(q, exec(QStringLiteral("CREATE TABLE marca_substituir (x INT)")));
    // The typed text is not the database name, so the confirmation fails. The DROP that follows
    // succeeds only if the marker table survived.
    r = roda(QStringLiteral("restaurar"), {arquivo, QStringLiteral("--substituir")}, "rodafrete\n");
    QCOMPARE(r.first, int(linhacomando::CopiaFalhou));
    QVERIFY2(r.second.contains(QStringLiteral("nada foi feito")), qPrintable(r.second));
    QVERIFY_SQL(q, exec(QStringLiteral("DROP TABLE marca_substituir")));

    // Restaura com outro nome e aponta o .ini para ele.
    const QString novo = m_banco + QStringLiteral("_cli");
    m_criados << novo;
    // --apontar rewrites the .ini's database to the new name. The BackupPasta section must survive
    // that rewrite.
    r = roda(QStringLiteral("restaurar"), {arquivo, QStringLiteral("--banco"), novo, QStringLiteral("--apontar")});
    QCOMPARE(r.first, int(linhacomando::CopiaOk));
    QCOMPARE(leConfiguracao(ini).dataBase, novo);
    QCOMPARE(leConfiguracaoBackup(ini).pasta, pasta.path() + QStringLiteral("/copias"));
}

// As linhas do agendamento diário (crontab e ExecStart do systemd) levam ao
// programa, inteiros, caminhos com espaço, acento, aspas, % e $.
void TstCopiaSeguranca::agendamentoComCaminhosDificeis()
{
    QTemporaryDir base;
    const QString pasta = base.filePath(QStringLiteral("Cópias de Ávila 100% $HOME"));
    const QString casa = base.filePath(QStringLiteral("Ana d'Ávila \"x\""));
    QVERIFY(QDir().mkpath(pasta) && QDir().mkpath(casa));
    const QString programa = pasta + QStringLiteral("/rodafrete");
    const QString registro = base.filePath(QStringLiteral("argumentos"));
    // The fake program writes each argument it receives on its own line into the file named by
    // $RF_REGISTRO.
    QVERIFY(escreveRoteiro(programa, "printf '%s\\n' \"$@\" > \"$RF_REGISTRO\"\n"));
    const QStringList args{QStringLiteral("backup"), QStringLiteral("--socket"), casa + QStringLiteral("/mariadb.sock"),
                           QStringLiteral("--usuario-banco"), QStringLiteral("ana")};
    auto gera = [&](const QStringList& funcao, const QString& executavel) {
        QProcess p;
        // bash -c sources the library given as $1, shifts it away and runs the rest. The rest is
        // the function name with its parameters, then the executable and the arguments. "bash"
        // fills $0.
        p.start(QStringLiteral("bash"), QStringList{QStringLiteral("-c"), QStringLiteral("source \"$1\" && shift && \"$@\""),
                                                    QStringLiteral("bash"),
                                                    QStringLiteral(RF_SOURCE_DIR "/scripts/lib/agenda.sh")}
                                            + funcao + QStringList{executavel} + args);
        p.waitForFinished();
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    };

    // O cron troca % sem barra por fim de linha, tira a barra de \% e entrega o resto ao /bin/sh.
    const QString cron = gera({QStringLiteral("rf_linha_cron"), QStringLiteral("30"), QStringLiteral("23")}, programa);
    QVERIFY2(cron.startsWith(QStringLiteral("30 23 * * * ")), qPrintable(cron));
    // "30 23 * * * " is 12 characters long; what remains is the command.
    QString comando = cron.mid(12);
    // No '%' may be left without a backslash in front. The '\%' pairs are then unescaped and the
    // command is run with /bin/sh, as cron would run it.
    QVERIFY2(!comando.contains(QRegularExpression(QStringLiteral("(?<!\\\\)%"))), qPrintable(cron));
    comando.replace(QStringLiteral("\\%"), QStringLiteral("%"));
    QProcess sh;
    QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
    amb.insert(QStringLiteral("RF_REGISTRO"), registro);
    sh.setProcessEnvironment(amb);
    sh.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), comando});
    QVERIFY(sh.waitForFinished());
    QCOMPARE(sh.exitCode(), 0);
    QFile lidos(registro);
    QVERIFY(lidos.open(QIODevice::ReadOnly));
    // The received arguments must match the originals exactly. SkipEmptyParts only drops the piece
    // after the final newline, since no argument is empty.
    QCOMPARE(QString::fromUtf8(lidos.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts), args);

    // O systemd recusa aspas no caminho do programa: sem linha, e scripts/run indica o cron.
    QCOMPARE(gera({QStringLiteral("rf_exec_systemd")}, casa + QStringLiteral("/rodafrete")), QString());
    // O systemd acha o programa pelo caminho entre aspas (verify confere que ele existe e executa).
    const QString analisador = QStandardPaths::findExecutable(QStringLiteral("systemd-analyze"));
    if (analisador.isEmpty())
        QSKIP("systemd-analyze ausente");
    QFile unidade(base.filePath(QStringLiteral("rodafrete-backup.service")));
    QVERIFY(unidade.open(QIODevice::WriteOnly));
    // A one-shot unit is built from the generated ExecStart line. systemd-analyze verify must
    // accept it.
    unidade.write("[Unit]\nDescription=Teste\n\n[Service]\nType=oneshot\nExecStart="
                  + gera({QStringLiteral("rf_exec_systemd")}, programa).toUtf8() + "\n");
    unidade.close();
    QProcess verifica;
    verifica.start(analisador, {QStringLiteral("verify"), unidade.fileName()});
    QVERIFY(verifica.waitForFinished());
    QVERIFY2(verifica.exitCode() == 0, verifica.readAllStandardError().constData());
}

void TstCopiaSeguranca::copiaERestauracaoIguais()
{
    RF_REQUER_SERVIDOR();
    QTemporaryDir pasta;
    const QString arquivo = fazCopia(m_banco, pasta);
    QVERIFY(!arquivo.isEmpty());
    // The backup's file name starts with the database name and an underscore, and its manifest
    // sits beside it.
    QVERIFY(QFileInfo(arquivo).fileName().startsWith(m_banco + QStringLiteral("_")));
    QVERIFY(QFileInfo::exists(copia::caminhoManifesto(arquivo)));
    QVERIFY(copia::ultimaBoa(pasta.path(), m_banco).arquivo == arquivo);

    const QString destino = m_banco + QStringLiteral("_r");
    m_criados << destino;
    const ResultadoCopia r = copia::restaura(contaTeste(), arquivo, destino, false);
    QVERIFY2(r.ok, qPrintable(r.mensagem));
    QSqlDatabase restaurado = BancoTeste::conecta(destino, QStringLiteral("restaurado"));
    const auto origem = contagensESomas(m_db);
    // More than 30 tables, all non-empty. Otherwise equal counts and checksums would prove little.
    QVERIFY(origem.size() > 30);
    for (auto it = origem.cbegin(); it != origem.cend(); ++it)
        QVERIFY2(it->first > 0, qPrintable(QStringLiteral("tabela vazia no teste: ") + it.key()));
    // Every table of the restored database matches the origin in both row count and checksum.
    QCOMPARE(contagensESomas(restaurado), origem);
    // Banco parado durante a cópia: a soma de cada tabela no manifesto é a da origem.
    const Manifesto m = leManifesto(arquivo);
    QCOMPARE(m.somasServidor.keys(), origem.keys());
    for (auto it = origem.cbegin(); it != origem.cend(); ++it)
        QCOMPARE(m.somasServidor.value(it.key()), it->second);
    // A successful restore leaves this comment on the new database.
    QCOMPARE(comentarioDoBanco(m_db, destino), QStringLiteral("rodafrete: cópia restaurada e conferida"));
    QSqlQuery q(restaurado);
    // Inserting a row without a name shows whether the restored trigger fills it in.
    QVERIFY_SQL(q, exec(QStringLiteral("INSERT INTO anexos (id) VALUES (3)")));
    QVERIFY_SQL(q, exec(QStringLiteral("SELECT nome FROM anexos WHERE id = 3")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("sem nome"));  // o gatilho voltou

    // Sem --substituir, um banco existente nunca é sobrescrito.
    const ResultadoCopia denovo = copia::restaura(contaTeste(), arquivo, destino, false);
    QVERIFY(!denovo.ok);
    QVERIFY2(denovo.mensagem.contains(QStringLiteral("já existe")), qPrintable(denovo.mensagem));
    QVERIFY_SQL(q, exec(QStringLiteral("SELECT COUNT(*) FROM anexos")));
    // Three rows (the two originals plus the one just inserted) show that the refused restore left
    // the database untouched.
    QVERIFY(q.next() && q.value(0).toInt() == 3);
}

void TstCopiaSeguranca::copiaDuranteInsercoes()
{
    RF_REQUER_SERVIDOR();
    QString erro;
    const QString banco = BancoTeste::criaBanco(QStringLiteral("copia_mov"), false, &erro);
    QVERIFY2(!banco.isEmpty(), qPrintable(erro));
    m_criados << banco << banco + QStringLiteral("_r");
    {
        QSqlDatabase db = BancoTeste::conecta(banco, QStringLiteral("mov_ddl"));
        QSqlQuery q(db);
        QVERIFY_SQL(q, exec(QStringLiteral("CREATE TABLE pai (id INT PRIMARY KEY, nome VARCHAR(30))")));
        QVERIFY_SQL(q, exec(QStringLiteral("CREATE TABLE filho (id INT AUTO_INCREMENT PRIMARY KEY, pai INT NOT NULL, "
                                           "valor DECIMAL(15,4), FOREIGN KEY (pai) REFERENCES pai(id))")));
        // seq_1_to_20000 is a MariaDB sequence table, used to insert 20000 parents and one child
        // each.
        QVERIFY_SQL(q, exec(QStringLiteral("INSERT INTO pai SELECT seq, CONCAT('p', seq) FROM seq_1_to_20000")));
        QVERIFY_SQL(q, exec(QStringLiteral("INSERT INTO filho (pai, valor) SELECT seq, seq / 3 FROM seq_1_to_20000")));
    }
    // Outra cópia do programa grava pai e filhos, cada par numa transação, enquanto a cópia roda.
    std::atomic<bool> parar{false};
    std::atomic<int> gravados{0};
    // The writer uses its own connection, made in its own thread. The inner block destroys the
    // handle and the query before removeDatabase.
    std::thread escritor([&] {
        {
            QSqlDatabase db = BancoTeste::conecta(banco, QStringLiteral("mov_escritor"));
            QSqlQuery q(db);
            for (int id = 100000; !parar; ++id) {
                db.transaction();
                q.exec(QStringLiteral("INSERT INTO pai VALUES (%1, 'novo')").arg(id));
                q.exec(QStringLiteral("INSERT INTO filho (pai, valor) VALUES (%1, 1), (%1, 2)").arg(id));
                db.commit();
                ++gravados;
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("mov_escritor"));
    });
    // The backup starts only after 20 commits, so writes are already under way.
    while (gravados < 20)
        QThread::msleep(5);
    QTemporaryDir pasta;
    const QString arquivo = fazCopia(banco, pasta);
    // Snapshot taken after the backup. The writer runs 50 ms more and is then stopped and joined
    // before any check.
    const int antes = gravados;
    QThread::msleep(50);
    parar = true;
    escritor.join();
    QVERIFY(!arquivo.isEmpty());
    // Either the count had grown past 20 by the time the backup returned, or the writer kept
    // committing after it.
    QVERIFY2(gravados > antes || antes > 20, "o escritor não gravou durante a cópia");

    const ResultadoCopia r = copia::restaura(contaTeste(), arquivo, banco + QStringLiteral("_r"), false);
    QVERIFY2(r.ok, qPrintable(r.mensagem));
    QSqlDatabase db = BancoTeste::conecta(banco + QStringLiteral("_r"), QStringLiteral("mov_restaurado"));
    QSqlQuery q(db);
    // No child may lack its parent, and every new parent (id ≥ 100000) must have exactly its 2
    // children. Each transaction is either wholly in the backup or wholly out of it.
    QVERIFY_SQL(q, exec(QStringLiteral("SELECT COUNT(*) FROM filho f LEFT JOIN pai p ON p.id = f.pai WHERE p.id IS NULL")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 0);
    QVERIFY_SQL(q, exec(QStringLiteral("SELECT COUNT(*) FROM pai p WHERE p.id >= 100000 AND "
                                       "(SELECT COUNT(*) FROM filho f WHERE f.pai = p.id) <> 2")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 0);
}

void TstCopiaSeguranca::copiaAlterada_data()
{
    // Each row names the damage to apply and a fragment of the expected refusal. An empty fragment
    // means the restore must succeed.
    QTest::addColumn<QString>("estrago");
    QTest::addColumn<QString>("recusa");  // vazia: restauração aceita
    QTest::newRow("truncada") << "trunca" << "truncada";
    QTest::newRow("byte trocado") << "troca" << "danificada";
    QTest::newRow("sem manifesto") << "manifesto" << "Manifesto não encontrado";
    // O manifesto mudado depois da cópia: a conferência nota cada diferença e
    // aceita o banco quando só a soma do servidor diverge (gravação entre os instantâneos).
    QTest::newRow("soma do servidor diferente, dados conferidos pelo dump") << "soma" << "";
    QTest::newRow("manifesto antigo, sem somas do servidor") << "sem somas" << "";
    QTest::newRow("conteúdo diferente") << "conteudo" << "conteúdo difere";
    QTest::newRow("linhas diferentes") << "linhas" << "linhas na cópia";
    QTest::newRow("gatilho a menos") << "gatilhos" << "gatilhos/rotinas/eventos";
}

void TstCopiaSeguranca::copiaAlterada()
{
    RF_REQUER_SERVIDOR();
    QFETCH(QString, estrago);
    QFETCH(QString, recusa);
    QTemporaryDir pasta;
    const QString arquivo = fazCopia(m_banco, pasta);
    QVERIFY(!arquivo.isEmpty());
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::ReadWrite));
    Manifesto m = leManifesto(arquivo);
    const QString tabela = QStringLiteral("anexos");
    // The damage cases below assume the manifest has a server sum for anexos.
    QVERIFY(m.somasServidor.contains(tabela));
    if (estrago == QLatin1String("trunca")) {
        QVERIFY(f.resize(f.size() / 2));
    } else if (estrago == QLatin1String("troca")) {
        // XOR with 0x55 always changes the byte read from the middle, which is written back in
        // place.
        f.seek(f.size() / 2);
        char c;
        f.getChar(&c);
        f.seek(f.size() / 2);
        f.putChar(char(c ^ 0x55));
    } else if (estrago == QLatin1String("manifesto")) {
        QVERIFY(QFile::remove(copia::caminhoManifesto(arquivo)));
    } else {
        if (estrago == QLatin1String("soma") || estrago == QLatin1String("conteudo"))
            m.somasServidor[tabela] += 1;
        if (estrago == QLatin1String("conteudo"))
            m.tabelas[tabela].crc ^= 1;
        if (estrago == QLatin1String("sem somas"))
            m.somasServidor.clear();
        if (estrago == QLatin1String("linhas"))
            m.tabelas[tabela].linhas += 1;
        if (estrago == QLatin1String("gatilhos"))
            m.objetosProgramados += 1;
        QVERIFY(gravaManifesto(arquivo, m));
    }
    f.close();
    // Only the truncated copy and the copy without a manifest stop being found by ultimaBoa. The
    // other damage is caught at restore time.
    const bool aindaBoa = estrago != QLatin1String("trunca") && estrago != QLatin1String("manifesto");
    QCOMPARE(copia::ultimaBoa(pasta.path(), m_banco).arquivo.isEmpty(), !aindaBoa);
    const QString destino = m_banco + QStringLiteral("_alterada");
    m_criados << destino;
    // Dropped first, since every row of the table restores into the same name.
    BancoTeste::apagaBanco(destino);
    const ResultadoCopia r = copia::restaura(contaTeste(), arquivo, destino, false);
    QCOMPARE(r.ok, recusa.isEmpty());
    QVERIFY2(r.mensagem.contains(recusa), qPrintable(r.mensagem));
    // An accepted restore must equal the origin. A refused one must leave no destination database.
    if (recusa.isEmpty())
        QCOMPARE(contagensESomas(BancoTeste::conecta(destino, QStringLiteral("alterada ") + estrago)),
                 contagensESomas(m_db));
    else
        QCOMPARE(comentarioDoBanco(m_db, destino), QStringLiteral("(não existe)"));
}

// O processo da restauração morre (SIGKILL) com a carga pela metade: o banco
// fica marcado como incompleto e a restauração seguinte o apaga, sem tocar no
// banco de origem nem nos bancos restaurados por inteiro.
void TstCopiaSeguranca::restauracaoMortaNoMeio()
{
    RF_REQUER_SERVIDOR();
    QTemporaryDir pasta;
    const QString arquivo = fazCopia(m_banco, pasta);
    QVERIFY(!arquivo.isEmpty());
    const QString inteiro = m_banco + QStringLiteral("_int");
    const QString morto = m_banco + QStringLiteral("_morto");
    const QString depois = m_banco + QStringLiteral("_depois");
    m_criados << inteiro << morto << depois;
    QVERIFY2(copia::restaura(contaTeste(), arquivo, inteiro, false).ok, "restauração inteira");
    const auto origem = contagensESomas(m_db);

    // Um cliente mariadb que carrega só o começo do dump e mata quem o chamou.
    QTemporaryDir bin;
    // The fake client feeds only the first 200000 bytes of its input to the real mariadb with the
    // same arguments, then kills its parent, the restoring program. Putting bin first in PATH
    // makes the program pick it up.
    QVERIFY(escreveRoteiro(bin.filePath(QStringLiteral("mariadb")),
                           "head -c 200000 | " + QStandardPaths::findExecutable(QStringLiteral("mariadb")).toUtf8()
                               + " \"$@\"\nkill -KILL $PPID\n"));
    const QString ini = pasta.filePath(QStringLiteral("rodafrete.ini"));
    QVERIFY(gravaConfiguracao(ini, BancoTeste::configuracao(m_banco)));
    QProcess p;
    QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
    amb.insert(QStringLiteral("PATH"), bin.path() + QLatin1Char(':') + amb.value(QStringLiteral("PATH")));
    p.setProcessEnvironment(amb);
    // Run as a separate process because it gets killed. It has up to 120 s to finish.
    p.start(QStringLiteral(RF_EXECUTAVEL), {QStringLiteral("restaurar"), arquivo, QStringLiteral("--banco"), morto,
                                            QStringLiteral("--ini"), ini});
    QVERIFY(p.waitForFinished(120000));
    // Death by SIGKILL is reported as CrashExit.
    QCOMPARE(p.exitStatus(), QProcess::CrashExit);
    QCOMPARE(comentarioDoBanco(m_db, morto), QStringLiteral("rodafrete: restauração incompleta (pode ser apagado)"));

    // The next restore removes exactly the incomplete database and reports it in removidos. The
    // origin and the fully restored database keep their counts and sums.
    const ResultadoCopia r = copia::restaura(contaTeste(), arquivo, depois, false);
    QVERIFY2(r.ok, qPrintable(r.mensagem));
    QCOMPARE(r.removidos, QStringList{morto});
    QCOMPARE(comentarioDoBanco(m_db, morto), QStringLiteral("(não existe)"));
    QCOMPARE(contagensESomas(m_db), origem);
    QCOMPARE(contagensESomas(BancoTeste::conecta(inteiro, QStringLiteral("inteiro"))), origem);
}

void TstCopiaSeguranca::substituicaoProvaAntesDeApagar()
{
    RF_REQUER_SERVIDOR();
    QTemporaryDir pasta;
    const QString arquivo = fazCopia(m_banco, pasta);
    QVERIFY(!arquivo.isEmpty());
    const QString alvo = m_banco + QStringLiteral("_alvo");
    m_criados << alvo;
    QSqlQuery q(m_db);
    QVERIFY_SQL(q, exec(QStringLiteral("CREATE DATABASE `%1`").arg(alvo)));
    QVERIFY_SQL(q, exec(QStringLiteral("CREATE TABLE `%1`.marca (x INT)").arg(alvo)));

    // Cópia estragada: o destino fica intocado.
    QFile::copy(arquivo, pasta.path() + QStringLiteral("/ruim.sql.gz"));
    QFile::copy(copia::caminhoManifesto(arquivo), pasta.path() + QStringLiteral("/ruim.json"));
    QFile ruim(pasta.path() + QStringLiteral("/ruim.sql.gz"));
    QVERIFY(ruim.open(QIODevice::ReadWrite) && ruim.resize(ruim.size() - 100));
    ruim.close();
    QFile manifesto(pasta.path() + QStringLiteral("/ruim.json"));
    QVERIFY(manifesto.open(QIODevice::ReadOnly));
    Manifesto m;
    QString erro;
    QVERIFY(Manifesto::deJson(manifesto.readAll(), &m, &erro));
    manifesto.close();
    QFile::remove(manifesto.fileName());
    // Manifesto coerente com o arquivo cortado: só a descompactação percebe.
    m.arquivo = QStringLiteral("ruim.sql.gz");
    m.tamanho = ruim.size();
    QCryptographicHash h(QCryptographicHash::Sha256);
    QVERIFY(ruim.open(QIODevice::ReadOnly) && h.addData(&ruim));
    m.sha256 = QString::fromLatin1(h.result().toHex());
    QVERIFY(manifesto.open(QIODevice::WriteOnly) && manifesto.write(m.paraJson()) > 0);
    manifesto.close();
    // Replacement is allowed, but the bad copy must fail with a message saying the target was not
    // touched. The marker query that follows proves the table still exists.
    ResultadoCopia r = copia::restaura(contaTeste(), manifesto.fileName(), alvo, true);
    QVERIFY(!r.ok);
    QVERIFY2(r.mensagem.contains(QStringLiteral("não foi tocado")), qPrintable(r.mensagem));
    QVERIFY_SQL(q, exec(QStringLiteral("SELECT COUNT(*) FROM `%1`.marca").arg(alvo)));

    // The good copy does replace the target: the marker is gone, anexos has its 2 rows, and no
    // database whose name ends in rf_prova is left.
    r = copia::restaura(contaTeste(), arquivo, alvo, true);
    QVERIFY2(r.ok, qPrintable(r.mensagem));
    QVERIFY(!q.exec(QStringLiteral("SELECT COUNT(*) FROM `%1`.marca").arg(alvo)));
    QVERIFY_SQL(q, exec(QStringLiteral("SELECT COUNT(*) FROM `%1`.anexos").arg(alvo)));
    QVERIFY(q.next() && q.value(0).toInt() == 2);
    QVERIFY_SQL(q, exec(QStringLiteral("SHOW DATABASES LIKE '%rf_prova'")));
    QVERIFY(!q.next());
}

void TstCopiaSeguranca::falhasNaoDeixamCopia()
{
    RF_REQUER_SERVIDOR();
    QTemporaryDir pasta;
    const QString primeira = fazCopia(m_banco, pasta);
    QVERIFY(!primeira.isEmpty());
    // Resto de uma cópia morta no meio: sai na próxima.
    QFile resto(pasta.path() + QStringLiteral("/velha.sql.gz.parcial"));
    QVERIFY(resto.open(QIODevice::WriteOnly));
    resto.close();
    const QStringList antes = QDir(pasta.path()).entryList(QDir::Files);

    struct Caso {
        const char* nome;
        ContaBanco conta;
        QString pasta;
        QString mensagem;
    };
    ContaBanco semServidor = contaTeste();
    // Port 1 is used for the unreachable server. Both this case and the wrong password must fail
    // with a connection message.
    semServidor.porta = 1;
    ContaBanco semSenha = contaTeste();
    semSenha.senha = QStringLiteral("errada");
    const QVector<Caso> casos{
        {"pasta ausente", contaTeste(), pasta.path() + QStringLiteral("/nao_existe"), QStringLiteral("não existe")},
        {"servidor fora", semServidor, pasta.path(), QStringLiteral("conectar")},
        {"senha errada", semSenha, pasta.path(), QStringLiteral("conectar")},
    };
    for (const Caso& c : casos) {
        const ResultadoCopia r = copia::fazBackup(c.conta, m_banco, c.pasta, {0, 0});
        QVERIFY2(!r.ok, c.nome);
        QVERIFY2(r.mensagem.contains(c.mensagem), qPrintable(QString::fromUtf8(c.nome) + QStringLiteral(": ") + r.mensagem));
    }
    // O mariadb-dump morto no meio: nada com nome final, a rotação não roda.
    // Um mariadb-dump que, depois de escrever, é morto (SIGKILL) antes de
    // terminar: a morte vem sempre, sem corrida com o fim da cópia.
    QTemporaryDir bin;
    // The wrapper runs the real mariadb-dump to the end and then kills its own shell ($$) with
    // SIGKILL, so the output is complete but the process ends by signal.
    QVERIFY(escreveRoteiro(bin.filePath(QStringLiteral("mariadb-dump")),
                           QStandardPaths::findExecutable(QStringLiteral("mariadb-dump")).toUtf8()
                               + " \"$@\"\nkill -KILL $$\n"));
    const QByteArray path = qgetenv("PATH");
    // bin goes first in PATH only for this call and is put back right after.
    qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);
    // O nome da cópia vai até o segundo: outro segundo que o da cópia boa acima.
    const qint64 segundo = QDateTime::currentSecsSinceEpoch();
    // QTRY_VERIFY polls until the clock moves on to the next second.
    QTRY_VERIFY(QDateTime::currentSecsSinceEpoch() != segundo);
    bool chegou = false;
    const ResultadoCopia r = copia::fazBackup(contaTeste(), m_banco, pasta.path(), {0, 0},
                                              [&chegou](const QString&, qint64, qint64) { chegou = true; });
    qputenv("PATH", path);
    QVERIFY2(chegou, qPrintable(r.mensagem));
    QVERIFY(!r.ok);
    QVERIFY2(r.mensagem.contains(QStringLiteral("interrompido")), qPrintable(r.mensagem));
    // Apart from the lock file, the folder must hold exactly what it held before, minus the
    // .parcial leftover. The good copy must still be the newest good one, so rotation did not run.
    QStringList depois = QDir(pasta.path()).entryList(QDir::Files);
    QStringList esperado = antes;
    esperado.removeAll(QStringLiteral("velha.sql.gz.parcial"));
    depois.removeAll(QStringLiteral(".rodafrete-backup.trava"));
    esperado.removeAll(QStringLiteral(".rodafrete-backup.trava"));
    QCOMPARE(depois, esperado);
    QCOMPARE(copia::ultimaBoa(pasta.path(), m_banco).arquivo, primeira);
}

void TstCopiaSeguranca::discoCheio()
{
    RF_REQUER_SERVIDOR();
    // Mounting a tmpfs needs root.
    if (!ehRoot())
        QSKIP("disco cheio simulado com tmpfs pede root");
    QTemporaryDir base;
    const QString ponto = base.path() + QStringLiteral("/pequeno");
    QDir().mkpath(ponto);
    if (QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                                    QStringLiteral("size=1m"), QStringLiteral("tmpfs"), ponto}) != 0)
        QSKIP("não foi possível montar um tmpfs pequeno");
    // Unmounts on every way out of the test, including failed checks and skips.
    auto desmonta = qScopeGuard([&] { QProcess::execute(QStringLiteral("umount"), {ponto}); });
    // O anexo de 3 MiB aleatórios não comprime: não cabe em 1 MiB.
    ResultadoCopia r = copia::fazBackup(contaTeste(), m_banco, ponto, {});
    QVERIFY(!r.ok);
    QVERIFY2(r.mensagem.contains(QStringLiteral("Falha ao gravar")), qPrintable(r.mensagem));
    QStringList sobra = QDir(ponto).entryList(QDir::Files);
    sobra.removeAll(QStringLiteral(".rodafrete-backup.trava"));
    QCOMPARE(sobra, QStringList());

    // Pasta somente leitura.
    QCOMPARE(QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("remount,ro"), ponto}), 0);
    r = copia::fazBackup(contaTeste(), m_banco, ponto, {});
    QVERIFY(!r.ok);
    QVERIFY2(r.mensagem.contains(QStringLiteral("não aceita gravação")), qPrintable(r.mensagem));
}

QTEST_GUILESS_MAIN(TstCopiaSeguranca)
#include "tst_copia_seguranca.moc"
