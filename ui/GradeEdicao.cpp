/*
 * Provides an editable table model over a ClientDataSet and a grid view with keyboard rules for
 * data entry. The model shows cells as their display text and writes a change by moving the
 * dataset to the cell's row, editing, running regraCelula and posting; a refused post cancels the
 * edit. The grid moves from cell to cell with Enter and Tab, passes the focus to the screen's next
 * or previous field at the last or first cell, and emits inclusaoPedida and exclusaoPedida for the
 * keys that add or delete rows.
 */
#include "ui/GradeEdicao.h"

#include <QHeaderView>
#include <QKeyEvent>

Qt::ItemFlags ModeloEdicaoDataSet::flags(const QModelIndex& indice) const
{
    Qt::ItemFlags f = ModeloDataSet::flags(indice);
    // A cell is editable only when the model allows editing and its column exists in the dataset.
    if (m_editavel && indice.isValid() && dados()->indiceCampo(colunaDe(indice.column())) >= 0)
        f |= Qt::ItemIsEditable;
    return f;
}

// The edit role returns the display text, so the editor starts with the formatted value.
QVariant ModeloEdicaoDataSet::data(const QModelIndex& indice, int papel) const
{
    // Edita-se o texto que aparece (vírgula decimal, data dd/mm/aaaa).
    return ModeloDataSet::data(indice, papel == Qt::EditRole ? int(Qt::DisplayRole) : papel);
}

bool ModeloEdicaoDataSet::setData(const QModelIndex& indice, const QVariant& valor, int papel)
{
    // Only the edit role is written.
    if (papel != Qt::EditRole || !indice.isValid())
        return false;
    ClientDataSet* cd = dados();
    const QString coluna = colunaDe(indice.column());
    if (cd->recNo() != indice.row()) {
        // Before changing rows, a pending edit is posted; if the post fails, the write is refused.
        if (cd->emEdicao() && !cd->post())
            return false;
        if (!cd->setRecNo(indice.row()))
            return false;
    }
    // When the text has not changed, the call succeeds without editing or posting.
    if (ModeloDataSet::data(indice, Qt::DisplayRole).toString() == valor.toString())
        return true;
    cd->edit();
    // Blank text is stored as null.
    cd->setValue(coluna, valor.toString().trimmed().isEmpty() ? QVariant() : valor);
    // regraCelula is an optional hook called after the value is set and before the post.
    if (regraCelula)
        regraCelula(*cd, coluna);
    if (!cd->post()) {
        cd->cancel(); // a recusa já foi mostrada; a célula volta ao valor gravado
        return false;
    }
    return true;
}

GradeEdicao::GradeEdicao(QWidget* parent) : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    setAlternatingRowColors(true);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // The header is not clickable, so clicking it does not sort or select columns.
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(true);
}

bool GradeEdicao::naUltimaCelula() const
{
    const QModelIndex i = currentIndex();
    // A grid with no current index or no model counts as being at the last cell, so Tab leaves it.
    return !i.isValid() || !model()
           || (i.row() == model()->rowCount() - 1 && i.column() == model()->columnCount() - 1);
}

bool GradeEdicao::naPrimeiraCelula() const
{
    const QModelIndex i = currentIndex();
    return !i.isValid() || (i.row() == 0 && i.column() == 0);
}

void GradeEdicao::keyPressEvent(QKeyEvent* evento)
{
    const int k = evento->key();
    const bool enter = k == Qt::Key_Return || k == Qt::Key_Enter;
    // No fim da grade, Enter e Tab seguem para o próximo campo da tela (e Shift+Tab no começo volta).
    if (state() != EditingState && (enter || k == Qt::Key_Tab) && naUltimaCelula()) {
        QWidget::focusNextPrevChild(true);
        return;
    }
    if (state() != EditingState && k == Qt::Key_Backtab && naPrimeiraCelula()) {
        QWidget::focusNextPrevChild(false);
        return;
    }
    if (enter && state() != EditingState) {
        // Outside editing, Enter moves to the next cell without opening an editor.
        const QModelIndex proxima = moveCursor(MoveNext, Qt::NoModifier);
        if (proxima.isValid())
            setCurrentIndex(proxima);
        return;
    }
    // Insert, or Down pressed on the last row, asks the owner for a new row.
    if (state() != EditingState
        && (k == Qt::Key_Insert
            || (k == Qt::Key_Down && model() && currentIndex().row() == model()->rowCount() - 1))) {
        emit inclusaoPedida();
        return;
    }
    // Ctrl+Delete asks the owner to delete the current row.
    if (k == Qt::Key_Delete && (evento->modifiers() & Qt::ControlModifier) && currentIndex().isValid()) {
        emit exclusaoPedida(currentIndex().row());
        return;
    }
    QTableView::keyPressEvent(evento);
}

void GradeEdicao::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint dica)
{
    // Enter na célula em edição confirma e segue para a próxima; na última, para o próximo campo.
    if (dica == QAbstractItemDelegate::SubmitModelCache || dica == QAbstractItemDelegate::EditNextItem) {
        if (naUltimaCelula()) {
            QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
            QWidget::focusNextPrevChild(true);
            return;
        }
        // A plain submit becomes EditNextItem, so Enter confirms the cell and opens the next one
        // for editing.
        dica = QAbstractItemDelegate::EditNextItem;
    }
    QTableView::closeEditor(editor, dica);
}
