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
    int anexa();                     // linha nova com todas as células nulas
    int anexa(Valores valores);
    void define(int linha, const QString& coluna, const QVariant& valor);
    // Crescente, sem distinção de caixa, estável; nulos antes dos demais.
    void ordena(const QStringList& colunas);

    QStringList colunas() const override;
    int linhas() const override { return int(m_ordem.size()); }
    QVariant valor(int linha, int coluna) const override;
    using FonteDados::valor;
    int indiceColuna(const QString& nome) const override;

private:
    // Cada célula em 8 bytes, por coluna: número inteiro, bits do real, dia
    // juliano, milissegundos, ou a posição do texto na lista de textos, onde
    // cada texto repetido (nome, placa, cidade) entra uma vez só. Relatórios
    // de anos inteiros cabem assim numa fração da memória de um QVariant por célula.
    qint64 codifica(int coluna, const QVariant& valor);
    QVariant decodifica(int coluna, qint64 celula) const;
    int comparaCelulas(int coluna, qint64 a, qint64 b) const;

    QVector<Coluna> m_colunas;
    // Nome como foi declarado -> posição: o preenchimento procura a coluna a cada valor.
    QHash<QString, int> m_indices;
    QVector<QVector<qint64>> m_celulas; // por coluna, na ordem em que as linhas foram anexadas
    QVector<int> m_ordem;               // linha na ordem atual -> posição nas colunas
    QVector<QString> m_textos;
    QHash<QString, qint64> m_posicaoTexto;
};
