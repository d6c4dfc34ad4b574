// Esquema na partida e pela linha de comando: banco em dia abre, banco com
// passos a menos pede o administrador na janela, banco mais novo não abre;
// "rodafrete banco versao|atualizar" e seus códigos de saída.
#include "app/ComandoBanco.h"
#include "app/Inicializacao.h"
#include "app/TelaAtualizaEsquema.h"
#include "core/DadosTabelas.h"
#include "core/EsquemaBanco.h"
#include "ui/TelaMensagem.h"
#include "tests/BancoTeste.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

namespace {
// Quando a janela de atualização aparecer, roda acao sobre ela (uma vez por janela).
void quandoAparecer(std::function<void(TTelaAtualizaEsquema*)> acao)
{
    // A heap QTimer polls every 50 ms for the active modal widget. Only when that widget is the
    // schema-update dialog does the timer stop, schedule its own deletion and run acao. It must be
    // armed before the call that opens the dialog, because the dialog's modal loop blocks that
    // call and the timer fires inside the loop.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, acao] {
        if (auto* tela = qobject_cast<TTelaAtualizaEsquema*>(QApplication::activeModalWidget())) {
            // Stopping before acao keeps a timeout during acao's button clicks from running it a
            // second time.
            timer->stop();
            timer->deleteLater();
            acao(tela);
        }
    });
    timer->start(50);
}

// Inserts a step row one past passoEsquemaEsperado through a separately named connection, so the
// database claims a newer schema. For example, with 12 expected the row gets 13 and 13 is
// returned.
int passoMaisNovo(const QString& banco)
{
    QSqlDatabase db = BancoTeste::conecta(banco, QStringLiteral("novo"));
    QSqlQuery(db).exec(QStringLiteral("INSERT INTO esquema_passos VALUES (%1, 'futuro', NOW(), '9999.1', 'aplicado')")
                           .arg(esquema::passoEsquemaEsperado() + 1));
    // The handle is released before removeDatabase, which otherwise finds the connection still in
    // use.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("novo"));
    return esquema::passoEsquemaEsperado() + 1;
}
}

// Each test creates its own database through novoBanco. The names collect in m_bancos so
// cleanupTestCase drops any left behind. A message observer records each shown message as
// "title|line/line" in m_mensagens, which init clears.
class TstPartidaEsquema : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QStringList m_bancos;
    QStringList m_mensagens;

    QString novoBanco(const QString& sufixo, bool comPassos)
    {
        QString erro;
        const QString b = BancoTeste::criaBanco(sufixo, comPassos, &erro);
        // A failed creation only logs the error and still returns (and records) the empty name;
        // callers check for it.
        if (b.isEmpty())
            qWarning() << erro;
        m_bancos << b;
        return b;
    }
    QString iniDaContaDiaria(const QString& banco)
    {
        // Writes a daily-account .ini named after the database in the temporary folder,
        // overwriting it on every call.
        const QString ini = m_dir.filePath(banco + QStringLiteral(".ini"));
        gravaConfiguracao(ini, BancoTeste::configuracaoContaDiaria(banco));
        return ini;
    }

