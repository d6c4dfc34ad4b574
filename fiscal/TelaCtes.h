#pragma once
// Janela "Conhecimentos Eletrônicos": os CT-e de um período com a cor da
// situação e as ações junto ao fisco (enviar, consultar, cancelar, carta de
// correção), o DACTE, o XML e a situação do serviço do autorizador. Cada
// ação tem a sua tecla de função, escrita no botão.
#include "fiscal/ListaCtes.h"
#include "fiscal/PedidosEventoCte.h"

#include <QDialog>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// Cor de fundo da linha de cada grupo de situação.
QColor corDaSituacao(fiscal::GrupoSituacao grupo);

class TFCtes : public QWidget {
    Q_OBJECT
public:
    explicit TFCtes(QWidget* parent = nullptr);

    bool filtrar();
    void enviar();
    void consultar();
    void cancelar();      // pede a justificativa e cancela
    void cartaCorrecao(); // pede as correções e envia a carta
    bool cancelarCom(const QString& justificativa);
    bool cartaCorrecaoCom(const QVector<fiscal::CorrecaoCte>& correcoes);
    int proximaSequenciaCarta(int idCte) const;
    void dacte();
    void gravarXml();
    void atualizaStatus();
    // Consulta no autorizador os CT-e da lista que ficaram sem resposta,
    // depois de perguntar; falso quando não havia nenhum ou o usuário não quis.
    bool consultaDesconhecidos();

    QLineEdit* dataInicial() const { return m_de; }
    QLineEdit* dataFinal() const { return m_ate; }
    QTableWidget* grade() const { return m_grade; }
    QLabel* status() const { return m_status; }
    const QVector<fiscal::LinhaCte>& linhas() const { return m_linhas; }
    QPushButton* botao(const QString& acao) const; // pelo texto sem "&" e sem a tecla ("Enviar")
    // Linha escolhida na grade; nula sem nenhuma.
    const fiscal::LinhaCte* atual() const;
    void escolhe(int idCte);

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void montaFiltro();
    void montaBotoes();
    void preencheGrade();
    void habilitaAcoes();
    void depoisDaAcao(int idCte);
    bool podeModificar() const;
    // Ação sobre a linha escolhida com as ações desta máquina; o resultado em
    // mensagem e a lista refeita. Verdadeiro quando terminou como pedida.
    bool executa(const QString& nomeAcao,
                 const std::function<fiscal::ResultadoSefaz(fiscal::AcoesCte&, const fiscal::LinhaCte&)>& acao);
    fiscal::ResultadoSefaz ofereceContingencia(fiscal::AcoesCte& acoes, const fiscal::LinhaCte& linha);

    QLineEdit* m_de = nullptr;
    QLineEdit* m_ate = nullptr;
    QLabel* m_status = nullptr;
    QTableWidget* m_grade = nullptr;
    QVector<QPushButton*> m_botoes;
    QVector<fiscal::LinhaCte> m_linhas;
    bool m_abriu = false;
};

// Pede um texto livre de uma linha (justificativa do cancelamento, motivo da
// contingência) de 15 caracteres até `maximo`: recusa com a mensagem que
// nomeia o campo, sem perder o texto.
class DialogoJustificativa : public QDialog {
    Q_OBJECT
public:
    DialogoJustificativa(const QString& titulo, const QString& explicacao, const QString& campo, int maximo,
                         QWidget* pai = nullptr);
    QLineEdit* campo() const { return m_texto; }
    QString justificativa() const;
    void accept() override;

private:
    QString m_nome;
    int m_maximo;
    QLineEdit* m_texto = nullptr;
    QLabel* m_contador = nullptr;
};

// Os grupos da carta de correção (grupo, campo, valor, item) e a sequência.
class DialogoCartaCorrecao : public QDialog {
    Q_OBJECT
public:
    DialogoCartaCorrecao(const QString& descricaoCte, int sequencia, QWidget* pai = nullptr);
    QTableWidget* grade() const { return m_grade; }
    QVector<fiscal::CorrecaoCte> correcoes() const;
    void accept() override;

private:
    QTableWidget* m_grade = nullptr;
};
