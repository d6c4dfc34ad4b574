// Tela do conhecimento, gravação, consulta/quitação e a geração por rota,
// sobre um banco novo com poucas linhas.
#include "core/DadosConsultas.h"
#include "core/DadosTabelas2.h"
#include "operations/BuscarRotas.h"
#include "core/Permissoes.h"
#include "operations/ModeloConsultaConhecimentos.h"
#include "operations/Perguntas.h"
#include "operations/QuitacaoConhecimentos.h"
#include "operations/TelaConhecimento.h"
#include "operations/TelaConsultaConhecimentos.h"
#include "operations/TelaMostraConhecimentos.h"
#include "reports/RelatorioPorRota.h"
#include "reports/engine/Documento.h"
#include "tests/AmbienteTelas.h"
#include "tests/NavegacaoAuditoria.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

using namespace conhecimento;

namespace {
// A 50-character company name. The conhecimento screen keeps only its first 40 characters, while
// the generated list and the report keep it whole.
const QString kNome50 = QStringLiteral("COOPERATIVA AGROINDUSTRIAL DOS PRODUTORES DE LEITE");

// Seed rows run once in initTestCase. Routes 1 and 2 share client, places and prices but differ in
// ICMS rate (12 against 0), consignee and TIPO_FRETE. Route 3 has a NULL rate and prices for the
// Vanderléia class of zero.
const char* const kCarga[] = {
    "insert into grupos_clientes (ID_GRUPO_CLIENTE, DESCRICAO) values (1, 'LATICINIOS')",
    "insert into tipo_carga (ID_TIPO_CARGA, DESCRICAO) values (1, 'LEITE CRU'), (2, 'SORO')",
    "insert into motoristas (ID_MOTORISTA, NOME) values (1, 'JOSE DA SILVA SAURO PEREIRA SOBRINHO')",
    "insert into transportadores (ID_TRANSPORTADOR, NOME) values (1, 'TRANSP UM'), (2, 'TRANSP DOIS')",
    "insert into veiculos (ID_VEICULO, PLACA1, MARCA_MODELO) values (1, 'ABC1234', 'VOLVO FH'), (2, 'DEF5678', 'SCANIA')",
    "insert into clientes (ID_CLIENTE, RAZAO, ENDERECO, CIDADE, UF, CNPJ, INSCRICAO) values "
    "(1, 'COOPERATIVA AGROINDUSTRIAL DOS PRODUTORES DE LEITE', 'RUA DAS FLORES 10', 'CURITIBA', 'PR', '11.111.111/0001-11', '101'), "
    "(2, 'LATICINIOS BETA SA', 'AV DO PORTO 200', 'SANTOS', 'SP', '22.222.222/0001-22', '202'), "
    "(3, 'ARMAZEM GAMA', 'ROD BR 101', 'ITAJAI', 'SC', '33', '303')",
    "insert into rotas (ID_ROTA, ID_CLIENTE, ID_LOCAL, ID_CONSIGNATARIO, ORIGEM, DESTINO, KM_CLIENTE, INDICE_ICM,"
    " FRETE_SIMPLES_TRANSP, PEDAGIO_SIMPLES, FRETE_VAND_TRANSP, PEDAGIO_VAND, IMPRIME_PEDAGIO, OBS_CONHECIMENTO, TIPO_FRETE) values "
    "(1, 1, 2, 3, 'CURITIBA', 'SANTOS', 400, 12, 880, 0, 700, 10, 'S', 'DESCARGA RAPIDA', 'A'), "
    "(2, 1, 2, NULL, 'CURITIBA', 'SANTOS', 400, 0, 880, 0, 700, 10, 'N', 'DESCARGA RAPIDA', 'P'), "
    "(3, 2, 1, NULL, 'SANTOS', 'CURITIBA', 410, NULL, 500, 20, 0, 0, 'S', NULL, 'P')",
};

// Returns the first column of the first row as text. A failed or empty query gives "<erro>" and an
// SQL NULL gives "NULL", so assertions can tell NULL from an empty string.
QString valorDe(const QString& sql)
{
    QSqlQuery q = Dados()->QManut();
    if (!q.exec(sql) || !q.next())
        return QStringLiteral("<erro>");
    return q.value(0).isNull() ? QStringLiteral("NULL") : q.value(0).toString();
}
}

// The slots cover the conhecimento screen, saving, the grid of the query and payment screen, and
// generation by route. All run over one database seeded once, and every slot's outcome is checked
// through table contents, the recorded messages and the recorded questions.
class TstConhecimentos : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void rotaPreencheTela_data();
    void rotaPreencheTela();
    void buscaDeRotas();
    void chavesDaTela();
    void fecharComMensagemAberta();

    void gravacaoNovaESubstituicao();
    void historicoDoConhecimento();
    void gravacaoSemNadaPendente_data();
    void gravacaoSemNadaPendente();
    void impressaoSemTrabalhoNaoGrava();
    void blocoSoPerguntaGravar();

    void coresDasLinhas_data();
    void coresDasLinhas();
    void quitacaoNaGrade();
    void direitoDeQuitacao();
    void reimpressao();
    void dataDePagamento_data();
    void dataDePagamento();
    void atrasados();

    void geracaoPorRota();
    void porRotaRecusas();

private:
    void direitos(const QList<std::pair<QString, QString>>& entradas);
    void preencheValidos(TFConhecimento& tela);

    BancoTeste::AmbienteTelas m_amb;
    std::unique_ptr<TDados2> m_dados2;
    std::unique_ptr<TConsultas> m_consultas;
    // The temporary directory is exported as TMPDIR and RODAFRETE_DRIVE_C, so files written while
    // printing land inside it.
    QTemporaryDir m_dir;
    // Answer given to every text prompt. An empty optional acts as cancelling the prompt.
    std::optional<QString> m_numero;
    QStringList m_perguntasSimNao;
    // Yes/no answers consumed in order. When the queue is empty the answer is "no".
    QList<bool> m_respostasSimNao;
};

