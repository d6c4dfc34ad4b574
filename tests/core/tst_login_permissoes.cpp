// Login, catálogo de permissões e checagem de direitos sobre um banco real.
#include "core/Catalogo.h"
#include "core/DadosTabelas.h"
#include "core/DadosTabelas2.h"
#include "core/Login.h"
#include "core/Permissoes.h"
#include "core/Senhas.h"
#include "tests/BancoTeste.h"

// Tests login and permissions against a real server; m_dados is the program's connection and
// m_outra a second connection that sets up and inspects rows apart from the code under test.
class TstLoginPermissoes : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void primeiroAcessoCriaUsuarioECatalogo();
    void recusas_data();
    void recusas();
    void senhaAntigaViraHash();
    void entradasPosterioresValemNoProximoLogin();
    void checagemDeDireitos();
    void criaPermissoesNaoDuplica();
    void primeiroUsuarioCriadoPorOutraCopia();
    void direitoRecusadoDesfazPrimeiroUsuario();
    void colunaEstreitaNaoCortaSenha();
    void nomeDeUsuarioRepetido_data();
    void nomeDeUsuarioRepetido();

private:
    // Takes the integer value of valor's text; because valor returns "<erro: ...>" on failure, a
    // failed query turns into 0 here, since QString::toInt yields 0 for non-numeric text.
    int conta(const QString& sql);
    QString valor(const QString& sql);
    void insereUsuario(int id, const QString& nome, const QString& senha);
    void inserePermissao(int idUsuario, const QString& cadastro, const QString& acesso, const QString& modificacao);
    void novaExecucao();

    // Name of this run's database, created in initTestCase and dropped in cleanupTestCase.
    QString m_banco;
    std::unique_ptr<TDados> m_dados;
    // Built from *m_dados and recreated by novaExecucao, so it must be released before m_dados.
    std::unique_ptr<TDados2> m_dados2;
    QSqlDatabase m_outra;
    // Messages sent to ClientDataSet's global reporter, so tests can check the SQL errors the code
    // reported.
    QStringList m_erros;
    // Permission ids inserted by the helpers start at 1000 and keep rising across tests, so two
    // helper inserts never share an id; init deletes every row, so no reset is needed.
    int m_proximaPermissao = 1000;
};

void TstLoginPermissoes::initTestCase()
{
    RF_REQUER_SERVIDOR();
    QString erro;
    m_banco = BancoTeste::criaBanco(QStringLiteral("login"), true, &erro);
    QVERIFY2(!m_banco.isEmpty(), qPrintable(erro));
    m_dados = std::make_unique<TDados>();
    m_dados->configura(BancoTeste::configuracao(m_banco));
    QVERIFY2(m_dados->conecta(), qPrintable(m_dados->ultimoErro()));
    m_outra = BancoTeste::conecta(m_banco, QStringLiteral("outra"));
    QVERIFY(m_outra.isOpen());
    // Every message given to the global reporter ends up in m_erros for the assertions.
    ClientDataSet::defineRelatorGlobal([this](const QString& m) { m_erros << m; });
}

void TstLoginPermissoes::cleanupTestCase()
{
    // Released in reverse order of construction, because m_dados2 was built on top of m_dados.
    m_dados2.reset();
    m_dados.reset();
    // The last QSqlDatabase handle is dropped before removeDatabase so the named connection is no
    // longer in use when it is removed.
    m_outra = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("outra"));
    BancoTeste::apagaBanco(m_banco);
}

void TstLoginPermissoes::init()
{
    QSqlQuery q(m_outra);
    // permissoes is emptied before usuarios, and then novaExecucao runs, so each test starts with
    // empty tables and nobody logged in.
    QVERIFY_SQL(q, exec(QStringLiteral("DELETE FROM permissoes")));
    QVERIFY_SQL(q, exec(QStringLiteral("DELETE FROM usuarios")));
    m_erros.clear();
    novaExecucao();
}

