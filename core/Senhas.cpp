/*
 * Produces and checks stored password values with libsodium's Argon2 string functions,
 * initialising the library once on first use. Values without the hash prefix are compared as plain
 * text.
 */
#include "core/Senhas.h"

#include <sodium.h>

namespace {
bool iniciaSodium()
{
    // The function-local static runs sodium_init once. A failure makes every hash operation here
    // return empty or false.
    static const bool ok = sodium_init() >= 0;
    return ok;
}
}

QString formaGuardadaSenha(const QString& senha)
{
    if (!iniciaSodium())
        return {};
    const QByteArray bytes = senha.toUtf8();
    char saida[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(saida, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        return {};
    // The library writes a NUL-terminated ASCII string into the buffer, which is read here up to
    // the terminator.
    return QString::fromLatin1(saida);
}

bool senhaTemHash(const QString& guardada)
{
    return guardada.startsWith(QLatin1String("$argon2"));
}

bool senhaConfere(const QString& digitada, const QString& guardada)
{
    if (!senhaTemHash(guardada))
        return !guardada.isEmpty() && guardada == digitada;
    if (!iniciaSodium())
        return false;
    const QByteArray hash = guardada.toLatin1();
    const QByteArray bytes = digitada.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), bytes.constData(),
                                    static_cast<unsigned long long>(bytes.size()))
        == 0;
}

bool senhaPrecisaNovaForma(const QString& guardada)
{
    if (!senhaTemHash(guardada))
        return true;
    // Without the library, a hash is not flagged for rewriting.
    if (!iniciaSodium())
        return false;
    const QByteArray hash = guardada.toLatin1();
    return crypto_pwhash_str_needs_rehash(hash.constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0;
}
