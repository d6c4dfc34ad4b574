/*
 * Drives report windows from the command line: it reads each window's filter grid into named
 * Filtro entries, fills those controls from "--name value" pairs, and writes the generated report
 * to a PDF or XLSX file. filtrosDa walks the window's grid and turns labels, group boxes and
 * selection widgets into filters, naming each with normaliza. aplica later writes a value into the
 * widgets a filter holds. executa runs the whole flow: parse options, check the user's right, pick
 * a cash box or tank when asked, fill filters, then call the window's gerar with a stream
 * destination. comConexao and principal decide whether a database connection is opened first.
 */
#include "reports/RelatorioLinhaComando.h"

#include "ui/Comandos.h"
#include "core/AcessoLinhaComando.h"
#include "core/Configuracao.h"
#include "core/GravacaoArquivo.h"
#include "core/DadosConsultas.h"
#include "core/DadosTabelas.h"
#include "core/DadosTabelas2.h"
#include "ui/TelaConfirmacao.h"
#include "ui/TelaMensagem.h"
#include "reports/SelecaoClientes.h"
#include "settlements/SelecaoMovimento.h"
#include "reports/TelaRelatorio.h"
#include "reports/engine/ExportaXlsx.h"
#include "reports/engine/PintorPagina.h"
#include "reports/engine/PreRenderizador.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QDate>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTextStream>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace linhacomando {

// Turns a label into an option name: accents are removed, ASCII letters and digits are kept in
// lowercase, and any run of other characters becomes one hyphen, never at the start or end. For
// example "Período de Emissão:" traces to "periodo-de-emissao".
QString normaliza(const QString& rotulo)
{
    // Form D splits an accented letter into its base letter plus a non-spacing mark, so dropping
    // the marks keeps the plain letter.
    const QString decomposto = rotulo.normalized(QString::NormalizationForm_D);
    QString s;
    bool traco = false;
    for (const QChar c : decomposto) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        // Non-ASCII letters that have no decomposition are treated as separators, not kept.
        if (c.isLetterOrNumber() && c.unicode() < 128) {
            // The hyphen is added only when the next kept character arrives, which is why a
            // trailing separator such as ":" leaves no hyphen.
            if (traco && !s.isEmpty())
                s += QLatin1Char('-');
            traco = false;
            s += c.toLower();
        } else {
            traco = true;
        }
    }
    return s;
}

namespace {

using Tipo = Filtro::Tipo;

// A line edit whose input mask contains a slash is taken to be a date field; a period is told
// apart from a numeric range only by this test.
bool ehData(const QLineEdit* e)
{
    return e->inputMask().contains(QLatin1Char('/'));
}

// Controles de uma célula da grade, na ordem de leitura, sem os internos das
// combos (a linha de edição delas).
void coleta(QWidget* w, QVector<QWidget*>* controles)
{
    if (!w)
        return;
    // Recursion stops at the first combo, button or line edit, so their children are never
    // collected; a line edit whose parent is a combo is its editor and is skipped.
    if (qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractButton*>(w)
        || (qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w->parentWidget()))) {
        controles->append(w);
        return;
    }
    for (QObject* o : w->children())
        if (auto* filho = qobject_cast<QWidget*>(o))
            coleta(filho, controles);
}

// Null for an empty cell and for a cell that holds a layout rather than a widget.
QWidget* widgetEm(QGridLayout* g, int linha, int coluna)
{
    QLayoutItem* item = g->itemAtPosition(linha, coluna);
    return item ? item->widget() : nullptr;
}

// Adds a filter under its normalized name; a label that normalizes to nothing, such as one made
// only of punctuation, adds no filter.
void adiciona(QVector<Filtro>* filtros, Tipo tipo, const QString& rotulo, QVector<QWidget*> controles,
    QStringList escolhas = {})
{
    QString nome = normaliza(rotulo);
    if (nome.isEmpty())
        return;
    // Rótulos repetidos ganham um número ("periodo-2").
    int n = 1;
    // Each clash restarts the scan of the whole list with the next number, so "periodo" becomes
    // "periodo-2" and, if that is also taken, "periodo-3".
    const QString base = nome;
    for (bool repetido = true; repetido;) {
        repetido = false;
        for (const Filtro& f : *filtros)
            if (f.nome == nome) {
                nome = base + QLatin1Char('-') + QString::number(++n);
                repetido = true;
                break;
            }
    }
    filtros->append({tipo, nome, rotulo, std::move(controles), std::move(escolhas)});
}

void marcasSoltas(QVector<Filtro>* filtros, const QVector<QWidget*>& controles)
{
    // Each check box becomes its own yes/no filter, named after its text; other widgets here are
    // ignored.
    for (QWidget* w : controles)
        if (auto* c = qobject_cast<QCheckBox*>(w))
            adiciona(filtros, Tipo::Marca, c->text(), {c});
}

