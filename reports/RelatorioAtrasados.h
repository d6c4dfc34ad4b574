#pragma once
// Listas de conhecimentos atrasados e perdidos: as mesmas colunas, subtotais
// por tipo de conhecimento ou por rota e o total geral de frete e prestação.
#include "reports/TelaRelatorio.h"
#include "reports/engine/FonteDados.h"

class QButtonGroup;

class TRelConhecPendentes : public TRelatorioBase {
    Q_OBJECT
public:
    enum Periodo { DataEmissao = 0, Todos = 1 };
    enum Ordem { PorConhecimento = 0, PorRota = 1 };

    FiltroPeriodo* periodo() const { return m_periodo; }
    QButtonGroup* opcaoPeriodo() const { return m_opcaoPeriodo; }
    QButtonGroup* ordem() const { return m_ordem; }
    // A consulta com os filtros da janela (datas da última conferência).
    MontaConsulta consulta() const;

protected:
    // condicao: a segunda linha da consulta, com as marcas que escolhem os conhecimentos.
    TRelConhecPendentes(const QString& tituloJanela, const QString& tituloRelatorio, const QString& condicao,
        QWidget* parent);
    bool confereFiltros() override;
    bool carregaDados() override;
    rel::Relatorio relatorio() override;

private:
    QString m_titulo;
    QString m_condicao;
    FiltroPeriodo* m_periodo;
    QButtonGroup* m_opcaoPeriodo;
    QButtonGroup* m_ordem;
    FonteConsulta m_conhecimentos;
};

class TRelAtrasados : public TRelConhecPendentes {
    Q_OBJECT
public:
    explicit TRelAtrasados(QWidget* parent = nullptr);
};

class TRelPerdidos : public TRelConhecPendentes {
    Q_OBJECT
public:
    explicit TRelPerdidos(QWidget* parent = nullptr);
};
