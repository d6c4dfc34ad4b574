// A janela "Conhecimentos Eletrônicos" de ponta a ponta contra o serviço de
// teste da SEFAZ: status na janela, envio, cancelamento, o sem resposta
// consultado ao abrir, e a pasta do contador com os XML válidos pelos esquemas.
#include "core/DadosTabelas2.h"
#include "core/Login.h"
#include "core/Permissoes.h"
#include "fiscal/AcoesCte.h"
#include "fiscal/ComandoExportarCte.h"
#include "fiscal/ConfiguracaoCertificado.h"
#include "fiscal/EmissaoCte.h"
#include "fiscal/EsquemaCte.h"
#include "fiscal/TelaCtes.h"
#include "tests/AmbienteTelas.h"
#include "tests/fiscal/CertificadoTeste.h"
#include "tests/fiscal/EmpresaTeste.h"
#include "tests/fiscal/EsquemasTeste.h"
#include "tests/fiscal/SefazTeste.h"

#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace fiscal;

// Runs the window against a running SefazTeste over HTTPS with the test client certificate. After
// each test, cleanup requires that the server recorded no schema rejections.
class TstConhecimentosEletronicosSefaz : public QObject {
    Q_OBJECT

    BancoTeste::AmbienteTelas m_amb;
    std::unique_ptr<TDados2> m_dados2;
    CertificadoTeste m_ac;
    std::unique_ptr<SefazTeste> m_sefaz;
    CertificadoA1 m_cert;
    // Counter behind cteAssinado's IDs, so each call inserts a conhecimento with a fresh
    // ID_CONHECIMENTO.
    int m_conhecimentos = 0;

    // Um conhecimento novo com o CT-e assinado; devolve o ID_CTE.
    int cteAssinado()
    {
        const int id = ++m_conhecimentos;
        QSqlQuery q(m_amb.dados->Conexao());
        // The result of this insert is not checked. A failure only shows up as emiteCte failing.
        q.exec(QStringLiteral(
                   "insert into conhecimentos (ID_CONHECIMENTO,CONHECIMENTO,TIPO_CONHECIMENTO,NAT_PRES,DATA,TIPO_FRETE,"
                   "REM_NOME,REM_CNPJ,DEST_NOME,DEST_CNPJ,NATUREZA,PESO,NOTA_FISCAL,VALOR_MERC,FRETE_VALOR,PEDAGIO,"
                   "TOTAL_PRESTACAO,VALOR_ICMS) values (%1,%2,'Formulário','TRANSPORTE',curdate(),'PAGO',"
                   "'LATICINIOS SERRA S.A.','45.997.418/0001-53','DISTRIBUIDORA PAULISTA LTDA','11.444.777/0001-61',"
                   "'LEITE',15000,'4513',9000,800,80,880,'ISENTO')")
                   .arg(id)
                   .arg(700 + id));
        // Signs with the current UTC time. On failure the rejections are logged and r.idCte is
        // returned as it is, so callers check that the id is greater than 0.
        const ResultadoEmissao r = emiteCte(m_amb.dados->Conexao(), id, OpcoesCte(), m_cert, pastaEsquemas(),
                                            QDateTime::currentDateTimeUtc());
        if (!r.ok)
            qWarning() << r.recusas;
        return r.idCte;
    }

    QString valor(const QString& sql)
    {
        QSqlQuery q(m_amb.dados->Conexao());
        // Yields "<sem linha>" both when the query fails and when it returns no row.
        return q.exec(sql) && q.next() ? q.value(0).toString() : QStringLiteral("<sem linha>");
    }

    // Janela com o período de ontem a amanhã (a emissão é agora).
    void abre(TFCtes& tela)
    {
        // Yesterday to tomorrow by the local date. Whatever the machine's time zone, this covers
        // the Brasília date of a CT-e emitted now.
        tela.dataInicial()->setText(QDate::currentDate().addDays(-1).toString(QStringLiteral("dd/MM/yyyy")));
        tela.dataFinal()->setText(QDate::currentDate().addDays(1).toString(QStringLiteral("dd/MM/yyyy")));
        QVERIFY(tela.filtrar());
    }

