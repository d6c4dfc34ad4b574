/*
 * Builds a throwaway certificate authority inside a QTemporaryDir by driving the openssl command
 * line, then issues client A1 bundles and a TLS server certificate signed by it. The constructor
 * writes the CA config, index and serial, creates the self-signed root and stores the outcome in
 * ok. emite and emiteServidor rely on that setup, since both sign with ca.cnf, ca.crt and ca.key
 * from the same folder. Every openssl run goes through roda, which keeps the failing step's stderr
 * in erro. The free functions write XML into that folder and check its signature with xmlsec1
 * against the test root.
 */
#pragma once
// Autoridade certificadora de teste e certificados A1 (PKCS#12) feitos pelo
// comando openssl numa pasta temporária, para assinar e conferir CT-e.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Every file lives in the temporary directory owned by the object, so paths returned by caminho
// are only usable while the instance exists.
class CertificadoTeste {
public:
    // Export password passed to openssl pkcs12; whoever opens the generated .pfx must use this
    // same constant.
    static constexpr const char* kSenha = "senha-teste-a1";
    static constexpr const char* kCnpj = "11222333000181";

    CertificadoTeste()
    {
        // preparaCa runs only when the temporary folder was created; when it fails, ok stays false
        // and erro holds openssl's stderr.
        ok = m_dir.isValid() && preparaCa();
    }

    bool ok = false;
    // Overwritten by each failing roda call and left untouched on success, so it describes the
    // most recent failure.
    QString erro;

    QString caminho(const QString& nome) const { return m_dir.filePath(nome); }

