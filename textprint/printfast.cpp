/*
 * Runs a text-mode print job. BeginPrint picks where the bytes go, PrintAt, SendCode and NewPage
 * feed text and control codes, and EndPrint closes the channel and hands the captured text to the
 * preview callback. A direct job writes to the port. A preview job writes to a temporary file that
 * is read back at the end, or, in memory mode, stores raw lines in the preview document. Every
 * preview job also collects clean text line by line. The static s_ativo allows one job at a time.
 * Page headers are driven by the line count kept in Trabalho.
 */
#include "textprint/printfast.h"

#include "core/Funcoes.h"
#include "textprint/CodificacaoImpressora.h"
#include "textprint/PortaImpressao.h"
#include "textprint/RotasImpressao.h"

#include <QDate>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryFile>
#include <QTime>
#include <initializer_list>

namespace {

// Builds from the listed characters with an explicit length, so NUL bytes are kept.
QByteArray seq(std::initializer_list<char> bytes)
{
    return QByteArray(bytes.begin(), qsizetype(bytes.size()));
}

constexpr char ESC = 27, SI = 15, DC2 = 18, RS = 30, FF = 12, NUL = 0, SOH = 1, STX = 2, ENQ = 5;

// Each of the four table builders returns 14 sequences in the same order. Code indexes them by
// position, as NewPage does with FormFeed, so the order must stay aligned.
TTabelaComandos tabelaEpson()
{
    return {seq({SI}), seq({DC2}), seq({ESC, 'M', SI}), seq({ESC, 'P'}), seq({ESC, 'M'}),
            seq({ESC, 'P'}), seq({ESC, 'E'}), seq({ESC, 'F'}), seq({ESC, 'W', SOH}),
            seq({ESC, 'W', NUL}), seq({ESC, '0'}), seq({ESC, '2'}), seq({FF}), seq({ESC, 'C'})};
}

// IBM and Emilia tables differ only in the two letters that switch bold on and off.
TTabelaComandos tabelaIbm(char negritoLiga, char negritoDesliga)
{
    return {seq({SI}), seq({DC2}), seq({RS, '5'}), seq({RS, '0'}), seq({RS, '2'}), seq({RS, '0'}),
            seq({ESC, negritoLiga}), seq({ESC, negritoDesliga}), seq({ESC, 'W', SOH}),
            seq({ESC, 'W', NUL}), seq({ESC, '0'}), seq({ESC, '2'}), seq({FF}), seq({ESC, 'C'})};
}

TTabelaComandos tabelaRima()
{
    return {seq({SI}), seq({DC2}), seq({ESC, '[', ENQ}), seq({ESC, '[', NUL}), seq({ESC, '[', STX}),
            seq({ESC, '[', SOH}), seq({ESC, 'E'}), seq({ESC, 'F'}), seq({ESC, 'W', SOH}),
            seq({ESC, 'W', NUL}), seq({ESC, '0'}), seq({ESC, '2'}), seq({FF}), seq({ESC, 'C'})};
}

// Prefixes the PCL escape to the rest of the command.
QByteArray pcl(const char* resto)
{
    return QByteArray(1, ESC) + resto;
}

// The Deskjet 500 and 600 tables differ only in the two sequences passed in.
TTabelaComandos tabelaDeskjet(const char* espaco8, const char* espaco6)
{
    return {pcl("(s16.67H"), pcl("(s10H"), pcl("(s20H"), pcl("(s10H"), pcl("(s12H"), pcl("(s10H"),
            pcl("(s3B"), pcl("(s-3B"), pcl("(s3B"), pcl("(s-3B"), pcl(espaco8), pcl(espaco6),
            seq({FF}), seq({ESC, 'C'})};
}

const QHash<QChar, QString>& tabelaAcentos()
{
    // Built once on first use. Each accented letter becomes its base letter, a backspace and the
    // accent, so the printer overstrikes them: "ã" becomes "a", backspace, "~".
    static const QHash<QChar, QString> tabela = [] {
        QHash<QChar, QString> t;
        auto sobre = [&t](const QString& letras, const QString& base, QChar acento) {
            for (int i = 0; i < letras.size(); ++i)
                t.insert(letras.at(i), QString(base.at(i)) + QChar(8) + acento);
        };
        sobre(QStringLiteral("áÁéÉíÍóÓúÚ"), QStringLiteral("aAeEiIoOuU"), QLatin1Char('\''));
        sobre(QStringLiteral("àÀ"), QStringLiteral("aA"), QLatin1Char('`'));
        sobre(QStringLiteral("âÂêÊîÎôÔûÛ"), QStringLiteral("aAeEiIoOuU"), QLatin1Char('^'));
        sobre(QStringLiteral("ãÃõÕ"), QStringLiteral("aAoO"), QLatin1Char('~'));
        sobre(QStringLiteral("äÄëËïÏöÖüÜ"), QStringLiteral("aAeEiIoOuU"), QLatin1Char('"'));
        sobre(QStringLiteral("çÇ"), QStringLiteral("cC"), QLatin1Char(','));
        t.insert(QChar(0x00BA), QString(QChar(248)));
        return t;
    }();
    return tabela;
}

// The object whose job is in progress. Null when no job is in progress.
TPrintFast* s_ativo = nullptr;

// Function-local statics, so the callbacks can be installed before any TPrintFast exists. They
// stay empty until installed.
TPrintFast::ExibicaoPreview& exibicaoPreview()
{
    static TPrintFast::ExibicaoPreview e;
    return e;
}

TPrintFast::AvisoErro& avisoErro()
{
    static TPrintFast::AvisoErro a;
    return a;
}

}

