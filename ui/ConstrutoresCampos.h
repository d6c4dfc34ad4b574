#pragma once
// Atalhos para declarar campos e colunas de lista das telas de cadastro.
#include "ui/DeclaracaoCadastro.h"

inline CampoTela campo(const QString& coluna, const QString& rotulo = QString(), bool novaLinha = true, int largura = 0)
{
    CampoTela c;
    c.coluna = coluna;
    c.rotulo = rotulo;
    c.novaLinha = novaLinha;
    c.largura = largura;
    return c;
}

inline CampoTela memo(const QString& coluna, const QString& rotulo = QStringLiteral("Observações"))
{
    CampoTela c = campo(coluna, rotulo);
    c.tipo = TipoEditor::Memo;
    return c;
}

inline CampoTela opcoes(const QString& coluna, const QString& rotulo, QVector<QPair<QString, QString>> escolhas,
                        bool novaLinha = true)
{
    CampoTela c = campo(coluna, rotulo, novaLinha);
    c.tipo = TipoEditor::Opcoes;
    c.opcoes = std::move(escolhas);
    return c;
}

// Lista de textos gravados como aparecem; aceitaTexto também deixa digitar outro.
inline CampoTela lista(const QString& coluna, const QString& rotulo, const QStringList& itens, int largura = 0,
                       bool novaLinha = true, bool aceitaTexto = true)
{
    CampoTela c = campo(coluna, rotulo, novaLinha, largura);
    c.tipo = TipoEditor::Lista;
    c.aceitaTexto = aceitaTexto;
    for (const QString& i : itens)
        c.opcoes.append({i, i});
    return c;
}

inline ColunaLista col(const QString& coluna, const QString& titulo, int largura = 0)
{
    return ColunaLista{coluna, titulo, largura};
}

// Campo com a chave de outro cadastro e o nome ao lado (diálogo de seleção).
inline CampoTela pesquisa(const QString& coluna, const QString& rotulo, DeclaracaoPesquisa declaracao,
                          bool novaLinha = true)
{
    CampoTela c = campo(coluna, rotulo, novaLinha);
    c.tipo = TipoEditor::Pesquisa;
    c.pesquisa = std::move(declaracao);
    return c;
}
