#pragma once
// Caixa de pesquisa: guarda a chave de outro cadastro e mostra o nome ao lado.
// F2 arma a caixa: ao digitar, a lista de seleção abre já localizando o texto.
#include "ui/DeclaracaoCadastro.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;

class CaixaPesquisa : public QWidget {
    Q_OBJECT
public:
    CaixaPesquisa(const DeclaracaoPesquisa& decl, QWidget* parent = nullptr);

    QVariant chave() const;
    void defineChave(const QVariant& chave);
    void setSomenteLeitura(bool somente);
    QLineEdit* editor() const { return m_edit; }
    QString nomeMostrado() const;
    bool armada() const { return m_armada; }

    // Abre o diálogo de seleção (com o texto inicial de localização).
    void abreLista(const QString& textoInicial = QString());

signals:
    void alterado();

protected:
    bool eventFilter(QObject* alvo, QEvent* evento) override;

private:
    void atualizaNome();
    ClientDataSet* dados() const;

    DeclaracaoPesquisa m_decl;
    QLineEdit* m_edit;
    QLabel* m_nome;
    QToolButton* m_botao;
    QString m_textoChave;
    bool m_armada = false;
    bool m_somenteLeitura = false;
    bool m_chaveTexto = false;
};
