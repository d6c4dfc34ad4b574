/*
 * Reads an A1 certificate, a PKCS#12 file holding a private key, with OpenSSL, and extracts its
 * holder name, CNPJ and validity period. carregaCertificado reads the file and hands the bytes to
 * carregaCertificadoMemoria. That function keeps the raw bytes and the password in CertificadoA1,
 * so partesPem can parse them again later to produce PEM parts for the connection. situacao and
 * descricaoSituacao classify the validity against a time the caller supplies. The OpenSSL error
 * queue is drained after each parse, so stale errors don't carry into later calls.
 */
#include "fiscal/CertificadoA1.h"

#include "fiscal/DigitosFiscais.h"

#include <QFile>
#include <QTimeZone>

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

namespace fiscal {

namespace {

// Returns an invalid QDateTime on null or on a failed conversion. tm counts years from 1900 and
// months from zero, and the result is in UTC.
QDateTime dataAsn1(const ASN1_TIME* t)
{
    struct tm tm {};
    if (!t || ASN1_TIME_to_tm(t, &tm) != 1)
        return QDateTime();
    return QDateTime(QDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday),
                     QTime(tm.tm_hour, tm.tm_min, tm.tm_sec), Qt::UTC);
}

// Takes the first CN entry of the subject. ASN1_STRING_to_UTF8 allocates a buffer, which is freed
// after it is copied into the QString.
QString nomeComum(X509* x)
{
    X509_NAME* nome = X509_get_subject_name(x);
    const int i = X509_NAME_get_index_by_NID(nome, NID_commonName, -1);
    if (i < 0)
        return QString();
    unsigned char* utf8 = nullptr;
    const int n = ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(X509_NAME_get_entry(nome, i)));
    if (n < 0)
        return QString();
    const QString r = QString::fromUtf8(reinterpret_cast<const char*>(utf8), n);
    OPENSSL_free(utf8);
    return r;
}

// CNPJ no otherName 2.16.76.1.3.3 do nome alternativo (certificados e-CNPJ).
QString cnpjExtensao(X509* x)
{
    // Scans the subject alternative names for otherName entries with this OID. The scan stops at
    // the first non-empty digit string.
    QString r;
    auto* nomes = static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(x, NID_subject_alt_name, nullptr, nullptr));
    if (!nomes)
        return r;
    // The second argument 1 makes OBJ_txt2obj accept only dotted numeric text. The object is freed
    // after the loop.
    ASN1_OBJECT* oid = OBJ_txt2obj("2.16.76.1.3.3", 1);
    for (int i = 0; i < sk_GENERAL_NAME_num(nomes) && r.isEmpty(); ++i) {
        GENERAL_NAME* g = sk_GENERAL_NAME_value(nomes, i);
        if (g->type != GEN_OTHERNAME || OBJ_cmp(g->d.otherName->type_id, oid) != 0)
            continue;
        const ASN1_TYPE* v = g->d.otherName->value;
        if (v->type == V_ASN1_OCTET_STRING || v->type == V_ASN1_UTF8STRING || v->type == V_ASN1_PRINTABLESTRING
            || v->type == V_ASN1_IA5STRING)
            r = soDigitos(QString::fromLatin1(reinterpret_cast<const char*>(ASN1_STRING_get0_data(v->value.asn1_string)),
                                              ASN1_STRING_length(v->value.asn1_string)));
    }
    ASN1_OBJECT_free(oid);
    GENERAL_NAMES_free(nomes);
    // Only exactly 14 digits count. An 11-digit value, for example, returns empty.
    return r.size() == 14 ? r : QString();
}

// Takes the oldest queued error code, then clears the whole queue. Returns empty when the queue
// was already empty.
QString ultimoErroOpenSsl()
{
    char buf[256] = {0};
    const unsigned long e = ERR_get_error();
    ERR_clear_error();
    if (e == 0)
        return QString();
    ERR_error_string_n(e, buf, sizeof buf);
    return QString::fromLatin1(buf);
}

} // namespace

bool carregaCertificadoMemoria(const QByteArray& pkcs12, const QString& senha, CertificadoA1* cert, QString* erro)
{
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pkcs12.constData(), int(pkcs12.size())), BIO_free);
    std::unique_ptr<PKCS12, decltype(&PKCS12_free)> p12(d2i_PKCS12_bio(bio.get(), nullptr), PKCS12_free);
    if (!p12) {
        ultimoErroOpenSsl();
        *erro = QStringLiteral("Arquivo do certificado não é um PKCS#12 (.pfx/.p12) válido.");
        return false;
    }
    EVP_PKEY* chave = nullptr;
    X509* x = nullptr;
    STACK_OF(X509)* cadeia = nullptr;
    const QByteArray s = senha.toUtf8();
    // A successful parse that still lacks the certificate or the key is treated as a failure.
    // Whatever was partly returned is freed.
    if (PKCS12_parse(p12.get(), s.constData(), &chave, &x, &cadeia) != 1 || !x || !chave) {
        ultimoErroOpenSsl();
        EVP_PKEY_free(chave);
        X509_free(x);
        sk_X509_pop_free(cadeia, X509_free);
        *erro = QStringLiteral("Senha do certificado incorreta ou certificado sem chave privada.");
        return false;
    }
    // cert is written only on success. The bytes and the password are kept so the file can be
    // parsed again later.
    cert->pkcs12 = pkcs12;
    cert->senha = senha;
    cert->titular = nomeComum(x);
    cert->cnpj = cnpjExtensao(x);
    // Falls back to the digits after the last colon of the CN. For example, "NOME:12345678000199"
    // gives 14 digits and is accepted. A CN with no colon leaves the CNPJ empty.
    if (cert->cnpj.isEmpty()) {
        const int dp = cert->titular.lastIndexOf(QLatin1Char(':'));
        const QString final = soDigitos(dp >= 0 ? cert->titular.mid(dp + 1) : QString());
        cert->cnpj = final.size() == 14 ? final : QString();
    }
    cert->validoDe = dataAsn1(X509_get0_notBefore(x));
    cert->validoAte = dataAsn1(X509_get0_notAfter(x));
    EVP_PKEY_free(chave);
    X509_free(x);
    sk_X509_pop_free(cadeia, X509_free);
    return true;
}

