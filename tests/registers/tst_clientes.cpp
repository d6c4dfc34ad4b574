// Cadastro de clientes: cidade pela pesquisa, lote de cidades (F5), busca de
// clientes do conhecimento e gravação com máscaras.
#include "core/DadosConsultas.h"
#include "core/DadosTabelas.h"
#include "ui/TelaConfirmacao.h"
#include "ui/TelaMensagem.h"
#include "registers/TelaPesquisaCidade.h"
#include "registers/LoteCidades.h"
#include "registers/TelaBuscaClientes.h"
#include "registers/TelaClientes.h"
#include "tests/AmbienteTelas.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

namespace {
// Chamador de teste no lugar da tela do conhecimento.
struct ChamadorTeste : ChamadorBuscaClientes {
    // Records what the search screen hands back for each side; a list left empty means that side
    // was not filled.
    QStringList remetente, destinatario;
    void preencheRemetente(const QStringList& v) override { remetente = v; }
    void preencheDestinatario(const QStringList& v) override { destinatario = v; }
};

// Roda `acao` sobre a pesquisa de cidades assim que ela abrir (modal).
void naPesquisaDeCidade(std::function<void(TfrmPesquisaCidade&)> acao)
{
    // A zero-delay timer fires inside the modal dialog's own event loop, so this must be called
    // before the action that opens the dialog. Rejecting a dialog that acao left open lets that
    // action return instead of blocking the test.
    QTimer::singleShot(0, [acao] {
        auto* janela = qobject_cast<TfrmPesquisaCidade*>(QApplication::activeModalWidget());
        QVERIFY(janela);
        acao(*janela);
        if (janela->isVisible())
            janela->reject();
    });
}

// Mostra e ativa a janela: foco e atalhos só valem na janela ativa.
void mostra(QWidget& janela)
{
    janela.show();
    QApplication::setActiveWindow(&janela);
    QVERIFY(QTest::qWaitForWindowActive(&janela));
}

// Mesmo valor, com nulo só igual a nulo.
bool mesmo(const QVariant& a, const QVariant& b)
{
    // Null matches only null. Otherwise the values compare as text, so an integer 123 and a string
    // "123" count as equal.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a.toString() == b.toString();
}

// Linha da pesquisa com a descrição dada.
int linhaDaCidade(const QString& descricao)
{
    // A linear search of QCidade's current rows; it returns -1 when the description is not listed.
    const auto& linhas = QCidade().linhas();
    for (int i = 0; i < linhas.size(); ++i)
        if (linhas[i].descricao == descricao)
            return i;
    return -1;
}
}

class TstClientes : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void nomeNormalizado_data();
    void nomeNormalizado();
    void pesquisaDeCidades();
    void escolhaDaCidade_data();
    void escolhaDaCidade();
    void loteDeCidades();
    void loteRespeitaDireitoEEdicao();
    void buscaPreencheBlocoDoLado_data();
    void buscaPreencheBlocoDoLado();
    void buscaPorCidade();
    void gravaComMascaras();

private:
    void executa(const QString& sql);
    int insereCliente(const QString& razao, const QVariant& cidade, const QVariant& uf, const QVariant& idCidade,
                      const QVariant& cep = {}, const QVariant& fone = {});
    QVariant coluna(int idCliente, const QString& col);
    int idCidade(const QString& descricao, const QString& uf);

    BancoTeste::AmbienteTelas m_amb;
    QString& m_banco = m_amb.banco;
    std::unique_ptr<TDados>& m_dados = m_amb.dados;
    // Created in initTestCase after the environment starts, and reset before the environment ends.
    std::unique_ptr<TConsultas> m_consultas;
    QStringList& m_mensagens = m_amb.mensagens;
    QStringList& m_pergunta = m_amb.pergunta;
    bool& m_resposta = m_amb.resposta;
    QString m_direito = QStringLiteral("S");
};