// One labelled grid row becomes at most one main filter, chosen in this order: search combo, plain
// combo, two line edits, one line edit; any check boxes left over become yes/no filters.
void leLinhaRotulada(QVector<Filtro>* filtros, const QString& rotulo, const QVector<QWidget*>& controles)
{
    QVector<QLineEdit*> edicoes;
    QVector<QWidget*> resto;
    ComboPesquisa* pesquisa = nullptr;
    QComboBox* lista = nullptr;
    // Only the first search combo and the first plain combo are kept; line edits are gathered in
    // reading order so the first one is the start of a period or range.
    for (QWidget* w : controles) {
        if (auto* e = qobject_cast<QLineEdit*>(w))
            edicoes << e;
        else if (auto* p = qobject_cast<ComboPesquisa*>(w); p && !pesquisa)
            pesquisa = p;
        else if (auto* c = qobject_cast<QComboBox*>(w); c && !lista)
            lista = c;
        else
            resto << w;
    }
    if (pesquisa) {
        // A primeira marca ao lado é a "Todos"/"Todas".
        QVector<QWidget*> ws{pesquisa};
        // The check box moved into the search filter is taken out of the rest, so it does not also
        // become a yes/no filter.
        for (int i = 0; i < resto.size(); ++i)
            if (qobject_cast<QCheckBox*>(resto[i])) {
                ws << resto.takeAt(i);
                break;
            }
        adiciona(filtros, Tipo::Pesquisa, rotulo, ws);
    } else if (lista) {
        QStringList itens;
        for (int i = 0; i < lista->count(); ++i)
            itens << lista->itemText(i);
        adiciona(filtros, Tipo::Lista, rotulo, {lista}, itens);
    } else if (edicoes.size() == 2) {
        // With three or more line edits and no combo the row yields no main filter.
        adiciona(filtros, ehData(edicoes[0]) ? Tipo::Periodo : Tipo::Intervalo, rotulo, {edicoes[0], edicoes[1]});
    } else if (edicoes.size() == 1) {
        adiciona(filtros, Tipo::Texto, rotulo, {edicoes[0]});
    }
    marcasSoltas(filtros, resto);
}

// A group box becomes one options filter whose controls and choices are its radio buttons in the
// same order, so choice i selects controles[i].
void leGrupo(QVector<Filtro>* filtros, QGroupBox* caixa)
{
    QVector<QWidget*> controles;
    coleta(caixa, &controles);
    QVector<QWidget*> radios;
    QStringList textos;
    QVector<QWidget*> outros;
    for (QWidget* w : controles) {
        if (auto* r = qobject_cast<QRadioButton*>(w)) {
            radios << r;
            textos << r->text();
        } else {
            outros << w;
        }
    }
    // A group without radio buttons adds no options filter, only yes/no filters for its check
    // boxes.
    if (!radios.isEmpty())
        // grupo sem título: o nome acessível que a janela deu a ele
        adiciona(filtros, Tipo::Opcoes, caixa->title().isEmpty() ? caixa->accessibleName() : caixa->title(), radios, textos);
    marcasSoltas(filtros, outros);
}

} // namespace

// Filters are found by layout position, so they follow the grid's row and column order; a window
// whose layout does not start with a grid has none.
QVector<Filtro> filtrosDa(TRelatorioBase* tela)
{
    QVector<Filtro> filtros;
    // A grade dos filtros é o primeiro item da disposição da janela.
    QLayout* principal = tela->layout();
    // Qt's layout count check keeps itemAt(0) from being asked of an empty layout.
    auto* g = principal && principal->count() > 0 ? qobject_cast<QGridLayout*>(principal->itemAt(0)->layout()) : nullptr;
    if (!g)
        return filtros;
    // A row whose first cell is a label is a labelled row; every other row is read cell by cell.
    for (int linha = 0; linha < g->rowCount(); ++linha) {
        QWidget* primeira = widgetEm(g, linha, 0);
        if (auto* rotulo = qobject_cast<QLabel*>(primeira)) {
            QVector<QWidget*> controles;
            // A widget spanning several columns is reported in each cell it covers, so it is
            // collected only where it first appears.
            for (int coluna = 1; coluna < g->columnCount(); ++coluna)
                if (QWidget* w = widgetEm(g, linha, coluna); w && (coluna == 1 || w != widgetEm(g, linha, coluna - 1)))
                    coleta(w, &controles);
            leLinhaRotulada(&filtros, rotulo->text(), controles);
            continue;
        }
        for (int coluna = 0; coluna < g->columnCount(); ++coluna) {
            QWidget* w = widgetEm(g, linha, coluna);
            // Spans are skipped the same way here, and progress bars are never filters.
            if (!w || (coluna > 0 && w == widgetEm(g, linha, coluna - 1)) || qobject_cast<QProgressBar*>(w))
                continue;
            // SelecaoPorCodigos is tested with dynamic_cast, so it is recognised without relying
            // on qobject_cast.
            if (auto* caixa = qobject_cast<QGroupBox*>(w)) {
                leGrupo(&filtros, caixa);
            } else if (auto* selecao = dynamic_cast<SelecaoPorCodigos*>(w)) {
                adiciona(&filtros, Tipo::Selecao, selecao->rotuloSelecao(), {w});
            } else {
                QVector<QWidget*> controles;
                coleta(w, &controles);
                marcasSoltas(&filtros, controles);
            }
        }
    }
    return filtros;
}

