#pragma once
// Pasta de tabelas antigas para os testes e o benchmark: cada arquivo tem os
// campos que a importação lê, com o tipo Paradox que a edição anterior usava
// (números em ponto flutuante, textos de largura fixa, datas, memos; os
// valores em texto dos conhecimentos e os indicadores "True" dos lançamentos).
#include "legacy_import/MapeamentosImportacao.h"
#include "schema/DefinicaoTabelas.h"
#include "tests/legacy_import/EscritorParadox.h"

#include <QDir>
#include <QVariantMap>

namespace PastaLegado {

using EscritorParadox::Campo;

inline Campo campoPara(const QString& nome, const CampoDef* destino, Importacao::Regra regra)
{
    using Importacao::Regra;
    const QByteArray n = nome.toLatin1();
    if (regra == Regra::SemMilhar || regra == Regra::PesoOuZero || regra == Regra::ValorMerc
        || regra == Regra::FlagTrue || regra == Regra::Juntas || regra == Regra::Placa2)
        return {nome, pxfAlpha, 40};
    if (regra == Regra::TextoRtf)
        return {nome, pxfMemoBLOb, 20};
    if (!destino)
        return {nome, pxfNumber, 8};
    switch (destino->tipo) {
    case TipoCampo::Inteiro: case TipoCampo::Inteiro64: case TipoCampo::Real:
        return {nome, pxfNumber, 8};
    case TipoCampo::Data: case TipoCampo::DataHora:
        return {nome, pxfDate, 4};
    case TipoCampo::Memo:
        return {nome, pxfMemoBLOb, 30};
    default:
        return {nome, pxfAlpha, qBound(2, destino->largura + 5, 120)};
    }
}

// Campos de origem de uma lista de mapeamentos (sem repetição), mais os extras.
inline QList<Campo> campos(const std::vector<Importacao::Mapa>& mapas, const QString& tabela,
                           const QList<Campo>& extras = {})
{
    const TabelaDef* def = definicaoTabela(tabela);
    QList<Campo> lista = extras;
    auto tem = [&lista](const QString& n) {
        for (const Campo& c : lista)
            if (c.nome.compare(n, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    for (const Importacao::Mapa& m : mapas) {
        if (m.origem.isEmpty())
            continue;
        for (const QString& n : m.origem.split(QLatin1Char(',')))
            if (!tem(n))
                lista << campoPara(n, def ? def->campo(m.destino) : nullptr, m.regra);
    }
    return lista;
}

inline bool escreveLinhas(const QString& caminho, const QList<Campo>& lista, const QList<QVariantMap>& linhas)
{
    QList<QVariantList> valores;
    for (const QVariantMap& l : linhas) {
        QVariantList v;
        for (const Campo& c : lista)
            v << l.value(c.nome);
        valores << v;
    }
    return EscritorParadox::escreve(caminho, lista, valores);
}

// Arquivo principal com `total` linhas geradas uma a uma (massas grandes, sem memos).
inline bool escreveBotaoGerado(const QString& pasta, const Importacao::Botao& b, int total,
                               const std::function<void(int, QVariantMap&)>& gera)
{
    const QList<Campo> lista = campos(b.mapas, b.tabela);
    QVariantMap m;
    return EscritorParadox::escreveRapido(QDir(pasta).filePath(b.arquivo), lista, total, [&](int i, QVariantList& v) {
        m.clear();
        gera(i, m);
        for (const Campo& c : lista)
            v << m.value(c.nome);
    });
}

// Arquivo principal de um botão com as linhas dadas (campo ausente = vazio).
inline bool escreveBotao(const QString& pasta, const Importacao::Botao& b, const QList<QVariantMap>& linhas)
{
    return escreveLinhas(QDir(pasta).filePath(b.arquivo), campos(b.mapas, b.tabela), linhas);
}

// Arquivo de detalhe dos acertos (com o campo ACERTO).
inline bool escreveDetalhe(const QString& pasta, const Importacao::Detalhe& d, const QList<QVariantMap>& linhas)
{
    return escreveLinhas(QDir(pasta).filePath(d.arquivo),
                         campos(d.mapas, d.tabela, {Campo{QStringLiteral("ACERTO"), pxfNumber, 8}}), linhas);
}

// Todos os arquivos, vazios, para os botões que o caso não preenche.
inline bool escreveVazios(const QString& pasta)
{
    for (const Importacao::Botao& b : Importacao::botoes()) {
        if (!QFile::exists(QDir(pasta).filePath(b.arquivo)) && !escreveBotao(pasta, b, {}))
            return false;
        for (const Importacao::Detalhe& d : b.detalhes)
            if (!QFile::exists(QDir(pasta).filePath(d.arquivo)) && !escreveDetalhe(pasta, d, {}))
                return false;
    }
    return true;
}

}
