#pragma once
// Prévia dos relatórios em modo texto: mostra o texto limpo, guarda o texto
// bruto e o envia à impressora pela saída que a estação tiver.
#include "textprint/DocumentoPreview.h"
#include "textprint/RelatorioGrafico.h"

#include <QDialog>
#include <functional>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QToolButton;
class QTimer;
class TFLocalizaTexto;

class TPFPreview : public QDialog {
    Q_OBJECT
public:
    explicit TPFPreview(std::shared_ptr<TDocumentoPreview> documento, QWidget* pai = nullptr);
    ~TPFPreview() override;

    QLabel* PanelTitulo;
    QPlainTextEdit* MemoTexto;
    QToolButton* BtnImprimir;
    QToolButton* BtnSalvar;
    QToolButton* BtnSair;
    QToolButton* BtnGrafico;
    QProgressBar* Progresso;
    QLabel* Status;

    void Imprimir();
    void Salvar();
    QString salvaTexto(const QString& arquivo) const;
    void ModoGrafico();
    void abreLocalizar();
    void localiza(const QString& texto);

    QStringList textoLimpo() const;
    const TDocumentoPreview& documento() const { return *m_documento; }
    const QList<LinhaGrafica>& tabelaLinhas() const { return m_tabelaLinhas; }
    bool cancelado() const { return m_cancelado; }
    TFLocalizaTexto* caixaLocalizar() const { return m_localiza; }

    // Página gráfica (por omissão a visualização de impressão A4).
    using ExibicaoGrafica = std::function<void(const QList<LinhaGrafica>&, QWidget* pai)>;
    void defineExibicaoGrafica(ExibicaoGrafica exibicao) { m_exibicaoGrafica = std::move(exibicao); }

protected:
    void showEvent(QShowEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

private:
    QWidget* criaBarraFerramentas();
    QWidget* criaRodape();
    void criaAtalhos();
    QToolButton* criaBotao(const QString& texto, const QString& dica, const QIcon& icone);
    void converteParaTabela();
    void fechaEmSeguida();
    void mostraErro(const QString& erro);

    std::shared_ptr<TDocumentoPreview> m_documento;
    QList<LinhaGrafica> m_tabelaLinhas;
    TFLocalizaTexto* m_localiza = nullptr;
    QTimer* m_fechamento;
    ExibicaoGrafica m_exibicaoGrafica;
    bool m_cancelado = false;
};

// Página A4 com as linhas do modo gráfico, na visualização de impressão do Qt.
void mostraPreviewGrafico(const QList<LinhaGrafica>& linhas, QWidget* pai);

// Liga o driver de impressão em modo texto a esta janela e à janela de erro.
void instalaPreviewTexto();
