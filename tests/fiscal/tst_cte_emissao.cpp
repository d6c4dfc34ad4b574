// Emissão do CT-e a partir de conhecimentos gravados no MariaDB: XML válido
// pelo esquema, assinatura conferida pelo xmlsec1, valores iguais aos do
// conhecimento; recusas que dizem o campo sem guardar nada como assinado; e
// a numeração tomada por duas cópias ao mesmo tempo.
#include "core/Configuracao.h"
#include "core/Senhas.h"
#include "fiscal/ConfiguracaoCertificado.h"
#include "fiscal/DigitosFiscais.h"
#include "fiscal/EmissaoCte.h"
#include "fiscal/EsquemaCte.h"
#include "tests/BancoTeste.h"
#include "tests/fiscal/CertificadoTeste.h"
#include "tests/fiscal/EmpresaTeste.h"
#include "tests/fiscal/EsquemasTeste.h"

#include <QtTest>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>
#include <thread>

using namespace fiscal;

namespace {

// Texto do primeiro nó do caminho (prefixo "c" = espaço do CT-e).
QString noXml(const QByteArray& xml, const char* caminho)
{
    // The whole document is parsed on every call, and the parse tree, XPath context and result are
    // freed before returning; with no matching node the result is an empty string.
    xmlDocPtr doc = xmlReadMemory(xml.constData(), int(xml.size()), nullptr, nullptr, 0);
    xmlXPathContextPtr ctx = xmlXPathNewContext(doc);
    // Every path passed in uses the prefix c; without this registration those paths match nothing.
    xmlXPathRegisterNs(ctx, BAD_CAST "c", BAD_CAST "http://www.portalfiscal.inf.br/cte");
    xmlXPathObjectPtr r = xmlXPathEvalExpression(BAD_CAST caminho, ctx);
    QString v;
    // Only the first node of the matched set is read.
    if (r && r->nodesetval && r->nodesetval->nodeNr > 0) {
        xmlChar* t = xmlNodeGetContent(r->nodesetval->nodeTab[0]);
        v = QString::fromUtf8(reinterpret_cast<const char*>(t));
        xmlFree(t);
    }
    xmlXPathFreeObject(r);
    xmlXPathFreeContext(ctx);
    xmlFreeDoc(doc);
    return v;
}

QString chaveNfe(int n)
{
    // The 25-character prefix plus n padded to 18 digits makes a 43-digit body; for n = 1 it ends
    // in seventeen zeros and a 1, and the modulo-11 digit then makes the 44-character key.
    const QString corpo = QStringLiteral("4326124599741800015355001%1").arg(n, 18, 10, QLatin1Char('0'));
    return corpo + QString::number(digitoModulo11(corpo));
}

} // namespace

