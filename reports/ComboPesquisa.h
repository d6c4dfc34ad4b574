#pragma once
// Caixa de pesquisa das janelas de relatório: uma combo cujo texto é a chave
// da linha escolhida na lista do cadastro. A seta abre a lista; F2 arma a
// caixa para que a lista abra já localizando o que for digitado (e desarma
// quando a lista fecha).
#include "registers/PesquisasRelatorio.h"

#include <QComboBox>

class ClientDataSet;

class ComboPesquisa : public QComboBox {
    Q_OBJECT
public:
    ComboPesquisa(CadastroPesquisa cadastro, QWidget* parent = nullptr);

    const PesquisaRelatorio& pesquisa() const { return m_pesquisa; }
    QString valor() const { return currentText().trimmed(); }
    void defineValor(const QString& valor) { setEditText(valor); }
    // Nome mostrado pelo cadastro para a chave atual (vazio quando não acha).
    QString descricao() const;
    bool armada() const { return m_armada; }
    ClientDataSet* dados() const;

    void showPopup() override;
    void abreLista(const QString& textoInicial = QString());

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    PesquisaRelatorio m_pesquisa;
    bool m_armada = false;
};