TTabelaComandos tabelaComandos(TPrinterName modelo)
{
    // The Epson models, and any value not listed, fall through to the Epson table.
    switch (modelo) {
    case pfPadraoIBM:
        return tabelaIbm('E', 'F');
    case pfEmiliaPS:
        return tabelaIbm('g', 'h');
    case pfRima:
        return tabelaRima();
    case pfDeskjet500:
        return tabelaDeskjet("&l8D", "&l6D");
    case pfDeskjet600:
        return tabelaDeskjet("(s1P", "(s0P");
    case pfEpson9pinos:
    case pfEpsonStylusC2:
    case pfCanonBJC4000:
    case pfEpson24pinos:
        break;
    }
    return tabelaEpson();
}

QList<ItemCabecalhoColuna> itensCabecalhoColuna(const QString& linha)
{
    QList<ItemCabecalhoColuna> itens;
    // The format is "label,column;…". Empty items are skipped and the last comma splits.
    // "Nome;Valor, 40" gives ("Nome",0) and ("Valor",40). A non-numeric column becomes 0.
    for (const QString& item : linha.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int virgula = item.lastIndexOf(QLatin1Char(','));
        if (virgula < 0)
            itens.append({item, 0});
        else
            itens.append({item.left(virgula), item.mid(virgula + 1).trimmed().toInt()});
    }
    return itens;
}

QString ConvertAccents(const QString& texto)
{
    const auto& tabela = tabelaAcentos();
    QString saida;
    // Reserves three times the size, since a replaced letter grows to three characters.
    saida.reserve(texto.size() * 3);
    for (QChar c : texto) {
        const auto it = tabela.constFind(c);
        if (it == tabela.constEnd())
            saida.append(c);
        else
            saida.append(*it);
    }
    return saida;
}

// Per-job state. saida is null in memory mode. parcial holds the unfinished raw line there. coluna
// is the current column and linhas the lines on the current page.
struct TPrintFast::Trabalho {
    std::unique_ptr<SaidaImpressao> saida;
    std::unique_ptr<QTemporaryFile> arquivoTemporario;
    bool previa = false;
    bool memoria = false;
    bool comErro = false;
    bool noCabecalho = false;
    int coluna = 0;
    int linhas = 0;
    bool paginaNova = true;
    QByteArray parcial;
    QString linhaLimpa;
};