    // A1 do CNPJ de teste; datas "AAAAMMDDhhmmssZ". Devolve o caminho do .pfx.
    QString emite(const QString& nome, const QString& inicio, const QString& fim)
    {
        const QString csr = caminho(nome + QStringLiteral(".csr"));
        const QString key = caminho(nome + QStringLiteral(".key"));
        const QString crt = caminho(nome + QStringLiteral(".crt"));
        const QString pfx = caminho(nome + QStringLiteral(".pfx"));
        const QString cn = QStringLiteral("/C=BR/O=ICP-Brasil/CN=TRANSPORTES TESTE LTDA:%1").arg(QLatin1String(kCnpj));
        // Three openssl steps chained with ||: new key plus CSR, signing by the CA with the given
        // validity window, then PKCS#12 export. The first failure skips the rest and yields an
        // empty string, with erro set by that step. Reusing nome overwrites the earlier files.
        if (!roda({"req", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", csr, "-subj", cn})
            || !roda({"ca", "-batch", "-config", caminho("ca.cnf"), "-cert", caminho("ca.crt"), "-keyfile",
                      caminho("ca.key"), "-in", csr, "-out", crt, "-startdate", inicio, "-enddate", fim, "-notext"})
            || !roda({"pkcs12", "-export", "-inkey", key, "-in", crt, "-out", pfx, "-passout",
                      QStringLiteral("pass:") + QLatin1String(kSenha)}))
            return QString();
        return pfx;
    }

    // Certificado de servidor TLS para 127.0.0.1/localhost, em PEM
    // ("servidor.crt", "servidor.key"), assinado pela mesma AC.
    bool emiteServidor()
    {
        // Section srv adds loopback IP and localhost as subjectAltName plus serverAuth usage; it
        // is applied by the -extensions srv argument below.
        QFile ext(caminho("servidor.ext"));
        ext.open(QIODevice::WriteOnly);
        ext.write("[srv]\nsubjectAltName = IP:127.0.0.1, DNS:localhost\nextendedKeyUsage = serverAuth\n");
        ext.close();
        // The output names servidor.crt and servidor.key are the ones the SefazTeste constructor
        // reads.
        return roda({"req", "-newkey", "rsa:2048", "-nodes", "-keyout", caminho("servidor.key"), "-out",
                     caminho("servidor.csr"), "-subj", "/C=BR/CN=127.0.0.1"})
            && roda({"ca", "-batch", "-config", caminho("ca.cnf"), "-cert", caminho("ca.crt"), "-keyfile",
                     caminho("ca.key"), "-in", caminho("servidor.csr"), "-out", caminho("servidor.crt"), "-days", "3650",
                     "-notext", "-extfile", caminho("servidor.ext"), "-extensions", "srv"});
    }

private:
    // Runs in the temporary folder so the relative paths in ca.cnf (dir, index.txt, serial, novos)
    // resolve there. A process that cannot start, runs past 60 seconds or exits non-zero counts as
    // failure.
    bool roda(const QStringList& args)
    {
        QProcess p;
        p.setWorkingDirectory(m_dir.path());
        p.start(QStringLiteral("openssl"), args);
        if (!p.waitForFinished(60000) || p.exitCode() != 0) {
            erro = QString::fromLocal8Bit(p.readAllStandardError());
            return false;
        }
        return true;
    }

    bool preparaCa()
    {
        // novos is the new_certs_dir in ca.cnf, where openssl ca stores a copy of each certificate
        // it signs.
        QDir(m_dir.path()).mkpath(QStringLiteral("novos"));
        // Opening for write creates the empty index.txt database; the temporary QFile closes it
        // when it is destroyed.
        QFile(caminho("index.txt")).open(QIODevice::WriteOnly);
        QFile serial(caminho("serial"));
        serial.open(QIODevice::WriteOnly);
        // Starting serial number; openssl ca advances this file for each certificate it signs.
        serial.write("01\n");
        serial.close();
        QFile cnf(caminho("ca.cnf"));
        cnf.open(QIODevice::WriteOnly);
        // unique_subject = no lets the same subject be issued repeatedly from one CA, so several
        // A1 certificates for the same CN can coexist; the policy only demands a commonName.
        cnf.write("[ ca ]\ndefault_ca = ac\n[ ac ]\ndir = .\ndatabase = index.txt\nnew_certs_dir = novos\n"
                  "serial = serial\ndefault_md = sha256\npolicy = politica\nunique_subject = no\n"
                  "[ politica ]\ncommonName = supplied\n");
        cnf.close();
        // This self-signed root is the trust anchor for xmlsec1 and for client verification on the
        // TLS test server.
        return roda({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", caminho("ca.key"), "-out",
                     caminho("ca.crt"), "-days", "3650", "-subj", "/C=BR/CN=AC TESTE RODAFRETE"});
    }

    QString caminho(const char* nome) const { return m_dir.filePath(QLatin1String(nome)); }

    QTemporaryDir m_dir;
};

// Confere a assinatura com o comando xmlsec1, confiando só na AC de teste.
inline bool assinaturaConfere(const QString& arquivoXml, const QString& caCrt, QString* saida)
{
    QProcess p;
    // --id-attr:Id with the CT-e namespace and infCte marks that element's Id attribute as an XML
    // ID, so a signature reference of the form "#CTe..." can resolve.
    p.start(QStringLiteral("xmlsec1"),
            {QStringLiteral("--verify"), QStringLiteral("--trusted-pem"), caCrt,
             QStringLiteral("--id-attr:Id"), QStringLiteral("http://www.portalfiscal.inf.br/cte:infCte"), arquivoXml});
    p.waitForFinished(60000);
    *saida = QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
    // The result comes only from the exit status and code; a crash reports CrashExit and fails
    // even with code zero. saida must point to a valid string.
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// O mesmo sobre o XML em memória: grava-o na pasta da AC de teste e confere.
inline bool xmlConfere(CertificadoTeste& ac, const QByteArray& xml, QString* saida)
{
    // Fixed file name, so each call overwrites the previous document.
    const QString arquivo = ac.caminho(QStringLiteral("conferido.xml"));
    QFile f(arquivo);
    // A failed open or short write returns false without running xmlsec1 and leaves saida
    // untouched.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(xml) != xml.size())
        return false;
    f.close();
    return assinaturaConfere(arquivo, ac.caminho(QStringLiteral("ca.crt")), saida);
}