void TstConhecimentos::initTestCase()
{
    RF_REQUER_SERVIDOR();
    QString erro;
    QVERIFY2(m_amb.inicia(QStringLiteral("conhec"), &erro), qPrintable(erro));
    QSqlQuery q = Dados()->QManut();
    for (const char* sql : kCarga)
        QVERIFY_SQL(q, exec(QString::fromUtf8(sql)));
    // The second data module is built over the environment's connection and registered globally.
    // cleanupTestCase unregisters it before destroying it.
    m_dados2 = std::make_unique<TDados2>(*m_amb.dados);
    defineDados2(m_dados2.get());
    m_consultas = std::make_unique<TConsultas>();
    qputenv("TMPDIR", m_dir.path().toLocal8Bit());
    qputenv("RODAFRETE_DRIVE_C", m_dir.path().toLocal8Bit());
    // The preview display is a no-op, so printing runs without opening a preview window.
    TPrintFast::defineExibicaoPreview([](std::shared_ptr<TDocumentoPreview>) {});
    // Print errors are recorded in the same "title|lines" form as the other messages.
    TPrintFast::defineAvisoErro([this](const QString& t, const QStringList& l) { m_amb.mensagens << t + "|" + l.join("/"); });
    defineRespondedorTexto([this](const QString&, const QString&) { return m_numero; });
    defineRespondedorSimNao([this](const QString& texto) {
        m_perguntasSimNao << texto;
        // Every question is recorded before it is answered, so slots can assert both the wording
        // and how many times they were asked.
        return m_respostasSimNao.isEmpty() ? false : m_respostasSimNao.takeFirst();
    });
}

void TstConhecimentos::cleanupTestCase()
{
    // The responders capture `this`, so they are removed before the objects they use go away.
    defineRespondedorTexto(nullptr);
    defineRespondedorSimNao(nullptr);
    defineDados2(nullptr);
    m_dados2.reset();
    m_consultas.reset();
    m_amb.encerra();
}

void TstConhecimentos::init()
{
    m_amb.mensagens.clear();
    m_perguntasSimNao.clear();
    m_respostasSimNao.clear();
    m_numero.reset();
    // Each slot starts from an empty permissions table reloaded for user 1. Slots that need
    // specific rights call direitos again.
    direitos({});
}

// Replaces the whole permissions table for user 1. Each pair is (cadastro, modificacao) with
// acesso 'S', ids start at 1, and the rights are reloaded at the end so the screens see them.
void TstConhecimentos::direitos(const QList<std::pair<QString, QString>>& entradas)
{
    QSqlQuery q = Dados()->QManut();
    QVERIFY_SQL(q, exec("delete from permissoes"));
    int id = 1;
    for (const auto& [entrada, modificacao] : entradas) {
        q.prepare("insert into permissoes (id_permissao, id_usuario, cadastro, acesso, modificacao) values (?, 1, ?, 'S', ?)");
        q.addBindValue(id++);
        q.addBindValue(entrada);
        q.addBindValue(modificacao);
        QVERIFY_SQL(q, exec());
    }
    QVERIFY(m_dados2->carregaPermissoesUsuario(1));
}

void TstConhecimentos::rotaPreencheTela_data()
{
    QTest::addColumn<QString>("rota");
    QTest::addColumn<QString>("classe");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("icms");
    QTest::addColumn<QString>("pedagio");
    QTest::addColumn<QStringList>("obs");
    QTest::addColumn<QString>("aPagar");
    const QStringList soRota{"DESCARGA RAPIDA"};
    // Route 1 with the Simples class: 880 of freight grossed up by 12% ICMS gives 880 / 0.88 =
    // 1000, of which 120 is ICMS.
    QTest::newRow("ICMS 12%: 880 vira 1000") << "1" << "Simples" << "1000,00" << "120,00" << "0,00" << soRota << "X";
    // Route 2 has a zero rate, so ICMS shows the exempt text and the exemption notice comes before
    // the route's remark. The lowercase class still finds the Simples price.
    QTest::newRow("sem alíquota, classe em minúscula") << "2" << "simples" << "880,00" << kIsento << ""
                                                       << QStringList{kAvisoIsento, "DESCARGA RAPIDA"} << "";
    // Route 3 has a NULL rate, also treated as exempt, and zero Vanderléia prices, so the total is
    // 0,00.
    QTest::newRow("Vanderléia com pedágio") << "3" << "Vanderléia" << "0,00" << kIsento << "0,00"
                                             << QStringList{kAvisoIsento} << "";
    // A class with no price column gives zero totals and an empty toll, while the route's remark
    // and payer mark still come through.
    QTest::newRow("classe sem preço") << "1" << "Seider" << "0,00" << "0,00" << "" << soRota << "X";
}

void TstConhecimentos::rotaPreencheTela()
{
    QFETCH(QString, rota);
    QFETCH(QString, classe);
    QFETCH(QString, total);
    QFETCH(QString, icms);
    QFETCH(QString, pedagio);
    QFETCH(QStringList, obs);
    QFETCH(QString, aPagar);
    TFConhecimento tela;
    // Values typed beforehand are replaced by the route fill. VALOR_MERC is expected empty
    // afterwards.
    tela.caixa("FRETE_VALOR")->setText("999");
    tela.caixa("VALOR_MERC")->setText("12500");
    tela.lista("TIPO_VEICULO")->setEditText(classe);
    tela.caixa("ID_ROTA")->setText(rota);
    // Leaving the route field is what triggers the full fill from the route.
    tela.saiuDoCampo("ID_ROTA");
    const Ficha f = tela.ficha();
    QCOMPARE(f.valor("TOTAL_PRESTACAO"), total);
    QCOMPARE(f.valor("VALOR_ICMS"), icms);
    QCOMPARE(f.valor("PEDAGIO"), pedagio);
    QCOMPARE(f.obs(), obs);
    QCOMPARE(f.valor(kMarcaAPagar), aPagar);
    QCOMPARE(f.valor("VALOR_MERC"), QString());
    // QUANTIDADE is the route's KM_CLIENTE followed by " KM".
    QCOMPARE(f.valor("QUANTIDADE"), rota == "3" ? QStringLiteral("410 KM") : QStringLiteral("400 KM"));
    if (rota == "1") {
        // Razão de 50 cortada na largura do conhecimento; consignatário só de nome a UF.
        QCOMPARE(f.valor("REM_NOME"), kNome50.left(40));
        QCOMPARE(f.valor("DEST_NOME"), QStringLiteral("LATICINIOS BETA SA"));
        QCOMPARE(f.valor("CONSIG_NOME"), QStringLiteral("ARMAZEM GAMA"));
        QCOMPARE(f.valor("BASE_CALCULO"), total);
    }
    QVERIFY(m_amb.mensagens.isEmpty());
}