// Lists runnable reports as pairs of short name and command id; the short name drops the "TRel"
// prefix and is lowercased, so "TRelFinanceiro" becomes "financeiro".
QVector<QPair<QString, QString>> relatoriosDisponiveis()
{
    registraTelasProntas();
    QVector<QPair<QString, QString>> lista;
    for (const Comando& c : comandos())
        if (c.id.startsWith(QLatin1String("TRel")) && telaDisponivel(c.id))
            lista.append({c.id.mid(4).toLower(), c.id});
    return lista;
}

namespace {

// Usage text printed on argument errors; the destination must be exactly one of --pdf or --xlsx.
const char* const kUso =
    "Uso: rodafrete relatorio --lista\n"
    "     rodafrete relatorio NOME --filtros\n"
    "     rodafrete relatorio NOME [--de dd/mm/aaaa] [--ate dd/mm/aaaa] [--FILTRO valor ...] "
    "(--pdf ARQUIVO | --xlsx ARQUIVO)";

// Describes the expected value of each filter kind for listings and error messages.
QString tipoTexto(const Filtro& f)
{
    switch (f.tipo) {
    case Tipo::Periodo: return QStringLiteral("\"dd/mm/aaaa a dd/mm/aaaa\" (ou --%1-de, --%1-ate)").arg(f.nome);
    case Tipo::Pesquisa:
        return f.controles.size() > 1 ? QStringLiteral("código, ou \"todos\"") : QStringLiteral("código");
    case Tipo::Texto: return QStringLiteral("texto");
    case Tipo::Intervalo: return QStringLiteral("\"inicial a final\"");
    case Tipo::Opcoes:
    case Tipo::Lista: return QStringLiteral("uma de: ") + f.escolhas.join(QStringLiteral(" | "));
    case Tipo::Marca: return QStringLiteral("sim ou nao");
    case Tipo::Selecao: return QStringLiteral("códigos separados por vírgula");
    }
    return {};
}

void listaFiltros(const QVector<Filtro>& filtros, QTextStream& out)
{
    for (const Filtro& f : filtros)
        out << "  --" << f.nome << "  " << tipoTexto(f)
            << "   [" << f.rotulo << "]\n";
}

// dd/mm/aaaa estrito (dia e mês de um ou dois dígitos, ano de quatro), sem
// nada antes nem depois; devolve na forma da máscara (dois dígitos) ou vazio
// quando não serve. Se a data existe, a janela confere, com a mensagem dela.
QString dataParaMascara(const QString& v)
{
    // The pattern is anchored at both ends, so extra text around the date makes it fail.
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
    const auto m = re.match(v.trimmed());
    if (!m.hasMatch())
        return {};
    // A single-digit day or month is padded with a zero so the text fits the field's mask; whether
    // the date exists is left to the window.
    return m.captured(1).rightJustified(2, QLatin1Char('0')) + QLatin1Char('/')
        + m.captured(2).rightJustified(2, QLatin1Char('0')) + QLatin1Char('/') + m.captured(3);
}

// Divide "a a b" / "a até b" / "a..b" em duas partes.
bool divide(const QString& v, QString* a, QString* b)
{
    // Words act as separators only with spaces on both sides, so "10 a 20" splits in two while a
    // word merely containing "a" does not; ".." needs no spaces.
    static const QRegularExpression sep(QStringLiteral("\\s+(?:a|até|ate)\\s+|\\.\\."));
    const QStringList partes = v.split(sep);
    // Exactly two parts are required; a value with two separators is refused.
    if (partes.size() != 2)
        return false;
    *a = partes[0].trimmed();
    *b = partes[1].trimmed();
    return true;
}

bool leSimNao(const QString& v, bool* marcado)
{
    // Normalizing first lets "Não", "NAO" and " n " all read as no.
    const QString n = normaliza(v);
    if (n == QLatin1String("sim") || n == QLatin1String("s") || n == QLatin1String("1")) {
        *marcado = true;
        return true;
    }
    if (n == QLatin1String("nao") || n == QLatin1String("n") || n == QLatin1String("0")) {
        *marcado = false;
        return true;
    }
    return false;
}

// Returns the index of a choice, -1 when none fits; a number from 1 to the count is taken as a
// position before any text comparison.
int escolha(const QStringList& escolhas, const QString& v)
{
    bool ok = false;
    const int numero = v.toInt(&ok);
    if (ok && numero >= 1 && numero <= escolhas.size())
        return numero - 1;
    const QString n = normaliza(v);
    for (int i = 0; i < escolhas.size(); ++i)
        if (normaliza(escolhas[i]) == n)
            return i;
    return -1;
}

// Põe o valor no filtro; falso com a mensagem do erro de uso.
bool aplica(const Filtro& f, const QString& parte, const QString& v, QString* erro)
{
    // Builds the usage error; for "-de" or "-ate" of a period only one date is expected, so the
    // hint is a single date.
    auto invalido = [&] {
        const QString esperado = f.tipo == Tipo::Periodo && !parte.isEmpty() ? QStringLiteral("dd/mm/aaaa") : tipoTexto(f);
        *erro = QStringLiteral("Valor inválido para --%1: \"%2\" (esperado: %3)").arg(f.nome + parte, v, esperado);
        return false;
    };
    switch (f.tipo) {
    case Tipo::Periodo: {
        auto* e1 = static_cast<QLineEdit*>(f.controles[0]);
        auto* e2 = static_cast<QLineEdit*>(f.controles[1]);
        // With a suffix the value is one date and serves as both candidates; only the side named
        // by the suffix is checked and written.
        QString a = v, b = v;
        // Without a suffix the value must be a range such as "1/1/2020 a 31/1/2020", and both ends
        // must pass the date format.
        if (parte.isEmpty() && !divide(v, &a, &b))
            return invalido();
        const QString de = dataParaMascara(a), ate = dataParaMascara(b);
        if ((parte != QLatin1String("-ate") && de.isEmpty()) || (parte != QLatin1String("-de") && ate.isEmpty()))
            return invalido();
        if (parte != QLatin1String("-ate"))
            e1->setText(de);
        if (parte != QLatin1String("-de"))
            e2->setText(ate);
        return true;
    }
    case Tipo::Pesquisa: {
        auto* combo = static_cast<ComboPesquisa*>(f.controles[0]);
        auto* todos = f.controles.size() > 1 ? static_cast<QCheckBox*>(f.controles[1]) : nullptr;
        const QString n = normaliza(v);
        if (todos && (n == QLatin1String("todos") || n == QLatin1String("todas"))) {
            todos->setChecked(true);
            combo->defineValor(QString());
            return true;
        }
        if (todos)
            todos->setChecked(false);
        combo->defineValor(v.trimmed());
        return true;
    }
    case Tipo::Texto:
        static_cast<QLineEdit*>(f.controles[0])->setText(v);
        return true;
    case Tipo::Intervalo: {
        QString a, b;
        if (!divide(v, &a, &b))
            return invalido();
        static_cast<QLineEdit*>(f.controles[0])->setText(a);
        static_cast<QLineEdit*>(f.controles[1])->setText(b);
        return true;
    }
    case Tipo::Opcoes: {
        const int i = escolha(f.escolhas, v);
        if (i < 0)
            return invalido();
        // Relies on the controls and choices being built in the same order by leGrupo.
        static_cast<QAbstractButton*>(f.controles[i])->setChecked(true);
        return true;
    }
    case Tipo::Lista: {
        auto* c = static_cast<QComboBox*>(f.controles[0]);
        const int i = escolha(f.escolhas, v);
        // An editable combo accepts free text when no item matches; a fixed combo refuses it.
        if (i >= 0)
            c->setCurrentIndex(i);
        else if (c->isEditable())
            c->setEditText(v);
        else
            return invalido();
        return true;
    }
    case Tipo::Selecao: {
        auto* selecao = dynamic_cast<SelecaoPorCodigos*>(f.controles[0]);
        // The selection is emptied before the new codes are added, so the value replaces what was
        // there.
        selecao->removeTodos();
        for (const QString& parteCodigo : v.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            qint64 codigo = 0;
            // A part that is not a valid code, or one the widget refuses to add, stops the loop
            // and returns the usage error.
            if (!filtro::leCodigo(parteCodigo, &codigo) || !selecao->adicionaCodigo(codigo))
                return invalido();
        }
        return true;
    }
    case Tipo::Marca: {
        bool marcado = false;
        if (!leSimNao(v, &marcado))
            return invalido();
        static_cast<QAbstractButton*>(f.controles[0])->setChecked(marcado);
        return true;
    }
    }
    return invalido();
}

// Acha o filtro de "--nome" (ou "--nome-de"/"--nome-ate" de um período).
const Filtro* achaFiltro(const QVector<Filtro>& filtros, const QString& opcao, QString* parte)
{
    // An exact name match wins over the suffix forms, so a filter literally named "x-de" is found
    // before the start of period "x".
    for (const Filtro& f : filtros)
        if (f.nome == opcao) {
            parte->clear();
            return &f;
        }
    // The suffixes are tried only against period filters, and the part given back tells aplica
    // which side to set.
    for (const char* sufixo : {"-de", "-ate"}) {
        const QString s = QLatin1String(sufixo);
        if (!opcao.endsWith(s))
            continue;
        const QString base = opcao.left(opcao.size() - s.size());
        for (const Filtro& f : filtros)
            if (f.tipo == Tipo::Periodo && f.nome == base) {
                *parte = s;
                return &f;
            }
    }
    // --de/--ate: o primeiro período da janela.
    if (opcao == QLatin1String("de") || opcao == QLatin1String("ate"))
        for (const Filtro& f : filtros)
            if (f.tipo == Tipo::Periodo) {
                *parte = QLatin1Char('-') + opcao;
                return &f;
            }
    return nullptr;
}

// Período com o início depois do fim: recusado com o nome do filtro.
QString periodoInvertido(const QVector<Filtro>& filtros)
{
    // Only periods where both fields hold valid dates are compared; an empty or partial field
    // passes here.
    for (const Filtro& f : filtros) {
        if (f.tipo != Tipo::Periodo)
            continue;
        const QString t1 = static_cast<QLineEdit*>(f.controles[0])->text();
        const QString t2 = static_cast<QLineEdit*>(f.controles[1])->text();
        const QDate d1 = QDate::fromString(t1, QStringLiteral("dd/MM/yyyy"));
        const QDate d2 = QDate::fromString(t2, QStringLiteral("dd/MM/yyyy"));
        if (d1.isValid() && d2.isValid() && d1 > d2)
            return QStringLiteral("Período invertido em --%1: \"%2 a %3\" (o início vem antes do fim)").arg(f.nome, t1, t2);
    }
    return {};
}

// Mensagens da janela e perguntas, capturadas enquanto o comando roda.
class Captura {
public:
    // Installs the message observer and the confirmation responder for as long as this object
    // lives; the stream is captured by reference, so it must outlive the object.
    explicit Captura(QTextStream& erros)
    {
        // Every message is counted, including repeated connection losses, so executa can tell
        // whether the window already explained a failure.
        defineObservadorMensagens([&erros, this](const QString& titulo, const QStringList& linhas) {
            ++m_mensagens;
            // Sem botão de reconectar numa linha de comando: a queda é dita uma vez só.
            if (linhas.contains(textoMostraErro(QStringLiteral("SQL Error: MySQL server has gone away")))) {
                if (!m_conexaoPerdida)
                    erros << acesso::textoConexaoPerdida() << '\n';
                m_conexaoPerdida = true;
            } else {
                erros << titulo << ": " << linhas.join(QLatin1Char(' ')) << '\n';
            }
            erros.flush();
        });
        // Ninguém para responder: toda pergunta fica com "Não".
        defineRespondedorConfirmacao([&erros](const QString& a, const QString& b, const QString& c) {
            erros << QStringList{a, b, c}.join(QLatin1Char(' ')).simplified() << " (respondido: Não)\n";
            return false;
        });
    }
    ~Captura()
    {
        // Clears every hook, including the preview and stream destinations that executa sets
        // later, so nothing keeps pointing at objects from this run.
        defineObservadorMensagens(nullptr);
        defineRespondedorConfirmacao(nullptr);
        TRelatorioBase::defineDestinoPrevia(nullptr);
        TRelatorioBase::defineDestinoFluxo(nullptr);
    }
    int mensagens() const { return m_mensagens; }
    bool conexaoPerdida() const { return m_conexaoPerdida; }

private:
    int m_mensagens = 0;
    bool m_conexaoPerdida = false;
};

QString idDoRelatorio(const QString& nome)
{
    // Accepts either the short name or the full command id, ignoring case.
    const QString n = nome.toLower();
    for (const auto& r : relatoriosDisponiveis())
        if (r.first == n || r.second.toLower() == n)
            return r.second;
    return {};
}

// O caixa ou tanque que a tela de movimento escolheria para os relatórios de
// movimento; falso quando o código não é inteiro ou não está cadastrado.
bool escolheCaixaOuTanque(const QString& qual, const QString& valor, QString* erro)
{
    const bool caixa = qual == QLatin1String("caixa");
    qint64 codigo = 0;
    // Zero and negative codes are refused before the database is asked.
    if (!filtro::leCodigo(valor, &codigo) || codigo <= 0) {
        *erro = QStringLiteral("Valor inválido para --%1: \"%2\"").arg(qual, valor);
        return false;
    }
    QSqlQuery q(Dados()->Conexao());
    q.prepare(caixa ? QStringLiteral("select DESCRICAO from caixas where ID_CAIXA = ?")
                    : QStringLiteral("select DESCRICAO from tanques where ID_TANQUE = ?"));
    q.addBindValue(codigo);
    if (!q.exec() || !q.next()) {
        *erro = QStringLiteral("%1 %2 não cadastrado").arg(caixa ? QStringLiteral("Caixa") : QStringLiteral("Tanque")).arg(codigo);
        return false;
    }
    // The chosen cash box or tank is stored as the current selection that the movement reports
    // read.
    const Selecionado s{int(codigo), q.value(0).toString()};
    if (caixa)
        defineCaixaSelecionado(s);
    else
        defineTanqueSelecionado(s);
    return true;
}

// Direito que a linha de comando exige: o do menu; os movimentos, que no
// menu ficam atrás da tela de movimento, o dela.
QString direitoDoRelatorio(const QString& id)
{
    // These two reports require the right of the screen that opens them, not their own menu entry.
    if (id == QLatin1String("TRelMovCaixa"))
        return comando(QStringLiteral("TFSelecionaCaixa"))->catalogo;
    if (id == QLatin1String("TRelMovTanque"))
        return comando(QStringLiteral("TFSelecionaTanque"))->catalogo;
    const Comando* cmd = comando(id);
    return cmd ? cmd->catalogo : QString();
}

// Usuário da linha de comando: o mesmo login e a mesma permissão do menu.
// Com a captura, a queda de conexão que ela já disse não se repete.
int confereAcessoCapturado(const QString& usuario, const QString& id, const Captura* captura, QTextStream& erros)
{
    // Without the user registry the run is refused with the access result.
    TDados2* d2 = Dados2();
    if (!d2) {
        erros << "Sem acesso ao cadastro de usuários.\n";
        return Acesso;
    }
    bool perdida = false;
    const QString recusa = acesso::confereUsuario(*d2, usuario, direitoDoRelatorio(id), false, &perdida);
    if (recusa.isEmpty())
        return Ok;
    // The refusal is printed unless it was caused by a lost connection that the capture has
    // already reported.
    if (!perdida || !captura || !captura->conexaoPerdida())
        erros << recusa << '\n';
    return Acesso;
}

} // namespace

