#pragma once
// Linhas da cópia local guardadas por coluna, cada uma com o tipo da sua
// definição: números, datas e horas em vetores, textos em UTF-8 num buffer por
// coluna, uma marca de nulo por célula. O QVariant só é montado quando alguém
// pede o valor; ordenação e localização trabalham sobre as colunas tipadas.
#include "schema/DefinicaoTabelas.h"

#include <QByteArray>
#include <QVariant>
#include <QVector>
#include <cstdint>
#include <vector>

class ColunasDados {
public:
    void define(const TabelaDef* def);
    void limpa();
    void reserva(int linhas);

    int linhas() const { return m_linhas; }
    int colunas() const { return int(m_colunas.size()); }
    // Nova linha, toda nula; devolve o índice físico.
    int acrescenta();

    bool nulo(int linha, int coluna) const { return m_colunas[size_t(coluna)].nulo[size_t(linha)] != 0; }
    QVariant valor(int linha, int coluna) const;
    QVector<QVariant> linha(int linha) const;
    // Converte para o tipo da coluna (o valor já vem normalizado da edição).
    void defineValor(int linha, int coluna, const QVariant& valor);
    void defineLinha(int linha, const QVector<QVariant>& valores);
    // Texto de uma célula como veio do cliente MariaDB; p nulo é NULL.
    void defineBruto(int linha, int coluna, const char* p, unsigned long n);

    bool ehTexto(int coluna) const;
    // Texto de uma célula de coluna de texto, sem montar QVariant.
    QString texto(int linha, int coluna) const;
    const char* bytesTexto(int linha, int coluna, int* tamanho) const;
    // Comparação pelo valor guardado (bytes, para textos), nulos primeiro.
    int comparaGuardados(int a, int b, int coluna) const;

    // Memória ocupada pelos dados (para as medidas).
    qint64 bytesOcupados() const;

private:
    struct Coluna {
        TipoCampo tipo = TipoCampo::Texto;
        std::vector<uint8_t> nulo;
        std::vector<int64_t> inteiros; // inteiros, dias julianos, milissegundos
        std::vector<double> reais;
        std::vector<uint32_t> inicio, tamanho; // textos: posição no buffer
        QByteArray buffer;
    };
    static bool guardaTexto(TipoCampo t);
    static bool guardaReal(TipoCampo t) { return t == TipoCampo::Real; }
    void guardaTextoEm(Coluna& c, int linha, const char* p, qsizetype n);

    const TabelaDef* m_def = nullptr;
    std::vector<Coluna> m_colunas;
    int m_linhas = 0;
};