void TstConhecimentos::buscaDeRotas()
{
    TFConhecimento tela;
    tela.lista("TIPO_VEICULO")->setEditText("Vanderléia");
    // An unknown route is reported as false.
    QVERIFY(!tela.preencheDaBuscaRotas(99));
    QVERIFY(tela.preencheDaBuscaRotas(1));
    Ficha f = tela.ficha();
    QCOMPARE(f.valor("ID_ROTA"), QStringLiteral("1"));
    // The lighter fill from the search does not set the freight, although it still writes the
    // remarks.
    QCOMPARE(f.valor("FRETE_VALOR"), QString()); // a busca não preenche Vanderléia
    QCOMPARE(f.obs(), (QStringList{kAvisoIsento, "DESCARGA RAPIDA"}));
    // Sair da rota depois refaz tudo pelo preenchimento completo.
    tela.saiuDoCampo("ID_ROTA");
    // The full fill then uses the Vanderléia prices: (700 freight + 10 toll) / 0.88 = 806.818…,
    // shown as 806,82.
    QCOMPARE(tela.ficha().valor("FRETE_VALOR"), QStringLiteral("700,00"));
    QCOMPARE(tela.ficha().valor("TOTAL_PRESTACAO"), QStringLiteral("806,82"));

    // F1 na rota abre a busca modal; a escolha preenche esta tela.
    tela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tela));
    tela.caixa("ID_ROTA")->setFocus();
    // F1 opens the search modally. This lambda runs inside its loop, moves to the first SANTOS
    // origin (route 3) and selects it, which fills the screen.
    QTimer::singleShot(0, [] {
        auto* busca = qobject_cast<TFBuscaRotas*>(QApplication::activeModalWidget());
        QVERIFY(busca);
        busca->localiza("SANTOS");
        busca->selecionar();
    });
    QTest::keyClick(tela.caixa("ID_ROTA"), Qt::Key_F1);
    QCOMPARE(tela.ficha().valor("ID_ROTA"), QStringLiteral("3"));
    QCOMPARE(tela.ficha().valor("REM_NOME"), QStringLiteral("LATICINIOS BETA SA"));

    tela.caixa("ID_ROTA")->setText("99");
    tela.saiuDoCampo("ID_ROTA");
    // An unknown route typed by hand warns once and keeps focus on the route field.
    QCOMPARE(m_amb.mensagens, QStringList{"ATENÇÃO|Rota Não Cadastrada!"});
    QCOMPARE(tela.focusWidget(), tela.caixa("ID_ROTA"));
}

void TstConhecimentos::chavesDaTela()
{
    TFConhecimento tela;
    tela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tela));
    // "." não entra nos valores; F/B/M viram o tipo por extenso.
    tela.caixa("TOTAL_PRESTACAO")->setFocus();
    // Money fields drop "." as typed, but VALOR_MERC keeps it, so "1.2" stays as typed.
    QTest::keyClicks(tela.caixa("TOTAL_PRESTACAO"), "1.234,5");
    QCOMPARE(tela.caixa("TOTAL_PRESTACAO")->text(), QStringLiteral("1234,5"));
    QTest::keyClicks(tela.caixa("VALOR_MERC"), "1.2");
    QCOMPARE(tela.caixa("VALOR_MERC")->text(), QStringLiteral("1.2"));
    // A single letter in the type list is expanded to the full type name.
    tela.lista("TIPO_CONHECIMENTO")->setEditText("b");
    QCOMPARE(tela.lista("TIPO_CONHECIMENTO")->currentText(), QStringLiteral("Bloco"));
    // Motorista: os 25 primeiros caracteres do nome.
    tela.caixa("ID_MOTORISTA")->setText("1");
    tela.saiuDoCampo("ID_MOTORISTA");
    QCOMPARE(tela.caixa("MOTORISTA")->text(), QStringLiteral("JOSE DA SILVA SAURO PEREI"));
    // Grupo: vazio e inexistente avisam com mensagens diferentes das da gravação.
    tela.saiuDoCampo("ID_REMETENTE");
    tela.caixa("ID_REMETENTE")->setText("7");
    tela.saiuDoCampo("ID_REMETENTE");
    tela.caixa("ID_REMETENTE")->setText("1");
    tela.saiuDoCampo("ID_REMETENTE");
    QCOMPARE(m_amb.mensagens, (QStringList{"ATENÇÃO|Informe o Grupo Cliente!", "ATENÇÃO|Grupo Cliente não Cadastrado!"}));
    QCOMPARE(tela.descricaoGrupo()->text(), QStringLiteral("LATICINIOS"));
    // Alíquota inválida: erro e nada muda.
    tela.caixa("FRETE_VALOR")->setText("880");
    tela.caixa("ALIQUOTA")->setText("100");
    m_amb.mensagens.clear();
    // A rate of 100 is rejected, and the total keeps the "1234,5" typed earlier instead of being
    // recalculated.
    tela.saiuDoCampo("ALIQUOTA");
    QCOMPARE(m_amb.mensagens, QStringList{"ATENÇÃO|Alíquota Inválida!"});
    QCOMPARE(tela.caixa("TOTAL_PRESTACAO")->text(), QStringLiteral("1234,5"));
}

// Fechar a tela (pelo leitor de tela, por exemplo) enquanto a mensagem dela
// está aberta é recusado: a tela continua viva para quando a mensagem fechar.
void TstConhecimentos::fecharComMensagemAberta()
{
    // QPointer becomes null when the delete-on-close screen is destroyed, which lets the slot
    // check whether the close went through.
    QPointer<TFConhecimento> tela = new TFConhecimento;
    tela->setAttribute(Qt::WA_DeleteOnClose);
    tela->show();
    QVERIFY(QTest::qWaitForWindowExposed(tela));
    // Removing the observer makes gravar show the real modal error dialog instead of recording the
    // message.
    defineObservadorMensagens(nullptr);
    bool fechou = true;
    QString mensagem;
    // Runs inside the error dialog's loop, which starts because saving an empty screen fails with
    // an "Informe…" message.
    QTimer::singleShot(0, [&] {
        auto* janela = qobject_cast<TFMensagemErro*>(QApplication::activeModalWidget());
        if (!janela)
            return;
        mensagem = janela->Memo1->toPlainText();
        fechou = tela->close();
        // Deferred deletions are flushed so that, had close() been accepted, the screen would
        // already be gone when `tela` is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        janela->accept();
    });
    QVERIFY(!tela->gravar());
    defineObservadorMensagens([this](const QString& t, const QStringList& l) { m_amb.mensagens << t + "|" + l.join("/"); });
    QVERIFY(mensagem.contains(QStringLiteral("Informe")));
    QVERIFY(!fechou);
    QVERIFY(tela);
    // Once the dialog has closed, close() succeeds, and QTRY waits for the deferred deletion to
    // null the pointer.
    QVERIFY(tela->close());
    QTRY_VERIFY(!tela);
}

