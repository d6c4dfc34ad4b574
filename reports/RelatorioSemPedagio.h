#pragma once
// "Relatório Conhec. Sem Pedágio": conhecimentos de rotas que não imprimem
// pedágio, por rota. Só impressão.
#include "reports/TelaRelatorio.h"
#include "reports/engine/FonteDados.h"

class TRelSemPedagio : public TRelatorioBase {
    Q_OBJECT
public:
    explicit TRelSemPedagio(QWidget* parent = nullptr);
    FiltroPeriodo* periodo() const { return m_periodo; }

protected:
    bool carregaDados() override;
    rel::Relatorio relatorio() override;

private:
    FiltroPeriodo* m_periodo;
    FonteConsulta m_conhecimentos;
};
