/*
 * Checks an output destination and then writes it through QSaveFile, so the content goes to a
 * temporary file and takes the target's place only on a successful commit. motivoRecusa resolves
 * paths with canonico and compares them against the protected list, the configuration file and the
 * running executable. gravaArquivo calls it first, opens the resolved path and lets the caller's
 * writer fill the device. Every failure becomes one message naming the file, the folder and the
 * reason.
 */
#include "core/GravacaoArquivo.h"

#include "core/Configuracao.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

namespace gravacao {
namespace {

// Function-local static list of extra protected paths; protegeArquivo adds to it and motivoRecusa
// reads it, and nothing removes entries.
QStringList& protegidos()
{
    static QStringList lista;
    return lista;
}

// Caminho absoluto com as ligações resolvidas (mesmo se o arquivo ainda não existe).
QString canonico(const QString& caminho)
{
    const QFileInfo info(caminho);
    if (info.exists())
        return info.canonicalFilePath();
    // A file not yet created has no canonical path, so the parent folder is resolved and the name
    // appended; if the folder is missing too, the plain absolute path is used.
    const QString pasta = QFileInfo(info.absolutePath()).canonicalFilePath();
    return pasta.isEmpty() ? info.absoluteFilePath() : QDir(pasta).filePath(info.fileName());
}

QString textoFalha(const QString& caminho, const QString& motivo)
{
    const QFileInfo info(caminho);
    return QStringLiteral("Não foi possível gravar o arquivo %1 na pasta %2: %3")
        .arg(info.fileName(), QDir::toNativeSeparators(info.absolutePath()), motivo);
}

} // namespace

void protegeArquivo(const QString& caminho)
{
    if (!caminho.isEmpty())
        protegidos() << caminho;
}

QString motivoRecusa(const QString& caminho)
{
    if (caminho.trimmed().isEmpty())
        return QStringLiteral("nome do arquivo vazio");
    const QString alvo = canonico(caminho);
    // Every candidate goes through canonico, so a relative path or a link that leads to the ini or
    // the executable still matches.
    QStringList proprios = protegidos();
    proprios << caminhoArquivoConfiguracao();
    // applicationFilePath needs an application object, so it is skipped when none exists.
    if (QCoreApplication::instance())
        proprios << QCoreApplication::applicationFilePath();
    for (const QString& p : proprios)
        if (!p.isEmpty() && canonico(p) == alvo)
            return QStringLiteral("é um arquivo do próprio programa (configuração ou executável)");
    const QFileInfo info(alvo);
    if (info.exists() && !info.isFile())
        return info.isDir() ? QStringLiteral("é uma pasta") : QStringLiteral("não é um arquivo comum");
    return {};
}

bool gravaArquivo(const QString& caminho, const Escritor& escreve, QString* erro)
{
    auto falha = [&](const QString& motivo) {
        if (erro)
            *erro = textoFalha(caminho, motivo);
        return false;
    };
    if (const QString recusa = motivoRecusa(caminho); !recusa.isEmpty())
        return falha(recusa);
    // Opens the same resolved path that motivoRecusa checked.
    QSaveFile arquivo(canonico(caminho));
    if (!arquivo.open(QIODevice::WriteOnly))
        return falha(arquivo.errorString());
    QString motivo;
    if (!escreve(arquivo, &motivo)) {
        // O motivo do sistema antes de desistir (desistir troca o texto do erro).
        const QString sistema = arquivo.error() != QFileDevice::NoError ? arquivo.errorString() : QString();
        arquivo.cancelWriting();
        return falha(!sistema.isEmpty() ? sistema : !motivo.isEmpty() ? motivo : QStringLiteral("escrita interrompida"));
    }
    // commit() confere as escritas pendentes e o fechamento antes de trocar o destino.
    if (!arquivo.commit())
        return falha(arquivo.errorString());
    return true;
}

} // namespace gravacao
