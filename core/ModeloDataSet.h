#pragma once
// Modelo de lista sobre um objeto de acesso a registros: colunas declaradas,
// texto formatado, alinhamento à direita dos números.
#include "core/ClientDataSet.h"

#include <QAbstractTableModel>
#include <functional>

struct ColunaLista {
    QString coluna;   // coluna da tabela
    QString titulo;   // título; vazio usa o rótulo declarado
    int largura = 0;  // em caracteres; 0 = automática
    // Coluna de consulta (nome de outro cadastro): texto da linha; sem coluna própria.
    std::function<QString(int linha)> calculada = {};
};

class ModeloDataSet : public QAbstractTableModel {
    Q_OBJECT
public:
    ModeloDataSet(ClientDataSet* dados, QVector<ColunaLista> colunas, QObject* parent = nullptr);

    int rowCount(const QModelIndex& pai = {}) const override;
    int columnCount(const QModelIndex& pai = {}) const override;
    QVariant data(const QModelIndex& indice, int papel) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel) const override;

    ClientDataSet* dados() const { return m_dados; }
    const QVector<ColunaLista>& colunas() const { return m_colunas; }
    QString colunaDe(int secao) const { return m_colunas.value(secao).coluna; }
    int secaoDe(const QString& coluna) const;
    // O maior texto que o formato da coluna mostra (máscara, data); vazio quando
    // só a largura declarada diz quanto cabe.
    QString textoMaisLargo(int secao) const;

private:
    ClientDataSet* m_dados;
    QVector<ColunaLista> m_colunas;
    QVector<int> m_indices;
};
