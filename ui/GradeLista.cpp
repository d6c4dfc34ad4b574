/*
 * Builds the read-only search grids over a ModeloDataSet and keeps them in step with its
 * ClientDataSet in both directions. criaGradeLista configures the view and connects selection to
 * recNo and recNo back to the view. sincronizaGradeLista does the view side of that link.
 * setaAndaNaLista lets another widget's arrow keys move the record. The width helpers size each
 * column from its declared character count, its widest text and its header. Each direction checks
 * whether the row really differs, so a change made by one side does not bounce back as a second
 * move.
 */
#include "ui/GradeLista.h"
#include "core/ModeloDataSet.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>

QTableView* criaGradeLista(ModeloDataSet* modelo, QWidget* pai)
{
    auto* grade = new QTableView(pai);
    grade->setObjectName(QStringLiteral("Grade"));
    grade->setModel(modelo);
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->setSelectionMode(QAbstractItemView::SingleSelection);
    // Nothing is edited here: the grid only chooses rows, and the row choice is what reaches the
    // data set.
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->setAlternatingRowColors(true);
    grade->verticalHeader()->hide();
    grade->verticalHeader()->setDefaultSectionSize(grade->fontMetrics().height() + 4);
    grade->horizontalHeader()->setHighlightSections(false);
    grade->horizontalHeader()->setStretchLastSection(true);
    ajustaLargurasColunas(grade);

    ClientDataSet* dados = modelo->dados();
    // setRecNo is called only when the new row differs from recNo. The setCurrentIndex done by
    // sincronizaGradeLista fires currentRowChanged again, and this check keeps that from causing a
    // second move.
    QObject::connect(grade->selectionModel(), &QItemSelectionModel::currentRowChanged, grade,
                     [dados](const QModelIndex& i) {
                         if (i.isValid() && i.row() != dados->recNo())
                             dados->setRecNo(i.row());
                     });
    // Both a position change and a reload re-align the view, so after a reload the current index
    // is again recNo's row.
    QObject::connect(dados, &ClientDataSet::posicaoMudou, grade, [grade] { sincronizaGradeLista(grade); });
    QObject::connect(dados, &ClientDataSet::linhasRecarregadas, grade, [grade] { sincronizaGradeLista(grade); });
    return grade;
}

void sincronizaGradeLista(QTableView* grade)
{
    auto* modelo = qobject_cast<ModeloDataSet*>(grade->model());
    // Without a ModeloDataSet, r is -1 and the early return comes before modelo is used.
    const int r = modelo ? modelo->dados()->recNo() : -1;
    // With no current record, or a recNo past the rows the model reports, the view is left as it
    // is.
    if (r < 0 || r >= modelo->rowCount())
        return;
    if (grade->currentIndex().row() != r)
        grade->setCurrentIndex(modelo->index(r, 0));
    // scrollTo also runs when the row was already current, so a row scrolled out of sight is
    // brought back.
    grade->scrollTo(modelo->index(r, 0));
}

// A true result means the key was consumed and the record moved, so an event filter can return
// this value as is.
bool setaAndaNaLista(QEvent* evento, ClientDataSet* dados)
{
    if (evento->type() != QEvent::KeyPress)
        return false;
    const int tecla = static_cast<QKeyEvent*>(evento)->key();
    if (tecla == Qt::Key_Down)
        dados->next();
    else if (tecla == Qt::Key_Up)
        dados->prior();
    else
        return false;
    return true;
}

int larguraNecessaria(const QTableView* grade, int secao, int folga)
{
    auto* modelo = qobject_cast<const ModeloDataSet*>(grade->model());
    if (!modelo || secao < 0 || secao >= modelo->colunas().size())
        return 0;
    const QFontMetrics medida = grade->fontMetrics();
    const int declarada = modelo->colunas()[secao].largura;
    // Example: with '0' 7 px wide, a declared width of 14 and the default folga of 12, the base is
    // 7*14+12 = 110 px. A declared width of 0 or less counts as 10 characters.
    int largura = medida.horizontalAdvance(QLatin1Char('0')) * (declarada > 0 ? declarada : 10) + folga; // 0: automática
    const QString maior = modelo->textoMaisLargo(secao);
    if (!maior.isEmpty())
        largura = std::max(largura, medida.horizontalAdvance(maior) + folga);
    // The header's size hint is the lower bound, so a title wider than the content is not cut.
    return std::max(largura, grade->horizontalHeader()->sectionSizeHint(secao));
}

void ajustaLargurasColunas(QTableView* grade, int folga)
{
    for (int i = 0; i < grade->model()->columnCount(); ++i)
        grade->setColumnWidth(i, larguraNecessaria(grade, i, folga));
}
