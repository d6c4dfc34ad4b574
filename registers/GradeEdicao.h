#pragma once
// Grade de detalhe editável no lugar: cada célula confirmada é gravada na hora
// no objeto de acesso; Enter passa para a próxima célula; Ctrl+Del pede a
// exclusão da linha.
#include "app/ModeloDataSet.h"

#include <QTableView>

class ModeloEdicaoDataSet : public ModeloDataSet {
    Q_OBJECT
public:
    using ModeloDataSet::ModeloDataSet;
    Qt::ItemFlags flags(const QModelIndex& indice) const override;
    QVariant data(const QModelIndex& indice, int papel) const override;
    bool setData(const QModelIndex& indice, const QVariant& valor, int papel) override;
    void setEditavel(bool editavel) { m_editavel = editavel; }

private:
    bool m_editavel = true;
};

class GradeEdicao : public QTableView {
    Q_OBJECT
public:
    explicit GradeEdicao(QWidget* parent = nullptr);

signals:
    void exclusaoPedida(int linha);

protected:
    void keyPressEvent(QKeyEvent* evento) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint dica) override;
};
