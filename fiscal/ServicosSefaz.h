#pragma once
// Endereços dos serviços do CT-e: a autorizadora (e a contingência) de cada UF
// em `cte_autorizadores` e o endereço de cada serviço por autorizadora e
// ambiente em `cte_servicos`. São dados: o escritório os põe em dia sem versão nova.
#include <QSqlDatabase>
#include <QString>

namespace fiscal {

// Autorizadora da UF ("SP", "SVRS") ou, com `contingencia`, a sua SVC ("SVC-RS", "SVC-SP").
QString autorizadorDaUf(QSqlDatabase db, const QString& uf, bool contingencia, QString* erro);

// Autorizadora de um CT-e pelo tipo de emissão: 7 SVC-RS, 8 SVC-SP, senão a da UF.
QString autorizadorDoCte(QSqlDatabase db, const QString& uf, int tipoEmissao, QString* erro);

// tpEmis da contingência: 7 SVC-RS, 8 SVC-SP; 0 para outra autorizadora.
int tipoEmissaoSvc(const QString& autorizador);

// Endereço do serviço; vazio com a mensagem quando não está cadastrado.
QString enderecoServico(QSqlDatabase db, const QString& autorizador, int ambiente, const QString& servico,
                        QString* erro);

} // namespace fiscal
