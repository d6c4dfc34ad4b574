#pragma once
// Páginas prontas guardadas em forma compacta (binária e comprimida), para a
// prévia de um relatório de milhares de páginas não ocupar a memória de todas
// elas montadas; cada página volta inteira, igual, quando é pedida.
#include "reports/engine/Documento.h"

#include <QByteArray>
#include <QVector>

namespace rel {

class PaginasGuardadas {
public:
    void guarda(const Pagina& pagina);
    int tamanho() const { return int(m_paginas.size()); }
    bool vazia() const { return m_paginas.isEmpty(); }
    Pagina pagina(int indice) const;
    QSizeF papel(int indice) const { return m_papeis.value(indice); }

private:
    QVector<QByteArray> m_paginas;
    QVector<QSizeF> m_papeis;
};

} // namespace rel
