/*
 * Adapts a dataset of conhecimentos to an editable grid. It has a fixed column list, yes/no
 * columns shown as checkboxes and row colours from the efetivado, paid and annulled flags. Cargo
 * type and driver ids show as names from maps that recarregaNomes loads. Edits are accepted only
 * after defineEditavelTudo enables them and only on unlocked columns. The delegate gives combo
 * editors for type, cargo type and payment date, and turns the choice back into stored text.
 */
#include "operations/ModeloConsultaConhecimentos.h"

#include "core/DadosTabelas.h"
#include "core/Funcoes.h"
#include "ui/TelaMensagem.h"
#include "operations/FichaConhecimento.h"
#include "operations/QuitacaoConhecimentos.h"

#include <QComboBox>
#include <QSqlQuery>

namespace {
// These columns are edited only through their check state and stored as flag text.
const QStringList kMarcas{QStringLiteral("EFETIVADO"), QStringLiteral("PAGO"), QStringLiteral("ANULADO"),
                          QStringLiteral("ATRASADO"), QStringLiteral("PERDIDO"), QStringLiteral("CONTRA_CTRC")};

// Coluna sem nome: o nome do motorista, lido pelo código da linha.
QVector<ColunaLista> colunasDaGrade()
{
    const auto c = [](const char* coluna, const char* titulo = "", int largura = 0) {
        return ColunaLista{QString::fromUtf8(coluna), QString::fromUtf8(titulo), largura};
    };
    // A column's position in this list is its grid column; the one with an empty name is computed
    // in data().
    return {c("CONHECIMENTO", "Conhec.", 7), c("TIPO_CONHECIMENTO", "Tipo", 10), c("EFETIVADO", "Efetivado", 6),
            c("MES", "Contábil", 7), c("FRETE_VALOR", "Frete R$", 9), c("PAGO", "Pago", 4),
            c("VALOR_PAGO", "Valor Pago", 9), c("DATA_PAGAMENTO", "Dt.Pagto", 9), c("ID_REMETENTE", "Grupo", 5),
            c("ID_TIPO_CARGA", "Tipo Carga", 12), c("DATA", "Data Emis.", 9), c("DATA_ENTREGA", "Entrega", 9),
            c("ANULADO", "Anulado", 5), c("CONTRA_CTRC", "Contra", 5), c("", "Motorista", 18),
            c("REM_NOME", "Remetente", 20), c("DEST_NOME", "Destinatário", 20), c("NOTA_FISCAL", "Nota Fiscal", 10),
            c("PEDAGIO", "Pedágio", 8), c("OUTROS", "Outros", 8), c("TOTAL_PRESTACAO", "Prestação", 9),
            c("VALOR_ICMS", "ICMS", 8), c("VALOR", "R$", 8), c("PAGO_ICMS", "ICMS Pago", 8),
            c("ATRASADO", "Atrasado", 5), c("PERDIDO", "Perdido", 5), c("REM_CIDADE", "Cidade Rem.", 14),
            c("DEST_CIDADE", "Cidade Dest.", 14), c("VEIC_PLACA", "Placa", 8), c("ID_MOTORISTA", "Motorista", 6)};
}
}

ModeloConsultaConhecimentos::ModeloConsultaConhecimentos(ClientDataSet* dados, QObject* parent)
    : ModeloEdicaoDataSet(dados, colunasDaGrade(), parent)
{
}

void ModeloConsultaConhecimentos::recarregaNomes()
{
    // Both maps are emptied first, so a failed query leaves its map empty and data() falls back as
    // described there.
    m_tiposCarga.clear();
    m_motoristas.clear();
    QSqlQuery q = Dados()->QManut();
    if (q.exec(QStringLiteral("select ID_TIPO_CARGA, DESCRICAO from tipo_carga order by descricao")))
        while (q.next())
            m_tiposCarga.insert(q.value(0).toInt(), q.value(1).toString());
    if (q.exec(QStringLiteral("select ID_MOTORISTA, NOME from motoristas")))
        while (q.next())
            m_motoristas.insert(q.value(0).toInt(), q.value(1).toString());
}

