// Digitação só pelo teclado nas telas de cadastro: ordem de Enter/Tab, máscaras
// recusadas antes da gravação, foco e seleção depois de uma recusa, usos na exclusão.
#include "core/DadosTabelas.h"
#include "core/Funcoes.h"
#include "registers/CadastrosSimples.h"
#include "ui/CaixaPesquisa.h"
#include "ui/GradeEdicao.h"
#include "registers/TelaClientes.h"
#include "registers/PrecificacaoRotas.h"
#include "registers/TelaMotoristas.h"
#include "registers/TelaRotas.h"
#include "registers/TelaSaldosCartoes.h"
#include "registers/TelaAtualizaTabelas.h"
#include "registers/TelaTabelas.h"
#include "registers/TelaTaloes.h"
#include "registers/TelaVeiculos.h"
#include "schema/DefinicaoTabelas.h"
#include "tests/AmbienteTelas.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

// QtTest runs each private slot as a test in declaration order; initTestCase and cleanupTestCase
// run once around them all, init runs before every test, and each *_data slot feeds rows to the
// slot of the same name.
class TstTeclado : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void ordemDoFoco_data();
    void ordemDoFoco();
    void gradeDeFolhasSegueParaGravar();
    void tabelaPreenchidaPeloTeclado();
    void rotaPreenchidaPeloTeclado();
    void mascaras_data();
    void mascaras();
    void recusaFocaESelecionaCampo();
    void maiorValorCabeNoEditor();
    void colunaMostraOMaiorValor_data();
    void colunaMostraOMaiorValor();
    void dataRecusadaDizQualDelas();
    void listaMantemOrdemAoIncluir();
    void textoPelaAcessibilidadeEGravado();
    void exclusaoAvisaOndeEUsado();
    void pesquisaAbreNoValorAtual();

private:
    // Helpers below use QVERIFY/QCOMPARE, which on failure return only from the helper itself, so
    // callers that must stop check QTest::currentTestFailed.
    void executa(const QString& sql);
    QVariant valor(const QString& sql);
    static QString nomeDoFoco();
    static QLineEdit* caixa(TCadastro& tela, const char* coluna);
    static bool mostra(QWidget& tela);
    static void digitaESegue(const QString& campo, const QString& texto, int tecla = Qt::Key_Return);

    // Shared test environment; the two references below alias its members and are declared after
    // it so they bind to an already constructed object.
    BancoTeste::AmbienteTelas m_amb;
    std::unique_ptr<TDados>& m_dados = m_amb.dados;
    QStringList& m_mensagens = m_amb.mensagens;
};

void TstTeclado::initTestCase()
{
    RF_REQUER_SERVIDOR();
    QString erro;
    // Starts the environment under the name "teclado"; on failure the returned error text becomes
    // the failure message.
    QVERIFY2(m_amb.inicia(QStringLiteral("teclado"), &erro), qPrintable(erro));
    // From here on, every TCadastro that asks its modification reader gets "S".
    TCadastro::defineLeitorModificacao([] { return QStringLiteral("S"); });
}

void TstTeclado::cleanupTestCase()
{
    m_amb.encerra();
}