// The smallest set of fields for a successful save: Simples class, route 1, group 1, the first
// cargo type and a date. Driver and weight stay empty and are saved as NULL.
void TstConhecimentos::preencheValidos(TFConhecimento& tela)
{
    tela.lista("TIPO_VEICULO")->setEditText("Simples");
    tela.caixa("ID_ROTA")->setText("1");
    tela.saiuDoCampo("ID_ROTA");
    tela.caixa("ID_REMETENTE")->setText("1");
    tela.lista("ID_TIPO_CARGA")->setCurrentIndex(0);
    tela.caixa("DATA")->setText("05/03/2026");
}

void TstConhecimentos::gravacaoNovaESubstituicao()
{
    QSqlQuery q = Dados()->QManut();
    QVERIFY_SQL(q, exec("delete from conhecimentos"));
    TFConhecimento tela;
    preencheValidos(tela);
    // "1.234,56" is saved as 1234.56, and BASE_CALCULO 1234,565 is rounded to 1234.57.
    tela.caixa("TOTAL_PRESTACAO")->setText("1.234,56");
    tela.caixa("BASE_CALCULO")->setText("1234,565");
    // The number saved comes from the text prompt answer.
    m_numero = QStringLiteral("15");
    QVERIFY(tela.gravar());
    QCOMPARE(valorDe("select count(*) from conhecimentos"), QStringLiteral("1"));
    QCOMPARE(valorDe("select TOTAL_PRESTACAO from conhecimentos"), QStringLiteral("1234.56"));
    QCOMPARE(valorDe("select BASE_CALCULO from conhecimentos"), QStringLiteral("1234.57"));
    QCOMPARE(valorDe("select REM_NOME from conhecimentos"), kNome50.left(40));
    QCOMPARE(valorDe("select ID_MOTORISTA from conhecimentos"), QStringLiteral("NULL"));
    QCOMPARE(valorDe("select PESO from conhecimentos"), QStringLiteral("NULL"));
    QCOMPARE(valorDe("select DATA from conhecimentos"), QStringLiteral("2026-03-05"));
    // Route 1's TIPO_FRETE 'A' is saved as "A PAGAR".
    QCOMPARE(valorDe("select TIPO_FRETE from conhecimentos"), QStringLiteral("A PAGAR"));
    QCOMPARE(valorDe("select ID_TIPO_CARGA from conhecimentos"), QStringLiteral("1"));
    QVERIFY(m_perguntasSimNao.isEmpty());

    // Mesmo número em outro tipo: linha nova, sem pergunta.
    tela.lista("TIPO_CONHECIMENTO")->setEditText("Bloco");
    QVERIFY(tela.gravar());
    QCOMPARE(valorDe("select count(*) from conhecimentos"), QStringLiteral("2"));
    QVERIFY(m_perguntasSimNao.isEmpty());

    // Mesmo número e tipo: "Não" (o padrão) não grava; "Sim" substitui.
    tela.lista("TIPO_CONHECIMENTO")->setEditText("Formulário");
    tela.caixa("HORA")->setText("08:00");
    // The overwrite question is asked once. "No" leaves the existing row alone (HORA still NULL),
    // while "yes" updates it in place and keeps the count at 2.
    m_respostasSimNao = {false};
    QVERIFY(!tela.gravar());
    QCOMPARE(m_perguntasSimNao, QStringList{"Conhecimento Já Existe! Substituir ?"});
    QCOMPARE(valorDe("select HORA from conhecimentos where TIPO_CONHECIMENTO='Formulário'"), QStringLiteral("NULL"));
    m_respostasSimNao = {true};
    QVERIFY(tela.gravar());
    QCOMPARE(valorDe("select count(*) from conhecimentos"), QStringLiteral("2"));
    QCOMPARE(valorDe("select HORA from conhecimentos where TIPO_CONHECIMENTO='Formulário'"), QStringLiteral("08:00"));
    QVERIFY(m_amb.mensagens.isEmpty());
}

// "Histórico" abre a janela "Auditoria" no conhecimento gravado com o número
// e o tipo da tela; sem conhecimento gravado, avisa e não abre nada.
void TstConhecimentos::historicoDoConhecimento()
{
    QSqlQuery q = Dados()->QManut();
    QVERIFY_SQL(q, exec("delete from conhecimentos"));
    BancoTeste::NavegacaoAuditoria navegacao;
    TFConhecimento tela;
    preencheValidos(tela);
    // A number typed on the screen but not yet saved makes the history button warn instead of
    // opening a window.
    tela.caixa(kNumero)->setText("21");
    QCOMPARE(tela.botaoHistorico()->text(), QStringLiteral("&Histórico"));
    tela.botaoHistorico()->click();
    QVERIFY(!navegacao.janela);
    QCOMPARE(m_amb.mensagens, QStringList{"ATENÇÃO|Grave o registro antes de ver o histórico!"});
    m_amb.mensagens.clear();

    m_numero = QStringLiteral("21");
    QVERIFY(tela.gravar());
    // After these saves, number 21 exists as both Formulário and Bloco, and the Formulário row was
    // updated. The history must follow that row's id only, with its insert first and the
    // TOTAL_PRESTACAO change last.
    tela.lista("TIPO_CONHECIMENTO")->setEditText("Bloco"); // outro conhecimento com o mesmo número
    QVERIFY(tela.gravar());
    tela.lista("TIPO_CONHECIMENTO")->setEditText("Formulário");
    tela.caixa("TOTAL_PRESTACAO")->setText("80");
    m_respostasSimNao = {true};
    QVERIFY(tela.gravar());
    const QString id = valorDe("select ID_CONHECIMENTO from conhecimentos where CONHECIMENTO=21 "
                               "and TIPO_CONHECIMENTO='Formulário'");
    tela.botaoHistorico()->click();
    QVERIFY(navegacao.janela);
    QCOMPARE(navegacao.janela->filtro().tabela, QStringLiteral("conhecimentos"));
    QCOMPARE(navegacao.janela->filtro().chave, id);
    const QVector<trilha::Evento>& eventos = navegacao.janela->eventos();
    QVERIFY(!eventos.isEmpty());
    for (const trilha::Evento& e : eventos)
        QCOMPARE(e.chave, id);
    QCOMPARE(eventos.first().acao, QStringLiteral("I"));
    QVERIFY(eventos.last().depois.contains(QStringLiteral("TOTAL_PRESTACAO")));
    QVERIFY(m_amb.mensagens.isEmpty());
}

