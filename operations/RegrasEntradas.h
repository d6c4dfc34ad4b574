#pragma once
// Regras dos lançamentos de entradas, sem tela: mês/ano pela data, valor pago
// padrão, nome da situação e as colunas copiadas na duplicação.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace Entradas {

// "mm/aaaa" da data; vazio quando a data não vale.
QString mesAno(const QDate& data);

// Valor pago depois de digitado o valor: o próprio valor quando o pago está
// vazio ou zerado; senão o pago fica como está.
QVariant valorPagoPadrao(const QVariant& valor, const QVariant& valorPago);

// "Atrasado", "Perdido", "Efetivado" para A, P, E; dois espaços para o resto.
QString textoSituacao(const QVariant& situacao);

// Colunas que a duplicação copia (o tipo de carga fica para o usuário escolher).
const QStringList& colunasDuplicadas();

}
