// Janela "Conhecimentos Eletrônicos" e a exportação para o contador, sobre
// CT-e guardados direto no banco (autorizado, cancelado, rejeitado, pendente,
// sem resposta, denegado; um de outro mês com evento neste).
#include "core/DadosTabelas2.h"
#include "core/Login.h"
#include "core/Permissoes.h"
#include "fiscal/ComandoExportarCte.h"
#include "fiscal/ExportacaoCte.h"
#include "fiscal/TelaCtes.h"
#include "tests/AmbienteTelas.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace fiscal;

namespace {

// Keys shared by the rows inserted in initTestCase and the file names expected from the export.
// procComChave swaps this key's text for another one, so the example cteProc is expected to carry
// this key.
const QString kAutorizada = QStringLiteral("35261212345678000195570010000012021739212028");
const QString kCancelada = QStringLiteral("35261212345678000195570010000012031739212030");
// Used only by exportacaoIncompleta. It is inserted there with an October date and no XML_PROC, so
// it stays outside every December filter.
const QString kSemProc = QStringLiteral("35261012345678000195570010000011001739211000");
// Row 7 (number 1199). Its emission is 30/11 in Brasília but it is stored as 2026-12-01 01:00. Its
// cancellation event (event 4) falls in December.
const QString kAnterior = QStringLiteral("35261112345678000195570010000011991739211990");

// Reads a file from the source tree's tests/fiscal/dados folder. A file that cannot be opened
// yields an empty array rather than failing here, so the later comparisons against its content are
// what catch it.
QByteArray leDados(const QString& nome)
{
    QFile f(QStringLiteral(RF_SOURCE_DIR "/tests/fiscal/dados/") + nome);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// O cteProc do exemplo com outra chave e outra emissão (o conteúdo só precisa ser legível).
QByteArray procComChave(const QString& chave, const char* emissao = "2026-12-16T10:30:00-03:00")
{
    // Both replace calls work on the temporary returned by leDados. With the default emissao the
    // second replace swaps the date for itself and changes nothing. Any other date only takes
    // effect if the example still contains the default one.
    return leDados(QStringLiteral("cteproc-isento-autorizado.xml"))
        .replace(kAutorizada.toLatin1(), chave.toLatin1())
        .replace("2026-12-16T10:30:00-03:00", emissao);
}

// Builds a small procEventoCTe that holds only the key and the event type. The export tests check
// event file names, and this text is only bound into XML_PROC.
QByteArray procEvento(const QString& chave, const QString& tipo)
{
    return QStringLiteral("<procEventoCTe versao=\"4.00\"><chCTe>%1</chCTe><tpEvento>%2</tpEvento></procEventoCTe>")
        .arg(chave, tipo)
        .toUtf8();
}

// Lists file names only, with no folders, sorted by name. That is why the expected lists in the
// export tests are written in alphabetical order.
QStringList arquivosDa(const QString& pasta)
{
    return QDir(pasta).entryList(QDir::Files, QDir::Name);
}

} // namespace

// Exercises the TFCtes window, the justification and correction-letter dialogs, and
// executaExportacao. All of them run over CT-e and event rows written straight into the cte and
// cte_eventos tables, with no SEFAZ involved.
class TstConhecimentosEletronicos : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        RF_REQUER_SERVIDOR();
        QString erro;
        // Starts the "ctes" environment. On failure its error text becomes the failure message.
        QVERIFY2(m_amb.inicia(QStringLiteral("ctes"), &erro), qPrintable(erro));
        // The TDados2 is registered through defineDados2. cleanupTestCase unregisters it with
        // nullptr before resetting it, so the registration never outlives the object.
        m_dados2 = std::make_unique<TDados2>(*m_amb.dados);
        defineDados2(m_dados2.get());
        QCOMPARE(efetuaLogin(*m_dados2, QStringLiteral("ADMIN"), QStringLiteral("SEGREDO")), ResultadoLogin::Entrou);
        // Same password as the ADMIN login. It is already set before any test calls exporta with
        // --usuario ADMIN.
        qputenv("RODAFRETE_SENHA", "SEGREDO");
        QSqlQuery q(m_amb.dados->Conexao());
        // Prepared once and bound again for each row. SERIE is fixed at 1 and AMBIENTE at '2' in
        // the text, which leaves eleven positional placeholders, filled in column order.
        q.prepare(QStringLiteral("insert into cte (ID_CTE, ID_CONHECIMENTO, CHAVE, NUMERO, SERIE, AMBIENTE, SITUACAO, "
                                 "DATA_EMISSAO, CODIGO_STATUS, MENSAGEM, PROTOCOLO, XML_ASSINADO, XML_PROC) "
                                 "values (?,?,?,?,1,'2',?,?,?,?,?,?,?)"));
        // Signed XML for the rejected row. The example's emission is moved to 17/12 09:00 so it
        // matches row 3's DATA_EMISSAO.
        const QByteArray rejeitado =
            leDados(QStringLiteral("cte_exemplo.xml")).replace("2026-12-16T10:30:00-03:00", "2026-12-17T09:00:00-03:00");
        struct Linha {
            int id, numero;
            QString chave, situacao, data;
            int cstat;
            QString motivo, protocolo;
            QByteArray assinado, proc;
        };
        // Seven rows, one per situation, plus row 7. Row 7 is stored at 2026-12-01 01:00, which
        // the window reads as UTC: 01:00 minus 3 hours is 22:00 on 30/11. It therefore falls
        // outside 01/12–31/12, and the December list shows six rows, not seven.
        const Linha linhas[] = {
            {1, 1202, kAutorizada, "AUTORIZADO", "2026-12-16 10:30:00", 100, "Autorizado o uso do CT-e",
             "135260001234567", {}, procComChave(kAutorizada)},
            // como a SEFAZ deixa: o cStat da autorização e o motivo do cancelamento com o seu código
            {2, 1203, kCancelada, "CANCELADO", "2026-12-02 08:00:00", 100, "135 - Evento registrado e vinculado a CT-e",
             "135260001234568", {}, procComChave(kCancelada, "2026-12-02T08:00:00-03:00")},
            {3, 1234, "43261211222333000181570010000012341876543217", "REJEITADO", "2026-12-17 09:00:00", 215,
             "Rejeição: Falha no schema XML", {}, rejeitado, {}},
            {4, 1235, "43261211222333000181570010000012351876543218", "ASSINADO", "2026-12-17 09:10:00", 0, {}, {},
             {}, {}},
            {5, 1236, "43261211222333000181570010000012361876543219", "DESCONHECIDO", "2026-12-17 09:20:00", 0,
             "Sem resposta do autorizador", {}, {}, {}},
            {6, 1237, "43261211222333000181570010000012371876543210", "DENEGADO", "2026-12-17 09:30:00", 301,
             "Uso Denegado: Irregularidade fiscal do emitente", "135260001234569", {}, {}},
            // gravado por uma máquina com o relógio em UTC: o documento é de 30/11 em Brasília
            {7, 1199, kAnterior, "CANCELADO", "2026-12-01 01:00:00", 135, {}, "135260001234500", {},
             procComChave(kAnterior, "2026-11-30T22:00:00-03:00")},
        };
        // The bind order must follow the column list. The id goes in twice, for ID_CTE and
        // ID_CONHECIMENTO. An empty proc is bound as a null QVariant, so XML_PROC is NULL, while
        // an empty assinado becomes an empty string.
        for (const Linha& l : linhas) {
            for (const QVariant& v : {QVariant(l.id), QVariant(l.id), QVariant(l.chave), QVariant(l.numero),
                                      QVariant(l.situacao), QVariant(l.data), QVariant(l.cstat), QVariant(l.motivo),
                                      QVariant(l.protocolo), QVariant(QString::fromUtf8(l.assinado)),
                                      l.proc.isEmpty() ? QVariant() : QVariant(QString::fromUtf8(l.proc))})
                q.addBindValue(v);
            QVERIFY_SQL(q, exec());
        }
        // Eight columns, bound from each QVariantList in order: id, ID_CTE, key, type, sequence,
        // date, situation, proc.
        q.prepare(QStringLiteral("insert into cte_eventos (ID_CTE_EVENTO, ID_CTE, CHAVE, TIPO_EVENTO, SEQUENCIA, "
                                 "DATA_EVENTO, SITUACAO, XML_PROC) values (?,?,?,?,?,?,?,?)"));
        // Event 3 is REJEITADO with a null proc, so the export must skip it. Event 4 hangs on row
        // 7, which lets the export take a December event whose CT-e is from November.
        const QVariantList eventos[] = {
            {1, 2, kCancelada, "110110", 1, "2026-12-03 09:00:00", "REGISTRADO", procEvento(kCancelada, "110110")},
            {2, 2, kCancelada, "110111", 1, "2026-12-04 09:00:00", "REGISTRADO", procEvento(kCancelada, "110111")},
            // recusado: sem procEventoCTe, não sai
            {3, 1, kAutorizada, "110111", 1, "2026-12-16 11:00:00", "REJEITADO", QVariant()},
            // CT-e de novembro cancelado em dezembro
            {4, 7, kAnterior, "110111", 1, "2026-12-01 08:00:00", "REGISTRADO", procEvento(kAnterior, "110111")},
        };
        // Byte arrays from procEvento are bound as UTF-8 text. Every other value goes in as it is,
        // including the null proc of event 3.
        for (const QVariantList& e : eventos) {
            for (const QVariant& v : e)
                q.addBindValue(v.userType() == QMetaType::QByteArray ? QVariant(QString::fromUtf8(v.toByteArray())) : v);
            QVERIFY_SQL(q, exec());
        }
    }

    // Unregisters the TDados2 before destroying it, then shuts the environment down last.
    void cleanupTestCase()
    {
        defineDados2(nullptr);
        m_dados2.reset();
        m_amb.encerra();
    }

    // Rows are compared position by position, so the window's ordering must match esperado. Number
    // 1199 is absent because its stored time is read as UTC and falls on 30/11.
    void listaPeloPeriodoComAsCores()
    {
        TFCtes tela;
        tela.dataInicial()->setText(QStringLiteral("01/12/2026"));
        tela.dataFinal()->setText(QStringLiteral("31/12/2026"));
        QVERIFY(tela.filtrar());
        const struct {
            int numero;
            GrupoSituacao grupo;
            QString tomador, valor, retorno;
        } esperado[] = {
            {1202, GrupoSituacao::Autorizado, "DISTRIBUIDORA CENTRAL DE CARGAS LTDA", "893,20", "100 - Autorizado o uso do CT-e"},
            {1203, GrupoSituacao::Cancelado, "DISTRIBUIDORA CENTRAL DE CARGAS LTDA", "893,20",
             "135 - Evento registrado e vinculado a CT-e"},
            {1234, GrupoSituacao::Rejeitado, "LATICINIOS SERRA GAUCHA S.A.", "1.000,00", "215 - Rejeição: Falha no schema XML"},
            {1235, GrupoSituacao::Pendente, "", "", ""},
            {1236, GrupoSituacao::Desconhecido, "", "", "Sem resposta do autorizador"},
            {1237, GrupoSituacao::Denegado, "", "", "301 - Uso Denegado: Irregularidade fiscal do emitente"},
        };
        QTableWidget* g = tela.grade();
        QCOMPARE(g->rowCount(), int(std::size(esperado)));
        for (int i = 0; i < g->rowCount(); ++i) {
            const auto& e = esperado[i];
            QCOMPARE(g->item(i, 0)->text(), QString::number(e.numero));
            QCOMPARE(tela.linhas()[i].grupo(), e.grupo);
            // Every column of a row, not only the first, must carry the color of its situation
            // group.
            for (int c = 0; c < g->columnCount(); ++c)
                QCOMPARE(g->item(i, c)->background().color(), corDaSituacao(e.grupo));
            // Columns 4, 5 and 7 hold the tomador, the value and the return. For 1235 and 1236,
            // which have no XML, the tomador and value are empty. For 1237, which has a protocol
            // but no proc, they are empty as well. The return is "cStat - motivo" when cStat is
            // non-zero, the bare motivo when cStat is 0 (1236), and empty when both are absent
            // (1235). Row 1203 has cStat 100 with a motivo that already starts with 135, and the
            // expected text is the motivo alone.
            QCOMPARE(g->item(i, 4)->text(), e.tomador);
            QCOMPARE(g->item(i, 5)->text(), e.valor);
            QCOMPARE(g->item(i, 7)->text(), e.retorno);
        }
        // seis grupos, seis cores
        QSet<QRgb> cores;
        for (const auto& e : esperado)
            cores.insert(corDaSituacao(e.grupo).rgb());
        // Checks that the six groups map to six distinct RGB values, so no two situations share a
        // color.
        QCOMPARE(cores.size(), 6);
        // ENVIANDO counts as pending, and any situation not recognised falls into Desconhecido.
        QCOMPARE(grupoSituacao(QStringLiteral("ENVIANDO")), GrupoSituacao::Pendente);
        QCOMPARE(grupoSituacao(QStringLiteral("QUALQUER")), GrupoSituacao::Desconhecido);

        // só o dia 17
        tela.dataInicial()->setText(QStringLiteral("17/12/2026"));
        tela.dataFinal()->setText(QStringLiteral("17/12/2026"));
        QVERIFY(tela.filtrar());
        // Only rows 3 to 6 are dated 17/12, which gives four rows.
        QCOMPARE(g->rowCount(), 4);

        // período errado: o campo nomeado e com o foco, nada digitado perdido
        tela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tela));
        tela.dataFinal()->setText(QStringLiteral("31/02/2026"));
        // 31/02 is not a real date, so filtrar refuses it. The message quotes the text as typed,
        // focus goes to the final-date field, and the grid keeps the four rows from the previous
        // filter.
        QVERIFY(!tela.filtrar());
        QVERIFY2(m_amb.mensagens.last().contains(QStringLiteral("Período: data inválida \"31/02/2026\"")),
                 qPrintable(m_amb.mensagens.last()));
        QCOMPARE(tela.focusWidget(), tela.dataFinal());
        QCOMPARE(tela.dataFinal()->text(), QStringLiteral("31/02/2026"));
        QCOMPARE(g->rowCount(), 4);
    }

    void acoesPeloTeclado_data()
    {
        QTest::addColumn<QString>("acao");
        QTest::addColumn<int>("tecla");
        // Each row pairs a button's label, as tela.botao finds it, with the function key its text
        // must show.
        QTest::newRow("filtrar") << "Filtrar" << int(Qt::Key_F5);
        QTest::newRow("enviar") << "Enviar" << int(Qt::Key_F2);
        QTest::newRow("consultar") << "Consultar" << int(Qt::Key_F3);
        QTest::newRow("cancelar") << "Cancelar CT-e" << int(Qt::Key_F4);
        QTest::newRow("carta") << "Carta de Correção" << int(Qt::Key_F6);
        QTest::newRow("dacte") << "DACTE" << int(Qt::Key_F7);
        QTest::newRow("xml") << "XML" << int(Qt::Key_F8);
        QTest::newRow("status") << "Status do Serviço" << int(Qt::Key_F9);
        QTest::newRow("fechar") << "Fechar" << int(Qt::Key_Escape);
    }

    // Cada ação pela tecla de função escrita no botão e por Alt+letra.
    void acoesPeloTeclado()
    {
        QFETCH(QString, acao);
        QFETCH(int, tecla);
        TFCtes tela;
        tela.show();
        QVERIFY(QTest::qWaitForWindowActive(&tela));
        tela.dataInicial()->setText(QStringLiteral("01/12/2026"));
        tela.dataFinal()->setText(QStringLiteral("31/12/2026"));
        QVERIFY(tela.filtrar());
        // escolhe takes an ID_CTE. Row 1 is the authorised CT-e, where the cancel, correction,
        // DACTE and XML buttons are expected to be enabled.
        tela.escolhe(1); // autorizado: Cancelar, Carta, DACTE, XML
        if (acao == QLatin1String("Enviar"))
            tela.escolhe(4); // assinado
        QPushButton* b = tela.botao(acao);
        QVERIFY2(b, qPrintable(acao));
        QVERIFY(b->isEnabled());
        // The label must end with the native key name in parentheses, for example " (F5)". The
        // mnemonic must separately give an Alt+ shortcut.
        const QString nomeTecla = QKeySequence(tecla).toString(QKeySequence::NativeText);
        QVERIFY2(b->text().endsWith(QStringLiteral(" (%1)").arg(nomeTecla)), qPrintable(b->text()));
        QVERIFY2(b->shortcut().toString().startsWith(QStringLiteral("Alt+")), qPrintable(b->text()));
        // Só o clique conta: a ação em si é testada à parte.
        QObject::disconnect(b, &QPushButton::clicked, nullptr, nullptr);
        QSignalSpy cliques(b, &QPushButton::clicked);
        // The key goes to the grid, not the button, so the function key must trigger the button
        // while focus sits in the grid.
        QTest::keyClick(tela.grade(), Qt::Key(tecla));
        QCOMPARE(cliques.count(), 1);
    }

    // F5 refaz a lista com o período digitado.
    void teclaFiltra()
    {
        TFCtes tela;
        tela.show();
        QVERIFY(QTest::qWaitForWindowActive(&tela));
        tela.dataInicial()->setText(QStringLiteral("16/12/2026"));
        tela.dataFinal()->setText(QStringLiteral("16/12/2026"));
        // F5 is pressed inside the date field itself. Only 16/12 is covered, so the only row is
        // 1202, and it becomes the current one.
        QTest::keyClick(tela.dataFinal(), Qt::Key_F5);
        QCOMPARE(tela.grade()->rowCount(), 1);
        QCOMPARE(tela.atual()->numero, 1202);
    }

    void justificativa_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("recusa");
        // The text is trimmed and runs of spaces count as one. "   ERRO DE VALOR   " and "ERRO
        // DE VALOR" both count 13, like "ERRO DE VALOR".
        QTest::newRow("curta") << "ERRO DE VALOR" << "Justificativa: mínimo de 15 caracteres (digitados: 13).";
        QTest::newRow("espaços não contam") << "   ERRO DE VALOR   " << "Justificativa: mínimo de 15 caracteres (digitados: 13).";
        QTest::newRow("espaços repetidos contam um") << "ERRO     DE VALOR" << "Justificativa: mínimo de 15 caracteres (digitados: 13).";
        // Exactly 15 characters, the minimum accepted.
        QTest::newRow("quinze") << "VALOR DIGITADO." << "";
        QTest::newRow("longa") << QString(256, QLatin1Char('A')) << "Justificativa: máximo de 255 caracteres (digitados: 256).";
        // A character outside Latin-1 is named as it is. A control character such as a newline is
        // named by its code, here U+000a.
        QTest::newRow("fora do Latin-1") << "FRETE COBRADO EM €" << "Justificativa: o caractere \"€\" não é aceito pelo fisco.";
        QTest::newRow("quebra de linha") << "FRETE COBRADO\nEM DOBRO" << "Justificativa: o caractere \"U+000a\" não é aceito pelo fisco.";
    }

    void justificativa()
    {
        QFETCH(QString, texto);
        QFETCH(QString, recusa);
        // An empty string from recusaJustificativa means the text is accepted.
        QCOMPARE(recusaJustificativa(texto), recusa);
    }

    // A janela recusa, nomeia o campo, mantém o texto e o foco nele.
    void janelaDaJustificativa()
    {
        DialogoJustificativa d(QStringLiteral("Cancelar CT-e"), QStringLiteral("Cancelamento do CT-e nº 1202 série 1"),
                               QStringLiteral("Justificativa"), 255);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QTest::keyClicks(d.campo(), QStringLiteral("ERRO DE VALOR"));
        // With 13 characters, accept leaves the dialog open with a Rejected result. The warning
        // goes to m_amb.mensagens as "ATENÇÃO|" followed by the text.
        d.accept();
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QVERIFY(d.isVisible());
        QVERIFY2(m_amb.mensagens.last().startsWith(QStringLiteral("ATENÇÃO|Justificativa: mínimo de 15")),
                 qPrintable(m_amb.mensagens.last()));
        QCOMPARE(d.focusWidget(), d.campo());
        QCOMPARE(d.campo()->text(), QStringLiteral("ERRO DE VALOR"));
        // The typed text is kept, so appending gives "ERRO DE VALOR NO FRETE". That is 22
        // characters, and the dialog now accepts.
        QTest::keyClicks(d.campo(), QStringLiteral(" NO FRETE"));
        d.accept();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(d.justificativa(), QStringLiteral("ERRO DE VALOR NO FRETE"));
    }

    void cartaDeCorrecao_data()
    {
        QTest::addColumn<QStringList>("linha");
        QTest::addColumn<QString>("recusa");
        // Columns are group, field, value and item. The item may be empty or run from 1 to 99, and
        // the group may have at most 20 characters.
        QTest::newRow("certa") << QStringList{"compl", "xObs", "ENTREGA NO DEPOSITO 2", ""} << "";
        QTest::newRow("com item") << QStringList{"infQ", "qCarga", "1000.0000", "2"} << "";
        QTest::newRow("sem campo") << QStringList{"compl", "", "X", ""} << "Linha 1, Campo: informe o valor.";
        QTest::newRow("grupo longo") << QStringList{QString(21, QLatin1Char('g')), "xObs", "X", ""}
                                     << "Linha 1, Grupo: máximo de 20 caracteres (digitados: 21).";
        QTest::newRow("item fora") << QStringList{"infQ", "qCarga", "1", "100"} << "Linha 1, Item: de 1 a 99 (ou vazio).";
        QTest::newRow("item não numérico") << QStringList{"infQ", "qCarga", "1", "a"} << "Linha 1, Item: de 1 a 99 (ou vazio).";
        // A row with every cell empty is not a row error. It produces the single "at least one
        // correction" message instead.
        QTest::newRow("vazia") << QStringList{"", "", "", ""}
                               << "Carta de Correção: informe ao menos uma correção (grupo, campo e valor).";
    }

    void cartaDeCorrecao()
    {
        QFETCH(QStringList, linha);
        QFETCH(QString, recusa);
        DialogoCartaCorrecao d(QStringLiteral("CT-e nº 1202 série 1"), 2);
        for (int c = 0; c < linha.size(); ++c)
            d.grade()->setItem(0, c, new QTableWidgetItem(linha[c]));
        // Cleared so the rejected cases can demand exactly one message.
        m_amb.mensagens.clear();
        d.accept();
        if (recusa.isEmpty()) {
            QCOMPARE(d.result(), int(QDialog::Accepted));
            QCOMPARE(d.correcoes().size(), 1);
            // The value is kept exactly as typed, for example "1000.0000".
            QCOMPARE(d.correcoes()[0].valor, linha[2]);
        } else {
            QCOMPARE(d.result(), int(QDialog::Rejected));
            QCOMPARE(m_amb.mensagens, QStringList{QStringLiteral("ATENÇÃO|") + recusa});
        }
    }

    void exportaPeriodo()
    {
        QTemporaryDir base;
        const QString pasta = base.filePath(QStringLiteral("dezembro"));
        QString saida, erros;
        // "1/12/2026" with a one-digit day is accepted. The later runs use "01/12/2026" for the
        // same period.
        QCOMPARE(exporta({"--de", "1/12/2026", "--ate", "31/12/2026", pasta}, &saida, &erros), int(ExportouTudo));
        QVERIFY2(erros.isEmpty(), qPrintable(erros));
        const QString resumo = QStringLiteral("resumo-cte-2026-12-01-a-2026-12-31.csv");
        // Only the two CT-e with a proc in December (1202, 1203) produce -cte.xml files. Events
        // are named key-type-sequence with two digits. Event 4 of 1199 comes out although its CT-e
        // does not, and the rejected event 3 is left out. The denied 1237 has no proc and yields
        // no XML file.
        QCOMPARE(arquivosDa(pasta), (QStringList{kAnterior + "-110111-01-evento.xml", kAutorizada + "-cte.xml",
                                                 kCancelada + "-110110-01-evento.xml", kCancelada + "-110111-01-evento.xml",
                                                 kCancelada + "-cte.xml", resumo}));
        QFile proc(pasta + QLatin1Char('/') + kAutorizada + "-cte.xml");
        QVERIFY(proc.open(QIODevice::ReadOnly));
        // The exported file must be byte-identical to the stored XML_PROC.
        QCOMPARE(proc.readAll(), procComChave(kAutorizada));
        QFile csv(pasta + QLatin1Char('/') + resumo);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        // UTF-8 with a BOM, semicolons and CRLF, with Brazilian dates, a formatted CNPJ and a
        // decimal comma. Only AUTORIZADO, CANCELADO and DENEGADO rows appear, so rejected, pending
        // and unknown rows are left out. The denied row has empty tomador and value columns.
        const QByteArray esperado =
            "\xEF\xBB\xBF"
            "N\xC3\xBAmero;S\xC3\xA9rie;Chave;Data Emiss\xC3\xA3o;CNPJ/CPF Tomador;Valor;Situa\xC3\xA7\xC3\xA3o;Protocolo\r\n"
            "1202;1;" + kAutorizada.toLatin1() + ";16/12/2026;32.165.498/0001-39;893,20;AUTORIZADO;135260001234567\r\n"
            "1203;1;" + kCancelada.toLatin1() + ";02/12/2026;32.165.498/0001-39;893,20;CANCELADO;135260001234568\r\n"
            "1237;1;43261211222333000181570010000012371876543210;17/12/2026;;;DENEGADO;135260001234569\r\n";
        QCOMPARE(csv.readAll(), esperado);
        // Two cteProc files and three events: the two events of 1203 plus the one of 1199.
        QVERIFY2(saida.contains(QStringLiteral("2 CT-e, 3 evento(s)")), qPrintable(saida));

        // de novo na mesma pasta: nada muda, nada é recusado
        QCOMPARE(exporta({"--de", "01/12/2026", "--ate", "31/12/2026", pasta}, &saida, &erros), int(ExportouTudo));
        // Rerunning into the same folder finds all six files identical. It rewrites nothing and
        // reports no conflict.
        QVERIFY2(saida.contains(QStringLiteral("0 gravado(s), 6 já igual(is)")), qPrintable(saida));

        // um arquivo de mesmo nome com outro conteúdo: nada gravado
        QFile outro(pasta + QLatin1Char('/') + kAutorizada + "-cte.xml");
        QVERIFY(outro.open(QIODevice::WriteOnly | QIODevice::Truncate));
        outro.write("<outro/>");
        outro.close();
        QFile::remove(pasta + QLatin1Char('/') + resumo);
        // One file of the same name with different content makes the whole export a conflict. The
        // summary was removed beforehand and must not come back, which shows that nothing at all
        // is written once a conflict is found.
        QCOMPARE(exporta({"--de", "01/12/2026", "--ate", "31/12/2026", pasta}, &saida, &erros), int(ExportacaoConflito));
        QVERIFY2(erros.contains(kAutorizada + "-cte.xml"), qPrintable(erros));
        QVERIFY(!QFile::exists(pasta + QLatin1Char('/') + resumo));
    }

    // Autorizado sem o cteProc guardado: o resto sai, a saída diz o que falta e não é 0.
    void exportacaoIncompleta()
    {
        QSqlQuery q(m_amb.dados->Conexao());
        // Row 8 has a protocol but no XML_PROC and is dated October. It stays in the table, but
        // the later December filters never reach it.
        QVERIFY_SQL(q, exec(QStringLiteral("insert into cte (ID_CTE, ID_CONHECIMENTO, CHAVE, NUMERO, SERIE, SITUACAO, "
                                           "DATA_EMISSAO, PROTOCOLO) values (8, 8, '%1', 1100, 1, 'AUTORIZADO', "
                                           "'2026-10-05 10:00:00', '135260001234001')").arg(kSemProc)));
        QTemporaryDir pasta;
        QString saida, erros;
        const int r = exporta({"--de", "01/10/2026", "--ate", "31/10/2026", pasta.path()}, &saida, &erros);
        QCOMPARE(r, int(ExportacaoIncompleta));
        QVERIFY2(erros.contains(QStringLiteral("CT-e 1100 série 1 (%1): AUTORIZADO sem o XML de autorização guardado").arg(kSemProc)),
                 qPrintable(erros));
        // The summary is still written. Only the missing proc is absent, and the return code is
        // ExportacaoIncompleta rather than ExportouTudo.
        QCOMPARE(arquivosDa(pasta.path()), QStringList{QStringLiteral("resumo-cte-2026-10-01-a-2026-10-31.csv")});
    }

    void exportacaoRecusaArgumentos_data()
    {
        QTest::addColumn<QStringList>("argumentos");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("mensagem");
        // Each row expects a non-zero code and a fragment of the error text. An empty fragment
        // accepts any text, since contains("") is true.
        QTest::newRow("dia impossível") << QStringList{"--de", "31/02/2026", "--ate", "31/03/2026", "p"}
                                        << int(ExportacaoUso) << "Data inválida em --de: \"31/02/2026\"";
        QTest::newRow("ISO") << QStringList{"--de", "2026-12-01", "--ate", "31/12/2026", "p"} << int(ExportacaoUso)
                             << "Data inválida em --de";
        QTest::newRow("ano curto") << QStringList{"--de", "01/12/26", "--ate", "31/12/2026", "p"} << int(ExportacaoUso)
                                   << "Data inválida em --de";
        QTest::newRow("lixo depois") << QStringList{"--de", "01/12/2026", "--ate", "31/12/2026x", "p"}
                                     << int(ExportacaoUso) << "Data inválida em --ate";
        QTest::newRow("invertido") << QStringList{"--de", "31/12/2026", "--ate", "01/12/2026", "p"} << int(ExportacaoUso)
                                   << "Período invertido";
        QTest::newRow("sem pasta") << QStringList{"--de", "01/12/2026", "--ate", "31/12/2026"} << int(ExportacaoUso)
                                   << "Informe --de, --ate e a pasta.";
        QTest::newRow("duas pastas") << QStringList{"--de", "01/12/2026", "--ate", "31/12/2026", "a", "b"}
                                     << int(ExportacaoUso) << "Argumento desconhecido: b";
        QTest::newRow("senha errada") << QStringList{"--de", "01/12/2026", "--ate", "31/12/2026", "p", "--usuario", "NINGUEM"}
                                      << int(ExportacaoAcesso) << "";
    }

    void exportacaoRecusaArgumentos()
    {
        QFETCH(QStringList, argumentos);
        QFETCH(int, codigo);
        QFETCH(QString, mensagem);
        QString saida, erros;
        // Called without the automatic --usuario ADMIN, so only the "senha errada" row names a
        // user. None of the rows may create the folder "p" in the current directory.
        QCOMPARE(exporta(argumentos, &saida, &erros, false), codigo);
        QVERIFY2(erros.contains(mensagem), qPrintable(erros));
        QVERIFY(!QFileInfo::exists(QStringLiteral("p")));
    }

private:
    int exporta(QStringList argumentos, QString* saida, QString* erros, bool comUsuario = true)
    {
        // Both strings are cleared so that text from a previous call cannot satisfy a later
        // contains check.
        saida->clear();
        erros->clear();
        if (comUsuario)
            argumentos << QStringLiteral("--usuario") << QStringLiteral("ADMIN");
        QTextStream s(saida), e(erros);
        const int r = executaExportacao(argumentos, s, e);
        // Flushed before returning so that saida and erros hold everything executaExportacao
        // wrote.
        s.flush();
        e.flush();
        return r;
    }

    BancoTeste::AmbienteTelas m_amb;
    std::unique_ptr<TDados2> m_dados2;
};

QTEST_MAIN(TstConhecimentosEletronicos)
#include "tst_conhecimentos_eletronicos.moc"
