#pragma once
// "Relatório Câmara Fria": os acertos da câmara fria de um período (de uma
// câmara ou de todas), em dois relatórios deitados encadeados, cada um com
// metade das colunas e os totais gerais.
#include "reports/TelaRelatorio.h"
#include "reports/engine/FonteDados.h"

class TRelAcertos : public TRelatorioBase {
    Q_OBJECT
public:
    explicit TRelAcertos(QWidget* parent = nullptr);

    // Placa vazia: todas as câmaras.
    static MontaConsulta consulta(const QDate& data1, const QDate& data2, const QString& placaCamara);
    static rel::Relatorio primeiraParte(const FonteDados* fonte, const QString& linhaPeriodo);
    static rel::Relatorio segundaParte(const FonteDados* fonte, const QString& linhaPeriodo);

    FiltroPeriodo* periodo() const { return m_periodo; }
    FiltroPesquisa* veiculo() const { return m_veiculo; }

protected:
    bool carregaDados() override;
    rel::Relatorio relatorio() override;
    QVector<rel::Relatorio> relatoriosSeguintes() override;

private:
    QString linhaPeriodo() const;

    FiltroPeriodo* m_periodo;
    FiltroPesquisa* m_veiculo;
    FonteConsulta m_acertos;
};