void TstConhecimentos::gravacaoSemNadaPendente_data()
{
    // An empty optional simulates cancelling the number prompt. That case and the empty number
    // fail without any message.
    QTest::addColumn<std::optional<QString>>("numero");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("cancelar a caixa do número") << std::optional<QString>() << "" << "" << "";
    QTest::newRow("número vazio") << std::optional<QString>("") << "" << "" << "";
    QTest::newRow("número não inteiro") << std::optional<QString>("15A") << "" << ""
                                        << "ERRO|'15A' não é um número de conhecimento válido.";
    QTest::newRow("peso inválido") << std::optional<QString>("16") << "PESO" << "muito"
                                   << "ERRO|Peso (Kg): 'muito' não é um valor válido.";
    QTest::newRow("data impossível") << std::optional<QString>("16") << "DATA" << "31/02/2026"
                                     << "ERRO|Data Emis.: '31/02/2026' não é um valor válido.";
    // An oversized route id makes the server refuse the write. No particular message is expected,
    // only that nothing is left pending.
    QTest::newRow("recusa do servidor") << std::optional<QString>("16") << "ID_ROTA" << "99999999999" << "";
}

void TstConhecimentos::gravacaoSemNadaPendente()
{
    QFETCH(std::optional<QString>, numero);
    QFETCH(QString, campo);
    QFETCH(QString, valor);
    QFETCH(QString, mensagem);
    const QString antes = valorDe("select count(*) from conhecimentos");
    TFConhecimento tela;
    preencheValidos(tela);
    // 77 sits in the screen's number field, yet no row with 77 may appear after any failure.
    tela.caixa(kNumero)->setText("77");
    if (!campo.isEmpty())
        tela.caixa(campo)->setText(valor);
    m_numero = numero;
    QVERIFY(!tela.gravar());
    if (!mensagem.isEmpty())
        QCOMPARE(m_amb.mensagens, QStringList{mensagem});
    ClientDataSet* cd = Dados()->cd("Conhecimento");
    // After a failed save the shared dataset is not left in edit mode.
    QVERIFY(!cd->emEdicao());
    QCOMPARE(valorDe("select count(*) from conhecimentos"), antes);
    QCOMPARE(valorDe("select count(*) from conhecimentos where CONHECIMENTO=77"), QStringLiteral("0"));
}

void TstConhecimentos::impressaoSemTrabalhoNaoGrava()
{
    const QString antes = valorDe("select count(*) from conhecimentos");
    TFConhecimento tela;
    preencheValidos(tela);
    tela.impressora().PrinterPort = m_dir.filePath("forma.prn");
    // An invalid merchandise value stops printing before anything is printed, before the save
    // question and before any insert.
    tela.caixa("VALOR_MERC")->setText("DOZE MIL");
    m_respostasSimNao = {true};
    m_numero = QStringLiteral("50");
    tela.imprimir();
    QCOMPARE(m_amb.mensagens, QStringList{"ERRO|'DOZE MIL' não é um valor válido."});
    QVERIFY(!tela.impressora().Imprimindo());
    QVERIFY(tela.impressora().PageHeader);
    QVERIFY(m_perguntasSimNao.isEmpty());
    QCOMPARE(valorDe("select count(*) from conhecimentos"), antes);

    // Valor corrigido: imprime na prévia e pergunta se grava; sem o direito de incluir, nem pergunta.
    tela.caixa("VALOR_MERC")->setText("12500");
    tela.imprimir();
    QCOMPARE(m_perguntasSimNao, QStringList{"Deseja Gravar o Conhecimento ?"});
    QVERIFY(tela.impressora().Previa());
    QCOMPARE(tela.impressora().Previa()->textoLimpo.value(18).mid(83, 9), QStringLiteral("12.500,00"));
    QCOMPARE(valorDe("select count(*) from conhecimentos where CONHECIMENTO=50"), QStringLiteral("1"));
    // Without the include right, printing no longer asks whether to save.
    direitos({{"Conhecimentos - Incluir", "N"}});
    m_perguntasSimNao.clear();
    tela.imprimir();
    QVERIFY(m_perguntasSimNao.isEmpty());
}

void TstConhecimentos::blocoSoPerguntaGravar()
{
    TFConhecimento tela;
    preencheValidos(tela);
    // For the Municipal type, imprimir asks through the environment's question (title, type,
    // number) instead of the yes/no responder. It shows no preview and saves on "yes".
    tela.lista("TIPO_CONHECIMENTO")->setEditText("Municipal");
    tela.caixa(kNumero)->setText("88");
    m_amb.resposta = true;
    m_numero = QStringLiteral("88");
    tela.imprimir();
    QCOMPARE(m_amb.pergunta, (QStringList{"Gravar o Conhecimento?", "Municipal", "88"}));
    QVERIFY(!tela.impressora().Previa());
    QCOMPARE(valorDe("select count(*) from conhecimentos where CONHECIMENTO=88 and TIPO_CONHECIMENTO='Municipal'"),
             QStringLiteral("1"));
    // The environment's default answer is restored so later slots are not answered "yes".
    m_amb.resposta = false;
}

void TstConhecimentos::coresDasLinhas_data()
{
    QTest::addColumn<QString>("efetivado");
    QTest::addColumn<QString>("pago");
    QTest::addColumn<QString>("anulado");
    QTest::addColumn<QColor>("fundo");
    QTest::addColumn<QColor>("texto");
    // With no marks, both colours are the invalid QColor.
    QTest::newRow("nenhuma") << "" << "N" << "" << QColor() << QColor();
    QTest::newRow("efetivado") << "S" << "" << "" << QColor(64, 181, 105) << QColor(Qt::white);
    QTest::newRow("efetivado e pago") << "S" << "S" << "" << QColor(171, 220, 243) << QColor(Qt::black);
    // Anulado takes precedence: pago plus anulado gives red on white.
    QTest::newRow("pago e anulado") << "" << "S" << "S" << QColor(Qt::red) << QColor(Qt::white);
}