void TstClientes::initTestCase()
{
    RF_REQUER_SERVIDOR();
    QString erro;
    QVERIFY2(m_amb.inicia(QStringLiteral("clientes"), &erro), qPrintable(erro));
    m_resposta = true;
    m_consultas = std::make_unique<TConsultas>();
    // The same shared right reader as in the simple registers; m_direito switches it between "S"
    // and "N".
    TCadastro::defineLeitorModificacao([this] { return m_direito; });
    // CEP geral só para São João do PR; as demais cidades do IBGE vêm sem CEP.
    executa(QStringLiteral("UPDATE cidade SET CEP='85568-000' WHERE DESCRICAO='SAO JOAO' AND UF='PR'"));
}

void TstClientes::cleanupTestCase()
{
    m_consultas.reset();
    m_amb.encerra();
}

void TstClientes::init()
{
    m_mensagens.clear();
    m_pergunta.clear();
    m_resposta = true;
    m_direito = QStringLiteral("S");
    // Clears the global city-selected flag, which an earlier test or the "fechar" row may have
    // left set.
    defineCidadeSelecionada(false);
}

void TstClientes::cleanup()
{
    for (ClientDataSet* cd : m_dados->todos())
        cd->close();
    m_consultas->QBuscaCliente()->close();
    // Every test starts with no clients; the client search query is closed as well.
    executa(QStringLiteral("DELETE FROM clientes"));
}

void TstClientes::executa(const QString& sql)
{
    QSqlQuery q = m_dados->QManut();
    QVERIFY_SQL(q, exec(sql));
}

int TstClientes::insereCliente(const QString& razao, const QVariant& cidade, const QVariant& uf,
                               const QVariant& idCidade, const QVariant& cep, const QVariant& fone)
{
    // ProximoCodigo supplies the key, which also drives the CNPJ suffix below.
    const int id = m_dados->ProximoCodigo(QStringLiteral("CLIENTES"), QStringLiteral("ID_CLIENTE"));
    QSqlQuery q = m_dados->QManut();
    q.prepare(QStringLiteral("INSERT INTO clientes (ID_CLIENTE,RAZAO,CIDADE,UF,ID_CIDADE,CEP,FONE,ENDERECO,CNPJ,INSCRICAO)"
                             " VALUES (?,?,?,?,?,?,?,?,?,?)"));
    // The CNPJ suffix is the id padded to two digits, so id 7 gives "12.345.678/0001-07"; the IE
    // is cut to 20 characters.
    for (const QVariant& v : {QVariant(id), QVariant(razao), cidade, uf, idCidade, cep, fone,
                              QVariant(QStringLiteral("Rua ") + razao), QVariant(QStringLiteral("12.345.678/0001-%1").arg(id, 2, 10, QLatin1Char('0'))),
                              QVariant((QStringLiteral("IE ") + razao).left(20))})
        q.addBindValue(v);
    // A failed insert only logs a warning and the id is still returned, so the test fails later on
    // its lookups.
    if (!q.exec())
        qWarning() << q.lastError().text();
    return id;
}

QVariant TstClientes::coluna(int idCliente, const QString& col)
{
    QSqlQuery q = m_dados->QManut();
    q.prepare(QStringLiteral("SELECT %1 FROM clientes WHERE ID_CLIENTE=?").arg(col));
    q.addBindValue(idCliente);
    // A missing row yields "<sem linha>", which matches neither null nor real data, so a lost
    // client shows up in every comparison.
    return q.exec() && q.next() ? q.value(0) : QVariant(QStringLiteral("<sem linha>"));
}

int TstClientes::idCidade(const QString& descricao, const QString& uf)
{
    QSqlQuery q = m_dados->QManut();
    q.prepare(QStringLiteral("SELECT ID_CIDADE FROM cidade WHERE DESCRICAO=? AND UF=?"));
    q.addBindValue(descricao);
    q.addBindValue(uf);
    // Returns -1 when the city is not in the table.
    return q.exec() && q.next() ? q.value(0).toInt() : -1;
}

void TstClientes::nomeNormalizado_data()
{
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("esperado");
    // The expected normalization trims the text, uppercases it and strips the accents in its
    // replacement table.
    QTest::newRow("acentos e caixa") << "São João" << "SAO JOAO";
    QTest::newRow("espaços nas pontas") << "  ijuí  " << "IJUI";
    QTest::newRow("maiúsculas acentuadas") << "ÁGUA BOA DO ÇÃO" << "AGUA BOA DO CAO";
    QTest::newRow("trema e ö") << "Lüdke Bömer" << "LUDKE BOMER";
    // Characters outside that table are only uppercased: Ñ and È stay, while À becomes A.
    QTest::newRow("fora da tabela fica") << "Muñoz Àè" << "MUÑOZ AÈ";
}

