#pragma once
// Janela "Auditoria": eventos da trilha filtrados por tabela, registro,
// usuário e período; o evento escolhido mostra antes e depois lado a lado.
#include "core/TrilhaAuditoria.h"

#include <QWidget>
#include <functional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class TFAuditoria : public QWidget {
    Q_OBJECT
public:
    explicit TFAuditoria(QWidget* parent = nullptr);

    // Filtra pelo registro (atalho das telas) e pesquisa.
    void mostraHistorico(const QString& tabela, const QString& chave);
    void pesquisar();

    trilha::Filtro filtro() const;
    const QVector<trilha::Evento>& eventos() const { return m_eventos; }
    QTableWidget* gradeEventos() const { return m_gradeEventos; }
    QTableWidget* gradeValores() const { return m_gradeValores; }

private:
    void montaFiltros(QWidget* pai);
    void carregaUsuarios();
    void mostraEvento(int linha);

    QComboBox* m_tabela = nullptr;
    QLineEdit* m_chave = nullptr;
    QComboBox* m_usuario = nullptr;
    QDateEdit* m_de = nullptr;
    QDateEdit* m_ate = nullptr;
    QLabel* m_resumo = nullptr;
    QTableWidget* m_gradeEventos = nullptr;
    QTableWidget* m_gradeValores = nullptr;
    QVector<trilha::Evento> m_eventos;
};

// Abre a janela (pela checagem de direito da janela principal, sem mudar o
// direito de modificação da tela que pediu) no histórico do registro.
void abreHistoricoAuditoria(const QString& tabela, const QString& chave);

// Botão "&Histórico" das telas de cadastro e de operação: no clique, `chave`
// diz o registro atual (vazia: ainda não gravado, e a tela avisa).
QPushButton* criaBotaoHistorico(const QString& tabela, std::function<QString()> chave, QWidget* pai);
