#pragma once
// SHA-256 pela OpenSSL (instruções próprias do processador quando há), em
// fluxo. O QCryptographicHash processa um byte por vez e pesava na cópia.
#include <QByteArray>
#include <QString>

class QIODevice;
struct evp_md_ctx_st;

class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;
    void adiciona(const char* dados, qint64 tamanho);
    // Lê `origem` até o fim; falso se a leitura falhar.
    bool adiciona(QIODevice* origem);
    // Hexadecimal minúsculo; o fluxo termina aqui.
    QString hex();

private:
    evp_md_ctx_st* m_ctx;
};
