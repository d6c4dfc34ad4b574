// Documento CT-e sem banco: dígitos verificadores, chave, XML válido pelo
// esquema oficial, assinatura conferida pelo xmlsec1, certificado A1.
#include "fiscal/AssinaturaXml.h"
#include "fiscal/CertificadoA1.h"
#include "fiscal/ChaveCte.h"
#include "fiscal/DigitosFiscais.h"
#include "fiscal/EsquemaCte.h"
#include "fiscal/XmlCte.h"
#include "tests/fiscal/CertificadoTeste.h"
#include "tests/fiscal/EsquemasTeste.h"

#include <QtTest>

using namespace fiscal;

namespace {


// Builds a party from the given document, state registration, name, IBGE code, city and state, and
// fills every other address field with fixed values, so parties differ only in the arguments.
ParteCte parte(const QString& doc, const QString& ie, const QString& nome, const QString& ibge,
               const QString& cidade, const QString& uf)
{
    ParteCte p;
    p.documento = doc;
    p.ie = ie;
    p.nome = nome;
    // The braced list fills the address fields in declaration order; dadosExemplo later copies the
    // IBGE code and city into the route start and end.
    p.endereco = {QStringLiteral("RUA DAS FLORES"), QStringLiteral("120"), QString(), QStringLiteral("CENTRO"),
                  ibge, cidade, QStringLiteral("95700000"), uf, QStringLiteral("5434510000")};
    return p;
}

} // namespace

// Dados de um CT-e completo, com ICMS de 12 %.
DadosCte dadosExemplo()
{
    // Every test that needs a document starts from this one and changes only the fields under
    // test, so it must stay schema-valid by itself; exemploGuardado also writes it to disk as the
    // stored example.
    DadosCte d;
    d.uf = QStringLiteral("RS");
    d.ufAutorizadora = QStringLiteral("RS");
    d.ambiente = 2;
    d.serie = 1;
    d.numero = 1234;
    d.codigo = 87654321;
    // The emission date has a fixed -3 hour offset; its date goes into the key built at the end,
    // so changing it changes d.chave.
    d.emissao = QDateTime(QDate(2026, 12, 16), QTime(10, 30, 0), QTimeZone(-3 * 3600));
    d.cfop = QStringLiteral("6352");
    d.naturezaOperacao = QStringLiteral("TRANSPORTE");
    d.versaoProcesso = QStringLiteral("RODAFRETE 2014.01");
    d.emitente = parte(QLatin1String(CertificadoTeste::kCnpj), QStringLiteral("0290123456"),
                       QStringLiteral("TRANSPORTES TESTE LTDA"), QStringLiteral("4302105"),
                       QStringLiteral("BENTO GONCALVES"), QStringLiteral("RS"));
    d.emitente.fantasia = QStringLiteral("TRANSTESTE");
    d.crt = 3;
    d.rntrc = QStringLiteral("12345678");
    d.remetente = parte(QStringLiteral("45997418000153"), QStringLiteral("0960012345"),
                        QStringLiteral("LATICINIOS SERRA GAUCHA S.A."), QStringLiteral("4302105"),
                        QStringLiteral("BENTO GONCALVES"), QStringLiteral("RS"));
    d.destinatario = parte(QStringLiteral("11444777000161"), QStringLiteral("ISENTO"),
                           QStringLiteral("DISTRIBUIDORA PAULISTA LTDA"), QStringLiteral("3550308"),
                           QStringLiteral("SAO PAULO"), QStringLiteral("SP"));
    // The start and end of the service are copied from the sender and receiver addresses, so the
    // route's municipality codes always match the parties.
    d.municipioIniCodigo = d.remetente.endereco.codigoMunicipio;
    d.municipioIni = d.remetente.endereco.municipio;
    d.ufIni = QStringLiteral("RS");
    d.municipioFimCodigo = d.destinatario.endereco.codigoMunicipio;
    d.municipioFim = d.destinatario.endereco.municipio;
    d.ufFim = QStringLiteral("SP");
    d.tomador = Tomador::Remetente;
    // The components add up to 880 (800 + 80) while the total is 1000; the ICMS is 12 % of a 1000
    // base, which is 120.
    d.totalPrestacao = Fixo4::de(1000);
    d.valorReceber = Fixo4::de(1000);
    d.componentes = {{QStringLiteral("FRETE VALOR"), Fixo4::de(800)}, {QStringLiteral("PEDAGIO"), Fixo4::de(80)}};
    d.icms = GrupoIcms::Tributado;
    d.baseCalculo = Fixo4::de(1000);
    d.aliquota = Fixo4::de(12);
    d.valorIcms = Fixo4::de(120);
    d.valorCarga = Fixo4::de(45230.5);
    d.produtoPredominante = QStringLiteral("LEITE");
    d.pesoKg = Fixo4::de(28000);
    d.chavesNfe = {QStringLiteral("43261245997418000153550010000012341000012345")};
    // The last character of the literal key is dropped and replaced by the modulo-11 digit of the
    // first 43, so the key is valid whatever that literal ended with.
    d.chavesNfe[0].chop(1);
    d.chavesNfe[0] += QString::number(digitoModulo11(d.chavesNfe[0]));
    d.observacoes = QStringLiteral("ROTA 12 - COLETA NA PLATAFORMA\nENTREGA NO CD");
    // The key is built last, once state, emission date, issuer document, serie, number and codigo
    // are final; changing any of them afterwards leaves d.chave stale.
    d.chave = montaChave({d.uf, d.emissao.date(), d.emitente.documento, 57, d.serie, d.numero, 1, d.codigo});
    return d;
}