// O que uma nova partida do programa teria: módulo novo, ninguém logado.
void TstLoginPermissoes::novaExecucao()
{
    m_dados2.reset();
    // The old TDados2 is destroyed before the new one is built and passed to defineDados2, which
    // matches a fresh start of the program.
    m_dados2 = std::make_unique<TDados2>(*m_dados);
    defineDados2(m_dados2.get());
    // Clears the logged-in flag and the current modification right so that nothing from an earlier
    // login carries over.
    Permissoes::defineUsuarioLogado(false);
    Permissoes::defineModificacaoAtual(QString());
}

int TstLoginPermissoes::conta(const QString& sql) { return valor(sql).toInt(); }

QString TstLoginPermissoes::valor(const QString& sql)
{
    QSqlQuery q(m_outra);
    // Returns the error text in place of a value, so a broken query shows up in the QCOMPARE
    // output rather than as an empty string.
    if (!q.exec(sql) || !q.next())
        return QStringLiteral("<erro: %1>").arg(q.lastError().text());
    return q.value(0).toString();
}

void TstLoginPermissoes::insereUsuario(int id, const QString& nome, const QString& senha)
{
    QSqlQuery q(m_outra);
    q.prepare(QStringLiteral("INSERT INTO usuarios (id_usuario, nome, senha) VALUES (?, ?, ?)"));
    q.addBindValue(id);
    q.addBindValue(nome);
    q.addBindValue(senha);
    QVERIFY_SQL(q, exec());
}

void TstLoginPermissoes::inserePermissao(int idUsuario, const QString& cadastro, const QString& acesso,
                                         const QString& modificacao)
{
    QSqlQuery q(m_outra);
    // No column list is given, so values are bound by position: a rising id, then the user, the
    // entry text, the access flag and the modification flag.
    q.prepare(QStringLiteral("INSERT INTO permissoes VALUES (?, ?, ?, ?, ?)"));
    q.addBindValue(m_proximaPermissao++);
    q.addBindValue(idUsuario);
    q.addBindValue(cadastro);
    q.addBindValue(acesso);
    q.addBindValue(modificacao);
    QVERIFY_SQL(q, exec());
}

void TstLoginPermissoes::primeiroAcessoCriaUsuarioECatalogo()
{
    // With usuarios empty this is a first access, and the login that follows creates ADMIN as user
    // 1.
    QVERIFY(primeiroAcesso(*m_dados2));
    QCOMPARE(efetuaLogin(*m_dados2, QStringLiteral("ADMIN"), QStringLiteral("SEGREDO")), ResultadoLogin::Entrou);

    QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM usuarios WHERE id_usuario = 1 AND nome = 'ADMIN'")), 1);
    const QString guardada = valor(QStringLiteral("SELECT senha FROM usuarios"));
    // The stored password must be an argon2id hash, and the typed text must not appear in it.
    QVERIFY(guardada.startsWith(QLatin1String("$argon2id$")));
    QVERIFY(!guardada.contains(QLatin1String("SEGREDO")));

    // As 67 de sempre, os direitos restritos, que o primeiro usuário recebe, "Dados da Empresa" e "Conhecimentos Eletrônicos".
    QCOMPARE(catalogoPermissoes().size(), 71);
    // All 71 catalogue entries are created for user 1, each with both access and modification set
    // to 'S'.
    QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM permissoes WHERE id_usuario = 1")), 71);
    QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM permissoes WHERE acesso = 'S' AND modificacao = 'S'")), 71);
    // Ordem de criação = ordem do catálogo, com textos exatos.
    QSqlQuery q(m_outra);
    // Casting to BINARY makes the driver return raw bytes, so decoding them as UTF-8 gives a
    // byte-exact comparison of accents and case; ordering by id_permissao follows the creation
    // order.
    QVERIFY_SQL(q, exec(QStringLiteral("SELECT CAST(cadastro AS BINARY) FROM permissoes ORDER BY id_permissao")));
    QStringList criadas;
    while (q.next())
        criadas << QString::fromUtf8(q.value(0).toByteArray());
    QCOMPARE(criadas, catalogoPermissoes());

    QVERIFY(Permissoes::usuarioLogado());
    QCOMPARE(m_dados2->idUsuario, 1);
    QCOMPARE(m_dados2->nomeUsuario, QStringLiteral("ADMIN"));
    // The user's loaded permission set already holds all 71 rows right after this first login.
    QCOMPARE(m_dados2->QPermissaoUser->recordCount(), 71);
    QVERIFY(m_erros.isEmpty());

    // A conexão do programa passa a levar o usuário (trilha de auditoria),
    // também depois de uma reconexão.
    for (bool reconectou : {false, true}) {
        // The first pass checks the current connection; the second checks that the session
        // variables are set again after reconecta.
        if (reconectou)
            QVERIFY(m_dados->reconecta());
        QSqlQuery sessao = m_dados->QManut();
        QVERIFY_SQL(sessao, exec(QStringLiteral("SELECT @rf_usuario, @rf_maquina")));
        QVERIFY(sessao.next());
        QCOMPARE(sessao.value(0).toString(), QStringLiteral("ADMIN"));
        QVERIFY(!sessao.value(1).toString().isEmpty());
    }

    // Segunda partida: o mesmo usuário entra com a mesma senha.
    novaExecucao();
    // Once a user exists, primeiroAcesso reports false, and the same name and password still log
    // in.
    QVERIFY(!primeiroAcesso(*m_dados2));
    QCOMPARE(efetuaLogin(*m_dados2, QStringLiteral("ADMIN"), QStringLiteral("SEGREDO")), ResultadoLogin::Entrou);
}

