// DACTE: leitura do XML do CT-e, o PDF (textos pelo pdftotext), o código de
// barras e o QR code lidos de volta da página impressa (zbarimg) e a linha de
// comando. Os XMLs de exemplo em dados/ são válidos contra o esquema 4.00.
#include "fiscal/CodigosDacte.h"
#include "fiscal/DacteGuardado.h"
#include "fiscal/ComandoDacte.h"
#include "fiscal/DadosDacte.h"
#include "fiscal/LeiauteDacte.h"
#include "reports/engine/PintorPagina.h"
#include "tests/BancoTeste.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace dacte;

namespace {

// Tests the CT-e printout from end to end. Sample XMLs from dados/ are parsed by leDacte into
// DadosDacte, laid out by montaDacte into a rel::Documento and written by rel::gravaPdf, and the
// result is then checked from outside by running pdftotext, pdftoppm and zbarimg on it. Other
// cases test the watermark rules on hand-built data, the Code-128 width, documents overflowing
// onto continuation pages, the executa command line with its exit codes, and leDacteGuardado
// reading a stored CT-e from a test database. The helpers below log failures with qWarning and
// return empty values, so each test sees the problem through its own emptiness or comparison
// checks.
QString exemplo(const QString& nome)
{
    return QStringLiteral(RF_SOURCE_DIR "/tests/fiscal/dados/") + nome;
}

// A missing or unreadable file gives an empty QByteArray rather than an error, so the failure
// shows up later in the parse or in a comparison.
QByteArray conteudo(const QString& arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A parse failure is only logged, and the DadosDacte is returned as leDacte left it, so the
// caller's QCOMPARE calls are what report the mismatch.
DadosDacte le(const QString& nome)
{
    DadosDacte d;
    QString erro;
    if (!leDacte(conteudo(exemplo(nome)), &d, &erro))
        qWarning("%s: %s", qPrintable(nome), qPrintable(erro));
    return d;
}

// Saída de um programa externo; vazia (e o teste acusa) quando ele não roda.
QString roda(const QString& programa, const QStringList& args)
{
    QProcess p;
    p.start(programa, args);
    // The limit is 60 seconds. A program that fails to start, times out or crashes gives an empty
    // string, and the exit code of a normal finish is not checked.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit) {
        qWarning("%s não rodou: %s", qPrintable(programa), qPrintable(p.errorString()));
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The PDF is written as dacte.pdf inside dir, so it lasts only as long as that QTemporaryDir. The
// function returns the path on success, or an empty string after logging the error.
QString pdfDo(const DadosDacte& d, const QTemporaryDir& dir)
{
    rel::Documento doc;
    QString erro;
    // gravaPdf runs only if montaDacte succeeded. Both steps share erro, so the logged message
    // comes from whichever step failed.
    if (!montaDacte(d, &doc, &erro) || !rel::gravaPdf(doc, dir.filePath(QStringLiteral("dacte.pdf")), &erro)) {
        qWarning("%s", qPrintable(erro));
        return {};
    }
    return dir.filePath(QStringLiteral("dacte.pdf"));
}

// pdftotext junta as linhas; espaços repetidos viram um só para comparar.
QString textoDoPdf(const QString& pdf)
{
    // The "-" argument sends the text to standard output, where roda captures it. simplified()
    // also turns line breaks into single spaces, so an expected string that wraps on the page
    // matches with one space at the break.
    return roda(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
        .simplified();
}

// The order matters. Tests use exemplos[0], [1] and [2] for the ICMS 12% homologation sample, the
// authorised exempt cteProc and the Simples Nacional contingency sample, in that order.
const QStringList exemplos{QStringLiteral("cte-icms12-homologacao.xml"),
                           QStringLiteral("cteproc-isento-autorizado.xml"),
                           QStringLiteral("cte-simples-contingencia.xml")};

} // namespace

// Each private slot is a Qt Test case, and each slot ending in _data supplies the rows that the
// slot of the same name reads with QFETCH.
class TstDacte : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the expected access key, the ICMS group tag, the total as written in the XML,
    // the count of originating documents, the tomador's name and the protocol number, which is
    // empty for the first and third samples.
    void leExemplos_data()
    {
        QTest::addColumn<QString>("arquivo");
        QTest::addColumn<QString>("chave");
        QTest::addColumn<QString>("icms");
        QTest::addColumn<QString>("total");
        QTest::addColumn<int>("documentos");
        QTest::addColumn<QString>("tomador");
        QTest::addColumn<QString>("protocolo");
        QTest::newRow("ICMS 12%, três NF-e, homologação")
            << exemplos[0] << "35261212345678000195570010000012011739212012" << "ICMS00" << "1234.56" << 3
            << "INDUSTRIA DE ALIMENTOS SERRA AZUL LTDA" << "";
        QTest::newRow("isento, autorizado, tomador outro")
            << exemplos[1] << "35261212345678000195570010000012021739212028" << "ICMS45" << "893.20" << 1
            << "DISTRIBUIDORA CENTRAL DE CARGAS LTDA" << "135260001234567";
        QTest::newRow("Simples Nacional, contingência, outros documentos")
            << exemplos[2] << "35261212345678000195570010000012035739212036" << "ICMSSN" << "500.00" << 1
            << "INDUSTRIA DE ALIMENTOS SERRA AZUL LTDA" << "";
    }
    void leExemplos()
    {
        QFETCH(QString, arquivo);
        QFETCH(QString, chave);
        QFETCH(QString, icms);
        QFETCH(QString, total);
        QFETCH(int, documentos);
        QFETCH(QString, tomador);
        QFETCH(QString, protocolo);
        const DadosDacte d = le(arquivo);
        QCOMPARE(d.chave, chave);
        QCOMPARE(d.icms.grupo, icms);
        // valorTotal is a string and is compared in the XML's dot-decimal form, for example
        // "1234.56", while the PDF test expects the printed form "1.234,56".
        QCOMPARE(d.valorTotal, total);
        QCOMPARE(d.documentos.size(), documentos);
        // tomador() is computed rather than stored. Rows one and three expect the same party, and
        // the row labelled "tomador outro" expects a different one.
        QCOMPARE(d.tomador().nome, tomador);
        QCOMPARE(d.protocolo, protocolo);
        QCOMPARE(d.emitente.nome, QStringLiteral("TRANSPORTES RODAFRETE EXEMPLO LTDA"));
        QCOMPARE(d.rntrc, QStringLiteral("12345678"));
        // Only this substring of the QR content is checked: the key as the chCTe value followed by
        // a tpAmb parameter. The host and the rest of the query are not checked.
        QVERIFY(d.qrCode.contains(QStringLiteral("?chCTe=") + chave + QStringLiteral("&tpAmb=")));
    }

    // These are three inputs leDacte must refuse: XML with unclosed tags, a well-formed document
    // of another kind, and a CT-e whose infCte has no access key.
    void recusaXmlQueNaoEhCte_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("ilegível") << QByteArray("<CTe><infCte>") << "XML legível";
        QTest::newRow("outro documento") << QByteArray("<NFe><infNFe Id=\"NFe1\"/></NFe>") << "não contém um CT-e";
        QTest::newRow("sem chave") << QByteArray("<CTe><infCte><ide/></infCte></CTe>") << "chave de acesso";
    }
    void recusaXmlQueNaoEhCte()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, mensagem);
        DadosDacte d;
        QString erro;
        QVERIFY(!leDacte(xml, &d, &erro));
        // Only a fragment of the error is checked, so the wording around it can change without
        // breaking the test.
        QVERIFY2(erro.contains(mensagem), qPrintable(erro));
    }

    // O protocolo de outro CT-e no cteProc não dá valor a este.
    void protocoloDeOutraChaveNaoAutoriza()
    {
        // The sample is the authorised cteProc. Putting the first sample's key in its protocol's
        // chCTe leaves the protocol pointing at a different CT-e.
        QByteArray xml = conteudo(exemplo(exemplos[1]));
        xml.replace("<chCTe>35261212345678000195570010000012021739212028</chCTe>",
            "<chCTe>35261212345678000195570010000012011739212012</chCTe>");
        DadosDacte d;
        // Parsing must still succeed, so no error string is passed; only the authorisation has to
        // be lost.
        QVERIFY(leDacte(xml, &d, nullptr));
        QVERIFY(!d.autorizado());
        QCOMPARE(marcaSemValor(d), QStringLiteral("SEM VALOR FISCAL"));
    }

    // Each row sets only the environment, emission type, status and cancel flag. In these rows the
    // only case without the no-value mark is production (1) with status 100 that is not cancelled.
    // FS-DA (5) and EPEC (4) before any status print without it, but a rejection (204) or a
    // cancellation brings it back.
    void marcas_data()
    {
        QTest::addColumn<QString>("ambiente");
        QTest::addColumn<QString>("emissao");
        QTest::addColumn<QString>("situacao");
        QTest::addColumn<bool>("semValor");
        QTest::addColumn<QString>("contingencia");
        QTest::addColumn<bool>("cancelado");
        QTest::newRow("produção autorizada") << "1" << "1" << "100" << false << "" << false;
        QTest::newRow("homologação autorizada") << "2" << "1" << "100" << true << "" << false;
        QTest::newRow("produção só assinada") << "1" << "1" << "" << true << "" << false;
        QTest::newRow("produção denegada") << "1" << "1" << "110" << true << "" << false;
        QTest::newRow("FS-DA antes da autorização") << "1" << "5" << "" << false << "DACTE EM CONTINGÊNCIA - FS-DA" << false;
        QTest::newRow("EPEC antes da autorização") << "1" << "4" << "" << false << "DACTE IMPRESSO EM CONTINGÊNCIA - EPEC" << false;
        QTest::newRow("FS-DA rejeitado") << "1" << "5" << "204" << true << "DACTE EM CONTINGÊNCIA - FS-DA" << false;
        QTest::newRow("SVC-SP sem autorização") << "1" << "8" << "" << true << "EMITIDO EM CONTINGÊNCIA - SVC-SP" << false;
        QTest::newRow("produção cancelada") << "1" << "1" << "100" << true << "" << true;
    }
    void marcas()
    {
        QFETCH(QString, ambiente);
        QFETCH(QString, emissao);
        QFETCH(QString, situacao);
        QFETCH(bool, semValor);
        QFETCH(QString, contingencia);
        QFETCH(bool, cancelado);
        DadosDacte d;
        d.ambiente = ambiente;
        d.tipoEmissao = emissao;
        d.situacao = situacao;
        d.cancelado = cancelado;
        // Only whether marcaSemValor is empty is checked here. Its text is checked in
        // protocoloDeOutraChaveNaoAutoriza and in the PDF test.
        QCOMPARE(!marcaSemValor(d).isEmpty(), semValor);
        // For normal emission (1) the contingency line must be empty; for every other emission
        // type in these rows it must match the exact text.
        QCOMPARE(marcaContingencia(d), contingencia);
    }

    // Each entry in presentes must appear in the simplified page text and no entry in ausentes may
    // appear. The key is expected in groups of four digits and amounts in the printed format with
    // comma decimals.
    void pdfMostraPartesValoresEChave_data()
    {
        QTest::addColumn<QString>("arquivo");
        QTest::addColumn<QStringList>("presentes");
        QTest::addColumn<QStringList>("ausentes");
        QTest::newRow("ICMS 12%") << exemplos[0]
            << QStringList{"TRANSPORTES RODAFRETE EXEMPLO LTDA", "INDUSTRIA DE ALIMENTOS SERRA AZUL LTDA",
                   "COMERCIAL ATACADISTA BOA VISTA LTDA", "3526 1212 3456 7800 0195 5700 1000 0012 0117 3921 2012",
                   "1.234,56", "148,15", "12,00", "1.000,00", "86,40", "45.870,90", "12.500,0000",
                   "00 - TRIBUTAÇÃO NORMAL DO ICMS", "35261245678912000155550010000088131100088130",
                   "12.345.678/0001-95", "6352", "JUNDIAI - SP", "BELO HORIZONTE - MG", "12345678",
                   "CARGA PALETIZADA", "SEM VALOR FISCAL", "DACTE", "RODOVIÁRIO"}
            << QStringList{"CONTINGÊNCIA"};
        QTest::newRow("isento autorizado") << exemplos[1]
            << QStringList{"DISTRIBUIDORA CENTRAL DE CARGAS LTDA", "893,20", "40 - ICMS ISENÇÃO",
                   "135260001234567 - 16/12/2026 10:31:12", "ISENTO", "3526 1212 3456 7800 0195 5700 1000 0012 0217 3921 2028"}
            << QStringList{"SEM VALOR FISCAL", "CONTINGÊNCIA"};
        QTest::newRow("Simples em contingência") << exemplos[2]
            << QStringList{"SIMPLES NACIONAL", "500,00", "DACTE EM CONTINGÊNCIA - FS-DA", "PEDIDO", "PED-4471",
                   "FALHA NA COMUNICACAO COM A SEFAZ AUTORIZADORA", "SEM VALOR FISCAL"}
            << QStringList{};
    }
    void pdfMostraPartesValoresEChave()
    {
        QFETCH(QString, arquivo);
        QFETCH(QStringList, presentes);
        QFETCH(QStringList, ausentes);
        QTemporaryDir dir;
        // If the PDF could not be made, pdfDo returns an empty path and pdftotext produces
        // nothing, so the emptiness check below catches failures in either step.
        const QString texto = textoDoPdf(pdfDo(le(arquivo), dir));
        QVERIFY(!texto.isEmpty());
        for (const QString& t : presentes)
            QVERIFY2(texto.contains(t), qPrintable(QStringLiteral("falta \"%1\" em: %2").arg(t, texto)));
        for (const QString& t : ausentes)
            QVERIFY2(!texto.contains(t), qPrintable(QStringLiteral("sobra \"%1\"").arg(t)));
    }

    // O que o leitor de códigos acha na página impressa: a chave no Code-128
    // e a URL de consulta no QR code.
    void codigosLidosDaPagina_data()
    {
        QTest::addColumn<QString>("arquivo");
        // cte_exemplo.xml sai da geração do CT-e (fiscal/XmlCte): o leitor acompanha o que ela escreve
        for (const QString& e : exemplos + QStringList{QStringLiteral("cte_exemplo.xml")})
            QTest::newRow(qPrintable(e)) << e;
    }
    void codigosLidosDaPagina()
    {
        QFETCH(QString, arquivo);
        const DadosDacte d = le(arquivo);
        QTemporaryDir dir;
        const QString pdf = pdfDo(d, dir);
        QVERIFY(!pdf.isEmpty());
        // With -singlefile, pdftoppm renders only the first page, at 200 dpi, to p.png without a
        // page-number suffix, which is the file name zbarimg reads next.
        roda(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("200"),
                                             QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("p"))});
        const QString lidos = roda(QStringLiteral("zbarimg"),
            {QStringLiteral("--quiet"), QStringLiteral("--raw"), dir.filePath(QStringLiteral("p.png"))});
        // With --raw, zbarimg prints each symbol's data alone on its own line, with no type
        // prefix, so the lines can be compared directly with chave and qrCode.
        const QStringList simbolos = lidos.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY2(simbolos.contains(d.chave), qPrintable(lidos));
        QVERIFY2(simbolos.contains(d.qrCode), qPrintable(lidos));
    }

    // 44 dígitos no conjunto C: início, 22 pares, verificador e parada (277
    // módulos); no conjunto B o código não caberia no campo.
    void codigoDaChaveNoConjuntoC()
    {
        const QImage img = codigoBarras128(QStringLiteral("35261212345678000195570010000012011739212012"));
        // Code-128 symbols are 11 modules wide, except the 13-module stop: 11 + 22×11 + 11 + 13 =
        // 277. The expected width only holds if each module is one pixel and margemCodigoBarras
        // pixels are added on each side.
        QCOMPARE(img.width(), 277 + 2 * margemCodigoBarras);
    }

    // Mais documentos do que cabem na folha seguem em folhas de continuação, sem perder nenhum.
    void documentosDemaisContinuamEmOutraFolha()
    {
        // The test starts from sample 0 so that the rest of the layout stays realistic, then
        // replaces its documents with 150 generated ones.
        DadosDacte d = le(exemplos[0]);
        d.documentos.clear();
        for (int i = 0; i < 150; ++i)
            d.documentos << DocumentoOriginario{QStringLiteral("NF-E"),
                QStringLiteral("3526124567891200015555001%1").arg(i, 19, 10, QLatin1Char('0')), QString::number(i)};
        rel::Documento doc;
        QVERIFY(montaDacte(d, &doc));
        QVERIFY(doc.paginas.size() >= 2);
        QStringList textos;
        for (const rel::Pagina& p : doc.paginas)
            textos << p.textos();
        for (const DocumentoOriginario& o : d.documentos)
            QCOMPARE(textos.count(o.identificacao), 1);
        // The first page must show "1/N", where N is the total page count.
        QVERIFY(textos.contains(QStringLiteral("1/%1").arg(doc.paginas.size())));
    }

    void linhaDeComando_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("saida");
        QTest::addColumn<QString>("mensagem");
        // The rows cover every exit code: Ok, a missing --pdf, both a key and --xml given, a key
        // with no logged-in user, a short key, a missing XML file, a non-XML file and an output
        // folder that does not exist. An empty message matches any error text.
        QTest::newRow("xml para pdf") << QStringList{"--xml", exemplo(exemplos[1]), "--pdf", "@/d.pdf"} << int(Ok) << "";
        QTest::newRow("sem destino") << QStringList{"--xml", exemplo(exemplos[1])} << int(Uso) << "--pdf";
        QTest::newRow("chave e xml") << QStringList{"35261212345678000195570010000012021739212028", "--xml", "x"}
                                     << int(Uso) << "um dos dois";
        QTest::newRow("chave sem usuário") << QStringList{"35261212345678000195570010000012021739212028", "--pdf", "@/d.pdf"}
                                           << int(Acesso) << "";
        QTest::newRow("chave curta") << QStringList{"3526", "--pdf", "@/d.pdf"} << int(Uso) << "Chave de acesso inválida";
        QTest::newRow("xml ausente") << QStringList{"--xml", "@/nao-existe.xml", "--pdf", "@/d.pdf"} << int(Falhou)
                                     << "Não foi possível ler";
        QTest::newRow("xml de outra coisa") << QStringList{"--xml", RF_SOURCE_DIR "/CMakeLists.txt", "--pdf", "@/d.pdf"}
                                            << int(Falhou) << "XML legível";
        QTest::newRow("pdf em pasta inexistente")
            << QStringList{"--xml", exemplo(exemplos[1]), "--pdf", "@/nao/existe/d.pdf"} << int(Falhou) << "gravar";
    }
    void linhaDeComando()
    {
        QFETCH(QStringList, args);
        QFETCH(int, saida);
        QFETCH(QString, mensagem);
        QTemporaryDir dir;
        // Every '@' becomes the temporary directory, so every output lands there and is deleted
        // with it.
        for (QString& a : args)
            a.replace(QLatin1Char('@'), dir.path());
        QString out, err;
        QTextStream so(&out), se(&err);
        // executa writes through QTextStreams into strings. se is flushed below because
        // QTextStream buffers and err could still be missing text.
        QCOMPARE(executa(args, so, se), saida);
        se.flush();
        QVERIFY2(err.contains(mensagem), qPrintable(err));
        // On success the PDF must contain the exempt sample's total. On every failure, including
        // writing into a missing folder, no d.pdf may be left behind.
        if (saida == Ok)
            QVERIFY(textoDoPdf(dir.filePath(QStringLiteral("d.pdf"))).contains(QStringLiteral("893,20")));
        else
            QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("d.pdf"))));
    }

    // Pela chave: a tentativa autorizada vale mais que uma rejeitada posterior,
    // e o protocolo vem do XML de retorno.
    void guardadoPelaChave()
    {
        // Without a database server the test is skipped.
        RF_REQUER_SERVIDOR();
        QString erro;
        const QString banco = BancoTeste::criaBanco(QStringLiteral("dacte"), true, &erro);
        QVERIFY2(!banco.isEmpty(), qPrintable(erro));
        // Applies the step that creates the cte table to the new test database.
        QVERIFY2(BancoTeste::aplicaArquivoSql(banco, BancoTeste::pastaFontes() + QStringLiteral("/schema/passos/003_cte.sql"),
                     &erro), qPrintable(erro));
        {
            QSqlDatabase db = BancoTeste::conecta(banco, QStringLiteral("dacte"));
            const QString chave = QStringLiteral("35261212345678000195570010000012011739212012");
            const QString assinado = QString::fromUtf8(conteudo(exemplo(exemplos[0])));
            // The return-XML template takes %1 as the key, %2 as the protocol, %3 as the status
            // code and %4 as the reason text.
            const QString retorno = QStringLiteral(
                "<retCTe xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\"><protCTe versao=\"4.00\"><infProt>"
                "<tpAmb>2</tpAmb><verAplic>T</verAplic><chCTe>%1</chCTe><dhRecbto>2026-12-16T10:40:00-03:00</dhRecbto>"
                "<nProt>%2</nProt><cStat>%3</cStat><xMotivo>%4</xMotivo></infProt></protCTe></retCTe>");
            QSqlQuery q(db);
            QVERIFY_SQL(q, prepare(QStringLiteral("insert into cte (ID_CTE, ID_CONHECIMENTO, CHAVE, SITUACAO, XML_ASSINADO, "
                                                  "XML_RETORNO) values (?, 7, ?, ?, ?, ?)")));
            // There are three attempts for the same key: id 1 signed with no return, id 2
            // authorised (100) with a protocol, and id 3 a later rejection (204) with an empty
            // nProt. leDacteGuardado must choose id 2 even though id 3 is newer.
            const QVector<QStringList> linhas{
                {"1", "ASSINADO", ""},
                {"2", "AUTORIZADO", retorno.arg(chave, "135260000000042", "100", "Autorizado o uso do CT-e")},
                {"3", "REJEITADO", retorno.arg(chave, "", "204", "Rejeicao: Duplicidade de CT-e")},
            };
            for (const QStringList& l : linhas) {
                // The prepared insert is reused for each row. Values are bound in placeholder
                // order: id, key, status, signed XML, return XML.
                q.addBindValue(l[0].toInt());
                q.addBindValue(chave);
                q.addBindValue(l[1]);
                q.addBindValue(assinado);
                q.addBindValue(l[2]);
                QVERIFY_SQL(q, exec());
            }
            DadosDacte d;
            QVERIFY2(leDacteGuardado(db, chave, &d, &erro), qPrintable(erro));
            QCOMPARE(d.protocolo, QStringLiteral("135260000000042"));
            QVERIFY(d.autorizado());
            // A key with no stored row must fail, and the error must name the missing CT-e.
            QVERIFY(!leDacteGuardado(db, QStringLiteral("35261212345678000195570010000099991739212012"), &d, &erro));
            QVERIFY2(erro.contains(QStringLiteral("Nenhum CT-e guardado")), qPrintable(erro));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("dacte"));
        BancoTeste::apagaBanco(banco);
    }
};

QTEST_MAIN(TstDacte)
#include "tst_dacte.moc"
