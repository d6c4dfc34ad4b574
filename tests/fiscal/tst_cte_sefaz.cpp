// O CT-e junto à SEFAZ, contra o serviço de teste (HTTPS com certificado de
// cliente, esquemas oficiais): autorização e cteProc, rejeições que se
// recuperam, duplicidades resolvidas pela consulta, envio sem resposta que
// nunca vira duas autorizações, dois envios ao mesmo tempo, cancelamento,
// carta de correção, contingência e a linha de comando.
#include "core/Configuracao.h"
#include "core/Senhas.h"
#include "fiscal/AcoesCte.h"
#include "fiscal/ConfiguracaoCertificado.h"
#include "fiscal/DacteGuardado.h"
#include "fiscal/EmissaoCte.h"
#include "fiscal/EsquemaCte.h"
#include "fiscal/LeiauteDacte.h"
#include "fiscal/MensagensSefaz.h"
#include "tests/BancoTeste.h"
#include "tests/fiscal/CertificadoTeste.h"
#include "tests/fiscal/EmpresaTeste.h"
#include "tests/fiscal/EsquemasTeste.h"
#include "tests/fiscal/SefazTeste.h"

#include <QSettings>
#include <QtTest>
#include <thread>

using namespace fiscal;

// Drives the CT-e flow end to end against a local SefazTeste HTTPS server and a throwaway
// database. initTestCase creates the whole environment once: a client certificate issued by a test
// CA, the server, a database seeded with template consignment 1, and service URLs rewritten to
// point at that server. Each test clones the template through cteAssinado, sets the server's next
// reply for a service with a Roteiro, and then calls AcoesCte. It then checks the returned
// ResultadoSefaz, the rows in cte and cte_eventos, and the server's counts of requests per service
// and authorizations per key. Tests share the database, the server and m_cfg, so some depend on
// earlier state, such as the command-line rows that look up the CT-e of consignment 1.
class TstCteSefaz : public QObject {
    Q_OBJECT

    CertificadoTeste m_ac;
    // Created in initTestCase from m_ac, so the server trusts the same test CA. cleanupTestCase
    // resets it before the database is dropped.
    std::unique_ptr<SefazTeste> m_sefaz;
    // Name of the temporary database. It stays empty if creation never happened, and
    // cleanupTestCase then skips the teardown.
    QString m_banco;
    QSqlDatabase m_db;
    // Configuration shared by every test. tls works on a copy so that later tests still get a
    // working client certificate and CA file.
    ConfiguracaoSefaz m_cfg;
    // Starts at 1 because ID 1 is the template. The pre-increment hands out 2, 3 and so on for the
    // whole run, so IDs are never reused.
    int m_proximoConhecimento = 1;

    // Returns the first column of the first row as text. If the query fails or finds no row, it
    // returns the "<sem linha>" marker, so a comparison fails with a readable value instead of
    // matching silently.
    QString valor(const QString& sql)
    {
        QSqlQuery q(m_db);
        return q.exec(sql) && q.next() ? q.value(0).toString() : QStringLiteral("<sem linha>");
    }

    // Um conhecimento novo (cópia do modelo) com o seu CT-e assinado; devolve o ID_CTE.
    int cteAssinado(int* idConhecimento = nullptr)
    {
        // The consignment number is derived as 700 + id, so the first clone (id 2) gets 702, next
        // to the template's 701.
        const int id = ++m_proximoConhecimento;
        QSqlQuery q(m_db);
        // Copies every column of the template except ID_CONHECIMENTO and CONHECIMENTO. A failed
        // insert only logs a warning; the later emission then fails, and callers notice through
        // their id > 0 checks.
        if (!q.exec(QStringLiteral("insert into conhecimentos (ID_CONHECIMENTO, CONHECIMENTO, TIPO_CONHECIMENTO, NAT_PRES, "
                                   "DATA, TIPO_FRETE, REM_NOME, REM_CNPJ, DEST_NOME, DEST_CNPJ, NATUREZA, PESO, NOTA_FISCAL, "
                                   "VALOR_MERC, FRETE_VALOR, PEDAGIO, TOTAL_PRESTACAO, VALOR_ICMS) select %1, %2, "
                                   "TIPO_CONHECIMENTO, NAT_PRES, DATA, TIPO_FRETE, REM_NOME, REM_CNPJ, DEST_NOME, DEST_CNPJ, "
                                   "NATUREZA, PESO, NOTA_FISCAL, VALOR_MERC, FRETE_VALOR, PEDAGIO, TOTAL_PRESTACAO, VALOR_ICMS "
                                   "from conhecimentos where ID_CONHECIMENTO = 1")
                        .arg(id)
                        .arg(700 + id)))
            qWarning() << q.lastError().text();
        // Filled even if the insert failed, because callers need the consignment to re-emit it.
        if (idConhecimento)
            *idConhecimento = id;
        // Signs the CT-e right away, so the returned row starts in the ASSINADO state that enviar
        // expects.
        return emite(id);
    }

    int emite(int idConhecimento)
    {
        // Uses default options and the current UTC time. On refusal the reasons are only logged,
        // and the caller sees whatever idCte the result carries.
        const ResultadoEmissao r = emiteCte(m_db, idConhecimento, OpcoesCte(), m_cfg.certificado, pastaEsquemas(),
                                            QDateTime::currentDateTimeUtc());
        if (!r.ok)
            qWarning() << r.recusas;
        return r.idCte;
    }

