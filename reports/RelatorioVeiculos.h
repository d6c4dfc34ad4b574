#pragma once
// "Relatório Veículos": os veículos, de um transportador ou de todos, por
// placa ou agrupados pelo grupo do veículo; duas linhas por veículo.
#include "reports/TelaRelatorio.h"
#include "reports/engine/FonteDados.h"

class QButtonGroup;

class TRelVeiculos : public TRelatorioBase {
    Q_OBJECT
public:
    explicit TRelVeiculos(QWidget* parent = nullptr);

    enum Ordem { PorPlaca = 0, PorGrupo = 1 };
    // Transportador 0: todos.
    static MontaConsulta consulta(qint64 transportador, Ordem ordem);
    static rel::Relatorio declaracao(const FonteDados* fonte, Ordem ordem, const QString& linhaFiltro);

    FiltroPesquisa* transportador() const { return m_transportador; }
    QButtonGroup* ordem() const { return m_ordem; }

protected:
    bool carregaDados() override;
    rel::Relatorio relatorio() override;

private:
    QString linhaFiltro() const;

    FiltroPesquisa* m_transportador;
    QButtonGroup* m_ordem;
    FonteConsulta m_veiculos;
};
