// A conta do dia a dia (só SELECT, INSERT, UPDATE, DELETE) não muda tabelas,
// mas grava em todas as tabelas do programa pelo acesso a registros que as
// telas usam, e faz o primeiro acesso (usuário e direitos).
#include "core/DadosTabelas.h"
#include "core/DadosTabelas2.h"
#include "core/EsquemaBanco.h"
#include "core/Login.h"
#include "core/Permissoes.h"
#include "tests/BancoTeste.h"

#include <QDate>
#include <QDateTime>

namespace {
// Builds a value of the field's type. The counter n makes each field's value different. Texto and
// Caractere fall through to "S<n>", cut to the field width but kept to at least one character. For
// example, width 2 and n = 12 give "S1". The date is a leap day.
QVariant valorDeTeste(const CampoDef& c, int n)
{
    switch (c.tipo) {
    case TipoCampo::Inteiro:
    case TipoCampo::Inteiro64: return n;
    case TipoCampo::Real: return 12.5 * n;
    case TipoCampo::Data: return QDate(2024, 2, 29);
    case TipoCampo::DataHora: return QDateTime(QDate(2024, 2, 29), QTime(13, 45));
    case TipoCampo::Hora: return QTime(13, 45);
    case TipoCampo::Blob: return QByteArray("\x01\x02", 2);
    case TipoCampo::Memo: return QStringLiteral("OBSERVAÇÃO %1").arg(n);
    case TipoCampo::Texto:
    case TipoCampo::Caractere: break;
    }
    return QStringLiteral("S%1").arg(n).left(std::max(1, c.largura));
}
}

