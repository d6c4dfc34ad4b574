/*
 * Turns a Documento into an xlsx workbook with libxlsxwriter: one sheet, where each printed line
 * becomes the row with the same index. MapaColunas takes its columns from the line with the most
 * cells and places every other cell by its horizontal position. Formatos hands out one shared
 * format per combination of mask, bold, alignment and date. The workbook is built in a temporary
 * directory and then copied to the destination through gravacao::gravaArquivo. The overload that
 * takes reports gathers only the lines while the pages are prepared and then writes them the same
 * way.
 */
#include "reports/engine/ExportaXlsx.h"

#include "core/GravacaoArquivo.h"
#include "reports/engine/PreRenderizador.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QHash>
#include <xlsxwriter.h>

namespace rel {

// An empty mask gives an empty format. Example "###,##0.00": the point is at index 7 and the size
// is 10, so there are 2 decimals; the comma selects "#,##0", and the result is "#,##0.00".
QString formatoExcel(const QString& mascara)
{
    if (mascara.isEmpty())
        return {};
    const int ponto = mascara.indexOf(QLatin1Char('.'));
    // With no point there are no decimals, so "####0" becomes just "0".
    const int casas = ponto < 0 ? 0 : int(mascara.size()) - ponto - 1;
    QString f = mascara.contains(QLatin1Char(',')) ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (casas > 0)
        f += QLatin1Char('.') + QString(casas, QLatin1Char('0'));
    return f;
}

namespace {

// Removes the characters that sheet names cannot contain and trims to the 31-character sheet-name
// limit. A title left empty falls back to "Relatório".
QString nomeDaFolha(const QString& titulo)
{
    QString nome = titulo;
    for (const QChar c : QStringLiteral("[]:*?/\\"))
        nome.remove(c);
    nome = nome.trimmed().left(31);
    return nome.isEmpty() ? QStringLiteral("Relatório") : nome;
}

// Colunas da planilha: as da linha com mais células (em geral o cabeçalho de
// colunas ou o detalhe). As demais células caem na coluna em que começam ou,
// quando alinhadas à direita, na coluna em que terminam.
class MapaColunas {
public:
    // Keeps the first line with the greatest cell count, because the comparison is strict. Each of
    // its cells becomes one column span, in the cell order of that line. An empty document gives
    // no columns.
    explicit MapaColunas(const Documento& doc)
    {
        const LinhaImpressa* modelo = nullptr;
        for (const LinhaImpressa& l : doc.linhas)
            if (!modelo || l.celulas.size() > modelo->celulas.size())
                modelo = &l;
        if (modelo)
            for (const Celula& c : modelo->celulas)
                m_colunas << Faixa{c.x, c.x + c.largura};
    }

    // Cells are placed within a tolerance of half a unit. With the spans [0,20], [20,50] and
    // [50,80]: a left-aligned cell at x=21 takes the last span starting at or before 21.5, which
    // is column 1. A right-aligned cell ending at 49.8 takes the first span ending at or after
    // 49.3, which is also column 1.
    int coluna(const Celula& c) const
    {
        const double folga = 0.5;
        if (c.alinha == Alinha::Direita) {
            for (int i = 0; i < m_colunas.size(); ++i)
                if (m_colunas[i].fim >= c.x + c.largura - folga)
                    return i;
            // A right-aligned cell that ends past every span goes to the last column, or to 0 when
            // there are no columns.
            return qMax(0, int(m_colunas.size()) - 1);
        }
        // A left-aligned cell that starts before every span stays in column 0.
        int escolhida = 0;
        for (int i = 0; i < m_colunas.size(); ++i)
            if (m_colunas[i].inicio <= c.x + folga)
                escolhida = i;
        return escolhida;
    }

