#pragma once
// O CT-e junto à SEFAZ: envio para autorização, consulta pela chave, status do
// serviço, cancelamento, carta de correção e contingência (SVC). Cada ação
// guarda a resposta inteira antes de devolver; telas e linha de comando só
// mostram o resultado.
//
// Nunca duas vezes: antes de enviar, a linha passa a ENVIANDO numa transação
// confirmada, que recusa quando ela já está ENVIANDO ou AUTORIZADO. Sem
// resposta (tempo esgotado, conexão caída) ela fica DESCONHECIDO, e a próxima
// ação sobre ela consulta a chave antes de qualquer envio.
#include "fiscal/ClienteSefaz.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

#include <functional>

namespace fiscal {

// Serviços, como na tabela `cte_servicos`.
namespace servico_cte {
inline const char* const Autorizacao = "CTeRecepcaoSincV4";
inline const char* const Status = "CTeStatusServicoV4";
inline const char* const Consulta = "CTeConsultaV4";
inline const char* const Evento = "CTeRecepcaoEventoV4";
}

// Tipos de evento e situações da linha de `cte_eventos`.
namespace evento_cte {
inline const char* const Cancelamento = "110111";
inline const char* const CartaCorrecao = "110110";
inline const char* const Enviando = "ENVIANDO";
inline const char* const Registrado = "REGISTRADO";
inline const char* const Rejeitado = "REJEITADO";
inline const char* const Desconhecido = "DESCONHECIDO";
}

struct ResultadoSefaz {
    bool ok = false;      // a ação terminou como pedida (autorizado, consultado, evento registrado, serviço em operação)
    int idCte = 0;        // linha de `cte` da ação (a nova, na contingência)
    QString chave;
    QString situacao;     // situação da linha depois da ação (situacao_cte / evento_cte)
    int cStat = 0;        // 0: sem resposta da SEFAZ
    QString motivo;       // em palavras, pronto para a tela
    QString protocolo;
    // Autorizadora fora (108/109) ou sem resposta: a tela oferece a SVC.
    bool ofereceContingencia = false;
};

// Um grupo da carta de correção (infCorrecao).
struct CorrecaoCte {
    QString grupo;   // grupoAlterado: "ide", "rem", "compl"...
    QString campo;   // campoAlterado: "xObs"...
    QString valor;   // valorAlterado
    int item = 0;    // nroItemAlterado; 0 = não informado
};

class AcoesCte {
public:
    AcoesCte(QSqlDatabase db, ConfiguracaoSefaz cfg);

    // Envia o CT-e assinado (ASSINADO ou REJEITADO corrigido e assinado de
    // novo). ENVIANDO/AUTORIZADO: recusa; DESCONHECIDO: consulta primeiro.
    ResultadoSefaz enviar(int idCte);
    // Consulta a chave e põe a linha em dia (autorizado, cancelado, denegado, não encontrado).
    ResultadoSefaz consultar(int idCte);
    ResultadoSefaz consultarChave(const QString& chave);
    // Status da autorizadora da empresa (UF autorizadora e ambiente de
    // `empresa`) ou, com `contingencia`, da sua SVC.
    ResultadoSefaz statusServico(bool contingencia = false);
    // Justificativa de 15 a 255 caracteres; só de autorizado.
    ResultadoSefaz cancelar(int idCte, const QString& justificativa);
    ResultadoSefaz cartaCorrecao(int idCte, const QVector<CorrecaoCte>& grupos);
    // Emite de novo, com o mesmo número, na SVC da UF (tpEmis 7 SVC-RS, 8
    // SVC-SP), com o motivo (15 a 256 caracteres) e a hora; não envia.
    ResultadoSefaz entrarEmContingencia(int idCte, const QString& motivo);
    // Na partida ou a pedido: consulta cada linha DESCONHECIDO (e ENVIANDO
    // abandonada há mais de `abandonoMin` minutos) e a põe em dia.
    QVector<ResultadoSefaz> resolvePendentes(int abandonoMin = 10);

    // Relógio das ações (os testes fixam a hora).
    void defineRelogio(std::function<QDateTime()> agora);

private:
    QSqlDatabase m_db;
    ConfiguracaoSefaz m_cfg;
    std::function<QDateTime()> m_agora;
};

} // namespace fiscal