void ModeloConsultaConhecimentos::defineEditavelTudo(bool editavel)
{
    m_editavel = editavel;
    setEditavel(editavel);
}

bool ModeloConsultaConhecimentos::marca(const QString& coluna) const { return kMarcas.contains(coluna); }

bool ModeloConsultaConhecimentos::colunaEditavel(const QString& coluna) const
{
    // The empty-named driver column is never editable, whatever the global flag says.
    return m_editavel && !coluna.isEmpty() && !m_travadas.contains(coluna);
}

Qt::ItemFlags ModeloConsultaConhecimentos::flags(const QModelIndex& indice) const
{
    const QString coluna = colunaDe(indice.column());
    Qt::ItemFlags f = ModeloEdicaoDataSet::flags(indice);
    if (!colunaEditavel(coluna))
        return f & ~Qt::ItemIsEditable;
    // Flag columns lose text editing but become checkable, so a click reaches setData with
    // CheckStateRole.
    if (marca(coluna))
        return (f & ~Qt::ItemIsEditable) | Qt::ItemIsUserCheckable;
    return f;
}

QVariant ModeloConsultaConhecimentos::data(const QModelIndex& indice, int papel) const
{
    if (!indice.isValid())
        return {};
    const QString coluna = colunaDe(indice.column());
    ClientDataSet* cd = dados();
    const int linha = indice.row();
    if (papel == Qt::BackgroundRole || papel == Qt::ForegroundRole) {
        // Colours depend on the whole row, so every cell in a row shares them; an invalid colour
        // yields no value and the view keeps its default.
        const auto cores = conhecimento::coresDaLinha(cd->valueAt(linha, QStringLiteral("EFETIVADO")),
                                                      cd->valueAt(linha, QStringLiteral("PAGO")),
                                                      cd->valueAt(linha, QStringLiteral("ANULADO")));
        const QColor cor = papel == Qt::BackgroundRole ? cores.fundo : cores.texto;
        return cor.isValid() ? QVariant(cor) : QVariant();
    }
    if (marca(coluna)) {
        if (papel == Qt::CheckStateRole)
            return flagSim(cd->valueAt(linha, coluna)) ? Qt::Checked : Qt::Unchecked;
        // The raw flag text is hidden so only the checkbox shows.
        if (papel == Qt::DisplayRole || papel == Qt::EditRole)
            return {};
    }
    if (papel == Qt::DisplayRole && coluna == QLatin1String("ID_TIPO_CARGA")) {
        const QVariant id = cd->valueAt(linha, coluna);
        // An id with no known description shows as the id itself, e.g. id 7 shows "7" until
        // recarregaNomes loads it.
        return id.isNull() ? QString() : m_tiposCarga.value(id.toInt(), id.toString());
    }
    if (papel == Qt::DisplayRole && coluna.isEmpty()) {
        const QVariant id = cd->valueAt(linha, QStringLiteral("ID_MOTORISTA"));
        // An unknown driver id shows empty text, unlike the cargo type.
        return id.isNull() ? QString() : m_motoristas.value(id.toInt());
    }
    // Editing gets the raw id so the delegate can match it against the combo's item data.
    if (papel == Qt::EditRole && coluna == QLatin1String("ID_TIPO_CARGA"))
        return cd->valueAt(linha, coluna);
    return ModeloEdicaoDataSet::data(indice, papel);
}

