/*
 * Simulates the CT-e web services over HTTPS with mutual TLS on loopback so tests can drive
 * emission end to end. SefazTeste owns a worker QThread where a ServidorSefaz accepts connections,
 * rebuilds each HTTP request from its Content-Length, checks the SOAP 1.2 envelope and dispatches
 * on the last path segment to authorization, status, consultation or event handling. Handlers
 * validate payloads against the official schemas and record authorized keys, protocols, events,
 * counters and rejections in an Estado shared with the test thread and guarded by trava. Tests
 * queue per-service Roteiro entries with programa to force a cStat, a delay, a dropped connection
 * or no answer, then read the outcome through the const accessors.
 */
#include "tests/fiscal/SefazTeste.h"

#include "fiscal/EmissaoCte.h"
#include "fiscal/EsquemaCte.h"
#include "fiscal/MensagensSefaz.h"
#include "tests/fiscal/CertificadoTeste.h"
#include "tests/fiscal/EsquemasTeste.h"

#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QThread>
#include <QTimer>

using namespace fiscal;

namespace {

// verAplic reported in every reply.
const char* const kVerAplic = "SEFAZ-TESTE-4.00";

// Converts a UTC instant to Brasília time with horaDeBrasilia and formats it as ISO text for
// dhRecbto, dhRegEvento and the dhAut of duplicate rejections.
QString dh(const QDateTime& utc) { return horaDeBrasilia(utc).toString(Qt::ISODate); }

// Escapes the value with toHtmlEscaped so characters such as & or < in a motivo cannot break the
// reply XML.
QByteArray tag(const char* nome, const QString& v)
{
    return QByteArray("<") + nome + '>' + v.toHtmlEscaped().toUtf8() + "</" + nome + '>';
}

// Only the opening tag with the CT-e namespace and versao 4.00; each caller appends the matching
// closing tag itself.
QByteArray abre(const char* raiz)
{
    return QByteArray("<") + raiz + " xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\">";
}

QByteArray envelopeResposta(const QString& servico, const QByteArray& ret)
{
    // Response element name is the service's operation name plus "Result", placed in that
    // service's WSDL namespace.
    const QByteArray r = (operacaoSoap(servico) + QStringLiteral("Result")).toLatin1();
    return QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?><soap12:Envelope xmlns:soap12=\"") + kNamespaceSoap12
        + "\"><soap12:Body><" + r + " xmlns=\"" + namespaceWsdl(servico) + "\">" + ret + "</" + r
        + "></soap12:Body></soap12:Envelope>";
}

QByteArray falhaSoap(const QString& texto)
{
    // Sender fault used together with HTTP 500 when the request is not an acceptable SOAP 1.2
    // call.
    return QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?><soap12:Envelope xmlns:soap12=\"") + kNamespaceSoap12
        + "\"><soap12:Body><soap12:Fault><soap12:Code><soap12:Value>soap12:Sender</soap12:Value></soap12:Code>"
          "<soap12:Reason><soap12:Text xml:lang=\"pt-BR\">"
        + texto.toHtmlEscaped().toUtf8() + "</soap12:Text></soap12:Reason></soap12:Fault></soap12:Body></soap12:Envelope>";
}

} // namespace

// Vive na thread do serviço: conexões, leitura HTTP e respostas.
class ServidorSefaz : public QObject {
public:
    // The Estado is shared with SefazTeste so the test thread and this server thread see the same
    // data, always under trava.
    ServidorSefaz(std::shared_ptr<SefazTeste::Estado> estado) : m_estado(std::move(estado)) {}

    // Returns false when the PEM files cannot be read or listen fails; porta 0 lets the system
    // pick a free port, read back through porta().
    bool inicia(const QString& crt, const QString& key, const QString& ac, quint16 porta)
    {
        QFile fc(crt), fk(key);
        if (!fc.open(QIODevice::ReadOnly) || !fk.open(QIODevice::ReadOnly))
            return false;
        QSslConfiguration cfg = QSslConfiguration::defaultConfiguration();
        cfg.setLocalCertificate(QSslCertificate(fc.readAll(), QSsl::Pem));
        cfg.setPrivateKey(QSslKey(fk.readAll(), QSsl::Rsa, QSsl::Pem));
        cfg.setCaCertificates(QSslCertificate::fromPath(ac, QSsl::Pem));
        // Clients without a certificate chained to the test CA fail the handshake.
        cfg.setPeerVerifyMode(QSslSocket::VerifyPeer); // sem o certificado de cliente, nada
        m_servidor = new QSslServer(this);
        m_servidor->setSslConfiguration(cfg);
        connect(m_servidor, &QTcpServer::pendingConnectionAvailable, this, [this] {
            // Drains every queued connection, since one signal can stand for several.
            while (QTcpSocket* s = m_servidor->nextPendingConnection())
                atende(s);
        });
        return m_servidor->listen(QHostAddress::LocalHost, porta);
    }

