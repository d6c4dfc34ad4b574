#pragma once
// "Relatório Entradas": os lançamentos de entrada do período (pela data do
// lançamento ou do pagamento, ou todos), com o total geral.
#include "reports/TelaRelatorio.h"
#include "reports/engine/FonteDados.h"

class QButtonGroup;

class TRelEntradas : public TRelatorioBase {
    Q_OBJECT
public:
    explicit TRelEntradas(QWidget* parent = nullptr);
    enum Periodo { Data = 0, Pagamento = 1, Todos = 2 };

    FiltroPeriodo* periodo() const { return m_periodo; }
    QButtonGroup* opcaoPeriodo() const { return m_opcao; }

protected:
    bool confereFiltros() override;
    bool carregaDados() override;
    rel::Relatorio relatorio() override;

private:
    FiltroPeriodo* m_periodo;
    QButtonGroup* m_opcao;
    FonteConsulta m_entradas;
};