    // Returns a pointer into tela.linhas(). After cancelarCom the test calls linhaDe again instead
    // of reusing the old pointer.
    const LinhaCte* linhaDe(const TFCtes& tela, int idCte)
    {
        for (const LinhaCte& l : tela.linhas())
            if (l.idCte == idCte)
                return &l;
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        RF_REQUER_SERVIDOR();
        // Certificates first, because both carregaCertificado and the SefazTeste constructor
        // depend on them. The server is started before its port is written into cte_servicos
        // below.
        const QString a1 = emiteCertificadosSefaz(m_ac);
        QVERIFY2(!a1.isEmpty(), qPrintable(m_ac.erro));
        QString erro;
        QVERIFY2(carregaCertificado(a1, QLatin1String(CertificadoTeste::kSenha), &m_cert, &erro), qPrintable(erro));
        m_sefaz = std::make_unique<SefazTeste>(m_ac);
        QVERIFY(m_sefaz->inicia());
        qputenv("RF_ESQUEMAS_CTE", pastaEsquemas().toUtf8());

        QVERIFY2(m_amb.inicia(QStringLiteral("ctessefaz"), &erro), qPrintable(erro));
        // O .ini desta "máquina": certificado, a AC do serviço de teste e tempo curto.
        const QString ini = m_ac.caminho(QStringLiteral("rodafrete.ini"));
        // The A1 goes into the .ini first. The block that follows adds the test CA that checks the
        // server and a short TempoLimite, so the no-answer test does not wait long.
        QVERIFY(gravaLocalCertificado(ini, {a1, QLatin1String(CertificadoTeste::kSenha)}));
        {
            // The QSettings is scoped so it is destroyed, and its values written, before
            // caminhoConfiguracao points to the file.
            QSettings s(ini, QSettings::IniFormat);
            s.setValue(QStringLiteral("Sefaz/ArquivoAC"), m_ac.caminho(QStringLiteral("ca.crt")));
            s.setValue(QStringLiteral("Sefaz/TempoLimite"), 3);
        }
        m_amb.dados->caminhoConfiguracao = ini;
        m_dados2 = std::make_unique<TDados2>(*m_amb.dados);
        defineDados2(m_dados2.get());
        QCOMPARE(efetuaLogin(*m_dados2, QStringLiteral("ADMIN"), QStringLiteral("SEGREDO")), ResultadoLogin::Entrou);
        qputenv("RODAFRETE_SENHA", "SEGREDO");
        // The actions in the window need modification permission on this screen.
        QCOMPARE(Permissoes::modificacaoDe(QStringLiteral("Conhecimentos Eletrônicos")), QStringLiteral("S"));

        QSqlQuery q(m_amb.dados->Conexao());
        QVERIFY2(preparaEmpresaTeste(m_amb.dados->Conexao(), &erro), qPrintable(erro));
        // Every service's URL goes to the local server, under /ws/ followed by the service name.
        QVERIFY_SQL(q, exec(QStringLiteral("update cte_servicos set URL = concat('https://127.0.0.1:%1/ws/', SERVICO)")
                                .arg(m_sefaz->porta())));
    }

    void cleanupTestCase()
    {
        // Stops the server first, then unregisters and destroys the TDados2, then shuts the
        // environment down.
        m_sefaz.reset();
        defineDados2(nullptr);
        m_dados2.reset();
        m_amb.encerra();
    }

    void cleanup() { QVERIFY2(m_sefaz->recusasDeEsquema().isEmpty(), qPrintable(m_sefaz->recusasDeEsquema().join('\n'))); }

