// Regras de estado da tela de cadastro padrão, rodadas sobre os doze cadastros simples.
#include "core/DadosTabelas.h"
#include "ui/TelaConfirmacao.h"
#include "ui/TelaMensagem.h"
#include "registers/CadastrosSimples.h"
#include "tests/AmbienteTelas.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>

namespace {
// The exact texts the screens show. Tests compare them with the "ATENÇÃO|" title prefix, as they
// are recorded in m_mensagens.
const QString kGravarCancelar = QStringLiteral("É Necessário Gravar ou Cancelar!");
const QString kSemRegistros = QStringLiteral("Não Registros para Manutenção!");
}

class TstCadastrosSimples : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void cicloCompleto_data();
    void cicloCompleto();
    void somenteLeitura_data();
    void somenteLeitura();
    void recusaDoServidorMantemDigitacao();
    void listaDeCaixasMostraOTipoPorExtenso();
    void reaberturaMantemConsultaAnterior();
    void consultaIncrementalNaColunaOrdenada();

private:
    void preencheObrigatorios(TCadastro& tela);
    void clicaAba(TCadastro& tela, int aba);
    int contaLinhas(const QString& tabela);
    void adicionaColunas();

    BancoTeste::AmbienteTelas m_amb;
    // These references bind to fields of m_amb during construction, so m_amb must stay declared
    // above them.
    QString& m_banco = m_amb.banco;
    std::unique_ptr<TDados>& m_dados = m_amb.dados;
    QStringList& m_mensagens = m_amb.mensagens;
    QStringList& m_pergunta = m_amb.pergunta;
    bool& m_resposta = m_amb.resposta;
    // The modification right returned through the reader installed in initTestCase: "S" allows
    // edits, and "N" makes the screens read-only.
    QString m_direito = QStringLiteral("S");
};

void TstCadastrosSimples::initTestCase()
{
    RF_REQUER_SERVIDOR();
    QString erro;
    // Starts the shared database and screen environment under the name "cadsimples"; if it fails,
    // the test stops with the error text.
    QVERIFY2(m_amb.inicia(QStringLiteral("cadsimples"), &erro), qPrintable(erro));
    TCadastro::defineLeitorModificacao([this] { return m_direito; });
}

void TstCadastrosSimples::cleanupTestCase()
{
    m_amb.encerra();
}

void TstCadastrosSimples::init()
{
    m_mensagens.clear();
    m_pergunta.clear();
    // Reset before each test so that one test's read-only setting, messages or questions do not
    // leak into the next.
    m_direito = QStringLiteral("S");
}

void TstCadastrosSimples::cleanup()
{
    // This only closes the datasets and removes no rows, so each test deletes the rows it inserts.
    for (ClientDataSet* cd : m_dados->todos())
        cd->close();
}

int TstCadastrosSimples::contaLinhas(const QString& tabela)
{
    QSqlQuery q = m_dados->QManut();
    q.exec(QStringLiteral("SELECT COUNT(*) FROM ") + tabela);
    // -1 marks a failed query, which no real row count can equal.
    return q.next() ? q.value(0).toInt() : -1;
}

void TstCadastrosSimples::preencheObrigatorios(TCadastro& tela)
{
    // Only option-group fields are filled, by clicking their first radio button; text fields are
    // typed by the caller.
    for (const CampoTela& c : tela.declaracao().campos) {
        if (c.tipo == TipoEditor::Opcoes) {
            auto botoes = tela.editor(c.coluna)->widget()->findChildren<QRadioButton*>();
            QTest::mouseClick(botoes.first(), Qt::LeftButton);
        }
    }
}

void TstCadastrosSimples::clicaAba(TCadastro& tela, int aba)
{
    QTabBar* barra = tela.paginas()->tabBar();
    // Clicks the tab itself rather than setting the index, so the screen's own refusal of the page
    // change runs.
    QTest::mouseClick(barra, Qt::LeftButton, {}, barra->tabRect(aba).center());
}

void TstCadastrosSimples::cicloCompleto_data()
{
    QTest::addColumn<QString>("classe");
    // One row per declared simple register, named after its class.
    for (const DeclaracaoCadastro& d : declaracoesCadastrosSimples())
        QTest::newRow(qPrintable(d.classe)) << d.classe;
}

