#pragma once
// Uma chamada SOAP 1.2 por HTTPS a um serviço da SEFAZ, com o certificado A1
// como certificado de cliente. Síncrona (laço de eventos local), com tempo limite.
#include "fiscal/CertificadoA1.h"

#include <QByteArray>
#include <QString>

namespace fiscal {

struct ConfiguracaoSefaz {
    CertificadoA1 certificado;  // o A1 vai como certificado de cliente
    QString pastaEsquemas;      // PL_CTe_400 (valida o que sai)
    // Arquivo PEM de uma AC a mais em que confiar, além das do sistema (o
    // serviço de teste). Vazio em produção: a verificação nunca é desligada.
    QString arquivoAc;
    int tempoLimiteMs = 60000;
};

// Lê do ".ini": o certificado (seção CertificadoA1), "Sefaz/ArquivoAC" e
// "Sefaz/TempoLimite" (segundos); a pasta dos esquemas de pastaEsquemasCte().
bool leConfiguracaoSefaz(const QString& ini, ConfiguracaoSefaz* cfg, QString* erro);

struct RespostaHttp {
    enum class Estado {
        Respondeu,   // veio um envelope com um retorno legível
        NaoEntregue, // nem conectou (recusada, endereço desconhecido, TLS recusado): o pedido não saiu
        SemResposta  // saiu (ou pode ter saído) e não voltou nada legível: tempo esgotado, conexão caída
    };
    Estado estado = Estado::SemResposta;
    int status = 0;      // HTTP
    QByteArray retorno;  // o retorno (retCTe...) tirado do envelope
    QString erro;        // em palavras, quando não respondeu
};

// Posta `conteudo` (XML sem declaração, ou o texto base64 da autorização) no serviço.
RespostaHttp chamaServico(const QString& url, const QString& servico, const QByteArray& conteudo,
                          const ConfiguracaoSefaz& cfg);

} // namespace fiscal