void TstTeclado::init()
{
    // Without a started environment there is no connection, so nothing can be cleaned.
    if (!m_dados)
        return;
    // Cancels pending edits and closes every dataset so each test opens its screens on fresh data.
    for (ClientDataSet* cd : m_dados->todos()) {
        cd->cancel();
        cd->close();
    }
    // Rows that hold ID_MOTORISTA, ID_CLIENTE or ID_TABELA (lancamentos to rotas) are deleted
    // before the motoristas, tabelas and clientes they point to.
    for (const char* t : {"lancamentos", "conhecimentos", "lcto_caixa", "lcto_acertos", "taloes_folhas", "taloes", "rotas", "tabelas", "saldos_cartoes", "veiculos", "motoristas", "usuarios", "clientes"})
        executa(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    // Tests compare the message count, so it must start at zero.
    m_mensagens.clear();
}

void TstTeclado::executa(const QString& sql)
{
    QSqlQuery q = m_dados->QManut();
    // A failed statement fails the current test but only returns from this helper.
    QVERIFY_SQL(q, exec(sql));
}

// Returns the first column of the first row; a failed query or empty result gives the text "<sem
// linha>", so a comparison fails with a readable value instead of an empty one.
QVariant TstTeclado::valor(const QString& sql)
{
    QSqlQuery q = m_dados->QManut();
    if (!q.exec(sql) || !q.next())
        return QStringLiteral("<sem linha>");
    return q.value(0);
}

// Nome do campo com o foco: o próprio widget ou o primeiro pai com nome
// (caixa de pesquisa, grupo de opções).
QString TstTeclado::nomeDoFoco()
{
    // Walks up from the focused widget; at each level a CaixaPesquisa parent wins, so focus inside
    // the ID_CLIENTE box reports "ID_CLIENTE"; otherwise the first name that is set and not Qt's
    // own "qt_" prefix is returned.
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (qobject_cast<CaixaPesquisa*>(w->parentWidget()))
            return w->parentWidget()->objectName();
        else if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            return w->objectName();
    // No focus widget, or no named ancestor, gives this marker.
    return QStringLiteral("<nenhum>");
}

QLineEdit* TstTeclado::caixa(TCadastro& tela, const char* coluna)
{
    // The editor's focus target, or null when that target is not a QLineEdit.
    return qobject_cast<QLineEdit*>(tela.editor(QLatin1String(coluna))->alvoFoco());
}

void TstTeclado::ordemDoFoco_data()
{
    // Each row names the screen, the field holding focus, the key pressed and the field expected
    // to hold focus afterwards; rows leaving a memo field use Tab.
    QTest::addColumn<QString>("tela");
    QTest::addColumn<QString>("de");
    QTest::addColumn<int>("tecla");
    QTest::addColumn<QString>("para");
    const int enter = Qt::Key_Return, tab = Qt::Key_Tab;
    QTest::newRow("tabelas: descrição, Enter") << "tabelas" << "DESCRICAO" << enter << "SIMPLES_TRANSP";
    QTest::newRow("tabelas: descrição, Tab") << "tabelas" << "DESCRICAO" << tab << "SIMPLES_TRANSP";
    QTest::newRow("tabelas: taxa na linha") << "tabelas" << "SIMPLES_TRANSP" << enter << "SIMPRES_MOTOR";
    QTest::newRow("tabelas: fim da linha") << "tabelas" << "PERC_SIMPLES" << enter << "TRUCADA_TRANSP";
    QTest::newRow("tabelas: última taxa") << "tabelas" << "PERC_VAND" << enter << "OBSERVACOES";
    QTest::newRow("tabelas: memo, Tab") << "tabelas" << "OBSERVACOES" << tab << "Gravar";
    QTest::newRow("rotas: tabela") << "rotas" << "ID_TABELA" << enter << "FRETE_SIMPLES_TRANSP";
    QTest::newRow("rotas: último pedágio") << "rotas" << "PEDAGIO_VAND" << enter << "OBS_CONHECIMENTO";
    QTest::newRow("rotas: obs. conhecimento") << "rotas" << "OBS_CONHECIMENTO" << enter << "OBSERVACAO";
    QTest::newRow("rotas: observações, Tab") << "rotas" << "OBSERVACAO" << tab << "TIPO_FRETE";
    QTest::newRow("rotas: frete, Tab") << "rotas" << "TIPO_FRETE" << tab << "IMPRIME_PEDAGIO";
    QTest::newRow("rotas: pedágio") << "rotas" << "IMPRIME_PEDAGIO" << enter << "Gravar";
    // Tab from the client search box must skip its button and land on ORIGEM.
    QTest::newRow("rotas: cliente sem parar no botão") << "rotas" << "ID_CLIENTE" << tab << "ORIGEM";
    QTest::newRow("talões: final") << "taloes" << "NUMERO_FINAL" << enter << "GradeFolhas";
}

void TstTeclado::ordemDoFoco()
{
    QFETCH(QString, tela);
    QFETCH(QString, de);
    QFETCH(int, tecla);
    QFETCH(QString, para);
    std::unique_ptr<TCadastro> t;
    // Any screen name other than "tabelas" or "rotas" builds the talões screen.
    if (tela == QLatin1String("tabelas"))
        t = std::make_unique<TCadTabelas>();
    else if (tela == QLatin1String("rotas"))
        t = std::make_unique<TCadRotas>();
    else
        t = std::make_unique<TCadTaloes>();
    QVERIFY(mostra(*t));
    // Focus order is checked on a new record, as in data entry.
    t->incluir();
    t->editor(de)->alvoFoco()->setFocus();
    // Confirms the starting point first, so a failure in the second compare is about the key's
    // move and not about setFocus.
    QCOMPARE(nomeDoFoco(), de);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(tecla));
    QCOMPARE(nomeDoFoco(), para);
    // Drops the pending insert; the screen itself is destroyed when t leaves scope.
    t->cancelar();
}

