// Acerto da câmara fria na tela e no banco: inclusão com as linhas padrão,
// números disputados por dois usuários, totais depois de cada linha e na
// gravação, cancelamento, exclusão numa transação, regras das grades e o
// impresso (extrato e recibo) concordando com o que foi gravado.
#include "core/DadosTabelas.h"
#include "ui/GradeEdicao.h"
#include "settlements/OperacoesAcerto.h"
#include "settlements/RelatorioAcerto.h"
#include "settlements/TelaAcertoCamara.h"
#include "tests/AmbienteTelas.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

// Tests for TCadAcertoCamara and the settlement functions around it, against a real database. init
// resets the tables before each slot, and all slots share the one AmbienteTelas.
class TstAcertoCamara : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void incluirGravaAcertoELinhasPadrao();
    void numeroDisputadoTomaNumeroNovo();
    void linhaPadraoRecusadaDesisteDoAcerto();
    void totaisAcompanhamLinhasETipoDeCarga();
    void gravarComErroDeCalculoFicaEmEdicao();
    void cancelar();
    void excluirNumaTransacao();
    void regrasDasGradesDeAbastecimento();
    void diasSoComAsDuasDatas();
    void conferenciasDaImpressao();
    void listaDoPeriodoESomenteLeitura();
    void despesasPagasRecalculamAoSairDaLista();

private:
    void executa(const QString& sql);
    QVariant valor(const QString& sql);
    QStringList descricoes(const QString& tabela, const QString& coluna, int acerto);
    void posta(const QString& nomeCurto, const QString& coluna, const QVariant& v, double valor);
    void defineValorLinha(const QString& nomeCurto, const QString& descricao, double v);
    void sai(TCadAcertoCamara& tela, const QString& coluna);
    int incluiNaTela(TCadAcertoCamara& tela);

    // Test environment that owns the connection, the data module and the captured messages and
    // answers. It is declared before the two reference members below, so it is built before they
    // bind to its fields.
    BancoTeste::AmbienteTelas m_amb;
    // Messages the screens showed, recorded as "TITLE|text", as the expected values such as
    // "ATENÇÃO|Informe a Placa!" show.
    QStringList& m_mensagens = m_amb.mensagens;
    std::unique_ptr<TDados>& m_dados = m_amb.dados;
};

// Opens the environment on the "acerto" database. The modification reader answers "S", so screens
// open editable; listaDoPeriodoESomenteLeitura switches it to "N" and then back.
void TstAcertoCamara::initTestCase()
{
    RF_REQUER_SERVIDOR();
    QString erro;
    QVERIFY2(m_amb.inicia(QStringLiteral("acerto"), &erro), qPrintable(erro));
    TCadastro::defineLeitorModificacao([] { return QStringLiteral("S"); });
}

void TstAcertoCamara::cleanupTestCase()
{
    // Clears the print destination, so no stored lambda refers to a test's local document after
    // that test has ended.
    TRelAcerto::defineDestino(nullptr);
    m_amb.encerra();
}

// Runs before each slot. It does nothing if there is no data module.
void TstAcertoCamara::init()
{
    if (!m_dados)
        return;
    // Closes every dataset, so no screen or test sees rows cached by the previous slot.
    for (ClientDataSet* cd : m_dados->todos())
        cd->close();
    executa(QStringLiteral("DELETE FROM lcto_acertos"));
    for (const TabelaDetalheAcerto& t : tabelasDetalheAcerto())
        executa(QStringLiteral("DELETE FROM ") + t.tabela);
    executa(QStringLiteral("DELETE FROM tipo_carga"));
    executa(QStringLiteral("DELETE FROM veiculos"));
    executa(QStringLiteral("DELETE FROM motoristas"));
    // Reseeds the fixed data: cargo type 1 with commission 10 and type 2 with a NULL commission,
    // vehicle ABC1234 with daily insurance 12.5 and IPVA 2, and driver 7.
    executa(QStringLiteral("INSERT INTO tipo_carga (ID_TIPO_CARGA, DESCRICAO, COMISSAO) VALUES "
                           "(1, 'CONGELADOS', 10), (2, 'RESFRIADOS', NULL)"));
    executa(QStringLiteral("INSERT INTO veiculos (ID_VEICULO, PLACA1, SEGURO_DIARIO, IPVA_DIARIO) VALUES "
                           "(1, 'ABC1234', 12.5, 2), (2, 'CAM0001', 3, 0)"));
    executa(QStringLiteral("INSERT INTO motoristas (ID_MOTORISTA, NOME) VALUES (7, 'JOSE DA SILVA')"));
    m_mensagens.clear();
    // Confirmation questions are answered yes unless a test changes the answer.
    m_amb.resposta = true;
}

// QVERIFY_SQL returns only from this helper, so a failed statement is recorded, but the calling
// test goes on.
void TstAcertoCamara::executa(const QString& sql)
{
    QSqlQuery q = m_dados->QManut();
    QVERIFY_SQL(q, exec(sql));
}