// Slots run in declaration order; initTestCase produces the two PFX files that certificado,
// xmlAssinadoValido and exemploGuardado load, and m_cert also resolves the paths of the files
// written here.
class TstCteDocumento : public QObject {
    Q_OBJECT

private slots:
    // Issues one certificate valid from 2025 to 2035 and one that expired in 2021 from the test
    // CA; both use the same password.
    void initTestCase()
    {
        // When m_cert.ok is false the test CA could not be prepared, and no later slot can run.
        QVERIFY2(m_cert.ok, qPrintable(m_cert.erro));
        m_pfxValido = m_cert.emite(QStringLiteral("valido"), QStringLiteral("20250101000000Z"),
                                   QStringLiteral("20351231000000Z"));
        m_pfxVencido = m_cert.emite(QStringLiteral("vencido"), QStringLiteral("20200101000000Z"),
                                    QStringLiteral("20210101000000Z"));
        // An empty path from emite means issuing failed, and m_cert.erro holds the reason.
        QVERIFY2(!m_pfxValido.isEmpty() && !m_pfxVencido.isEmpty(), qPrintable(m_cert.erro));
    }

    // Covers CNPJ (14 digits) and CPF (11 digits), with and without mask characters; a 13-digit
    // string and strings of one repeated digit must be rejected.
    void cnpjCpf_data()
    {
        QTest::addColumn<QString>("documento");
        QTest::addColumn<bool>("valido");
        QTest::newRow("cnpj com máscara") << "11.222.333/0001-81" << true;
        QTest::newRow("cnpj dígito errado") << "11.222.333/0001-82" << false;
        QTest::newRow("cnpj repetido") << "11111111111111" << false;
        QTest::newRow("cnpj curto") << "1122233300018" << false;
        QTest::newRow("cpf") << "529.982.247-25" << true;
        QTest::newRow("cpf dígito errado") << "529.982.247-24" << false;
        QTest::newRow("cpf repetido") << "000.000.000-00" << false;
    }
    void cnpjCpf()
    {
        QFETCH(QString, documento);
        QFETCH(bool, valido);
        // Masked input is passed as it is, so cnpjOuCpfValido has to ignore the punctuation
        // itself.
        QCOMPARE(cnpjOuCpfValido(documento), valido);
    }

