#pragma once
// Linhas produzidas aos poucos, um bloco de cada vez (a seção de um veículo,
// por exemplo), à medida que o relatório as pede: só o bloco corrente e o
// anterior ficam na memória, seja qual for o período. Uma volta ao começo
// (a contagem de páginas antes da impressão) recomeça a produção do zero.
#include "reports/engine/TabelaTrabalho.h"

#include <functional>

class FonteEmBlocos : public FonteDados {
public:
    // Anexa ao bloco (vazio, com as colunas do modelo) as linhas seguintes.
    // Falso quando depois destas não vem mais nenhuma; com `erro` preenchido,
    // a leitura falhou.
    using Produtor = std::function<bool(TabelaTrabalho& bloco, QString* erro)>;
    // Produtor novo, do começo das linhas; nulo com `erro` quando não abriu.
    using Inicio = std::function<Produtor(QString* erro)>;

    FonteEmBlocos() = default;
    FonteEmBlocos(const TabelaTrabalho& modelo, Inicio inicio);

    QStringList colunas() const override { return m_atual.colunas(); }
    int linhas() const override { return m_inicioAtual + m_atual.linhas(); }
    QVariant valor(int linha, int coluna) const override;
    using FonteDados::valor;
    int indiceColuna(const QString& nome) const override { return m_atual.indiceColuna(nome); }
    bool temLinha(int linha) const override;
    QString erro() const override { return m_erro; }

private:
    void recomeca() const;
    void avancaBloco() const;

    Inicio m_inicio;
    mutable Produtor m_produtor;
    mutable TabelaTrabalho m_anterior, m_atual;
    mutable int m_inicioAnterior = 0, m_inicioAtual = 0;
    mutable bool m_comecou = false, m_acabou = false;
    mutable QString m_erro;
};
