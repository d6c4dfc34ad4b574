#pragma once
// "Estatísticas - Clientes/Faturamento": as viagens de um transportador no
// período totalizadas por local de faturamento (o cliente de destino da rota),
// para os locais escolhidos.
#include "reports/RelatorioClienteVeiculo.h"

class SelecaoClientes;

class TRelClienteFaturamento : public TRelatorioBase {
    Q_OBJECT
public:
    explicit TRelClienteFaturamento(QWidget* parent = nullptr);

    FiltroPeriodo* periodo() const { return m_periodo; }
    FiltroPesquisa* transportador() const { return m_transportador; }
    SelecaoClientes* selecao() const { return m_selecao; }
    const TabelaTrabalho& tabela() { return m_dados.tabela(); }

protected:
    bool confereFiltros() override;
    bool carregaDados() override;
    rel::Relatorio relatorio() override;

private:
    FiltroPeriodo* m_periodo;
    FiltroPesquisa* m_transportador;
    SelecaoClientes* m_selecao;
    EstatisticasViagens m_dados;
};
