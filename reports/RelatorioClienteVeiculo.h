#pragma once
// "Estatísticas - Cliente/Veículo": as viagens de um transportador no período
// totalizadas por cliente e placa em nove números (pedágio, despesas,
// diárias, peso, combustível, km rodados, km lançados, R$ lançados, R$ pago).
#include "reports/ApoioRelatorios.h"
#include "reports/TelaRelatorio.h"
#include "reports/engine/TabelaTrabalho.h"

#include <QHash>
#include <array>

class QSqlQuery;

// Tabela de trabalho das estatísticas: uma linha por chave, somas em ponto fixo.
class EstatisticasViagens {
public:
    EstatisticasViagens();
    void esvazia();
    // Soma a viagem corrente da consulta na linha da chave (criada na primeira vez).
    void adiciona(const QString& chave, qint64 cliente, const apoio::ColunasConsulta& viagem);
    // Grava as somas na tabela (depois do laço).
    void fecha();
    TabelaTrabalho& tabela() { return m_tabela; }

    // Início da consulta das viagens com o cliente da rota ou, por local, com o
    // cliente de destino da rota; o período ligado.
    static MontaConsulta consulta(bool porLocal, const QDate& d1, const QDate& d2);

    // Os nove números: campo, título e máscara.
    struct Figura {
        const char* campo;
        const char* titulo;
        const char* mascara;
    };
    static const std::array<Figura, 9>& figuras();
    // Colunas dos nove números a partir de x, e as somas em nível dado.
    static void colunas(rel::Relatorio& r, QVector<rel::Coluna> antes, double largura);
    static void somas(rel::Relatorio& r, const QString& prefixo, int nivel);
    static void linhaDeTotais(rel::Banda& b, const rel::Relatorio& r, const QString& titulo, const QString& prefixo);

private:
    TabelaTrabalho m_tabela;
    QHash<QString, int> m_linhas;
    QVector<std::array<Fixo4, 9>> m_somas;
};

class TRelClienteVeiculo : public TRelatorioBase {
    Q_OBJECT
public:
    explicit TRelClienteVeiculo(QWidget* parent = nullptr);

    FiltroPeriodo* periodo() const { return m_periodo; }
    FiltroPesquisa* transportador() const { return m_transportador; }
    FiltroPesquisa* cliente() const { return m_cliente; }
    FiltroPesquisa* veiculo() const { return m_veiculo; }
    const TabelaTrabalho& tabela() { return m_dados.tabela(); }

protected:
    bool carregaDados() override;
    rel::Relatorio relatorio() override;

private:
    FiltroPeriodo* m_periodo;
    FiltroPesquisa* m_transportador;
    FiltroPesquisa* m_cliente;
    FiltroPesquisa* m_veiculo;
    EstatisticasViagens m_dados;
};