// Slots run in declaration order and share one database: emissao leaves a signed CT-e for
// conhecimento 2 that tentativasEAutorizado expects, and the first linhaDeComando row creates the
// ini file, the user and conhecimento 506 that the later rows use.
class TstCteEmissao : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        RF_REQUER_SERVIDOR();
        QVERIFY2(m_cert.ok, qPrintable(m_cert.erro));
        QString erro;
        // criaBanco returns the created name, or an empty string on failure; cleanupTestCase
        // relies on that emptiness to know there is nothing to drop.
        m_banco = BancoTeste::criaBanco(QStringLiteral("cte"), true, &erro);
        QVERIFY2(!m_banco.isEmpty(), qPrintable(erro));
        m_db = BancoTeste::conecta(m_banco, QStringLiteral("principal"));
        QVERIFY(m_db.isOpen());
        const QString valido = m_cert.emite(QStringLiteral("valido"), QStringLiteral("20250101000000Z"),
                                            QStringLiteral("20351231000000Z"));
        const QString vencido = m_cert.emite(QStringLiteral("vencido"), QStringLiteral("20200101000000Z"),
                                             QStringLiteral("20210101000000Z"));
        // Both certificates are loaded into members once; recusas picks the expired one only for
        // the row that needs it.
        QVERIFY(carregaCertificado(valido, QLatin1String(CertificadoTeste::kSenha), &m_valido, &erro));
        QVERIFY(carregaCertificado(vencido, QLatin1String(CertificadoTeste::kSenha), &m_vencido, &erro));

        QVERIFY2(preparaEmpresaTeste(m_db, &erro), qPrintable(erro));
        QSqlQuery q(m_db);
        // Client 3 has no IBGE city id, client 4 has a CNPJ whose last digit is wrong, and client
        // 5 is later used as tomador Outros.
        QVERIFY_SQL(q, exec(QStringLiteral(
                           "insert into clientes (ID_CLIENTE,RAZAO,ENDERECO,NUMERO,BAIRRO,CIDADE,UF,CEP,CNPJ,INSCRICAO,ID_CIDADE) values "
                           "(3,'COOPERATIVA SEM CIDADE','RUA A','1','CENTRO','GARIBALDI','RS','95720-000','45.997.418/0001-53','0960012345',NULL),"
                           "(4,'CNPJ ERRADO LTDA','RUA B','2','CENTRO','BENTO GONCALVES','RS','95700-000','11.222.333/0001-82','0960012345',4302105),"
                           "(5,'COMERCIO SIMPLES ME','RUA C','3','CENTRO','CAXIAS DO SUL','RS','95020-000','06.990.590/0001-23','0290000019',4305108)")));
        // Conhecimentos: 1 com ICMS 12 %, 2 isento, 3 a pagar (tomador destinatário)
        // com três NF-e, 4 remetente com CNPJ errado, 5 remetente sem cidade do IBGE.
        QVERIFY_SQL(q, exec(QStringLiteral(
                           "insert into conhecimentos (ID_CONHECIMENTO,CONHECIMENTO,TIPO_CONHECIMENTO,NAT_PRES,DATA,TIPO_FRETE,"
                           "REM_NOME,REM_CNPJ,DEST_NOME,DEST_CNPJ,NATUREZA,PESO,NOTA_FISCAL,VALOR_MERC,FRETE_VALOR,PEDAGIO,"
                           "TOTAL_PRESTACAO,BASE_CALCULO,ALIQUOTA,VALOR_ICMS,OBS) values "
                           "(1,501,'Formulário','TRANSPORTE','2026-12-16','PAGO','LATICINIOS SERRA S.A.','45.997.418/0001-53',"
                           " 'DISTRIBUIDORA PAULISTA LTDA','11.444.777/0001-61','LEITE',28000,'4512',45230.5,880,0,1000,1000,12,'120,00','ROTA 12'),"
                           "(2,502,'Formulário','TRANSPORTE','2026-12-16','PAGO','LATICINIOS SERRA S.A.','45.997.418/0001-53',"
                           " 'DISTRIBUIDORA PAULISTA LTDA','11.444.777/0001-61','LEITE',15000,'4513',9000,800,80,880,NULL,NULL,'ISENTO',"
                           " 'ICMS ISENTO CFE. DEC. 43,532 DE 29/12/2004'),"
                           "(3,503,'Formulário','TRANSPORTE','2026-12-16','A PAGAR','LATICINIOS SERRA S.A.','45.997.418/0001-53',"
                           " 'DISTRIBUIDORA PAULISTA LTDA','11.444.777/0001-61','LEITE',30000,'',60000,909.09,0,1033.06,1033.06,12,'123,97',''),"
                           "(4,504,'Formulário','TRANSPORTE','2026-12-16','PAGO','CNPJ ERRADO LTDA','11.222.333/0001-82',"
                           " 'DISTRIBUIDORA PAULISTA LTDA','11.444.777/0001-61','LEITE',1,'1',1,100,0,100,NULL,NULL,'ISENTO',''),"
                           "(5,505,'Formulário','TRANSPORTE','2026-12-16','PAGO','COOPERATIVA SEM CIDADE','',"
                           " 'DISTRIBUIDORA PAULISTA LTDA','11.444.777/0001-61','LEITE',1,'1',1,100,0,100,NULL,NULL,'ISENTO','')")));
        // O 5 chega ao cliente 3 pela rota (sem CNPJ no conhecimento).
        QVERIFY_SQL(q, exec(QStringLiteral("insert into rotas (ID_ROTA,ID_CLIENTE,ID_LOCAL) values (7,3,2)")));
        QVERIFY_SQL(q, exec(QStringLiteral("update conhecimentos set ID_ROTA=7 where ID_CONHECIMENTO=5")));
        QString e;
        // Stores three NF-e keys for conhecimento 3; conhecimentos 1 and 2 are expected to produce
        // no infNFe even though their NOTA_FISCAL is filled.
        QVERIFY2(gravaChaves(m_db, 3, {chaveNfe(1), chaveNfe(2), chaveNfe(3)}, &e), qPrintable(e));
    }

    void cleanupTestCase()
    {
        // If initTestCase failed before the database existed, there is nothing to remove.
        if (m_banco.isEmpty())
            return;
        // The member handle is released first so no copy of the "principal" connection is alive
        // when removeDatabase runs; only then is the database deleted.
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("principal"));
        BancoTeste::apagaBanco(m_banco);
    }

    void emissao_data()
    {
        QTest::addColumn<int>("conhecimento");
        QTest::addColumn<QString>("crt");
        QTest::addColumn<int>("tomador"); // -1 = padrão pelo tipo de frete
        QTest::addColumn<QString>("grupoIcms");
        QTest::addColumn<QString>("toma");
        QTest::addColumn<int>("nfes");
        QTest::newRow("icms 12%") << 1 << "3" << -1 << "ICMS00" << "0" << 0;
        QTest::newRow("isento") << 2 << "3" << -1 << "ICMS45" << "0" << 0;
        QTest::newRow("três nf-e, a pagar") << 3 << "3" << -1 << "ICMS00" << "3" << 3;
        // The expected toma is 0 for freight PAGO, 3 for A PAGAR and 4 for Outros, where client 5
        // is given as the other tomador.
        QTest::newRow("simples nacional, tomador outro") << 1 << "1" << int(Tomador::Outros) << "ICMSSN" << "4" << 0;
    }
    void emissao()
    {
        QFETCH(int, conhecimento);
        QFETCH(QString, crt);
        QFETCH(int, tomador);
        QFETCH(QString, grupoIcms);
        QFETCH(QString, toma);
        QFETCH(int, nfes);
        QSqlQuery q(m_db);
        QVERIFY_SQL(q, exec(QStringLiteral("update empresa set CRT='%1'").arg(crt)));
        // The next number is read before emitting so the result and the key can be checked against
        // exactly that number.
        QVERIFY_SQL(q, exec(QStringLiteral("select CTE_PROXIMO_NUMERO from empresa")));
        QVERIFY(q.next());
        const int numero = q.value(0).toInt();

        OpcoesCte op;
        if (tomador >= 0) {
            op.tomadorPadrao = false;
            op.tomador = Tomador(tomador);
            op.idOutroTomador = 5;
        }
        const ResultadoEmissao r = emiteCte(m_db, conhecimento, op, m_valido, pastaEsquemas(), QDateTime::currentDateTimeUtc());
        QVERIFY2(r.ok, qPrintable(r.recusas.join(QLatin1Char('\n'))));
        QCOMPARE(r.numero, numero);
        QVERIFY(chaveValida(r.chave));
        // Characters 20–21 must be 57, characters 25–33 the CT-e number, and the eight characters
        // from 35 must differ from that number.
        QCOMPARE(r.chave.mid(20, 2), QStringLiteral("57"));
        QCOMPARE(r.chave.mid(25, 9).toInt(), numero);
        QVERIFY(r.chave.mid(35, 8).toInt() != numero);

        // Conferência independente: esquema e xmlsec1 sobre o XML guardado.
        QVERIFY_SQL(q, prepare(QStringLiteral("select SITUACAO, XML_ASSINADO, CHAVE, NUMERO from cte where ID_CTE=?")));
        q.addBindValue(r.idCte);
        QVERIFY_SQL(q, exec());
        QVERIFY(q.next());
        // The stored row must be in state ASSINADO, and its XML must be byte-identical to the one
        // returned.
        QCOMPARE(q.value(0).toString(), QStringLiteral("ASSINADO"));
        const QByteArray xml = q.value(1).toString().toUtf8();
        QCOMPARE(xml, r.xml);
        QCOMPARE(q.value(2).toString(), r.chave);
        QVERIFY2(validaCte(xml, pastaEsquemas()).isEmpty(), qPrintable(textoErros(validaCte(xml, pastaEsquemas()))));
        QString saida;
        // xmlConfere checks the stored signature through m_cert, without using the code that
        // signed it.
        QVERIFY2(xmlConfere(m_cert, xml, &saida), qPrintable(saida));

        // Valores iguais aos gravados no conhecimento.
        QVERIFY_SQL(q, prepare(QStringLiteral("select TOTAL_PRESTACAO, BASE_CALCULO, ALIQUOTA, VALOR_ICMS, FRETE_VALOR, "
                                              "PESO, VALOR_MERC from conhecimentos where ID_CONHECIMENTO=?")));
        q.addBindValue(conhecimento);
        QVERIFY_SQL(q, exec());
        QVERIFY(q.next());
        // Database values are compared as text with two decimals; for example, conhecimento 3's
        // FRETE_VALOR 909.09 must appear as 909.09 in vComp.
        auto dois = [](const QVariant& v) { return QString::number(v.toDouble(), 'f', 2); };
        QCOMPARE(noXml(xml, "//c:vTPrest"), dois(q.value(0)));
        QCOMPARE(noXml(xml, "//c:vRec"), dois(q.value(0)));
        QCOMPARE(noXml(xml, "//c:Comp[c:xNome='FRETE VALOR']/c:vComp"), dois(q.value(4)));
        QCOMPARE(noXml(xml, "//c:vCarga"), dois(q.value(6)));
        // The weight is written with four decimals, so 28000 becomes 28000.0000.
        QCOMPARE(noXml(xml, "//c:qCarga"), QString::number(q.value(5).toDouble(), 'f', 4));
        // The CST must exist inside the group named by the row, for example //c:ICMS45/c:CST for
        // the isento row.
        QVERIFY(!noXml(xml, QStringLiteral("//c:%1/c:CST").arg(grupoIcms).toUtf8().constData()).isEmpty());
        if (grupoIcms == QLatin1String("ICMS00")) {
            QCOMPARE(noXml(xml, "//c:ICMS00/c:vBC"), dois(q.value(1)));
            QCOMPARE(noXml(xml, "//c:ICMS00/c:pICMS"), dois(q.value(2)));
            // VALOR_ICMS is stored as text with a decimal comma, so '120,00' becomes '120.00' for
            // the comparison.
            QCOMPARE(noXml(xml, "//c:ICMS00/c:vICMS"), q.value(3).toString().replace(QLatin1Char(','), QLatin1Char('.')));
        }
        // The union finds the toma value whether it sits under toma3 or toma4.
        QCOMPARE(noXml(xml, "//c:toma3/c:toma | //c:toma4/c:toma"), toma);
        QCOMPARE(QString::fromUtf8(xml).count(QStringLiteral("<infNFe>")), nfes);
        QCOMPARE(noXml(xml, "//c:cMunIni"), QStringLiteral("4302105"));
        QCOMPARE(noXml(xml, "//c:cMunFim"), QStringLiteral("3550308"));
        QCOMPARE(noXml(xml, "//c:CFOP"), QStringLiteral("6352"));
        QCOMPARE(noXml(xml, "//c:tpAmb"), QStringLiteral("2"));
        QCOMPARE(noXml(xml, "//c:rodo/c:RNTRC"), QStringLiteral("12345678"));
        // The QR code URL must end with the key and environment 2.
        QVERIFY(noXml(xml, "//c:qrCodCTe").endsWith(QStringLiteral("?chCTe=") + r.chave + QStringLiteral("&tpAmb=2")));
        // Restores CRT 3 so that later rows and tests start from the same company setting.
        QVERIFY_SQL(q, exec(QStringLiteral("update empresa set CRT='3'")));
    }

    void recusas_data()
    {
        QTest::addColumn<int>("conhecimento");
        QTest::addColumn<QStringList>("chaves");
        QTest::addColumn<bool>("vencido");
        QTest::addColumn<QString>("esperado");
        // Builds a wrong check digit from chaveNfe(9)'s last digit plus one, modulo 10, so a 9
        // wraps to 0.
        const QString errada = chaveNfe(9).left(43) + QString::number((chaveNfe(9).right(1).toInt() + 1) % 10);
        QTest::newRow("cnpj com dígito errado") << 4 << QStringList() << false
                                                << "Remetente CNPJ ERRADO LTDA (cliente 4): CNPJ com dígito verificador errado";
        QTest::newRow("chave nf-e com dígito errado") << 1 << QStringList{chaveNfe(1), errada} << false
                                                      << "NF-e 2: chave com dígito verificador errado";
        QTest::newRow("cliente sem cidade") << 5 << QStringList() << false
                                            << "Remetente COOPERATIVA SEM CIDADE (cliente 3): Cidade sem código do IBGE";
        QTest::newRow("certificado vencido") << 1 << QStringList() << true << "Certificado: Certificado vencido em 01/01/2021";
    }
    void recusas()
    {
        QFETCH(int, conhecimento);
        QFETCH(QStringList, chaves);
        QFETCH(bool, vencido);
        QFETCH(QString, esperado);
        QSqlQuery q(m_db);
        // Snapshot of the next number and of the stored CT-e count; a refusal must leave both
        // unchanged, so it consumes no number and writes no row.
        QVERIFY_SQL(q, exec(QStringLiteral("select CTE_PROXIMO_NUMERO, (select count(*) from cte) from empresa")));
        QVERIFY(q.next());
        const int numero = q.value(0).toInt();
        const int linhas = q.value(1).toInt();
        OpcoesCte op;
        if (!chaves.isEmpty()) {
            // Explicit keys replace the stored ones only for this row.
            op.usaChavesGravadas = false;
            op.chavesNfe = chaves;
        }
        const ResultadoEmissao r = emiteCte(m_db, conhecimento, op, vencido ? m_vencido : m_valido, pastaEsquemas(),
                                            QDateTime::currentDateTimeUtc());
        QVERIFY(!r.ok);
        const QString texto = r.recusas.join(QLatin1Char('\n'));
        // Messages name the party, the client id and the field; conhecimento 5 reports client 3
        // because its sender comes from route 7.
        QVERIFY2(texto.contains(esperado), qPrintable(texto));
        QVERIFY_SQL(q, exec(QStringLiteral("select CTE_PROXIMO_NUMERO, (select count(*) from cte) from empresa")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), numero);
        QCOMPARE(q.value(1).toInt(), linhas);
    }

    // Uma nova tentativa é outra linha; um CT-e autorizado fecha o conhecimento.
    void tentativasEAutorizado()
    {
        // Relies on the isento row of emissao having signed conhecimento 2; that signed CT-e is
        // the previous attempt.
        const UltimoCte antes = ultimoCte(m_db, 2);
        QCOMPARE(antes.situacao, QStringLiteral("ASSINADO"));
        const ResultadoEmissao r = emiteCte(m_db, 2, OpcoesCte(), m_valido, pastaEsquemas(), QDateTime::currentDateTimeUtc());
        QVERIFY2(r.ok, qPrintable(r.recusas.join(QLatin1Char('\n'))));
        // Emitting again while the last CT-e is only signed creates a new row with a new id
        // instead of reusing the old one.
        QVERIFY(r.idCte != antes.idCte);
        QSqlQuery q(m_db);
        QVERIFY_SQL(q, exec(QStringLiteral("select count(*) from cte where ID_CONHECIMENTO=2")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 2);
        QVERIFY(!temCteAutorizado(m_db, 2));
        // Authorization is simulated by updating the row directly; from then on temCteAutorizado
        // is true and emission is refused.
        QVERIFY_SQL(q, exec(QStringLiteral("update cte set SITUACAO='AUTORIZADO' where ID_CTE=%1").arg(r.idCte)));
        QVERIFY(temCteAutorizado(m_db, 2));
        const ResultadoEmissao outra = emiteCte(m_db, 2, OpcoesCte(), m_valido, pastaEsquemas(), QDateTime::currentDateTimeUtc());
        QVERIFY(!outra.ok);
        QVERIFY(outra.recusas.join(QString()).contains(QStringLiteral("autorizado")));
    }

    // "rodafrete cte xml N" pelo executável: login, direito, emissão ou o XML guardado.
    void linhaDeComando_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("senha");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("mensagem");
        // The first two rows share their arguments: the first emits for 506, and the second must
        // return the stored XML without adding a row.
        QTest::newRow("emite o que não tem") << QStringList{"xml", "506", "--usuario", "admin"} << QByteArray("segredo") << 0 << "";
        QTest::newRow("devolve o guardado") << QStringList{"xml", "506", "--usuario", "admin"} << QByteArray("segredo") << 0 << "";
        // Exit codes: 0 for success, 3 for a wrong password or a missing --usuario, 1 for an
        // unknown or refused conhecimento, and 2 for wrong usage.
        QTest::newRow("senha errada") << QStringList{"xml", "506", "--usuario", "admin"} << QByteArray("outra") << 3 << "";
        QTest::newRow("sem usuário") << QStringList{"xml", "506"} << QByteArray("segredo") << 3 << "--usuario";
        QTest::newRow("não existe") << QStringList{"xml", "999", "--usuario", "admin"} << QByteArray("segredo") << 1
                                    << "Conhecimento não encontrado";
        QTest::newRow("recusado") << QStringList{"xml", "504", "--usuario", "admin"} << QByteArray("segredo") << 1
                                  << "CNPJ com dígito verificador errado";
        QTest::newRow("uso") << QStringList{"pdf", "1"} << QByteArray() << 2 << "Uso:";
    }
    void linhaDeComando()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, senha);
        QFETCH(int, codigo);
        QFETCH(QString, mensagem);
        const QString ini = m_cert.caminho(QStringLiteral("rodafrete.ini"));
        // The ini file, user, permission and conhecimento 506 are created only on the first row
        // and reused by the rest.
        if (!QFile::exists(ini)) {
            QVERIFY(gravaConfiguracao(ini, BancoTeste::configuracao(m_banco)));
            QVERIFY(gravaLocalCertificado(ini, {m_cert.caminho(QStringLiteral("valido.pfx")),
                                                QLatin1String(CertificadoTeste::kSenha)}));
            // The certificate password given to gravaLocalCertificado must not appear as plain
            // text in the ini file.
            QVERIFY(!QString::fromUtf8([&] { QFile f(ini); f.open(QIODevice::ReadOnly); return f.readAll(); }())
                         .contains(QLatin1String(CertificadoTeste::kSenha)));
            QSqlQuery q(m_db);
            QVERIFY_SQL(q, prepare(QStringLiteral("insert into usuarios (id_usuario, nome, senha) values (1, 'ADMIN', ?)")));
            // formaGuardadaSenha turns SEGREDO into the stored form that the login compares
            // against.
            q.addBindValue(formaGuardadaSenha(QStringLiteral("SEGREDO")));
            QVERIFY_SQL(q, exec());
            QVERIFY_SQL(q, exec(QStringLiteral("insert into permissoes values (1, 1, 'Conhecimentos', 'S', 'S')")));
            // Conhecimento 506 (id 6) copies conhecimento 2's fields, so it is valid for emission
            // and has no CT-e yet.
            QVERIFY_SQL(q, exec(QStringLiteral("insert into conhecimentos (ID_CONHECIMENTO, CONHECIMENTO, TIPO_CONHECIMENTO, "
                                               "TIPO_FRETE, REM_CNPJ, REM_NOME, DEST_CNPJ, DEST_NOME, NATUREZA, PESO, NOTA_FISCAL, "
                                               "VALOR_MERC, FRETE_VALOR, TOTAL_PRESTACAO, VALOR_ICMS) select 6, 506, "
                                               "TIPO_CONHECIMENTO, TIPO_FRETE, REM_CNPJ, REM_NOME, DEST_CNPJ, DEST_NOME, NATUREZA, "
                                               "PESO, NOTA_FISCAL, VALOR_MERC, FRETE_VALOR, TOTAL_PRESTACAO, VALOR_ICMS "
                                               "from conhecimentos where ID_CONHECIMENTO = 2")));
        }
        const QString saida = m_cert.caminho(QStringLiteral("saida.xml"));
        // The output file is removed first so that a file left by an earlier row cannot satisfy
        // the checks.
        QFile::remove(saida);
        QProcess p;
        QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
        // The password reaches the executable through RODAFRETE_SENHA and the schema folder
        // through RF_ESQUEMAS_CTE.
        amb.insert(QStringLiteral("RODAFRETE_SENHA"), QString::fromUtf8(senha));
        amb.insert(QStringLiteral("RF_ESQUEMAS_CTE"), pastaEsquemas());
        p.setProcessEnvironment(amb);
        // The executable is expected one directory above the test binary.
        p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../rodafrete"),
                QStringList{QStringLiteral("cte")} + args + QStringList{QStringLiteral("--ini"), ini, QStringLiteral("--saida"), saida});
        // Login, emission and signing get up to 120 seconds to finish.
        QVERIFY(p.waitForFinished(120000));
        const QString erros = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(p.exitCode() == codigo, qPrintable(QString::number(p.exitCode()) + QLatin1Char(' ') + erros));
        QVERIFY2(erros.contains(mensagem), qPrintable(erros));
        if (codigo == 0) {
            QFile f(saida);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray xml = f.readAll();
            // The written file must equal the latest XML stored for conhecimento 6, and exactly
            // one CT-e row must exist after both successful rows.
            QCOMPARE(xml, ultimoCte(m_db, 6).xml);
            QVERIFY(validaCte(xml, pastaEsquemas()).isEmpty());
            QSqlQuery q(m_db);
            QVERIFY_SQL(q, exec(QStringLiteral("select count(*) from cte where ID_CONHECIMENTO = 6")));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toInt(), 1);
        }
    }

    // Duas cópias tomando 200 números cada, ao mesmo tempo: nenhum repetido, nenhum pulado.
    void numeracaoConcorrente()
    {
        QSqlQuery q(m_db);
        // NUMERO is the primary key, so a number handed out twice makes the second insert fail and
        // stops that copy.
        QVERIFY_SQL(q, exec(QStringLiteral("create table numeros_teste (NUMERO INT NOT NULL PRIMARY KEY, COPIA INT)")));
        QVERIFY_SQL(q, exec(QStringLiteral("select CTE_PROXIMO_NUMERO from empresa")));
        QVERIFY(q.next());
        const int primeiro = q.value(0).toInt();
        // One error slot per thread; each thread writes only its own slot.
        QString falhas[2];
        auto copia = [&](int n) {
            const QString nome = QStringLiteral("copia%1").arg(n);
            {
                // Each thread opens its own named connection, because a Qt connection may be used
                // only in the thread that created it.
                QSqlDatabase db = BancoTeste::conecta(m_banco, nome);
                for (int i = 0; i < 200 && falhas[n].isEmpty(); ++i) {
                    QString erro;
                    // The callback runs with the number reserved by comProximoNumero; returning
                    // false with motivo set makes the call report failure, and the loop stops at
                    // the first failure.
                    const bool ok = comProximoNumero(db, [&](int, int numero, QString* motivo) {
                        QSqlQuery ins(db);
                        ins.prepare(QStringLiteral("insert into numeros_teste values (?, ?)"));
                        ins.addBindValue(numero);
                        ins.addBindValue(n);
                        if (!ins.exec())
                            *motivo = ins.lastError().text();
                        return motivo->isEmpty();
                    }, &erro);
                    if (!ok)
                        falhas[n] = erro;
                }
            }
            // removeDatabase runs after the inner block, once the QSqlDatabase copy has gone out
            // of scope.
            QSqlDatabase::removeDatabase(nome);
        };
        std::thread a(copia, 0), b(copia, 1);
        a.join();
        b.join();
        QVERIFY2(falhas[0].isEmpty() && falhas[1].isEmpty(), qPrintable(falhas[0] + falhas[1]));
        QVERIFY_SQL(q, exec(QStringLiteral("select count(*), count(distinct NUMERO), min(NUMERO), max(NUMERO), "
                                           "count(distinct COPIA) from numeros_teste")));
        QVERIFY(q.next());
        // 400 rows with 400 distinct numbers from primeiro to primeiro + 399 means no repeats and
        // no gaps; with primeiro 10 the numbers run from 10 to 409 and the counter ends at 410.
        QCOMPARE(q.value(0).toInt(), 400);
        QCOMPARE(q.value(1).toInt(), 400);
        QCOMPARE(q.value(2).toInt(), primeiro);
        QCOMPARE(q.value(3).toInt(), primeiro + 399);
        // Both copies must have inserted at least one number.
        QCOMPARE(q.value(4).toInt(), 2);
        QVERIFY_SQL(q, exec(QStringLiteral("select CTE_PROXIMO_NUMERO from empresa")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), primeiro + 400);
    }

private:
    CertificadoTeste m_cert;
    // m_valido and m_vencido are loaded once in initTestCase and shared by every slot.
    CertificadoA1 m_valido;
    CertificadoA1 m_vencido;
    // Name of the database created for this class; empty if creation failed.
    QString m_banco;
    QSqlDatabase m_db;
};

QTEST_GUILESS_MAIN(TstCteEmissao)
#include "tst_cte_emissao.moc"
