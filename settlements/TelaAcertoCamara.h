#pragma once
// Acerto da câmara fria: o acerto é gravado ao incluir, já com as linhas
// padrão; cada linha de detalhe vai ao banco na hora e os totais acompanham.
#include "ui/TelaCadastro.h"

#include <QHash>

class GradeEdicao;
class ModeloEdicaoDataSet;
class QComboBox;
class QGridLayout;
class QLineEdit;

class TCadAcertoCamara : public TCadastro {
    Q_OBJECT
public:
    explicit TCadAcertoCamara(QWidget* parent = nullptr);
    ~TCadAcertoCamara() override;

    static DeclaracaoCadastro declaracaoTela();

    bool acertoNovo() const { return m_novo; }
    bool atualizandoLinhas() const { return m_atualizandoLinhas; }
    GradeEdicao* grade(const QString& nomeCurto) const { return m_grades.value(nomeCurto); }
    QComboBox* tipoCarga() const { return m_tipoCarga; }
    QLineEdit* dataInicial() const { return m_dataInicial; }
    QLineEdit* dataFinal() const { return m_dataFinal; }

    // Recalcula os totais (só em edição e fora da gravação das linhas padrão).
    bool recalculaTotais();
    void atualizaPeriodo();
    void incluiLinha(const QString& nomeCurto);
    void imprime();
    // Sai da lista de despesas pagas: o post dessas linhas não recalcula sozinho.
    void saiDasDespesasPagas();

protected:
    void aoMostrar() override;
    void aoIncluir() override;
    bool antesGravar() override;
    void depoisGravar() override;
    void aoCancelar() override;
    bool excluiLinha() override;
    void aoAbrirManutencao() override;
    void aoSairCampo(const QString& coluna) override;
    QStringList linhasExclusao() const override;
    void showEvent(QShowEvent* evento) override;

private:
    QWidget* montaGrade(const QString& nomeCurto, const QVector<ColunaLista>& colunas, QWidget* pai);
    QWidget* campoRotulado(const QString& coluna, const QString& rotulo, QWidget* pai, bool somenteLeitura = true,
                           TipoEditor tipo = TipoEditor::Valor);
    void montaPrincipal();
    void montaPaginas();
    void montaPeriodo();
    void aplicaRegraCelula(ClientDataSet& linha, const QString& coluna);
    void excluiLinhaDetalhe(const QString& nomeCurto, int linha);
    void carregaTiposCarga();
    void mostraTipoCarga();
    QString descricaoTipoCarga() const;
    void escolhePlaca(const QString& coluna);
    bool confereImpressao();
    bool confereDatas();

    QHash<QString, GradeEdicao*> m_grades;
    QHash<QString, ModeloEdicaoDataSet*> m_modelos;
    QComboBox* m_tipoCarga = nullptr;
    QLineEdit* m_dataInicial = nullptr;
    QLineEdit* m_dataFinal = nullptr;
    bool m_novo = false;
    bool m_atualizandoLinhas = false;
    QMetaObject::Connection m_vigiaFoco;
};
