#pragma once
// "Relatório de Rotas": ficha analítica de cada rota, com o preço por km da
// tabela de faturamento, os pedágios e um conhecimento de exemplo por classe
// de caminhão (remetente, consignatário, frete, pedágio e prestação).
#include "reports/TelaRelatorio.h"
#include "reports/engine/TabelaTrabalho.h"

class QCheckBox;
class QLineEdit;
class QSqlDatabase;

class TRelRotas : public TRelatorioBase {
    Q_OBJECT
public:
    explicit TRelRotas(QWidget* parent = nullptr);

    struct Filtros {
        QString codigo1 = QStringLiteral("1"), codigo2 = QStringLiteral("99999");
        QString origem, destino;
        qint64 cliente = 0;         // 0: todos
        bool soComPedagio = false;
        QDate alteracao1, alteracao2; // nulas: sem filtro de alteração
    };
    static MontaConsulta consulta(const Filtros& f);
    static rel::Relatorio declaracao(const FonteDados* fonte);
    static TabelaTrabalho tabelaVazia();

    QLineEdit* codigoInicial() const { return m_codigo.first; }
    QLineEdit* codigoFinal() const { return m_codigo.second; }
    QLineEdit* origem() const { return m_origem; }
    QLineEdit* destino() const { return m_destino; }
    FiltroPesquisa* cliente() const { return m_cliente; }
    QCheckBox* soComPedagio() const { return m_pedagio; }
    FiltroPeriodo* alteracao() const { return m_alteracao; }
    const TabelaTrabalho& tabela() const { return m_rotas; }

protected:
    bool carregaDados() override;
    rel::Relatorio relatorio() override;

private:
    Filtros filtros() const;

    std::pair<QLineEdit*, QLineEdit*> m_codigo;
    QLineEdit* m_origem;
    QLineEdit* m_destino;
    FiltroPesquisa* m_cliente;
    QCheckBox* m_pedagio;
    FiltroPeriodo* m_alteracao;
    TabelaTrabalho m_rotas;
};