void TstLoginPermissoes::recusas_data()
{
    QTest::addColumn<bool>("comUsuario");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("senha");
    QTest::addColumn<ResultadoLogin>("esperado");
    QTest::addColumn<QString>("texto");

    // comUsuario decides whether ADMIN with the hash of SEGREDO is inserted first; an empty name
    // or password is refused even on an empty database, before any first-access creation, and
    // names and passwords are compared exactly, so a trailing space gives a different user or a
    // wrong password.
    QTest::newRow("sem nome, banco vazio") << false << "" << "X" << ResultadoLogin::InformeUsuario << "Informe o Usuário!";
    QTest::newRow("sem senha, banco vazio") << false << "ADMIN" << "" << ResultadoLogin::InformeSenha << "Informe a Senha!";
    QTest::newRow("sem nome") << true << "" << "SEGREDO" << ResultadoLogin::InformeUsuario << "Informe o Usuário!";
    QTest::newRow("sem senha") << true << "ADMIN" << "" << ResultadoLogin::InformeSenha << "Informe a Senha!";
    QTest::newRow("desconhecido") << true << "JOAO" << "SEGREDO" << ResultadoLogin::UsuarioNaoCadastrado
                                  << "Usuário Não Cadastrado!";
    QTest::newRow("espaço no fim") << true << "ADMIN " << "SEGREDO" << ResultadoLogin::UsuarioNaoCadastrado
                                   << "Usuário Não Cadastrado!";
    QTest::newRow("senha errada") << true << "ADMIN" << "SEGREDA" << ResultadoLogin::SenhaIncorreta << "Senha Incorreta!";
    QTest::newRow("senha com espaço") << true << "ADMIN" << "SEGREDO " << ResultadoLogin::SenhaIncorreta
                                      << "Senha Incorreta!";
}

void TstLoginPermissoes::recusas()
{
    QFETCH(bool, comUsuario);
    QFETCH(QString, nome);
    QFETCH(QString, senha);
    QFETCH(ResultadoLogin, esperado);
    QFETCH(QString, texto);
    if (comUsuario)
        insereUsuario(1, QStringLiteral("ADMIN"), formaGuardadaSenha(QStringLiteral("SEGREDO")));

    // Each refusal must leave nobody logged in, add no user and create no permission rows.
    QCOMPARE(efetuaLogin(*m_dados2, nome, senha), esperado);
    QCOMPARE(textoRecusaLogin(esperado), texto);
    QVERIFY(!Permissoes::usuarioLogado());
    QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM usuarios")), comUsuario ? 1 : 0);
    QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM permissoes")), 0);
}

