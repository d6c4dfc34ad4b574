/*
 * Reads the SEFAZ connection settings and makes one blocking SOAP POST over TLS with a client
 * certificate, returning the outcome as a RespostaHttp. chamaServico builds the TLS setup from the
 * A1 certificate through configuraTls, posts the envelope, and waits in a local event loop bounded
 * by a single-shot timer. It then takes the return out of the envelope. When that return is not
 * readable, it classifies the failure by timeout and network error. The ConfiguracaoSefaz it needs
 * is filled beforehand by leConfiguracaoSefaz.
 */
#include "fiscal/ClienteSefaz.h"

#include "fiscal/ConfiguracaoCertificado.h"
#include "fiscal/EsquemaCte.h"
#include "fiscal/MensagensSefaz.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSettings>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTimer>

namespace fiscal {

bool leConfiguracaoSefaz(const QString& ini, ConfiguracaoSefaz* cfg, QString* erro)
{
    const LocalCertificado local = leLocalCertificado(ini);
    // The certificate is loaded first, so a wrong password or an unreadable file stops here with
    // erro set by carregaCertificado.
    if (!carregaCertificado(local.arquivo, local.senha, &cfg->certificado, erro))
        return false;
    QSettings s(ini, QSettings::IniFormat);
    cfg->arquivoAc = s.value(QStringLiteral("Sefaz/ArquivoAC")).toString();
    const int segundos = s.value(QStringLiteral("Sefaz/TempoLimite"), 60).toInt();
    // Seconds are clamped to 1..600 and converted to ms. The default 60 gives 60000, 0 or a
    // non-numeric value gives 1000, and 900 gives 600000.
    cfg->tempoLimiteMs = qBound(1, segundos, 600) * 1000;
    cfg->pastaEsquemas = pastaEsquemasCte();
    return true;
}

namespace {

bool configuraTls(const ConfiguracaoSefaz& cfg, QSslConfiguration* ssl, QString* erro)
{
    QByteArray certificado, chave, cadeia;
    if (!partesPem(cfg.certificado, &certificado, &chave, &cadeia, erro))
        return false;
    // The PEM does not say which key type it holds, so RSA is tried first and EC only when that
    // gives a null key.
    QSslKey k(chave, QSsl::Rsa, QSsl::Pem);
    if (k.isNull())
        k = QSslKey(chave, QSsl::Ec, QSsl::Pem);
    const QList<QSslCertificate> meu = QSslCertificate::fromData(certificado, QSsl::Pem);
    if (k.isNull() || meu.isEmpty()) {
        *erro = QStringLiteral("Certificado A1 não pôde ser usado na conexão.");
        return false;
    }
    *ssl = QSslConfiguration::defaultConfiguration();
    // The client presents its own certificate first, followed by the chain certificates.
    ssl->setLocalCertificateChain(meu + QSslCertificate::fromData(cadeia, QSsl::Pem));
    ssl->setPrivateKey(k);
    ssl->setPeerVerifyMode(QSslSocket::VerifyPeer);
    ssl->setProtocol(QSsl::TlsV1_2OrLater);
    if (!cfg.arquivoAc.isEmpty()) {
        // The extra CA is added to the default ones rather than replacing them. A configured file
        // that cannot be read is an error, not ignored.
        const QList<QSslCertificate> ac = QSslCertificate::fromPath(cfg.arquivoAc, QSsl::Pem);
        if (ac.isEmpty()) {
            *erro = QStringLiteral("AC adicional não pôde ser lida: %1").arg(cfg.arquivoAc);
            return false;
        }
        ssl->addCaCertificates(ac);
    }
    return true;
}

bool naoSaiu(QNetworkReply::NetworkError e)
{
    // These errors arise before the request is sent, which lets the caller report it as never
    // delivered.
    return e == QNetworkReply::ConnectionRefusedError || e == QNetworkReply::HostNotFoundError
        || e == QNetworkReply::SslHandshakeFailedError || e == QNetworkReply::ProtocolUnknownError;
}

} // namespace

RespostaHttp chamaServico(const QString& url, const QString& servico, const QByteArray& conteudo,
                          const ConfiguracaoSefaz& cfg)
{
    RespostaHttp r;
    QSslConfiguration ssl;
    // Without a TLS setup nothing has left the machine, so the result is NaoEntregue.
    if (!configuraTls(cfg, &ssl, &r.erro)) {
        r.estado = RespostaHttp::Estado::NaoEntregue;
        return r;
    }
    QNetworkRequest pedido{QUrl(url)};
    pedido.setSslConfiguration(ssl);
    pedido.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    pedido.setHeader(QNetworkRequest::ContentTypeHeader,
                     QStringLiteral("application/soap+xml; charset=utf-8; action=\"%1/%2\"")
                         .arg(QString::fromLatin1(namespaceWsdl(servico)), operacaoSoap(servico)));
    QNetworkAccessManager rede;
    QNetworkReply* resposta = rede.post(pedido, envelopeSoap(servico, conteudo));
    QEventLoop laco;
    QTimer limite;
    limite.setSingleShot(true);
    bool esgotou = false;
    // On timeout the flag is set and the reply is aborted. The abort emits finished, which ends
    // the loop below.
    QObject::connect(&limite, &QTimer::timeout, &laco, [&] {
        esgotou = true;
        resposta->abort();
    });
    QObject::connect(resposta, &QNetworkReply::finished, &laco, &QEventLoop::quit);
    limite.start(cfg.tempoLimiteMs);
    // If the reply has already finished, finished was emitted earlier and exec would never return.
    if (!resposta->isFinished())
        laco.exec();
    limite.stop();
    // Status, body and error are read before deleteLater. The body is read only while the reply is
    // still open.
    r.status = resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray corpo = resposta->isOpen() ? resposta->readAll() : QByteArray();
    const QNetworkReply::NetworkError erro = resposta->error();
    const QString textoErro = resposta->errorString();
    resposta->deleteLater();
    r.retorno = respostaDoEnvelope(corpo);
    // Only a return that leResposta can read counts as an answer, whatever the HTTP status. For
    // example, an HTTP 500 carrying a readable retorno still yields Respondeu.
    if (!r.retorno.isEmpty() && leResposta(r.retorno).lida) {
        r.estado = RespostaHttp::Estado::Respondeu;
        return r;
    }
    r.retorno.clear();
    // The timeout is tested first because the abort also sets a network error. A timeout or a
    // dropped connection keeps the default SemResposta, since the request may have arrived.
    if (esgotou) {
        r.erro = QStringLiteral("Sem resposta da SEFAZ em %1 segundos.").arg(cfg.tempoLimiteMs / 1000);
    } else if (erro != QNetworkReply::NoError && naoSaiu(erro)) {
        r.estado = RespostaHttp::Estado::NaoEntregue;
        r.erro = QStringLiteral("Não foi possível conectar à SEFAZ (%1).").arg(textoErro);
    } else if (erro != QNetworkReply::NoError) {
        r.erro = QStringLiteral("Conexão com a SEFAZ interrompida (%1).").arg(textoErro);
    } else {
        r.erro = QStringLiteral("Resposta da SEFAZ ilegível (HTTP %1).").arg(r.status);
    }
    return r;
}

} // namespace fiscal
