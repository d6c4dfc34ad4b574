#pragma once
// Modelo da grade da consulta de conhecimentos: marcas como caixas de
// seleção ("S" marcada, vazia desmarcada; "Contra" com S/N), cores das linhas,
// colunas travadas pelos direitos e a descrição do tipo de carga.
#include "ui/GradeEdicao.h"

#include <QHash>
#include <QSet>
#include <QStyledItemDelegate>

class ModeloConsultaConhecimentos : public ModeloEdicaoDataSet {
    Q_OBJECT
public:
    explicit ModeloConsultaConhecimentos(ClientDataSet* dados, QObject* parent = nullptr);

    Qt::ItemFlags flags(const QModelIndex& indice) const override;
    QVariant data(const QModelIndex& indice, int papel) const override;
    bool setData(const QModelIndex& indice, const QVariant& valor, int papel) override;

    // Colunas que não aceitam edição (direito de quitação).
    void travaColunas(const QStringList& colunas) { m_travadas = QSet<QString>(colunas.cbegin(), colunas.cend()); }
    void defineEditavelTudo(bool editavel);
    bool colunaEditavel(const QString& coluna) const;
    void recarregaNomes();
    const QHash<int, QString>& tiposCarga() const { return m_tiposCarga; }

private:
    bool marca(const QString& coluna) const;
    QSet<QString> m_travadas;
    bool m_editavel = true;
    QHash<int, QString> m_tiposCarga;
    QHash<int, QString> m_motoristas;
};

// Editores: listas do tipo e do tipo de carga, data de pagamento com "Limpar"
// e a data de hoje.
class DelegadoConsultaConhecimentos : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* pai, const QStyleOptionViewItem& opcao, const QModelIndex& indice) const override;
    void setEditorData(QWidget* editor, const QModelIndex& indice) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* modelo, const QModelIndex& indice) const override;
};