void TstCadastrosSimples::cicloCompleto()
{
    QFETCH(QString, classe);
    std::unique_ptr<TCadastro> tela(criaCadastroSimples(classe, nullptr));
    QVERIFY(tela);
    // The unique_ptr owns the screen; with delete-on-close left on, close() would free it a second
    // time.
    tela->setAttribute(Qt::WA_DeleteOnClose, false);
    const DeclaracaoCadastro& d = tela->declaracao();
    // The table name is lowercased for the SQL counts below.
    const QString tabela = d.tabelaProximo.toLower();
    tela->show();
    QVERIFY(QTest::qWaitForWindowExposed(tela.get()));
    QCOMPARE(tela->windowTitle(), d.titulo);
    QCOMPARE(tela->paginas()->currentIndex(), 0);
    QCOMPARE(QApplication::focusWidget(), tela->caixaConsulta());

    // Tabela vazia: duplo clique nada faz; a aba de manutenção recusa.
    tela->abrirManutencao();
    QCOMPARE(tela->paginas()->currentIndex(), 0);
    // With no rows, clicking the maintenance tab shows kSemRegistros and the list tab stays
    // current.
    clicaAba(*tela, 1);
    QCOMPARE(m_mensagens, QStringList{QStringLiteral("ATENÇÃO|") + kSemRegistros});
    QCOMPARE(tela->paginas()->currentIndex(), 0);
    m_mensagens.clear();

    // Incluir: foco no primeiro campo; voltar à lista ou fechar é recusado.
    QTest::mouseClick(tela->botao(QStringLiteral("Incluir")), Qt::LeftButton);
    QCOMPARE(tela->paginas()->currentIndex(), 1);
    EditorCampo* primeiro = tela->editor(d.primeiroCampo);
    QVERIFY(primeiro);
    QCOMPARE(QApplication::focusWidget(), primeiro->alvoFoco());
    QTest::keyClicks(primeiro->alvoFoco(), QStringLiteral("Primeiro"));
    preencheObrigatorios(*tela);
    clicaAba(*tela, 0);
    QCOMPARE(tela->paginas()->currentIndex(), 1);
    // Both the tab click and the close are refused, each adding the same message, and the dataset
    // stays in insert mode.
    QVERIFY(!tela->close());
    QCOMPARE(m_mensagens, (QStringList{QStringLiteral("ATENÇÃO|") + kGravarCancelar, QStringLiteral("ATENÇÃO|") + kGravarCancelar}));
    QCOMPARE(tela->dados()->state(), ClientDataSet::Estado::Insercao);
    m_mensagens.clear();

    // Gravar: primeiro registro ganha a chave 1 e está no servidor.
    QTest::mouseClick(tela->botao(QStringLiteral("Gravar")), Qt::LeftButton);
    QVERIFY2(m_mensagens.isEmpty(), qPrintable(m_mensagens.join(QLatin1Char('\n'))));
    QCOMPARE(tela->paginas()->currentIndex(), 0);
    // On an empty table the first key handed out is 1.
    QCOMPARE(tela->dados()->value(d.chaveProximo).toInt(), 1);
    QCOMPARE(contaLinhas(tabela), 1);

    // Incluir e cancelar descarta a linha nova.
    tela->incluir();
    QTest::keyClicks(primeiro->alvoFoco(), QStringLiteral("Descartado"));
    QTest::mouseClick(tela->botao(QStringLiteral("Cancelar")), Qt::LeftButton);
    // Cancel drops the unsaved row, leaving one record on screen and one on the server.
    QCOMPARE(tela->dados()->recordCount(), 1);
    QCOMPARE(contaLinhas(tabela), 1);

    // Editar pela aba de manutenção e gravar mantém a chave.
    clicaAba(*tela, 1);
    // Entering the maintenance tab on an existing row puts the dataset in edit mode.
    QCOMPARE(tela->dados()->state(), ClientDataSet::Estado::Edicao);
    // End moves the cursor past the existing text, so the typed suffix is appended.
    QTest::keyClick(primeiro->alvoFoco(), Qt::Key_End);
    QTest::keyClicks(primeiro->alvoFoco(), QStringLiteral(" alterado"));
    QVERIFY(tela->gravar());
    QCOMPARE(tela->dados()->value(d.chaveProximo).toInt(), 1);
    QCOMPARE(tela->dados()->value(d.primeiroCampo).toString(), QStringLiteral("Primeiro alterado"));

    // Excluir: as três linhas da tela; "Não" fica, "Sim" exclui no servidor.
    tela->abrirManutencao();
    // m_resposta is the answer the confirmation hook gives; false stands for "Não".
    m_resposta = false;
    QTest::mouseClick(tela->botao(QStringLiteral("Excluir")), Qt::LeftButton);
    // The confirmation's second line shows the text field when exclusaoColuna2 is CODIGO, and
    // otherwise the key 1. The third line shows the text only when exclusaoColuna3 is the first
    // field, and is empty otherwise.
    const QString linha2 = d.exclusaoColuna2 == QLatin1String("CODIGO") ? QStringLiteral("Primeiro alterado") : QStringLiteral("1");
    const QString linha3 = d.exclusaoColuna3 == d.primeiroCampo ? QStringLiteral("Primeiro alterado") : QString();
    QCOMPARE(m_pergunta, (QStringList{d.exclusaoLinha1, linha2, linha3}));
    QCOMPARE(contaLinhas(tabela), 1);
    QCOMPARE(tela->paginas()->currentIndex(), 1);
    // Leaves the state the refused delete left behind before trying again with "Sim".
    tela->cancelar();
    m_resposta = true;
    tela->abrirManutencao();
    tela->excluir();
    QCOMPARE(contaLinhas(tabela), 0);
    QCOMPARE(tela->paginas()->currentIndex(), 0);
    // Every declaration's first confirmation line must end with a colon, except TCadCaixas, whose
    // line must not.
    QVERIFY(d.exclusaoLinha1.endsWith(QLatin1Char(':')) != (classe == QLatin1String("TCadCaixas")));
    // With the row gone and nothing pending, close is accepted.
    QVERIFY(tela->close());
}

