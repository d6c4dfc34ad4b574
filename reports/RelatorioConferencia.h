#pragma once
// "Relatório Conferência": as viagens de um transportador no período, veículo
// por veículo, para conferência linha a linha, com os números do
// transportador ou do motorista.
#include "reports/TelaRelatorio.h"
#include "reports/engine/FonteDados.h"

class QButtonGroup;

class TRelConferencia : public TRelatorioBase {
    Q_OBJECT
public:
    explicit TRelConferencia(QWidget* parent = nullptr);
    enum Layout { Transportador = 0, Motorista = 1 };

    FiltroPeriodo* periodo() const { return m_periodo; }
    FiltroPesquisa* transportador() const { return m_transportador; }
    FiltroPesquisa* veiculo() const { return m_veiculo; }
    QButtonGroup* opcao() const { return m_opcao; }

protected:
    bool carregaDados() override;
    rel::Relatorio relatorio() override;

private:
    FiltroPeriodo* m_periodo;
    FiltroPesquisa* m_transportador;
    FiltroPesquisa* m_veiculo;
    QButtonGroup* m_opcao;
    FonteConsulta m_viagens;
};