    quint16 porta() const { return m_servidor->serverPort(); }

private:
    void atende(QTcpSocket* s)
    {
        // Each socket gets its own buffer, held by the lambda, so bytes accumulate across
        // readyRead signals until a whole request has arrived.
        auto buffer = std::make_shared<QByteArray>();
        // The socket deletes itself on disconnect; the QPointer guards in responde rely on that.
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        connect(s, &QTcpSocket::readyRead, this, [this, s, buffer] {
            buffer->append(s->readAll());
            const int fim = buffer->indexOf("\r\n\r\n");
            if (fim < 0)
                return;
            static const QRegularExpression tamanho(QStringLiteral("\r\ncontent-length:\\s*(\\d+)"),
                                                    QRegularExpression::CaseInsensitiveOption);
            // Header text keeps the CRLF of the last header line, while the pattern demands a CRLF
            // before content-length, so the request line can never match it.
            const QString cabecalho = QString::fromLatin1(buffer->left(fim + 2));
            const QRegularExpressionMatch m = tamanho.match(cabecalho);
            // Example: blank line found at fim 100 with Content-Length 50 needs at least 154 bytes
            // buffered; with fewer, or with no Content-Length at all, it keeps waiting.
            if (!m.hasMatch() || buffer->size() < fim + 4 + m.captured(1).toInt())
                return;
            const QByteArray corpo = buffer->mid(fim + 4, m.captured(1).toInt());
            // Cleared before answering, so a later request on the same socket starts empty; any
            // bytes past the body are dropped.
            buffer->clear();
            responde(s, cabecalho, corpo);
        });
    }

    void responde(QTcpSocket* s, const QString& cabecalho, const QByteArray& corpo)
    {
        // Service is the last path segment of the request target: "POST /ws/CTeStatusServicoV4
        // HTTP/1.1" yields CTeStatusServicoV4.
        const QString servico = cabecalho.section(QLatin1Char(' '), 1, 1).section(QLatin1Char('/'), -1);
        SefazTeste::Roteiro roteiro;
        {
            QMutexLocker l(&m_estado->trava);
            // Counted before any validation, so rejected and malformed requests still appear in
            // pedidos and caminhos.
            m_estado->pedidos[servico] += 1;
            m_estado->caminhos << cabecalho.section(QLatin1Char(' '), 1, 1);
            QVector<SefazTeste::Roteiro>& fila = m_estado->roteiros[servico];
            // Scripts are consumed first in, first out, one per request; with an empty queue
            // roteiro stays default-constructed.
            if (!fila.isEmpty())
                roteiro = fila.takeFirst();
        }
        int status = 200;
        QByteArray envelope;
        QString ns;
        const QByteArray dados = dadosDoEnvelope(corpo, &ns);
        // Rejected when the Content-Type is not SOAP 1.2, the body holds no payload, or the
        // payload namespace differs from the service's WSDL namespace.
        if (!cabecalho.contains(QLatin1String("application/soap+xml"), Qt::CaseInsensitive) || dados.isEmpty()
            || ns.toLatin1() != namespaceWsdl(servico)) {
            status = 500;
            envelope = falhaSoap(QStringLiteral("Envelope SOAP 1.2 ou serviço inválido: %1").arg(servico));
        } else {
            envelope = envelopeResposta(servico, processa(servico, dados, roteiro));
        }
        // Checked after processing, so an authorization or event is still recorded even though
        // nothing is written back.
        if (roteiro.semResposta)
            return; // a conexão fica aberta até o cliente desistir
        const QByteArray http = QByteArray("HTTP/1.1 ") + QByteArray::number(status)
            + (status == 200 ? " OK" : " Internal Server Error")
            + "\r\nContent-Type: application/soap+xml; charset=utf-8\r\nContent-Length: "
            + QByteArray::number(envelope.size()) + "\r\nConnection: close\r\n\r\n" + envelope;
        // Example: a 1000-byte envelope sends the headers plus the first 500 body bytes, then
        // aborts 200 ms later.
        if (roteiro.caiConexao) {
            // A resposta cai no meio: o cabeçalho e parte do corpo chegam.
            s->write(http.left(http.size() - envelope.size() / 2));
            s->flush();
            // QPointer because the socket may already be deleted by the time the timer fires.
            QPointer<QTcpSocket> alvo(s);
            QTimer::singleShot(200, this, [alvo] {
                if (alvo)
                    alvo->abort();
            });
            return;
        }
        QPointer<QTcpSocket> alvo(s);
        // http is captured by value so a delayed send still has its data after responde returns.
        auto envia = [alvo, http] {
            if (!alvo)
                return;
            alvo->write(http);
            alvo->disconnectFromHost();
        };
        if (roteiro.demoraMs > 0)
            QTimer::singleShot(roteiro.demoraMs, this, envia);
        else
            envia();
    }