// Runs over the same register classes as cicloCompleto.
void TstCadastrosSimples::somenteLeitura_data() { cicloCompleto_data(); }

void TstCadastrosSimples::somenteLeitura()
{
    QFETCH(QString, classe);
    std::unique_ptr<TCadastro> tela(criaCadastroSimples(classe, nullptr));
    tela->setAttribute(Qt::WA_DeleteOnClose, false);
    const DeclaracaoCadastro& d = tela->declaracao();
    QSqlQuery q = m_dados->QManut();
    const QString colunaTexto = d.primeiroCampo;
    // Inserts one row with key 5 directly. TCadTiposEntradas also needs IND_CONTABILIDADE and
    // IND_FINANCEIRO, which get '1' and '2'.
    QVERIFY(q.exec(QStringLiteral("INSERT INTO %1 (%2, %3%4) VALUES (5, 'Existente'%5)")
                       .arg(d.tabelaProximo.toLower(), d.chaveProximo, colunaTexto,
                            classe == QLatin1String("TCadTiposEntradas") ? QStringLiteral(",IND_CONTABILIDADE,IND_FINANCEIRO") : QString(),
                            classe == QLatin1String("TCadTiposEntradas") ? QStringLiteral(",'1','2'") : QString())));
    // From here the right reader answers "N", so all four action buttons must be disabled.
    m_direito = QStringLiteral("N");
    tela->show();
    for (const char* b : {"Incluir", "Gravar", "Cancelar", "Excluir"})
        QVERIFY2(!tela->botao(QLatin1String(b))->isEnabled(), b);
    // After ordering by the first list column, the inserted row must be the only record.
    tela->ordenarPor(d.lista.first().coluna);
    QCOMPARE(tela->dados()->recordCount(), 1);
    tela->abrirManutencao();
    QCOMPARE(tela->paginas()->currentIndex(), 1);
    // In read-only mode the maintenance tab only navigates: the editor is disabled, and
    // incluir/excluir neither change the count nor ask a question.
    QCOMPARE(tela->dados()->state(), ClientDataSet::Estado::Navegacao);
    QVERIFY(!tela->editor(colunaTexto)->widget()->isEnabled());
    tela->incluir();
    tela->excluir();
    QCOMPARE(tela->dados()->recordCount(), 1);
    QVERIFY(m_pergunta.isEmpty());
    clicaAba(*tela, 0);
    QCOMPARE(tela->paginas()->currentIndex(), 0);
    QVERIFY(tela->close());
    // Removes the inserted row by hand, because cleanup does not.
    q.exec(QStringLiteral("DELETE FROM ") + d.tabelaProximo.toLower());
}

void TstCadastrosSimples::recusaDoServidorMantemDigitacao()
{
    TCadCaixas tela;
    // The screen lives on the stack, so delete-on-close is turned off here too.
    tela.setAttribute(Qt::WA_DeleteOnClose, false);
    tela.show();
    tela.incluir();
    QTest::keyClicks(tela.editor(QStringLiteral("DESCRICAO"))->alvoFoco(), QStringLiteral("Caixa Matriz"));
    // Outra cópia grava o mesmo código um instante antes.
    QSqlQuery q = m_dados->QManut();
    // Row 1 already exists, so the key computed for the new caixa is 2.
    QVERIFY(q.exec(QStringLiteral("INSERT INTO caixas (ID_CAIXA, DESCRICAO) VALUES (1, 'Outro')")));
    const QString chave = QStringLiteral("ID_CAIXA");
    // A primeira gravação calcula 2; simula a corrida gravando 2 por fora depois do cálculo.
    tela.dados()->antesPost = [&](ClientDataSet& cd) {
        q.exec(QStringLiteral("INSERT IGNORE INTO caixas (ID_CAIXA, DESCRICAO) VALUES (%1, 'Corrida')").arg(cd.value(chave).toInt()));
        cd.antesPost = nullptr;
        return true;
    };
    // The duplicate yields exactly one "ERRO|" message; the screen stays on maintenance and keeps
    // the typed description.
    QVERIFY(!tela.gravar());
    QCOMPARE(m_mensagens.size(), 1);
    QVERIFY(m_mensagens.first().startsWith(QStringLiteral("ERRO|SQL Error: Duplicate entry")));
    QCOMPARE(tela.paginas()->currentIndex(), 1);
    QCOMPARE(tela.dados()->value(QStringLiteral("DESCRICAO")).toString(), QStringLiteral("Caixa Matriz"));
    // The retry takes the next free key. Rows 1 ("Outro") and 2 ("Corrida") already exist, so it
    // gets 3 and the table holds 3 rows.
    QVERIFY(tela.gravar());
    QCOMPARE(tela.dados()->value(chave).toInt(), 3);
    QCOMPARE(contaLinhas(QStringLiteral("caixas")), 3);
    q.exec(QStringLiteral("DELETE FROM caixas"));
    tela.close();
}

