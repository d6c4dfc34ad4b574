#pragma once
// "Relatório Conhec. Financeiro": conhecimentos efetivos e entradas do período,
// em aberto, pagos ou ambos, agrupados pelo tipo; depois do separador, os
// atrasados e perdidos em negativo, para o total geral do que se recebe.
#include "reports/TelaRelatorio.h"
#include "reports/engine/TabelaTrabalho.h"

class TRelFinanceiro : public TRelatorioBase {
    Q_OBJECT
public:
    explicit TRelFinanceiro(QWidget* parent = nullptr);

    enum Lancamentos { Conhecimento = 0, Entradas = 1, Tudo = 2, NaoImprimirLanc = 3 };
    enum PeriodoPor { Pagamento = 0, Emissao = 1, TodasDatas = 2 };
    enum Situacao { EmAberto = 0, Pagos = 1, TodasSituacoes = 2 };
    enum Atraso { Atrasados = 0, Perdidos = 1, AtrasadosPerdidos = 2, NaoImprimirAtraso = 3 };

    struct Filtros {
        QDate data1, data2;
        qint64 grupo = 0;
        Lancamentos lancamentos = Tudo;
        PeriodoPor periodo = Pagamento;
        Situacao situacao = Pagos;
        Atraso atraso = NaoImprimirAtraso;
    };
    enum class Base { Todos, Perdidos, Atrasados };
    // `semPerdidos`: atrasados que também estão perdidos já saíram como perdidos.
    static MontaConsulta consultaConhecimentos(const Filtros& f, Base base, bool semPerdidos = false);
    static MontaConsulta consultaEntradas(const Filtros& f, Base base);

    FiltroPeriodo* periodo() const { return m_periodo; }
    FiltroPesquisa* grupo() const { return m_grupo; }
    QButtonGroup* lancamentos() const { return m_lancamentos; }
    QButtonGroup* periodoPor() const { return m_periodoPor; }
    QButtonGroup* situacao() const { return m_situacao; }
    QButtonGroup* atraso() const { return m_atraso; }

protected:
    bool confereFiltros() override;
    bool carregaDados() override;
    rel::Relatorio relatorio() override;

private:
    Filtros filtros() const;
    bool conhecimentos(const Filtros& f, Base base, const QString& rotulo, bool semPerdidos = false);
    bool entradas(const Filtros& f, Base base, const QString& rotulo);

    FiltroPeriodo* m_periodo;
    FiltroPesquisa* m_grupo;
    QButtonGroup* m_lancamentos;
    QButtonGroup* m_periodoPor;
    QButtonGroup* m_situacao;
    QButtonGroup* m_atraso;
    TabelaTrabalho m_tabela;
    QHash<QString, QString> m_indicesTipo;  // descrição do tipo de entrada -> IND_FINANCEIRO
    QHash<qint64, QString> m_motoristas;
};