void TstClientes::nomeNormalizado()
{
    QFETCH(QString, digitado);
    QFETCH(QString, esperado);
    QCOMPARE(nomeCidadeNormalizado(digitado), esperado);
}

void TstClientes::pesquisaDeCidades()
{
    TfrmPesquisaCidade janela;
    mostra(janela);
    // The window opens with RS selected and 28 choices in the state combo.
    QCOMPARE(janela.CmbUF->currentText(), QStringLiteral("RS"));
    QCOMPARE(janela.CmbUF->count(), 28);
    QTest::keyClicks(janela.EdtDescricao, QStringLiteral("aleg"));
    // Return in the description runs the search. Results must include PORTO ALEGRE, all be in RS,
    // contain ALEG and be sorted by description, and focus must move to the grid.
    QTest::keyClick(janela.EdtDescricao, Qt::Key_Return);
    const auto& linhas = QCidade().linhas();
    QVERIFY(linhas.size() >= 3);
    QVERIFY(linhaDaCidade(QStringLiteral("PORTO ALEGRE")) >= 0);
    QString anterior;
    for (const Cidade& c : linhas) {
        QCOMPARE(c.uf, QStringLiteral("RS"));
        QVERIFY2(c.descricao.contains(QStringLiteral("ALEG")), qPrintable(c.descricao));
        QVERIFY(anterior <= c.descricao);
        anterior = c.descricao;
    }
    QCOMPARE(QApplication::focusWidget(), janela.Grade);
    QCOMPARE(janela.Grade->model()->rowCount(), linhas.size());

    // Setas na descrição andam na grade sem mexer no texto.
    QTest::keyClick(janela.EdtDescricao, Qt::Key_Down);
    // Down from row 0 makes row 1 current, and the description text stays as typed.
    QCOMPARE(QCidade().atual(), 1);
    QCOMPARE(janela.EdtDescricao->text(), QStringLiteral("aleg"));

    // Curingas do LIKE valem como texto.
    janela.EdtDescricao->setText(QStringLiteral("%"));
    janela.pesquisar();
    // "%" is searched as literal text, so nothing matches.
    QVERIFY(QCidade().vazia());

    janela.EdtDescricao->clear();
    janela.CmbUF->setCurrentText(QString());
    // With both the description and the state blank, the search is refused with a single message.
    janela.pesquisar();
    QCOMPARE(m_mensagens, QStringList{QStringLiteral("ATENÇÃO|Nenhum Parâmetro de Pesquisa Informado!")});
}

void TstClientes::escolhaDaCidade_data()
{
    QTest::addColumn<QString>("direito");
    QTest::addColumn<QString>("acao"); // selecionar, cancelar, fechar (Esc depois de uma escolha anterior)
    QTest::addColumn<bool>("pelaTeclaF1");
    QTest::addColumn<bool>("muda");
    QTest::newRow("seleciona pela figura") << "S" << "selecionar" << false << true;
    QTest::newRow("seleciona com F1") << "S" << "selecionar" << true << true;
    QTest::newRow("cancelar depois de pesquisar") << "S" << "cancelar" << false << false;
    QTest::newRow("Esc não reaproveita escolha antiga") << "S" << "fechar" << false << false;
    QTest::newRow("só consulta") << "N" << "selecionar" << false << false;
}

