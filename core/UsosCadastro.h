#pragma once
// Contagem dos usos de uma linha de cadastro nas tabelas que guardam sua chave
// (schema/UsosChaves): a exclusão só segue quando não há nenhum.
#include <QString>
#include <QVariant>

struct UsosLinha {
    bool lido = false; // falso: a contagem falhou (erro em `erro`); não se exclui
    QString erro;
    QString texto;     // "usado em 2 viagens, 2 conhecimentos e 1 acerto"; vazio quando livre
    bool emUso() const { return !lido || !texto.isEmpty(); }
};

UsosLinha contaUsos(const QString& tabela, const QVariant& chave);
