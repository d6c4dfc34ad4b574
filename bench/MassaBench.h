#pragma once
// Banco de um benchmark pronto para medir: o de --banco ou um descartável com
// o esquema, a conexão aberta e, no descartável, a massa gerada. Os membros
// saem de cena na ordem certa: gerador, conexão e, por último, o banco.
#include "core/DadosTabelas.h"
#include "bench/BancoBench.h"
#include "bench/GeradorDados.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QTextStream>
#include <memory>

class MassaBench {
public:
    // Falso com a mensagem escrita em `o`; `codigoSaida()` diz com que código
    // sair. `opcoes.escala` vem de --escala; o resto da massa, de quem chama.
    // `listaTabelas`: a linha da geração cita as tabelas de mil linhas ou mais.
    bool prepara(const OpcoesMassa& massa, const QCommandLineParser& p, QTextStream& o, OpcoesGerador opcoes = {},
                 bool listaTabelas = false)
    {
        QString erro;
        if (!m_banco.prepara(QStringLiteral("bench"), p.value(massa.banco), &erro)) {
            o << erro << '\n';
            m_codigo = BancoTeste::servidorDisponivel() ? 1 : 2;
            return false;
        }
        m_codigo = 1;
        m_dados.configura(BancoTeste::configuracao(m_banco.nome()));
        if (!m_dados.conecta()) {
            o << "Não conectou: " << m_dados.ultimoErro() << '\n';
            return false;
        }
        opcoes.escala = p.value(massa.escala).toDouble();
        m_opcoes = opcoes;
        m_gerador = std::make_unique<GeradorDados>(m_dados.Conexao(), opcoes);
        if (m_banco.descartavel() && !gera(o, listaTabelas))
            return false;
        m_codigo = 0;
        return true;
    }

    int codigoSaida() const { return m_codigo; }
    QString banco() const { return m_banco.nome(); }
    TDados& dados() { return m_dados; }
    GeradorDados& gerador() { return *m_gerador; }
    const OpcoesGerador& opcoes() const { return m_opcoes; }

private:
    bool gera(QTextStream& o, bool listaTabelas)
    {
        QElapsedTimer relogio;
        relogio.start();
        if (!m_gerador->gera()) {
            o << "Geração falhou: " << m_gerador->ultimoErro() << '\n';
            return false;
        }
        o << "Massa gerada em " << QString::number(relogio.elapsed() / 1000.0, 'f', 1) << " s";
        if (listaTabelas) {
            o << ':';
            for (const auto& [tabela, linhas] : m_gerador->linhasGravadas())
                if (linhas >= 1000)
                    o << ' ' << tabela << '=' << linhas;
        }
        o << '\n';
        o.flush();
        return true;
    }

    BancoBench m_banco;
    TDados m_dados;
    OpcoesGerador m_opcoes;
    std::unique_ptr<GeradorDados> m_gerador;
    int m_codigo = 0;
};