void TstClientes::escolhaDaCidade()
{
    QFETCH(QString, direito);
    QFETCH(QString, acao);
    QFETCH(bool, pelaTeclaF1);
    QFETCH(bool, muda);
    // The client starts in Curitiba/PE with city id 7 and CEP 80000-000, and then gets number
    // 1250, so each kind of change can be told apart.
    const int id = insereCliente(QStringLiteral("CLIENTE CIDADE"), QStringLiteral("Curitiba"), QStringLiteral("PE"), 7,
                                 QStringLiteral("80000-000"));
    executa(QStringLiteral("UPDATE clientes SET NUMERO = '1250' WHERE ID_CLIENTE = %1").arg(id));
    m_direito = direito;
    if (acao == QLatin1String("fechar"))
        defineCidadeSelecionada(true); // sobra de uma pesquisa anterior
    TCadClientes tela;
    mostra(tela);
    tela.abrirManutencao();
    // With the right "S", opening maintenance puts the row in edit mode; with "N" it does not.
    QCOMPARE(tela.dados()->emEdicao(), direito == QLatin1String("S"));

    // Queued before the call below opens the modal search, which then blocks until this lambda
    // closes it.
    naPesquisaDeCidade([acao](TfrmPesquisaCidade& j) {
        QTest::keyClicks(j.EdtDescricao, QStringLiteral("SAO JO"));
        j.CmbUF->setCurrentText(QStringLiteral("PR"));
        // Return in the state combo runs the search.
        QTest::keyClick(j.CmbUF, Qt::Key_Return);
        const int linha = linhaDaCidade(QStringLiteral("SAO JOAO"));
        QVERIFY(linha >= 0);
        j.Grade->setCurrentIndex(j.Grade->model()->index(linha, 0));
        if (acao == QLatin1String("selecionar"))
            QTest::keyClick(j.Grade, Qt::Key_Return);
        else if (acao == QLatin1String("cancelar"))
            QTest::mouseClick(j.BtnCancelar, Qt::LeftButton);
        else
            QTest::keyClick(&j, Qt::Key_Escape);
    });
    auto* cidade = qobject_cast<QLineEdit*>(tela.editor(QStringLiteral("CIDADE"))->widget());
    if (pelaTeclaF1)
        QTest::keyClick(cidade, Qt::Key_F1);
    else if (direito == QLatin1String("S"))
        QTest::mouseClick(tela.figuraCidade(), Qt::LeftButton);
    else
        tela.escolheCidade(); // a figura está desabilitada; o caminho é o mesmo
    // The global flag ends up set only when a city was actually selected; cancel and Esc leave it
    // false even when it started true.
    QCOMPARE(CidadeSelecionada(), acao == QLatin1String("selecionar"));
    QVERIFY(m_mensagens.isEmpty());
    // UF stays PE even when a PR city is chosen.
    QCOMPARE(tela.dados()->value("UF").toString(), QStringLiteral("PE"));
    QCOMPARE(cidade->text(), muda ? QStringLiteral("SAO JOAO") : QStringLiteral("Curitiba"));
    QCOMPARE(tela.dados()->value("ID_CIDADE").toInt(), muda ? idCidade("SAO JOAO", "PR") : 7);
    // A selected city brings its own CEP, the one set in initTestCase; otherwise the client's CEP
    // is kept.
    QCOMPARE(tela.dados()->value("CEP").toString(), muda ? QStringLiteral("85568-000") : QStringLiteral("80000-000"));
    if (direito == QLatin1String("S")) {
        // After the choice, focus jumps to the NUMERO field.
        QCOMPARE(tela.focusWidget(), tela.editor(QStringLiteral("NUMERO"))->alvoFoco());
        // O cursor fica depois do número já gravado, para continuar digitando.
        auto* numero = qobject_cast<QLineEdit*>(tela.editor(QStringLiteral("NUMERO"))->alvoFoco());
        QCOMPARE(numero->text(), QStringLiteral("1250"));
        // Position 4 is the length of "1250".
        QCOMPARE(numero->cursorPosition(), 4);
        QVERIFY(!numero->hasSelectedText());
        QVERIFY(tela.gravar());
    } else {
        QVERIFY(!tela.dados()->emEdicao());
    }
    // On the server, only the "S" rows were saved through gravar; read-only rows keep what was
    // inserted.
    QCOMPARE(coluna(id, "CIDADE").toString(), muda ? QStringLiteral("SAO JOAO") : QStringLiteral("Curitiba"));
    QCOMPARE(coluna(id, "UF").toString(), QStringLiteral("PE"));
}

