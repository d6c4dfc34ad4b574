// Passos do esquema sobre o MariaDB real: banco vazio, banco anterior aos
// passos (com linhas), passo que falha no meio, banco mais novo que o
// programa; a divisão dos arquivos em comandos; a conta do dia a dia.
#include "core/ComandosSql.h"
#include "core/DadosTabelas.h"
#include "core/EsquemaBanco.h"
#include "schema/Auditoria.h"
#include "schema/DefinicaoTabelas.h"
#include "tests/BancoTeste.h"

#include <QFile>
#include <QSqlRecord>
#include <QTemporaryDir>

using esquema::Situacao;

namespace {
using BancoTeste::linhas;

// Soma de conferência de cada tabela do banco (estrutura e linhas).
QStringList somasDasTabelas(const QSqlDatabase& db)
{
    // For each table of the current schema, in name order, builds "CHECKSUM output joined by
    // spaces" + "=" + row count; EXTENDED reads every row, so any change in content changes the
    // sum.
    QStringList r;
    for (const QString& t : linhas(db, QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES "
                                                      "WHERE TABLE_SCHEMA = DATABASE() ORDER BY TABLE_NAME")))
        r << linhas(db, QStringLiteral("CHECKSUM TABLE `%1` EXTENDED").arg(t)).join(QLatin1Char(' '))
                 + QLatin1Char('=') + linhas(db, QStringLiteral("SELECT COUNT(*) FROM `%1`").arg(t)).join(QString());
    return r;
}

void executa(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    // On failure the message carries both the statement and the server's error.
    QVERIFY2(q.exec(sql), qPrintable(sql + QLatin1Char(' ') + q.lastError().text()));
}

// Linhas em algumas tabelas de cada grupo, como um escritório em uso teria.
void preencheComoEscritorio(const QSqlDatabase& db)
{
    // The rows include accented text, a NULL and a value with four decimal places, so any
    // conversion by the steps would change the checksums.
    executa(db, QStringLiteral("INSERT INTO clientes (ID_CLIENTE, RAZAO, CIDADE, UF) VALUES "
                               "(1, 'FRIGORÍFICO SÃO JOÃO', 'PELOTAS', 'RS'), (2, 'COOP. AGRÍCOLA', NULL, 'SC')"));
    executa(db, QStringLiteral("INSERT INTO conhecimentos (ID_CONHECIMENTO, REM_NOME, DATA, TOTAL_PRESTACAO) "
                               "VALUES (10, 'JOSÉ', '2024-02-29', 1234.5678)"));
    executa(db, QStringLiteral("INSERT INTO lcto_acertos_diarias (ID_LCTO_ACERTOS_DIARIAS, ID_LCTO_ACERTO, ORIGEM, VALOR) "
                               "VALUES (1, 1, 'PORTO ALEGRE', 80)"));
    executa(db, QStringLiteral("INSERT INTO usuarios (id_usuario, nome, senha) VALUES (1, 'ADMIN', 'X1')"));
}

esquema::Passo passoDeTexto(const QTemporaryDir& dir, int numero, const QString& nome, const QString& texto)
{
    // The file name uses a three-digit zero-padded number, e.g. 900 and "teste" give
    // "900_teste.sql".
    const QString caminho = dir.filePath(QStringLiteral("%1_%2.sql").arg(numero, 3, 10, QLatin1Char('0')).arg(nome));
    QFile f(caminho);
    f.open(QIODevice::WriteOnly);
    f.write(texto.toUtf8());
    return {numero, nome, caminho};
}
}

// Each test creates its own database and admin connection in m_banco and m_admin, and cleanup
// drops both.
class TstPassosEsquema : public QObject {
    Q_OBJECT
    QString m_banco;
    QSqlDatabase m_admin;

