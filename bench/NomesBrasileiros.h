#pragma once
// Nomes, endereços e documentos com cara de cadastro brasileiro, sorteados
// de listas fixas (CNPJ e CPF com dígitos verificadores válidos). Cada função
// faz seus sorteios em ordem fixa: argumentos de uma mesma chamada ou operandos
// de um mesmo "+" não têm ordem de avaliação garantida.
#include "bench/Aleatorio.h"

#include <QString>

namespace Nomes {

QString pessoa(Aleatorio& a);              // "João Carlos Pereira"
QString sobrenome(Aleatorio& a);
QString razaoSocial(Aleatorio& a);         // "Laticínios Santa Clara Ltda"
QString transportadora(Aleatorio& a);      // "Transportes Oliveira Ltda"
QString fantasia(const QString& razao);
QString logradouro(Aleatorio& a);          // "Rua Sete de Setembro"
QString logradouroComNumero(Aleatorio& a); // "Rua Sete de Setembro, 123"
QString bairro(Aleatorio& a);
QString email(const QString& nome, Aleatorio& a);

QString cnpj(Aleatorio& a);                // "99.999.999/9999-99"
QString cpf(Aleatorio& a);                 // "999.999.999-99"
QString inscricaoEstadual(Aleatorio& a);   // "999/9999999"
QString telefone(const QString& uf, Aleatorio& a);   // "(99)9999-9999"
QString cep(const QString& uf, Aleatorio& a);        // "99999-999"
QString cepPontuado(const QString& uf, Aleatorio& a); // "99.999-999"
QString placa(Aleatorio& a);               // "ABC-1234"

}