    // The three lookups go through valor, so a missing row makes numero return 0, because "<sem
    // linha>".toInt() is 0.
    QString situacao(int idCte) { return valor(QStringLiteral("select SITUACAO from cte where ID_CTE = %1").arg(idCte)); }
    QString chave(int idCte) { return valor(QStringLiteral("select CHAVE from cte where ID_CTE = %1").arg(idCte)); }
    int numero(int idCte) { return valor(QStringLiteral("select NUMERO from cte where ID_CTE = %1").arg(idCte)).toInt(); }

    // A failed QVERIFY2 here returns only from this helper. The calling test keeps running but is
    // already marked failed.
    void semErrosDeEsquema(const QString& sql, const char* xsd)
    {
        // The column holds XML text. It is converted back to UTF-8 bytes before validation against
        // the named XSD.
        const QByteArray xml = valor(sql).toUtf8();
        QVERIFY2(!xml.isEmpty(), qPrintable(sql));
        const QVector<ErroEsquema> erros = validaXml(xml, pastaEsquemas(), QLatin1String(xsd));
        QVERIFY2(erros.isEmpty(), qPrintable(QLatin1String(xsd) + QLatin1Char('\n') + textoErros(erros)));
    }

    // Sets the server's reply only for the authorization service, then sends through a fresh
    // AcoesCte on the main connection.
    ResultadoSefaz enviaCom(int idCte, const SefazTeste::Roteiro& roteiro)
    {
        m_sefaz->programa(QLatin1String(servico_cte::Autorizacao), roteiro);
        return AcoesCte(m_db, m_cfg).enviar(idCte);
    }

private slots:
    void initTestCase()
    {
        // Everything below needs the database server; the certificates must exist before
        // SefazTeste is built from m_ac.
        RF_REQUER_SERVIDOR();
        const QString a1 = emiteCertificadosSefaz(m_ac);
        QVERIFY2(!a1.isEmpty(), qPrintable(m_ac.erro));
        QString erro;
        QVERIFY2(carregaCertificado(a1, QLatin1String(CertificadoTeste::kSenha), &m_cfg.certificado, &erro),
                 qPrintable(erro));
        m_cfg.pastaEsquemas = pastaEsquemas();
        m_cfg.arquivoAc = m_ac.caminho(QStringLiteral("ca.crt"));
        // A three-second limit keeps the silent-server cases in semResposta and eventos short.
        m_cfg.tempoLimiteMs = 3000;
        m_sefaz = std::make_unique<SefazTeste>(m_ac);
        QVERIFY(m_sefaz->inicia());

        m_banco = BancoTeste::criaBanco(QStringLiteral("sefaz"), true, &erro);
        QVERIFY2(!m_banco.isEmpty(), qPrintable(erro));
        m_db = BancoTeste::conecta(m_banco, QStringLiteral("principal"));
        QVERIFY(m_db.isOpen());
        QVERIFY2(preparaEmpresaTeste(m_db, &erro), qPrintable(erro));
        QSqlQuery q(m_db);
        // The template consignment that every cteAssinado copies. Its number 701 is the one the
        // command-line "enviar" row sends.
        QVERIFY_SQL(q, exec(QStringLiteral(
                           "insert into conhecimentos (ID_CONHECIMENTO,CONHECIMENTO,TIPO_CONHECIMENTO,NAT_PRES,DATA,TIPO_FRETE,"
                           "REM_NOME,REM_CNPJ,DEST_NOME,DEST_CNPJ,NATUREZA,PESO,NOTA_FISCAL,VALOR_MERC,FRETE_VALOR,PEDAGIO,"
                           "TOTAL_PRESTACAO,VALOR_ICMS) values (1,701,'Formulário','TRANSPORTE','2026-12-16','PAGO',"
                           "'LATICINIOS SERRA S.A.','45.997.418/0001-53','DISTRIBUIDORA PAULISTA LTDA','11.444.777/0001-61',"
                           "'LEITE',15000,'4513',9000,800,80,880,'ISENTO')")));
        // Todos os serviços no serviço de teste; as SVC noutro caminho.
        QVERIFY_SQL(q, exec(QStringLiteral("update cte_servicos set URL = concat('https://127.0.0.1:%1/', "
                                           "if(AUTORIZADOR like 'SVC-%', 'svc', 'ws'), '/', SERVICO)")
                                .arg(m_sefaz->porta())));
    }

