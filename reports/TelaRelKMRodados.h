#pragma once
// "KM Rodados": diário de bordo de um transportador, uma seção por veículo de
// frete com as viagens do período e, no fim, o custo por unidade de destino
// (km ao preço por km da tabela, mais pedágios), as viagens, as observações e
// a assinatura do responsável.
#include "reports/TelaRelatorio.h"
#include "reports/engine/FonteEmBlocos.h"

class TRelKMRodados : public TRelatorioBase {
    Q_OBJECT
public:
    explicit TRelKMRodados(QWidget* parent = nullptr);

    struct Filtros {
        QDate data1, data2;
        qint64 transportador = 0;
        qint64 cliente = 0;     // 0: todos
        QString placa;          // vazia: todas
        qint64 rota = 0;        // 0: todas
    };
    static MontaConsulta consulta(const Filtros& f);
    // Preços por km das tabelas e cidades dos clientes, lidos antes das viagens.
    static QString consultaTabelas();
    static QString consultaCidades();
    static QString consultaVeiculos();

    FiltroPeriodo* periodo() const { return m_periodo; }
    FiltroPesquisa* transportador() const { return m_transportador; }
    FiltroPesquisa* cliente() const { return m_cliente; }
    FiltroPesquisa* veiculo() const { return m_veiculo; }
    FiltroPesquisa* rota() const { return m_rota; }

protected:
    bool carregaDados() override;
    rel::Relatorio relatorio() override;
    void liberaDados() override { m_linhas = FonteEmBlocos(); }

private:
    FiltroPeriodo* m_periodo;
    FiltroPesquisa* m_transportador;
    FiltroPesquisa* m_cliente;
    FiltroPesquisa* m_veiculo;
    FiltroPesquisa* m_rota;
    FonteEmBlocos m_linhas; // lida do servidor enquanto as páginas são montadas
};
