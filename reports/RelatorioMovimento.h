#pragma once
// Base dos relatórios de movimento de caixa e de tanque: o período, o caixa
// ou tanque escolhido na tela de movimento (nunca a linha corrente), o saldo
// inicial e os movimentos do período agrupados por dia.
#include "reports/TelaRelatorio.h"
#include "reports/engine/FonteDados.h"
#include "settlements/SelecaoMovimento.h"

class TRelMovimento : public TRelatorioBase {
    Q_OBJECT
public:
    FiltroPeriodo* periodo() const { return m_periodo; }
    double saldoInicial() const { return m_saldoInicial; }

protected:
    TRelMovimento(const QString& tituloJanela, const Selecionado& (*selecionado)(), const QString& semSelecao,
                  QWidget* parent);

    bool carregaDados() override;
    // "select * from <tabela>", o período e o dono, e a ordem ("order by ...").
    static MontaConsulta consultaMovimentos(const QString& tabela, const QString& colunaDono, int codigo,
                                            const QDate& data1, const QDate& data2, const QString& ordem);
    virtual MontaConsulta consulta(int codigo, const QDate& data1, const QDate& data2) const = 0;
    virtual bool leSaldoInicial(int codigo, const QDate& data1, double* saldo, QString* erro) const = 0;

    const Selecionado& selecionado() const { return m_selecionado(); }
    const FonteDados* movimentos() const { return &m_movimentos; }

private:
    const Selecionado& (*m_selecionado)();
    QString m_semSelecao;
    FiltroPeriodo* m_periodo;
    FonteConsulta m_movimentos;
    double m_saldoInicial = 0;
};

namespace movimento {
// Só "Entrada" é entrada; qualquer outro tipo sai na coluna de saídas.
bool entrada(const rel::Contexto& c);
// Valor da coluna quando o tipo da linha é (ou não é) entrada; vazio no outro lado.
rel::Expressao doLado(const QString& coluna, bool ladoEntrada);
// Data do dia no cabeçalho do grupo, centrada e sublinhada.
rel::Elemento dataDoDia(double largura);
}
