/*
 * Presents a ClientDataSet as a flat Qt table model with the columns given to the constructor.
 * m_indices holds, for each declared column, its field index in the data set (-1 when absent).
 * data, the alignment and textoMaisLargo read the field definition through it. Reloads, insertions
 * and removals reset the whole model; a changed row repaints only that row.
 */
#include "core/ModeloDataSet.h"
#include "core/Funcoes.h"

ModeloDataSet::ModeloDataSet(ClientDataSet* dados, QVector<ColunaLista> colunas, QObject* parent)
    : QAbstractTableModel(parent), m_dados(dados), m_colunas(std::move(colunas))
{
    for (ColunaLista& c : m_colunas) {
        // Kept parallel to m_colunas: entry i is the field of column i.
        m_indices.append(dados->indiceCampo(c.coluna));
        if (c.titulo.isEmpty())
            if (const CampoDef* def = dados->definicao().campo(c.coluna))
                c.titulo = def->rotulo;
    }
    connect(dados, &ClientDataSet::linhasRecarregadas, this, [this] { beginResetModel(); endResetModel(); });
    connect(dados, &ClientDataSet::linhaAlterada, this, [this](int r) {
        // A negative row is ignored instead of emitting an index outside the model.
        if (r >= 0)
            emit dataChanged(index(r, 0), index(r, columnCount() - 1));
    });
    // Inclusão e exclusão mudam o número de linhas: o jeito seguro é recomeçar.
    connect(dados, &ClientDataSet::linhaInserida, this, [this] { beginResetModel(); endResetModel(); });
    connect(dados, &ClientDataSet::linhaRemovida, this, [this] { beginResetModel(); endResetModel(); });
}

int ModeloDataSet::rowCount(const QModelIndex& pai) const
{
    return pai.isValid() ? 0 : m_dados->recordCount();
}

int ModeloDataSet::columnCount(const QModelIndex& pai) const
{
    return pai.isValid() ? 0 : int(m_colunas.size());
}

QVariant ModeloDataSet::data(const QModelIndex& indice, int papel) const
{
    if (!indice.isValid())
        return {};
    const int campo = m_indices.value(indice.column(), -1);
    // A computed column answers the display role from its function alone, even when a field of the
    // same name exists.
    if (papel == Qt::DisplayRole && m_colunas[indice.column()].calculada)
        return m_colunas[indice.column()].calculada(indice.row());
    if (papel == Qt::DisplayRole)
        return m_dados->textoExibicao(indice.row(), campo);
    // Only real and integer fields align right. A column with no field gets no alignment.
    if (papel == Qt::TextAlignmentRole && campo >= 0) {
        const TipoCampo t = m_dados->definicao().campos[size_t(campo)].tipo;
        const bool numero = t == TipoCampo::Real || t == TipoCampo::Inteiro || t == TipoCampo::Inteiro64;
        return int((numero ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    return {};
}

QVariant ModeloDataSet::headerData(int secao, Qt::Orientation orientacao, int papel) const
{
    if (orientacao == Qt::Horizontal && papel == Qt::DisplayRole)
        return m_colunas.value(secao).titulo;
    return QAbstractTableModel::headerData(secao, orientacao, papel);
}

int ModeloDataSet::secaoDe(const QString& coluna) const
{
    // Returns the first column whose name matches, ignoring case; -1 when none does.
    for (int i = 0; i < m_colunas.size(); ++i)
        if (m_colunas[i].coluna.compare(coluna, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString ModeloDataSet::textoMaisLargo(int secao) const
{
    const int campo = m_indices.value(secao, -1);
    // Computed columns and columns without a field have no format to measure.
    if (campo < 0 || m_colunas[secao].calculada)
        return {};
    const CampoDef& c = m_dados->definicao().campos[size_t(campo)];
    if (!c.mascara.isEmpty())
        return mascaraPreenchida(c.mascara);
    switch (c.tipo) {
    case TipoCampo::Data:
        return QStringLiteral("99/99/9999");
    case TipoCampo::DataHora:
        return QStringLiteral("99/99/9999 99:99:99");
    default:
        return {};
    }
}