void TstCadastrosSimples::listaDeCaixasMostraOTipoPorExtenso()
{
    QSqlQuery q = m_dados->QManut();
    QVERIFY(q.exec(QStringLiteral("INSERT INTO caixas (ID_CAIXA, DESCRICAO, TIPO) VALUES "
                                  "(1, 'A', 'D'), (2, 'B', 'C'), (3, 'C', 'O'), (4, 'D', NULL)")));
    TCadCaixas tela;
    tela.setAttribute(Qt::WA_DeleteOnClose, false);
    tela.show();
    QStringList tipos;
    for (int r = 0; r < tela.grade()->model()->rowCount(); ++r)
        tipos << tela.grade()->model()->index(r, 2).data().toString();
    QCOMPARE(tipos, (QStringList{"Dinheiro - Vale", "Cartão", "Outro", ""}));
    tela.close();
    q.exec(QStringLiteral("DELETE FROM caixas"));
}

void TstCadastrosSimples::reaberturaMantemConsultaAnterior()
{
    QSqlQuery q = m_dados->QManut();
    QVERIFY(q.exec(QStringLiteral("INSERT INTO grupos VALUES (1,'Alfa'),(2,'Beta'),(3,'Gama')")));
    ClientDataSet* cd = m_dados->cd(QStringLiteral("Grupo"));
    // The shared "Grupo" dataset is opened with a filter before the screen exists.
    cd->setCommandText(QStringLiteral("select * from grupos where ID_GRUPO > 1"));
    QVERIFY(cd->open());
    TCadGrupos tela;
    tela.setAttribute(Qt::WA_DeleteOnClose, false);
    tela.show();
    // The screen reuses the query that is already open: 2 rows (IDs 2 and 3) rather than all 3,
    // with the command text unchanged.
    QCOMPARE(cd->recordCount(), 2);
    QCOMPARE(cd->commandText(), QStringLiteral("select * from grupos where ID_GRUPO > 1"));
    tela.close();
    q.exec(QStringLiteral("DELETE FROM grupos"));
}

void TstCadastrosSimples::consultaIncrementalNaColunaOrdenada()
{
    QSqlQuery q = m_dados->QManut();
    // Values go in table column order; the test reads them back as ID_PRODUTO, DESCRICAO and
    // CODIGO.
    QVERIFY(q.exec(QStringLiteral("INSERT INTO produtos VALUES (1,'Soja','900'),(2,'Milho','100'),(3,'Arroz','500')")));
    TCadProdutos tela;
    tela.setAttribute(Qt::WA_DeleteOnClose, false);
    tela.show();
    QTest::keyClicks(tela.caixaConsulta(), QStringLiteral("mi"));
    // In the default order, "mi" finds Milho (id 2), and the grid's current row must follow the
    // dataset's record number.
    QCOMPARE(tela.dados()->value(QStringLiteral("ID_PRODUTO")).toInt(), 2);
    QCOMPARE(tela.grade()->currentIndex().row(), tela.dados()->recNo());
    // After ordering by CODIGO the same box searches codes, so "5" finds '500', which is Arroz.
    tela.ordenarPor(QStringLiteral("CODIGO"));
    tela.caixaConsulta()->clear();
    QTest::keyClicks(tela.caixaConsulta(), QStringLiteral("5"));
    QCOMPARE(tela.dados()->value(QStringLiteral("DESCRICAO")).toString(), QStringLiteral("Arroz"));
    tela.close();
    q.exec(QStringLiteral("DELETE FROM produtos"));
}

QTEST_MAIN(TstCadastrosSimples)
#include "tst_cadastros_simples.moc"
