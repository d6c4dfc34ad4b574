// Esquema do banco: as tabelas criadas pelos passos do esquema conferem com a
// declaração única de tabelas, a tabela de municípios vem preenchida e os
// passos podem ser reaplicados sem efeito.
#include "core/ComandosSql.h"
#include "core/EsquemaBanco.h"
#include "core/Funcoes.h"
#include "schema/Auditoria.h"
#include "schema/DefinicaoTabelas.h"
#include "tests/BancoTeste.h"

#include <QDir>
#include <QFile>
#include <QSqlRecord>
#include <QSet>

namespace {
// Maps a declared field kind to the DATA_TYPE text that information_schema reports, so the
// expected rows in bancoConfereComDeclaracao can be compared as plain strings. A kind that is not
// listed falls through to an empty string, so its column could never match.
QString tipoNoBanco(TipoCampo tipo)
{
    switch (tipo) {
    case TipoCampo::Inteiro: return QStringLiteral("int");
    case TipoCampo::Inteiro64: return QStringLiteral("bigint");
    case TipoCampo::Real: return QStringLiteral("double");
    case TipoCampo::Texto: return QStringLiteral("varchar");
    case TipoCampo::Caractere: return QStringLiteral("char");
    case TipoCampo::Data: return QStringLiteral("date");
    case TipoCampo::DataHora: return QStringLiteral("datetime");
    case TipoCampo::Hora: return QStringLiteral("time");
    case TipoCampo::Memo: return QStringLiteral("text");
    case TipoCampo::Blob: return QStringLiteral("blob");
    }
    return {};
}

// Only these two kinds have a character length. For them the expected row carries the declared
// width, and for every other kind it carries "NULL", which mirrors the IF in the real-columns
// query. declaracaoCoerente also allows a non-date mask only on these kinds.
bool ehTexto(TipoCampo tipo) { return tipo == TipoCampo::Texto || tipo == TipoCampo::Caractere; }
}

class TstEsquema : public QObject {
    Q_OBJECT
    QString m_banco;
    // Connection named "esquema", opened in initTestCase. Every test slot reads this one database,
    // so rows written by one slot stay visible to the slots that run after it.
    QSqlDatabase m_db;

    // Returns one string per result row, leaving it to BancoTeste::linhas to join the columns. The
    // expected rows built in this file assume the columns are joined with '|'.
    QStringList linhas(const QString& sql) { return BancoTeste::linhas(m_db, sql); }
    // Returns the first row, or an empty string when the query returns no rows. It is meant for
    // single-value queries such as COUNT(*) or CONCAT(...).
    QString umValor(const QString& sql)
    {
        const QStringList r = linhas(sql);
        return r.isEmpty() ? QString() : r.first();
    }
    // Retrato do esquema e das contagens de linhas, para comparar antes e depois.
    QStringList retrato()
    {
        // Takes the column layout of every table in the current database, ordered by table and
        // position so that two snapshots line up entry by entry. Defaults and EXTRA are included,
        // so a reapplied step that changed a default or an auto-increment flag would show up.
        QStringList r = linhas(QStringLiteral(
            "SELECT TABLE_NAME, ORDINAL_POSITION, COLUMN_NAME, COLUMN_TYPE, IS_NULLABLE, COLUMN_KEY, "
            "COLUMN_DEFAULT, EXTRA FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
            "ORDER BY TABLE_NAME, ORDINAL_POSITION"));
        // Adds one "table=count" entry per declared table, for example "clientes=1" once
        // reaplicarNaoMudaNada has inserted its client. A step that deletes or duplicates rows
        // therefore changes the snapshot.
        for (const TabelaDef& t : tabelasDefinidas())
            r << t.tabela + QLatin1Char('=') + umValor(QStringLiteral("SELECT COUNT(*) FROM ") + t.tabela);
        return r;
    }

private slots:
    // Runs once, before all the slots. It creates a scratch database through BancoTeste::criaBanco
    // and connects to it under the connection name "esquema".
    void initTestCase()
    {
        RF_REQUER_SERVIDOR();
        QString erro;
        m_banco = BancoTeste::criaBanco(QStringLiteral("esquema"), true, &erro);
        // criaBanco returns an empty name on failure and fills erro, which QVERIFY2 then shows.
        QVERIFY2(!m_banco.isEmpty(), qPrintable(erro));
        m_db = BancoTeste::conecta(m_banco, QStringLiteral("esquema"));
        QVERIFY2(m_db.isOpen(), qPrintable(m_db.lastError().text()));
    }

