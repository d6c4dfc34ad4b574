#pragma once
// Emissão local do CT-e de um conhecimento: confere cadastros e certificado,
// toma o número numa transação (duas cópias nunca pegam o mesmo), monta,
// assina e valida o XML pelo esquema e guarda a linha como ASSINADO. Qualquer
// recusa desfaz tudo: nada fica guardado como assinado e o número não se perde.
#include "fiscal/CertificadoA1.h"
#include "fiscal/CteDoConhecimento.h"

#include <QByteArray>
#include <QDateTime>
#include <QSqlDatabase>
#include <QStringList>
#include <functional>

namespace fiscal {

// Situações da linha de `cte`.
namespace situacao_cte {
inline const char* const Digitado = "DIGITADO";
inline const char* const Assinado = "ASSINADO";
inline const char* const Enviando = "ENVIANDO";     // marcada antes do envio (confirmada)
inline const char* const Enviado = "ENVIADO";
inline const char* const Autorizado = "AUTORIZADO";
inline const char* const Rejeitado = "REJEITADO";
inline const char* const Cancelado = "CANCELADO";
inline const char* const Denegado = "DENEGADO";
inline const char* const Desconhecido = "DESCONHECIDO"; // enviado sem resposta
}

struct ResultadoEmissao {
    bool ok = false;
    int idCte = 0;
    int serie = 0;
    int numero = 0;
    QString chave;
    QByteArray xml;      // assinado
    QStringList recusas; // uma linha por campo
};

// Roda `faz` numa transação: confirma quando ela aceita, desfaz quando recusa.
bool numaTransacao(QSqlDatabase db, const std::function<bool(QString* erro)>& faz, QString* erro);

// A hora em Brasília com o deslocamento explícito ("-03:00"), em segundos inteiros.
QDateTime horaDeBrasilia(const QDateTime& agora);

// Toma série e próximo número da empresa com a linha travada, chama `usa` e,
// quando ela aceita, avança o número e confirma; senão desfaz. O número só
// é consumido quando `usa` devolve verdadeiro.
bool comProximoNumero(QSqlDatabase db, const std::function<bool(int serie, int numero, QString* erro)>& usa,
                      QString* erro);

// Emite o CT-e do conhecimento. `agora` é a hora da emissão (e da validade do certificado).
ResultadoEmissao emiteCte(QSqlDatabase db, int idConhecimento, const OpcoesCte& opcoes, const CertificadoA1& cert,
                          const QString& pastaEsquemas, const QDateTime& agora);

// Grava as chaves de NF-e do conhecimento (substitui as anteriores), numa transação.
bool gravaChaves(QSqlDatabase db, int idConhecimento, const QStringList& chaves, QString* erro);

// Situação e XML do último CT-e do conhecimento (vazios quando não há).
struct UltimoCte {
    int idCte = 0;
    QString situacao;
    QString chave;
    int numero = 0;
    QByteArray xml;
};
UltimoCte ultimoCte(QSqlDatabase db, int idConhecimento);

// Verdadeiro quando o conhecimento já tem CT-e autorizado (os valores que ele
// leva não podem mais mudar).
bool temCteAutorizado(QSqlDatabase db, int idConhecimento);

} // namespace fiscal