    // Banco novo sem tabelas e conexão de administrador a ele.
    void bancoVazio(const QString& sufixo)
    {
        QString erro;
        m_banco = BancoTeste::criaBanco(sufixo, false, &erro);
        QVERIFY2(!m_banco.isEmpty(), qPrintable(erro));
        m_admin = BancoTeste::conecta(m_banco, QStringLiteral("admin"));
        QVERIFY2(m_admin.isOpen(), qPrintable(m_admin.lastError().text()));
    }
    // Banco como scripts/run o criava antes dos passos: os arquivos pelo cliente mariadb.
    void bancoAnterior(const QString& sufixo)
    {
        bancoVazio(sufixo);
        QString erro;
        // Applies the first step file and the city data file through the client, which gives
        // tables but no step register.
        for (const char* f : {"/schema/passos/001_esquema_inicial.sql", "/schema/90_cidade.sql"})
            QVERIFY2(BancoTeste::aplicaArquivoSql(m_banco, BancoTeste::pastaFontes() + QLatin1String(f), &erro),
                     qPrintable(erro));
    }
    QStringList passosRegistrados()
    {
        // linhas joins each row's columns with '|', giving entries such as "1|aplicado".
        return linhas(m_admin, QStringLiteral("SELECT passo, modo FROM esquema_passos ORDER BY passo"));
    }

private slots:
    // The tests depend on a step 2 existing, so at least two steps are required.
    void initTestCase() { QVERIFY(esquema::passoEsquemaEsperado() >= 2); }

