#pragma once
// O CT-e em campos simples, já conferidos: é o que a montagem do XML recebe.
#include "core/Funcoes.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

namespace fiscal {

struct EnderecoCte {
    QString logradouro;
    QString numero;
    QString complemento;
    QString bairro;
    QString codigoMunicipio; // IBGE, 7 algarismos
    QString municipio;
    QString cep;             // 8 algarismos
    QString uf;
    QString fone;            // só algarismos
};

struct ParteCte {
    QString documento; // CNPJ (14) ou CPF (11), só algarismos
    QString ie;        // algarismos, "ISENTO" ou vazio
    QString nome;
    QString fantasia;
    EnderecoCte endereco;
};

// Quem paga o serviço (toma3/toma4 do leiaute).
enum class Tomador { Remetente = 0, Expedidor = 1, Recebedor = 2, Destinatario = 3, Outros = 4 };

enum class GrupoIcms {
    Tributado,      // ICMS00: base, alíquota e valor
    IsentoNaoTrib,  // ICMS45: CST 40, 41 ou 51
    SimplesNacional // ICMSSN
};

struct ComponenteCte {
    QString nome;
    Fixo4 valor;
};

struct DadosCte {
    // identificação
    QString uf;              // UF do emitente
    int ambiente = 2;        // 1 produção, 2 homologação
    int serie = 0;
    int numero = 0;
    int codigo = 0;          // cCT
    QDateTime emissao;       // com o fuso
    QString cfop;
    QString naturezaOperacao;
    QString versaoProcesso;
    QString chave;           // montada de uf, emissão, CNPJ, série, número e cCT
    QString ufAutorizadora;
    QString municipioIniCodigo, municipioIni, ufIni;
    QString municipioFimCodigo, municipioFim, ufFim;
    Tomador tomador = Tomador::Remetente;
    ParteCte outroTomador;   // só com Tomador::Outros

    ParteCte emitente;
    int crt = 3;             // 1 Simples Nacional, 2 excesso de sublimite, 3 normal
    QString rntrc;

    ParteCte remetente;
    ParteCte destinatario;

    Fixo4 totalPrestacao;
    Fixo4 valorReceber;
    QVector<ComponenteCte> componentes;

    GrupoIcms icms = GrupoIcms::IsentoNaoTrib;
    QString cstIsencao = QStringLiteral("40");
    Fixo4 baseCalculo;
    Fixo4 aliquota;
    Fixo4 valorIcms;

    Fixo4 valorCarga;
    QString produtoPredominante;
    Fixo4 pesoKg;

    QStringList chavesNfe;      // 44 algarismos cada
    QString outroDocumento;     // número de documento que não é NF-e
    QString observacoes;
};

// Indicador de IE do tomador (1 contribuinte, 2 isento, 9 não contribuinte).
int indicadorIeTomador(const ParteCte& tomador);

// Parte que toma o serviço.
const ParteCte& parteTomadora(const DadosCte& d);

} // namespace fiscal
