#pragma once
// O que um gancho ou uma expressão de relatório enxerga durante a preparação
// das páginas: a linha corrente, os acumuladores e as legendas dos elementos.
#include "core/Funcoes.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace rel {

struct Execucao;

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

} // namespace rel
