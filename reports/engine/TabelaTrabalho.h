#pragma once
// Tabela de trabalho em memória dos relatórios: colunas tipadas, sem banco por
// trás. Cada execução a esvazia, preenche, ordena e entrega ao relatório.
#include "reports/engine/FonteDados.h"
#include "schema/DefinicaoTabelas.h"

#include <QHash>

#include <initializer_list>
#include <utility>

class TabelaTrabalho : public FonteDados {
public:
    struct Coluna {
        QString nome;
        TipoCampo tipo = TipoCampo::Texto;
    };
    using Valores = std::initializer_list<std::pair<QString, QVariant>>;

    TabelaTrabalho() = default;
    TabelaTrabalho(std::initializer_list<Coluna> colunas);
    void adicionaColuna(const QString& nome, TipoCampo tipo);

    void esvazia();
    bool vazia() const { return m_ordem.isEmpty(); }
    // Espaço para `linhas` linhas de uma vez, sem as sobras do crescimento aos poucos.
    void reserva(int linhas);
    int anexa();                     // linha nova com todas as células nulas
    int anexa(Valores valores);
    int anexaNulas(int n);           // `n` linhas novas, todas nulas; devolve a primeira
    void define(int linha, const QString& coluna, const QVariant& valor);
    // Pela posição de indiceColuna(); os tipados (cada um só na coluna do seu
    // tipo: Real, inteira, de texto) dispensam o QVariant de quem preenche
    // dezenas de milhares de linhas.
    void define(int linha, int coluna, const QVariant& valor);
    void defineNumero(int linha, int coluna, double valor);
    void defineInteiro(int linha, int coluna, qint64 valor);
    void defineTexto(int linha, int coluna, const QString& valor);
    // Crescente, sem distinção de caixa, estável; nulos antes dos demais.
    void ordena(const QStringList& colunas);

    QStringList colunas() const override;
    int linhas() const override { return int(m_ordem.size()); }
    QVariant valor(int linha, int coluna) const override;
    using FonteDados::valor;
    int indiceColuna(const QString& nome) const override;

private:
    // Cada célula como número, por coluna: inteiro, bits do real, dia juliano,
    // milissegundos, ou a posição do texto na lista de textos, onde cada texto
    // repetido (nome, placa, cidade) entra uma vez só. Textos e datas cabem em
    // 4 bytes, o resto em 8. Relatórios de anos inteiros cabem assim numa
    // fração da memória de um QVariant por célula.
    class Celulas {
    public:
        explicit Celulas(bool curtas = false) : m_curtas(curtas) {}
        qint64 operator[](qsizetype i) const { return m_curtas ? qint64(m_4[i]) : m_8[i]; }
        void define(qsizetype i, qint64 v);
        void anexa(qint64 v, qsizetype vezes = 1);
        void reserva(qsizetype n);
        void esvazia();

    private:
        bool m_curtas;
        QVector<qint32> m_4;
        QVector<qint64> m_8;
    };

    qint64 codifica(int coluna, const QVariant& valor);
    qint64 posicaoDoTexto(const QString& texto);
    bool celulaValida(int linha, int coluna) const
    {
        return coluna >= 0 && coluna < m_colunas.size() && linha >= 0 && linha < m_ordem.size();
    }
    QVariant decodifica(int coluna, qint64 celula) const;
    int comparaCelulas(int coluna, qint64 a, qint64 b) const;

    QVector<Coluna> m_colunas;
    // Nome como foi declarado -> posição: o preenchimento procura a coluna a cada valor.
    QHash<QString, int> m_indices;
    QVector<Celulas> m_celulas;         // por coluna, na ordem em que as linhas foram anexadas
    QVector<int> m_ordem;               // linha na ordem atual -> posição nas colunas
    QVector<QString> m_textos;
    QHash<QString, qint64> m_posicaoTexto;
};
