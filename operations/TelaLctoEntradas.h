#pragma once
// Lançamentos de entradas: recebíveis que não são conhecimentos (grupo de
// clientes, valor, RPS ou nota, motorista e veículo, remetente e destinatário,
// tipo de entrada e de carga, situação) com o pagamento na mesma linha, a
// duplicação de um lançamento e a cópia impressa.
#include "ui/TelaCadastro.h"
#include "reports/engine/Documento.h"

#include <functional>

class QPushButton;
class QToolButton;

class TCadLctoEntradas : public TCadastro {
    Q_OBJECT
public:
    explicit TCadLctoEntradas(QWidget* parent = nullptr);

    static DeclaracaoCadastro declaracaoTela();

    // Modificação de uma entrada de permissão do usuário ("Quitação Entradas",
    // "Lançamento Entradas - Incluir"); vazio quando ele não a tem.
    static void defineLeitorDireitoFino(std::function<QString(const QString&)> leitor);
    // Destino da cópia impressa pronta; sem destino abre a prévia.
    static void defineDestinoCopia(std::function<void(const rel::Documento&)> destino);

    void duplicar();
    bool gravarEImprimir();
    void limparPagamento();
    void escolherPlaca();

protected:
    void showEvent(QShowEvent* evento) override;
    void aoMostrar() override;
    void aoIncluir() override;
    bool antesGravar() override;
    void depoisGravar() override;
    void aoCancelar() override;
    bool excluiLinha() override;
    void aoSairCampo(const QString& coluna) override;
    QStringList linhasExclusao() const override;
    bool podeIncluir() const override;
    bool eventFilter(QObject* alvo, QEvent* evento) override;

private:
    void montaExtras();
    void ordenaTabulacao();
    void preencheListas();
    void aplicaDireitosFinos();
    void habilitaManutencao(bool habilita);
    bool quitacaoPermitida() const;
    void copiaCliente(const QString& colunaCliente, const QString& colunaNome, const QString& colunaCidade);
    void ligaPlacaAoVeiculo();
    void imprimeCopia(int idLancamento);

    QPushButton* m_duplicar = nullptr;
    QPushButton* m_gravarImprimir = nullptr;
    QPushButton* m_limpar = nullptr;
    QToolButton* m_buscaPlaca = nullptr;
};