void TstConhecimentos::coresDasLinhas()
{
    QFETCH(QString, efetivado);
    QFETCH(QString, pago);
    QFETCH(QString, anulado);
    QFETCH(QColor, fundo);
    QFETCH(QColor, texto);
    const CoresLinha c = coresDaLinha(efetivado, pago, anulado);
    QCOMPARE(c.fundo, fundo);
    QCOMPARE(c.texto, texto);
}

void TstConhecimentos::quitacaoNaGrade()
{
    QSqlQuery q = Dados()->QManut();
    QVERIFY_SQL(q, exec("delete from conhecimentos"));
    // One row dated today, so any date filter keeps it.
    QVERIFY_SQL(q, exec("insert into conhecimentos (ID_CONHECIMENTO, CONHECIMENTO, TIPO_CONHECIMENTO, DATA, TOTAL_PRESTACAO) "
                        "values (1, 10, 'Formulário', CURDATE(), 1000)"));
    TFConsConhecimentos consulta(nullptr);
    consulta.show();
    QVERIFY(QTest::qWaitForWindowExposed(&consulta));
    ModeloConsultaConhecimentos* m = consulta.modelo();
    QCOMPARE(m->rowCount(), 1);
    const QModelIndex pago = m->index(0, m->secaoDe("PAGO"));
    QVERIFY(m->flags(pago) & Qt::ItemIsUserCheckable);
    // Checking PAGO writes 'S' and copies TOTAL_PRESTACAO (1000) into VALOR_PAGO. Unchecking
    // clears VALOR_PAGO to NULL.
    QVERIFY(m->setData(pago, Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(valorDe("select PAGO from conhecimentos"), QStringLiteral("S"));
    QCOMPARE(valorDe("select VALOR_PAGO from conhecimentos"), QStringLiteral("1000"));
    QCOMPARE(m->data(pago, Qt::BackgroundRole).value<QColor>(), QColor(171, 220, 243));
    QVERIFY(m->setData(pago, Qt::Unchecked, Qt::CheckStateRole));
    QCOMPARE(valorDe("select VALOR_PAGO from conhecimentos"), QStringLiteral("NULL"));
    const QModelIndex contra = m->index(0, m->secaoDe("CONTRA_CTRC"));
    QVERIFY(m->setData(contra, Qt::Checked, Qt::CheckStateRole));
    QVERIFY(m->setData(contra, Qt::Unchecked, Qt::CheckStateRole));
    // Unchecking CONTRA_CTRC stores 'N', not NULL.
    QCOMPARE(valorDe("select CONTRA_CTRC from conhecimentos"), QStringLiteral("N"));

    // Linha incluída na grade recebe o próximo código ao ser gravada.
    consulta.incluirLinha();
    // The new grid row gets ID_CONHECIMENTO 2, the next after 1, when its number is first written.
    QVERIFY(m->setData(m->index(1, m->secaoDe("CONHECIMENTO")), "11", Qt::EditRole));
    QCOMPARE(valorDe("select ID_CONHECIMENTO from conhecimentos where CONHECIMENTO=11"), QStringLiteral("2"));

    // "Mostrar Sem Data" desmarcado esconde a linha sem data.
    consulta.mostrarSemData()->setChecked(false);
    // The new row has no date, so it disappears only while "Mostrar Sem Data" is unchecked.
    QVERIFY(consulta.filtrar());
    QCOMPARE(m->rowCount(), 1);
    consulta.mostrarSemData()->setChecked(true);
    QVERIFY(consulta.filtrar());
    QCOMPARE(m->rowCount(), 2);
    consulta.accept();
}

void TstConhecimentos::direitoDeQuitacao()
{
    // With the right to edit conhecimentos but not payments, only the payment columns become
    // read-only. EFETIVADO stays checkable and delete stays enabled.
    direitos({{"Conhecimentos", "S"}, {"Quitação CTRC", "N"}});
    TFConsConhecimentos consulta(nullptr);
    ModeloConsultaConhecimentos* m = consulta.modelo();
    QVERIFY(consulta.todos());
    QVERIFY(m->rowCount() > 0);
    for (const char* coluna : {"PAGO", "DATA_PAGAMENTO", "VALOR_PAGO"}) {
        const Qt::ItemFlags f = m->flags(m->index(0, m->secaoDe(coluna)));
        QVERIFY2(!(f & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)), coluna);
    }
    QVERIFY(!m->setData(m->index(0, m->secaoDe("PAGO")), Qt::Checked, Qt::CheckStateRole));
    QVERIFY(m->flags(m->index(0, m->secaoDe("EFETIVADO"))) & Qt::ItemIsUserCheckable);
    QVERIFY(consulta.botaoExcluir()->isEnabled());

    // Without the edit right, the grid and the reprint, delete and overdue buttons are all
    // disabled.
    direitos({{"Conhecimentos", "N"}});
    TFConsConhecimentos leitura(nullptr);
    QVERIFY(leitura.todos());
    QVERIFY(!(leitura.modelo()->flags(leitura.modelo()->index(0, 2)) & Qt::ItemIsUserCheckable));
    QVERIFY(!leitura.botaoReimpressao()->isEnabled());
    QVERIFY(!leitura.botaoExcluir()->isEnabled());
    QVERIFY(!leitura.botaoAtrasados()->isEnabled());
}

void TstConhecimentos::reimpressao()
{
    QSqlQuery q = Dados()->QManut();
    QVERIFY_SQL(q, exec("delete from conhecimentos"));
    // A saved row whose values are checked after reprint copies the grid's current row into the
    // screen passed as parent.
    QVERIFY_SQL(q, exec("insert into conhecimentos (ID_CONHECIMENTO, CONHECIMENTO, TIPO_CONHECIMENTO, ID_REMETENTE, "
                        "ID_TIPO_CARGA, TIPO_FRETE, REDE_FRETE, DESPACHO, PEDAGIO, TOTAL_PRESTACAO, OBS, DATA) values "
                        "(1, 42, 'Bloco', 1, 2, 'A PAGAR', 'PAGO', 0, 55.1, 1234.5, 'LINHA 1\nLINHA 2', '2026-03-05')"));
    TFConhecimento tela;
    TFConsConhecimentos consulta(&tela);
    QVERIFY(consulta.todos());
    consulta.reimpressao();
    const Ficha f = tela.ficha();
    QCOMPARE(f.valor(kNumero), QStringLiteral("42"));
    QCOMPARE(f.valor("TIPO_CONHECIMENTO"), QStringLiteral("Bloco"));
    QCOMPARE(f.valor("ID_TIPO_CARGA"), QStringLiteral("2"));
    QCOMPARE(tela.descricaoGrupo()->text(), QStringLiteral("LATICINIOS"));
    // "A PAGAR" marks the to-pay box. REDE_FRETE 'PAGO' marks the network box, DESPACHO 0 shows as
    // empty and the toll 55.1 shows as "55,10".
    QCOMPARE(f.valor(kMarcaAPagar), QStringLiteral("X"));
    QCOMPARE(f.valor(kMarcaPago), QString());
    QCOMPARE(f.valor(kRedePago), QStringLiteral("X"));
    QCOMPARE(f.valor("DESPACHO"), QString());
    QCOMPARE(f.valor("PEDAGIO"), QStringLiteral("55,10"));
    QCOMPARE(f.valor("DATA"), QStringLiteral("05/03/2026"));
    // The multi-line OBS is split into one remark per line.
    QCOMPARE(f.obs(), (QStringList{"LINHA 1", "LINHA 2"}));
}

void TstConhecimentos::dataDePagamento_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QDate>("data");
    // Six digits are read as ddmmyy in the 2000s, and 31/02 does not exist, so nothing is
    // returned.
    QTest::newRow("seis dígitos, 31/02 não existe") << "310211" << QDate();
    QTest::newRow("seis dígitos são 20aa") << "010311" << QDate(2011, 3, 1);
    QTest::newRow("com barras") << "01/03/2011" << QDate(2011, 3, 1);
    QTest::newRow("oito dígitos") << "29022024" << QDate(2024, 2, 29);
    // Seven digits fit neither the six-digit nor the eight-digit form and are rejected.
    QTest::newRow("tamanho errado") << "1032011" << QDate();
    QTest::newRow("letras") << "01/0a/2011" << QDate();
}

