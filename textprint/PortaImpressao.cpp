/*
 * Turns a configured port name into a destination, opens a write channel for it, and reads and
 * interprets a parallel port's status byte. destinoDaPorta classifies the text. abreSaida then
 * returns one of two channels. The file channel writes to the file or device as data arrives. The
 * spooler channel buffers everything and hands it to lp only when it is closed. Both channels keep
 * their first error in m_erro, which the caller reads after fecha. gravaLinhasNaPorta chains
 * classify, open, write and close for a single write.
 */
#include "textprint/PortaImpressao.h"

#include "textprint/CodificacaoImpressora.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <linux/lp.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#endif

DestinoPorta destinoDaPorta(const QString& porta)
{
    // Compiled once. It accepts exactly one digit from 1 to 9, so "LPT0" or "LPT10" is treated as
    // an ordinary path.
    static const QRegularExpression lpt(QStringLiteral("^LPT([1-9])$"),
                                        QRegularExpression::CaseInsensitiveOption);
    const QString nome = porta.trimmed();
    // A blank or whitespace-only name selects the system spooler.
    if (nome.isEmpty())
        return {DestinoPorta::Spooler, QString()};
    const auto casamento = lpt.match(nome);
#ifdef Q_OS_WIN
    if (casamento.hasMatch())
        return {DestinoPorta::Paralela, nome.toUpper()};
#else
    // The digit becomes a zero-based device number: "lpt3" gives /dev/lp2.
    if (casamento.hasMatch())
        return {DestinoPorta::Paralela,
                QStringLiteral("/dev/lp%1").arg(casamento.captured(1).toInt() - 1)};
#endif
    // Any other text is used as a path after trimming.
    return {DestinoPorta::Caminho, nome};
}

QString avaliaStatusPorta(unsigned char status)
{
    // Extracts bit n of the status byte, with bit 0 the least significant.
    auto bit = [status](int n) { return (status >> n) & 1; };
    // The order of the tests matters. With bits 7, 6 and 3 set (0xC8) the answer is "switched
    // off". With bits 7, 4 and 3 set (0x98) the paper test matches before the ready test.
    if (bit(7) && bit(6) && bit(3))
        return QStringLiteral("IMPRESSORA DESLIGADA");
    if (bit(4) && bit(3))
        return QStringLiteral("IMPRESSORA SEM PAPEL");
    if (bit(4) && bit(7))
        return QString();
    return QStringLiteral("PROBLEMA COM IMPRESSORA");
}

std::optional<unsigned char> leStatusParalela(const QString& dispositivo, QString* erro)
{
#ifdef Q_OS_LINUX
    // The device is opened only to issue the ioctl. O_NONBLOCK keeps the open from waiting on a
    // busy printer.
    const int fd = ::open(QFile::encodeName(dispositivo).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (erro)
            *erro = QString::fromLocal8Bit(std::strerror(errno));
        return std::nullopt;
    }
    int status = 0;
    const int r = ::ioctl(fd, LPGETSTATUS, &status);
    // errno is saved before close, because close may overwrite it.
    const int errnoIoctl = errno;
    ::close(fd);
    if (r < 0) {
        if (erro)
            *erro = QString::fromLocal8Bit(std::strerror(errnoIoctl));
        return std::nullopt;
    }
    // Only the low byte of the returned int is kept.
    return static_cast<unsigned char>(status & 0xFF);
#else
    // On systems other than Linux this never returns a value.
    if (erro)
        *erro = QStringLiteral("Leitura de status não disponível em %1").arg(dispositivo);
    return std::nullopt;
#endif
}

namespace {

// Writes straight to a QFile. abre must succeed before any escreve, which abreSaidaArquivo
// guarantees.
class SaidaArquivo : public SaidaImpressao {
public:
    explicit SaidaArquivo(const QString& caminho) : m_arquivo(caminho) {}

