#pragma once
// Fontes dos relatórios lidas dos arquivos TrueType: glifo e avanço de cada
// caractere tirados do mesmo arquivo pela prévia, pela impressora e pelo PDF,
// para que o texto caia no mesmo lugar em todos os destinos. Caracteres que a
// fonte do relatório não tem vêm da primeira fonte substituta que os tenha.
#include "reports/engine/Documento.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

struct hb_face_t;
struct hb_font_t;

namespace rel {

// Um arquivo de fonte aberto. Medidas em "em" (1,0 = tamanho da fonte).
class FaceFonte {
public:
    ~FaceFonte();
    // Nula quando o arquivo não existe ou não é uma fonte.
    static std::unique_ptr<FaceFonte> abre(const QString& arquivo);

    const QString& arquivo() const { return m_arquivo; }
    const QByteArray& dados() const { return m_dados; }
    hb_face_t* face() const { return m_face; }
    // 0 quando a fonte não tem o caractere.
    quint32 glifo(char32_t c);
    double avanco(quint32 glifo);
    int unidadesPorEm() const { return m_upem; }
    double ascendente() const { return m_ascendente; }   // acima da linha de base, positivo
    double descendente() const { return m_descendente; } // abaixo da linha de base, positivo
    double alturaMaiusculas() const { return m_maiusculas; }
    double anguloItalico() const { return m_italico; }
    double posicaoSublinhado() const { return m_posSublinhado; } // abaixo da base, positivo
    double espessuraSublinhado() const { return m_espSublinhado; }
    const double* caixa() const { return m_caixa; } // xMin, yMin, xMax, yMax
    QByteArray nomePostScript() const { return m_nomePs; }

private:
    FaceFonte() = default;
    QString m_arquivo;
    QByteArray m_dados;
    hb_face_t* m_face = nullptr;
    hb_font_t* m_fonte = nullptr;
    int m_upem = 1000;
    double m_ascendente = 0.9, m_descendente = 0.2, m_maiusculas = 0.7, m_italico = 0;
    double m_posSublinhado = 0.1, m_espSublinhado = 0.05;
    double m_caixa[4] = {0, -0.2, 1, 0.9};
    QByteArray m_nomePs;
    std::vector<qint32> m_glifosBmp; // -1: ainda não consultado
    std::vector<float> m_avancos;    // -1: ainda não consultado
};

// A fonte de um estilo (negrito/itálico) e suas substitutas, em ordem.
struct FamiliaFonte {
    std::vector<FaceFonte*> faces; // [0] é a fonte do relatório
};

// Família do estilo pedido; as faces duram o programa inteiro.
FamiliaFonte& familiaDoEstilo(bool negrito, bool italico);

// Texto de uma primitiva já disposto: glifos, de que face cada um vem, onde
// começa e onde fica a linha de base, em milímetros a partir do papel.
struct TextoDisposto {
    std::vector<quint32> glifos;
    std::vector<char32_t> letras;   // caractere de cada glifo
    std::vector<unsigned char> faces; // índice em FamiliaFonte::faces
    std::vector<double> avancos;    // mm
    double x = 0, base = 0, largura = 0, tamanhoMm = 0;
    FamiliaFonte* familia = nullptr;
};

// Dispõe `t` no seu retângulo: alinhamento, centro vertical e, no texto que
// passa da largura (mais meio milímetro), o corte com "…" quando está à
// esquerda, ou a letra menor (até a metade) quando está à direita ou ao centro.
void dispoeTexto(const Primitiva& t, TextoDisposto& saida);

} // namespace rel
