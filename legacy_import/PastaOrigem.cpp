/*
 * Resolves a source folder whose name bytes may not survive Qt's file-name decoding. Relative
 * bytes are made absolute against the working directory; the constructor keeps a plain Qt path
 * when the bytes round-trip through QFile's decode and encode, and otherwise keeps the directory
 * open and exposes it as /proc/self/fd/N. doTexto rebuilds the bytes from typed text one component
 * at a time, matching missing components against directory entries by readable name.
 */
#include "legacy_import/PastaOrigem.h"

#include <QFile>
#include <QStringDecoder>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Importacao {

namespace {

bool ehPasta(const QByteArray& bytes)
{
    struct stat st{};
    return ::stat(bytes.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool haEntrada(const QByteArray& bytes)
{
    struct stat st{};
    return ::lstat(bytes.constData(), &st) == 0;
}

QByteArray pastaAtual()
{
    QByteArray b(4096, '\0');
    // getcwd fails with ERANGE while the buffer is short, so the buffer doubles from 4096 until
    // the path fits; any other error falls back to ".".
    while (!::getcwd(b.data(), size_t(b.size()))) {
        if (errno != ERANGE)
            return QByteArrayLiteral(".");
        b.resize(b.size() * 2);
    }
    return QByteArray(b.constData());
}

QByteArray absoluto(const QByteArray& bytes)
{
    if (bytes.startsWith('/'))
        return bytes;
    return pastaAtual() + '/' + bytes;
}

// Entrada da pasta (bytes) cujo nome legível é o texto (ou cujo nome como o
// Qt o decodifica, com "�", que é o que a janela de escolha de pasta devolve);
// vazio quando não há.
QByteArray entradaLegivel(const QByteArray& pasta, const QString& nome)
{
    QByteArray achada;
    // An empty parent occurs at the first step of the walk in doTexto, where the component lies
    // directly under the root.
    if (DIR* d = ::opendir(pasta.isEmpty() ? "/" : pasta.constData())) {
        while (const dirent* e = ::readdir(d)) {
            const QByteArray n(e->d_name);
            if (nomeLegivel(n) == nome || QFile::decodeName(n) == nome) {
                achada = n;
                break;
            }
        }
        ::closedir(d);
    }
    return achada;
}
}

QString nomeLegivel(const QByteArray& bytes)
{
    QStringList partes;
    // Each component is decoded on its own, so one Latin-1 component does not turn the whole path
    // into Latin-1; "/dados/x" gives a leading empty part and the join restores the leading slash.
    for (const QByteArray& parte : bytes.split('/')) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString texto = utf8(parte);
        partes << (utf8.hasError() ? QString::fromLatin1(parte) : texto);
    }
    return partes.join(QLatin1Char('/'));
}

PastaOrigem::PastaOrigem(const QByteArray& bytes) : m_bytes(absoluto(bytes))
{
    if (bytes.isEmpty() || !ehPasta(m_bytes))
        return;
    if (QFile::encodeName(QFile::decodeName(m_bytes)) == m_bytes) {
        m_caminho = QFile::decodeName(m_bytes);
        return;
    }
    // The descriptor stays open for the object's lifetime, since the /proc path only reaches the
    // folder while it is open.
    m_descritor = ::open(m_bytes.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_descritor >= 0)
        m_caminho = QStringLiteral("/proc/self/fd/%1").arg(m_descritor);
}

PastaOrigem PastaOrigem::doTexto(const QString& texto)
{
    const QByteArray utf8 = absoluto(QFile::encodeName(texto.trimmed()));
    if (texto.trimmed().isEmpty() || ehPasta(utf8))
        return PastaOrigem(texto.trimmed().isEmpty() ? QByteArray() : utf8);
    // Parte a parte, a primeira que não existe em UTF-8 é procurada pelo nome legível.
    QByteArray caminho;
    const QStringList partes = nomeLegivel(utf8).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& parte : partes) {
        QByteArray proxima = caminho + '/' + QFile::encodeName(parte);
        // A component that exists as UTF-8 bytes is kept; only a missing one is searched by
        // readable name, and without a match the UTF-8 bytes stay and the constructor finds no
        // folder.
        if (!haEntrada(proxima)) {
            const QByteArray achada = entradaLegivel(caminho, parte);
            if (!achada.isEmpty())
                proxima = caminho + '/' + achada;
        }
        caminho = proxima;
    }
    return PastaOrigem(caminho);
}

PastaOrigem::PastaOrigem(PastaOrigem&& outra) noexcept
    : m_bytes(std::move(outra.m_bytes)), m_descritor(outra.m_descritor), m_caminho(std::move(outra.m_caminho))
{
    // Resetting the source's descriptor keeps its destructor from closing the folder this object
    // now holds.
    outra.m_descritor = -1;
    outra.m_caminho.clear();
}

PastaOrigem::~PastaOrigem()
{
    if (m_descritor >= 0)
        ::close(m_descritor);
}

}