// The table is rebuilt in BeginPrint, so a PrinterName change made before the job takes effect.
TPrintFast::TPrintFast() : m_comandos(tabelaComandos(PrinterName)) {}

TPrintFast::~TPrintFast()
{
    // Destroying the object with a job open closes the channel, which submits a spooler job, and
    // frees the global slot.
    if (m_trabalho) {
        if (m_trabalho->saida)
            m_trabalho->saida->fecha();
        m_trabalho.reset();
        s_ativo = nullptr;
    }
}

void TPrintFast::defineExibicaoPreview(ExibicaoPreview exibicao) { exibicaoPreview() = std::move(exibicao); }
void TPrintFast::defineAvisoErro(AvisoErro aviso) { avisoErro() = std::move(aviso); }

void TPrintFast::falha(const QString& mensagem)
{
    m_erro = mensagem;
    // The message is kept in m_erro even when no callback is installed.
    if (avisoErro())
        avisoErro()(QStringLiteral("ERRO"), {mensagem});
}

std::optional<EDirectError> TPrintFast::CheckPort() const
{
    const DestinoPorta destino = destinoDaPorta(PrinterPort);
    // Only parallel ports are checked; paths and the spooler always pass.
    if (destino.tipo != DestinoPorta::Paralela)
        return std::nullopt;
    const auto status = leStatusParalela(destino.caminho);
    // An unreadable status counts as a problem. On systems other than Linux that applies to every
    // LPT port, so direct jobs to LPT fail there.
    const QString problema = status ? avaliaStatusPorta(*status) : QStringLiteral("PROBLEMA COM IMPRESSORA");
    if (problema.isEmpty())
        return std::nullopt;
    return EDirectError{problema};
}

bool TPrintFast::BeginPrint()
{
    m_erro.clear();
    // A second job is refused while any instance has one open.
    if (s_ativo) {
        falha(QStringLiteral("Já existe uma impressão em andamento."));
        return false;
    }
    auto trabalho = std::make_unique<Trabalho>();
    trabalho->previa = Preview;
    m_previa.reset();
    // Preview jobs skip the port check, because nothing is sent to the port.
    if (Preview) {
        // Modo memória só faz sentido com prévia: num trabalho direto não há
        // janela para receber o texto, e ele vai direto para a porta.
        trabalho->memoria = AmbienteImpressao::atual().existeEmC(ArquivosImpressao::MarcadorXP);
        if (!trabalho->memoria) {
            // Arquivo do trabalho com nome imprevisível na pasta temporária.
            const QString modelo = QStringLiteral("PF%1XXXXXX").arg(QTime::currentTime().toString(QStringLiteral("hhmmss")));
            trabalho->arquivoTemporario = std::make_unique<QTemporaryFile>(QDir::temp().filePath(modelo));
            QString erro;
            if (trabalho->arquivoTemporario->open()) {
                // Opening only creates the uniquely named file. The file channel reopens it with
                // truncation. The QTemporaryFile deletes the file when it is released.
                trabalho->arquivoTemporario->close();
                trabalho->saida = abreSaidaArquivo(trabalho->arquivoTemporario->fileName(), &erro);
            } else {
                erro = trabalho->arquivoTemporario->errorString();
            }
            if (!trabalho->saida) {
                falha(QStringLiteral("Não foi possível criar o arquivo temporário de impressão: %1").arg(erro));
                return false;
            }
        }
        // A fresh preview document per job, with the port and e-mail values copied now.
        m_previa = std::make_shared<TDocumentoPreview>();
        m_previa->porta = PrinterPort;
        m_previa->eMail = E_Mail;
    } else {
        if (const auto problema = CheckPort()) {
            falha(problema->Message);
            return false;
        }
        QString erro;
        trabalho->saida = abreSaida(destinoDaPorta(PrinterPort), &erro);
        if (!trabalho->saida) {
            falha(erro);
            return false;
        }
    }
    Pagina_Atual = HeaderData.FirstPage;
    m_comandos = tabelaComandos(PrinterName);
    // The job is stored only after every step succeeded, so a failed BeginPrint leaves no job and
    // no slot taken.
    m_trabalho = std::move(trabalho);
    s_ativo = this;
    return true;
}

