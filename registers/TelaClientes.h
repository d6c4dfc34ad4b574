#pragma once
// Cadastro de clientes: a tela de cadastro padrão com a cidade tirada da
// tabela de cidades (figura ao lado ou F1) e, com F5, o lote que liga os
// clientes antigos à tabela de cidades.
#include "registers/LoteCidades.h"
#include "ui/TelaCadastro.h"

class QLineEdit;
class QToolButton;

class TCadClientes : public TCadastro {
    Q_OBJECT
public:
    explicit TCadClientes(QWidget* parent = nullptr);

    // Abre a pesquisa de cidades e copia a escolhida para o cliente em edição.
    void escolheCidade();
    // F5: pergunta e liga à tabela de cidades os clientes sem ID_CIDADE.
    void atualizaCidades();

    QToolButton* figuraCidade() const { return m_figuraCidade; }
    bool loteRodando() const { return m_loteRodando; }
    const ResultadoLoteCidades& ultimoLote() const { return m_ultimoLote; }

protected:
    bool eventFilter(QObject* alvo, QEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

private:
    void montaCampoCidade();
    void aplicaCidadeEscolhida();

    QLineEdit* m_cidade = nullptr;
    QToolButton* m_figuraCidade = nullptr;
    bool m_loteRodando = false;
    ResultadoLoteCidades m_ultimoLote;
};