    // Dígitos calculados à mão: soma dos produtos pelos pesos 2..9 a partir da
    // direita, resto por 11, 11 - resto (resto 0 ou 1 dá zero).
    void digitoChave_data()
    {
        QTest::addColumn<QString>("corpo");
        QTest::addColumn<int>("digito");
        // 609 = 55 × 11 + 4, so the digit is 11 − 4 = 7; montagemDaChave rebuilds this same body
        // and expects the same 7.
        QTest::newRow("soma 609, resto 4") << "4326121122233300018157001000001234187654321" << 7;
        // All zeros sum to 0, so the remainder is 0 and the digit is 0.
        QTest::newRow("só zeros") << QString(43, QLatin1Char('0')) << 0;
        // Only the last digit is non-zero and has weight 2: 1 × 2 = 2, remainder 2, 11 − 2 = 9.
        QTest::newRow("um no fim (resto 2)") << QString(42, QLatin1Char('0')) + QLatin1Char('1') << 9;
        // 6 × 2 = 12, and 12 mod 11 = 1, which maps to zero.
        QTest::newRow("resto 1 dá zero") << QString(42, QLatin1Char('0')) + QLatin1Char('6') << 0;
        // 1 × 2 + 3 × 3 = 11, remainder 0, which also gives zero.
        QTest::newRow("resto 0 dá zero") << QString(41, QLatin1Char('0')) + QStringLiteral("31") << 0;
        // 5 × 2 = 10, remainder 10, 11 − 10 = 1.
        QTest::newRow("resto 10") << QString(42, QLatin1Char('0')) + QLatin1Char('5') << 1;
    }
    void digitoChave()
    {
        QFETCH(QString, corpo);
        QFETCH(int, digito);
        QCOMPARE(digitoModulo11(corpo), digito);
        // The body plus its digit must pass chaveValida and the body plus another digit must fail;
        // (digito + 1) % 10 turns 9 into 0, so the wrong digit stays a single character.
        QVERIFY(chaveValida(corpo + QString::number(digito)));
        QVERIFY(!chaveValida(corpo + QString::number((digito + 1) % 10)));
    }

    void montagemDaChave()
    {
        // The masked CNPJ must end up as plain digits in the key; the expected value is the
        // 43-digit body from digitoChave_data followed by its digit 7.
        const QString chave = montaChave({QStringLiteral("RS"), QDate(2026, 12, 16), QStringLiteral("11.222.333/0001-81"),
                                          57, 1, 1234, 1, 87654321});
        QCOMPARE(chave, QStringLiteral("4326121122233300018157001000001234187654321") + QLatin1Char('7'));
        // An unknown state code makes montaChave return an empty string instead of a key.
        QVERIFY(montaChave({QStringLiteral("XX"), QDate(2026, 1, 1), QStringLiteral("11222333000181"), 57, 1, 1, 1, 1})
                    .isEmpty());
        // codigoNumerico must never return the number it is given; the check repeats 200 times
        // because a single call could pass by chance if the result varies between calls.
        for (int i = 0; i < 200; ++i)
            QVERIFY(codigoNumerico(7) != 7);
    }

    void decimais()
    {
        // Fixo4 keeps four decimal places (deUnidades(12345) is 1.2345); decimalXml rounds to two
        // places by default, or to the count given, and uses a dot as the separator.
        QCOMPARE(decimalXml(Fixo4::de(1000)), QStringLiteral("1000.00"));
        QCOMPARE(decimalXml(Fixo4::deUnidades(12345)), QStringLiteral("1.23"));   // 1,2345
        // 1.2350 lies exactly halfway, so it becomes 1.24, and its negative becomes -1.24 rather
        // than -1.23.
        QCOMPARE(decimalXml(Fixo4::deUnidades(12350)), QStringLiteral("1.24"));   // metade para longe do zero
        QCOMPARE(decimalXml(Fixo4::deUnidades(-12350)), QStringLiteral("-1.24"));
        QCOMPARE(decimalXml(Fixo4::de(28000), 4), QStringLiteral("28000.0000"));
    }

    void certificado()
    {
        CertificadoA1 c;
        QString erro;
        QVERIFY2(carregaCertificado(m_pfxValido, QLatin1String(CertificadoTeste::kSenha), &c, &erro), qPrintable(erro));
        // The CNPJ is read from the certificate itself and must match the one CertificadoTeste
        // issued it for.
        QCOMPARE(c.cnpj, QLatin1String(CertificadoTeste::kCnpj));
        QVERIFY(c.titular.startsWith(QLatin1String("TRANSPORTES TESTE LTDA")));
        QCOMPARE(c.validoAte.date(), QDate(2035, 12, 31));
        // A fixed "today" keeps the result independent of the clock: 2026-12-16 lies inside
        // 2025–2035.
        const QDateTime hoje(QDate(2026, 12, 16), QTime(12, 0), Qt::UTC);
        QCOMPARE(situacao(c, hoje), SituacaoCertificado::Valido);
        // 2035-12-10 is 21 days before the 2035-12-31 expiry, which is inside the 30-day warning
        // window.
        QCOMPARE(situacao(c, QDateTime(QDate(2035, 12, 10), QTime(0, 0), Qt::UTC)),
                 SituacaoCertificado::VencendoEm30Dias);
        // A wrong password makes the load fail, and the error text must name the password.
        QVERIFY(!carregaCertificado(m_pfxValido, QStringLiteral("errada"), &c, &erro));
        QVERIFY(erro.contains(QLatin1String("Senha")));
        // The expired certificate still loads; only situacao reports it as expired, and
        // descricaoSituacao says so in words.
        QVERIFY2(carregaCertificado(m_pfxVencido, QLatin1String(CertificadoTeste::kSenha), &c, &erro), qPrintable(erro));
        QCOMPARE(situacao(c, hoje), SituacaoCertificado::Vencido);
        QVERIFY(descricaoSituacao(c, hoje).contains(QLatin1String("vencido")));
    }