// On failure this returns a marker string holding the server error instead of failing the test, so
// the error text shows up in the comparison that reads it. That marker converts to 0 with toInt.
QVariant TstAcertoCamara::valor(const QString& sql)
{
    QSqlQuery q = m_dados->QManut();
    if (!q.exec(sql) || !q.next())
        return QStringLiteral("<falhou: %1>").arg(q.lastError().text());
    return q.value(0);
}

// Textos das linhas de um acerto na ordem em que foram gravadas (a da chave).
QStringList TstAcertoCamara::descricoes(const QString& tabela, const QString& coluna, int acerto)
{
    QString chave;
    for (const TabelaDetalheAcerto& t : tabelasDetalheAcerto())
        if (t.tabela == tabela)
            chave = t.chave;
    QStringList r;
    QSqlQuery q = m_dados->QManut();
    q.exec(QStringLiteral("SELECT %1, VALOR FROM %2 WHERE ID_LCTO_ACERTO = %3 ORDER BY %4")
               .arg(coluna, tabela, QString::number(acerto), chave));
    while (q.next())
        r << (q.value(1).isNull() ? q.value(0).toString() : QStringLiteral("<com valor>"));
    return r;
}

// Uma linha nova numa lista de detalhe, como a grade grava.
void TstAcertoCamara::posta(const QString& nomeCurto, const QString& coluna, const QVariant& v, double valor)
{
    // Adds a detail row through the same dataset the screen's grid uses, setting one descriptive
    // column and VALOR before posting it.
    ClientDataSet* cd = detalheAcerto(nomeCurto);
    cd->append();
    cd->setValue(coluna, v);
    cd->setValue(QStringLiteral("VALOR"), valor);
    QVERIFY(cd->post());
}

void TstAcertoCamara::defineValorLinha(const QString& nomeCurto, const QString& descricao, double v)
{
    ClientDataSet* cd = detalheAcerto(nomeCurto);
    // Edits the first row whose DESCRICAO matches. Locating fails the test when no default line
    // has that text.
    QVERIFY(cd->locate(QStringLiteral("DESCRICAO"), descricao));
    cd->edit();
    cd->setValue(QStringLiteral("VALOR"), v);
    QVERIFY(cd->post());
}

void TstAcertoCamara::sai(TCadAcertoCamara& tela, const QString& coluna)
{
    // Sends FocusOut straight to the editor's focus target. This triggers the screen's exit
    // handling for that field, such as recomputing days from the dates, without really moving
    // focus.
    QFocusEvent saida(QEvent::FocusOut);
    QCoreApplication::sendEvent(tela.editor(coluna)->alvoFoco(), &saida);
}

// O texto do recibo, que a página traz quebrado em linhas.
static QString textoDoRecibo(const rel::Documento& doc)
{
    // Reads the texts of the last page, starting right after the "R E C I B O " heading and
    // stopping at the first text that starts with "ZARI". That is where the place-and-date line
    // begins, for example "ZARI, 05 de MARÇO de 2014".
    const QStringList t = doc.paginas.last().textos();
    QStringList linhas;
    for (int i = t.indexOf(QStringLiteral("R E C I B O ")) + 1; i < t.size() && !t[i].startsWith(QLatin1String("ZARI")); ++i)
        linhas << t[i];
    return linhas.join(QLatin1Char(' '));
}

int TstAcertoCamara::incluiNaTela(TCadAcertoCamara& tela)
{
    // The screen lives on the stack, so it must not delete itself when it closes.
    tela.setAttribute(Qt::WA_DeleteOnClose, false);
    tela.show();
    // Returns -1 if the window is never shown. Otherwise it returns the id of the settlement that
    // incluir created.
    if (!QTest::qWaitForWindowExposed(&tela))
        return -1;
    tela.incluir();
    return tela.dados()->value(QStringLiteral("ID_LCTO_ACERTO")).toInt();
}

// The first id is 1 because init emptied lcto_acertos. After inclusion the settlement already
// exists in the database, with its default lines and no values.
void TstAcertoCamara::incluirGravaAcertoELinhasPadrao()
{
    TCadAcertoCamara tela;
    const int id = incluiNaTela(tela);
    QCOMPARE(id, 1);
    QVERIFY(tela.acertoNovo());
    QVERIFY(!tela.atualizandoLinhas());
    QCOMPARE(tela.dados()->state(), ClientDataSet::Estado::Edicao);
    // Index 1 is the page the screen moves to for editing; index 0 is the page it returns to when
    // an inclusion gives up.
    QCOMPARE(tela.paginas()->currentIndex(), 1);
    QCOMPARE(valor("SELECT COUNT(*) FROM lcto_acertos WHERE ID_LCTO_ACERTO = 1").toInt(), 1);
    QCOMPARE(descricoes("lcto_acertos_vales", "DESCRICAO", id),
             QStringList({"Dinheiro", "Cartão Pedágio", "Cartão na Viagem", "Vale na Viagem", "Outros"}));
    QCOMPARE(descricoes("lcto_acertos_despesas1", "DESCRICAO", id),
             QStringList({"Oleo Diesel Cavalo", "Oleo Diesel Termo King", "Telefone", "Despesa Carga/Descarga/Chapa",
                          "Mecânica/Oficina", "Borracharia", "Comissão sobre o Frete", "Comissão sobre a Diária",
                          "Despesa sem Nota", "Outros - Lavagem", "Bonus Quilmano", "Outros"}));
    QCOMPARE(descricoes("lcto_acertos_despesas2", "DESCRICAO", id), QStringList({"Pedágios Pagos", "Saldo do Cartão"}));
    QCOMPARE(descricoes("lcto_acertos_abastec1", "POSTO", id), QStringList({"Abastecida Sede"}));
    QCOMPARE(descricoes("lcto_acertos_abastec2", "POSTO", id), QStringList({"Abastecida Sede"}));
    // As grades mostram só as linhas deste acerto.
    QCOMPARE(tela.grade(QStringLiteral("LctoAcertoDespesa1"))->model()->rowCount(), 12);
    QVERIFY(m_mensagens.isEmpty());
    // Cancelling a new settlement removes it and its lines, as the cancelar slot checks.
    tela.cancelar();
}