void TstConhecimentos::dataDePagamento()
{
    QFETCH(QString, texto);
    QFETCH(QDate, data);
    // value_or turns a missing result into an invalid QDate, so invalid rows compare against
    // QDate().
    QCOMPARE(leDataPagamento(texto).value_or(QDate()), data);
}

void TstConhecimentos::atrasados()
{
    QSqlQuery q = Dados()->QManut();
    QVERIFY_SQL(q, exec("delete from conhecimentos"));
    // Marcados: 1 (PAGO nulo), 2 (vazio), 3 ("N"), 4 (ATRASADO vazio). Fora: pago, anulado,
    // já atrasado, 29 dias, sem data.
    QVERIFY_SQL(q, exec("insert into conhecimentos (ID_CONHECIMENTO, CONHECIMENTO, DATA, PAGO, ANULADO, ATRASADO) values "
                        "(1, 1, CURDATE() - INTERVAL 30 DAY, NULL, NULL, NULL), "
                        "(2, 2, CURDATE() - INTERVAL 400 DAY, '', '', NULL), "
                        "(3, 3, CURDATE() - INTERVAL 31 DAY, 'N', NULL, 'N'), "
                        "(4, 4, CURDATE() - INTERVAL 31 DAY, NULL, NULL, ''), "
                        "(5, 5, CURDATE() - INTERVAL 31 DAY, 'S', NULL, NULL), "
                        "(6, 6, CURDATE() - INTERVAL 31 DAY, NULL, 'S', NULL), "
                        "(7, 7, CURDATE() - INTERVAL 31 DAY, NULL, NULL, 'S'), "
                        "(8, 8, CURDATE() - INTERVAL 29 DAY, NULL, NULL, NULL), "
                        "(9, 9, NULL, NULL, NULL, NULL)"));
    TFConsConhecimentos consulta(nullptr);
    // A day count that is not a number shows an error and updates nothing, leaving only row 7's
    // existing mark.
    m_numero = QStringLiteral("trinta");
    consulta.atualizarAtrasados();
    QCOMPARE(m_amb.mensagens, QStringList{"ERRO|'trinta' não é um número de dias válido."});
    QCOMPARE(valorDe("select count(*) from conhecimentos where ATRASADO='S'"), QStringLiteral("1"));
    // Cancelling the prompt also changes nothing.
    m_numero.reset();
    consulta.atualizarAtrasados();
    QCOMPARE(valorDe("select count(*) from conhecimentos where ATRASADO='S'"), QStringLiteral("1"));
    m_amb.mensagens.clear();
    // With 30 days, rows 1 to 4 are marked (row 1 at exactly 30 days counts, row 8 at 29 does
    // not), giving 4 updates. Row 7 was already marked.
    m_numero = QStringLiteral("30");
    consulta.atualizarAtrasados();
    QCOMPARE(m_amb.mensagens, QStringList{"ATENÇÃO|4 Lançamentos Atualizados!"});
    QCOMPARE(valorDe("select group_concat(ID_CONHECIMENTO order by 1) from conhecimentos where ATRASADO='S'"),
             QStringLiteral("1,2,3,4,7"));
}

