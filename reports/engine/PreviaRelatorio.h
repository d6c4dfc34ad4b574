#pragma once
// Janela de prévia: páginas prontas do relatório, com navegação, zoom,
// impressão e gravação em PDF ou planilha.
#include "reports/engine/Documento.h"
#include "reports/engine/PaginasGuardadas.h"
#include "reports/engine/Relatorio.h"

#include <QDateTime>
#include <QDialog>

class QAction;
class QLabel;
class QScrollArea;
class QSpinBox;

namespace rel {

class FolhaPrevia : public QWidget {
    Q_OBJECT
public:
    explicit FolhaPrevia(QWidget* parent = nullptr);
    void mostra(const Pagina* pagina, double zoom);
    double pxPorMm() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    const Pagina* m_pagina = nullptr;
    double m_zoom = 1.0;
};

class PreviaRelatorio : public QDialog {
    Q_OBJECT
public:
    explicit PreviaRelatorio(Documento doc, QWidget* parent = nullptr);
    // Abre modal e volta quando o usuário fecha.
    static void mostra(Documento doc, QWidget* parent = nullptr);
    // Abre a prévia já com a primeira página e vai juntando as seguintes
    // enquanto os relatórios são preparados; volta quando o usuário fecha.
    // `momento` vazio usa a data e hora atuais.
    static void mostraEmFluxo(const QVector<const Relatorio*>& relatorios, QWidget* parent = nullptr,
        const QDateTime& momento = {});

    // Página que acabou de ficar pronta; `conclui` quando não vem mais nenhuma.
    void adiciona(Pagina&& pagina);
    void conclui(QVector<LinhaImpressa>&& linhas);

    int totalPaginas() const { return m_paginas.tamanho(); }
    Pagina pagina(int indice) const { return m_paginas.pagina(indice); }
    int paginaAtual() const { return m_pagina; } // a partir de 0
    double zoom() const { return m_zoom; }
    void irParaPagina(int indice);
    void defineZoom(double zoom);
    void ajustaLargura();
    void ajustaPagina();
    // Grava no formato pela extensão (.pdf ou .xlsx); falso e `erro` quando falha.
    bool salvaEm(const QString& arquivo, QString* erro = nullptr) const;
    // Nome proposto ao salvar: o título com a extensão já posta, para que um
    // ponto do título ("N.º 000012") não seja tomado por extensão e cortado.
    static QString nomeSugerido(const QString& titulo, const QString& extensao);

signals:
    // Mais uma página pronta; `total`: quantas a prévia tem agora.
    void paginaRecebida(int total);
    // Todas as páginas chegaram.
    void concluida();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void criaBarra();
    void atualiza();
    void imprime();
    void salva();

    Documento m_doc;            // título, papel e linhas da planilha; as páginas ficam em m_paginas
    PaginasGuardadas m_paginas;
    Pagina m_vista;             // a página à vista, montada de volta
    int m_indiceVista = -1;
    int m_pagina = 0;
    double m_zoom = 1.0;
    bool m_primeiraExibicao = true;
    QScrollArea* m_area = nullptr;
    FolhaPrevia* m_folha = nullptr;
    QSpinBox* m_numero = nullptr;
    QLabel* m_total = nullptr;
    QLabel* m_rotuloZoom = nullptr;
    QAction* m_primeira = nullptr;
    QAction* m_anterior = nullptr;
    QAction* m_proxima = nullptr;
    QAction* m_ultima = nullptr;
    QAction* m_imprimir = nullptr;
    QAction* m_salvar = nullptr;
};

} // namespace rel