    void cleanupTestCase()
    {
        // Stops the server first, then releases the handle, so no QSqlDatabase copy still refers
        // to "principal" when removeDatabase runs.
        m_sefaz.reset();
        if (m_banco.isEmpty())
            return;
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("principal"));
        BancoTeste::apagaBanco(m_banco);
    }

    // Runs after every test function and every data row. It fails the test if the server refused
    // any request it received against the schemas, even when the test's own checks passed.
    void cleanup() { QVERIFY2(m_sefaz->recusasDeEsquema().isEmpty(), qPrintable(m_sefaz->recusasDeEsquema().join('\n'))); }

    // Autorizado: protocolo, retorno e cteProc guardados e válidos; o DACTE o
    // lê; um segundo envio é recusado sem chegar à SEFAZ.
    void autorizacao()
    {
        AcoesCte acoes(m_db, m_cfg);
        // 107 is the in-operation status the command-line "status" row also expects.
        const ResultadoSefaz st = acoes.statusServico();
        QVERIFY2(st.ok && st.cStat == 107, qPrintable(st.motivo));
        // A raw call outside AcoesCte, so the server's status response itself is checked against
        // the official schema.
        const RespostaHttp h = chamaServico(m_sefaz->url(QLatin1String(servico_cte::Status)),
                                            QLatin1String(servico_cte::Status), pedidoStatus(2, 43), m_cfg);
        QCOMPARE(int(h.estado), int(RespostaHttp::Estado::Respondeu));
        QVERIFY(validaXml(h.retorno, pastaEsquemas(), QStringLiteral("retConsStatServCTe_v4.00.xsd")).isEmpty());

        const int id = cteAssinado();
        QVERIFY(id > 0);
        const ResultadoSefaz r = acoes.enviar(id);
        QVERIFY2(r.ok, qPrintable(r.motivo));
        QCOMPARE(r.situacao, QStringLiteral("AUTORIZADO"));
        QCOMPARE(r.cStat, 100);
        // The protocol number handed back must have exactly 15 characters, and the same value must
        // be stored in the row.
        QCOMPARE(r.protocolo.size(), 15);
        QCOMPARE(situacao(id), QStringLiteral("AUTORIZADO"));
        QCOMPARE(valor(QStringLiteral("select PROTOCOLO from cte where ID_CTE = %1").arg(id)), r.protocolo);
        semErrosDeEsquema(QStringLiteral("select XML_PROC from cte where ID_CTE = %1").arg(id), "procCTe_v4.00.xsd");
        semErrosDeEsquema(QStringLiteral("select XML_RETORNO from cte where ID_CTE = %1").arg(id), "retCTe_v4.00.xsd");
        // O CT-e dentro do cteProc é o assinado, byte a byte.
        const QByteArray proc = valor(QStringLiteral("select XML_PROC from cte where ID_CTE = %1").arg(id)).toUtf8();
        const QByteArray assinado = valor(QStringLiteral("select XML_ASSINADO from cte where ID_CTE = %1").arg(id)).toUtf8();
        // semDeclaracao drops the XML declaration, since the signed CT-e can only appear inside
        // cteProc without its own header.
        QVERIFY(proc.contains(semDeclaracao(assinado)));
        QString saida;
        const QString arquivo = m_ac.caminho(QStringLiteral("proc.xml"));
        // The proc is written to the certificate folder so assinaturaConfere can verify its
        // signature against the test CA. Its output lands in saida for the failure message.
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(proc);
        f.close();
        QVERIFY2(assinaturaConfere(arquivo, m_ac.caminho(QStringLiteral("ca.crt")), &saida), qPrintable(saida));

        dacte::DadosDacte d;
        QString erro;
        // The DACTE is built from the stored rows alone, and must carry the same protocol.
        QVERIFY2(dacte::leDacteGuardado(m_db, chave(id), &d, &erro), qPrintable(erro));
        QCOMPARE(d.protocolo, r.protocolo);

        // Counting requests before the resend proves the refusal happened locally. The server must
        // also hold exactly one authorization for the key.
        const int pedidos = m_sefaz->pedidos(QLatin1String(servico_cte::Autorizacao));
        const ResultadoSefaz outra = acoes.enviar(id);
        QVERIFY(!outra.ok);
        QVERIFY2(outra.motivo.contains(QLatin1String("autorizado")), qPrintable(outra.motivo));
        QCOMPARE(m_sefaz->pedidos(QLatin1String(servico_cte::Autorizacao)), pedidos);
        QCOMPARE(m_sefaz->autorizacoesRecebidas(chave(id)), 1);
    }

    // A conexão exige o A1 da AC que o serviço aceita, e o programa só confia
    // no serviço pela AC dada na configuração: sem uma ou outra, nada passa.
    void tls_data()
    {
        // Each row breaks one side of the mutual TLS: the client without the CA file, or the
        // client presenting a certificate the server does not accept.
        QTest::addColumn<bool>("semAc");
        QTest::addColumn<bool>("a1DeOutraAc");
        QTest::newRow("servidor de AC desconhecida") << true << false;
        QTest::newRow("A1 de outra AC") << false << true;
    }
    void tls()
    {
        QFETCH(bool, semAc);
        QFETCH(bool, a1DeOutraAc);
        ConfiguracaoSefaz cfg = m_cfg;
        if (semAc)
            cfg.arquivoAc.clear();
        CertificadoTeste outra;
        if (a1DeOutraAc) {
            QString erro;
            // A separate CertificadoTeste issues its own chain, so its A1 is not signed by the CA
            // the server trusts.
            const QString a1 = outra.emite(QStringLiteral("a1"), QStringLiteral("20250101000000Z"),
                                           QStringLiteral("20351231000000Z"));
            QVERIFY2(carregaCertificado(a1, QLatin1String(CertificadoTeste::kSenha), &cfg.certificado, &erro),
                     qPrintable(erro));
        }
        // An unchanged request count together with cStat 0 shows the failure happened at the
        // connection and no request was handled.
        const int pedidos = m_sefaz->pedidos(QLatin1String(servico_cte::Status));
        const ResultadoSefaz r = AcoesCte(m_db, cfg).statusServico();
        QVERIFY(!r.ok);
        QCOMPARE(r.cStat, 0);
        QCOMPARE(m_sefaz->pedidos(QLatin1String(servico_cte::Status)), pedidos);
    }

    // Cada resposta mostrada em palavras; o rejeitado volta a ser emitido com
    // o mesmo número e é autorizado; o denegado não devolve o número.
    void respostas_data()
    {
        // mesmoNumero is false only for the denial row: a rejected CT-e reuses its number, while a
        // denied one keeps it.
        QTest::addColumn<int>("cStat");
        QTest::addColumn<QString>("motivo");
        QTest::addColumn<QString>("situacaoFinal");
        QTest::addColumn<bool>("contingencia");
        QTest::addColumn<bool>("mesmoNumero");
        QTest::newRow("215 esquema") << 215 << "Rejeição: Falha no schema XML" << "REJEITADO" << false << true;
        QTest::newRow("402 regra") << 402 << "Rejeição: XML da área de dados com codificação diferente de UTF-8"
                                   << "REJEITADO" << false << true;
        QTest::newRow("301 denegado") << 301 << "Uso Denegado: Irregularidade fiscal do emitente" << "DENEGADO" << false
                                      << false;
        // The stoppage codes leave the row ASSINADO and offer contingency, so the same row can be
        // sent again later.
        QTest::newRow("108 paralisado") << 108 << "Serviço Paralisado Momentaneamente (curto prazo)" << "ASSINADO" << true
                                        << true;
        QTest::newRow("109 sem previsão") << 109 << "Serviço Paralisado sem Previsão" << "ASSINADO" << true << true;
    }
    void respostas()
    {
        QFETCH(int, cStat);
        QFETCH(QString, motivo);
        QFETCH(QString, situacaoFinal);
        QFETCH(bool, contingencia);
        QFETCH(bool, mesmoNumero);
        int conhecimento = 0;
        const int id = cteAssinado(&conhecimento);
        SefazTeste::Roteiro roteiro;
        roteiro.cStat = cStat;
        roteiro.motivo = motivo;
        // Expected message format, for example: "215 - Rejeição: Falha no schema XML". The same
        // text is stored in MENSAGEM.
        const ResultadoSefaz r = enviaCom(id, roteiro);
        QVERIFY(!r.ok);
        QCOMPARE(r.cStat, cStat);
        QCOMPARE(r.situacao, situacaoFinal);
        QCOMPARE(situacao(id), situacaoFinal);
        QCOMPARE(r.motivo, QStringLiteral("%1 - %2").arg(cStat).arg(motivo));
        QCOMPARE(valor(QStringLiteral("select MENSAGEM from cte where ID_CTE = %1").arg(id)), r.motivo);
        QCOMPARE(r.ofereceContingencia, contingencia);
        semErrosDeEsquema(QStringLiteral("select XML_RETORNO from cte where ID_CTE = %1").arg(id), "retCTe_v4.00.xsd");

        // Corrigido (emitido de novo, ou o mesmo quando a SEFAZ voltou) e autorizado.
        const int novo = situacaoFinal == QLatin1String("ASSINADO") ? id : emite(conhecimento);
        QVERIFY(novo > 0);
        QCOMPARE(numero(novo) == numero(id), mesmoNumero);
        const ResultadoSefaz depois = AcoesCte(m_db, m_cfg).enviar(novo);
        QVERIFY2(depois.ok, qPrintable(depois.motivo));
        QCOMPARE(situacao(novo), QStringLiteral("AUTORIZADO"));
    }

    // Sem resposta (tempo esgotado ou conexão caída depois de a SEFAZ
    // autorizar): DESCONHECIDO; a ação seguinte consulta e acha a autorização,
    // com uma só autorização na SEFAZ.
    void semResposta_data()
    {
        QTest::addColumn<bool>("caiConexao");
        QTest::addColumn<bool>("pelaPartida");
        QTest::newRow("tempo esgotado, enviar de novo") << false << false;
        QTest::newRow("conexão caída, conferência da partida") << true << true;
    }
    void semResposta()
    {
        QFETCH(bool, caiConexao);
        QFETCH(bool, pelaPartida);
        const int id = cteAssinado();
        SefazTeste::Roteiro roteiro;
        // Exactly one failure mode is set per row: a server that stays silent, or one that
        // authorizes and then drops the connection.
        roteiro.semResposta = !caiConexao;
        roteiro.caiConexao = caiConexao;
        const ResultadoSefaz r = enviaCom(id, roteiro);
        QVERIFY(!r.ok);
        QCOMPARE(r.situacao, QStringLiteral("DESCONHECIDO"));
        QCOMPARE(situacao(id), QStringLiteral("DESCONHECIDO"));
        QVERIFY(r.motivo.contains(QLatin1String("desconhecida")));
        // Emitir outro CT-e para o conhecimento é recusado enquanto não se sabe.
        QVERIFY(!emiteCte(m_db, valor(QStringLiteral("select ID_CONHECIMENTO from cte where ID_CTE = %1").arg(id)).toInt(),
                          OpcoesCte(), m_cfg.certificado, pastaEsquemas(), QDateTime::currentDateTimeUtc())
                     .ok);

        // Both paths, whether startup resolution or a plain resend, must make exactly one
        // consultation (checked afterwards) instead of sending again.
        const int consultas = m_sefaz->pedidos(QLatin1String(servico_cte::Consulta));
        AcoesCte acoes(m_db, m_cfg);
        if (pelaPartida) {
            // Only this CT-e may be pending here, so earlier tests must not have left any row
            // unresolved.
            const QVector<ResultadoSefaz> resolvidos = acoes.resolvePendentes();
            QCOMPARE(resolvidos.size(), 1);
            QCOMPARE(resolvidos.first().idCte, id);
        } else {
            const ResultadoSefaz de_novo = acoes.enviar(id);
            QVERIFY2(de_novo.ok, qPrintable(de_novo.motivo));
        }
        QCOMPARE(m_sefaz->pedidos(QLatin1String(servico_cte::Consulta)), consultas + 1);
        QCOMPARE(situacao(id), QStringLiteral("AUTORIZADO"));
        QCOMPARE(m_sefaz->autorizacoesRecebidas(chave(id)), 1);
        semErrosDeEsquema(QStringLiteral("select XML_PROC from cte where ID_CTE = %1").arg(id), "procCTe_v4.00.xsd");
        // After resolution, XML_RETORNO holds the consultation response, not an authorization
        // response.
        semErrosDeEsquema(QStringLiteral("select XML_RETORNO from cte where ID_CTE = %1").arg(id),
                          "retConsSitCTe_v4.00.xsd");
    }

    // ENVIANDO de outra cópia: recente, é recusado; abandonado (programa
    // fechado no meio), é consultado e, sem registro na SEFAZ, enviado.
    void envioAbandonado()
    {
        const int id = cteAssinado();
        QSqlQuery q(m_db);
        // Simulates another machine that has just started sending this row.
        QVERIFY_SQL(q, exec(QStringLiteral("update cte set SITUACAO = 'ENVIANDO', ENVIO_INICIO = NOW(), "
                                           "ENVIO_MAQUINA = 'OUTRA' where ID_CTE = %1").arg(id)));
        const ResultadoSefaz recente = AcoesCte(m_db, m_cfg).enviar(id);
        QVERIFY(!recente.ok);
        QVERIFY2(recente.motivo.contains(QLatin1String("sendo enviado")), qPrintable(recente.motivo));
        // Moving the start eleven minutes back makes the row count as abandoned. The two outcomes
        // place the cutoff between a fresh start and eleven minutes.
        QVERIFY_SQL(q, exec(QStringLiteral("update cte set ENVIO_INICIO = NOW() - INTERVAL 11 MINUTE where ID_CTE = %1")
                                .arg(id)));
        // The abandoned send is consulted first. The server has no record, so it is then sent, and
        // exactly one authorization results.
        const ResultadoSefaz r = AcoesCte(m_db, m_cfg).enviar(id);
        QVERIFY2(r.ok, qPrintable(r.motivo));
        QCOMPARE(situacao(id), QStringLiteral("AUTORIZADO"));
        QCOMPARE(m_sefaz->autorizacoesRecebidas(chave(id)), 1);
    }

    // Não conectou (nada saiu): volta a assinado, sem consulta pendente.
    void naoConectou()
    {
        const int id = cteAssinado();
        QSqlQuery q(m_db);
        // Points only the authorization service at port 1, so the connection is refused before
        // anything is sent.
        QVERIFY_SQL(q, exec(QStringLiteral("update cte_servicos set URL = replace(URL, ':%1/', ':1/') "
                                           "where SERVICO = 'CTeRecepcaoSincV4'").arg(m_sefaz->porta())));
        const ResultadoSefaz r = AcoesCte(m_db, m_cfg).enviar(id);
        // The URL is restored before the checks, so a failing QVERIFY cannot leave it broken for
        // later tests.
        QVERIFY_SQL(q, exec(QStringLiteral("update cte_servicos set URL = replace(URL, ':1/', ':%1/') "
                                           "where SERVICO = 'CTeRecepcaoSincV4'").arg(m_sefaz->porta())));
        QVERIFY(!r.ok);
        QVERIFY(r.ofereceContingencia);
        QCOMPARE(situacao(id), QStringLiteral("ASSINADO"));
    }

    // A SEFAZ já tem a chave (204) ou o número com outra chave (539): a
    // consulta resolve, nada é autorizado duas vezes.
    void duplicidades()
    {
        // 204: a autorização se perdeu e a linha voltou a assinada por fora.
        const int id = cteAssinado();
        SefazTeste::Roteiro cai;
        cai.caiConexao = true;
        QCOMPARE(enviaCom(id, cai).situacao, QStringLiteral("DESCONHECIDO"));
        QSqlQuery q(m_db);
        // Setting the row back to ASSINADO by hand makes enviar send again. The server already
        // holds the key, and the consultation then resolves it.
        QVERIFY_SQL(q, exec(QStringLiteral("update cte set SITUACAO = 'ASSINADO' where ID_CTE = %1").arg(id)));
        const ResultadoSefaz r = AcoesCte(m_db, m_cfg).enviar(id);
        QVERIFY2(r.ok, qPrintable(r.motivo));
        QCOMPARE(situacao(id), QStringLiteral("AUTORIZADO"));
        QCOMPARE(m_sefaz->autorizacoesRecebidas(chave(id)), 2); // dois pedidos, uma autorização

        // 539 citando a chave de outra tentativa nossa, sem resposta até agora.
        const int perdido = cteAssinado();
        QCOMPARE(enviaCom(perdido, cai).situacao, QStringLiteral("DESCONHECIDO"));
        int conhecimento = 0;
        const int outro = cteAssinado(&conhecimento);
        SefazTeste::Roteiro dup;
        dup.cStat = 539;
        // The 539 text embeds the key of the lost attempt. The checks show that key is consulted
        // and marked AUTORIZADO, while the new attempt becomes REJEITADO.
        dup.motivo = QStringLiteral("Rejeição: Duplicidade de CT-e, com diferença na Chave de Acesso [chCTe:%1]")
                         .arg(chave(perdido));
        const ResultadoSefaz r2 = enviaCom(outro, dup);
        QVERIFY(!r2.ok);
        QCOMPARE(situacao(outro), QStringLiteral("REJEITADO"));
        QVERIFY2(r2.motivo.contains(QLatin1String("autorizado")), qPrintable(r2.motivo));
        QCOMPARE(situacao(perdido), QStringLiteral("AUTORIZADO"));
        // O número citado está tomado: a nova emissão usa outro.
        const int novo = emite(conhecimento);
        // The number cited by the duplicate is treated as taken, so re-emission picks a different
        // one.
        QVERIFY(novo > 0 && numero(novo) != numero(outro));
    }

    // Duas conexões enviando o mesmo CT-e ao mesmo tempo: um pedido chega à SEFAZ.
    void doisEnviosAoMesmoTempo()
    {
        const int id = cteAssinado();
        SefazTeste::Roteiro devagar;
        // The 1.5 s delay keeps the first send in flight while the second thread arrives.
        devagar.demoraMs = 1500;
        m_sefaz->programa(QLatin1String(servico_cte::Autorizacao), devagar);
        const int antes = m_sefaz->pedidos(QLatin1String(servico_cte::Autorizacao));
        // Each thread writes only its own slot, and the slots are read only after both joins.
        ResultadoSefaz r[2];
        // Each thread opens its own named connection, because a QSqlDatabase connection cannot be
        // shared across threads. The inner block ends the handle's life before removeDatabase.
        auto copia = [&](int n) {
            const QString nome = QStringLiteral("copia%1").arg(n);
            {
                QSqlDatabase db = BancoTeste::conecta(m_banco, nome);
                r[n] = AcoesCte(db, m_cfg).enviar(id);
            }
            QSqlDatabase::removeDatabase(nome);
        };
        std::thread a(copia, 0), b(copia, 1);
        a.join();
        b.join();
        QCOMPARE(m_sefaz->pedidos(QLatin1String(servico_cte::Autorizacao)), antes + 1);
        QCOMPARE(m_sefaz->autorizacoesRecebidas(chave(id)), 1);
        // Exactly one of the two sends may succeed.
        QVERIFY(r[0].ok != r[1].ok);
        const ResultadoSefaz& recusado = r[0].ok ? r[1] : r[0];
        // The loser either found the row ENVIANDO or arrived after the authorization; both are
        // accepted.
        QVERIFY2(recusado.motivo.contains(QLatin1String("sendo enviado"))
                     || recusado.motivo.contains(QLatin1String("autorizado")),
                 qPrintable(recusado.motivo));
        QCOMPARE(situacao(id), QStringLiteral("AUTORIZADO"));
    }

    // Cartas de correção em sequência e o cancelamento, recusado fora do prazo.
    void eventos()
    {
        const int id = cteAssinado();
        AcoesCte acoes(m_db, m_cfg);
        QVERIFY(acoes.enviar(id).ok);
        // Two corrections in a row must get event sequences 1 and 2, checked by protocol.
        for (int seq : {1, 2}) {
            const ResultadoSefaz cc = acoes.cartaCorrecao(
                id, {{QStringLiteral("compl"), QStringLiteral("xObs"), QStringLiteral("ENTREGA NO DEPÓSITO %1").arg(seq), 0},
                     {QStringLiteral("infQ"), QStringLiteral("qCarga"), QStringLiteral("15000.0000"), 1}});
            QVERIFY2(cc.ok, qPrintable(cc.motivo));
            // 135 is the registered-event status every accepted correction must return.
            QCOMPARE(cc.cStat, 135);
            QCOMPARE(valor(QStringLiteral("select SEQUENCIA from cte_eventos where PROTOCOLO = '%1'").arg(cc.protocolo)),
                     QString::number(seq));
        }
        semErrosDeEsquema(QStringLiteral("select XML_PROC from cte_eventos where ID_CTE = %1 and SEQUENCIA = 2").arg(id),
                          "procEventoCTe_v4.00.xsd");
        // A correction with an empty field name is refused.
        QCOMPARE(acoes.cartaCorrecao(id, {{QStringLiteral("compl"), QString(), QStringLiteral("X"), 0}}).ok, false);

        // Sem resposta: a carta seguinte consulta antes. A que chegou fica
        // registrada (3); a que não chegou sai do caminho e a sequência continua.
        const QVector<CorrecaoCte> obs{{QStringLiteral("compl"), QStringLiteral("xObs"), QStringLiteral("OUTRA"), 0}};
        // The server stays silent on the next event, so correction 3 ends with no answer.
        SefazTeste::Roteiro calado;
        calado.semResposta = true;
        m_sefaz->programa(QLatin1String(servico_cte::Evento), calado);
        QVERIFY(!acoes.cartaCorrecao(id, obs).ok);
        // The next event also gets no answer. Per the expected row list, the following call
        // consults first, finds 3 registered, and sends 4 into silence. The last call then finds 4
        // unregistered, marks that row REJEITADO, and sends a new 4 that is registered.
        SefazTeste::Roteiro perdido;
        perdido.cStat = 999;
        perdido.motivo = QStringLiteral("Rejeição: Erro não catalogado");
        perdido.semResposta = true;
        m_sefaz->programa(QLatin1String(servico_cte::Evento), perdido);
        QVERIFY(!acoes.cartaCorrecao(id, obs).ok);
        const ResultadoSefaz seguinte = acoes.cartaCorrecao(id, obs);
        QVERIFY2(seguinte.ok, qPrintable(seguinte.motivo));
        QCOMPARE(valor(QStringLiteral("select group_concat(concat(SEQUENCIA, SITUACAO) order by ID_CTE_EVENTO) "
                                      "from cte_eventos where ID_CTE = %1").arg(id)),
                 QStringLiteral("1REGISTRADO,2REGISTRADO,3REGISTRADO,4REJEITADO,4REGISTRADO"));

        // Justificativa curta: recusada aqui, nada vai à SEFAZ.
        const int pedidos = m_sefaz->pedidos(QLatin1String(servico_cte::Evento));
        // "CURTA" has 5 characters, below the 15-to-255 range, so the unchanged request count
        // proves nothing was sent.
        QVERIFY(acoes.cancelar(id, QStringLiteral("CURTA")).motivo.contains(QLatin1String("15 a 255")));
        QCOMPARE(m_sefaz->pedidos(QLatin1String(servico_cte::Evento)), pedidos);

        // Fora do prazo: a mensagem da SEFAZ, o CT-e continua autorizado.
        m_sefaz->envelhece(chave(id), 200);
        const QString justificativa = QStringLiteral("FRETE LANÇADO EM DUPLICIDADE PELO ESCRITÓRIO");
        const ResultadoSefaz tarde = acoes.cancelar(id, justificativa);
        QVERIFY(!tarde.ok);
        // 220 is returned as-is, and the CT-e must stay AUTORIZADO.
        QCOMPARE(tarde.cStat, 220);
        QVERIFY(tarde.motivo.contains(QLatin1String("Prazo de Cancelamento superior")));
        QCOMPARE(situacao(id), QStringLiteral("AUTORIZADO"));

        m_sefaz->envelhece(chave(id), -200);
        const ResultadoSefaz c = acoes.cancelar(id, justificativa);
        QVERIFY2(c.ok, qPrintable(c.motivo));
        QCOMPARE(situacao(id), QStringLiteral("CANCELADO"));
        // 110111 is the event type this test filters for cancellation rows. The late attempt must
        // stay as one REJEITADO row beside the registered one.
        semErrosDeEsquema(QStringLiteral("select XML_PROC from cte_eventos where ID_CTE = %1 and TIPO_EVENTO = '110111' "
                                         "and SITUACAO = 'REGISTRADO'").arg(id),
                          "procEventoCTe_v4.00.xsd");
        QCOMPARE(valor(QStringLiteral("select count(*) from cte_eventos where ID_CTE = %1 and TIPO_EVENTO = '110111' "
                                      "and SITUACAO = 'REJEITADO'").arg(id)),
                 QStringLiteral("1"));
        // A consulta confirma; outro cancelamento é recusado aqui.
        const ResultadoSefaz consulta = acoes.consultar(id);
        QCOMPARE(consulta.cStat, 101);
        QCOMPARE(situacao(id), QStringLiteral("CANCELADO"));
        // O DACTE de um CT-e cancelado não passa por válido.
        dacte::DadosDacte d;
        QString erro;
        QVERIFY2(dacte::leDacteGuardado(m_db, chave(id), &d, &erro), qPrintable(erro));
        QVERIFY(d.cancelado);
        // The stored DACTE must carry the cancelled watermark text instead of passing as valid.
        QCOMPARE(dacte::marcaSemValor(d), QStringLiteral("CANCELADO"));
        QVERIFY(!acoes.cancelar(id, justificativa).ok);
    }

    // Autorizadora fora do ar: o CT-e é refeito na SVC da UF (RS -> SVC-SP,
    // tpEmis 8) com o motivo e a hora, enviado para lá e o DACTE o mostra.
    void contingencia()
    {
        SefazTeste::Roteiro parado;
        parado.cStat = 108;
        parado.motivo = QStringLiteral("Serviço Paralisado Momentaneamente (curto prazo)");
        // Only the status service is told to answer 108.
        m_sefaz->programa(QLatin1String(servico_cte::Status), parado);
        AcoesCte acoes(m_db, m_cfg);
        const ResultadoSefaz st = acoes.statusServico();
        QVERIFY(!st.ok);
        QVERIFY(st.ofereceContingencia);
        // statusServico(true) succeeds while the plain call reports the stoppage and offers
        // contingency.
        QVERIFY(acoes.statusServico(true).ok);

        const int id = cteAssinado();
        // A short reason such as "CURTO" is refused before any new row is made.
        QVERIFY(!acoes.entrarEmContingencia(id, QStringLiteral("CURTO")).ok);
        const QString motivo = QStringLiteral("SEFAZ AUTORIZADORA FORA DO AR (108)");
        const ResultadoSefaz c = acoes.entrarEmContingencia(id, motivo);
        QVERIFY2(c.ok, qPrintable(c.motivo));
        QVERIFY(c.idCte != id);
        // The keys are 44 digits long. Index 34 (the 35th digit) must become 8, and the first 34
        // digits must match the old key, so issuer, model and number stay the same.
        QCOMPARE(c.chave.mid(34, 1), QStringLiteral("8"));
        QCOMPARE(c.chave.left(34), chave(id).left(34));
        QCOMPARE(numero(c.idCte), numero(id));
        // Expected value: "8|<motivo>|1", which means emission type 8, the reason as given, and a
        // contingency time set.
        QCOMPARE(valor(QStringLiteral("select concat(TIPO_EMISSAO, '|', CONTINGENCIA_MOTIVO, '|', "
                                      "CONTINGENCIA_DATA is not null) from cte where ID_CTE = %1").arg(c.idCte)),
                 QStringLiteral("8|%1|1").arg(motivo));
        // A tentativa antiga não sai mais.
        QVERIFY(acoes.enviar(id).motivo.contains(QLatin1String("mais nova")));

        const ResultadoSefaz r = acoes.enviar(c.idCte);
        QVERIFY2(r.ok, qPrintable(r.motivo));
        // The send must go to a path under /svc/, which comes from the URL rewrite in
        // initTestCase.
        QVERIFY(m_sefaz->caminhos().last().startsWith(QLatin1String("/svc/")));
        dacte::DadosDacte d;
        QString erro;
        QVERIFY2(dacte::leDacteGuardado(m_db, c.chave, &d, &erro), qPrintable(erro));
        QVERIFY(d.contingencia());
        QCOMPARE(d.justificativaContingencia, motivo);
        QCOMPARE(d.protocolo, r.protocolo);
    }

    // "rodafrete cte status/enviar/consultar": login, direito e códigos de saída.
    void linhaDeComando_data()
    {
        // Exit codes checked: 0 for success, 2 for a malformed key, 3 for a user without the
        // permission. "<chave>" is replaced at run time.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("saida");
        QTest::newRow("status") << QStringList{"status"} << "ADMIN" << 0 << "107 - Serviço em Operação";
        QTest::newRow("enviar") << QStringList{"enviar", "701"} << "ADMIN" << 0 << "Situação: AUTORIZADO";
        // Relies on the "enviar" row having run first, since it looks up the newest CT-e of
        // consignment 1.
        QTest::newRow("consultar") << QStringList{"consultar", "<chave>"} << "ADMIN" << 0 << "Situação: AUTORIZADO";
        QTest::newRow("sem o direito") << QStringList{"status"} << "MARIA" << 3 << "Conhecimentos Eletrônicos";
        QTest::newRow("chave inválida") << QStringList{"consultar", "123"} << "ADMIN" << 2 << "44 algarismos";
    }
    void linhaDeComando()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, usuario);
        QFETCH(int, codigo);
        QFETCH(QString, saida);
        const QString ini = m_ac.caminho(QStringLiteral("rodafrete.ini"));
        // The ini file, the users and the permissions are made only on the first row. Later rows
        // reuse them because the file already exists.
        if (!QFile::exists(ini)) {
            QVERIFY(gravaConfiguracao(ini, BancoTeste::configuracao(m_banco)));
            QVERIFY(gravaLocalCertificado(ini, {m_ac.caminho(QStringLiteral("a1.pfx")), QLatin1String(CertificadoTeste::kSenha)}));
            QSettings s(ini, QSettings::IniFormat);
            s.setValue(QStringLiteral("Sefaz/ArquivoAC"), m_cfg.arquivoAc);
            s.setValue(QStringLiteral("Sefaz/TempoLimite"), 5);
            s.sync();
            QSqlQuery q(m_db);
            // Both users get the same stored password. Only user 1 gets 'S' permissions on the
            // CT-e module.
            for (const auto& [id, nome] : {std::pair{1, "ADMIN"}, std::pair{2, "MARIA"}}) {
                QVERIFY_SQL(q, prepare(QStringLiteral("insert into usuarios (id_usuario, nome, senha) values (?, ?, ?)")));
                q.addBindValue(id);
                q.addBindValue(QLatin1String(nome));
                q.addBindValue(formaGuardadaSenha(QStringLiteral("SEGREDO")));
                QVERIFY_SQL(q, exec());
            }
            QVERIFY_SQL(q, exec(QStringLiteral("insert into permissoes values (1, 1, 'Conhecimentos Eletrônicos', 'S', 'S'), "
                                               "(2, 2, 'Conhecimentos Eletrônicos', 'N', 'N')")));
        }
        // Uses the key of the newest CT-e for consignment 1, which is the one the "enviar" row
        // just authorized.
        if (args.value(1) == QLatin1String("<chave>"))
            args[1] = valor(QStringLiteral("select CHAVE from cte where ID_CONHECIMENTO = 1 order by ID_CTE desc limit 1"));
        QProcess p;
        QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
        // The password travels through the environment, and the schema folder is passed the same
        // way.
        amb.insert(QStringLiteral("RODAFRETE_SENHA"), QStringLiteral("segredo"));
        amb.insert(QStringLiteral("RF_ESQUEMAS_CTE"), pastaEsquemas());
        p.setProcessEnvironment(amb);
        // The program is started from the directory above the test binary, with "cte", the row's
        // arguments, the user and this ini file.
        p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../rodafrete"),
                QStringList{QStringLiteral("cte")} + args
                    + QStringList{QStringLiteral("--usuario"), usuario, QStringLiteral("--ini"), ini});
        // A two-minute ceiling covers the program's start, login and SEFAZ calls.
        QVERIFY(p.waitForFinished(120000));
        // Output and errors are merged, so the expected text is found whichever stream carries it.
        const QString texto = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        QVERIFY2(p.exitCode() == codigo, qPrintable(QString::number(p.exitCode()) + QLatin1Char(' ') + texto));
        QVERIFY2(texto.contains(saida), qPrintable(texto));
    }
};

// Runs without a GUI. The moc include that follows is needed because the Q_OBJECT class is
// declared in this .cpp.
QTEST_GUILESS_MAIN(TstCteSefaz)
#include "tst_cte_sefaz.moc"
