#pragma once
// Certificado A1 (arquivo PKCS#12): titular, CNPJ e validade, lidos com OpenSSL.
// A senha só passa por aqui em memória; nunca é gravada nem mostrada.
#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace fiscal {

struct CertificadoA1 {
    QByteArray pkcs12;   // o arquivo inteiro
    QString senha;
    QString titular;     // CN do sujeito
    QString cnpj;        // do CN ("NOME:CNPJ") ou da extensão ICP-Brasil
    QDateTime validoDe;  // UTC
    QDateTime validoAte; // UTC
};

// Lê o arquivo; falso com a mensagem em *erro (senha errada, arquivo ilegível).
bool carregaCertificado(const QString& caminho, const QString& senha, CertificadoA1* cert, QString* erro);
bool carregaCertificadoMemoria(const QByteArray& pkcs12, const QString& senha, CertificadoA1* cert, QString* erro);

// Certificado, chave privada e cadeia em PEM, só em memória (para o TLS do
// cliente); a chave nunca vai a arquivo.
bool partesPem(const CertificadoA1& cert, QByteArray* certificado, QByteArray* chave, QByteArray* cadeia,
               QString* erro);

enum class SituacaoCertificado { Valido, VencendoEm30Dias, Vencido, AindaNaoValido };
SituacaoCertificado situacao(const CertificadoA1& cert, const QDateTime& agora);

// Texto para a tela: "Válido até dd/mm/aaaa", aviso de vencimento ou recusa.
QString descricaoSituacao(const CertificadoA1& cert, const QDateTime& agora);

} // namespace fiscal