void TPrintFast::escreve(const QByteArray& dados)
{
    // After the first write error, later output is dropped and the error is reported only once.
    if (m_trabalho->comErro || !m_trabalho->saida)
        return;
    if (!m_trabalho->saida->escreve(dados)) {
        m_trabalho->comErro = true;
        falha(m_trabalho->saida->erro());
    }
}

void TPrintFast::SendCode(const QByteArray& codigo)
{
    if (!m_trabalho)
        return;
    // In memory mode each control code becomes a raw entry of its own.
    if (m_trabalho->memoria)
        m_previa->textoBruto.append(codigo);
    else
        escreve(codigo);
}

void TPrintFast::PrintAt(const QByteArray& prefixo, const QString& texto, bool fimLinha, int coluna)
{
    if (!m_trabalho)
        return;
    // Accents become overstrikes before encoding to printer bytes.
    const QByteArray convertido = paraBytesImpressora(ConvertAccents(texto));
    if (PageHeader && m_trabalho->linhas == 0)
        PrintPageHeader();
    Trabalho& t = *m_trabalho;
    // Pads up to the requested column. For example, the time at column 11 after a 10-character
    // date at 0 gets 1 blank. A column left of the current position gets no padding.
    const int brancos = std::max(0, coluna - t.coluna);
    const QByteArray peca = prefixo + QByteArray(brancos, ' ') + convertido;
    // The clean line receives the original text, without prefix or overstrikes.
    t.linhaLimpa += QString(brancos, QLatin1Char(' ')) + texto;
    // Advances by character count, not byte count.
    t.coluna = coluna + int(texto.size());
    if (!fimLinha) {
        if (t.memoria)
            t.parcial += peca;
        else
            escreve(peca);
        return;
    }
    if (t.memoria) {
        // All earlier partial pieces and this piece become one raw entry, stored without CR LF.
        m_previa->textoBruto.append(t.parcial + peca);
        t.parcial.clear();
    } else {
        escreve(peca + "\r\n");
    }
    ++t.linhas;
    if (t.previa)
        m_previa->textoLimpo.append(t.linhaLimpa);
    t.linhaLimpa.clear();
    t.coluna = 0;
    // Checked after every line. PrintPageHeader returns at once until the count passes QtLines.
    if (PageHeader)
        PrintPageHeader();
}

void TPrintFast::NewPage()
{
    if (!m_trabalho)
        return;
    // Clearing the count and setting paginaNova lets the next PrintAt print a header without a
    // second form feed.
    SendCode(m_comandos[FormFeed]);
    m_trabalho->linhas = 0;
    m_trabalho->paginaNova = true;
}

void TPrintFast::PrintPageHeader()
{
    // A guarda evita que as linhas do próprio cabeçalho abram outra página
    // quando QtLines é menor que o cabeçalho.
    if (!m_trabalho || !PageHeader || m_trabalho->noCabecalho)
        return;
    // It only goes on at 0 lines, meaning a fresh page, or above QtLines, meaning the page is
    // full.
    if (m_trabalho->linhas >= 1 && m_trabalho->linhas <= QtLines)
        return;
    m_trabalho->noCabecalho = true;
    // The first page of a job gets no form feed and no page increment. With QtLines 60, the 61st
    // line triggers a feed and page + 1.
    if (m_trabalho->linhas != 0 || !m_trabalho->paginaNova) {
        NewPage();
        ++Pagina_Atual;
    }
    // Raising the count before the header lines keeps nested PrintAt calls from reaching this
    // point again. linhaExtra adds to what PrintAt already counts, so those header rows weigh two
    // lines each.
    ++m_trabalho->linhas;
    imprimeLinhasDoCabecalho();
    m_trabalho->paginaNova = false;
    m_trabalho->noCabecalho = false;
}