// m_diaria is a direct connection with the day-to-day account for raw SQL. m_dados is the
// data-access layer configured with the same account. m_erros collects the messages sent to the
// global reporter.
class TstContaDiaria : public QObject {
    Q_OBJECT
    QString m_banco;
    QSqlDatabase m_diaria;
    std::unique_ptr<TDados> m_dados;
    QStringList m_erros;

private slots:
    void initTestCase()
    {
        RF_REQUER_SERVIDOR();
        QString erro;
        // The database name comes back empty on failure, with the reason in erro.
        m_banco = BancoTeste::criaBanco(QStringLiteral("diaria"), true, &erro);
        QVERIFY2(!m_banco.isEmpty(), qPrintable(erro));
        const Configuracao cfg = BancoTeste::configuracaoContaDiaria(m_banco);
        // A named connection, so the default connection is not replaced. cleanupTestCase has to
        // release this handle before removing it.
        m_diaria = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("diaria"));
        m_diaria.setHostName(cfg.host());
        m_diaria.setPort(cfg.porta());
        m_diaria.setDatabaseName(m_banco);
        m_diaria.setUserName(cfg.userName);
        m_diaria.setPassword(cfg.passWord);
        QVERIFY2(m_diaria.open(), qPrintable(m_diaria.lastError().text()));
        m_dados = std::make_unique<TDados>();
        m_dados->configura(cfg);
        QVERIFY2(m_dados->conecta(), qPrintable(m_dados->ultimoErro()));
        // Every ClientDataSet reports its messages through this lambda, which captures this. The
        // checks in gravaEmCadaTabela read these messages.
        ClientDataSet::defineRelatorGlobal([this](const QString& m) { m_erros << m; });
    }

    void cleanupTestCase()
    {
        // Order matters: the data layer and the local handle are released first, so removeDatabase
        // finds no connection still in use, and only then is the database dropped.
        m_dados.reset();
        m_diaria = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("diaria"));
        BancoTeste::apagaBanco(m_banco);
    }

    // Each row is a structure- or privilege-changing statement that the account must be refused.
    void naoMudaTabelas_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("DROP") << "DROP TABLE clientes";
        QTest::newRow("TRUNCATE") << "TRUNCATE TABLE clientes";
        QTest::newRow("ALTER") << "ALTER TABLE clientes ADD COLUMN X INT";
        QTest::newRow("CREATE") << "CREATE TABLE intrusa (id INT)";
        QTest::newRow("TRIGGER") << "CREATE TRIGGER t BEFORE INSERT ON clientes FOR EACH ROW SET NEW.RAZAO = 'X'";
        QTest::newRow("GRANT") << "GRANT SELECT ON clientes TO CURRENT_USER";
    }

    void naoMudaTabelas()
    {
        QFETCH(QString, sql);
        QSqlQuery q(m_diaria);
        // The statement must fail, and the error must mention "denied". This shows the refusal
        // comes from privileges, not from syntax or a missing object.
        QVERIFY2(!q.exec(sql), qPrintable(sql));
        QVERIFY2(q.lastError().text().contains(QLatin1String("denied"), Qt::CaseInsensitive),
                 qPrintable(q.lastError().text()));
    }

    // Cada objeto de acesso (o que as telas de cadastro e de lançamento gravam)
    // inclui, altera e exclui com a conta do dia a dia.
    void gravaEmCadaTabela_data()
    {
        QTest::addColumn<QString>("nomeCurto");
        for (ClientDataSet* cd : m_dados->todos())
            QTest::newRow(qPrintable(cd->definicao().nomeCurto)) << cd->definicao().nomeCurto;
    }

    void gravaEmCadaTabela()
    {
        QFETCH(QString, nomeCurto);
        ClientDataSet* cd = m_dados->cd(nomeCurto);
        QVERIFY(cd);
        // Cleared so that only this table's reporter messages count.
        m_erros.clear();
        const TabelaDef& def = cd->definicao();
        QVERIFY2(cd->open(), qPrintable(cd->ultimoErro()));
        cd->append();
        int n = 1;
        // Textos com máscara ficam vazios: a conferência da máscara não é o assunto aqui.
        for (const CampoDef& c : def.campos)
            if ((c.nome != QLatin1String("ID_LCTO_ACERTO") || def.chave == c.nome) && c.mascara.isEmpty())
                cd->setValue(c.nome, valorDeTeste(c, n++));
        // The failure message joins every reported message with the data set's last error.
        QVERIFY2(cd->post(), qPrintable(m_erros.join(QLatin1Char('\n')) + cd->ultimoErro()));
        cd->edit();
        // Searches backwards for the last field without a mask. Dereferencing the result assumes
        // every table has at least one such field.
        const CampoDef& ultimo = *std::find_if(def.campos.rbegin(), def.campos.rend(),
                                               [](const CampoDef& c) { return c.mascara.isEmpty(); });
        // The value 99 is meant to differ from the insert's values so that the update actually
        // writes a change.
        cd->setValue(ultimo.nome, valorDeTeste(ultimo, 99));
        QVERIFY2(cd->post(), qPrintable(m_erros.join(QLatin1Char('\n')) + cd->ultimoErro()));
        QVERIFY2(cd->remove(), qPrintable(m_erros.join(QLatin1Char('\n')) + cd->ultimoErro()));
        // Even when every post and remove succeeded, not a single reporter message is allowed.
        QVERIFY(m_erros.isEmpty());
    }

    void primeiroAcessoCriaUsuarioEDireitos()
    {
        // TDados2 wraps the shared data layer. defineDados2 makes it globally visible for the
        // first-access and login code, and it is cleared again before dados2 leaves scope.
        TDados2 dados2(*m_dados);
        defineDados2(&dados2);
        Permissoes::defineUsuarioLogado(false);
        QVERIFY(primeiroAcesso(dados2));
        // Logging in with the credentials created by primeiroAcesso must succeed.
        QCOMPARE(efetuaLogin(dados2, QStringLiteral("ADMIN"), QStringLiteral("SEGREDO")), ResultadoLogin::Entrou);
        QSqlQuery q(m_diaria);
        QVERIFY_SQL(q, exec(QStringLiteral("SELECT COUNT(*) FROM permissoes WHERE id_usuario = 1")));
        QVERIFY(q.next());
        // The exact number of permission rows the first access must create for user id 1.
        QCOMPARE(q.value(0).toInt(), 68);
        defineDados2(nullptr);
    }
};

QTEST_GUILESS_MAIN(TstContaDiaria)
#include "tst_conta_diaria.moc"
