#pragma once
// Conversão de um valor lido da tabela antiga para o tipo da coluna de
// destino, sem passar pela localização da máquina: números e datas seguem
// tipados; textos são lidos em pt-BR e, onde a cópia exige conversão, um
// separador de milhar é recusado.
#include "schema/DefinicaoTabelas.h"

#include <QString>
#include <QVariant>

namespace Importacao {

struct Convertido {
    QVariant valor;
    bool cortado = false;   // texto cortado à largura da coluna
    QString erro;           // vazio quando converteu
};

// Texto de um valor como a edição anterior o mostrava: números sem milhar e com
// vírgula decimal (sem notação científica), datas dd/mm/aaaa, lógicos "True"/"False".
QString textoOrigem(const QVariant& valor);

// Número em pt-BR sem separador de milhar ("1234,56", "-12"). Falso se não for.
bool leNumeroEstrito(const QString& texto, double* numero);

// Converte para a coluna; texto maior que a largura é cortado por caracteres.
Convertido converte(const QVariant& origem, const CampoDef& destino);

// Corta pela largura em caracteres, sem separar um par substituto.
QString cortaTexto(const QString& texto, int largura, bool* cortado);

}