void TstAcertoCamara::numeroDisputadoTomaNumeroNovo()
{
    // Outro usuário gravou o acerto 1 entre a leitura do próximo número e a gravação.
    executa(QStringLiteral("INSERT INTO lcto_acertos (ID_LCTO_ACERTO, PLACA_CAVALO) VALUES (1, 'OUTRO')"));
    ClientDataSet* acerto = m_dados->cd(QStringLiteral("LctoAcerto"));
    QVERIFY(acerto->open());
    acerto->append();
    int chamadas = 0;
    QString erro;
    // The supplier offers 1 on its first call and the server's next code after that.
    // gravaAcertoNovo must ask again after the duplicate and save as 2, which the checks on the
    // number of calls and on the id confirm.
    const bool ok = gravaAcertoNovo(*acerto, [&] {
        return ++chamadas == 1 ? 1 : m_dados->ProximoCodigo(QStringLiteral("LCTO_ACERTOS"), QStringLiteral("ID_LCTO_ACERTO"));
    }, &erro);
    QVERIFY2(ok, qPrintable(erro));
    QCOMPARE(chamadas, 2);
    QCOMPARE(acerto->value(QStringLiteral("ID_LCTO_ACERTO")).toInt(), 2);
    QVERIFY(m_mensagens.isEmpty());

    // Na tela, depois disso: as linhas e o cancelamento só tocam o acerto próprio.
    TCadAcertoCamara tela;
    const int id = incluiNaTela(tela);
    // With rows 1 and 2 taken, the screen's settlement gets number 3. Cancelling it must leave row
    // 1 and its zero detail lines untouched.
    QCOMPARE(id, 3);
    tela.cancelar();
    QCOMPARE(valor("SELECT PLACA_CAVALO FROM lcto_acertos WHERE ID_LCTO_ACERTO = 1").toString(), QStringLiteral("OUTRO"));
    QCOMPARE(valor("SELECT COUNT(*) FROM lcto_acertos_despesas1 WHERE ID_LCTO_ACERTO = 1").toInt(), 0);
    QCOMPARE(valor("SELECT COUNT(*) FROM lcto_acertos WHERE ID_LCTO_ACERTO = 3").toInt(), 0);

    // Uma recusa que não é de número repetido desiste sem linha nenhuma.
    acerto->append();
    acerto->setValue(QStringLiteral("PLACA_CAVALO"), QStringLiteral("X"));
    // This CHECK makes the insert fail for a reason other than a duplicate number. gravaAcertoNovo
    // must then return false with an error instead of trying another number.
    executa(QStringLiteral("ALTER TABLE lcto_acertos ADD CONSTRAINT placa_curta CHECK (PLACA_CAVALO <> 'X')"));
    QVERIFY(!gravaAcertoNovo(*acerto, [] { return 50; }, &erro));
    QVERIFY(!erro.isEmpty());
    executa(QStringLiteral("ALTER TABLE lcto_acertos DROP CONSTRAINT placa_curta"));
    acerto->cancel();
}

// Sem todas as linhas padrão (a da comissão, por exemplo) os totais sairiam
// errados sem aviso: a inclusão desiste inteira, sem acerto nem linha.
void TstAcertoCamara::linhaPadraoRecusadaDesisteDoAcerto()
{
    // The trigger rejects only the frete-commission line, so the header and the earlier default
    // lines have already been written when it fires. The checks below show that none of them
    // remain.
    executa(QStringLiteral("CREATE TRIGGER recusa_linha BEFORE INSERT ON lcto_acertos_despesas1 FOR EACH ROW "
                           "IF NEW.DESCRICAO = 'Comissão sobre o Frete' THEN "
                           "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'linha recusada'; END IF"));
    TCadAcertoCamara tela;
    incluiNaTela(tela);
    // The trigger is dropped right after the inclusion, so later slots insert normally.
    executa(QStringLiteral("DROP TRIGGER recusa_linha"));
    QVERIFY(!m_mensagens.isEmpty());
    QVERIFY2(m_mensagens.last().contains(QLatin1String("linha recusada")), qPrintable(m_mensagens.join('\n')));
    QCOMPARE(valor("SELECT COUNT(*) FROM lcto_acertos").toInt(), 0);
    int linhas = 0;
    for (const TabelaDetalheAcerto& t : tabelasDetalheAcerto())
        linhas += valor(QStringLiteral("SELECT COUNT(*) FROM ") + t.tabela).toInt();
    QCOMPARE(linhas, 0);
    QVERIFY(!tela.dados()->emEdicao());
    QVERIFY(!tela.acertoNovo());
    QCOMPARE(tela.dados()->recordCount(), 0);
    // The screen returns to page 0 with no record and is no longer in edit mode.
    QCOMPARE(tela.paginas()->currentIndex(), 0);
}

