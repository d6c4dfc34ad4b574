#pragma once
// Percorre as linhas de um relatório, acompanha as chaves dos grupos, soma os
// acumuladores, quebra as páginas e produz o documento pronto.
#include "app/Funcoes.h"
#include "reports/engine/Documento.h"
#include "reports/engine/Relatorio.h"

#include <QDateTime>
#include <QHash>

namespace rel {

struct Execucao;

// O que um gancho ou uma expressão enxerga durante a preparação.
class Contexto {
public:
    explicit Contexto(Execucao& e) : m_e(&e) {}

    bool temLinha() const;
    int linha() const;                       // linha corrente da fonte corrente
    QVariant valor(const QString& coluna) const;
    double numero(const QString& coluna) const;
    QString texto(const QString& coluna) const;
    QDate data(const QString& coluna) const;
    QVariant valorPrincipal(const QString& coluna) const; // fonte principal, dentro de sub-detalhes
    int pagina() const;                      // número da página corrente (1...)
    QDateTime momento() const;               // quando o relatório foi preparado

    Fixo4 soma(const QString& nome) const;   // valor de um acumulador
    Fixo4& acumulador(const QString& nome);  // criado zerado a cada execução
    qint64& contador(const QString& nome);

    // Legendas e visibilidade por nome de elemento; valem até serem trocadas.
    void defineTexto(const QString& elemento, const QString& texto);
    void defineValor(const QString& elemento, const QVariant& valor); // formatado pela máscara
    void defineVisivel(const QString& elemento, bool visivel);
    void naoImprime();                       // só nesta vez, a banda não sai

private:
    Execucao* m_e;
};

// Prepara todas as páginas; `momento` vazio usa a data e hora atuais.
Documento prepara(const Relatorio& r, const QDateTime& momento = {});
// Relatórios encadeados num trabalho só, cada um começando em página nova e a
// numeração de páginas seguindo de um para o outro.
Documento preparaEncadeados(const QVector<const Relatorio*>& relatorios, const QDateTime& momento = {});

} // namespace rel