    void cleanup()
    {
        // The handle is dropped before removeDatabase, then the database is deleted and its name
        // cleared for the next test.
        m_admin = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("admin"));
        BancoTeste::apagaBanco(m_banco);
        m_banco.clear();
    }

    void separaComandos_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("comandos");
        // Semicolons in comments, in quotes (including escaped and doubled quotes) and in
        // backticks do not split; BEGIN…END trigger bodies stay whole despite their inner IF and
        // CASE ends; END_DATA is just a column; DELIMITER lines are consumed; comment-only text
        // gives no statements; statements come back trimmed, without the terminator.
        QTest::newRow("simples e comentários")
            << "-- cabeçalho; com ponto e vírgula\nCREATE TABLE a (x INT);\n# outro; comentário\n"
               "INSERT INTO a VALUES (1) /* meio; */;\n\n"
            << QStringList{"CREATE TABLE a (x INT)", "INSERT INTO a VALUES (1)"};
        QTest::newRow("aspas com ponto e vírgula")
            << "INSERT INTO a VALUES ('x;y', \"it\\\"s;\", 'D''OESTE;');SELECT `c;d` FROM a"
            << QStringList{"INSERT INTO a VALUES ('x;y', \"it\\\"s;\", 'D''OESTE;')", "SELECT `c;d` FROM a"};
        QTest::newRow("gatilho com BEGIN, IF e CASE")
            << "CREATE DEFINER=CURRENT_USER TRIGGER t AFTER UPDATE ON a FOR EACH ROW\nBEGIN\n"
               "  IF NEW.x <> OLD.x THEN\n    INSERT INTO log VALUES (CASE WHEN NEW.x > 0 THEN 'p' ELSE 'n' END);\n"
               "  END IF;\n  CASE NEW.x WHEN 1 THEN SET @a = 1; ELSE SET @a = 2; END CASE;\nEND;\nSELECT 1;"
            << QStringList{"CREATE DEFINER=CURRENT_USER TRIGGER t AFTER UPDATE ON a FOR EACH ROW\nBEGIN\n"
                           "  IF NEW.x <> OLD.x THEN\n    INSERT INTO log VALUES (CASE WHEN NEW.x > 0 THEN 'p' ELSE 'n' END);\n"
                           "  END IF;\n  CASE NEW.x WHEN 1 THEN SET @a = 1; ELSE SET @a = 2; END CASE;\nEND",
                           "SELECT 1"};
        QTest::newRow("gatilho sem corpo composto")
            << "CREATE TRIGGER t BEFORE INSERT ON a FOR EACH ROW SET NEW.x = 1;\nSELECT END_DATA FROM a;"
            << QStringList{"CREATE TRIGGER t BEFORE INSERT ON a FOR EACH ROW SET NEW.x = 1", "SELECT END_DATA FROM a"};
        QTest::newRow("DELIMITER do cliente")
            << "DELIMITER $$\nCREATE PROCEDURE p() BEGIN SELECT 1; END$$\nDELIMITER ;\nSELECT 2;"
            << QStringList{"CREATE PROCEDURE p() BEGIN SELECT 1; END", "SELECT 2"};
        QTest::newRow("só comentários") << "-- nada\n/* nada */\n;\n" << QStringList{};
    }

    void separaComandos()
    {
        QFETCH(QString, texto);
        QFETCH(QStringList, comandos);
        QCOMPARE(separaComandosSql(texto), comandos);
    }

    // Os passos embutidos são os da pasta, numerados sem repetição.
    void passosEmbutidosSaoOsDaPasta()
    {
        // The embedded steps must match the files in schema/passos one for one, with the same
        // numbers, the same text and strictly rising numbers.
        const auto daPasta = esquema::passosDaPasta(BancoTeste::pastaFontes() + QStringLiteral("/schema/passos"));
        const auto embutidos = esquema::passosDoPrograma();
        QCOMPARE(embutidos.size(), daPasta.size());
        for (int i = 0; i < embutidos.size(); ++i) {
            QCOMPARE(embutidos[i].numero, daPasta[i].numero);
            QCOMPARE(embutidos[i].texto(), daPasta[i].texto());
            if (i > 0)
                QVERIFY(embutidos[i].numero > embutidos[i - 1].numero);
        }
    }

    void bancoVazioRecebeTodosOsPassos()
    {
        RF_REQUER_SERVIDOR();
        bancoVazio(QStringLiteral("pvazio"));
        // An empty database is Vazio and is missing every step of the program.
        esquema::Estado e = esquema::estadoBanco(m_admin);
        QCOMPARE(e.situacao, Situacao::Vazio);
        QCOMPARE(e.faltando.size(), esquema::passosDoPrograma().size());

        const esquema::Resultado r = esquema::atualizaBanco(m_admin);
        QVERIFY2(r.ok, qPrintable(r.descricao().join(QLatin1Char('\n'))));
        QCOMPARE(r.aplicados.size(), esquema::passosDoPrograma().size());
        e = esquema::estadoBanco(m_admin);
        QCOMPARE(e.situacao, Situacao::EmDia);
        QCOMPARE(e.ultimoPasso, esquema::passoEsquemaEsperado());
        // On an empty database step 1 is registered as executed ("aplicado").
        QCOMPARE(passosRegistrados().first(), QStringLiteral("1|aplicado"));
        QCOMPARE(linhas(m_admin, QStringLiteral("SELECT COUNT(*) FROM cidade")), QStringList{"5570"});
        // De novo: nada a fazer, nada muda.
        const QStringList antes = somasDasTabelas(m_admin);
        const esquema::Resultado deNovo = esquema::atualizaBanco(m_admin);
        QVERIFY(deNovo.ok);
        QVERIFY(deNovo.aplicados.isEmpty());
        QCOMPARE(somasDasTabelas(m_admin), antes);
    }

    // Banco feito pelos arquivos de hoje, com linhas: passo 1 reconhecido,
    // os seguintes aplicados, nenhuma tabela que já existia muda.
    void bancoAnteriorReconhecidoSemMudarLinhas()
    {
        RF_REQUER_SERVIDOR();
        bancoAnterior(QStringLiteral("panterior"));
        preencheComoEscritorio(m_admin);
        const QStringList antes = somasDasTabelas(m_admin);
        // Tables exist but there is no step register, so the database counts as Anterior.
        QCOMPARE(esquema::estadoBanco(m_admin).situacao, Situacao::Anterior);

        const esquema::Resultado r = esquema::atualizaBanco(m_admin);
        QVERIFY2(r.ok, qPrintable(r.descricao().join(QLatin1Char('\n'))));
        // Step 1 is registered as "reconhecido" instead of being executed.
        QCOMPARE(passosRegistrados().first(), QStringLiteral("1|reconhecido"));
        QCOMPARE(esquema::estadoBanco(m_admin).situacao, Situacao::EmDia);
        // Tabelas que os passos criam (esquema_passos, as do CT-e) ficam de fora.
        QSet<QString> existentes;
        for (const QString& t : antes)
            existentes << t.section(QLatin1Char('|'), 0, 0);
        QStringList depois = somasDasTabelas(m_admin);
        // Tables created by the later steps are dropped from the comparison, so only the tables
        // that already existed must have identical sums.
        depois.removeIf([&](const QString& t) { return !existentes.contains(t.section(QLatin1Char('|'), 0, 0)); });
        QCOMPARE(depois, antes);
    }

    // Edição anterior: sem RPS e com a senha de 20 caracteres. O passo 2
    // acrescenta e alarga sem tocar nos valores.
    void edicaoAnteriorGanhaColunas()
    {
        RF_REQUER_SERVIDOR();
        bancoAnterior(QStringLiteral("pedicao"));
        // Narrowing senha and dropping both RPS columns makes the database look like an older
        // edition.
        executa(m_admin, QStringLiteral("ALTER TABLE usuarios MODIFY senha VARCHAR(20)"));
        executa(m_admin, QStringLiteral("ALTER TABLE lcto_acertos_diarias DROP COLUMN RPS"));
        executa(m_admin, QStringLiteral("ALTER TABLE lcto_acertos_fretes2 DROP COLUMN RPS"));
        preencheComoEscritorio(m_admin);
        const esquema::Resultado r = esquema::atualizaBanco(m_admin);
        QVERIFY2(r.ok, qPrintable(r.descricao().join(QLatin1Char('\n'))));
        // RPS comes back on both tables with a NULL character length, and senha is widened to 128.
        QCOMPARE(linhas(m_admin, QStringLiteral(
                     "SELECT TABLE_NAME, COLUMN_NAME, CHARACTER_MAXIMUM_LENGTH FROM information_schema.COLUMNS "
                     "WHERE TABLE_SCHEMA = DATABASE() AND COLUMN_NAME IN ('RPS', 'senha') "
                     "AND TABLE_NAME IN ('lcto_acertos_diarias', 'lcto_acertos_fretes2', 'usuarios') ORDER BY TABLE_NAME")),
                 (QStringList{"lcto_acertos_diarias|RPS|NULL", "lcto_acertos_fretes2|RPS|NULL", "usuarios|senha|128"}));
        QCOMPARE(linhas(m_admin, QStringLiteral("SELECT ORIGEM, VALOR, RPS FROM lcto_acertos_diarias")),
                 QStringList{"PORTO ALEGRE|80|NULL"});
        // Existing values survive the ALTERs unchanged.
        QCOMPARE(linhas(m_admin, QStringLiteral("SELECT nome, senha FROM usuarios")), QStringList{"ADMIN|X1"});
    }

    // Um passo que falha no meio não entra no registro; corrigida a causa,
    // rodar de novo o completa sem repetir o que já foi feito.
    void passoQueFalhaNoMeio()
    {
        RF_REQUER_SERVIDOR();
        bancoVazio(QStringLiteral("pfalha"));
        QTemporaryDir dir;
        QList<esquema::Passo> passos = esquema::passosDoPrograma();
        // Step 900 is appended to the program's steps; its third statement fails while teste_falta
        // is missing, and IF NOT EXISTS and INSERT IGNORE let the first two statements run again
        // without error.
        passos << passoDeTexto(dir, 900, QStringLiteral("teste"),
                               QStringLiteral("CREATE TABLE IF NOT EXISTS teste_a (id INT NOT NULL PRIMARY KEY);\n"
                                              "INSERT IGNORE INTO teste_a VALUES (1);\n"
                                              "INSERT INTO teste_falta SELECT id FROM teste_a;\n"
                                              "CREATE TABLE IF NOT EXISTS teste_b (id INT);\n"));
        esquema::Resultado r = esquema::atualizaBanco(m_admin, passos, {});
        QVERIFY(!r.ok);
        QCOMPARE(r.passoComFalha, 900);
        // The failing statement is reported trimmed and without its semicolon.
        QCOMPARE(r.comando, QStringLiteral("INSERT INTO teste_falta SELECT id FROM teste_a"));
        QVERIFY2(r.mensagem.contains(QLatin1String("teste_falta")), qPrintable(r.mensagem));
        QVERIFY(r.descricao().join(QLatin1Char(' ')).contains(QLatin1String("900")));
        esquema::Estado e = esquema::estadoBanco(m_admin, passos);
        QCOMPARE(e.situacao, Situacao::Atrasado);
        // Only 900 is missing, so every earlier step was applied and registered.
        QCOMPARE(e.faltando, QList<int>{900});

        executa(m_admin, QStringLiteral("CREATE TABLE teste_falta (id INT)"));
        r = esquema::atualizaBanco(m_admin, passos, {});
        QVERIFY2(r.ok, qPrintable(r.descricao().join(QLatin1Char('\n'))));
        QCOMPARE(r.aplicados, QList<int>{900});
        QCOMPARE(esquema::estadoBanco(m_admin, passos).situacao, Situacao::EmDia);
        // The rerun keeps teste_a at one row thanks to INSERT IGNORE, and it creates teste_b,
        // which the failed run never reached.
        QCOMPARE(linhas(m_admin, QStringLiteral("SELECT COUNT(*) FROM teste_a")), QStringList{"1"});
        QCOMPARE(linhas(m_admin, QStringLiteral("SELECT COUNT(*) FROM teste_b")), QStringList{"0"});
    }

    // Banco um passo à frente do programa: recusado, nada escrito.
    void bancoMaisNovoRecusado()
    {
        RF_REQUER_SERVIDOR();
        QString erro;
        m_banco = BancoTeste::criaBanco(QStringLiteral("pnovo"), true, &erro);
        QVERIFY2(!m_banco.isEmpty(), qPrintable(erro));
        m_admin = BancoTeste::conecta(m_banco, QStringLiteral("admin"));
        // Registers a step one beyond what the program expects.
        executa(m_admin, QStringLiteral("INSERT INTO esquema_passos VALUES (%1, 'futuro', NOW(), '9999.1', 'aplicado')")
                             .arg(esquema::passoEsquemaEsperado() + 1));
        preencheComoEscritorio(m_admin);
        const QStringList antes = somasDasTabelas(m_admin);

        const esquema::Estado e = esquema::estadoBanco(m_admin);
        QCOMPARE(e.situacao, Situacao::MaisNovo);
        // A newer database is not treated as needing an update.
        QVERIFY(!e.precisaAtualizar());
        QVERIFY(esquema::descreveEstado(e).first().contains(QLatin1String("mais novo")));
        const esquema::Resultado r = esquema::atualizaBanco(m_admin);
        QVERIFY(!r.ok);
        QVERIFY2(r.mensagem.contains(QLatin1String("mais novo")), qPrintable(r.mensagem));
        // The refused update leaves every table exactly as it was.
        QCOMPARE(somasDasTabelas(m_admin), antes);
    }

    // Sem registro e com só parte das tabelas do passo 1: nem reconhecido nem criado.
    void bancoPelaMetadeNaoEReconhecido()
    {
        RF_REQUER_SERVIDOR();
        bancoAnterior(QStringLiteral("pmetade"));
        // Dropping one table created by step 1 leaves the database neither empty nor complete.
        executa(m_admin, QStringLiteral("DROP TABLE rotas"));
        const QStringList antes = somasDasTabelas(m_admin);
        const esquema::Estado e = esquema::estadoBanco(m_admin);
        QCOMPARE(e.situacao, Situacao::Irreconhecivel);
        // tabelasFaltando lists exactly the dropped table.
        QCOMPARE(e.tabelasFaltando, QStringList{"rotas"});
        QVERIFY(!esquema::atualizaBanco(m_admin).ok);
        QCOMPARE(somasDasTabelas(m_admin), antes);
    }
};

QTEST_GUILESS_MAIN(TstPassosEsquema)
#include "tst_passos_esquema.moc"