// The fretes sum as 2000 + 1000 = 3000 for TOTAL_FRETES_CTRC, and the general total adds frete2
// and the diária: 3000 + 1000 + 500 = 4500. The advances give 200 + 50 = 250.
void TstAcertoCamara::totaisAcompanhamLinhasETipoDeCarga()
{
    TCadAcertoCamara tela;
    const int id = incluiNaTela(tela);
    ClientDataSet* a = tela.dados();
    a->setValue(QStringLiteral("ID_TIPO_CARGA"), 1);
    a->setValue(QStringLiteral("ID_MOTORISTA"), 7);
    a->setValue(QStringLiteral("PLACA_CAVALO"), QStringLiteral("ABC1234"));
    a->setValue(QStringLiteral("KM_INICIAL"), 1000);
    a->setValue(QStringLiteral("KM_FINAL"), 2500);
    // Leaving KM_FINAL lets the screen take the distance, 2500 - 1000 = 1500 km, which the
    // printout later divides into 4500.
    sai(tela, QStringLiteral("KM_FINAL"));
    posta(QStringLiteral("LctoAcertoFrete1"), QStringLiteral("ORIGEM"), QStringLiteral("SAO PAULO"), 2000);
    posta(QStringLiteral("LctoAcertoFrete1"), QStringLiteral("ORIGEM"), QStringLiteral("CAMPINAS"), 1000);
    posta(QStringLiteral("LctoAcertoFrete2"), QStringLiteral("ORIGEM"), QStringLiteral("SANTOS"), 1000);
    posta(QStringLiteral("LctoAcertoDiaria"), QStringLiteral("ORIGEM"), QStringLiteral("SANTOS"), 500);
    defineValorLinha(QStringLiteral("LctoAcertoVale"), QStringLiteral("Dinheiro"), 200);
    defineValorLinha(QStringLiteral("LctoAcertoVale"), QStringLiteral("Outros"), 50);
    // Cada linha gravada move os totais, sem multiplicar somas de tabelas diferentes.
    QCOMPARE(a->value(QStringLiteral("TOTAL_FRETES_CTRC")).toDouble(), 3000.0);
    QCOMPARE(a->value(QStringLiteral("TOTAL_VALES")).toDouble(), 250.0);
    QCOMPARE(a->value(QStringLiteral("TOTAL_FRETES_GERAL")).toDouble(), 4500.0);
    QCOMPARE(a->value(QStringLiteral("VALOR_IMPOSTO")).toDouble(), 210.0);
    QCOMPARE(valor(QStringLiteral("SELECT VALOR FROM lcto_acertos_despesas1 WHERE ID_LCTO_ACERTO = %1 AND "
                                  "DESCRICAO = 'Comissão sobre o Frete'").arg(id)).toDouble(), 400.0);
    QCOMPARE(valor(QStringLiteral("SELECT VALOR FROM lcto_acertos_despesas1 WHERE ID_LCTO_ACERTO = %1 AND "
                                  "DESCRICAO = 'Comissão sobre a Diária'").arg(id)).toDouble(), 100.0);
    // The only valued expense lines are the two commissions, so the paid expenses are 400 + 100 =
    // 500.
    QCOMPARE(a->value(QStringLiteral("TOTAL_DESPESAS_PAGAS")).toDouble(), 500.0);

    // Troca do tipo de carga e "&Gravar": o total gravado já inclui a comissão nova.
    a->setValue(QStringLiteral("ID_TIPO_CARGA"), QVariant());
    QVERIFY(tela.gravar());
    QVERIFY(!tela.acertoNovo());
    QCOMPARE(valor(QStringLiteral("SELECT TOTAL_DESPESAS_PAGAS FROM lcto_acertos WHERE ID_LCTO_ACERTO = %1").arg(id))
                 .toDouble(), 540.0);
    QCOMPARE(valor(QStringLiteral("SELECT MOTORISTA_RECEBER FROM lcto_acertos WHERE ID_LCTO_ACERTO = %1").arg(id))
                 .toDouble(), 290.0);

    // Extrato e recibo do que foi gravado, com o tipo de carga trocado de novo na tela.
    tela.abrirManutencao();
    a->setValue(QStringLiteral("ID_TIPO_CARGA"), 1);
    rel::Documento doc;
    // The destination captures the local doc by reference, and the destination is reset at the end
    // of the slot.
    TRelAcerto::defineDestino([&doc](const rel::Documento& d) { doc = d; });
    tela.imprime();
    QVERIFY2(!doc.paginas.isEmpty(), qPrintable(m_mensagens.join('\n')));
    QStringList textos;
    for (const rel::Pagina& p : doc.paginas)
        textos << p.textos();
    // The heading carries the cargo type's description and the number padded to six digits.
    QVERIFY(textos.contains(QStringLiteral("ACERTO CONGELADOS N.º 000001")));
    const int subtotal = textos.indexOf(QStringLiteral("SUBTOTAL DE DESPESAS PAGAS"));
    // Each amount is the text right after its label.
    QCOMPARE(textos.value(subtotal + 1), QStringLiteral("500,00"));
    QVERIFY(textos.contains(QStringLiteral("R$ KM RODADOS:")));
    QVERIFY(textos.contains(QStringLiteral("3,00"))); // 4500 / 1500 km
    QVERIFY(!textos.contains(QStringLiteral("Telefone"))); // linha sem valor não sai
    QCOMPARE(textoDoRecibo(doc), QStringLiteral(
        "RECEBI, REFERENTE AO COMPLEMENTO DE VIAGEM O VALOR DE: R$ 500,00 (Quinhentos Reais) da EMPRESA ORVENDA & CIA LTDA."));
    QVERIFY(textos.contains(QStringLiteral("JOSE DA SILVA")));
    QVERIFY(textos.contains(TRelAcerto::linhaLocalData(QDate::currentDate())));
    // Saving again with cargo type 1 brings the stored paid expenses back to 500.
    QVERIFY(tela.gravar());
    QCOMPARE(valor(QStringLiteral("SELECT TOTAL_DESPESAS_PAGAS FROM lcto_acertos WHERE ID_LCTO_ACERTO = %1").arg(id))
                 .toDouble(), 500.0);
    TRelAcerto::defineDestino(nullptr);
}