void TstClientes::loteDeCidades()
{
    // One client per case. cidadeDepois, ufCidade and cepDepois give the expected link, or stay
    // empty when the row must not change.
    struct Caso {
        const char* razao;
        QVariant cidade, uf, idCidade, cep, fone;
        QString cidadeDepois; // vazio: linha intocada
        QString ufCidade;
        QString cepDepois;
    };
    const QVariant nulo;
    const QList<Caso> casos = {
        {"A RECUSADO NA GRAVACAO", "Canoas", "RS", nulo, nulo, "51-1234", {}, {}, {}},
        {"B ACENTOS E CAIXA", "São João", "PR", nulo, "11111-111", nulo, "SAO JOAO", "PR", "85568-000"},
        {"C MESMO NOME OUTRA UF", "  são joão ", "PE", nulo, "22222-222", nulo, "SAO JOAO", "PE", "22222-222"},
        {"D ID ZERO", "Porto Alegre", "RS", 0, nulo, nulo, {}, {}, {}},
        {"E SEM CIDADE NA TABELA", "Cidade Que Não Existe", "RS", nulo, nulo, nulo, {}, {}, {}},
        {"F SEM UF", "Porto Alegre", nulo, nulo, nulo, nulo, {}, {}, {}},
        {"G ACENTO NO FIM", "Ijuí", "RS", nulo, nulo, nulo, "IJUI", "RS", {}},
        {"H JA VINCULADO", "Ijuí", "RS", 123, "98700-000", nulo, {}, {}, {}},
    };
    QList<int> ids;
    for (const Caso& c : casos)
        ids << insereCliente(QLatin1String(c.razao), c.cidade, c.uf, c.idCidade, c.cep, c.fone);

    // O servidor recusa a gravação de um cliente: o lote segue com os demais.
    QSqlQuery gatilho = Dados()->QManut();
    // The trigger raises SQLSTATE 45000 only for A's update, so exactly one save fails inside the
    // batch.
    QVERIFY(gatilho.exec(QStringLiteral(
        "CREATE TRIGGER recusa_cliente BEFORE UPDATE ON clientes FOR EACH ROW "
        "IF NEW.RAZAO = 'A RECUSADO NA GRAVACAO' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'recusado'; END IF")));

    TCadClientes tela;
    mostra(tela);
    // F5 on the grid asks for confirmation (m_resposta is true) and runs the whole batch before
    // returning; the trigger is dropped straight after.
    QTest::keyClick(tela.grade(), Qt::Key_F5);
    gatilho.exec(QStringLiteral("DROP TRIGGER recusa_cliente"));
    QCOMPARE(m_pergunta, (QStringList{"CIDADES", "Deseja Atualizar Cidades", "dos Clientes ?"}));
    QVERIFY(!tela.loteRodando());
    QVERIFY(tela.grade()->updatesEnabled());
    QVERIFY(!tela.dados()->emEdicao());
    // 8 rows read, 3 linked (B, C and G) and 1 refused (A), which shows as one "ERRO|" message; 6
    // rows are counted as having no city.
    QCOMPARE(tela.ultimoLote().lidos, casos.size());
    QCOMPARE(tela.ultimoLote().semCidade, 6);
    QCOMPARE(tela.ultimoLote().vinculados, 3);
    QCOMPARE(tela.ultimoLote().recusados, 1);
    QCOMPARE(m_mensagens.size(), 1);
    QVERIFY(m_mensagens.first().startsWith(QStringLiteral("ERRO|")));

    for (int i = 0; i < casos.size(); ++i) {
        const Caso& c = casos[i];
        const QByteArray caso = c.razao;
        // Untouched rows must keep their id, name and CEP exactly, nulls included. Linked rows get
        // the normalized name, the city's id and the expected CEP.
        if (c.cidadeDepois.isEmpty()) {
            QVERIFY2(mesmo(coluna(ids[i], "ID_CIDADE"), c.idCidade), caso);
            QCOMPARE(coluna(ids[i], "CIDADE").toString(), c.cidade.toString());
            QVERIFY2(mesmo(coluna(ids[i], "CEP"), c.cep), caso);
        } else {
            QVERIFY2(coluna(ids[i], "ID_CIDADE").toInt() == idCidade(c.cidadeDepois, c.ufCidade), caso);
            QCOMPARE(coluna(ids[i], "CIDADE").toString(), c.cidadeDepois);
            QCOMPARE(coluna(ids[i], "CEP").toString(), c.cepDepois);
        }
        // UF must never be rewritten, in either kind of row.
        QVERIFY2(mesmo(coluna(ids[i], "UF"), c.uf), caso);
    }
}

