/*
 * Decides how a text-mode report leaves the machine and carries out the routes that use files.
 * Every decision depends on which files exist under the "drive C" root. That root is captured once
 * in AmbienteImpressao. escolheRotaImpressao picks the route, escolhePortaImpressao picks the port
 * for direct output, and linhasParaPorta trims the raw lines. The external-program routes write
 * temporary text files under that root, then launch the program detached without waiting for it.
 */
#include "textprint/RotasImpressao.h"

#include "textprint/CodificacaoImpressora.h"
#include "textprint/PortaImpressao.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

QString pastaDriveC()
{
#ifdef Q_OS_WIN
    return QStringLiteral("C:/");
#else
    const QString variavel = qEnvironmentVariable("RODAFRETE_DRIVE_C");
    if (!variavel.isEmpty())
        return variavel;
    // If no writable location can be determined this may be empty. existeEmC then reports every
    // file as absent.
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
#endif
}

AmbienteImpressao AmbienteImpressao::atual()
{
    return {pastaDriveC(), QCoreApplication::applicationDirPath()};
}

QString AmbienteImpressao::emC(const QString& nome) const
{
    // Names may include a subfolder, as the Urano marker does, and are joined relative to the
    // root.
    return QDir(driveC).filePath(nome);
}

bool AmbienteImpressao::existeEmC(const QString& nome) const
{
    // With an empty root nothing is present, so every route test that needs a file fails.
    return !driveC.isEmpty() && QFileInfo::exists(emC(nome));
}

bool tituloForaDoImprime(const QString& titulo)
{
    return titulo.startsWith(QLatin1Char('*')) || titulo.startsWith(QLatin1String("Rel. Lista"));
}

// Tests run in priority order. ImpressaoUSB.exe wins even for titles excluded from Imprime.exe.
// The job port must be exactly "EPSON", case-sensitive. For example, with Imprime.exe present and
// the title "*Etiquetas", the later tests decide.
RotaImpressao escolheRotaImpressao(const QString& titulo, const std::optional<QString>& portaTrabalho,
                                   const AmbienteImpressao& ambiente)
{
    using namespace ArquivosImpressao;
    if (ambiente.existeEmC(ProgramaUSB))
        return RotaImpressao::ProgramaUSB;
    if (ambiente.existeEmC(ProgramaImprime) && !tituloForaDoImprime(titulo))
        return RotaImpressao::ProgramaImprime;
    if (portaTrabalho && *portaTrabalho == QLatin1String("EPSON"))
        return RotaImpressao::SpoolerEpson;
    if (ambiente.existeEmC(MarcadorLX300) || ambiente.existeEmC(MarcadorUrano))
        return RotaImpressao::SpoolerMarcador;
    return RotaImpressao::Porta;
}

bool imprimeAoMostrar(const QString& titulo, const AmbienteImpressao& ambiente)
{
    return ambiente.existeEmC(ArquivosImpressao::ProgramaImprime) && !tituloForaDoImprime(titulo);
}

namespace {

std::optional<QStringList> linhasDoMarcador(const AmbienteImpressao& ambiente)
{
    // The drive C copy comes before the one next to the executable, and the first one that exists
    // wins.
    QStringList candidatos;
    if (!ambiente.driveC.isEmpty())
        candidatos << ambiente.emC(ArquivosImpressao::MarcadorXP);
    if (!ambiente.pastaExecutavel.isEmpty())
        candidatos << QDir(ambiente.pastaExecutavel).filePath(ArquivosImpressao::MarcadorXP);
    for (const QString& caminho : candidatos) {
        QFile arquivo(caminho);
        if (!arquivo.exists())
            continue;
        QStringList linhas;
        // If the marker exists but cannot be opened, an empty list is returned rather than no
        // value, so the caller ends at LPT1.
        if (arquivo.open(QIODevice::ReadOnly))
            for (const QByteArray& linha : separaLinhas(arquivo.readAll()))
                linhas << deBytesImpressora(linha).trimmed();
        return linhas;
    }
    return std::nullopt;
}

bool ehLpt1(const QString& porta)
{
    return porta.trimmed().compare(QLatin1String("LPT1"), Qt::CaseInsensitive) == 0;
}

}

