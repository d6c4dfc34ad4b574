#pragma once
// O que o DACTE imprime, lido do XML do CT-e (o CTe assinado ou o cteProc
// com o protocolo de autorização). Valores como vieram no XML ("1234.56");
// a formatação fica com o leiaute.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

namespace dacte {

struct Endereco {
    QString logradouro, numero, complemento, bairro, municipio, uf, cep, pais;
};

struct Participante {
    QString nome, fantasia, cnpj, cpf, ie, fone;
    Endereco endereco;
    bool presente() const { return !nome.isEmpty(); }
};

struct Componente {
    QString nome, valor;
};

struct Quantidade {
    QString unidade;   // cUnid: 00 M3, 01 KG, 02 TON, 03 UNIDADE, 04 LITROS, 05 MMBTU
    QString medida;    // tpMed: "PESO BRUTO", "VOLUMES"...
    QString quantidade;
};

struct DocumentoOriginario {
    QString tipo;      // "NF-E", "NF", "OUTROS", "DC-E"
    QString identificacao; // chave de acesso ou CNPJ do emitente/descrição
    QString serieNumero;
};

struct Icms {
    QString grupo;     // ICMS00, ICMS20, ICMS45, ICMS60, ICMS90, ICMSOutraUF, ICMSSN
    QString cst, baseCalculo, aliquota, valor, reducaoBase, valorSt;
};

struct DadosDacte {
    // identificação
    QString chave, modelo, serie, numero, dataHoraEmissao, cfop, naturezaOperacao;
    QString modal, tipoServico, tipoCte, tipoEmissao, ambiente, globalizado;
    QString municipioInicio, ufInicio, municipioFim, ufFim;
    QString dataHoraContingencia, justificativaContingencia;
    // participantes; papelTomador: 0 remetente, 1 expedidor, 2 recebedor, 3 destinatário, 4 outro
    Participante emitente, remetente, expedidor, recebedor, destinatario, outroTomador;
    QString papelTomador;
    // valores e imposto
    QString valorTotal, valorReceber, valorTributos;
    QVector<Componente> componentes;
    Icms icms;
    // carga e documentos
    QString valorCarga, produtoPredominante, outrasCaracteristicas;
    QVector<Quantidade> quantidades;
    QVector<DocumentoOriginario> documentos;
    // observações, modal e suplementares
    QString observacoes;
    QStringList observacoesContribuinte, observacoesFisco;
    QString rntrc;
    QString qrCode;
    // autorização (só no cteProc)
    QString protocolo, dataHoraProtocolo, situacao, motivo;
    // cancelamento registrado (vem do banco, não do XML do CT-e)
    bool cancelado = false;

    const Participante& tomador() const;
    bool homologacao() const { return ambiente == QLatin1String("2"); }
    bool autorizado() const { return situacao == QLatin1String("100"); }
    bool contingencia() const { return !tipoEmissao.isEmpty() && tipoEmissao != QLatin1String("1"); }
};

// Lê o XML; falso e `erro` (em português, para o usuário) quando não é um CT-e legível.
bool leDacte(const QByteArray& xml, DadosDacte* dados, QString* erro);

// Junta a `dados` o protocolo de autorização que vier em `retorno` (cteProc ou
// resposta do fisco com protCTe), se for desta chave; falso quando não há.
bool juntaProtocolo(const QByteArray& retorno, DadosDacte* dados);

} // namespace dacte