void TstClientes::loteRespeitaDireitoEEdicao()
{
    // One unlinked client in Ijuí/RS, which the batch could link.
    const int id = insereCliente(QStringLiteral("UNICO"), QStringLiteral("Ijuí"), QStringLiteral("RS"), {});
    TCadClientes tela;
    mostra(tela);

    m_resposta = false;
    // With the answer "Não", the question is asked but nothing is written.
    tela.atualizaCidades();
    QCOMPARE(m_pergunta.value(0), QStringLiteral("CIDADES"));
    QVERIFY(coluna(id, "ID_CIDADE").isNull());

    // Só consulta: o lote grava linhas, então nem pergunta.
    m_resposta = true;
    m_direito = QStringLiteral("N");
    m_pergunta.clear();
    tela.atualizaCidades();
    QVERIFY(m_pergunta.isEmpty());
    QVERIFY(coluna(id, "ID_CIDADE").isNull());

    m_direito = QStringLiteral("S");
    m_pergunta.clear();
    tela.abrirManutencao(); // linha em edição
    // With a row in edit, the batch refuses with the gravar-or-cancelar message and asks no
    // question.
    tela.atualizaCidades();
    QVERIFY(m_pergunta.isEmpty());
    QCOMPARE(m_mensagens, QStringList{QStringLiteral("ATENÇÃO|É Necessário Gravar ou Cancelar!")});
    QVERIFY(coluna(id, "ID_CIDADE").isNull());
    // Leaves edit mode before the test ends.
    tela.cancelar();
}

void TstClientes::buscaPreencheBlocoDoLado_data()
{
    QTest::addColumn<QString>("lado");
    // Lado "1" fills the remetente and "2" the destinatário; any other value, blank included,
    // fills neither.
    QTest::newRow("remetente") << "1";
    QTest::newRow("destinatario") << "2";
    QTest::newRow("outro lado") << "3";
    QTest::newRow("sem lado") << "";
}

void TstClientes::buscaPreencheBlocoDoLado()
{
    QFETCH(QString, lado);
    const int idZeta = insereCliente(QStringLiteral("Zeta Ltda"), QStringLiteral("Canoas"), QStringLiteral("RS"), {});
    insereCliente(QStringLiteral("Alfa Ltda"), QStringLiteral("Ijuí"), QStringLiteral("RS"), {});
    ChamadorTeste chamador;
    chamador.Lado = lado;
    TFBuscaClientes busca(&chamador);
    mostra(busca);
    QCOMPARE(busca.CmbOrdem->currentText(), QStringLiteral("Razão Social"));
    QTest::keyClicks(busca.EdtConsulta, QStringLiteral("ze"));
    // The search text is uppercased as it is typed.
    QCOMPARE(busca.EdtConsulta->text(), QStringLiteral("ZE"));
    QTest::mouseClick(busca.BtnSelecionar, Qt::LeftButton);
    QVERIFY(!busca.isVisible());
    // Expected block: razão social and city uppercased, address and IE as stored, and the CNPJ
    // with the id suffix.
    const QStringList zeta{"ZETA LTDA", "Rua Zeta Ltda", "CANOAS", "RS",
                           QStringLiteral("12.345.678/0001-%1").arg(idZeta, 2, 10, QLatin1Char('0')), "IE Zeta Ltda"};
    QCOMPARE(chamador.remetente, lado == QLatin1String("1") ? zeta : QStringList());
    QCOMPARE(chamador.destinatario, lado == QLatin1String("2") ? zeta : QStringList());
}