    void ajustaLarguras(lxw_worksheet* ws) const
    {
        for (int i = 0; i < m_colunas.size(); ++i) {
            const double mm = m_colunas[i].fim - m_colunas[i].inicio;
            // The span width is converted to a sheet column width and held between 6 and 60.
            worksheet_set_column(ws, lxw_col_t(i), lxw_col_t(i), qBound(6.0, mm / 1.9, 60.0), nullptr);
        }
    }

private:
    struct Faixa {
        double inicio, fim;
    };
    QVector<Faixa> m_colunas;
};

class Formatos {
public:
    explicit Formatos(lxw_workbook* wb) : m_wb(wb) {}
    // Formats are kept for the life of the workbook, so equal keys reuse the same lxw_format and
    // the workbook gets no duplicates. The mask only becomes a number format for Double values
    // that have a mask.
    lxw_format* para(const Celula& c, bool data)
    {
        const QString chave = QStringLiteral("%1|%2|%3|%4").arg(c.mascara).arg(c.negrito).arg(int(c.alinha)).arg(data);
        auto it = m_cache.constFind(chave);
        if (it != m_cache.constEnd())
            return *it;
        lxw_format* f = workbook_add_format(m_wb);
        if (data)
            format_set_num_format(f, "dd/mm/yyyy");
        else if (c.valor.typeId() == QMetaType::Double && !c.mascara.isEmpty())
            format_set_num_format(f, formatoExcel(c.mascara).toUtf8().constData());
        if (c.negrito)
            format_set_bold(f);
        if (c.alinha == Alinha::Direita)
            format_set_align(f, LXW_ALIGN_RIGHT);
        else if (c.alinha == Alinha::Centro)
            format_set_align(f, LXW_ALIGN_CENTER);
        m_cache.insert(chave, f);
        return f;
    }

private:
    lxw_workbook* m_wb;
    QHash<QString, lxw_format*> m_cache;
};

// The value's type chooses how it is written. Dates become real spreadsheet dates in dd/mm/yyyy,
// doubles become numbers, and everything else becomes text.
void escreveCelula(lxw_worksheet* ws, Formatos& formatos, int linha, int coluna, const Celula& c)
{
    const int tipo = c.valor.typeId();
    if (tipo == QMetaType::QDate || tipo == QMetaType::QDateTime) {
        // A plain date becomes midnight of that day. Only whole seconds are written, so
        // milliseconds are lost.
        const QDateTime dt = tipo == QMetaType::QDate ? c.valor.toDate().startOfDay() : c.valor.toDateTime();
        lxw_datetime d{dt.date().year(), dt.date().month(), dt.date().day(),
            dt.time().hour(), dt.time().minute(), double(dt.time().second())};
        worksheet_write_datetime(ws, lxw_row_t(linha), lxw_col_t(coluna), &d, formatos.para(c, true));
    } else if (tipo == QMetaType::Double) {
        worksheet_write_number(ws, lxw_row_t(linha), lxw_col_t(coluna), c.valor.toDouble(), formatos.para(c, false));
    } else {
        worksheet_write_string(ws, lxw_row_t(linha), lxw_col_t(coluna),
            c.valor.toString().toUtf8().constData(), formatos.para(c, false));
    }
}

} // namespace

namespace {
// A biblioteca da planilha só escreve num caminho: monta num temporário.
bool montaXlsx(const Documento& doc, const QString& arquivo, QString* erro)
{
    // workbook_new needs a file path, not a device, which is why montaXlsx is handed a temporary
    // path.
    lxw_workbook* wb = workbook_new(QFile::encodeName(arquivo).constData());
    if (!wb) {
        if (erro)
            *erro = QStringLiteral("a planilha não pôde ser criada");
        return false;
    }
    lxw_worksheet* ws = workbook_add_worksheet(wb, nomeDaFolha(doc.titulo).toUtf8().constData());
    Formatos formatos(wb);
    const MapaColunas colunas(doc);
    // Spreadsheet row i is document line i, so blank printed lines stay as empty rows.
    for (int i = 0; i < doc.linhas.size(); ++i) {
        int ultimaColuna = -1;
        for (const Celula& c : doc.linhas[i].celulas) {
            // duas células na mesma posição ficam lado a lado
            const int coluna = qMax(colunas.coluna(c), ultimaColuna + 1);
            escreveCelula(ws, formatos, i, coluna, c);
            ultimaColuna = coluna;
        }
    }
    colunas.ajustaLarguras(ws);
    // workbook_close is the call that writes the file. Its error code becomes the message text.
    const lxw_error r = workbook_close(wb);
    if (r != LXW_NO_ERROR) {
        if (erro)
            *erro = QString::fromUtf8(lxw_strerror(r));
        return false;
    }
    return true;
}

} // namespace

bool gravaXlsx(const Documento& doc, const QString& arquivo, QString* erro)
{
    // gravaArquivo provides the destination device; the lambda assembles the workbook and copies
    // its bytes into that device.
    return gravacao::gravaArquivo(
        arquivo,
        [&doc](QIODevice& saida, QString* motivo) {
            // The temporary directory and the assembled file are removed when pasta leaves scope,
            // after the bytes have been copied.
            QTemporaryDir pasta;
            const QString montada = pasta.filePath(QStringLiteral("planilha.xlsx"));
            if (!pasta.isValid() || !montaXlsx(doc, montada, motivo))
                return false;
            QFile f(montada);
            if (!f.open(QIODevice::ReadOnly)) {
                *motivo = f.errorString();
                return false;
            }
            const QByteArray conteudo = f.readAll();
            // Uma escrita parcial segue do ponto em que parou; a seguinte que
            // falhar traz o motivo do sistema (disco cheio, limite de tamanho).
            for (qint64 feito = 0; feito < conteudo.size();) {
                const qint64 n = saida.write(conteudo.constData() + feito, conteudo.size() - feito);
                if (n <= 0) {
                    *motivo = saida.errorString();
                    return false;
                }
                feito += n;
            }
            return true;
        },
        erro);
}

// Pages are only counted and then discarded; doc.linhas keeps every line. The page total is
// reported even when a read fails.
bool gravaXlsx(const QVector<const Relatorio*>& relatorios, const QString& arquivo, QString* erro, int* paginas)
{
    Documento doc = documentoVazio(relatorios);
    ContaPaginas conta;
    const int n = preparaEmFluxo(relatorios, conta, &doc.linhas);
    if (paginas)
        *paginas = n;
    // A failure reading any source stops the export before the destination file is touched.
    const QString falhaLeitura = erroDasFontes(relatorios);
    if (!falhaLeitura.isEmpty()) {
        if (erro)
            *erro = falhaLeitura;
        return false;
    }
    return gravaXlsx(doc, arquivo, erro);
}

} // namespace rel
