#pragma once
// Grade de detalhe editável no lugar: cada célula confirmada é gravada na hora
// no objeto de acesso; Enter passa para a próxima célula; Ctrl+Del pede a
// exclusão da linha.
#include "core/ModeloDataSet.h"

#include <QTableView>

class ModeloEdicaoDataSet : public ModeloDataSet {
    Q_OBJECT
public:
    using ModeloDataSet::ModeloDataSet;
    Qt::ItemFlags flags(const QModelIndex& indice) const override;
    QVariant data(const QModelIndex& indice, int papel) const override;
    bool setData(const QModelIndex& indice, const QVariant& valor, int papel) override;
    void setEditavel(bool editavel) { m_editavel = editavel; }
    // Regra da tela entre o valor digitado e a gravação da linha (colunas derivadas).
    std::function<void(ClientDataSet& dados, const QString& coluna)> regraCelula;

private:
    bool m_editavel = true;
};

class GradeEdicao : public QTableView {
    Q_OBJECT
public:
    explicit GradeEdicao(QWidget* parent = nullptr);

signals:
    void exclusaoPedida(int linha);
    void inclusaoPedida(); // Insert, ou seta para baixo na última linha

protected:
    void keyPressEvent(QKeyEvent* evento) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint dica) override;

private:
    bool naUltimaCelula() const;
    bool naPrimeiraCelula() const;
};