// Same check without a capture, so every refusal is printed.
int confereAcesso(const QString& usuario, const QString& id, QTextStream& erros)
{
    return confereAcessoCapturado(usuario, id, nullptr, erros);
}


// Fills a window's filters from alternating option and value items; options must start with "--"
// and are resolved like the command line's, including the "-de" and "-ate" forms.
bool preencheFiltros(TRelatorioBase* tela, const QStringList& pares, QString* erro)
{
    const QVector<Filtro> filtros = filtrosDa(tela);
    // Pairs are applied in order until one fails; an odd trailing option is reported only after
    // all complete pairs have been applied.
    for (int i = 0; i + 1 < pares.size(); i += 2) {
        QString parte;
        const Filtro* f = pares[i].startsWith(QLatin1String("--"))
            ? achaFiltro(filtros, normaliza(pares[i].mid(2)), &parte) : nullptr;
        if (!f) {
            *erro = QStringLiteral("Filtro desconhecido: ") + pares[i];
            return false;
        }
        if (!aplica(*f, parte, pares[i + 1], erro))
            return false;
    }
    if (pares.size() % 2 != 0) {
        *erro = QStringLiteral("Falta o valor de ") + pares.last();
        return false;
    }
    return true;
}

// Returns Ok, Uso, Acesso or the result of writing. The first argument is "--lista" or a report
// name; everything after it is read as option and value pairs.
int executa(const QStringList& argumentos, QTextStream& out, QTextStream& erros)
{
    if (argumentos.isEmpty()) {
        erros << kUso << '\n';
        return Uso;
    }
    if (argumentos.first() == QLatin1String("--lista")) {
        for (const auto& r : relatoriosDisponiveis()) {
            const Comando* c = comando(r.second);
            out << r.first << '\t' << r.second << '\t' << (c ? c->catalogo : QString()) << '\n';
        }
        return Ok;
    }
    const QString id = idDoRelatorio(argumentos.first());
    if (id.isEmpty()) {
        erros << "Relatório desconhecido: " << argumentos.first() << " (veja rodafrete relatorio --lista)\n";
        return Uso;
    }
    // The window is built without a parent and is deleted when this function returns.
    std::unique_ptr<QWidget> janela(fabricaTela(id)(nullptr));
    auto* tela = qobject_cast<TRelatorioBase*>(janela.get());
    if (!tela) {
        erros << id << " não é uma janela de relatório\n";
        return Uso;
    }
    // The filters are read before any option is parsed, so unknown names can be reported with the
    // window's full list.
    const QVector<Filtro> filtros = filtrosDa(tela);

    QString usuario, pdf, xlsx;
    QPair<QString, QString> escolhido; // --caixa ou --tanque, o da tela de movimento
    QVector<QPair<const Filtro*, QPair<QString, QString>>> valores;
    QStringList digitadas; // a opção como foi escrita, para a mensagem de erro
    for (int i = 1; i < argumentos.size(); ++i) {
        const QString& a = argumentos[i];
        // "--filtros" ends the run as soon as it is reached, so options before it are only parsed
        // and never applied.
        if (a == QLatin1String("--filtros")) {
            out << id << " (" << tela->windowTitle() << ")\n";
            listaFiltros(filtros, out);
            if (id == QLatin1String("TRelMovCaixa"))
                out << "  --caixa  código   [o caixa escolhido em Caixa/Vales]\n";
            if (id == QLatin1String("TRelMovTanque"))
                out << "  --tanque  código   [o tanque escolhido em Tanques]\n";
            return Ok;
        }
        // A bare word, or an option that is the last argument and so has no value, ends the run
        // with the usage text.
        if (!a.startsWith(QLatin1String("--")) || i + 1 >= argumentos.size()) {
            erros << (a.startsWith(QLatin1String("--")) ? "Falta o valor de " : "Argumento inesperado: ") << a << '\n'
                  << kUso << '\n';
            return Uso;
        }
        const QString opcao = a.mid(2).toLower();
        const QString valor = argumentos[++i];
        // These fixed options are checked before filters, so a filter whose name normalizes to one
        // of them cannot be reached from here.
        if (opcao == QLatin1String("pdf"))
            pdf = valor;
        else if (opcao == QLatin1String("xlsx"))
            xlsx = valor;
        else if (opcao == QLatin1String("usuario"))
            usuario = valor;
        else if (opcao == QLatin1String("caixa") || opcao == QLatin1String("tanque"))
            escolhido = {opcao, valor};
        else {
            QString parte;
            // Filters are only resolved here; their values are written after the access check, so
            // a bad value is reported after login.
            const Filtro* f = achaFiltro(filtros, normaliza(opcao), &parte);
            if (!f) {
                erros << "Filtro desconhecido: " << a << "\nFiltros de " << id << ":\n";
                listaFiltros(filtros, erros);
                return Uso;
            }
            valores.append({f, {parte, valor}});
            digitadas << a;
        }
    }
    // True when both are empty or both are given; exactly one destination is accepted.
    if (pdf.isEmpty() == xlsx.isEmpty()) {
        erros << "Informe o destino: --pdf ARQUIVO ou --xlsx ARQUIVO (um só)\n" << kUso << '\n';
        return Uso;
    }
    // Created before the access check so that messages raised while logging in, such as a lost
    // connection, go through it.
    Captura captura(erros);
    if (const int r = confereAcessoCapturado(usuario, id, &captura, erros); r != Ok)
        return r;
    // The cash box or tank is stored before the filters are written and the report is generated.
    if (!escolhido.first.isEmpty()) {
        QString erro;
        if (!escolheCaixaOuTanque(escolhido.first, escolhido.second, &erro)) {
            erros << erro << '\n';
            return Uso;
        }
    }
    for (int i = 0; i < valores.size(); ++i) {
        const auto& v = valores[i];
        QString erro;
        if (!aplica(*v.first, v.second.first, v.second.second, &erro)) {
            // The message names the canonical option; it is replaced by the option as the user
            // typed it, which digitadas keeps at the same index.
            erros << erro.replace(QStringLiteral("--") + v.first->nome + v.second.first, digitadas[i]) << '\n';
            return Uso;
        }
    }
    if (const QString invertido = periodoInvertido(filtros); !invertido.isEmpty()) {
        erros << invertido << '\n';
        return Uso;
    }
    // The destination path is checked before generating, so a refused path costs no report work.
    if (const QString recusa = gravacao::motivoRecusa(xlsx.isEmpty() ? pdf : xlsx); !recusa.isEmpty()) {
        erros << "Destino recusado: " << (xlsx.isEmpty() ? pdf : xlsx) << ": " << recusa << '\n';
        return Uso;
    }

    // Stays Recusado when the window never reaches the stream destination, which is how a report
    // that generated nothing is detected.
    int resultado = Recusado;
    // cada página vai ao arquivo assim que fecha, sem montar o documento inteiro
    TRelatorioBase::defineDestinoFluxo([&](const QVector<const rel::Relatorio*>& relatorios, TRelatorioBase*) {
        // An empty document is built only to ask whether the report allows spreadsheet and PDF
        // output before anything is written.
        const rel::Documento doc = rel::documentoVazio(relatorios);
        QString erro;
        bool gravou = false;
        int paginas = 0;
        // Each format the report forbids is refused with its own message, and the result becomes
        // Uso.
        if (!xlsx.isEmpty() && !doc.permitePlanilha)
            erro = QStringLiteral("Este relatório não é gravado em planilha; use --pdf");
        else if (xlsx.isEmpty() && !doc.permitePdf)
            erro = QStringLiteral("Este relatório é só para impressão; não é gravado em PDF");
        else
            gravou = xlsx.isEmpty() ? rel::gravaPdf(relatorios, pdf, &erro, &paginas)
                                    : rel::gravaXlsx(relatorios, xlsx, &erro, &paginas);
        if (gravou) {
            resultado = Ok;
            out << (xlsx.isEmpty() ? pdf : xlsx) << ": " << paginas << " página(s)\n";
        } else {
            resultado = Uso;
            erros << erro << '\n';
        }
    });
    // The generic message is printed only when nothing else explained the failure: no write was
    // attempted and the window showed no message.
    if (!tela->gerar() && resultado == Recusado && captura.mensagens() == 0)
        erros << "Relatório não gerado\n";
    // A lost connection makes the result Acesso even if a file was written.
    if (captura.conexaoPerdida())
        return Acesso;
    return resultado;
}