void TstAcertoCamara::gravarComErroDeCalculoFicaEmEdicao()
{
    TCadAcertoCamara tela;
    incluiNaTela(tela);
    m_mensagens.clear();
    // With the advances table renamed, the save-time recalculation fails. The table is renamed
    // back before the checks, so later slots see the normal schema.
    executa(QStringLiteral("RENAME TABLE lcto_acertos_vales TO vales_fora"));
    const bool gravou = tela.gravar();
    executa(QStringLiteral("RENAME TABLE vales_fora TO lcto_acertos_vales"));
    QVERIFY(!gravou);
    // A failed save leaves the screen in edit mode on page 1, with a message shown.
    QCOMPARE(tela.dados()->state(), ClientDataSet::Estado::Edicao);
    QCOMPARE(tela.paginas()->currentIndex(), 1);
    QVERIFY(!m_mensagens.isEmpty());
    tela.cancelar();
}

void TstAcertoCamara::cancelar()
{
    // Novo: nada fica no banco.
    {
        TCadAcertoCamara tela;
        incluiNaTela(tela);
        tela.cancelar();
        QCOMPARE(valor("SELECT COUNT(*) FROM lcto_acertos").toInt(), 0);
        QCOMPARE(valor("SELECT COUNT(*) FROM lcto_acertos_despesas1").toInt(), 0);
        QCOMPARE(valor("SELECT COUNT(*) FROM lcto_acertos_abastec2").toInt(), 0);
    }
    // Existente: os campos voltam, e os totais gravados acompanham as linhas já gravadas.
    executa(QStringLiteral("INSERT INTO lcto_acertos (ID_LCTO_ACERTO, PLACA_CAVALO, TOTAL_FRETES_CTRC) "
                           "VALUES (5, 'ABC1234', 0)"));
    TCadAcertoCamara tela;
    tela.setAttribute(Qt::WA_DeleteOnClose, false);
    tela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tela));
    tela.abrirManutencao();
    tela.dados()->setValue(QStringLiteral("PLACA_CAVALO"), QStringLiteral("ZZZ9999"));
    posta(QStringLiteral("LctoAcertoFrete1"), QStringLiteral("ORIGEM"), QStringLiteral("SANTOS"), 800);
    // Cancelling restores the header fields, but the frete line posted through the grid stays
    // saved. The stored total follows it, so TOTAL_FRETES_CTRC becomes 800.
    tela.cancelar();
    QCOMPARE(valor("SELECT PLACA_CAVALO FROM lcto_acertos WHERE ID_LCTO_ACERTO = 5").toString(), QStringLiteral("ABC1234"));
    QCOMPARE(valor("SELECT TOTAL_FRETES_CTRC FROM lcto_acertos WHERE ID_LCTO_ACERTO = 5").toDouble(), 800.0);
    QCOMPARE(valor("SELECT COUNT(*) FROM lcto_acertos_fretes1").toInt(), 1);
}

