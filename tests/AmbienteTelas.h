#pragma once
// Ambiente comum dos testes de telas: banco novo, TDados conectado e as
// mensagens, perguntas e respostas de confirmação capturadas em vez de janelas.
#include "core/DadosTabelas.h"
#include "ui/TelaConfirmacao.h"
#include "ui/TelaMensagem.h"
#include "tests/BancoTeste.h"

#include <memory>

namespace BancoTeste {

struct AmbienteTelas {
    QString banco;
    std::unique_ptr<TDados> dados;
    QStringList mensagens;   // "TÍTULO|linha1/linha2"; recusas de gravação como "ERRO|texto"
    QStringList pergunta;    // as três linhas da última confirmação
    bool resposta = false;   // resposta dada às confirmações

    // Falso com a mensagem em *erro quando o banco não pôde ser criado ou conectado.
    bool inicia(const QString& sufixo, QString* erro)
    {
        banco = criaBanco(sufixo, true, erro);
        if (banco.isEmpty())
            return false;
        dados = std::make_unique<TDados>();
        dados->configura(configuracao(banco));
        if (!dados->conecta()) {
            *erro = dados->ultimoErro();
            return false;
        }
        defineObservadorMensagens([this](const QString& t, const QStringList& l) {
            mensagens << t + QLatin1Char('|') + l.join(QLatin1Char('/'));
        });
        ClientDataSet::defineRelatorGlobal([this](const QString& m) { mensagens << QStringLiteral("ERRO|") + m; });
        defineRespondedorConfirmacao([this](const QString& a, const QString& b, const QString& c) {
            pergunta = {a, b, c};
            return resposta;
        });
        return true;
    }

    void encerra()
    {
        defineObservadorMensagens(nullptr);
        ClientDataSet::defineRelatorGlobal(nullptr);
        defineRespondedorConfirmacao(nullptr);
        dados.reset();
        apagaBanco(banco);
    }
};

}
