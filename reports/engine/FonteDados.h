#pragma once
// Origem das linhas de um relatório: nomes de colunas, quantidade de linhas e
// o valor de cada célula. Consultas e tabelas de trabalho entram por aqui.
#include <QStringList>
#include <QVariant>
#include <QVector>

class ClientDataSet;
class QSqlQuery;

class FonteDados {
public:
    virtual ~FonteDados() = default;
    virtual QStringList colunas() const = 0;
    // Fontes lidas aos poucos respondem com as linhas conhecidas até agora.
    virtual int linhas() const = 0;
    virtual QVariant valor(int linha, int coluna) const = 0;
    // Existe a linha? As fontes lidas aos poucos buscam as linhas aqui, e só
    // garantem o valor desta e da anterior.
    virtual bool temLinha(int linha) const { return linha >= 0 && linha < linhas(); }
    // Por que a leitura parou antes do fim; vazio quando não houve falha.
    virtual QString erro() const { return {}; }

    // Sem distinção de caixa; -1 quando não existe.
    virtual int indiceColuna(const QString& nome) const;
    QVariant valor(int linha, const QString& coluna) const;
};

// Resultado de uma consulta já executada, copiado para a memória.
class FonteConsulta : public FonteDados {
public:
    FonteConsulta() = default;
    explicit FonteConsulta(QSqlQuery& consulta) { carrega(consulta); }
    void carrega(QSqlQuery& consulta); // lê do início ao fim

    QStringList colunas() const override { return m_colunas; }
    int linhas() const override { return int(m_linhas.size()); }
    QVariant valor(int linha, int coluna) const override;
    using FonteDados::valor;

private:
    QStringList m_colunas;
    QVector<QVector<QVariant>> m_linhas;
};

// Linhas de um objeto de acesso a registros, lidas no momento do uso.
class FonteClientDataSet : public FonteDados {
public:
    explicit FonteClientDataSet(const ClientDataSet& cds) : m_cds(&cds) {}
    QStringList colunas() const override;
    int linhas() const override;
    QVariant valor(int linha, int coluna) const override;
    using FonteDados::valor;

private:
    const ClientDataSet* m_cds;
};

// Uma linha sem colunas: relatórios que só imprimem cabeçalhos e sumário.
class FonteUmaLinha : public FonteDados {
public:
    QStringList colunas() const override { return {}; }
    int linhas() const override { return 1; }
    QVariant valor(int, int) const override { return {}; }
};