// Sets the offscreen Qt platform so no display is needed; when XDG_RUNTIME_DIR is unset it
// supplies a per-user runtime folder under the temporary directory.
void preparaAmbiente()
{
    // Set before the application object exists, since the platform is chosen when it starts.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    // Sem sessão gráfica (cron) falta a pasta de execução: a mesma que o Qt
    // escolheria, só do dono, sem o aviso dele em cada execução.
    const QByteArray pasta = QFile::encodeName(QDir::tempPath()) + "/runtime-" + QByteArray::number(::geteuid());
    struct stat st{};
    // mkdir with mode 0700 either creates the folder or fails if it already exists.
    const bool criada = ::mkdir(pasta.constData(), 0700) == 0;
    // An existing path is used only if lstat shows a real directory, not a symlink, owned by this
    // user with no group or other permission bits; otherwise the variable stays unset.
    if (criada || (::lstat(pasta.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid()
                   && (st.st_mode & 077) == 0))
        qputenv("XDG_RUNTIME_DIR", pasta);
}


// Opens the database and runs the task with it; "--ini PATH" is removed from the arguments and
// replaces the default configuration path.
int comConexao(const QStringList& argumentos, const Tarefa& tarefa)
{
    QStringList args = argumentos;
    QString ini = caminhoArquivoConfiguracao();
    if (const int i = args.indexOf(QStringLiteral("--ini")); i >= 0 && i + 1 < args.size()) {
        ini = args[i + 1];
        args.remove(i, 2);
    }
    QTextStream out(stdout);
    QTextStream erros(stderr);
    // A missing configuration file fails with the access result before any connection is tried.
    if (!QFileInfo::exists(ini)) {
        erros << "Arquivo de configuração não encontrado: " << ini << '\n';
        return Acesso;
    }
    gravacao::protegeArquivo(ini);
    if (const QString aviso = confereModoConfiguracao(ini); !aviso.isEmpty())
        erros << aviso << '\n';
    // The global data pointers are set to objects on this stack frame and cleared before
    // returning, including when the connection fails.
    TDados dados;
    defineDados(&dados);
    dados.caminhoConfiguracao = ini;
    const Configuracao cfg = leConfiguracao(ini);
    dados.configura(cfg);
    dados.limitaEspera(cfg.tempoLimiteLinhaComando);
    // The command-line time limit from the configuration is applied before connecting, so this
    // call uses it.
    if (!dados.conecta()) {
        erros << "Erro ao Inicializar Sistema! " << dados.ultimoErro() << '\n';
        defineDados(nullptr);
        return Acesso;
    }
    // TDados2 is built on the connected TDados and registered before the task runs.
    TDados2 dados2(dados);
    defineDados2(&dados2);
    TConsultas consultas;
    const int r = tarefa(args, out, erros);
    // Cleared in reverse order of registration, while the objects still exist.
    defineDados2(nullptr);
    defineDados(nullptr);
    return r;
}

// Entry point of the report command: empty arguments, "--lista" first, or "--filtros" anywhere run
// without a database; everything else goes through comConexao.
int principal(const QStringList& argumentos)
{
    // Listar e pedir ajuda não precisam do banco.
    if (argumentos.isEmpty() || argumentos.first() == QLatin1String("--lista")
        || argumentos.contains(QStringLiteral("--filtros"))) {
        QTextStream out(stdout);
        QTextStream erros(stderr);
        return executa(argumentos, out, erros);
    }
    return comConexao(argumentos, executa);
}

} // namespace linhacomando