void TstClientes::buscaPorCidade()
{
    insereCliente(QStringLiteral("Beta"), QStringLiteral("Canoas"), QStringLiteral("RS"), {});
    insereCliente(QStringLiteral("Alfa"), QStringLiteral("Ijuí"), QStringLiteral("RS"), {});
    insereCliente(QStringLiteral("Gama"), QStringLiteral("Caxias do Sul"), QStringLiteral("RS"), {});
    insereCliente(QStringLiteral("Delta"), QStringLiteral("Canoas"), QStringLiteral("RS"), {});
    ChamadorTeste chamador;
    chamador.Lado = QStringLiteral("2");
    TFBuscaClientes busca(&chamador);
    mostra(busca);
    // Order 1 searches by city and puts focus back in the search box.
    busca.escolheOrdem(1);
    QCOMPARE(QApplication::focusWidget(), busca.EdtConsulta);
    QTest::keyClicks(busca.EdtConsulta, QStringLiteral("can"));
    QCOMPARE(busca.Grade->currentIndex().row(), 0);
    // There are two Canoas clients; BETA comes first and DELTA next.
    QCOMPARE(busca.Grade->model()->index(0, 1).data().toString(), QStringLiteral("BETA"));
    QTest::keyClick(busca.EdtConsulta, Qt::Key_Down);
    QCOMPARE(busca.Grade->model()->index(busca.Grade->currentIndex().row(), 1).data().toString(), QStringLiteral("DELTA"));
    QTest::keyClicks(busca.EdtConsulta, QStringLiteral("X")); // "CANX": nada casa, a lista fica onde está
    QCOMPARE(busca.Grade->currentIndex().row(), 1);
    busca.EdtConsulta->selectAll();
    // selectAll makes the typed text replace "CANX", so "IJ" finds Alfa in Ijuí.
    QTest::keyClicks(busca.EdtConsulta, QStringLiteral("ij"));
    QCOMPARE(busca.Grade->model()->index(busca.Grade->currentIndex().row(), 1).data().toString(), QStringLiteral("ALFA"));
    QTest::mouseClick(busca.BtnCancelar, Qt::LeftButton);
    // Cancel hands nothing back to the caller.
    QVERIFY(chamador.destinatario.isEmpty());
}

void TstClientes::gravaComMascaras()
{
    TCadClientes tela;
    mostra(tela);
    // The table is empty after cleanup, so the new client is expected to get key 1, which
    // coluna(1, …) reads below.
    QTest::mouseClick(tela.botao("Incluir"), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), tela.editor("RAZAO")->alvoFoco());
    QTest::keyClicks(tela.editor("RAZAO")->alvoFoco(), QStringLiteral("Transportes Ômega"));
    // Only digits are typed; the editors' masks add the punctuation that is stored and checked
    // below.
    QTest::keyClicks(tela.editor("CNPJ")->alvoFoco(), QStringLiteral("12345678000190"));
    QTest::keyClicks(tela.editor("FONE")->alvoFoco(), QStringLiteral("5133334444"));
    QTest::keyClicks(tela.editor("CEP")->alvoFoco(), QStringLiteral("95700000"));
    // The first PEDAGIO radio button is the one stored as "S".
    QTest::mouseClick(tela.editor("PEDAGIO")->widget()->findChildren<QRadioButton*>().first(), Qt::LeftButton);
    QTest::mouseClick(tela.botao("Gravar"), Qt::LeftButton);
    QVERIFY(m_mensagens.isEmpty());
    QCOMPARE(coluna(1, "RAZAO").toString(), QStringLiteral("Transportes Ômega"));
    QCOMPARE(coluna(1, "CNPJ").toString(), QStringLiteral("12.345.678/0001-90"));
    QCOMPARE(coluna(1, "FONE").toString(), QStringLiteral("(51)3333-4444"));
    QCOMPARE(coluna(1, "CEP").toString(), QStringLiteral("95700-000"));
    QCOMPARE(coluna(1, "PEDAGIO").toString(), QStringLiteral("S"));
    // FAX and the city link were never touched, so they must stay NULL rather than empty strings.
    QVERIFY(coluna(1, "FAX").isNull());
    QVERIFY(coluna(1, "ID_CIDADE").isNull());
}

QTEST_MAIN(TstClientes)
#include "tst_clientes.moc"
