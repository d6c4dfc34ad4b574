/*
 * Stores each finished page as a compressed binary blob, and keeps the paper size alongside it so
 * papel() can answer without unpacking. guarda writes the item count and then each primitive;
 * pagina reads them back in the same order.
 */
#include "reports/engine/PaginasGuardadas.h"

#include <QDataStream>
#include <QIODevice>

namespace rel {
namespace {
// Nível 1: o que a compressão ganha a mais nos níveis altos não paga o tempo
// a cada página que chega.
constexpr int kCompressao = 1;

// Bit flags packed into one byte: the three font styles, plus whether an image follows the fixed
// fields.
enum Marca : quint8 { Negrito = 1, Italico = 2, Sublinhado = 4, ComImagem = 8 };

void escreve(QDataStream& s, const Primitiva& p)
{
    quint8 marcas = (p.fonte.negrito ? Negrito : 0) | (p.fonte.italico ? Italico : 0)
        | (p.fonte.sublinhado ? Sublinhado : 0) | (p.imagem.isNull() ? 0 : ComImagem);
    s << quint8(p.tipo) << quint8(p.alinha) << marcas << p.retangulo << p.texto.toUtf8() << p.fonte.pontos
      << p.espessura << quint32(p.cor) << quint32(p.fundo);
    if (!p.imagem.isNull())
        s << p.imagem;
}

Primitiva le(QDataStream& s)
{
    Primitiva p;
    quint8 tipo = 0, alinha = 0, marcas = 0;
    QByteArray texto;
    quint32 cor = 0, fundo = 0;
    // Fields are read in exactly the order escreve writes them, and the text comes back from
    // UTF-8.
    s >> tipo >> alinha >> marcas >> p.retangulo >> texto >> p.fonte.pontos >> p.espessura >> cor >> fundo;
    p.tipo = Primitiva::Tipo(tipo);
    p.alinha = Alinha(alinha);
    p.texto = QString::fromUtf8(texto);
    p.fonte.negrito = marcas & Negrito;
    p.fonte.italico = marcas & Italico;
    p.fonte.sublinhado = marcas & Sublinhado;
    p.cor = cor;
    p.fundo = fundo;
    // The image is read only when the flag says one was written, which keeps the stream aligned
    // for the next primitive.
    if (marcas & ComImagem)
        s >> p.imagem;
    return p;
}
}

void PaginasGuardadas::guarda(const Pagina& pagina)
{
    QByteArray bytes;
    {
        QDataStream s(&bytes, QIODevice::WriteOnly);
        // Writing and reading both pin the same stream version, so the binary layout matches on
        // both sides.
        s.setVersion(QDataStream::Qt_6_4);
        s << quint32(pagina.itens.size());
        for (const Primitiva& p : pagina.itens)
            escreve(s, p);
    }
    QByteArray compacta = qCompress(bytes, kCompressao);
    compacta.squeeze(); // qCompress deixa reservado o tamanho da página inteira
    m_paginas << compacta;
    m_papeis << pagina.papel;
}

Pagina PaginasGuardadas::pagina(int indice) const
{
    Pagina p;
    // An index out of range returns an empty page with a default paper size.
    if (indice < 0 || indice >= m_paginas.size())
        return p;
    p.papel = m_papeis[indice];
    const QByteArray bytes = qUncompress(m_paginas[indice]);
    QDataStream s(bytes);
    s.setVersion(QDataStream::Qt_6_4);
    quint32 n = 0;
    s >> n;
    p.itens.reserve(qsizetype(n));
    // Reading stops at the first stream error, so damaged data yields a shorter page instead of
    // made-up items.
    for (quint32 i = 0; i < n && s.status() == QDataStream::Ok; ++i)
        p.itens << le(s);
    return p;
}

} // namespace rel
