#pragma once
// "Digitação - Conhecimentos": formulário livre no desenho do papel, preço
// pela rota, impressão no formulário da matricial e gravação do conhecimento.
#include "operations/FichaConhecimento.h"
#include "operations/PreenchimentoConhecimento.h"
#include "registers/TelaBuscaClientes.h"
#include "textprint/printfast.h"

#include <QHash>
#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TFConhecimento : public QWidget, public ChamadorBuscaClientes {
    Q_OBJECT
public:
    explicit TFConhecimento(QWidget* parent = nullptr);

    // Cada janela guarda o seu modo; a lista dos gerados liga o modo a cada abertura.
    void defineModoGerado(bool gerado) { m_modoGerado = gerado; }
    bool modoGerado() const { return m_modoGerado; }

    conhecimento::Ficha ficha() const;
    void carregaFicha(const conhecimento::Ficha& f);

    // Caixa, lista ou memo de um campo, pela chave da ficha.
    QWidget* editor(const QString& chave) const { return m_editores.value(chave); }
    QLineEdit* caixa(const QString& chave) const;
    QComboBox* lista(const QString& chave) const;
    QPlainTextEdit* observacoes() const { return m_obs; }
    QLabel* descricaoGrupo() const { return m_descricaoGrupo; }
    QPushButton* botaoImprimir() const { return m_imprimir; }
    QPushButton* botaoDuplicar() const { return m_duplicar; }
    QPushButton* botaoConsultar() const { return m_consultar; }
    QPushButton* botaoCte() const { return m_cte; }
    QPushButton* botaoHistorico() const { return m_historico; }
    TPrintFast& impressora() { return m_impressora; }

    // Saídas de campo (também chamadas pelo filtro de foco).
    void saiuDoCampo(const QString& chave);
    // Rota escolhida na busca de rotas; falso quando a rota não existe.
    bool preencheDaBuscaRotas(int idRota);
    void imprimir();
    void duplicar();
    // Gravação da ficha atual; verdadeiro quando gravou.
    bool gravar(bool duplicando = false);
    void consultar();

    void preencheRemetente(const QStringList& valores) override;
    void preencheDestinatario(const QStringList& valores) override;

protected:
    bool eventFilter(QObject* alvo, QEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

private:
    void montaTela();
    QWidget* criaEditor(const QString& chave, int caracteres);
    void carregaListas();
    void aplica(const conhecimento::Ficha& f);
    void avisa(const QString& mensagem, const QString& chaveFoco);
    void focaCampo(const QString& chave);
    void moveFoco(QWidget* atual, int passo);
    void abreBuscaClientes(const QString& lado);
    void abreBuscaVeiculos();
    void abreBuscaRotas();
    void saiuDoGrupo();
    void saiuDoMotorista();
    void saiuDaRota();
    bool imprimePedagio(const QString& idRota) const;

    QHash<QString, QWidget*> m_editores;
    QList<QWidget*> m_ordem;
    QPlainTextEdit* m_obs = nullptr;
    QLabel* m_descricaoGrupo = nullptr;
    QPushButton* m_consultar = nullptr;
    QPushButton* m_duplicar = nullptr;
    QPushButton* m_cte = nullptr;
    QPushButton* m_historico = nullptr;
    QPushButton* m_imprimir = nullptr;
    QPushButton* m_cancelar = nullptr;
    TPrintFast m_impressora;
    bool m_modoGerado = false;
    bool m_verificando = false;
    bool m_listasCarregadas = false;
};