    // Enviar e cancelar pela janela; a exportação do período traz o cteProc e
    // o evento válidos pelos esquemas.
    void enviaCancelaExporta()
    {
        const int id = cteAssinado();
        QVERIFY(id > 0);
        TFCtes tela;
        abre(tela);
        // The test server answers the status service with 107 and reports RS in homologation.
        tela.atualizaStatus();
        QVERIFY2(tela.status()->text().contains(QStringLiteral("107 - ")), qPrintable(tela.status()->text()));
        QVERIFY2(tela.status()->text().contains(QStringLiteral("RS, homologação")), qPrintable(tela.status()->text()));

        tela.escolhe(id);
        m_amb.mensagens.clear();
        tela.enviar();
        // Sending yields exactly one message, in the "CT-e|" format with the number, series,
        // situation and cStat.
        QCOMPARE(m_amb.mensagens.size(), 1);
        QVERIFY2(m_amb.mensagens[0].startsWith(QStringLiteral("CT-e|Envio do CT-e nº 101 série 1/Situação: AUTORIZADO/100 - ")),
                 qPrintable(m_amb.mensagens[0]));
        const LinhaCte* l = linhaDe(tela, id);
        QVERIFY(l);
        QCOMPARE(l->grupo(), GrupoSituacao::Autorizado);
        QVERIFY(l->temProc);
        QCOMPARE(tela.atual()->idCte, id);
        const QString chave = l->chave;

        // The justification has 30 characters, within the 15-to-255 range.
        QVERIFY(tela.cancelarCom(QStringLiteral("VALOR DO FRETE DIGITADO ERRADO")));
        l = linhaDe(tela, id);
        QCOMPARE(l->grupo(), GrupoSituacao::Cancelado);
        QCOMPARE(tela.grade()->item(tela.grade()->currentRow(), 0)->background().color(),
                 corDaSituacao(GrupoSituacao::Cancelado));

        QTemporaryDir pasta;
        QString saida, erros;
        QTextStream s(&saida), e(&erros);
        // A data do documento é a de Brasília: de ontem a amanhã cobre qualquer fuso da máquina.
        QCOMPARE(executaExportacao({"--de", tela.dataInicial()->text(), "--ate", tela.dataFinal()->text(), pasta.path(),
                                    "--usuario", "ADMIN"},
                                   s, e),
                 int(ExportouTudo));
        // Each exported file is checked against the official schema. The event file uses type
        // 110111 and sequence 01, the ones produced by this cancellation.
        for (const auto& [arquivo, esquema] : {std::pair{chave + "-cte.xml", "procCTe_v4.00.xsd"},
                                               std::pair{chave + "-110111-01-evento.xml", "procEventoCTe_v4.00.xsd"}}) {
            QFile f(pasta.filePath(arquivo));
            QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(arquivo));
            const QVector<ErroEsquema> falhas = validaXml(f.readAll(), pastaEsquemas(), QLatin1String(esquema));
            QVERIFY2(falhas.isEmpty(), qPrintable(arquivo + QLatin1Char('\n') + textoErros(falhas)));
        }
    }

    // Sem resposta no envio: a linha fica desconhecida; ao abrir, a janela
    // pergunta e consulta antes de tudo, e a SEFAZ recebeu uma autorização só.
    void desconhecidoConsultadoAoAbrir()
    {
        const int id = cteAssinado();
        QVERIFY(id > 0);
        SefazTeste::Roteiro semResposta;
        semResposta.semResposta = true;
        // The script applies to the next authorization request only. The server processes it but
        // never answers, and the client times out.
        m_sefaz->programa(QLatin1String(servico_cte::Autorizacao), semResposta);
        TFCtes tela;
        abre(tela);
        tela.escolhe(id);
        tela.enviar();
        // With no answer the row is DESCONHECIDO, not rejected.
        QCOMPARE(linhaDe(tela, id)->situacao, QStringLiteral("DESCONHECIDO"));

        TFCtes outra;
        abre(outra);
        // Answering no makes consultaDesconhecidos return false without consulting. The question
        // must still have been asked, starting with the count of CT-e without an answer.
        m_amb.resposta = false;
        QVERIFY(!outra.consultaDesconhecidos());
        QVERIFY2(m_amb.pergunta.value(0).startsWith(QStringLiteral("1 CT-e sem resposta")), qPrintable(m_amb.pergunta.join('/')));
        m_amb.resposta = true;
        // Answering yes consults the CT-e. The server had processed the unanswered request, so the
        // row becomes AUTORIZADO.
        QVERIFY(outra.consultaDesconhecidos());
        QCOMPARE(linhaDe(outra, id)->situacao, QStringLiteral("AUTORIZADO"));
        // Only one authorization request reached the server for this key: the consultation did not
        // send the CT-e again.
        QCOMPARE(m_sefaz->autorizacoesRecebidas(linhaDe(outra, id)->chave), 1);
    }
};

QTEST_MAIN(TstConhecimentosEletronicosSefaz)
#include "tst_conhecimentos_eletronicos_sefaz.moc"
