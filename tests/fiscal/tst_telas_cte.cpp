// Janelas do CT-e: Dados da Empresa recusa com o campo em foco e grava a
// empresa e o certificado da máquina (senha embaralhada); a janela do CT-e
// mostra as recusas pelo nome do campo e emite quando está tudo certo.
#include "core/ClientDataSet.h"
#include "core/Configuracao.h"
#include "core/DadosTabelas2.h"
#include "core/Login.h"
#include "core/Permissoes.h"
#include "fiscal/ConfiguracaoCertificado.h"
#include "fiscal/DigitosFiscais.h"
#include "fiscal/EmissaoCte.h"
#include "fiscal/TelaCte.h"
#include "fiscal/TelaEmpresa.h"
#include "tests/AmbienteTelas.h"
#include "tests/fiscal/CertificadoTeste.h"
#include "tests/fiscal/EsquemasTeste.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

// Drives the company settings window (TCadEmpresa) and the CT-e window (TFCte) against a test
// database prepared once in initTestCase. That setup gives a logged-in ADMIN, the schema folder in
// RF_ESQUEMAS_CTE, a freshly issued test certificate, two clients (one without a city) and
// conhecimento 1. The slots share this state and run in declaration order. dadosDaEmpresa stores
// the issuing company and certificate; janelaDoCte needs them to sign and leaves a signed CT-e for
// conhecimento 1; conhecimentoAutorizadoNaoMuda marks that CT-e authorised before editing the
// conhecimento. Messages, questions and the answers to confirmations go through m_amb, which the
// tests read back.
class TstTelasCte : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        RF_REQUER_SERVIDOR();
        QVERIFY2(m_cert.ok, qPrintable(m_cert.erro));
        QString erro;
        QVERIFY2(m_amb.inicia(QStringLiteral("telascte"), &erro), qPrintable(erro));
        // The TDados2 built from the environment's data is installed globally with defineDados2.
        // cleanupTestCase unsets it before freeing it, so no dangling pointer is left installed.
        m_dados2 = std::make_unique<TDados2>(*m_amb.dados);
        defineDados2(m_dados2.get());
        QCOMPARE(efetuaLogin(*m_dados2, QStringLiteral("ADMIN"), QStringLiteral("SEGREDO")), ResultadoLogin::Entrou);
        Permissoes::defineModificacaoAtual(QStringLiteral("S"));
        m_pfx = m_cert.emite(QStringLiteral("a1"), QStringLiteral("20250101000000Z"), QStringLiteral("20351231000000Z"));
        QVERIFY(!m_pfx.isEmpty());
        qputenv("RF_ESQUEMAS_CTE", pastaEsquemas().toUtf8());
        m_ini = caminhoArquivoConfiguracao();
        // Removing the configuration file means the certificate settings start empty, and
        // dadosDaEmpresa can inspect exactly what gravar writes.
        QFile::remove(m_ini);
        QSqlQuery q(m_amb.dados->Conexao());
        QVERIFY_SQL(q, exec(QStringLiteral("update empresa set ID_CIDADE = 4302105")));
        // Client 2 has a NULL ID_CIDADE, which janelaDoCte relies on to get the missing-city
        // refusal.
        QVERIFY_SQL(q, exec(QStringLiteral(
                           "insert into clientes (ID_CLIENTE,RAZAO,ENDERECO,NUMERO,BAIRRO,UF,CEP,CNPJ,INSCRICAO,ID_CIDADE) values "
                           "(1,'LATICINIOS SERRA S.A.','RUA DO LEITE','10','CENTRO','RS','95700-000','45.997.418/0001-53','0960012345',4302105),"
                           "(2,'MERCADO SEM CIDADE','RUA B','5','CENTRO','SP','01310-100','11.444.777/0001-61','ISENTO',NULL)")));
        QVERIFY_SQL(q, exec(QStringLiteral(
                           "insert into conhecimentos (ID_CONHECIMENTO,CONHECIMENTO,TIPO_CONHECIMENTO,TIPO_FRETE,REM_NOME,REM_CNPJ,"
                           "DEST_NOME,DEST_CNPJ,NATUREZA,PESO,NOTA_FISCAL,VALOR_MERC,FRETE_VALOR,TOTAL_PRESTACAO,VALOR_ICMS) values "
                           "(1,700,'Formulário','PAGO','LATICINIOS SERRA S.A.','45.997.418/0001-53','MERCADO SEM CIDADE',"
                           "'11.444.777/0001-61','LEITE',1000,'88',5000,300,300,'ISENTO')")));
    }

    void cleanupTestCase()
    {
        QFile::remove(m_ini);
        // The global is cleared before the unique_ptr frees the object it points to.
        defineDados2(nullptr);
        m_dados2.reset();
        m_amb.encerra();
    }

    void dadosDaEmpresa()
    {
        TCadEmpresa tela;
        // The CNPJ ends in a wrong check digit (-82), so the first gravar must fail on that field.
        // Fields are found by their visible label.
        const QHash<QString, QString> valores{{"Razão Social", "TRANSPORTES TESTE LTDA"}, {"CNPJ", "11.222.333/0001-82"},
                                              {"Inscrição Estadual", "0290123456"}, {"RNTRC", "12345678"},
                                              {"Endereço", "AV. PLANALTO"}, {"Nº", "1500"}, {"Bairro", "PLANALTO"},
                                              {"CEP", "95700-000"}};
        for (auto it = valores.begin(); it != valores.end(); ++it)
            tela.campo(it.key())->setText(it.value());
        QVERIFY(!tela.gravar());
        QVERIFY2(m_amb.mensagens.last().contains(QStringLiteral("CNPJ: dígito verificador errado")),
                 qPrintable(m_amb.mensagens.last()));
        // A refused save puts focus on the faulty field and keeps the text already typed in the
        // other fields.
        QCOMPARE(tela.focusWidget(), tela.campo(QStringLiteral("CNPJ")));
        QCOMPARE(tela.campo(QStringLiteral("Razão Social"))->text(), QStringLiteral("TRANSPORTES TESTE LTDA"));

        tela.campo(QStringLiteral("CNPJ"))->setText(QStringLiteral("11.222.333/0001-81"));
        // This relies on widget order: the last QLineEdit is the password field and the one before
        // it takes the certificate.
        auto* senha = tela.findChildren<QLineEdit*>().last();
        QCOMPARE(senha->echoMode(), QLineEdit::Password);
        tela.findChildren<QLineEdit*>().at(tela.findChildren<QLineEdit*>().size() - 2)->setText(m_pfx);
        senha->setText(QLatin1String(CertificadoTeste::kSenha));
        QVERIFY2(tela.gravar(), qPrintable(m_amb.mensagens.join(QLatin1Char('\n'))));
        fiscal::EmpresaEmitente e;
        QString erro;
        QVERIFY(fiscal::leEmpresa(m_amb.dados->Conexao(), &e, &erro));
        QCOMPARE(e.cnpj, QStringLiteral("11.222.333/0001-81"));
        // None of these three values were typed in the window. The city code matches the company
        // update made in initTestCase.
        QCOMPARE(e.codigoIbge, QStringLiteral("4302105"));
        QCOMPARE(e.ambiente, QStringLiteral("2"));
        QCOMPARE(e.ufAutorizadora, QStringLiteral("RS"));
        // The password read back through leLocalCertificado must equal the original, yet the raw
        // file must not contain it as plain text.
        QCOMPARE(fiscal::leLocalCertificado(m_ini).senha, QLatin1String(CertificadoTeste::kSenha));
        QFile ini(m_ini);
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QVERIFY(!ini.readAll().contains(CertificadoTeste::kSenha));
        QVERIFY(senha->text().isEmpty());
    }

    // Depende da empresa gravada em dadosDaEmpresa.
    void janelaDoCte()
    {
        TFCte tela(1);
        const int antes = m_amb.mensagens.size();
        // This key's check digit is wrong, so the refusal names NF-e 1 and focus goes back to the
        // keys box.
        tela.chaves()->setPlainText(QStringLiteral("43261245997418000153550010000000011000000019"));
        QVERIFY(!tela.emitir());
        QVERIFY2(tela.recusas()->toPlainText().contains(QStringLiteral("NF-e 1: chave com dígito verificador errado")),
                 qPrintable(tela.recusas()->toPlainText()));
        QCOMPARE(tela.focusWidget(), static_cast<QWidget*>(tela.chaves()));

        const QString corpo = QStringLiteral("4326124599741800015355001000000001100000001");
        // A 43-digit body plus its modulo-11 digit gives a valid key, so the next refusal can only
        // come from the recipient's missing city.
        tela.chaves()->setPlainText(corpo + QString::number(fiscal::digitoModulo11(corpo)));
        QVERIFY(!tela.emitir());
        QVERIFY2(tela.recusas()->toPlainText().contains(
                     QStringLiteral("Destinatário MERCADO SEM CIDADE (cliente 2): Cidade sem código do IBGE")),
                 qPrintable(tela.recusas()->toPlainText()));
        // An idCte of 0 means the refused emission recorded no CT-e for conhecimento 1.
        QCOMPARE(fiscal::ultimoCte(m_amb.dados->Conexao(), 1).idCte, 0);

        QSqlQuery q(m_amb.dados->Conexao());
        // Giving client 2 a city clears the last refusal, so the same window can now emit.
        QVERIFY_SQL(q, exec(QStringLiteral("update clientes set ID_CIDADE = 3550308 where ID_CLIENTE = 2")));
        QVERIFY2(tela.emitir(), qPrintable(tela.recusas()->toPlainText()));
        QVERIFY(m_amb.mensagens.size() > antes);
        QVERIFY(m_amb.mensagens.last().startsWith(QStringLiteral("CT-e|CT-e nº 1 série 1 assinado e validado.")));
        const fiscal::UltimoCte u = fiscal::ultimoCte(m_amb.dados->Conexao(), 1);
        QCOMPARE(u.situacao, QStringLiteral("ASSINADO"));
        // The stored keys must be exactly the single key typed in the box.
        QCOMPARE(fiscal::chavesGravadas(m_amb.dados->Conexao(), 1), QStringList{tela.chaves()->toPlainText()});

        // Sobre um assinado, outro só com a confirmação ("Não" não toma número).
        m_amb.resposta = false;
        QVERIFY(!tela.emitir());
        QVERIFY(m_amb.pergunta.first().contains(QStringLiteral("nº 1 assinado")));
        QCOMPARE(fiscal::ultimoCte(m_amb.dados->Conexao(), 1).idCte, u.idCte);
    }

    // Autorizado o CT-e, os valores que ele leva não mudam; a quitação continua livre.
    void conhecimentoAutorizadoNaoMuda()
    {
        QSqlQuery q(m_amb.dados->Conexao());
        // The status is changed directly in the table, because emission in these tests only
        // reaches ASSINADO.
        QVERIFY_SQL(q, exec(QStringLiteral("update cte set SITUACAO = 'AUTORIZADO' where ID_CONHECIMENTO = 1")));
        ClientDataSet* c = m_amb.dados->cd(QStringLiteral("Conhecimento"));
        QVERIFY(c->open());
        QCOMPARE(c->recordCount(), 1);
        c->edit();
        c->setValue(QStringLiteral("FRETE_VALOR"), 310.0);
        // A change to a value the CT-e carries is refused, and the message uses the field's label.
        QVERIFY(!c->post());
        QVERIFY2(m_amb.mensagens.last().contains(QStringLiteral("CT-e autorizado: \"Frete Valor\" não pode ser alterado")),
                 qPrintable(m_amb.mensagens.last()));
        // The pending edit is cancelled before the next one, so the refused freight value is not
        // posted along with PAGO.
        c->cancel();
        c->edit();
        c->setValue(QStringLiteral("PAGO"), QStringLiteral("S"));
        QVERIFY(c->post());
        QVERIFY_SQL(q, exec(QStringLiteral("select FRETE_VALOR, VALOR_PAGO from conhecimentos where ID_CONHECIMENTO = 1")));
        QVERIFY(q.next());
        // The freight keeps its inserted 300, and VALOR_PAGO ends at 300, the same as the freight
        // and total inserted in initTestCase.
        QCOMPARE(q.value(0).toDouble(), 300.0);
        QCOMPARE(q.value(1).toDouble(), 300.0);
    }

private:
    // The test environment holds the database connection, the collected messages and questions,
    // and the answer given to confirmations.
    BancoTeste::AmbienteTelas m_amb;
    std::unique_ptr<TDados2> m_dados2;
    // The test certificate factory; initTestCase checks its ok and erro before issuing m_pfx.
    CertificadoTeste m_cert;
    // Value returned by m_cert.emite and typed into the company window's certificate field.
    QString m_pfx;
    // Path of the configuration file, removed at the start and at the end and read back in
    // dadosDaEmpresa.
    QString m_ini;
};

QTEST_MAIN(TstTelasCte)
#include "tst_telas_cte.moc"
