#pragma once
// Percorre as linhas de um relatório, acompanha as chaves dos grupos, soma os
// acumuladores, quebra as páginas e produz o documento pronto.
#include "reports/engine/Documento.h"
#include "reports/engine/Relatorio.h"

#include <QDateTime>

namespace rel {

// Prepara todas as páginas; `momento` vazio usa a data e hora atuais.
Documento prepara(const Relatorio& r, const QDateTime& momento = {});
// Relatórios encadeados num trabalho só, cada um começando em página nova e a
// numeração de páginas seguindo de um para o outro.
Documento preparaEncadeados(const QVector<const Relatorio*>& relatorios, const QDateTime& momento = {});

} // namespace rel