    QByteArray processa(const QString& servico, const QByteArray& dados, const SefazTeste::Roteiro& roteiro)
    {
        if (servico == QLatin1String("CTeRecepcaoSincV4"))
            return autorizacao(dados, roteiro);
        if (servico == QLatin1String("CTeStatusServicoV4"))
            return status(dados, roteiro);
        if (servico == QLatin1String("CTeConsultaV4"))
            return consulta(dados);
        // Any service other than the three named above is handled as an event.
        return evento(dados, roteiro);
    }

    // Lista vazia quando o documento passa no esquema; guarda a recusa.
    bool confere(const QByteArray& xml, const QString& xsd)
    {
        // Validates against the named file in pastaEsquemas; on failure the schema name and error
        // text are appended to recusasEsquema under the lock and false is returned.
        const QVector<ErroEsquema> erros = validaXml(xml, m_estado->pastaEsquemas, xsd);
        if (erros.isEmpty())
            return true;
        QMutexLocker l(&m_estado->trava);
        m_estado->recusasEsquema << xsd + QStringLiteral(": ") + textoErros(erros);
        return false;
    }

    QByteArray retCte(int tpAmb, const QString& cUF, int cStat, const QString& motivo, const QByteArray& prot = {})
    {
        return abre("retCTe") + tag("tpAmb", QString::number(tpAmb)) + tag("cUF", cUF) + tag("verAplic", kVerAplic)
            + tag("cStat", QString::number(cStat)) + tag("xMotivo", motivo) + prot + "</retCTe>";
    }

    QByteArray protCte(int tpAmb, const QString& chave, const QDateTime& quando, int cStat, const QString& motivo,
                       const QString& nProt)
    {
        return QByteArray("<protCTe versao=\"4.00\"><infProt>") + tag("tpAmb", QString::number(tpAmb))
            + tag("verAplic", kVerAplic) + tag("chCTe", chave) + tag("dhRecbto", dh(quando))
            + (nProt.isEmpty() ? QByteArray() : tag("nProt", nProt)) + tag("cStat", QString::number(cStat))
            + tag("xMotivo", motivo) + "</infProt></protCTe>";
    }

    // Builds "1" + cUF + two-digit year + ten-digit counter; with cUF 43 and counter 7 the tail is
    // 0000000007. It takes trava itself, so callers must release it first.
    QString novoProtocolo(const QString& cUF)
    {
        QMutexLocker l(&m_estado->trava);
        return QStringLiteral("1%1%2%3")
            .arg(cUF)
            .arg(QDate::currentDate().year() % 100, 2, 10, QLatin1Char('0'))
            .arg(++m_estado->ultimoProtocolo, 10, 10, QLatin1Char('0'));
    }