void TstAcertoCamara::excluirNumaTransacao()
{
    TCadAcertoCamara tela;
    const int id = incluiNaTela(tela);
    QVERIFY(tela.gravar());
    // This line belongs to settlement 99 and must survive the deletion below.
    executa(QStringLiteral("INSERT INTO lcto_acertos_vales (ID_LCTO_ACERTOS_VALES, ID_LCTO_ACERTO) VALUES (900, 99)"));

    // O acerto sumiu do servidor (outro usuário): nada das linhas é apagado.
    executa(QStringLiteral("DELETE FROM lcto_acertos WHERE ID_LCTO_ACERTO = %1").arg(id));
    // With the header already gone, excluir shows a message and deletes none of the lines, so all
    // 12 default expense lines remain.
    tela.excluir();
    QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM lcto_acertos_despesas1 WHERE ID_LCTO_ACERTO = %1").arg(id))
                 .toInt(), 12);
    QVERIFY(!m_mensagens.isEmpty());

    // Puts the header back with driver 7 and reopens the dataset, so the screen sees it again.
    executa(QStringLiteral("INSERT INTO lcto_acertos (ID_LCTO_ACERTO, ID_MOTORISTA) VALUES (%1, 7)").arg(id));
    tela.dados()->setCommandText(QStringLiteral("select * from lcto_acertos"));
    tela.dados()->open();
    m_amb.pergunta.clear();
    tela.excluir();
    // The confirmation holds the label, the id and the driver's name. The answer is yes from init,
    // so the header and all of its lines are deleted.
    QCOMPARE(m_amb.pergunta, QStringList({"Confirma Exclusão do Lancamento:", QString::number(id), "JOSE DA SILVA"}));
    QCOMPARE(valor("SELECT COUNT(*) FROM lcto_acertos").toInt(), 0);
    int linhas = 0;
    for (const TabelaDetalheAcerto& t : tabelasDetalheAcerto())
        linhas += valor(QStringLiteral("SELECT COUNT(*) FROM ") + t.tabela).toInt();
    QCOMPARE(linhas, 1); // só a linha de outro acerto
}

// The settlement's starting odometer is set to 1000, which is what the first fuel line's distance
// is measured from.
void TstAcertoCamara::regrasDasGradesDeAbastecimento()
{
    TCadAcertoCamara tela;
    const int id = incluiNaTela(tela);
    tela.dados()->setValue(QStringLiteral("KM_INICIAL"), 1000);
    GradeEdicao* g = tela.grade(QStringLiteral("LctoAcertoAbastec1"));
    QAbstractItemModel* m = g->model();
    // Finds a column by its header title. A missing title gives -1, an invalid index, so setData
    // would fail.
    const auto coluna = [m](const QString& titulo) {
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal).toString() == titulo)
                return c;
        return -1;
    };
    // Linha padrão "Abastecida Sede": 300 litros a 2,05.
    QVERIFY(m->setData(m->index(0, coluna("Litros")), QStringLiteral("300"), Qt::EditRole));
    QCOMPARE(m->index(0, coluna("Valor R$")).data().toString(), QStringLiteral("615,00"));
    QVERIFY(m->setData(m->index(0, coluna("KM")), QStringLiteral("1600"), Qt::EditRole));
    QCOMPARE(m->index(0, coluna("Total KM")).data().toString(), QStringLiteral("600"));
    QCOMPARE(m->index(0, coluna("Média")).data().toString(), QStringLiteral("2"));

    // Segunda linha: a anterior é a de cima, não o que se lembrava ao entrar na grade.
    tela.incluiLinha(QStringLiteral("LctoAcertoAbastec1"));
    QCOMPARE(m->rowCount(), 2);
    QVERIFY(m->setData(m->index(1, coluna("Posto")), QStringLiteral("Posto Trevo"), Qt::EditRole));
    QVERIFY(m->setData(m->index(1, coluna("Valor R$")), QStringLiteral("700"), Qt::EditRole));
    QVERIFY(m->setData(m->index(1, coluna("Litros")), QStringLiteral("100"), Qt::EditRole));
    QCOMPARE(m->index(1, coluna("Valor R$")).data().toString(), QStringLiteral("700,00")); // outro posto: o digitado
    QVERIFY(m->setData(m->index(1, coluna("KM")), QStringLiteral("2000"), Qt::EditRole));
    QCOMPARE(m->index(1, coluna("Total KM")).data().toString(), QStringLiteral("400"));
    // The header totals are 615 + 700 = 1315 and 300 + 100 = 400 litres.
    QCOMPARE(tela.dados()->value(QStringLiteral("CAVALO_ABASTECIDAS")).toDouble(), 1315.0);
    QCOMPARE(tela.dados()->value(QStringLiteral("CAVALO_LITROS")).toDouble(), 400.0);

    // Câmara: horímetro com vírgula; ilegível dá média zero.
    QAbstractItemModel* m2 = tela.grade(QStringLiteral("LctoAcertoAbastec2"))->model();
    QVERIFY(m2->setData(m2->index(0, 2), QStringLiteral("40"), Qt::EditRole)); // Litros: 82,00
    QVERIFY(m2->setData(m2->index(0, 3), QStringLiteral("10,5"), Qt::EditRole));
    QVERIFY(m2->setData(m2->index(0, 4), QStringLiteral("14,5"), Qt::EditRole));
    QCOMPARE(m2->index(0, 5).data().toString(), QStringLiteral("20,5"));
    QVERIFY(m2->setData(m2->index(0, 4), QStringLiteral("x"), Qt::EditRole));
    QCOMPARE(m2->index(0, 5).data().toString(), QStringLiteral("0"));
    // Texto maior que a coluna (5) é cortado, não recusado.
    QVERIFY(m2->setData(m2->index(0, 3), QStringLiteral("1234,75"), Qt::EditRole));
    QCOMPARE(valor(QStringLiteral("SELECT HORA_INICIAL FROM lcto_acertos_abastec2 WHERE ID_LCTO_ACERTO = %1").arg(id))
                 .toString(), QStringLiteral("1234,"));
    QVERIFY(m_mensagens.isEmpty());
    tela.cancelar();
}