private slots:
    void initTestCase()
    {
        RF_REQUER_SERVIDOR();
        defineObservadorMensagens([this](const QString& t, const QStringList& l) {
            m_mensagens << t + QLatin1Char('|') + l.join(QLatin1Char('/'));
        });
        // The administrator password reaches the code under test through the environment, taken
        // from the test configuration.
        qputenv("RODAFRETE_ADMIN_SENHA", BancoTeste::configuracao(QString()).passWord.toUtf8());
    }
    void init() { m_mensagens.clear(); }
    void cleanupTestCase()
    {
        for (const QString& b : m_bancos)
            BancoTeste::apagaBanco(b);
    }

    void linhaDeComando_data()
    {
        QTest::addColumn<QString>("preparo");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("codigo");
        // Administrator options appended to the rows that need them.
        const QStringList admin{QStringLiteral("--admin-usuario"), BancoTeste::configuracao(QString()).userName};
        // Expected exit codes in these rows: 0 for a current database or a successful update, 2
        // when steps are missing, 3 for a newer database, and 1 for a missing administrator or an
        // unknown option.
        QTest::newRow("versao em dia") << "emdia" << QStringList{"versao"} << 0;
        QTest::newRow("versao com passos a menos") << "anterior" << QStringList{"versao"} << 2;
        QTest::newRow("versao mais novo") << "novo" << QStringList{"versao"} << 3;
        QTest::newRow("atualizar sem administrador") << "anterior" << QStringList{"atualizar"} << 1;
        QTest::newRow("atualizar opção errada") << "anterior" << (QStringList{"atualizar", "--senha", "x"} + admin) << 1;
        QTest::newRow("atualizar mais novo") << "novo" << (QStringList{"atualizar"} + admin) << 3;
        QTest::newRow("atualizar vazio") << "vazio" << (QStringList{"atualizar"} + admin) << 0;
    }

    void linhaDeComando()
    {
        QFETCH(QString, preparo);
        QFETCH(QStringList, args);
        QFETCH(int, codigo);
        // Only "emdia" and "novo" get the steps table at creation; "anterior" and "vazio" start
        // without it.
        const QString banco = novoBanco(QStringLiteral("cli_") + preparo, preparo == QLatin1String("emdia")
                                                                             || preparo == QLatin1String("novo"));
        QVERIFY(!banco.isEmpty());
        if (preparo == QLatin1String("novo"))
            passoMaisNovo(banco);
        // "anterior" then receives only the initial schema file, leaving the later steps
        // unapplied.
        if (preparo == QLatin1String("anterior"))
            QVERIFY(BancoTeste::aplicaArquivoSql(banco, BancoTeste::pastaFontes()
                                                            + QStringLiteral("/schema/passos/001_esquema_inicial.sql")));
        QCOMPARE(executaComandoBanco(args + QStringList{QStringLiteral("--ini"), iniDaContaDiaria(banco)}), codigo);
        // After a successful update, versao is run again and must return 0, which confirms the
        // database is now current.
        if (args.first() == QLatin1String("atualizar") && codigo == 0)
            QCOMPARE(executaComandoBanco({QStringLiteral("versao"), QStringLiteral("--ini"), iniDaContaDiaria(banco)}), 0);
        // Dropped right away; the name stays in m_bancos, so cleanupTestCase tries again if this
        // is skipped by a failure.
        BancoTeste::apagaBanco(banco);
    }

    // Banco um passo à frente: aviso claro e o programa não segue ao login.
    void partidaRecusaBancoMaisNovo()
    {
        const QString banco = novoBanco(QStringLiteral("ini_novo"), true);
        const int passo = passoMaisNovo(banco);
        TDados dados;
        // Startup must fail with exactly one message, and that message must name the step number
        // returned by passoMaisNovo.
        QVERIFY(!DataModuleCreate(dados, iniDaContaDiaria(banco)));
        QCOMPARE(m_mensagens.size(), 1);
        QVERIFY2(m_mensagens.first().startsWith(QStringLiteral("ATENÇÃO|Banco no passo %1 do esquema, mais novo").arg(passo)),
                 qPrintable(m_mensagens.first()));
    }

    // Banco de antes dos passos: a janela pede o administrador; senha errada
    // mostra a recusa e mantém o que foi digitado; a certa aplica e segue.
    void partidaAtualizaComAdministrador()
    {
        const QString banco = novoBanco(QStringLiteral("ini_anterior"), false);
        QVERIFY(BancoTeste::aplicaArquivoSql(banco, BancoTeste::pastaFontes()
                                                        + QStringLiteral("/schema/passos/001_esquema_inicial.sql")));
        const Configuracao admin = BancoTeste::configuracao(banco);
        QString memoDepoisDaRecusa, usuarioDepoisDaRecusa;
        // Armed before DataModuleCreate, because the dialog runs modally inside it. The wrong
        // password is tried first, and the memo and user field are captured between the two
        // clicks.
        quandoAparecer([&](TTelaAtualizaEsquema* tela) {
            tela->EdtAdministrador->setText(admin.userName);
            tela->EdtSenha->setText(QStringLiteral("errada"));
            tela->BtnAtualizar->click();
            memoDepoisDaRecusa = tela->MemoResultado->toPlainText();
            usuarioDepoisDaRecusa = tela->EdtAdministrador->text();
            tela->EdtSenha->setText(admin.passWord);
            tela->BtnAtualizar->click();
        });
        TDados dados;
        QVERIFY(DataModuleCreate(dados, iniDaContaDiaria(banco)));
        // The refusal text comes from the database server's own error message.
        QVERIFY2(memoDepoisDaRecusa.contains(QLatin1String("Access denied")), qPrintable(memoDepoisDaRecusa));
        QCOMPARE(usuarioDepoisDaRecusa, admin.userName);
        QVERIFY(m_mensagens.isEmpty());
        // After the accepted password the schema reads as current on the connection startup
        // opened.
        QCOMPARE(esquema::estadoBanco(dados.Conexao()).situacao, esquema::Situacao::EmDia);
    }

    // "Sair" na janela: o programa termina e o banco fica como estava.
    void partidaSairNaoMudaNada()
    {
        const QString banco = novoBanco(QStringLiteral("ini_sair"), false);
        // Sair is clicked as soon as the dialog appears.
        quandoAparecer([](TTelaAtualizaEsquema* tela) { tela->BtnSair->click(); });
        TDados dados;
        QVERIFY(!DataModuleCreate(dados, iniDaContaDiaria(banco)));
        // The database was created without steps and nothing was applied, so it still reads as
        // empty.
        QCOMPARE(esquema::estadoBanco(dados.Conexao()).situacao, esquema::Situacao::Vazio);
    }
};

QTEST_MAIN(TstPartidaEsquema)
#include "tst_partida_esquema.moc"