QString escolhePortaImpressao(const QString& titulo, const std::optional<QString>& portaTrabalho,
                              const AmbienteImpressao& ambiente)
{
    const QString lpt1 = QStringLiteral("LPT1");
    // A job port other than LPT1, in any case or spacing, always wins, and the marker is not read.
    if (portaTrabalho && !ehLpt1(*portaTrabalho))
        return *portaTrabalho;
    if (const auto marcador = linhasDoMarcador(ambiente)) {
        // For example, a marker holding only "LPT2" with the title "#Recibo" gives an empty
        // value(1), so the result is LPT1.
        const int indice = titulo.startsWith(QLatin1Char('#')) ? 1 : 0;
        const QString porta = marcador->value(indice);
        return porta.isEmpty() ? lpt1 : porta;
    }
    // Here a set job port can only be some spelling of LPT1, which is returned as written.
    return portaTrabalho ? *portaTrabalho : lpt1;
}

QList<QByteArray> linhasParaPorta(const QString& titulo, const QList<QByteArray>& bruto)
{
    // "#Nota" and "Rel. Lista X" drop the first line. "##Nota" keeps every line.
    const bool semPrimeira = (titulo.startsWith(QLatin1Char('*')) || titulo.startsWith(QLatin1Char('#'))
                              || titulo.startsWith(QLatin1String("Rel. Lista")))
                             && !titulo.startsWith(QLatin1String("##"));
    // mid(1) on an empty list gives an empty list.
    return semPrimeira ? bruto.mid(1) : bruto;
}

QString gravaArquivoTexto(const QString& caminho, const QList<QByteArray>& linhas)
{
    // QSaveFile writes to a temporary file and renames it on commit, so a failed write leaves no
    // partial file under the name.
    QFile::remove(caminho);
    QSaveFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly))
        return QStringLiteral("Não foi possível gravar %1: %2").arg(caminho, arquivo.errorString());
    // The write result is not checked; commit reports any failure.
    arquivo.write(juntaLinhasCRLF(linhas));
    if (!arquivo.commit())
        return QStringLiteral("Não foi possível gravar %1: %2").arg(caminho, arquivo.errorString());
    return QString();
}

QString gravaArquivoTexto(const QString& caminho, const QStringList& linhas)
{
    QList<QByteArray> bytes;
    bytes.reserve(linhas.size());
    for (const QString& linha : linhas)
        bytes << paraBytesImpressora(linha);
    return gravaArquivoTexto(caminho, bytes);
}

bool iniciaProgramaSeExistir(const QString& caminho)
{
    if (!QFileInfo::exists(caminho))
        return false;
    // The program runs with its own folder as working directory. The result is false if the file
    // is missing or the launch fails.
    return QProcess::startDetached(caminho, {}, QFileInfo(caminho).absolutePath());
}

QString imprimePeloProgramaUSB(const QStringList& limpo, const AmbienteImpressao& ambiente)
{
    using namespace ArquivosImpressao;
    const QString erro = gravaArquivoTexto(ambiente.emC(TextoUSB), limpo);
    // The program starts only after the file is written. A failed launch is not reported.
    if (erro.isEmpty())
        iniciaProgramaSeExistir(ambiente.emC(ProgramaUSB));
    return erro;
}

QString imprimePeloImprime(const QStringList& limpo, const QList<QByteArray>& bruto,
                           const AmbienteImpressao& ambiente)
{
    using namespace ArquivosImpressao;
    QString erro = gravaArquivoTexto(ambiente.emC(TextoLimpo), limpo);
    if (erro.isEmpty())
        erro = gravaArquivoTexto(ambiente.emC(TextoBruto), bruto);
    if (erro.isEmpty())
        iniciaProgramaSeExistir(ambiente.emC(ProgramaImprime));
    return erro;
}

QString imprimeTextoNoSpooler(const QStringList& linhas)
{
    // The lines are joined with CR LF and submitted raw.
    return enviaAoSpooler(juntaLinhasCRLF(linhas));
}