// Days are counted only when both dates are set. 1 to 5 March is 4 days, and vehicle ABC1234's
// daily rates from init give 4 × 12.5 = 50 insurance and 4 × 2 = 8 IPVA.
void TstAcertoCamara::diasSoComAsDuasDatas()
{
    TCadAcertoCamara tela;
    incluiNaTela(tela);
    ClientDataSet* a = tela.dados();
    a->setValue(QStringLiteral("PLACA_CAVALO"), QStringLiteral("ABC1234"));
    a->setValue(QStringLiteral("DATA_SAIDA"), QDate(2014, 3, 1));
    sai(tela, QStringLiteral("DATA_RETORNO"));
    QVERIFY(a->value(QStringLiteral("TOTAL_DIAS")).isNull());
    // Recalculating with no return date still succeeds, and the insurance stays at 0.
    QVERIFY(tela.recalculaTotais());
    QCOMPARE(a->value(QStringLiteral("SEGURO_CAVALO")).toDouble(), 0.0);
    a->setValue(QStringLiteral("DATA_RETORNO"), QDate(2014, 3, 5));
    sai(tela, QStringLiteral("DATA_RETORNO"));
    QCOMPARE(a->value(QStringLiteral("TOTAL_DIAS")).toInt(), 4);
    QCOMPARE(a->value(QStringLiteral("SEGURO_CAVALO")).toDouble(), 50.0);
    QCOMPARE(a->value(QStringLiteral("IPVA_CAVALO")).toDouble(), 8.0);
    QVERIFY(tela.gravar());

    // Retorno antes da saída: nem dias negativos nem gravação.
    tela.abrirManutencao();
    a->setValue(QStringLiteral("DATA_RETORNO"), QDate(2014, 2, 25));
    sai(tela, QStringLiteral("DATA_RETORNO"));
    QCOMPARE(a->value(QStringLiteral("TOTAL_DIAS")).toInt(), 4);
    m_mensagens.clear();
    QVERIFY(!tela.gravar());
    QCOMPARE(m_mensagens, QStringList{QStringLiteral("ATENÇÃO|A Data Retorno não pode ser anterior à Data Saida!")});
    QCOMPARE(tela.dados()->state(), ClientDataSet::Estado::Edicao);
    QCOMPARE(valor("SELECT DATA_RETORNO FROM lcto_acertos").toDate(), QDate(2014, 3, 5));
    QCOMPARE(valor("SELECT TOTAL_DIAS FROM lcto_acertos").toInt(), 4);
    tela.cancelar();
}

void TstAcertoCamara::conferenciasDaImpressao()
{
    TCadAcertoCamara tela;
    incluiNaTela(tela);
    rel::Documento doc;
    TRelAcerto::defineDestino([&doc](const rel::Documento& d) { doc = d; });
    ClientDataSet* a = tela.dados();
    // The printout checks run in a fixed order: driver, plate, then cargo type. Each pass expects
    // the warning for the first missing item and then fills that item, so the next check is
    // reached.
    const QList<std::pair<const char*, QVariant>> passos = {
        {"ID_MOTORISTA", 7}, {"PLACA_CAVALO", QStringLiteral("ABC1234")}, {"ID_TIPO_CARGA", 2}};
    const QStringList avisos = {"Informe o Motorista!", "Informe a Placa!", "Informe o Tipo de Carga!"};
    for (int i = 0; i < passos.size(); ++i) {
        m_mensagens.clear();
        tela.imprime();
        QCOMPARE(m_mensagens, QStringList(QStringLiteral("ATENÇÃO|") + avisos[i]));
        a->setValue(QLatin1String(passos[i].first), passos[i].second);
    }
    // Removing the only default fuel line triggers the fuel warning. No document is produced while
    // any check fails.
    ClientDataSet* abastec = detalheAcerto(QStringLiteral("LctoAcertoAbastec1"));
    QVERIFY(abastec->remove());
    m_mensagens.clear();
    tela.imprime();
    QCOMPARE(m_mensagens, QStringList(QStringLiteral("ATENÇÃO|Informe o Abastecimento!")));
    QVERIFY(doc.paginas.isEmpty());

    // Acerto novo, sem gravar: o impresso usa a linha recalculada, e o recibo sem valores é R$ 0,00.
    posta(QStringLiteral("LctoAcertoAbastec1"), QStringLiteral("POSTO"), QStringLiteral("Trevo"), 100);
    m_mensagens.clear();
    tela.imprime();
    QVERIFY(m_mensagens.isEmpty());
    QStringList textos;
    for (const rel::Pagina& p : doc.paginas)
        textos << p.textos();
    QVERIFY(textos.contains(QStringLiteral("ACERTO RESFRIADOS N.º 000001")));
    const int total = textos.indexOf(QStringLiteral("TOTAL"));
    QVERIFY(total > 0);
    QCOMPARE(textos.value(total + 2), QStringLiteral("100,00"));
    QCOMPARE(textoDoRecibo(doc), QStringLiteral(
        "RECEBI, REFERENTE AO COMPLEMENTO DE VIAGEM O VALOR DE: R$ 0,00 (Zero Reais) da EMPRESA ORVENDA & CIA LTDA."));
    QCOMPARE(TRelAcerto::linhaLocalData(QDate(2014, 3, 5)), QStringLiteral("ZARI, 05 de MARÇO de 2014"));
    TRelAcerto::defineDestino(nullptr);
    tela.cancelar();
}

