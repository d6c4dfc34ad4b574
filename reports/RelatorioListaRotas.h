#pragma once
// "Relatório Lista Rotas": rotas percorridas no período por um transportador,
// com o número de viagens de cada rota, origem e destino.
#include "reports/TelaRelatorio.h"
#include "reports/engine/FonteDados.h"

class TRelListaRotas : public TRelatorioBase {
    Q_OBJECT
public:
    explicit TRelListaRotas(QWidget* parent = nullptr);

    // Placa vazia: todos os veículos.
    static MontaConsulta consulta(const QDate& data1, const QDate& data2, qint64 transportador, const QString& placa);
    static rel::Relatorio declaracao(const FonteDados* fonte, const QString& linhaPeriodo);

    FiltroPeriodo* periodo() const { return m_periodo; }
    FiltroPesquisa* transportador() const { return m_transportador; }
    FiltroPesquisa* veiculo() const { return m_veiculo; }

protected:
    bool carregaDados() override;
    rel::Relatorio relatorio() override;

private:
    FiltroPeriodo* m_periodo;
    FiltroPesquisa* m_transportador;
    FiltroPesquisa* m_veiculo;
    FonteConsulta m_rotas;
};
