#pragma once
// O conhecimento impresso no formulário pré-impresso da matricial: só os dados
// variáveis, cada um na sua linha e coluna do formulário.
#include "operations/FichaConhecimento.h"

#include <QString>
#include <QVector>
#include <optional>

class TPrintFast;

namespace conhecimento {

struct ItemFormulario {
    int coluna = 0;
    QString texto;
};
// Uma linha do formulário: os itens na ordem; o último encerra a linha.
using LinhaFormulario = QVector<ItemFormulario>;

struct OpcoesFormulario {
    bool modoGerado = false;
    // Falso quando a rota existe e não imprime o pedágio no conhecimento.
    bool imprimePedagio = true;
};

// As 34 linhas do formulário. Sem valor quando um valor a formatar não é
// número (texto inválido em *invalido); nada é impresso nesse caso.
std::optional<QVector<LinhaFormulario>> linhasFormulario(const Ficha& f, const OpcoesFormulario& opcoes,
                                                         QString* invalido = nullptr);

// Ajusta a impressora (Epson 9 agulhas, condensado, 160 colunas, 64 linhas,
// sem cabeçalho), imprime as linhas e encerra o trabalho sempre, voltando o
// cabeçalho de página. Falso quando o trabalho não começou ou falhou.
bool imprimeFormulario(TPrintFast& pf, const QVector<LinhaFormulario>& linhas, bool previa = true);

} // namespace conhecimento
