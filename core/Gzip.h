#pragma once
// Compactação gzip em fluxo (zlib) sobre um QIODevice, com os erros do
// dispositivo (disco cheio, pasta somente leitura) devolvidos ao chamador.
#include <QByteArray>
#include <QString>
#include <functional>
#include <zlib.h>

class QIODevice;

class GravadorGzip {
public:
    explicit GravadorGzip(QIODevice* destino, int nivel = 1);
    ~GravadorGzip();
    bool escreve(const char* dados, qint64 tamanho);
    bool termina();
    QString erro() const { return m_erro; }

private:
    bool comprime(int modo);

    QIODevice* m_destino;
    z_stream m_z{};
    QByteArray m_saida;
    QString m_erro;
    bool m_aberto = false;
};

// Descompacta `origem` inteiro, entregando os pedaços a `recebe` (que devolve
// falso para parar). Falso, com a mensagem, se o arquivo estiver truncado ou
// danificado (CRC do gzip), se `recebe` parar ou se a leitura falhar.
bool descompactaGzip(QIODevice* origem, const std::function<bool(const char*, qint64)>& recebe, QString* erro);