    bool abre()
    {
        // Truncate discards earlier contents. Unbuffered sends each write directly to the device.
        if (m_arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
            return true;
        m_erro = QStringLiteral("Não foi possível abrir %1: %2")
                     .arg(m_arquivo.fileName(), m_arquivo.errorString());
        return false;
    }

    bool escreve(const QByteArray& dados) override
    {
        // After the first failure every later write is refused, and the first message is kept.
        if (!m_erro.isEmpty())
            return false;
        // A short write counts as a failure.
        if (m_arquivo.write(dados) == dados.size())
            return true;
        m_erro = QStringLiteral("Erro de gravação em %1: %2")
                     .arg(m_arquivo.fileName(), m_arquivo.errorString());
        return false;
    }

    bool fecha() override
    {
        if (m_arquivo.isOpen())
            m_arquivo.close();
        // Can be called on a closed file. It succeeds only if no error was ever recorded.
        return m_erro.isEmpty();
    }

private:
    QFile m_arquivo;
};

// O spooler recebe o trabalho inteiro de uma vez, no fechamento.
class SaidaSpooler : public SaidaImpressao {
public:
    // Only appends to memory, so it cannot fail.
    bool escreve(const QByteArray& dados) override
    {
        m_dados += dados;
        return true;
    }

    bool fecha() override
    {
        // A repeated fecha does not resubmit the job; it repeats the first result.
        if (m_fechada)
            return m_erro.isEmpty();
        m_fechada = true;
        m_erro = enviaAoSpooler(m_dados);
        return m_erro.isEmpty();
    }

private:
    QByteArray m_dados;
    bool m_fechada = false;
};

}

// On failure it returns null and copies the channel's message into *erro.
std::unique_ptr<SaidaImpressao> abreSaidaArquivo(const QString& caminho, QString* erro)
{
    auto saida = std::make_unique<SaidaArquivo>(caminho);
    if (saida->abre())
        return saida;
    if (erro)
        *erro = saida->erro();
    return nullptr;
}

// Paralela and Caminho both open their caminho as a file: a device node, a path, or "LPTn" on
// Windows.
std::unique_ptr<SaidaImpressao> abreSaida(const DestinoPorta& destino, QString* erro)
{
    if (destino.tipo == DestinoPorta::Spooler)
        return std::make_unique<SaidaSpooler>();
    return abreSaidaArquivo(destino.caminho, erro);
}

QString enviaAoSpooler(const QByteArray& dados)
{
    // lp is looked up on PATH. If it is missing, that is reported as a message.
    const QString lp = QStandardPaths::findExecutable(QStringLiteral("lp"));
    if (lp.isEmpty())
        return QStringLiteral("Spooler de impressão do sistema não encontrado (programa lp).");
    QProcess processo;
    // "-o raw" passes the bytes to the printer unfiltered. "-t" sets the job title.
    processo.start(lp, {QStringLiteral("-o"), QStringLiteral("raw"),
                        QStringLiteral("-t"), QStringLiteral("Impressao")});
    // Allows 10 s to start and 60 s to finish.
    if (!processo.waitForStarted(10000))
        return QStringLiteral("Não foi possível iniciar o spooler: %1").arg(processo.errorString());
    processo.write(dados);
    processo.closeWriteChannel();
    if (!processo.waitForFinished(60000)) {
        // After a timeout the process is killed and briefly awaited, so QProcess is not destroyed
        // while the child still runs.
        processo.kill();
        processo.waitForFinished(1000);
        return QStringLiteral("O spooler de impressão não respondeu.");
    }
    // A crash or a non-zero exit both count as refusal, with lp's stderr as the reason.
    if (processo.exitStatus() != QProcess::NormalExit || processo.exitCode() != 0) {
        const QString motivo = QString::fromLocal8Bit(processo.readAllStandardError()).trimmed();
        return QStringLiteral("O spooler recusou a impressão: %1").arg(motivo);
    }
    return QString();
}

QString gravaLinhasNaPorta(const QString& porta, const QList<QByteArray>& linhas)
{
    QString erro;
    auto saida = abreSaida(destinoDaPorta(porta), &erro);
    if (!saida)
        return erro;
    // The write result is not checked here, because the channel stores any error for erro(). fecha
    // still runs so the file is closed or the spooler job submitted.
    saida->escreve(juntaLinhasCRLF(linhas));
    saida->fecha();
    return saida->erro();
}