namespace {
// The memory BIO still owns its buffer, so the bytes are copied before the BIO is freed.
QByteArray textoBio(BIO* b)
{
    char* p = nullptr;
    const long n = BIO_get_mem_data(b, &p);
    return QByteArray(p, int(n));
}
} // namespace

// Parses the stored bytes again and writes the certificate, the private key and the chain as
// concatenated PEM. The outputs change only when every write succeeds.
bool partesPem(const CertificadoA1& cert, QByteArray* certificado, QByteArray* chave, QByteArray* cadeia,
               QString* erro)
{
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(cert.pkcs12.constData(), int(cert.pkcs12.size())),
                                                  BIO_free);
    std::unique_ptr<PKCS12, decltype(&PKCS12_free)> p12(d2i_PKCS12_bio(bio.get(), nullptr), PKCS12_free);
    EVP_PKEY* k = nullptr;
    X509* x = nullptr;
    STACK_OF(X509)* ca = nullptr;
    const QByteArray s = cert.senha.toUtf8();
    bool ok = p12 && PKCS12_parse(p12.get(), s.constData(), &k, &x, &ca) == 1 && x && k;
    if (ok) {
        std::unique_ptr<BIO, decltype(&BIO_free)> bc(BIO_new(BIO_s_mem()), BIO_free);
        std::unique_ptr<BIO, decltype(&BIO_free)> bk(BIO_new(BIO_s_mem()), BIO_free);
        std::unique_ptr<BIO, decltype(&BIO_free)> bx(BIO_new(BIO_s_mem()), BIO_free);
        ok = PEM_write_bio_X509(bc.get(), x) == 1
            && PEM_write_bio_PrivateKey(bk.get(), k, nullptr, nullptr, 0, nullptr, nullptr) == 1;
        for (int i = 0; ok && i < sk_X509_num(ca); ++i)
            ok = PEM_write_bio_X509(bx.get(), sk_X509_value(ca, i)) == 1;
        if (ok) {
            *certificado = textoBio(bc.get());
            *chave = textoBio(bk.get());
            *cadeia = textoBio(bx.get());
        }
    }
    // Clears the error queue whether or not the export worked.
    ultimoErroOpenSsl();
    EVP_PKEY_free(k);
    X509_free(x);
    sk_X509_pop_free(ca, X509_free);
    if (!ok)
        *erro = QStringLiteral("Certificado A1 não pôde ser lido para a conexão (senha ou arquivo).");
    return ok;
}

// An empty path or a file that won't open fails before any parsing.
bool carregaCertificado(const QString& caminho, const QString& senha, CertificadoA1* cert, QString* erro)
{
    QFile f(caminho);
    if (caminho.isEmpty() || !f.open(QIODevice::ReadOnly)) {
        *erro = QStringLiteral("Certificado não encontrado: %1").arg(caminho);
        return false;
    }
    return carregaCertificadoMemoria(f.readAll(), senha, cert, erro);
}

SituacaoCertificado situacao(const CertificadoA1& cert, const QDateTime& agora)
{
    // A missing end date counts as expired. This check runs before the start-date check.
    if (!cert.validoAte.isValid() || agora > cert.validoAte)
        return SituacaoCertificado::Vencido;
    if (cert.validoDe.isValid() && agora < cert.validoDe)
        return SituacaoCertificado::AindaNaoValido;
    // An end date within 30 days, inclusive, warns. For example, 29 days left makes now+30 pass
    // the end date, so the result is VencendoEm30Dias.
    if (agora.addDays(30) >= cert.validoAte)
        return SituacaoCertificado::VencendoEm30Dias;
    return SituacaoCertificado::Valido;
}

QString descricaoSituacao(const CertificadoA1& cert, const QDateTime& agora)
{
    // The end date is shown in the system time zone. The day count comes from daysTo, for example
    // 10 days.
    const QString ate = cert.validoAte.toTimeZone(QTimeZone::systemTimeZone()).toString(QStringLiteral("dd/MM/yyyy"));
    switch (situacao(cert, agora)) {
    case SituacaoCertificado::Vencido:
        return QStringLiteral("Certificado vencido em %1: não pode assinar.").arg(ate);
    case SituacaoCertificado::AindaNaoValido:
        return QStringLiteral("Certificado ainda não válido (a partir de %1).")
            .arg(cert.validoDe.toString(QStringLiteral("dd/MM/yyyy")));
    case SituacaoCertificado::VencendoEm30Dias:
        return QStringLiteral("Atenção: o certificado vence em %1 (%2 dias).")
            .arg(ate)
            .arg(agora.daysTo(cert.validoAte));
    case SituacaoCertificado::Valido:
        break;
    }
    return QStringLiteral("Válido até %1.").arg(ate);
}

} // namespace fiscal
