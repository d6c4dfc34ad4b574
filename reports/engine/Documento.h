#pragma once
// Páginas prontas de um relatório: o que o pré-renderizador produz e o que a
// prévia, a impressora, o PDF e a planilha consomem. Medidas em milímetros, a
// partir do canto superior esquerdo do papel.
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <QVector>

namespace rel {

enum class Alinha { Esquerda, Centro, Direita };

struct Fonte {
    double pontos = 8;
    bool negrito = false;
    bool italico = false;
    bool sublinhado = false;
    friend bool operator==(const Fonte& a, const Fonte& b)
    {
        return a.pontos == b.pontos && a.negrito == b.negrito && a.italico == b.italico
            && a.sublinhado == b.sublinhado;
    }
};

struct Primitiva {
    // Imagem: figura pronta e opaca (código de barras, QR, marca d'água)
    // esticada no retângulo, sem suavização; cada ponto da imagem vira um bloco
    // nítido em qualquer destino. As primitivas são pintadas na ordem da lista.
    enum class Tipo { Texto, Linha, Retangulo, Imagem };
    Tipo tipo = Tipo::Texto;
    QRectF retangulo;          // linha: do canto superior esquerdo ao inferior direito
    QString texto;
    Fonte fonte;
    Alinha alinha = Alinha::Esquerda;
    double espessura = 0.2;    // traço de linhas e retângulos; 0 num retângulo preenchido: sem borda
    QRgb cor = 0xff000000;     // texto e traço
    QRgb fundo = 0;            // preenchimento do retângulo; transparente: nenhum
    QImage imagem;             // esticada no retângulo
    friend bool operator==(const Primitiva& a, const Primitiva& b)
    {
        return a.tipo == b.tipo && a.retangulo == b.retangulo && a.texto == b.texto
            && a.fonte == b.fonte && a.alinha == b.alinha && a.espessura == b.espessura
            && a.cor == b.cor && a.fundo == b.fundo && a.imagem == b.imagem;
    }
};

struct Pagina {
    QSizeF papel{210, 297};
    QVector<Primitiva> itens;
    friend bool operator==(const Pagina& a, const Pagina& b)
    {
        return a.papel == b.papel && a.itens == b.itens;
    }

    // Textos na ordem em que foram postos na página.
    QStringList textos() const
    {
        QStringList t;
        for (const Primitiva& p : itens)
            if (p.tipo == Primitiva::Tipo::Texto)
                t << p.texto;
        return t;
    }
};

// Uma célula da planilha: o valor com seu tipo (texto, número, data) e, nos
// números, a máscara de exibição do relatório.
struct Celula {
    double x = 0;              // posição na página: decide a coluna da planilha
    double largura = 0;
    QVariant valor;
    QString mascara;
    bool negrito = false;
    Alinha alinha = Alinha::Esquerda;
};

// Uma linha impressa, na ordem das células por posição.
struct LinhaImpressa {
    QVector<Celula> celulas;
};

struct Documento {
    QString titulo;
    QSizeF papel{210, 297};
    bool paisagem = false;
    bool permitePlanilha = false;
    bool permitePdf = true;
    QVector<Pagina> paginas;
    QVector<LinhaImpressa> linhas;
};

} // namespace rel
