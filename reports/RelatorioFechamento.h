#pragma once
// "Fechamento Cliente": o que um transportador faturou por cliente num período,
// por placa e valor por km, em cinco classes de caminhão, com ICMS por dentro,
// pedágios e diárias; uma página por cliente e o resumo do período.
#include "reports/TelaRelatorio.h"
#include "reports/engine/TabelaTrabalho.h"

#include <QHash>

#include <vector>
#include <optional>

class QLineEdit;

// Montagem da tabela de trabalho, sem tela: uma viagem por vez, na ordem da
// consulta (cliente, placa).
class FechamentoCliente {
public:
    static constexpr int kClasses = 5;
    // Índice da classe (0..4) pelo TIPO do veículo; -1 fora das cinco.
    static int classe(const QString& tipo);

    struct Viagem {
        qint64 cliente = 0;
        QString nome, placa;
        int classe = -1;
        double km = 0, valor = 0, pedagio = 0, indiceIcm = 0, diaria = 0;
        bool indDiaria = false;
    };
    // `diarias`: o valor digitado (sem efeito quando 0).
    explicit FechamentoCliente(double diarias = 0) : m_diarias(diarias) {}
    // Espaço para as linhas de `viagens` viagens (no máximo uma linha cada).
    void reserva(int viagens) { m_linhas.reserve(size_t(qMax(0, viagens))); }
    void adiciona(const Viagem& v);
    // Tabela ordenada por cliente e placa.
    TabelaTrabalho tabela() const;
    static TabelaTrabalho tabelaVazia();

private:
    struct Linha {
        qint64 cliente = 0;
        QString nome, placa;
        bool semPedagio = false; // cliente "BOM...": pedágio nem somado nem impresso
        // Uma linha tem no máximo uma classe: a viagem de outra classe não acha
        // a sua taxa aqui e abre outra linha.
        int classe = -1;
        std::optional<qint64> preco; // milésimos
        Fixo4 km, valor, pedagio, kmPos, valorPos;
        Fixo4 icm, diarias;
        int proxima = -1; // outra linha da mesma placa (outra taxa), ou -1
    };
    Linha& linhaDa(const Viagem& v, std::optional<qint64> preco);

    double m_diarias;
    bool m_diariasPostas = false;
    std::vector<Linha> m_linhas;
    QHash<QPair<qint64, QString>, int> m_primeiraDaPlaca; // cliente e placa -> primeira linha
};

class TRelFechamento : public TRelatorioBase {
    Q_OBJECT
public:
    explicit TRelFechamento(QWidget* parent = nullptr);

    FiltroPeriodo* periodo() const { return m_periodo; }
    FiltroPesquisa* transportador() const { return m_transportador; }
    FiltroPesquisa* cliente() const { return m_cliente; }
    QLineEdit* diarias() const { return m_diarias; }

    static MontaConsulta consulta(qint64 transportador, qint64 cliente, const QDate& d1, const QDate& d2);
    static rel::Relatorio declaracao(const FonteDados* fonte, const QString& linhaPeriodo);

protected:
    bool confereFiltros() override;
    bool carregaDados() override;
    rel::Relatorio relatorio() override;

private:
    FiltroPeriodo* m_periodo;
    FiltroPesquisa* m_transportador;
    FiltroPesquisa* m_cliente;
    QLineEdit* m_diarias;
    double m_valorDiarias = 0;
    TabelaTrabalho m_tabela;
};
