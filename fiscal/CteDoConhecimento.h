#pragma once
// Dados do CT-e tirados de um conhecimento gravado e dos cadastros: remetente e
// destinatário pelo CNPJ do conhecimento (ou pela rota), cidades do IBGE,
// valores e ICMS como o conhecimento gravou. Nada é digitado de novo.
#include "fiscal/DadosCte.h"
#include "fiscal/EmpresaEmitente.h"

#include <QSqlDatabase>
#include <QStringList>

namespace fiscal {

struct OpcoesCte {
    bool tomadorPadrao = true;  // "A PAGAR" -> destinatário, senão remetente
    Tomador tomador = Tomador::Remetente;
    int idOutroTomador = 0;     // cliente, com Tomador::Outros
    bool usaChavesGravadas = true;
    QStringList chavesNfe;      // quando !usaChavesGravadas
};

// Tudo do CT-e menos série, número, cCT e chave. Falso com uma linha por falta,
// cada uma dizendo a parte (e o cliente) e o campo.
bool dadosDoConhecimento(QSqlDatabase db, int idConhecimento, const EmpresaEmitente& empresa,
                         const OpcoesCte& opcoes, DadosCte* d, QStringList* faltas);

// Chaves de NF-e gravadas para o conhecimento, na ordem em que foram digitadas.
QStringList chavesGravadas(QSqlDatabase db, int idConhecimento, QString* erro = nullptr);

// Confere as chaves digitadas: "NF-e 2: chave com dígito verificador errado".
QStringList conferenciaChaves(const QStringList& chaves);

// CFOP do conhecimento quando é um código válido; senão pelas UFs
// (5352/6352 começando na UF da empresa, 5932/6932 começando em outra).
QString cfop(const QString& codigoConhecimento, const QString& ufEmpresa, const QString& ufIni, const QString& ufFim);

} // namespace fiscal