void TPrintFast::imprimeLinhasDoCabecalho()
{
    const THeaderData& h = HeaderData;
    // With a PageWidth of 80 and a 20-character title, centro gives column 30. direita makes the
    // text end at PageWidth.
    auto centro = [this](const QString& s) { return PageWidth / 2 - int(s.size()) / 2; };
    auto direita = [this](const QString& s) { return PageWidth - int(s.size()); };
    auto linhaExtra = [this] { ++m_trabalho->linhas; };

    if (DataHora) {
        PrintAt({}, formataData(QDate::currentDate()), false, 0);
        PrintAt({}, QTime::currentTime().toString(QStringLiteral("hh:mm")), false, 11);
    }
    PrintAt({}, h.Title1, false, centro(h.Title1));
    if (Paginas) {
        // For example, page 7 prints "0007" in the last four columns.
        PrintAt({}, QStringLiteral("Pagina:"), false, PageWidth - 12);
        PrintAt({}, QStringLiteral("%1").arg(Pagina_Atual, 4, 10, QLatin1Char('0')), true, PageWidth - 4);
    } else {
        // Without page numbers, an empty piece ends the first header line.
        PrintAt({}, QString(), true, PageWidth - 12);
    }

    PrintAt({}, h.Left2, false, 0);
    PrintAt({}, h.Title2, false, centro(h.Title2));
    PrintAt({}, h.Right2, true, direita(h.Right2));
    linhaExtra();

    const std::pair<const QString*, const QString*> laterais[] = {{&h.Left3, &h.Right3}, {&h.Left4, &h.Right4}};
    for (const auto& [esquerda, dir] : laterais) {
        // Pairs 3 and 4 print only when at least one side has text.
        if (esquerda->isEmpty() && dir->isEmpty())
            continue;
        PrintAt({}, *esquerda, false, 0);
        PrintAt({}, *dir, true, direita(*dir));
        linhaExtra();
    }

    PrintAt({}, QStringLiteral(" "), true, 0);

    for (const QString* colunas : {&h.ColHeader1, &h.ColHeader2, &h.ColHeader3}) {
        const auto itens = itensCabecalhoColuna(*colunas);
        if (itens.isEmpty())
            continue;
        for (int i = 0; i < itens.size(); ++i)
            PrintAt({}, itens[i].rotulo, i == itens.size() - 1, itens[i].coluna);
        linhaExtra();
    }

    PrintAt({}, QString(PageWidth, QLatin1Char('-')), true, 0);
    linhaExtra();
}

bool TPrintFast::EndPrint()
{
    if (!m_trabalho)
        return false;
    // The job is taken out first, so m_trabalho and the global slot are free even when a later
    // step returns early.
    std::unique_ptr<Trabalho> t = std::move(m_trabalho);
    s_ativo = nullptr;
    // A close failure is reported only if no earlier write error was already reported.
    if (t->saida && !t->saida->fecha() && !t->comErro) {
        t->comErro = true;
        falha(t->saida->erro());
    }
    if (!t->previa)
        return !t->comErro;

    if (t->arquivoTemporario) {
        // The raw lines are replaced by the temporary file's contents. Releasing it deletes the
        // file.
        QFile arquivo(t->arquivoTemporario->fileName());
        if (arquivo.open(QIODevice::ReadOnly))
            m_previa->textoBruto = separaLinhas(arquivo.readAll());
        t->arquivoTemporario.reset();
    }
    m_previa->titulo = HeaderData.Title2;
    m_previa->fonte = Fonte;
    // For "EXPORTA" or "EXPORTAR" the window is not shown, but m_previa still holds the document.
    const bool exporta = m_previa->eMail == QLatin1String("EXPORTA") || m_previa->eMail == QLatin1String("EXPORTAR");
    // No preview is shown after any error.
    if (!t->comErro && !exporta) {
        if (exibicaoPreview())
            exibicaoPreview()(m_previa);
        else
            qWarning("Prévia de impressão sem janela instalada (instalaPreviewTexto).");
    }
    return !t->comErro;
}