    QByteArray autorizacao(const QByteArray& dados, const SefazTeste::Roteiro& roteiro)
    {
        // The payload is base64 text of a gzip-compressed CT-e.
        const QByteArray cte = descompactaGzip(QByteArray::fromBase64(dados));
        static const QRegularExpression id(QStringLiteral("Id=\"CTe([0-9]{44})\""));
        const QString chave = id.match(QString::fromUtf8(cte)).captured(1);
        // Any tpAmb other than 1 is treated as 2.
        const int tpAmb = valorXml(cte, QStringLiteral("CTe/infCte/ide/tpAmb")).toInt() == 1 ? 1 : 2;
        const QString cUF = chave.isEmpty() ? QStringLiteral("43") : chave.left(2);
        // A scripted cStat answers before any schema check and without touching autorizacoes or
        // autorizados.
        if (roteiro.cStat)
            return retCte(tpAmb, cUF, roteiro.cStat, roteiro.motivo);
        if (cte.isEmpty() || chave.isEmpty() || !confere(cte, QStringLiteral("cte_v4.00.xsd")))
            return retCte(tpAmb, cUF, 215, QStringLiteral("Rejeição: Falha no schema XML"));
        // By the public key layout, positions 6-19, 22-24 and 25-33 are CNPJ, série and número.
        // Two keys that differ only in the other digits collide here and get 539.
        const QString natural = chave.mid(6, 14) + chave.mid(22, 3) + chave.mid(25, 9);
        const QDateTime agora = QDateTime::currentDateTimeUtc();
        QMutexLocker l(&m_estado->trava);
        // Counts every schema-valid attempt, including ones rejected as duplicates.
        m_estado->autorizacoes[chave] += 1;
        if (m_estado->autorizados.contains(chave)) {
            const SefazTeste::Autorizado& a = m_estado->autorizados[chave];
            return retCte(tpAmb, cUF, 204, QStringLiteral("Rejeição: Duplicidade de CT-e [nProt:%1][dhAut:%2]")
                                               .arg(a.protocolo, dh(a.quando)));
        }
        for (const SefazTeste::Autorizado& a : std::as_const(m_estado->autorizados))
            if (a.cnpjSerieNumero == natural)
                return retCte(tpAmb, cUF, 539,
                              QStringLiteral("Rejeição: Duplicidade de CT-e, com diferença na Chave de Acesso "
                                             "[chCTe:%1][nProt:%2][dhAut:%3]")
                                  .arg(a.chave, a.protocolo, dh(a.quando)));
        // Released because novoProtocolo locks trava itself; the duplicate checks above and the
        // insert below run under the lock.
        l.unlock();
        const QString nProt = novoProtocolo(cUF);
        l.relock();
        m_estado->autorizados.insert(chave, {chave, nProt, agora, natural, false, {}});
        const QString motivo = QStringLiteral("Autorizado o uso do CT-e");
        return retCte(tpAmb, cUF, 100, motivo, protCte(tpAmb, chave, agora, 100, motivo, nProt));
    }

    QByteArray status(const QByteArray& dados, const SefazTeste::Roteiro& roteiro)
    {
        // Unlike autorizacao, a scripted cStat applies only to a schema-valid request; a schema
        // failure forces 215 and cUF 43.
        const int tpAmb = valorXml(dados, QStringLiteral("consStatServCTe/tpAmb")).toInt() == 1 ? 1 : 2;
        QString cUF = valorXml(dados, QStringLiteral("consStatServCTe/cUF"));
        int cStat = 107;
        QString motivo = QStringLiteral("Serviço em Operação");
        if (!confere(dados, QStringLiteral("consStatServCTe_v4.00.xsd"))) {
            cStat = 215;
            motivo = QStringLiteral("Rejeição: Falha no schema XML");
            cUF = QStringLiteral("43");
        } else if (roteiro.cStat) {
            cStat = roteiro.cStat;
            motivo = roteiro.motivo;
        }
        return abre("retConsStatServCTe") + tag("tpAmb", QString::number(tpAmb)) + tag("verAplic", kVerAplic)
            + tag("cStat", QString::number(cStat)) + tag("xMotivo", motivo) + tag("cUF", cUF)
            + tag("dhRecbto", dh(QDateTime::currentDateTimeUtc())) + "</retConsStatServCTe>";
    }

    QByteArray consulta(const QByteArray& dados)
    {
        const int tpAmb = valorXml(dados, QStringLiteral("consSitCTe/tpAmb")).toInt() == 1 ? 1 : 2;
        const QString chave = valorXml(dados, QStringLiteral("consSitCTe/chCTe"));
        auto ret = [&](int cStat, const QString& motivo, const QByteArray& resto = {}) {
            return abre("retConsSitCTe") + tag("tpAmb", QString::number(tpAmb)) + tag("verAplic", kVerAplic)
                + tag("cStat", QString::number(cStat)) + tag("xMotivo", motivo)
                + tag("cUF", chave.size() == 44 ? chave.left(2) : QStringLiteral("43")) + resto + "</retConsSitCTe>";
        };
        if (!confere(dados, QStringLiteral("consSitCTe_v4.00.xsd")))
            return ret(215, QStringLiteral("Rejeição: Falha no schema XML"));
        QMutexLocker l(&m_estado->trava);
        if (!m_estado->autorizados.contains(chave))
            return ret(217, QStringLiteral("Rejeição: CT-e não consta na base de dados da SEFAZ"));
        const SefazTeste::Autorizado a = m_estado->autorizados.value(chave);
        // The protocol is rebuilt from the stored authorization; each recorded event follows
        // without its XML declaration.
        QByteArray resto = protCte(tpAmb, chave, a.quando, 100, QStringLiteral("Autorizado o uso do CT-e"), a.protocolo);
        for (const QByteArray& ev : a.eventos)
            resto += semDeclaracao(ev);
        // A cancelled CT-e answers 101, anything else 100.
        return a.cancelado ? ret(101, QStringLiteral("Cancelamento de CT-e homologado"), resto)
                           : ret(100, QStringLiteral("Autorizado o uso do CT-e"), resto);
    }