void TstLoginPermissoes::senhaAntigaViraHash()
{
    // Both users are stored with plain-text passwords, as an older database would have them.
    insereUsuario(7, QStringLiteral("MARIA"), QStringLiteral("VELHA"));
    insereUsuario(8, QStringLiteral("JOSE"), QStringLiteral("minuscula"));

    // Senha antiga em minúsculas nunca confere: o digitado vem em maiúsculas.
    QCOMPARE(efetuaLogin(*m_dados2, QStringLiteral("JOSE"), QStringLiteral("MINUSCULA")), ResultadoLogin::SenhaIncorreta);
    // The prefix "VELH" fails against "VELHA", and a failed attempt leaves the stored text
    // unchanged.
    QCOMPARE(efetuaLogin(*m_dados2, QStringLiteral("MARIA"), QStringLiteral("VELH")), ResultadoLogin::SenhaIncorreta);
    QCOMPARE(valor(QStringLiteral("SELECT senha FROM usuarios WHERE id_usuario = 7")), QStringLiteral("VELHA"));

    // The correct plain-text password logs in and replaces the stored text with a hash.
    QCOMPARE(efetuaLogin(*m_dados2, QStringLiteral("MARIA"), QStringLiteral("VELHA")), ResultadoLogin::Entrou);
    const QString guardada = valor(QStringLiteral("SELECT senha FROM usuarios WHERE id_usuario = 7"));
    QVERIFY(senhaTemHash(guardada));
    QVERIFY(!guardada.contains(QLatin1String("VELHA")));

    novaExecucao();
    QCOMPARE(efetuaLogin(*m_dados2, QStringLiteral("MARIA"), QStringLiteral("VELHA")), ResultadoLogin::Entrou);
    // A second login with the same password leaves the hash byte-for-byte the same, so the
    // conversion happens only once.
    QCOMPARE(valor(QStringLiteral("SELECT senha FROM usuarios WHERE id_usuario = 7")), guardada);
    novaExecucao();
    // After the conversion, a different password is refused against the hash.
    QCOMPARE(efetuaLogin(*m_dados2, QStringLiteral("MARIA"), QStringLiteral("NOVA")), ResultadoLogin::SenhaIncorreta);
}

void TstLoginPermissoes::entradasPosterioresValemNoProximoLogin()
{
    insereUsuario(3, QStringLiteral("ANA"), formaGuardadaSenha(QStringLiteral("X1")));
    // ANA gets every catalogue entry except later additions and restricted rights, like a user
    // created before those entries existed.
    for (const QString& entrada : catalogoPermissoes())
        if (!entradasPosteriores().contains(entrada) && !direitosRestritos().contains(entrada))
            inserePermissao(3, entrada, QStringLiteral("S"), QStringLiteral("S"));
    // An entry stored beforehand with modification 'N', used below to check that login leaves
    // existing rows alone.
    inserePermissao(3, QStringLiteral("Quitação CTRC"), QStringLiteral("S"), QStringLiteral("N"));

    QCOMPARE(efetuaLogin(*m_dados2, QStringLiteral("ANA"), QStringLiteral("X1")), ResultadoLogin::Entrou);
    // Login fills in the missing entries until the user has the full 71.
    QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM permissoes WHERE id_usuario = 3")), 71);
    // Os direitos restritos aparecem negados, à espera de quem os conceda.
    QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM permissoes WHERE id_usuario = 3 AND acesso = 'N' "
                                  "AND modificacao = 'N' AND cadastro IN ('Auditoria', 'Movimento fechado', 'Conhecimentos Eletrônicos')")),
             3);
    // A entrada que já existia não é tocada.
    QCOMPARE(valor(QStringLiteral("SELECT modificacao FROM permissoes WHERE id_usuario = 3 AND cadastro = 'Quitação CTRC'")),
             QStringLiteral("N"));
    // A later addition is created with access and modification both 'S'.
    QCOMPARE(valor(QStringLiteral("SELECT CONCAT(acesso, modificacao) FROM permissoes WHERE id_usuario = 3 "
                                  "AND cadastro = 'Cadastro Fornecedores'")),
             QStringLiteral("SS"));
    // Nesta execução o conjunto carregado ainda não a tem.
    QVERIFY(!Permissoes::verifica(QStringLiteral("Cadastro Fornecedores")));
    // The set loaded in this run still carries the pre-existing 'N' for modification.
    QCOMPARE(Permissoes::modificacaoDe(QStringLiteral("Quitação CTRC")), QStringLiteral("N"));

    novaExecucao();
    // After a restart the login reloads the set, so the entry added last time is now granted while
    // the restricted right stays denied.
    QCOMPARE(efetuaLogin(*m_dados2, QStringLiteral("ANA"), QStringLiteral("X1")), ResultadoLogin::Entrou);
    QVERIFY(Permissoes::verifica(QStringLiteral("Cadastro Fornecedores")));
    QVERIFY(!Permissoes::temAcesso(QStringLiteral("Auditoria")));
    QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM permissoes WHERE id_usuario = 3")), 71);
}

