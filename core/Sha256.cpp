/*
 * Wraps one OpenSSL digest context, created and set to SHA-256 in the constructor and freed in the
 * destructor. Data goes in by pointer or from a device in 1 MiB blocks, and hex finalises it into
 * 64 lowercase hex characters.
 */
#include "core/Sha256.h"

#include <QIODevice>
#include <openssl/evp.h>

Sha256::Sha256() : m_ctx(EVP_MD_CTX_new())
{
    EVP_DigestInit_ex(m_ctx, EVP_sha256(), nullptr);
}

Sha256::~Sha256() { EVP_MD_CTX_free(m_ctx); }

void Sha256::adiciona(const char* dados, qint64 tamanho)
{
    EVP_DigestUpdate(m_ctx, dados, size_t(tamanho));
}

bool Sha256::adiciona(QIODevice* origem)
{
    QByteArray bloco(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = origem->read(bloco.data(), bloco.size());
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        adiciona(bloco.constData(), n);
    }
}

QString Sha256::hex()
{
    unsigned char resumo[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_DigestFinal_ex(m_ctx, resumo, &n);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(resumo), int(n)).toHex());
}