bool ModeloConsultaConhecimentos::setData(const QModelIndex& indice, const QVariant& valor, int papel)
{
    const QString coluna = colunaDe(indice.column());
    if (papel == Qt::CheckStateRole && marca(coluna)) {
        if (!colunaEditavel(coluna))
            return false;
        // Checked stores S; unchecked stores N for CONTRA_CTRC and empty text for every other
        // flag.
        const bool marcada = valor.toInt() == Qt::Checked;
        const QString texto = marcada ? QStringLiteral("S")
                                      : (coluna == QLatin1String("CONTRA_CTRC") ? QStringLiteral("N") : QString());
        return ModeloEdicaoDataSet::setData(indice, texto, Qt::EditRole);
    }
    // Locked columns refuse edits here as well as in flags(), since setData can be called without
    // going through the view.
    if (papel == Qt::EditRole && !colunaEditavel(coluna))
        return false;
    return ModeloEdicaoDataSet::setData(indice, valor, papel);
}

QWidget* DelegadoConsultaConhecimentos::createEditor(QWidget* pai, const QStyleOptionViewItem& opcao,
                                                     const QModelIndex& indice) const
{
    const auto* m = qobject_cast<const ModeloConsultaConhecimentos*>(indice.model());
    // With a model of another class the column name is empty, so no branch below is taken,
    // including the one that uses m.
    const QString coluna = m ? m->colunaDe(indice.column()) : QString();
    if (coluna == QLatin1String("TIPO_CONHECIMENTO")) {
        auto* c = new QComboBox(pai);
        // Only the first three types are offered here.
        c->addItems(conhecimento::tiposConhecimento().mid(0, 3));
        return c;
    }
    if (coluna == QLatin1String("ID_TIPO_CARGA")) {
        auto* c = new QComboBox(pai);
        // Each item shows the description and carries the id as data; the list is then sorted by
        // text.
        for (auto it = m->tiposCarga().cbegin(); it != m->tiposCarga().cend(); ++it)
            c->addItem(it.value(), it.key());
        c->model()->sort(0);
        return c;
    }
    if (coluna == QLatin1String("DATA_PAGAMENTO")) {
        auto* c = new QComboBox(pai);
        c->setEditable(true);
        // Editable, so a date can be typed; Limpar clears the date and the second entry is today.
        c->addItems({QStringLiteral("Limpar"), formataData(QDate::currentDate())});
        return c;
    }
    return QStyledItemDelegate::createEditor(pai, opcao, indice);
}

void DelegadoConsultaConhecimentos::setEditorData(QWidget* editor, const QModelIndex& indice) const
{
    auto* c = qobject_cast<QComboBox*>(editor);
    if (!c)
        return QStyledItemDelegate::setEditorData(editor, indice);
    const QVariant v = indice.data(Qt::EditRole);
    // A fixed combo with item data is matched by id; otherwise a fixed combo matches by text,
    // where no match gives -1 and no selection, and an editable one just shows the text.
    const int i = c->findData(v);
    if (i >= 0 && !c->isEditable())
        c->setCurrentIndex(i);
    else if (c->isEditable())
        c->setEditText(v.toString());
    else
        c->setCurrentIndex(c->findText(v.toString()));
}

void DelegadoConsultaConhecimentos::setModelData(QWidget* editor, QAbstractItemModel* modelo,
                                                 const QModelIndex& indice) const
{
    auto* c = qobject_cast<QComboBox*>(editor);
    if (!c)
        return QStyledItemDelegate::setModelData(editor, modelo, indice);
    if (!c->isEditable()) {
        const QVariant dado = c->currentData();
        // The cargo type combo stores its id; the type combo has no item data, so its text is
        // stored.
        modelo->setData(indice, dado.isValid() ? dado : QVariant(c->currentText()), Qt::EditRole);
        return;
    }
    const QString texto = c->currentText().trimmed();
    // Limpar or a blank text clears the payment date.
    if (texto == QLatin1String("Limpar") || texto.isEmpty()) {
        modelo->setData(indice, QString(), Qt::EditRole);
        return;
    }
    const auto data = conhecimento::leDataPagamento(texto);
    // A date that does not parse shows a warning and leaves the model unchanged.
    if (!data) {
        mostraMensagem(tituloAtencao(), {QStringLiteral("Atenção: Data de Pagamento Inválida!")});
        return;
    }
    modelo->setData(indice, formataData(*data), Qt::EditRole);
}
