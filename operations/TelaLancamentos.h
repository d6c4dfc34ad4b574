#pragma once
// Lançamento de viagens: cada viagem de caminhão próprio ou de terceiro, com o
// preço tirado da rota e da classe do veículo ao sair da caixa de rota.
#include "ui/TelaCadastro.h"

class QLineEdit;
class QPushButton;

class TCadLancamentos : public TCadastro {
    Q_OBJECT
public:
    explicit TCadLancamentos(QWidget* parent = nullptr);

    static DeclaracaoCadastro declaracaoTela();

    QLineEdit* dataInicial() const { return m_dataInicial; }
    QLineEdit* dataFinal() const { return m_dataFinal; }
    QLineEdit* caixaRota() const;
    QString rotaLembrada() const { return m_rotaLembrada; }
    bool rotaMudou() const { return m_rotaMudou; }

    void atualizarLista() override; // relê o período digitado
    void duplicar();
    void precificaRota(); // sair da caixa de rota

protected:
    void aoMostrar() override;
    void abreLista() override;
    void aoIncluir() override;
    void aoAbrirManutencao() override;
    void aoSairCampo(const QString& coluna) override;
    bool antesGravar() override;
    bool eventFilter(QObject* alvo, QEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

private:
    void montaBarraAcesso();
    void ajustaCampos();
    bool lePeriodo(QDate* inicio, QDate* fim);
    bool abrePeriodo();
    void abreBuscaRotas();
    void rotaEscolhida(int idRota);
    void copiaPlaca2();
    void calculaKmRodados();

    QLineEdit* m_dataInicial = nullptr;
    QLineEdit* m_dataFinal = nullptr;
    QString m_rotaLembrada;
    bool m_rotaMudou = false;
    int m_sessao = 0; // muda a cada troca de estado: a busca não escreve em outra viagem
};
