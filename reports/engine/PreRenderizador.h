#pragma once
// Percorre as linhas de um relatório, acompanha as chaves dos grupos, soma os
// acumuladores, quebra as páginas e produz o documento pronto.
#include "reports/engine/Documento.h"
#include "reports/engine/Relatorio.h"

#include <QDateTime>

namespace rel {

// Recebe as páginas prontas uma a uma, na ordem, assim que cada uma fecha.
class ReceptorPaginas {
public:
    virtual ~ReceptorPaginas() = default;
    virtual void recebe(Pagina&& pagina) = 0;
    // Verdadeiro para parar no meio (a prévia fechada antes do fim).
    virtual bool interrompe() const { return false; }
};

// Só conta as páginas, sem guardar nenhuma.
class ContaPaginas : public ReceptorPaginas {
public:
    void recebe(Pagina&&) override { ++paginas; }
    int paginas = 0;
};

// Título, papel e permissões do documento dos relatórios, ainda sem páginas.
Documento documentoVazio(const QVector<const Relatorio*>& relatorios);
// Percorre os relatórios entregando cada página ao `receptor` assim que ela
// fecha: só a página em montagem fica na memória. As linhas da planilha vão a
// `linhas` quando não é nula. Devolve o número de páginas.
int preparaEmFluxo(const QVector<const Relatorio*>& relatorios, ReceptorPaginas& receptor,
    QVector<LinhaImpressa>* linhas = nullptr, const QDateTime& momento = {});

// Por que as linhas de algum dos relatórios pararam antes do fim (a conexão
// caiu no meio da leitura, por exemplo); vazio quando todas foram lidas. As
// páginas preparadas nesse caso estão incompletas e não valem como relatório.
QString erroDasFontes(const QVector<const Relatorio*>& relatorios);

// Prepara todas as páginas; `momento` vazio usa a data e hora atuais.
Documento prepara(const Relatorio& r, const QDateTime& momento = {});
// Relatórios encadeados num trabalho só, cada um começando em página nova e a
// numeração de páginas seguindo de um para o outro. As linhas da planilha só
// são juntadas quando o primeiro relatório oferece planilha ou `sempreComLinhas`.
Documento preparaEncadeados(const QVector<const Relatorio*>& relatorios, const QDateTime& momento = {},
    bool sempreComLinhas = false);

} // namespace rel
