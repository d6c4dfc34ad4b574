#pragma once
// "Relatório Oleo Vegetal" (faturamento dos conhecimentos de carga 3) e
// "Relatório Protocolo Entrega" (conhecimentos de um grupo de clientes pela
// data de entrega): a mesma lista de conhecimentos efetivados, com a
// contagem e os totais de peso, mercadoria e prestação.
#include "reports/TelaRelatorio.h"
#include "reports/engine/FonteDados.h"

class TRelOleo : public TRelatorioBase {
    Q_OBJECT
public:
    explicit TRelOleo(QWidget* parent = nullptr);
    FiltroPeriodo* periodo() const { return m_periodo; }
    FiltroPesquisa* motorista() const { return m_motorista; }
    FiltroPesquisa* veiculo() const { return m_veiculo; }

protected:
    bool confereFiltros() override;
    bool carregaDados() override;
    rel::Relatorio relatorio() override;

private:
    FiltroPeriodo* m_periodo;
    FiltroPesquisa* m_motorista;
    FiltroPesquisa* m_veiculo;
    FonteConsulta m_conhecimentos;
};

class TRelProtocolo : public TRelatorioBase {
    Q_OBJECT
public:
    explicit TRelProtocolo(QWidget* parent = nullptr);
    FiltroPeriodo* periodo() const { return m_periodo; }
    FiltroPesquisa* grupo() const { return m_grupo; }

protected:
    bool confereFiltros() override;
    bool carregaDados() override;
    rel::Relatorio relatorio() override;

private:
    FiltroPeriodo* m_periodo;
    FiltroPesquisa* m_grupo;
    FonteConsulta m_conhecimentos;
};
