#pragma once
// "Relatório por Rota" (Recebimento e Controle de Pedágios): viagens de um
// transportador por rota, para os destinos escolhidos, com totais por rota;
// "Conhecimentos" gera um conhecimento proposto por rota.
#include "operations/TelaMostraConhecimentos.h"
#include "reports/GeracaoPorRota.h"
#include "reports/TelaRelatorio.h"
#include "reports/engine/TabelaTrabalho.h"

#include <QPointer>

class QLineEdit;
class QTableWidget;


class TRelPorRota : public TRelatorioBase {
    Q_OBJECT
public:
    explicit TRelPorRota(QWidget* parent = nullptr);
    ~TRelPorRota() override;

    FiltroPeriodo* periodo() const { return m_periodo; }
    FiltroPesquisa* transportador() const { return m_transportador; }
    FiltroPesquisa* rota() const { return m_rota; }
    FiltroPesquisa* placa() const { return m_placa; }
    QTableWidget* clientes() const { return m_clientes; }
    QTableWidget* selecionados() const { return m_selecao; }
    QLineEdit* localizar() const { return m_localizar; }
    const TabelaTrabalho& viagens() const { return m_viagens; }
    TFMostraConhecimentos* listaGerados() const { return m_lista; }

    void adicionaCliente();
    void removeCliente();
    void adicionaTodos();
    void removeTodos();
    // Escolhe o local de faturamento pelo código do cliente; falso quando não existe.
    bool adicionaCodigo(qint64 codigo);
    void localizaCidade(const QString& texto);
    // "Conhecimentos": verdadeiro quando a lista dos gerados foi aberta.
    bool conhecimentos();

    static rel::Relatorio declaracao(const FonteDados* fonte, const QString& periodo, const QString& transportador);

protected:
    bool confereFiltros() override;
    bool carregaDados() override;
    rel::Relatorio relatorio() override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* alvo, QEvent* e) override;

private:
    void carregaClientes();
    porrota::Filtros filtros() const;
    QString textoPeriodo() const;

    FiltroPeriodo* m_periodo;
    FiltroPesquisa* m_transportador;
    FiltroPesquisa* m_rota;
    FiltroPesquisa* m_placa;
    QTableWidget* m_clientes;
    QTableWidget* m_selecao;
    QLineEdit* m_localizar;
    qint64 m_codigoTransportador = 0;
    QString m_nomeTransportador;
    QHash<qint64, QStringList> m_dadosClientes; // razão, endereço, cnpj, inscrição, cidade, uf
    TabelaTrabalho m_viagens;
    QPointer<TFMostraConhecimentos> m_lista;
};