// Adds four settlements on different dates, and the modification reader "N" makes the screen
// read-only: Incluir is disabled and the "Resultado da Viagem" widget is disabled.
void TstAcertoCamara::listaDoPeriodoESomenteLeitura()
{
    executa(QStringLiteral("INSERT INTO lcto_acertos (ID_LCTO_ACERTO, DATA_SAIDA) VALUES "
                           "(3, '2014-03-20'), (8, '2014-03-02'), (5, '2014-03-10'), (9, '2014-04-01')"));
    TCadastro::defineLeitorModificacao([] { return QStringLiteral("N"); });
    TCadAcertoCamara tela;
    tela.setAttribute(Qt::WA_DeleteOnClose, false);
    tela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tela));
    // Todos os acertos, na ordem do número, no último.
    QCOMPARE(tela.dados()->recordCount(), 4);
    QCOMPARE(tela.dados()->value(QStringLiteral("ID_LCTO_ACERTO")).toInt(), 9);
    QVERIFY(!tela.botao(QStringLiteral("Incluir"))->isEnabled());
    QVERIFY(!tela.findChild<QWidget*>(QStringLiteral("Resultado da Viagem"))->isEnabled());

    // The 1 to 10 March period includes both end dates, so it keeps settlements 8 (2 March) and 5
    // (10 March). The screen sits on the highest number, 8.
    tela.dataInicial()->setText(QStringLiteral("01/03/2014"));
    tela.dataFinal()->setText(QStringLiteral("10/03/2014"));
    tela.atualizaPeriodo();
    QCOMPARE(tela.dados()->recordCount(), 2);
    QCOMPARE(tela.dados()->value(QStringLiteral("ID_LCTO_ACERTO")).toInt(), 8);

    // Somente leitura: abrir não põe o acerto em edição.
    tela.abrirManutencao();
    QCOMPARE(tela.dados()->state(), ClientDataSet::Estado::Navegacao);
    // Restores the editable answer for the slots that run later.
    TCadastro::defineLeitorModificacao([] { return QStringLiteral("S"); });
}

void TstAcertoCamara::despesasPagasRecalculamAoSairDaLista()
{
    TCadAcertoCamara tela;
    incluiNaTela(tela);
    // The window must be active for setFocus and the key presses to take real effect. The QTRY
    // macros keep processing events until focus arrives.
    tela.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&tela));
    GradeEdicao* g = tela.grade(QStringLiteral("LctoAcertoDespesa1"));
    // Walks up the grid's parents to find the tab widget, so the expenses page can be made visible
    // before the grid gets focus.
    QTabWidget* abas = nullptr; // as abas da manutenção, que contêm a página das despesas
    for (QWidget* w = g; w && !abas; w = w->parentWidget())
        abas = qobject_cast<QTabWidget*>(w);
    QVERIFY(abas);
    abas->setCurrentWidget(tela.findChild<QWidget*>(QStringLiteral("Despesas")));
    g->setFocus();
    QTRY_VERIFY(g->hasFocus());
    // Insert cria uma linha já gravada.
    QTest::keyClick(g, Qt::Key_Insert);
    QCOMPARE(g->model()->rowCount(), 13);
    if (QWidget* editor = QApplication::focusWidget(); editor && editor != g)
        QTest::keyClick(editor, Qt::Key_Escape);
    g->setFocus();
    QTRY_VERIFY(g->hasFocus());
    // Editing a value inside the list does not change TOTAL_DESPESAS_PAGAS right away. It is
    // recalculated only when focus leaves the grid, here for the Despesa2 grid.
    defineValorLinha(QStringLiteral("LctoAcertoDespesa1"), QStringLiteral("Telefone"), 35);
    QCOMPARE(tela.dados()->value(QStringLiteral("TOTAL_DESPESAS_PAGAS")).toDouble(), 0.0);
    tela.grade(QStringLiteral("LctoAcertoDespesa2"))->setFocus();
    QTRY_COMPARE(tela.dados()->value(QStringLiteral("TOTAL_DESPESAS_PAGAS")).toDouble(), 35.0);
    tela.cancelar();
}

// Builds a main with a full application object, which the widgets in these tests need.
QTEST_MAIN(TstAcertoCamara)
#include "tst_acerto_camara.moc"