    // ICMS 12 %, isento (grupo 45) e Simples Nacional, com uma e com três NF-e:
    // cada um assinado, válido pelo esquema e com a assinatura conferida.
    void xmlAssinadoValido_data()
    {
        QTest::addColumn<int>("grupo");
        QTest::addColumn<int>("nfes");
        QTest::addColumn<int>("tomador");
        QTest::newRow("icms 12%") << int(GrupoIcms::Tributado) << 1 << int(Tomador::Remetente);
        QTest::newRow("isento") << int(GrupoIcms::IsentoNaoTrib) << 1 << int(Tomador::Destinatario);
        // Tomador varies across rows so that Remetente, Destinatario and Outros are each signed at
        // least once.
        QTest::newRow("simples nacional") << int(GrupoIcms::SimplesNacional) << 1 << int(Tomador::Outros);
        QTest::newRow("três nf-e") << int(GrupoIcms::Tributado) << 3 << int(Tomador::Remetente);
        // With zero NF-e keys, the document carries only the outroDocumento that is set for every
        // row.
        QTest::newRow("outro documento") << int(GrupoIcms::Tributado) << 0 << int(Tomador::Remetente);
    }
    void xmlAssinadoValido()
    {
        QFETCH(int, grupo);
        QFETCH(int, nfes);
        QFETCH(int, tomador);
        DadosCte d = dadosExemplo();
        d.icms = GrupoIcms(grupo);
        // Simples Nacional ICMS goes with CRT 1; the other groups keep the example's CRT 3.
        if (d.icms == GrupoIcms::SimplesNacional)
            d.crt = 1;
        d.tomador = Tomador(tomador);
        // Tomador Outros needs a party of its own, so the sender is reused for it.
        if (d.tomador == Tomador::Outros)
            d.outroTomador = d.remetente;
        // Keeps the 43-character body of the example key; each generated key takes its first 34
        // characters, adds i + 1 padded to 9 digits, then the modulo-11 digit, giving 44
        // characters and distinct valid keys.
        const QString base = d.chavesNfe.first().left(43);
        d.chavesNfe.clear();
        for (int i = 0; i < nfes; ++i) {
            const QString corpo = base.left(34) + QStringLiteral("%1").arg(i + 1, 9, 10, QLatin1Char('0'));
            d.chavesNfe << corpo + QString::number(digitoModulo11(corpo));
        }
        d.outroDocumento = QStringLiteral("12345");

        CertificadoA1 c;
        QString erro;
        QVERIFY(carregaCertificado(m_pfxValido, QLatin1String(CertificadoTeste::kSenha), &c, &erro));
        // montaXmlCte builds the unsigned XML and assinaXml signs it with the loaded certificate;
        // an empty result means failure, with the reason in erro.
        const QByteArray assinado = assinaXml(montaXmlCte(d), c, &erro);
        QVERIFY2(!assinado.isEmpty(), qPrintable(erro));
        const auto erros = validaCte(assinado, pastaEsquemas());
        // When the schema check fails, the whole signed XML is printed after the errors so the
        // offending element can be found.
        QVERIFY2(erros.isEmpty(), qPrintable(textoErros(erros) + QLatin1Char('\n') + QString::fromUtf8(assinado)));
        // Each key must produce exactly one infNFe element.
        QCOMPARE(assinado.count("<infNFe>"), nfes);

        // assinaturaConfere works on file paths, so the signed bytes are written under m_cert and
        // checked against the CA certificate ca.crt.
        const QString arquivo = m_cert.caminho(QStringLiteral("cte.xml"));
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(assinado);
        f.close();
        QString saida;
        QVERIFY2(assinaturaConfere(arquivo, m_cert.caminho(QStringLiteral("ca.crt")), &saida), qPrintable(saida));

        // Um byte mudado dentro do infCte: a assinatura não confere mais.
        QByteArray adulterado = assinado;
        // This relies on totalPrestacao 1000 being written as 1000.00, as decimais checks; if that
        // text were absent, replace would change nothing.
        adulterado.replace("<vTPrest>1000.00", "<vTPrest>1000.01");
        f.open(QIODevice::WriteOnly);
        f.write(adulterado);
        f.close();
        QVERIFY(!assinaturaConfere(arquivo, m_cert.caminho(QStringLiteral("ca.crt")), &saida));
    }