    QByteArray retEvento(int tpAmb, const QString& cOrgao, int cStat, const QString& motivo, const QByteArray& resto = {})
    {
        return abre("retEventoCTe") + "<infEvento>" + tag("tpAmb", QString::number(tpAmb)) + tag("verAplic", kVerAplic)
            + tag("cOrgao", cOrgao) + tag("cStat", QString::number(cStat)) + tag("xMotivo", motivo) + resto
            + "</infEvento></retEventoCTe>";
    }

    QByteArray evento(const QByteArray& dados, const SefazTeste::Roteiro& roteiro)
    {
        const QString base = QStringLiteral("eventoCTe/infEvento/");
        const int tpAmb = valorXml(dados, base + QStringLiteral("tpAmb")).toInt() == 1 ? 1 : 2;
        const QString cOrgao = valorXml(dados, base + QStringLiteral("cOrgao"));
        const QString chave = valorXml(dados, base + QStringLiteral("chCTe"));
        const QString tipo = valorXml(dados, base + QStringLiteral("tpEvento"));
        const QString seq = valorXml(dados, base + QStringLiteral("nSeqEvento"));
        // Event type 110111 is treated as cancellation; any other type is validated as a
        // correction letter.
        const bool cancela = tipo == QLatin1String("110111");
        const QByteArray detalhe = elemento(dados, cancela ? "evCancCTe" : "evCCeCTe");
        // A scripted cStat answers before validation and changes no state.
        if (roteiro.cStat)
            return retEvento(tpAmb, cOrgao.isEmpty() ? QStringLiteral("43") : cOrgao, roteiro.cStat, roteiro.motivo);
        // Two schema checks: the event envelope, then the detail element against its own schema.
        if (!confere(dados, QStringLiteral("eventoCTe_v4.00.xsd"))
            || !confere(detalhe, cancela ? QStringLiteral("evCancCTe_v4.00.xsd") : QStringLiteral("evCCeCTe_v4.00.xsd")))
            return retEvento(tpAmb, QStringLiteral("43"), 215, QStringLiteral("Rejeição: Falha no schema XML"));
        QMutexLocker l(&m_estado->trava);
        if (!m_estado->autorizados.contains(chave))
            return retEvento(tpAmb, cOrgao, 217, QStringLiteral("Rejeição: CT-e não consta na base de dados da SEFAZ"));
        SefazTeste::Autorizado& a = m_estado->autorizados[chave];
        // Once cancelled, every further event on the key is refused with 218.
        if (a.cancelado)
            return retEvento(tpAmb, cOrgao, 218, QStringLiteral("Rejeição: CT-e já está cancelado na base de dados da SEFAZ"));
        const QDateTime agora = QDateTime::currentDateTimeUtc();
        if (cancela && valorXml(detalhe, QStringLiteral("evCancCTe/nProt")) != a.protocolo)
            return retEvento(tpAmb, cOrgao, 222, QStringLiteral("Rejeição: Protocolo de Autorização de Uso difere do cadastrado"));
        // Example: prazoHoras 24 and envelhece by 25 hours gives 90000 seconds against 86400, so
        // 220.
        if (cancela && a.quando.secsTo(agora) > qint64(m_estado->prazoHoras) * 3600)
            return retEvento(tpAmb, cOrgao, 220, QStringLiteral("Rejeição: Prazo de Cancelamento superior ao previsto na Legislação"));
        l.unlock();
        const QString nProt = novoProtocolo(chave.left(2));
        l.relock();
        const QString motivo = QStringLiteral("Evento registrado e vinculado a CT-e");
        const QByteArray ret = retEvento(tpAmb, cOrgao, 135, motivo,
                                         tag("chCTe", chave) + tag("tpEvento", tipo)
                                             + tag("xEvento", cancela ? QStringLiteral("Cancelamento")
                                                                      : QStringLiteral("Carta de Correcao"))
                                             + tag("nSeqEvento", seq) + tag("dhRegEvento", dh(agora)) + tag("nProt", nProt));
        // The stored procEvento is what consulta later appends to its reply.
        a.eventos << montaProcEvento(dados, ret);
        // The flag only ever turns on.
        a.cancelado = a.cancelado || cancela;
        return ret;
    }

