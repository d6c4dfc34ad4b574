#pragma once
// Forma comum das telas de movimento de caixa e de tanque: o cadastro padrão
// com a data do movimento na barra da lista, a gravação e a exclusão que
// atualizam o saldo diário do caixa/tanque escolhido numa só transação, o
// botão do relatório e a aba "Saldos".
#include "ui/TelaCadastro.h"
#include "settlements/SaldosDiarios.h"
#include "settlements/SelecaoMovimento.h"

class QAbstractItemModel;
class QLabel;
class QLineEdit;
class QTableView;
class QToolButton;

class TCadMovimentoSaldo : public TCadastro {
    Q_OBJECT
public:
    struct Tipo {
        const saldos::TabelaSaldo* tabela;
        const Selecionado& (*selecionado)();
        QString prefixoTitulo;   // "Movimentação Caixa/Vales - "
        QString rotuloData;      // "Data Movimento"
        QString relatorio;       // comando do relatório
    };

    TCadMovimentoSaldo(DeclaracaoCadastro decl, Tipo tipo, QWidget* parent = nullptr);

    QLineEdit* dataMovimento() const { return m_data; }
    QToolButton* botaoRelatorio() const { return m_relatorio; }
    QWidget* paginaSaldos() const { return m_saldos; }
    int dono() const { return m_tipo.selecionado().codigo; }
    // Direito de modificação guardado quando a tela apareceu.
    bool podeModificar() const { return m_direito == QLatin1String("S"); }

    // "&Incluir": a data de hoje no campo da data, com o foco.
    void preparaInclusao();
    // Começa um movimento do tipo dado na data digitada; falso se a data não vale.
    bool iniciaMovimento(const QString& tipo);
    // Outro caixa/tanque escolhido: título e linhas novas.
    virtual void atualizaSelecao();
    void abreRelatorio();

protected:
    void aoIncluir() override;
    bool gravaLinha() override;
    bool excluiLinha() override;
    QStringList linhasExclusao() const override;
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* alvo, QEvent* evento) override;

    // Depois de cada gravação ou exclusão que mudou os saldos.
    virtual void saldosMudaram() {}
    // Enter no campo da data.
    virtual void aoConfirmarData();
    // Widgets da barra da lista que dependem do direito de modificação.
    virtual void aplicaDireitoMovimento();
    void adicionaNaBarra(QWidget* w);
    // Grade da aba "Saldos" sobre o modelo dado.
    QTableView* criaGradeSaldos(QAbstractItemModel* modelo);
    // Cadastro de apoio aberto com a consulta quando ainda fechado.
    static void abreSeFechado(const QString& nomeCurto, const QString& consulta);
    // Painel "Atualizando Saldos - Aguarde" durante um cálculo.
    void mostraAguarde(bool visivel);
    const Tipo& tipo() const { return m_tipo; }

private:
    using Acao = bool (saldos::GravacaoComSaldo::*)(QString*);
    bool comSaldo(Acao acao);

    Tipo m_tipo;
    QLineEdit* m_data = nullptr;
    QToolButton* m_relatorio = nullptr;
    QWidget* m_saldos = nullptr;
    QLabel* m_aguarde = nullptr;
    QString m_direito;
    int m_posicaoBarra = 1;
    QDate m_dataInicio;
    QString m_tipoInicio;
};