void TstLoginPermissoes::checagemDeDireitos()
{
    insereUsuario(5, QStringLiteral("CARLOS"), formaGuardadaSenha(QStringLiteral("C")));
    // Rows cover access 'N', 'S' and empty, combined with modification 'S' or 'N', plus entries
    // spelled with and without accents.
    inserePermissao(5, QStringLiteral("Cadastro Clientes"), QStringLiteral("N"), QStringLiteral("S"));
    inserePermissao(5, QStringLiteral("Cadastro Rotas"), QStringLiteral("S"), QStringLiteral("N"));
    inserePermissao(5, QStringLiteral("Cadastro Veículos"), QStringLiteral("S"), QStringLiteral("S"));
    inserePermissao(5, QStringLiteral("Relatorio Camara Fria"), QStringLiteral("S"), QStringLiteral("S"));
    inserePermissao(5, QStringLiteral("Conhecimentos"), QString(), QStringLiteral("S"));
    // Loads user 5's permissions directly, without going through login.
    QVERIFY(m_dados2->carregaPermissoesUsuario(5));

    // A granted check sets modificacaoAtual to that entry's modification flag: 'N' for Cadastro
    // Rotas, then 'S' for Cadastro Veículos.
    QVERIFY(Permissoes::verifica(QStringLiteral("Cadastro Rotas")));
    QCOMPARE(Permissoes::modificacaoAtual(), QStringLiteral("N"));
    QVERIFY(Permissoes::verifica(QStringLiteral("Cadastro Veículos")));
    QCOMPARE(Permissoes::modificacaoAtual(), QStringLiteral("S"));

    // Acesso "N", acesso vazio e linha ausente são a mesma recusa, e a recusa
    // não mexe no direito de modificação atual.
    QVERIFY(!Permissoes::verifica(QStringLiteral("Cadastro Clientes")));
    QVERIFY(!Permissoes::verifica(QStringLiteral("Conhecimentos")));
    QVERIFY(!Permissoes::verifica(QStringLiteral("Cadastro Motoristas")));
    // Still 'S' from Cadastro Veículos, because none of the three refusals above changed it.
    QCOMPARE(Permissoes::modificacaoAtual(), QStringLiteral("S"));

    // Textos exatos: com acento é outra entrada; caixa diferente também.
    QVERIFY(!Permissoes::verifica(QStringLiteral("Relatório Camara Fria")));
    // Lower case and the spelling without the accent do not match the stored entries.
    QVERIFY(!Permissoes::verifica(QStringLiteral("cadastro rotas")));
    QVERIFY(!Permissoes::verifica(QStringLiteral("Cadastro Veiculos")));
    QVERIFY(Permissoes::verifica(QStringLiteral("Relatorio Camara Fria")));
}

