#pragma once
// Páginas de código das tabelas antigas (437, 850 e 1252) para texto.
#include <QByteArray>
#include <QString>

namespace PaginasCodigo {

// Verdadeiro para as páginas que sabemos decodificar.
bool suportada(int pagina);
// Decodifica `tamanho` bytes de `dados` na página dada (suportada).
QString decodifica(const char* dados, int tamanho, int pagina);
inline QString decodifica(const QByteArray& b, int pagina) { return decodifica(b.constData(), int(b.size()), pagina); }

}