    std::shared_ptr<SefazTeste::Estado> m_estado;
    QSslServer* m_servidor = nullptr;
};

SefazTeste::SefazTeste(QString pastaEsquemas, QString certificadoPem, QString chavePem, QString acPem)
    : m_estado(std::make_shared<Estado>()), m_certificado(std::move(certificadoPem)), m_chave(std::move(chavePem)),
      m_ac(std::move(acPem))
{
    // Only paths are stored here; nothing listens until inicia.
    m_estado->pastaEsquemas = std::move(pastaEsquemas);
}

SefazTeste::~SefazTeste()
{
    if (!m_thread)
        return;
    // Stopping the loop fires finished, which the connection made in inicia uses to dispose of the
    // server object.
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
}

// Starts the thread, moves the server into it and runs its inicia there, blocking until it
// finishes; it must not be called from that worker thread. m_porta is 0 on failure.
bool SefazTeste::inicia(quint16 porta)
{
    m_thread = new QThread;
    m_thread->start();
    m_servidor = new ServidorSefaz(m_estado);
    m_servidor->moveToThread(m_thread);
    QObject::connect(m_thread, &QThread::finished, m_servidor, &QObject::deleteLater);
    bool ok = false;
    QMetaObject::invokeMethod(m_servidor, [&] {
        ok = m_servidor->inicia(m_certificado, m_chave, m_ac, porta);
        m_porta = ok ? m_servidor->porta() : 0;
    }, Qt::BlockingQueuedConnection);
    return ok;
}

quint16 SefazTeste::porta() const { return m_porta; }

QString SefazTeste::url(const QString& servico) const
{
    // The /ws/ prefix matters little to responde, which keeps only the last segment.
    return QStringLiteral("https://127.0.0.1:%1/ws/%2").arg(m_porta).arg(servico);
}

void SefazTeste::programa(const QString& servico, const Roteiro& r)
{
    QMutexLocker l(&m_estado->trava);
    m_estado->roteiros[servico] << r;
}

void SefazTeste::prazoCancelamentoHoras(int horas)
{
    QMutexLocker l(&m_estado->trava);
    m_estado->prazoHoras = horas;
}

// Backdates the authorization time so the 220 deadline can be tested without waiting; unknown keys
// are ignored.
void SefazTeste::envelhece(const QString& chave, int horas)
{
    QMutexLocker l(&m_estado->trava);
    if (m_estado->autorizados.contains(chave))
        m_estado->autorizados[chave].quando = m_estado->autorizados[chave].quando.addSecs(-qint64(horas) * 3600);
}

int SefazTeste::pedidos(const QString& servico) const
{
    QMutexLocker l(&m_estado->trava);
    // Unknown services count as 0.
    return m_estado->pedidos.value(servico);
}

int SefazTeste::autorizacoesRecebidas(const QString& chave) const
{
    QMutexLocker l(&m_estado->trava);
    return m_estado->autorizacoes.value(chave);
}

QStringList SefazTeste::caminhos() const
{
    QMutexLocker l(&m_estado->trava);
    return m_estado->caminhos;
}

QStringList SefazTeste::recusasDeEsquema() const
{
    QMutexLocker l(&m_estado->trava);
    return m_estado->recusasEsquema;
}

// Uses the fixed file names written by emiteServidor and the CA root.
SefazTeste::SefazTeste(const CertificadoTeste& ac)
    : SefazTeste(pastaEsquemas(), ac.caminho(QStringLiteral("servidor.crt")), ac.caminho(QStringLiteral("servidor.key")),
                 ac.caminho(QStringLiteral("ca.crt")))
{
}

// Returns the A1 path, or empty if the CA is not ready or either issue fails, with openssl's
// stderr in ac.erro in that case.
QString emiteCertificadosSefaz(CertificadoTeste& ac)
{
    if (!ac.ok)
        return {};
    const QString a1 = ac.emite(QStringLiteral("a1"), QStringLiteral("20250101000000Z"), QStringLiteral("20351231000000Z"));
    return !a1.isEmpty() && ac.emiteServidor() ? a1 : QString();
}
