#pragma once
// "Relatório Pedágios" (Recebimento e Controle de Pedágios): as viagens com
// pedágio de um transportador e um cliente no período, veículo por veículo,
// com o total de pedágio de cada veículo.
#include "reports/TelaRelatorio.h"
#include "reports/engine/FonteDados.h"

class TRelPedagios : public TRelatorioBase {
    Q_OBJECT
public:
    explicit TRelPedagios(QWidget* parent = nullptr);

    FiltroPeriodo* periodo() const { return m_periodo; }
    FiltroPesquisa* transportador() const { return m_transportador; }
    FiltroPesquisa* cliente() const { return m_cliente; }
    FiltroPesquisa* veiculo() const { return m_veiculo; }

protected:
    bool carregaDados() override;
    rel::Relatorio relatorio() override;

private:
    FiltroPeriodo* m_periodo;
    FiltroPesquisa* m_transportador;
    FiltroPesquisa* m_cliente;
    FiltroPesquisa* m_veiculo;
    FonteConsulta m_viagens;
};