void TstTeclado::gradeDeFolhasSegueParaGravar()
{
    TCadTaloes tela;
    QVERIFY(mostra(tela));
    tela.incluir();
    QTest::keyClicks(caixa(tela, "RESPONSAVEL"), QStringLiteral("Carlos"));
    QTest::keyClick(caixa(tela, "RESPONSAVEL"), Qt::Key_Return);
    // These fill the three fields after RESPONSAVEL in Enter order, which the final query shows
    // are BANCO, NUMERO_INICIAL and NUMERO_FINAL.
    for (const char* texto : {"Banrisul", "101", "103"}) {
        QTest::keyClicks(QApplication::focusWidget(), QLatin1String(texto));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    auto* grade = tela.findChild<GradeEdicao*>(QStringLiteral("GradeFolhas"));
    QCOMPARE(QApplication::focusWidget(), grade);
    // Numbers 101 to 103 inclusive give 103 - 101 + 1 = 3 sheet rows.
    QCOMPARE(grade->model()->rowCount(), 3);

    // Enter anda pela linha; na última célula da última linha sai da grade.
    grade->setCurrentIndex(grade->model()->index(0, 0));
    QTest::keyClick(grade, Qt::Key_Return);
    QCOMPARE(grade->currentIndex(), grade->model()->index(0, 1));
    QCOMPARE(QApplication::focusWidget(), grade);
    grade->setCurrentIndex(grade->model()->index(2, grade->model()->columnCount() - 1));
    QTest::keyClick(grade, Qt::Key_Return);
    QCOMPARE(nomeDoFoco(), QStringLiteral("Gravar"));
    // Space presses the focused Gravar button, keeping the whole path keyboard-only.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(valor("SELECT CONCAT(RESPONSAVEL,'|',BANCO,'|',NUMERO_INICIAL,'|',NUMERO_FINAL) FROM taloes").toString(),
             QStringLiteral("Carlos|Banrisul|101|103"));
}

// Tela mostrada e ativa, sem se apagar ao fechar (vive na pilha do teste).
bool TstTeclado::mostra(QWidget& tela)
{
    tela.setAttribute(Qt::WA_DeleteOnClose, false);
    tela.show();
    // Fails when the window does not become active in time; key clicks need an active window to
    // reach the focused widget.
    return QTest::qWaitForWindowActive(&tela);
}

// Confere que o foco está no campo, digita o texto e tecla para seguir.
void TstTeclado::digitaESegue(const QString& campo, const QString& texto, int tecla)
{
    // On a wrong field this returns early without typing; loops in the callers then check
    // QTest::currentTestFailed and stop.
    QCOMPARE(nomeDoFoco(), campo);
    QTest::keyClicks(QApplication::focusWidget(), texto);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(tecla));
}

