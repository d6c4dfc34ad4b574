#pragma once
// "Relatório Tabelas": as tabelas de faturamento com o preço por km do
// transportador e, por classe de caminhão, o preço e o percentual do motorista.
#include "reports/TelaRelatorio.h"
#include "reports/engine/FonteDados.h"

class TRelTabelas : public TRelatorioBase {
    Q_OBJECT
public:
    explicit TRelTabelas(QWidget* parent = nullptr);

    // Tabela 0: todas.
    static MontaConsulta consulta(qint64 tabela);
    static rel::Relatorio declaracao(const FonteDados* fonte, const QString& linhaFiltro);

    FiltroPesquisa* tabela() const { return m_tabela; }

protected:
    bool carregaDados() override;
    rel::Relatorio relatorio() override;

private:
    FiltroPesquisa* m_tabela;
    FonteConsulta m_tabelas;
};
