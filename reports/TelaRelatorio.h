#pragma once
// Janela de relatório padrão: pequena janela filha de tamanho fixo com os
// filtros declarados pela tela (períodos, caixas de pesquisa com "Todos",
// grupos de opções, marcas e textos), a barra de progresso, "Gerar" e
// "Cancelar". "Gerar" confere os filtros na ordem em que foram declarados,
// deixa a tela carregar seus dados e montar a declaração do relatório, e abre
// a prévia. Um segundo "Gerar" durante uma execução é ignorado.
#include "reports/ComboPesquisa.h"
#include "reports/FiltroRelatorio.h"
#include "reports/engine/Documento.h"
#include "reports/engine/Relatorio.h"

#include <QElapsedTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QGridLayout;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSqlQuery;

// Duas caixas de data "99/99/9999" com "a" entre elas.
class FiltroPeriodo {
public:
    QLineEdit* inicial = nullptr;
    QLineEdit* final = nullptr;
    bool opcional = false;

    filtro::Periodo periodo() const;
    // Datas convertidas na última conferência (válidas durante a carga).
    QDate data1, data2;
    bool ativo = false;         // opcional preenchido, ou obrigatório
    QString textoFiltro() const { return filtro::textoPeriodo(periodo()); }
};

// Caixa de pesquisa com a caixa "Todos"/"Todas" (ou sem ela).
class FiltroPesquisa {
public:
    ComboPesquisa* combo = nullptr;
    QCheckBox* todos = nullptr; // nula quando a caixa não tem "Todos"
    QLabel* nome = nullptr;     // nome do cadastro para a chave digitada
    bool exigeValor = true;
    bool todosIgnoraValor = false;

    filtro::Pesquisa estado() const;
    bool restringe() const { return filtro::restringe(estado()); }
    bool marcadoTodos() const;
    QString valor() const;
    qint64 codigo() const;      // chave numérica (0 quando vazia)
    QString descricao() const { return combo->descricao(); }
};

class TRelatorioBase : public QWidget {
    Q_OBJECT
public:
    explicit TRelatorioBase(const QString& tituloJanela, QWidget* parent = nullptr);
    ~TRelatorioBase() override;

    // "Gerar": verdadeiro quando o relatório foi preparado e entregue à prévia.
    bool gerar();
    bool emExecucao() const { return m_executando; }
    const rel::Documento& documento() const { return m_documento; }
    QPushButton* botaoGerar() const { return m_gerar; }
    QPushButton* botaoCancelar() const { return m_cancelar; }
    QProgressBar* progresso() const { return m_progresso; }

    // Destino do documento pronto. Sem destino definido abre a prévia modal;
    // testes e medidas recebem o documento aqui.
    using DestinoPrevia = std::function<void(const rel::Documento& doc, TRelatorioBase* tela)>;
    static void defineDestinoPrevia(DestinoPrevia destino);
    // Destino que recebe os relatórios ainda não preparados (tem precedência
    // sobre o anterior): grava em fluxo, página a página, sem montar o documento.
    using DestinoFluxo = std::function<void(const QVector<const rel::Relatorio*>& relatorios, TRelatorioBase* tela)>;
    static void defineDestinoFluxo(DestinoFluxo destino);

protected:
    // Declaração dos filtros, na ordem da tela e da conferência.
    FiltroPeriodo* adicionaPeriodo(const QString& rotulo = QStringLiteral("Período:"), bool opcional = false);
    // todos: 0 sem a caixa; 1 "Todos" marcada; 2 desmarcada. textoTodos: "Todos" ou "Todas".
    FiltroPesquisa* adicionaPesquisa(const QString& rotulo, CadastroPesquisa cadastro, int todos = 0,
        const QString& textoTodos = QStringLiteral("Todos"));
    QButtonGroup* adicionaOpcoes(const QString& titulo, const QStringList& opcoes, int inicial = 0);
    QCheckBox* adicionaMarca(const QString& texto, bool marcada = false);
    QLineEdit* adicionaTexto(const QString& rotulo, const QString& inicial = {}, int caracteres = 30);
    // Duas caixas de texto lado a lado ("Código" 1 "até" 99999).
    std::pair<QLineEdit*, QLineEdit*> adicionaIntervalo(const QString& rotulo, const QString& entre,
        const QString& inicial1 = {}, const QString& inicial2 = {}, int caracteres = 8);
    QProgressBar* adicionaProgresso();
    QGridLayout* grade() const { return m_grade; }

    // Barra de progresso da carga: uma unidade por linha da consulta principal,
    // processando os eventos pendentes para a janela se redesenhar.
    void iniciaProgresso(int maximo);
    void avancaProgresso();
    // A janela pediu para fechar durante a carga: o laço pode parar.
    bool interrompida() const { return m_fechaAoTerminar; }

    // Abre uma consulta montada; falso depois de mostrar o erro do servidor.
    bool abre(const MontaConsulta& consulta, QSqlQuery& q);

    // Conferência dos filtros; a padrão confere as pesquisas e depois os
    // períodos, na ordem declarada, parando na primeira falha.
    virtual bool confereFiltros();
    // Consultas e tabela de trabalho; falso interrompe sem prévia.
    virtual bool carregaDados() = 0;
    // O relatório sobre os dados carregados.
    virtual rel::Relatorio relatorio() = 0;
    // Relatórios impressos em seguida, no mesmo trabalho (vazio: só o principal).
    virtual QVector<rel::Relatorio> relatoriosSeguintes() { return {}; }
    // Depois da prévia em fluxo ou da gravação: larga o que os dados ainda
    // prendem (a consulta lida aos poucos, quando a prévia fechou no meio).
    virtual void liberaDados() {}

    // Janela de erro e foco de volta no controle.
    void avisa(const QString& mensagem, QWidget* foco, const QString& titulo = QStringLiteral("ATENÇÃO"));

    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* alvo, QEvent* e) override;

private:
    void adicionaLinha(const QString& rotulo, QWidget* campo, QWidget* aoLado = nullptr);
    void vigia(QWidget* w);
    void entregaDocumento();

    QGridLayout* m_grade = nullptr;
    QProgressBar* m_progresso = nullptr;
    QPushButton* m_gerar = nullptr;
    QPushButton* m_cancelar = nullptr;
    std::vector<std::unique_ptr<FiltroPeriodo>> m_periodos;
    std::vector<std::unique_ptr<FiltroPesquisa>> m_pesquisas;
    rel::Documento m_documento;
    bool m_executando = false;
    bool m_jaMostrada = false;
    QWidget* m_primeiroFiltro = nullptr; // recebe o foco ao abrir quando não há período
    bool m_fechaAoTerminar = false;
    QElapsedTimer m_relogioEventos; // última vez que a carga deixou a janela se redesenhar
};