void TstLoginPermissoes::criaPermissoesNaoDuplica()
{
    insereUsuario(2, QStringLiteral("BETO"), formaGuardadaSenha(QStringLiteral("B")));
    // A row for user 4, which has no usuarios row, used to show that another user's permissions
    // are left untouched.
    inserePermissao(4, QStringLiteral("Cadastro Clientes"), QStringLiteral("S"), QStringLiteral("S"));
    // CDUsuario is positioned on user 2, so Permissao and CriaPermissoes act on that user.
    QVERIFY(m_dados2->CDUsuario->open());
    QVERIFY(m_dados2->CDUsuario->locate(QStringLiteral("id_usuario"), 2));

    // Expected to return true for a text not yet present and false when it is repeated; the
    // accented spelling counts as a separate entry.
    QVERIFY(m_dados2->Permissao(QStringLiteral("Relatorio Camara Fria")));
    QVERIFY(m_dados2->Permissao(QStringLiteral("Relatório Camara Fria")));
    QVERIFY(!m_dados2->Permissao(QStringLiteral("Relatorio Camara Fria")));
    QVERIFY(m_dados2->CriaPermissoes());
    // 72 rows: the 71 the test counts for the catalogue plus the accented spelling, and a second
    // CriaPermissoes adds nothing.
    QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM permissoes WHERE id_usuario = 2")), 72);
    QVERIFY(m_dados2->CriaPermissoes());
    QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM permissoes WHERE id_usuario = 2")), 72);
    // Outro usuário não é afetado; identificadores seguem o maior + 1.
    QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM permissoes WHERE id_usuario = 4")), 1);
    // 73 distinct ids, 72 for user 2 plus 1 for user 4, so no new id repeats an existing one.
    QCOMPARE(conta(QStringLiteral("SELECT COUNT(DISTINCT id_permissao) FROM permissoes")), 73);
    QVERIFY(m_erros.isEmpty());
}

void TstLoginPermissoes::primeiroUsuarioCriadoPorOutraCopia()
{
    // primeiroAcesso sees the empty table first; the row inserted next takes id 1 before the login
    // runs.
    QVERIFY(primeiroAcesso(*m_dados2));
    // Outra cópia do programa criou o primeiro usuário enquanto esta esperava.
    insereUsuario(1, QStringLiteral("OUTRO"), formaGuardadaSenha(QStringLiteral("O")));

    // The login's attempt to create user 1 hits the duplicate key, reports it once through m_erros
    // and ends as Falhou without logging in or creating permissions.
    QCOMPARE(efetuaLogin(*m_dados2, QStringLiteral("ADMIN"), QStringLiteral("SEGREDO")), ResultadoLogin::Falhou);
    QCOMPARE(m_erros.size(), 1);
    QVERIFY(m_erros.first().startsWith(QLatin1String("SQL Error: Duplicate entry")));
    QVERIFY(!Permissoes::usuarioLogado());
    QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM permissoes")), 0);
    QCOMPARE(valor(QStringLiteral("SELECT nome FROM usuarios")), QStringLiteral("OUTRO"));
}

// Um direito recusado pelo servidor: nem usuário nem direitos ficam, e o
// próximo login volta a ser o primeiro acesso, que cria tudo.
void TstLoginPermissoes::direitoRecusadoDesfazPrimeiroUsuario()
{
    QSqlQuery q(m_outra);
    // The trigger rejects the "Usuários" entry, so creating the permissions fails partway through
    // the first login.
    QVERIFY_SQL(q, exec(QStringLiteral("CREATE TRIGGER recusa_direito BEFORE INSERT ON permissoes FOR EACH ROW "
                                       "IF NEW.cadastro = 'Usuários' THEN "
                                       "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'direito recusado'; END IF")));
    const ResultadoLogin recusado = efetuaLogin(*m_dados2, QStringLiteral("ADMIN"), QStringLiteral("SEGREDO"));
    // The trigger is dropped before the assertions, so a failed check cannot leave it in place for
    // the second half of the test.
    QVERIFY_SQL(q, exec(QStringLiteral("DROP TRIGGER recusa_direito")));
    QCOMPARE(recusado, ResultadoLogin::Falhou);
    QCOMPARE(m_erros.size(), 1);
    QVERIFY2(m_erros.first().contains(QLatin1String("direito recusado")), qPrintable(m_erros.first()));
    QVERIFY(!Permissoes::usuarioLogado());
    // Neither the user nor any permission row remains: the whole first-access creation is undone.
    QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM usuarios")), 0);
    QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM permissoes")), 0);

    // With everything undone, the next attempt is a first access again and creates the user and
    // all 71 rights.
    QVERIFY(primeiroAcesso(*m_dados2));
    QCOMPARE(efetuaLogin(*m_dados2, QStringLiteral("ADMIN"), QStringLiteral("SEGREDO")), ResultadoLogin::Entrou);
    QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM permissoes WHERE id_usuario = 1")), 71);
}