    // O esquema recusa e a mensagem diz o campo como a tela o chama.
    void errosTraduzidos()
    {
        // Two problems at once, a four-digit sender CEP and a three-character receiver document;
        // both must appear in the same error list, labelled by party.
        DadosCte d = dadosExemplo();
        d.remetente.endereco.cep = QStringLiteral("9570");
        d.destinatario.documento = QStringLiteral("123");
        const auto erros = validaCte(montaXmlCte(d), pastaEsquemas());
        const QString texto = textoErros(erros);
        QVERIFY2(texto.contains(QStringLiteral("Remetente - CEP: valor '9570' inválido")), qPrintable(texto));
        QVERIFY2(texto.contains(QStringLiteral("Destinatário - CNPJ")), qPrintable(texto));
        // A schema folder that does not exist yields errors rather than an empty list, so missing
        // schemas cannot pass as valid.
        QVERIFY(!validaCte(montaXmlCte(d), QStringLiteral("/nao/existe")).isEmpty());
    }

    // Exemplo gravado em tests/fiscal/dados para quem lê o XML (DACTE): tem de
    // continuar válido e com a assinatura conferida pela AC que o acompanha.
    void exemploGuardado()
    {
        // RF_SOURCE_DIR points at the source tree, so the stored example is read from there and
        // not from the build folder.
        const QString dados = QStringLiteral(RF_SOURCE_DIR "/tests/fiscal/dados/");
        // Setting RF_GRAVA_EXEMPLO_CTE regenerates the example from dadosExemplo and copies the CA
        // that signed it; without it the stored files are only checked.
        if (qEnvironmentVariableIsSet("RF_GRAVA_EXEMPLO_CTE")) {
            CertificadoA1 c;
            QString erro;
            QVERIFY(carregaCertificado(m_pfxValido, QLatin1String(CertificadoTeste::kSenha), &c, &erro));
            QFile saida(dados + QStringLiteral("cte_exemplo.xml"));
            QVERIFY(saida.open(QIODevice::WriteOnly));
            saida.write(assinaXml(montaXmlCte(dadosExemplo()), c, &erro));
            saida.close();
            // QFile::copy does not overwrite an existing file, so the old copy is removed first.
            QFile::remove(dados + QStringLiteral("cte_exemplo_ac.crt"));
            QVERIFY(QFile::copy(m_cert.caminho(QStringLiteral("ca.crt")), dados + QStringLiteral("cte_exemplo_ac.crt")));
        }
        QFile f(dados + QStringLiteral("cte_exemplo.xml"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const auto erros = validaCte(f.readAll(), pastaEsquemas());
        QVERIFY2(erros.isEmpty(), qPrintable(textoErros(erros)));
        QString saida;
        // The signature is checked against the CA certificate stored next to the example, not
        // against m_cert's ca.crt.
        QVERIFY2(assinaturaConfere(f.fileName(), dados + QStringLiteral("cte_exemplo_ac.crt"), &saida), qPrintable(saida));
    }

private:
    // Test CA helper that issues the PFX files and resolves paths for the files this class writes.
    CertificadoTeste m_cert;
    // Paths of the PFX files from initTestCase; each test that signs loads them again.
    QString m_pfxValido;
    QString m_pfxVencido;
};

QTEST_GUILESS_MAIN(TstCteDocumento)
#include "tst_cte_documento.moc"