void TstConhecimentos::geracaoPorRota()
{
    QSqlQuery q = Dados()->QManut();
    QVERIFY_SQL(q, exec("delete from lancamentos"));
    // All rows carry ORIGEM and DESTINO from the seeded routes. Row 7 falls in December, outside
    // the period set below.
    QVERIFY_SQL(q, exec(
        "insert into lancamentos (ID_LANCAMENTO, ID_TRANSPORTADOR, PLACA_FRETE, DATA_LANCAMENTO, DATA_REFERENCIA, ID_ROTA,"
        " ORIGEM, DESTINO, NOTA_FISCAL, VALOR_TRANSP, PEDAGIO_TRANSP, KM_CLIENTE, IND_CONSIDERAR, IND_DESCONTO) values "
        "(1, 1, 'ABC1234', '2026-11-03', '2026-11-03', 1, 'CURITIBA', 'SANTOS', '10', 500.1, 50, 400, 'N', NULL), "
        "(2, 1, 'DEF5678', '2026-11-04', '2026-11-04', 1, 'CURITIBA', 'SANTOS', '', 299.9, 30, 400, NULL, ''), "
        "(3, 1, 'ABC1234', '2026-11-05', '2026-11-05', 1, 'CURITIBA', 'SANTOS', '11', 100, 0, 400, 'S', NULL), "
        "(4, 1, 'ZZZ9999', '2026-11-05', '2026-11-05', 1, 'CURITIBA', 'SANTOS', '12', 100, 0, 400, NULL, NULL), "
        "(5, 2, 'ABC1234', '2026-11-05', '2026-11-05', 1, 'CURITIBA', 'SANTOS', '13', 100, 0, 400, NULL, NULL), "
        "(6, 1, 'ABC1234', '2026-11-06', '2026-11-06', 3, 'SANTOS', 'CURITIBA', NULL, 500, 20, 410, NULL, NULL), "
        "(7, 1, 'ABC1234', '2026-12-06', '2026-12-06', 3, 'SANTOS', 'CURITIBA', NULL, 500, 20, 410, NULL, NULL)"));
    TRelPorRota rel;
    rel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rel));
    rel.periodo()->inicial->setText("01/11/2026");
    rel.periodo()->final->setText("30/11/2026");
    rel.transportador()->combo->defineValor("1");
    // All three seeded clients are offered.
    QVERIFY(rel.clientes()->rowCount() == 3);
    rel.adicionaTodos();
    // Adding all a second time still leaves 3 selected, so selections do not duplicate.
    rel.adicionaTodos();
    QCOMPARE(rel.selecionados()->rowCount(), 3);
    QVERIFY(rel.conhecimentos());
    QVERIFY(rel.listaGerados());
    const auto& g = rel.listaGerados()->gerados();
    QCOMPARE(g.size(), 2);
    QCOMPARE(g[0].rota, 1);
    // Route 1 adds only rows 1 and 2: 500.1 + 299.9 = 800 of freight and 50 + 30 = 80 of toll.
    // With 12% ICMS, (800 + 80) / 0.88 = 1000, and the quantity is 2 × 400 km.
    QCOMPARE(g[0].frete, 800.0);
    QCOMPARE(g[0].pedagio, 80.0);
    QCOMPARE(formataValor(g[0].total), QStringLiteral("1.000,00"));
    QCOMPARE(g[0].quantidade, 800.0);
    QCOMPARE(g[0].obs1, QStringLiteral("NF: 10"));
    QCOMPARE(g[0].icms, QStringLiteral("12"));
    QCOMPARE(g[0].remetente.value(0), kNome50);
    QCOMPARE(g[0].destinatario.value(0), QStringLiteral("LATICINIOS BETA SA"));
    QCOMPARE(g[0].notaFiscal, QStringLiteral("DIVERSAS"));
    QCOMPARE(g[0].obs6, QStringLiteral("5352"));
    // Route 3 has no ICMS rate, so it is exempt and its total is simply 500 + 20 = 520.
    QCOMPARE(g[1].rota, 3);
    QCOMPARE(g[1].obs1, QString());
    QCOMPARE(g[1].icms, kIsento);
    QCOMPARE(formataValor(g[1].total), QStringLiteral("520,00"));

    // A lista abre cada conhecimento em modo gerado, com o total por dentro sobre o frete.
    TFConhecimento* aberta = nullptr;
    TFMostraConhecimentos::defineObservadorAbertura([&](TFConhecimento* t) { aberta = t; });
    rel.listaGerados()->grade()->setCurrentCell(0, 0);
    rel.listaGerados()->imprimir();
    QVERIFY(aberta);
    QVERIFY(aberta->modoGerado());
    const Ficha f = aberta->ficha();
    // In generated mode the screen takes the freight without the toll, so its total is 800 / 0.88
    // = 909.09, of which 109.09 is ICMS.
    QCOMPARE(f.valor("FRETE_VALOR"), QStringLiteral("800,00"));
    QCOMPARE(f.valor("PEDAGIO"), QString());
    QCOMPARE(f.valor("TOTAL_PRESTACAO"), QStringLiteral("909,09"));
    QCOMPARE(f.valor("VALOR_ICMS"), QStringLiteral("109,09"));
    QCOMPARE(f.valor("REM_NOME"), kNome50.left(40));
    aberta->imprimir();
    // Printing the generated screen still requires a vehicle type, which generation does not fill.
    QCOMPARE(m_amb.mensagens, QStringList{"ATENÇÃO|Informe o Tipo de Veículo!"});
    // The observer only hands out the opened screen, and the slot deletes it itself.
    delete aberta;
    TFMostraConhecimentos::defineObservadorAbertura(nullptr);

    // "Gerar": uma página por rota, cabeçalho com o transportador digitado e totais em ponto fixo.
    rel::Documento doc;
    // The report document is captured instead of being shown, and the destination is reset right
    // after generating.
    TRelatorioBase::defineDestinoPrevia([&doc](const rel::Documento& d, TRelatorioBase*) { doc = d; });
    QVERIFY(rel.gerar());
    TRelatorioBase::defineDestinoPrevia(nullptr);
    QCOMPARE(doc.paginas.size(), 2);
    const QStringList pagina1 = doc.paginas[0].textos();
    QVERIFY(pagina1.contains("TRANSP UM"));
    QVERIFY(pagina1.contains("Recebimento e Controle de Pedágios"));
    QVERIFY(pagina1.contains(kNome50));
    // The first page lists the route 1 totals: freight 800,00, toll 80,00 and 800 km.
    QVERIFY2(pagina1.contains("800,00") && pagina1.contains("80,00") && pagina1.contains("800"), qPrintable(pagina1.join('|')));
    const QStringList pagina2 = doc.paginas[1].textos();
    QVERIFY2(pagina2.contains("1.300,00") && pagina2.contains("1210"), qPrintable(pagina2.join('|')));

    // Fechar o relatório fecha a lista junto.
    QPointer<TFMostraConhecimentos> lista = rel.listaGerados();
    // Closing the report also destroys its generated list. QTRY waits for the deferred deletion to
    // null the QPointer.
    rel.close();
    QTRY_VERIFY(!lista);
}

void TstConhecimentos::porRotaRecusas()
{
    TRelPorRota rel;
    rel.periodo()->inicial->setText("01/11/2026");
    rel.periodo()->final->setText("30/11/2026");
    // "1x" is not a valid transporter, so generation is refused with the transporter warning.
    rel.transportador()->combo->defineValor("1x");
    QVERIFY(!rel.conhecimentos());
    QCOMPARE(m_amb.mensagens, QStringList{"ATENÇÃO|Informe o Transportador!"});
    rel.transportador()->combo->defineValor("1");
    m_amb.mensagens.clear();
    // With a valid transporter but no clients selected, the second refusal asks for a client.
    QVERIFY(!rel.conhecimentos());
    QCOMPARE(m_amb.mensagens, QStringList{"ATENÇÃO|Selecione o Cliente!"});
}

QTEST_MAIN(TstConhecimentos)
#include "tst_conhecimentos.moc"
