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
    bool vazia() const { return m_linhas.isEmpty(); }
    int anexa();                     // linha nova com todas as células nulas
    int anexa(Valores valores);
    void define(int linha, const QString& coluna, const QVariant& valor);
    // Crescente, sem distinção de caixa, estável; nulos antes dos demais.
    void ordena(const QStringList& colunas);

    QStringList colunas() const override;
    int linhas() const override { return int(m_linhas.size()); }
    QVariant valor(int linha, int coluna) const override;
    using FonteDados::valor;
    int indiceColuna(const QString& nome) const override;

private:
    QVariant converte(int coluna, const QVariant& valor) const;

    QVector<Coluna> m_colunas;
    // Nome como foi declarado -> posição: o preenchimento procura a coluna a cada valor.
    QHash<QString, int> m_indices;
    QVector<QVector<QVariant>> m_linhas;
};