    void cleanupTestCase()
    {
        // The handle is dropped before removeDatabase, because Qt keeps a connection and warns
        // while any QSqlDatabase copy still refers to it. The scratch database is dropped after
        // that.
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("esquema"));
        BancoTeste::apagaBanco(m_banco);
    }

    // Cada tabela do banco, coluna a coluna, é a que a declaração descreve.
    void bancoConfereComDeclaracao()
    {
        // Collects the declared table names into a set. If its size differs from the list's size,
        // a table was declared twice, because the set collapses duplicates.
        QSet<QString> declaradas;
        for (const TabelaDef& t : tabelasDefinidas())
            declaradas << t.tabela;
        QCOMPARE(declaradas.size(), int(tabelasDefinidas().size()));
        // Besides the declared tables, the database also holds the table of applied schema steps
        // and the audit-trail tables. The real set must equal this union exactly, so any extra or
        // missing table fails the test.
        declaradas << esquema::tabelaPassos();
        for (const QString& t : tabelasDaTrilha())
            declaradas << t;
        const QStringList noBanco = linhas(QStringLiteral(
            "SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE()"));
        QCOMPARE(QSet<QString>(noBanco.begin(), noBanco.end()), declaradas);

        for (const TabelaDef& t : tabelasDefinidas()) {
            // Reads engine and collation as "ENGINE|COLLATION". Only the utf8mb4_ prefix is
            // checked, so any utf8mb4 collation passes.
            const QString motor = umValor(QStringLiteral("SELECT CONCAT(ENGINE, '|', TABLE_COLLATION) "
                "FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = '%1'").arg(t.tabela));
            QVERIFY2(motor.startsWith(QLatin1String("InnoDB|utf8mb4_")), qPrintable(t.tabela + QLatin1Char(' ') + motor));

            // Builds one expected row per declared field, in declaration order: name, type, length
            // or NULL, YES/NO for nullable, PRI for the declared key, and an empty EXTRA. For
            // example, a nullable Texto field RAZAO of width 60 gives "RAZAO|varchar|60|YES||". A
            // Memo of width kLarguraMemoGrande is expected as mediumtext rather than text.
            QStringList esperado;
            for (const CampoDef& c : t.campos)
                esperado << QStringLiteral("%1|%2|%3|%4|%5|")
                                .arg(c.nome,
                                     c.tipo == TipoCampo::Memo && c.largura == kLarguraMemoGrande
                                         ? QStringLiteral("mediumtext") : tipoNoBanco(c.tipo),
                                     ehTexto(c.tipo) ? QString::number(c.largura) : QStringLiteral("NULL"),
                                     c.obrigatorio ? QStringLiteral("NO") : QStringLiteral("YES"),
                                     c.nome == t.chave ? QStringLiteral("PRI") : QString());
            // Índices comuns (MUL) e de valor único (UNI) são da tabela, não da
            // declaração; contam a coluna e a chave primária.
            const QStringList real = linhas(QStringLiteral(
                "SELECT COLUMN_NAME, DATA_TYPE, IF(DATA_TYPE IN ('varchar','char'), CHARACTER_MAXIMUM_LENGTH, NULL), "
                "IS_NULLABLE, IF(COLUMN_KEY IN ('MUL', 'UNI'), '', COLUMN_KEY), EXTRA FROM information_schema.COLUMNS "
                "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = '%1' ORDER BY ORDINAL_POSITION").arg(t.tabela));
            // Logs both full lists on a mismatch, so the whole table can be compared by eye and
            // not only the first differing entry.
            if (real != esperado)
                qWarning().noquote() << t.tabela << "\nbanco:     " << real.join(QStringLiteral("; "))
                                     << "\ndeclarado: " << esperado.join(QStringLiteral("; "));
            QCOMPARE(real, esperado);

            // The PRIMARY constraint must cover exactly the one declared key column, so a
            // composite key or a key on another column fails.
            const QStringList pk = linhas(QStringLiteral(
                "SELECT COLUMN_NAME FROM information_schema.KEY_COLUMN_USAGE WHERE TABLE_SCHEMA = DATABASE() "
                "AND TABLE_NAME = '%1' AND CONSTRAINT_NAME = 'PRIMARY'").arg(t.tabela));
            QCOMPARE(pk, QStringList{t.chave});
        }
    }

    // Regras de forma da declaração que o acesso a registros e as telas supõem.
    void declaracaoCoerente()
    {
        // Short names are optional, but the ones that are present must be unique, because
        // definicaoPorNomeCurto looks definitions up by short name (see objetosDeAcesso).
        QSet<QString> nomesCurtos;
        for (const TabelaDef& t : tabelasDefinidas()) {
            // Checks the record-access assumptions: the key starts with "ID_" in any case, it is a
            // declared field, and it is required.
            QVERIFY2(t.chave.startsWith(QLatin1String("ID_"), Qt::CaseInsensitive), qPrintable(t.tabela));
            QVERIFY2(t.campo(t.chave) && t.campo(t.chave)->obrigatorio, qPrintable(t.tabela));
            // Only the prefix "select * from <table>" is checked, case-insensitively. An ORDER BY
            // may follow, as the objetosDeAcesso rows show.
            QVERIFY2(t.selecaoPadrao.startsWith(QStringLiteral("select * from ") + t.tabela, Qt::CaseInsensitive),
                     qPrintable(t.tabela));
            if (!t.nomeCurto.isEmpty()) {
                QVERIFY2(!nomesCurtos.contains(t.nomeCurto), qPrintable(t.nomeCurto));
                nomesCurtos << t.nomeCurto;
            }
            for (const CampoDef& c : t.campos) {
                const QString onde = t.tabela + QLatin1Char('.') + c.nome;
                QVERIFY2(!c.rotulo.isEmpty(), qPrintable(onde));
                // A display format is allowed only on Real fields.
                QVERIFY2(c.formato.isEmpty() || c.tipo == TipoCampo::Real, qPrintable(onde));
                // Date fields must use exactly the mask "99/99/9999", whatever their other
                // settings.
                if (c.tipo == TipoCampo::Data)
                    QVERIFY2(c.mascara == QLatin1String("99/99/9999"), qPrintable(onde));
                else if (!c.mascara.isEmpty()) {
                    // Texto mascarado é gravado como digitado, pontuação inclusa: tem de caber.
                    QVERIFY2(ehTexto(c.tipo) && c.mascara.size() <= c.largura, qPrintable(onde));
                    // The blank rendering of a mask, as produced by mascaraEmBranco, must itself
                    // satisfy the mask, so an empty masked field is not rejected as malformed.
                    QVERIFY2(textoAtendeMascara(mascaraEmBranco(c.mascara), c.mascara), qPrintable(onde));
                }
            }
        }
    }

    // Each row tag is a short name. objetosDeAcesso reads the tag back through currentDataTag, so
    // the tag must match the declaration exactly.
    void objetosDeAcesso_data()
    {
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QString>("selecao");
        const auto objeto = [](const char* nomeCurto, const char* tabela, const char* selecao) {
            QTest::newRow(nomeCurto) << QString::fromUtf8(tabela) << QString::fromUtf8(selecao);
        };
        objeto("Cliente", "clientes", "select * from clientes");
        objeto("Motorista", "motoristas", "SELECT * FROM motoristas");
        objeto("Tabela", "tabelas", "SELECT * FROM tabelas ORDER BY ID_TABELA");
        objeto("Rota", "rotas", "SELECT * FROM rotas ORDER BY ID_ROTA");
        objeto("Acerto", "acertos", "SELECT * FROM acertos ORDER BY DESCRICAO");
        objeto("Caixa", "caixas", "SELECT * FROM caixas ORDER BY DESCRICAO");
        objeto("Financeiro", "financeiro", "SELECT * FROM financeiro ORDER BY DESCRICAO");
        objeto("Grupo", "grupos", "SELECT * FROM grupos ORDER BY DESCRICAO");
        objeto("GrupoCliente", "grupos_clientes", "SELECT * FROM grupos_clientes ORDER BY DESCRICAO");
        objeto("Observacao", "observacoes", "SELECT * FROM observacoes ORDER BY DESCRICAO");
        objeto("Produto", "produtos", "SELECT * FROM produtos ORDER BY DESCRICAO");
        objeto("Tanque", "tanques", "SELECT * FROM tanques ORDER BY DESCRICAO");
        objeto("TipoEntrada", "tipos_entradas", "SELECT * FROM tipos_entradas ORDER BY DESCRICAO");
        objeto("Transportador", "transportadores", "SELECT * FROM transportadores ORDER BY NOME");
        objeto("Veiculo", "veiculos", "SELECT * FROM veiculos ORDER BY ID_VEICULO");
        objeto("Talao", "taloes", "SELECT * FROM taloes ORDER BY ID_TALAO");
        objeto("TalaoFolha", "taloes_folhas", "SELECT * FROM taloes_folhas ORDER BY ID_TALAO");
        objeto("LctoFinanceiro", "lcto_financeiro", "SELECT * FROM lcto_financeiro ORDER BY ID_lcto_financeiro");
        objeto("SaldoCartao", "saldos_cartoes", "SELECT * FROM saldos_cartoes ORDER BY ID_SALDO_CARTAO");
        objeto("AcertoMotorista", "acertos_motorista", "SELECT * FROM acertos_motorista ORDER BY ID_ACERTO_MOTORISTA");
        objeto("LctoEntrada", "lcto_entradas", "SELECT * FROM lcto_entradas ORDER BY ID_LCTO_ENTRADA");
        objeto("Lancamento", "lancamentos", "SELECT * FROM lancamentos ORDER BY ID_LANCAMENTO");
        // The double space before ORDER BY is part of the expected text, because QCOMPARE on
        // strings is exact.
        objeto("Conhecimento", "conhecimentos", "SELECT * FROM conhecimentos  ORDER BY ID_CONHECIMENTO");
        objeto("LctoAcerto", "lcto_acertos", "SELECT * FROM lcto_acertos ORDER BY ID_LCTO_ACERTO");
        objeto("LctoAcertoAbastec1", "lcto_acertos_abastec1", "SELECT * FROM lcto_acertos_abastec1 ORDER BY ID_LCTO_ACERTOS_ABASTEC1");
        objeto("LctoAcertoAbastec2", "lcto_acertos_abastec2", "SELECT * FROM lcto_acertos_abastec2 ORDER BY ID_LCTO_ACERTOS_ABASTEC2");
        objeto("LctoAcertoCheque", "lcto_acertos_cheques", "SELECT * FROM lcto_acertos_cheques ORDER BY ID_LCTO_ACERTOS_CHEQUES");
        objeto("LctoAcertoDespesa1", "lcto_acertos_despesas1", "SELECT * FROM lcto_acertos_despesas1 ORDER BY ID_LCTO_ACERTOS_DESPESAS1");
        objeto("LctoAcertoDespesa2", "lcto_acertos_despesas2", "SELECT * FROM lcto_acertos_despesas2 ORDER BY ID_LCTO_ACERTOS_DESPESAS2");
        objeto("LctoAcertoDiaria", "lcto_acertos_diarias", "SELECT * FROM lcto_acertos_diarias ORDER BY ID_LCTO_ACERTOS_DIARIAS");
        objeto("LctoAcertoFrete1", "lcto_acertos_fretes1", "SELECT * FROM lcto_acertos_fretes1 ORDER BY ID_LCTO_ACERTO_FRETES1");
        objeto("LctoAcertoFrete2", "lcto_acertos_fretes2", "SELECT * FROM lcto_acertos_fretes2 ORDER BY ID_LCTO_ACERTO_FRETES2");
        objeto("LctoAcertoVale", "lcto_acertos_vales", "SELECT * FROM lcto_acertos_vales ORDER BY ID_LCTO_ACERTOS_VALES");
        objeto("LctoCaixa", "lcto_caixa", "SELECT * FROM lcto_caixa");
        objeto("LctoCaixaSaldo", "lcto_caixa_saldo", "SELECT * FROM lcto_caixa_saldo");
        objeto("LctoTanque", "lcto_tanque", "SELECT * FROM lcto_tanque");
        objeto("LctoTanqueSaldo", "lcto_tanque_saldo", "SELECT * FROM lcto_tanque_saldo");
        objeto("Fornecedor", "fornecedores", "SELECT * FROM fornecedores");
        objeto("TipoCarga", "tipo_carga", "SELECT * FROM tipo_carga order by id_tipo_carga");
    }

    // Cada objeto de acesso de TDados tem a sua tabela e a seleção padrão exata.
    void objetosDeAcesso()
    {
        QFETCH(QString, tabela);
        QFETCH(QString, selecao);
        // Looks up the definition through the row tag. A short name with no definition gives a
        // null pointer, and QVERIFY stops the test before it is dereferenced.
        const TabelaDef* t = definicaoPorNomeCurto(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(t);
        QCOMPARE(t->tabela, tabela);
        QCOMPARE(t->selecaoPadrao, selecao);
    }

    // Each row gives a table, a column, a sample that must satisfy that column's mask, and one
    // that must not. The CEP masks differ by table: clientes and fornecedores accept "95000-000",
    // while motoristas and transportadores accept "95.000-000".
    void mascarasDosCadastros_data()
    {
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QString>("coluna");
        QTest::addColumn<QString>("valido");
        QTest::addColumn<QString>("invalido");
        const auto caso = [](const char* nome, const char* tabela, const char* coluna, const char* valido,
                             const char* invalido) {
            QTest::newRow(nome) << QString::fromUtf8(tabela) << QString::fromUtf8(coluna) << QString::fromUtf8(valido)
                                << QString::fromUtf8(invalido);
        };
        caso("fone", "clientes", "FONE", "(51)3333-4444", "5133334444");
        caso("cnpj", "clientes", "CNPJ", "12.345.678/0001-90", "12345678000190");
        caso("cep cliente", "clientes", "CEP", "95000-000", "95.000-000");
        caso("cep fornecedor", "fornecedores", "CEP", "95000-000", "95.000-000");
        caso("cep motorista", "motoristas", "CEP", "95.000-000", "95000-000");
        caso("cep transportador", "transportadores", "CEP", "95.000-000", "95000-000");
        caso("cpf", "motoristas", "CPF", "123.456.789-01", "12345678901");
        // The rejected plate differs from the accepted one only in its first character, a digit
        // where the accepted sample has a letter.
        caso("placa", "veiculos", "PLACA1", "IAB-1234", "1AB-1234");
    }

    // As máscaras dos cadastros aceitam o valor bem digitado e recusam o mal digitado.
    void mascarasDosCadastros()
    {
        QFETCH(QString, tabela);
        QFETCH(QString, coluna);
        QFETCH(QString, valido);
        QFETCH(QString, invalido);
        // The column must exist in the table's declaration, or QVERIFY fails.
        const CampoDef* c = definicaoTabela(tabela)->campo(coluna);
        QVERIFY(c);
        QVERIFY(textoAtendeMascara(valido, c->mascara));
        QVERIFY(!textoAtendeMascara(invalido, c->mascara));
        // The valid sample must also fit the column width, since masked text is stored as typed.
        QVERIFY(valido.size() <= c->largura);
    }

    void municipios()
    {
        // The seeded cidade table must hold 5570 rows and 27 distinct UF values.
        QCOMPARE(umValor(QStringLiteral("SELECT COUNT(*) FROM cidade")), QStringLiteral("5570"));
        // Checks individual rows by ID_CIDADE, which is the same number as COD_IBGE. The second
        // sample shows that apostrophes are kept in names.
        QCOMPARE(umValor(QStringLiteral("SELECT CONCAT(DESCRICAO,'|',UF,'|',COD_IBGE) FROM cidade WHERE ID_CIDADE = 3550308")),
                 QStringLiteral("SAO PAULO|SP|3550308"));
        QCOMPARE(umValor(QStringLiteral("SELECT DESCRICAO FROM cidade WHERE ID_CIDADE = 1100015")),
                 QStringLiteral("ALTA FLORESTA D'OESTE"));
        // Counts the rows that break any row-wide rule: COD_IBGE different from the id as text, a
        // name not in upper case, a UF not two characters long, or a name that changes when
        // converted to ASCII. A count of zero proves every row keeps all four rules.
        QCOMPARE(umValor(QStringLiteral("SELECT COUNT(*) FROM cidade WHERE COD_IBGE <> CAST(ID_CIDADE AS CHAR) "
                                        "OR DESCRICAO <> UPPER(DESCRICAO) OR CHAR_LENGTH(UF) <> 2 "
                                        "OR DESCRICAO <> CONVERT(DESCRICAO USING ascii)")),
                 QStringLiteral("0"));
        QCOMPARE(umValor(QStringLiteral("SELECT COUNT(DISTINCT UF) FROM cidade")), QStringLiteral("27"));
    }

    // Reaplicar cada passo e a semente não falha, não duplica municípios e não mexe nos dados.
    void reaplicarNaoMudaNada()
    {
        // Inserts a client before taking the first snapshot. Reapplying a step that recreated or
        // emptied clientes would then change the row count, and the RAZAO check at the end proves
        // the row itself is untouched.
        QSqlQuery q(m_db);
        QVERIFY_SQL(q, exec(QStringLiteral("INSERT INTO clientes (ID_CLIENTE, RAZAO) VALUES (1, 'CLIENTE DE TESTE')")));
        const QStringList antes = retrato();
        // The list holds the city seed file first, then each step file found in the schema steps
        // folder.
        QStringList arquivos{BancoTeste::pastaFontes() + QStringLiteral("/schema/90_cidade.sql")};
        for (const esquema::Passo& p : esquema::passosDaPasta(BancoTeste::pastaFontes() + QStringLiteral("/schema/passos")))
            arquivos << p.arquivo;
        // The folder must hold exactly as many steps as the program's built-in list; the extra 1
        // is the seed file.
        QCOMPARE(arquivos.size(), esquema::passosDoPrograma().size() + 1);
        for (const QString& f : arquivos) {
            QFile arquivo(f);
            QVERIFY(arquivo.open(QIODevice::ReadOnly));
            // Each file is split into statements by separaComandosSql and run one at a time on the
            // same connection. A failure reports the file and the server's error text.
            for (const QString& comando : separaComandosSql(QString::fromUtf8(arquivo.readAll())))
                QVERIFY2(q.exec(comando), qPrintable(f + QLatin1Char(' ') + q.lastError().text()));
        }
        // After the reapply, the column layout and every row count must equal the snapshot taken
        // before it.
        QCOMPARE(retrato(), antes);
        QCOMPARE(umValor(QStringLiteral("SELECT RAZAO FROM clientes WHERE ID_CLIENTE = 1")), QStringLiteral("CLIENTE DE TESTE"));
    }
};

// Builds a test main without a GUI application, since this suite uses only database queries.
QTEST_GUILESS_MAIN(TstEsquema)
#include "tst_esquema.moc"
