#pragma once
// "Resumo Motorista": o acerto de um motorista no período — as viagens com km,
// índice e comissão, a comissão por classe de caminhão, as diárias, os
// lançamentos de acerto (créditos e débitos), despesas, pedágio real, vales e
// cartão, até o "Total a Receber".
#include "reports/TelaRelatorio.h"
#include "reports/engine/TabelaTrabalho.h"

class TRelResumoMotorista : public TRelatorioBase {
    Q_OBJECT
public:
    explicit TRelResumoMotorista(QWidget* parent = nullptr);

    struct Filtros {
        QDate data1, data2;
        qint64 motorista = 0;
        QString placa;       // vazia: todas
        qint64 rota = 0;     // 0: todas
    };
    static MontaConsulta consultaViagens(const Filtros& f);

    FiltroPeriodo* periodo() const { return m_periodo; }
    FiltroPesquisa* motorista() const { return m_motorista; }
    FiltroPesquisa* veiculo() const { return m_veiculo; }
    FiltroPesquisa* rota() const { return m_rota; }

    // Um movimento de vale ou de cartão: a data e o valor com o sentido.
    struct Movimento {
        QDate data;
        double valor = 0;
        bool entrada = false;
    };
    // Uma linha do acerto (tabela Resumo).
    struct LinhaAcerto {
        qint64 deducao = 0;
        QDate data;
        QString descricao, tipo;
        int ind = 0;
        Fixo4 valor;
        bool debito() const { return tipo == QLatin1String("D"); }
    };

protected:
    bool carregaDados() override;
    rel::Relatorio relatorio() override;

private:
    bool carregaViagens(const Filtros& f);
    bool carregaAcertos(const Filtros& f);
    bool carregaCaixa(const Filtros& f);

    FiltroPeriodo* m_periodo;
    FiltroPesquisa* m_motorista;
    FiltroPesquisa* m_veiculo;
    FiltroPesquisa* m_rota;

    TabelaTrabalho m_viagens;
    QVector<LinhaAcerto> m_resumo;
    QVector<Movimento> m_vales, m_cartao;
    Fixo4 m_despesas, m_pedagioReal, m_vale, m_movCartao, m_saldoAntes, m_saldoFim;
    QString m_nomeMotorista;
};
