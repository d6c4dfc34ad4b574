#pragma once
// Regras de preenchimento da ficha do conhecimento: pela rota (ao sair do
// campo e pela busca de rotas), recálculo do total e do ICMS, e a ficha de um
// conhecimento gerado por rota.
#include "operations/FichaConhecimento.h"

#include <QDate>
#include <QHash>
#include <QVariant>
#include <functional>
#include <optional>

namespace conhecimento {

// Uma linha lida do banco, colunas em maiúsculas.
using Registro = QHash<QString, QVariant>;
using BuscaCliente = std::function<std::optional<Registro>(const QVariant& idCliente)>;

// Leituras por código, com parâmetro ligado; sem valor quando não existe.
std::optional<Registro> leRota(const QVariant& idRota);
std::optional<Registro> leCliente(const QVariant& idCliente);

// Campo recusado por uma regra: mensagem e chave do campo para o foco.
struct Recusa {
    QString mensagem;
    QString campo;
};

// Saída do campo rota. Sem rota (não cadastrada) segue do passo do ICMS em
// diante com observação e tipo de frete vazios.
void preencheDaRota(Ficha& f, const std::optional<Registro>& rota, const BuscaCliente& cliente);

// Rota escolhida na busca de rotas.
void preencheDaBuscaRotas(Ficha& f, const Registro& rota, const BuscaCliente& cliente);

// Saída de frete valor, sec/cat, despacho, pedágio ou outros. Com alíquota o
// ICMS acompanha o novo total. Nada muda quando há recusa.
std::optional<Recusa> recalculaTotal(Ficha& f);

// Saída da alíquota: primeiro o total por dentro com a nova alíquota, depois
// o ICMS sobre ele. Alíquota vazia volta à soma sem ICMS, com o aviso de
// isenção (uma vez só). Nada muda quando há recusa.
std::optional<Recusa> recalculaIcms(Ficha& f);

// Linha da lista de conhecimentos gerados por rota.
struct ConhecimentoGerado {
    int rota = 0;
    QString origem, destino;
    double frete = 0, pedagio = 0, total = 0, quantidade = 0;
    // razão, endereço, cidade, UF, CNPJ, inscrição
    QStringList remetente, destinatario;
    QString icms;
    QString natureza;
    QString notaFiscal = QStringLiteral("DIVERSAS");
    QString emitir = QStringLiteral("S");
    QString obs6 = QStringLiteral("5352");
    QString obs1;
};

// Ficha de um conhecimento gerado, pronta para conferir e imprimir.
Ficha fichaDoGerado(const ConhecimentoGerado& g, const std::optional<Registro>& rota, const BuscaCliente& cliente,
                    const QDate& hoje, const QString& periodo1, const QString& periodo2);

} // namespace conhecimento