void TstLoginPermissoes::colunaEstreitaNaoCortaSenha()
{
    // Banco de edição anterior cujo alargamento não pôde ser feito; fora do
    // modo estrito o servidor cortaria o hash e trancaria o usuário.
    QSqlQuery q(m_outra);
    // Narrows the password column to 20 characters, as in an older database.
    QVERIFY_SQL(q, exec(QStringLiteral("ALTER TABLE usuarios MODIFY senha VARCHAR(20)")));
    insereUsuario(9, QStringLiteral("ZECA"), QStringLiteral("ANTIGA"));

    // The old plain-text password still logs in and stays stored as it was, with no error
    // reported.
    QCOMPARE(efetuaLogin(*m_dados2, QStringLiteral("ZECA"), QStringLiteral("ANTIGA")), ResultadoLogin::Entrou);
    QCOMPARE(valor(QStringLiteral("SELECT senha FROM usuarios WHERE id_usuario = 9")), QStringLiteral("ANTIGA"));
    QVERIFY(m_erros.isEmpty());

    QVERIFY_SQL(q, exec(QStringLiteral("DELETE FROM usuarios")));
    novaExecucao();
    // Creating a first user on the narrow column fails with one reported error and leaves no user
    // row.
    QCOMPARE(efetuaLogin(*m_dados2, QStringLiteral("ADMIN"), QStringLiteral("SEGREDO")), ResultadoLogin::Falhou);
    QCOMPARE(m_erros.size(), 1);
    QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM usuarios")), 0);
    // Puts back the 128-character width, so later tests see the normal column.
    QVERIFY_SQL(q, exec(QStringLiteral("ALTER TABLE usuarios MODIFY senha VARCHAR(128)")));
}

void TstLoginPermissoes::nomeDeUsuarioRepetido_data()
{
    QTest::addColumn<QString>("nome");
    // idProprio -1 stands for a user not yet saved; a real id means a row with that id is not
    // counted against its own name.
    QTest::addColumn<int>("idProprio");
    QTest::addColumn<bool>("emUso");
    QTest::newRow("mesmo nome, usuário novo") << "ADMIN" << -1 << true;
    QTest::newRow("mesmo nome, outro usuário") << "ADMIN" << 2 << true;
    QTest::newRow("o próprio usuário") << "ADMIN" << 1 << false;
    // O login compara exatamente: estes são outros nomes de acesso.
    QTest::newRow("espaço no fim") << "ADMIN " << -1 << false;
    QTest::newRow("minúsculas") << "admin" << -1 << false;
    QTest::newRow("nome livre") << "CAIXA" << -1 << false;
}

void TstLoginPermissoes::nomeDeUsuarioRepetido()
{
    QFETCH(QString, nome);
    QFETCH(int, idProprio);
    QFETCH(bool, emUso);
    // The password values do not matter here, since only the names are checked.
    insereUsuario(1, QStringLiteral("ADMIN"), QStringLiteral("x"));
    insereUsuario(2, QStringLiteral("BETO"), QStringLiteral("x"));
    QString erro;
    QCOMPARE(nomeUsuarioEmUso(nome, idProprio, &erro), emUso);
    // No row may produce an error message, whatever the answer.
    QVERIFY2(erro.isEmpty(), qPrintable(erro));
}

QTEST_GUILESS_MAIN(TstLoginPermissoes)
#include "tst_login_permissoes.moc"
