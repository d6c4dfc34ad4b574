#pragma once
// "Relatório Contabilidade": o faturamento de um mês para o contador —
// conhecimentos e entradas do mês, contra-CTRC, faturamento real e os quatro
// impostos com os vencimentos.
#include "reports/TelaRelatorio.h"
#include "reports/engine/TabelaTrabalho.h"

class QComboBox;
class QLabel;

class TRelContabilidade : public TRelatorioBase {
    Q_OBJECT
public:
    explicit TRelContabilidade(QWidget* parent = nullptr);

    enum Situacao { EmAberto = 0, Pagos = 1, Todos = 2 };
    // Tipo de carga 0: todos.
    static MontaConsulta consultaConhecimentos(const QString& mes, Situacao s, qint64 tipoCarga);
    static MontaConsulta consultaEntradas(const QString& mes, qint64 tipoCarga);

    QLineEdit* mes() const { return m_mes; }
    QButtonGroup* situacao() const { return m_situacao; }
    QComboBox* tipoCarga() const { return m_tipoCarga; }
    QCheckBox* todosTipos() const { return m_todosTipos; }

protected:
    bool confereFiltros() override;
    bool carregaDados() override;
    rel::Relatorio relatorio() override;
    void showEvent(QShowEvent* e) override;

private:
    void carregaTiposCarga();
    qint64 tipoEscolhido() const;

    QLineEdit* m_mes;
    QButtonGroup* m_situacao;
    QComboBox* m_tipoCarga;
    QCheckBox* m_todosTipos;
    QLabel* m_status;
    int m_numeroMes = 0, m_ano = 0;
    Fixo4 m_faturamento;
    QHash<qint64, QString> m_tipos;
    TabelaTrabalho m_tabela;
};
