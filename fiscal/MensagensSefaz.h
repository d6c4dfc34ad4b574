#pragma once
// Mensagens dos serviços do CT-e 4.00: envelope SOAP 1.2, pedidos (status,
// consulta, eventos), leitura das respostas e os XML de distribuição
// (cteProc, procEventoCTe). Sem rede e sem banco.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVector>

namespace fiscal {

inline const char* const kNamespaceSoap12 = "http://www.w3.org/2003/05/soap-envelope";

// "http://www.portalfiscal.inf.br/cte/wsdl/<servico>".
QByteArray namespaceWsdl(const QString& servico);

// Operação do serviço no WSDL ("cteRecepcao", "cteStatusServicoCT"...): o
// "action" do SOAP 1.2 e, com "Result", o elemento da resposta.
QString operacaoSoap(const QString& servico);

// Envelope com <cteDadosMsg> no corpo; `conteudo` é XML (sem declaração) ou texto (base64).
QByteArray envelopeSoap(const QString& servico, const QByteArray& conteudo);

// O primeiro elemento dentro do resultado do corpo do envelope (retCTe,
// retConsSitCTe...), sozinho e com o seu namespace; vazio se não há.
QByteArray respostaDoEnvelope(const QByteArray& envelope);

// O conteúdo de <cteDadosMsg> de um envelope (o que o serviço recebe); vazio se mal formado.
QByteArray dadosDoEnvelope(const QByteArray& envelope, QString* servicoNs = nullptr);

QByteArray compactaGzip(const QByteArray& dados);
QByteArray descompactaGzip(const QByteArray& gz);

// Sem a declaração "<?xml ...?>" (para embutir num XML maior).
QByteArray semDeclaracao(const QByteArray& xml);

// Primeiro elemento com este nome local (qualquer profundidade), sozinho e com namespace.
QByteArray elemento(const QByteArray& xml, const char* nome);
// Todos os elementos com este nome local.
QVector<QByteArray> elementos(const QByteArray& xml, const char* nome);
// Texto do elemento achado pelo caminho de nomes locais a partir da raiz
// ("retCTe/cStat", "protCTe/infProt/nProt"); vazio se não há.
QString valorXml(const QByteArray& xml, const QString& caminho);

// Pedidos.
QByteArray pedidoStatus(int ambiente, int codigoUf);
QByteArray pedidoConsulta(int ambiente, const QString& chave);

struct GrupoCorrecao {
    QString grupo;
    QString campo;
    QString valor;
    int item = 0;
};

struct DadosEvento {
    QString chave;
    int ambiente = 2;
    int orgao = 0;           // cOrgao: código da UF
    QString cnpj;
    QDateTime momento;       // com o fuso
    QString tipo;            // 110111, 110110
    int sequencia = 1;
    QString protocolo;       // cancelamento
    QString justificativa;   // cancelamento
    QVector<GrupoCorrecao> correcoes; // carta de correção
};

// eventoCTe sem assinatura (infEvento com Id).
QByteArray pedidoEvento(const DadosEvento& e);

// Respostas lidas.
struct RespostaLida {
    bool lida = false;     // havia um retorno conhecido com cStat
    int cStat = 0;         // do retorno
    QString motivo;
    QByteArray retorno;    // o retorno inteiro
    QByteArray protocolo;  // protCTe (ou retEventoCTe), sozinho
    int cStatProt = 0;     // do protCTe/infEvento, quando há
    QString motivoProt;
    QString nProt;
    QString chave;
    QString recebimento;   // dhRecbto / dhRegEvento
    QVector<QByteArray> eventos; // procEventoCTe (consulta)
};
RespostaLida leResposta(const QByteArray& retorno);

// cteProc: o CTe assinado como está mais o protCTe.
QByteArray montaCteProc(const QByteArray& cteAssinado, const QByteArray& protCTe);
// procEventoCTe: o evento assinado e o retEventoCTe.
QByteArray montaProcEvento(const QByteArray& eventoAssinado, const QByteArray& retEvento);

// Chave citada no motivo da duplicidade ("[chCTe:...]"); vazia quando não há.
QString chaveNoMotivo(const QString& motivo);

// A mesma chave com outro tipo de emissão (e o dígito refeito).
QString chaveComTipoEmissao(const QString& chave, int tipoEmissao);

// Refaz o CT-e assinado para a contingência: tpEmis, chave, cDV, Id, dhCont,
// xJust e o QR-Code; a assinatura antiga sai (quem chama assina de novo).
QByteArray cteEmContingencia(const QByteArray& cteAssinado, int tipoEmissao, const QDateTime& entrada,
                             const QString& justificativa, QString* novaChave);

} // namespace fiscal