void TstTeclado::tabelaPreenchidaPeloTeclado()
{
    m_amb.resposta = false; // não reprecifica rotas
    TCadTabelas tela;
    QVERIFY(mostra(tela));
    tela.incluir();
    digitaESegue(QStringLiteral("DESCRICAO"), QStringLiteral("Soja safra"));
    // Cada classe: taxa do transportador, do motorista e percentual, todos diferentes.
    for (int i = 0; i < Precificacao::kClasses; ++i) {
        const Precificacao::ColunasClasse& c = Precificacao::colunasClasses()[size_t(i)];
        // For i = 0 this types "10,123456", "2,5" and "70"; for i = 1, "11,123456", "3,5" and
        // "71". The strings agree with the checks below only while i is a single digit.
        const QString transp = QStringLiteral("1%1,123456").arg(i), motor = QStringLiteral("%1,5").arg(i + 2),
                      perc = QStringLiteral("7%1").arg(i);
        digitaESegue(QLatin1String(c.taxaTransp), transp);
        digitaESegue(QLatin1String(c.taxaMotor), motor);
        digitaESegue(QLatin1String(c.percentual), perc);
        if (QTest::currentTestFailed())
            return;
    }
    digitaESegue(QStringLiteral("OBSERVACOES"), QStringLiteral("Vale ate abril"), Qt::Key_Tab);
    QCOMPARE(nomeDoFoco(), QStringLiteral("Gravar"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    // After saving, the pages widget is expected back on page 0.
    QCOMPARE(tela.paginas()->currentIndex(), 0);
    // Any validation warning would land in m_mensagens; the joined text is shown on failure.
    QVERIFY2(m_mensagens.isEmpty(), qPrintable(m_mensagens.join(QLatin1Char('\n'))));

    QCOMPARE(valor("SELECT CONCAT(DESCRICAO, '|', OBSERVACOES) FROM tabelas").toString(),
             QStringLiteral("Soja safra|Vale ate abril"));
    for (int i = 0; i < Precificacao::kClasses; ++i) {
        const Precificacao::ColunasClasse& c = Precificacao::colunasClasses()[size_t(i)];
        // CONCAT_WS skips NULL values, so a column left null yields fewer than three parts and the
        // size check catches it.
        const QString gravado = valor(QStringLiteral("SELECT CONCAT_WS('|', %1, %2, %3) FROM tabelas")
                                          .arg(QLatin1String(c.taxaTransp), QLatin1String(c.taxaMotor),
                                               QLatin1String(c.percentual)))
                                    .toString();
        const QStringList partes = gravado.split(QLatin1Char('|'));
        QCOMPARE(partes.size(), 3);
        // "10,123456" typed with a decimal comma must come back as 10 + 0 + 0.123456 for i = 0.
        QCOMPARE(partes[0].toDouble(), 10 + i + 0.123456);
        QCOMPARE(partes[1].toDouble(), i + 2.5);
        QCOMPARE(partes[2].toDouble(), 70.0 + i);
    }
}

void TstTeclado::rotaPreenchidaPeloTeclado()
{
    // Client 7 must exist for ID_CLIENTE, ID_LOCAL and ID_CONSIGNATARIO below to accept the typed
    // key 7.
    executa(QStringLiteral("INSERT INTO clientes (ID_CLIENTE, RAZAO) VALUES (7, 'Cooperativa')"));
    TCadRotas tela;
    QVERIFY(mostra(tela));
    tela.incluir();
    // The list is in Enter order; ID_TABELA gets an empty text, so it is left blank and Enter
    // moves on.
    const QList<QPair<const char*, const char*>> campos = {
        {"ID_CLIENTE", "7"},        {"ORIGEM", "Santa Cruz do Sul"}, {"DESTINO", "Rio Grande"},
        {"ID_LOCAL", "7"},          {"ID_CONSIGNATARIO", "7"},       {"KM_TRANSPORTADOR", "310"},
        {"KM_MOTORISTA", "305"},    {"KM_CLIENTE", "300"},           {"DIARIA_TRANSP", "150,5"},
        {"DIARIA_MOTOR", "80"},     {"INDICE_ICM", "12"},            {"ID_TABELA", ""}};
    for (const auto& [campo, texto] : campos) {
        digitaESegue(QLatin1String(campo), QString::fromUtf8(texto));
        if (QTest::currentTestFailed())
            return;
    }
    // Sem tabela, os fretes digitados valem como estão.
    for (int i = 0; i < Precificacao::kClasses; ++i) {
        const Precificacao::ColunasClasse& c = Precificacao::colunasClasses()[size_t(i)];
        // For i = 0 the freights are "1000,25" and "1000,75" and the toll "1,5"; for i = 2,
        // "3000,25", "3000,75" and "3,5".
        digitaESegue(QLatin1String(c.freteTransp), QString::number((i + 1) * 1000) + QStringLiteral(",25"));
        digitaESegue(QLatin1String(c.freteMotor), QString::number((i + 1) * 1000) + QStringLiteral(",75"));
        digitaESegue(QLatin1String(c.pedagio), QStringLiteral("%1,5").arg(i + 1));
        if (QTest::currentTestFailed())
            return;
    }
    digitaESegue(QStringLiteral("OBS_CONHECIMENTO"), QStringLiteral("Soja a granel"));
    digitaESegue(QStringLiteral("OBSERVACAO"), QStringLiteral("Descarga no porto"), Qt::Key_Tab);
    digitaESegue(QStringLiteral("TIPO_FRETE"), QStringLiteral(" "), Qt::Key_Tab);   // marca "A Pagar"
    digitaESegue(QStringLiteral("IMPRIME_PEDAGIO"), QStringLiteral(" "));           // desmarca o "S" inicial
    QCOMPARE(nomeDoFoco(), QStringLiteral("Gravar"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(tela.paginas()->currentIndex(), 0);
    QVERIFY2(m_mensagens.isEmpty(), qPrintable(m_mensagens.join(QLatin1Char('\n'))));

    // IFNULL shows "-" when ID_TABELA is NULL, proving the blank table key was saved as NULL;
    // TIPO_FRETE is expected as "A" and IMPRIME_PEDAGIO as "N".
    QCOMPARE(valor("SELECT CONCAT_WS('|', ID_CLIENTE, ORIGEM, DESTINO, ID_LOCAL, ID_CONSIGNATARIO, KM_TRANSPORTADOR + 0, "
                   "KM_MOTORISTA + 0, KM_CLIENTE + 0, DIARIA_TRANSP + 0, DIARIA_MOTOR + 0, INDICE_ICM + 0, "
                   "IFNULL(ID_TABELA, '-'), OBS_CONHECIMENTO, OBSERVACAO, TIPO_FRETE, IMPRIME_PEDAGIO) FROM rotas")
                 .toString(),
             QStringLiteral("7|Santa Cruz do Sul|Rio Grande|7|7|310|305|300|150.5|80|12|-|Soja a granel|Descarga no porto|A|N"));
    for (int i = 0; i < Precificacao::kClasses; ++i) {
        const Precificacao::ColunasClasse& c = Precificacao::colunasClasses()[size_t(i)];
        const QStringList partes = valor(QStringLiteral("SELECT CONCAT_WS('|', %1, %2, %3) FROM rotas")
                                             .arg(QLatin1String(c.freteTransp), QLatin1String(c.freteMotor),
                                                  QLatin1String(c.pedagio)))
                                       .toString()
                                       .split(QLatin1Char('|'));
        QCOMPARE(partes.size(), 3);
        QCOMPARE(partes[0].toDouble(), (i + 1) * 1000 + 0.25);
        QCOMPARE(partes[1].toDouble(), (i + 1) * 1000 + 0.75);
        QCOMPARE(partes[2].toDouble(), i + 1.5);
    }
}

void TstTeclado::mascaras_data()
{
    // Short table name, column, text typed, whether valida accepts it, and the value expected from
    // the editor (invalid QVariant for NULL).
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<bool>("aceito");
    QTest::addColumn<QVariant>("gravado");
    const QVariant nulo;
    // An untouched masked field is accepted and gives NULL, while a partly filled one is refused.
    QTest::newRow("CEP intocado") << "Cliente" << "CEP" << "" << true << nulo;
    QTest::newRow("CEP em parte") << "Cliente" << "CEP" << "90010" << false << nulo;
    QTest::newRow("CEP completo") << "Cliente" << "CEP" << "90010000" << true << QVariant("90010-000");
    QTest::newRow("CNPJ em parte") << "Cliente" << "CNPJ" << "1234567800" << false << nulo;
    QTest::newRow("CPF em parte") << "Motorista" << "CPF" << "123456" << false << nulo;
    QTest::newRow("CPF completo") << "Motorista" << "CPF" << "12345678901" << true << QVariant("123.456.789-01");
    QTest::newRow("fone intocado") << "Cliente" << "FONE" << "" << true << nulo;
    QTest::newRow("fone em parte") << "Cliente" << "FONE" << "51333" << false << nulo;
    QTest::newRow("fone fixo") << "Cliente" << "FONE" << "5133334444" << true << QVariant("(51)3333-4444");
    QTest::newRow("celular de nove dígitos") << "Cliente" << "FONE" << "51999998888" << true
                                             << QVariant("(51)99999-8888");
    // Text typed already punctuated must give the same value as bare digits.
    QTest::newRow("fone já formatado") << "Cliente" << "FONE" << "(51)99999-8888" << true
                                       << QVariant("(51)99999-8888");
    QTest::newRow("placa em parte") << "Veiculo" << "PLACA1" << "abc12" << false << nulo;
    QTest::newRow("placa em maiúsculas") << "Veiculo" << "PLACA1" << "abc1234" << true << QVariant("ABC-1234");
    QTest::newRow("UF em maiúsculas") << "Cliente" << "UF" << "rs" << true << QVariant("RS");
}

void TstTeclado::mascaras()
{
    QFETCH(QString, tabela);
    QFETCH(QString, coluna);
    QFETCH(QString, digitado);
    QFETCH(bool, aceito);
    QFETCH(QVariant, gravado);
    // Builds the editor straight from the schema, without a screen, so only the mask rules are
    // tested.
    const TabelaDef* def = definicaoPorNomeCurto(tabela);
    QVERIFY(def);
    CampoTela c;
    c.coluna = coluna;
    // Local parent, so the editor is destroyed when the test row ends.
    QWidget pai;
    auto editor = criaEditor(c, def->campo(coluna), &pai);
    auto* edit = qobject_cast<QLineEdit*>(editor->alvoFoco());
    QVERIFY(edit);
    QTest::keyClicks(edit, digitado);
    QString mensagem;
    QCOMPARE(editor->valida(&mensagem), aceito);
    if (!aceito) {
        // A refusal message must begin with the field's label, telling the user which field was
        // refused.
        QVERIFY2(mensagem.startsWith(editor->rotulo()), qPrintable(mensagem));
        return;
    }
    // Accepted input must give NULL exactly when the row expects NULL.
    QCOMPARE(editor->valor().isNull(), gravado.isNull());
    if (!gravado.isNull()) {
        QCOMPARE(editor->valor().toString(), gravado.toString());
        // O banco aceita o que o editor entrega.
        QVERIFY(textoAtendeMascara(gravado.toString(), def->campo(coluna)->mascara));
    }
}

void TstTeclado::maiorValorCabeNoEditor()
{
    // Loads 9999999999 into a rate column and a percentage column and requires the rendered text
    // plus an 8-pixel margin to fit the line edit's width.
    for (const char* coluna : {"SIMPLES_TRANSP", "PERC_SIMPLES"}) {
        CampoTela c;
        c.coluna = QLatin1String(coluna);
        QWidget pai;
        auto editor = criaEditor(c, definicaoPorNomeCurto(QStringLiteral("Tabela"))->campo(c.coluna), &pai);
        auto* edit = qobject_cast<QLineEdit*>(editor->widget());
        editor->carrega(9999999999.0);
        QVERIFY2(edit->fontMetrics().horizontalAdvance(edit->text()) + 8 <= edit->width(), qPrintable(edit->text()));
    }
}

void TstTeclado::colunaMostraOMaiorValor_data()
{
    QTest::addColumn<QString>("tela");
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("semRolar"); // a janela se alarga até a coluna aparecer inteira
    // When semRolar is true the column must also end inside the viewport, not just be wide enough.
    QTest::newRow("clientes: celular") << "TCadClientes" << "CELULAR" << "(51)99999-8888" << false;
    QTest::newRow("motoristas: celular") << "TCadMotoristas" << "CELULAR" << "(51)99999-8888" << false;
    QTest::newRow("transportadores: celular") << "TCadTransportadores" << "CELULAR" << "(51)99999-8888" << false;
    QTest::newRow("fornecedores: celular") << "TCadFornecedores" << "CELULAR" << "(51)99999-8888" << false;
    QTest::newRow("saldos: cartão") << "TCadSaldosCartoes" << "NUMERO_CARTAO" << "6033 1234 5678 9012 3456" << true;
    QTest::newRow("talões: banco") << "TCadTaloes" << "BANCO" << "BANCO DO ESTADO DO RIO GRANDE" << true;
    // An empty text leaves only the header title to be checked against the width.
    QTest::newRow("tabelas: título comprido") << "TCadTabelas" << "ST_TRANSP" << "" << false;
}

void TstTeclado::colunaMostraOMaiorValor()
{
    QFETCH(QString, tela);
    QFETCH(QString, coluna);
    QFETCH(QString, texto);
    QFETCH(bool, semRolar);
    // A fixed 1300x740 area gives every screen the same room, so widths compare across runs.
    QMdiArea area;
    area.resize(1300, 740);
    area.show();
    // Names with no fallback here, such as TCadTransportadores, rely on criaCadastroSimples; if it
    // returned null, they would fall through to TCadTabelas.
    TCadastro* t = criaCadastroSimples(tela, nullptr);
    if (!t && tela == QLatin1String("TCadClientes"))
        t = new TCadClientes;
    else if (!t && tela == QLatin1String("TCadMotoristas"))
        t = new TCadMotoristas;
    else if (!t && tela == QLatin1String("TCadSaldosCartoes"))
        t = new TCadSaldosCartoes;
    else if (!t && tela == QLatin1String("TCadTaloes"))
        t = new TCadTaloes;
    else if (!t)
        t = new TCadTabelas;
    // The sub-window takes t as child, and the stack-allocated area deletes it at the end.
    QMdiSubWindow* sub = area.addSubWindow(t);
    sub->show();
    QVERIFY(QTest::qWaitForWindowExposed(t));
    QTableView* grade = t->grade();
    // Assumes the grid model is a ModeloDataSet; the test requires a non-negative section for the
    // column.
    const int secao = static_cast<ModeloDataSet*>(grade->model())->secaoDe(coluna);
    QVERIFY(secao >= 0);
    const int largura = grade->columnWidth(secao);
    // The header title must fit the column without being cut.
    QVERIFY2(grade->horizontalHeader()->sectionSizeHint(secao) <= largura, qPrintable(QString::number(largura)));
    // The widest sample text plus a 6-pixel margin must fit the column.
    QVERIFY2(grade->fontMetrics().horizontalAdvance(texto) + 6 <= largura, qPrintable(QString::number(largura)));
    // The column's right edge must lie inside the viewport, so no horizontal scrolling is needed
    // to see it.
    if (semRolar)
        QVERIFY(grade->columnViewportPosition(secao) + largura <= grade->viewport()->width());
}

void TstTeclado::dataRecusadaDizQualDelas()
{
    TCadVeiculos tela;
    QVERIFY(mostra(tela));
    tela.incluir();
    // The first date is valid; the second becomes 31/02/2024, a day February lacks, so only it may
    // be named in the refusal.
    QTest::keyClicks(caixa(tela, "SEGTOT_DATAI"), QStringLiteral("01012024"));
    QTest::keyClicks(caixa(tela, "SEGTER_DATAF"), QStringLiteral("31022024"));
    QVERIFY(!tela.gravar());
    QCOMPARE(m_mensagens.size(), 1);
    QVERIFY2(m_mensagens.first().endsWith(QStringLiteral("|Data Final Apolice Seguro Terceiro inválida!")),
             qPrintable(m_mensagens.first()));
    // The refusal moves focus to the refused field and selects its whole formatted text.
    QCOMPARE(QApplication::focusWidget(), caixa(tela, "SEGTER_DATAF"));
    QCOMPARE(caixa(tela, "SEGTER_DATAF")->selectedText(), QStringLiteral("31/02/2024"));
    tela.cancelar();
}

void TstTeclado::recusaFocaESelecionaCampo()
{
    TCadMotoristas tela;
    QVERIFY(mostra(tela));
    tela.incluir();
    QTest::keyClicks(caixa(tela, "NOME"), QStringLiteral("Pedro Alves"));
    QTest::keyClicks(caixa(tela, "FONE"), QStringLiteral("67999887766"));
    QTest::keyClicks(caixa(tela, "CEP"), QStringLiteral("79800"));
    // Focus is put elsewhere so the test proves the refusal itself moved it to CEP.
    caixa(tela, "NOME")->setFocus();

    // Five CEP digits are incomplete, so saving is refused with a single message.
    QVERIFY(!tela.gravar());
    QCOMPARE(m_mensagens.size(), 1);
    QVERIFY2(m_mensagens.first().endsWith(QStringLiteral("|CEP inválido!")), qPrintable(m_mensagens.first()));
    QCOMPARE(QApplication::focusWidget(), caixa(tela, "CEP"));
    QVERIFY(caixa(tela, "CEP")->hasSelectedText());

    // O que se digita substitui o valor recusado; o resto não se perdeu.
    QTest::keyClicks(caixa(tela, "CEP"), QStringLiteral("79800000"));
    QVERIFY2(tela.gravar(), qPrintable(m_mensagens.join(QLatin1Char('\n'))));
    const QString onde = QStringLiteral(" FROM motoristas WHERE NOME = 'Pedro Alves'");
    // The motoristas CEP is saved as "79.800-000", a different shape from the Cliente CEP
    // "90010-000" in mascaras; FONE with 11 digits takes the nine-digit mobile shape and untouched
    // CPF stays NULL.
    QCOMPARE(valor(QStringLiteral("SELECT CEP") + onde).toString(), QStringLiteral("79.800-000"));
    QCOMPARE(valor(QStringLiteral("SELECT FONE") + onde).toString(), QStringLiteral("(67)99988-7766"));
    QVERIFY(valor(QStringLiteral("SELECT CPF IS NULL") + onde).toBool());
}

void TstTeclado::listaMantemOrdemAoIncluir()
{
    // Alfa and Gama are stored; Beta, added through the screen, must end up between them.
    executa(QStringLiteral("INSERT INTO tabelas (ID_TABELA, DESCRICAO) VALUES (1, 'Alfa'), (2, 'Gama')"));
    m_amb.resposta = false; // não reprecifica rotas
    TCadTabelas tela;
    QVERIFY(mostra(tela));
    // Sorting before the insert checks that the new row is placed in sort order, not appended.
    tela.ordenarPor(QStringLiteral("DESCRICAO"));
    tela.incluir();
    QTest::keyClicks(caixa(tela, "DESCRICAO"), QStringLiteral("Beta"));
    QVERIFY(tela.gravar());
    const QAbstractItemModel* m = tela.grade()->model();
    QStringList ordem;
    for (int r = 0; r < m->rowCount(); ++r)
        ordem << m->index(r, 1).data().toString();
    QCOMPARE(ordem, (QStringList{"Alfa", "Beta", "Gama"}));
    QCOMPARE(tela.dados()->value("DESCRICAO").toString(), QStringLiteral("Beta"));
    // After saving, both the dataset record and the grid's current row must point at Beta, at row
    // 1.
    QCOMPARE(tela.grade()->currentIndex().row(), 1);
}

void TstTeclado::textoPelaAcessibilidadeEGravado()
{
    executa(QStringLiteral("INSERT INTO tabelas (ID_TABELA, DESCRICAO) VALUES (1, 'Antiga')"));
    TCadTabelas tela;
    QVERIFY(mostra(tela));
    // Edits the existing row 1 instead of creating a new one.
    tela.abrirManutencao();
    QAccessibleInterface* acesso = QAccessible::queryAccessibleInterface(caixa(tela, "DESCRICAO"));
    QVERIFY(acesso);
    // Sets the text through the accessibility interface, as a screen reader would, with no key
    // events.
    acesso->setText(QAccessible::Value, QStringLiteral("Nova pelo leitor"));
    QCOMPARE(caixa(tela, "DESCRICAO")->text(), QStringLiteral("Nova pelo leitor"));
    // The change must count as an edit and be saved even though no key was typed.
    QVERIFY(tela.gravar());
    QCOMPARE(valor("SELECT DESCRICAO FROM tabelas WHERE ID_TABELA = 1").toString(), QStringLiteral("Nova pelo leitor"));
}

void TstTeclado::exclusaoAvisaOndeEUsado()
{
    // Ana (1) is used in six tables, Bia (2) only by one vehicle, and Cida (3) nowhere.
    executa(QStringLiteral("INSERT INTO motoristas (ID_MOTORISTA, NOME) VALUES (1, 'Ana'), (2, 'Bia'), (3, 'Cida')"));
    executa(QStringLiteral("INSERT INTO veiculos (ID_VEICULO, PLACA1, ID_MOTORISTA) VALUES "
                           "(1, 'AAA-1111', 1), (2, 'BBB-2222', 1), (3, 'CCC-3333', 2)"));
    executa(QStringLiteral("INSERT INTO saldos_cartoes (ID_SALDO_CARTAO, ID_MOTORISTA) VALUES (1, 1)"));
    executa(QStringLiteral("INSERT INTO lancamentos (ID_LANCAMENTO, ID_MOTORISTA) VALUES (1, 1), (2, 1)"));
    executa(QStringLiteral("INSERT INTO conhecimentos (ID_CONHECIMENTO, ID_MOTORISTA) VALUES (1, 1), (2, 1)"));
    executa(QStringLiteral("INSERT INTO lcto_caixa (ID_LCTO_CAIXA, ID_MOTORISTA) VALUES (1, 1)"));
    executa(QStringLiteral("INSERT INTO lcto_acertos (ID_LCTO_ACERTO, ID_MOTORISTA) VALUES (1, 1)"));
    TCadMotoristas tela;
    QVERIFY(mostra(tela));
    // With the question log cleared and the answer set to yes, an empty log later proves no
    // confirmation was asked.
    m_amb.pergunta.clear();
    m_amb.resposta = true;
    QVERIFY(tela.dados()->locate(QStringLiteral("ID_MOTORISTA"), 1));
    tela.excluir();
    // Recusada sem perguntar, com os usos de todas as tabelas.
    QVERIFY(m_amb.pergunta.isEmpty());
    // Each table reports a count with singular or plural noun; lancamentos counts as "viagens" and
    // lcto_acertos comes before lcto_caixa in the message.
    QCOMPARE(m_amb.mensagens.value(0),
             QStringLiteral("ATENÇÃO|Exclusão não permitida:/1 - Ana está usado em 2 veículos, 1 saldo de cartão, "
                            "2 viagens, 2 conhecimentos, 1 acerto e 1 movimento de caixa."));
    QVERIFY(tela.dados()->locate(QStringLiteral("ID_MOTORISTA"), 2));
    tela.excluir();
    // One vehicle gives the singular "1 veículo".
    QCOMPARE(m_amb.mensagens.value(1), QStringLiteral("ATENÇÃO|Exclusão não permitida:/2 - Bia está usado em 1 veículo."));
    // Both refusals left all three drivers in place.
    QCOMPARE(valor("SELECT COUNT(*) FROM motoristas").toInt(), 3);
    // Sem uso: pergunta e exclui.
    QVERIFY(tela.dados()->locate(QStringLiteral("ID_MOTORISTA"), 3));
    tela.excluir();
    // With no uses the screen asks, and since resposta is true, it deletes the row.
    QCOMPARE(m_amb.pergunta.value(0), QStringLiteral("Confirma Exclusão do Motorista:"));
    QCOMPARE(valor("SELECT COUNT(*) FROM motoristas WHERE ID_MOTORISTA = 3").toInt(), 0);
}

void TstTeclado::pesquisaAbreNoValorAtual()
{
    // Three clients, so the list's current row must be chosen by key and not just be the first.
    executa(QStringLiteral("INSERT INTO clientes (ID_CLIENTE, RAZAO) VALUES (3, 'Alfa'), (5, 'Beta'), (7, 'Gama')"));
    TCadRotas tela;
    QVERIFY(mostra(tela));
    tela.incluir();
    auto* caixa = qobject_cast<CaixaPesquisa*>(tela.editor("ID_CLIENTE")->widget());
    // Typing 5 selects client 5, Beta, before the list opens.
    QTest::keyClicks(caixa->editor(), QStringLiteral("5"));
    QString linhaVista;
    // abreLista is expected to open a modal QDialog and not return until it closes; this timer
    // fires every 10 ms inside that dialog's loop, records the current row's column 1 and rejects
    // the dialog.
    auto* relogio = new QTimer(this);
    relogio->setInterval(10);
    connect(relogio, &QTimer::timeout, this, [&] {
        if (auto* dialogo = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            relogio->stop();
            auto* grade = dialogo->findChild<QTableView*>();
            linhaVista = grade->model()->index(grade->currentIndex().row(), 1).data().toString();
            // Rejecting closes the list without a new choice, so the key must stay 5.
            dialogo->reject();
        }
    });
    relogio->start();
    caixa->abreLista();
    // Deleted only after abreLista returns, since the lambda refers to it while the dialog is
    // open.
    delete relogio;
    QCOMPARE(linhaVista, QStringLiteral("Beta"));
    QCOMPARE(caixa->chave().toInt(), 5);
    tela.cancelar();
}

// Creates the QApplication and runs the slots; the moc include is needed because the Q_OBJECT
// class is defined in this .cpp.
QTEST_MAIN(TstTeclado)
#include "tst_teclado.moc"
