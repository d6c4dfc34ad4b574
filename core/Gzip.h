#pragma once
// Compactação gzip em fluxo sobre um QIODevice, com os erros do dispositivo
// (disco cheio, pasta somente leitura) devolvidos ao chamador. Usa a ISA-L,
// várias vezes mais rápida que o zlib no nível mais baixo e no mesmo formato
// (gzip comum, lido pelo zcat e pelas cópias antigas).
#include <QByteArray>
#include <QString>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <isa-l/igzip_lib.h>

#include "core/Sha256.h"

class QIODevice;

class GravadorGzip {
public:
    explicit GravadorGzip(QIODevice* destino);
    ~GravadorGzip();
    bool escreve(const char* dados, qint64 tamanho);
    bool termina();
    QString erro() const { return m_erro; }
    // SHA-256 (hexadecimal) do que foi gravado, o arquivo compactado; chamar uma vez, no fim.
    QString sha256Hex() { return m_hash.hex(); }

private:
    bool comprime(const char* dados, qint64 tamanho, bool fim);
    Sha256 m_hash;

    QIODevice* m_destino;
    isal_zstream m_z{};
    QByteArray m_memoriaNivel;
    QByteArray m_saida;
    QString m_erro;
    bool m_aberto = false;
};

// O mesmo gravador numa thread própria: quem lê o dump entrega os pedaços e
// segue lendo enquanto a compactação e a gravação correm ao lado.
class GravadorGzipParalelo {
public:
    explicit GravadorGzipParalelo(QIODevice* destino);
    ~GravadorGzipParalelo();
    // Falso quando a gravação já falhou (erro()).
    bool escreve(QByteArray dados);
    // Espera a thread e fecha o fluxo gzip; falso com erro().
    bool termina();
    QString erro() const;
    QString sha256Hex() { return m_gz.sha256Hex(); }

private:
    void trabalha();

    GravadorGzip m_gz;
    mutable std::mutex m_trava;
    std::condition_variable m_mudou;
    std::deque<QByteArray> m_fila;
    bool m_fim = false;
    bool m_falhou = false;
    bool m_terminado = false;
    std::thread m_thread;
};

// Descompacta `origem` inteiro, entregando os pedaços a `recebe` (que devolve
// falso para parar). Falso, com a mensagem, se o arquivo estiver truncado ou
// danificado (CRC do gzip), se `recebe` parar ou se a leitura falhar.
bool descompactaGzip(QIODevice* origem, const std::function<bool(const char*, qint64)>& recebe, QString* erro);
