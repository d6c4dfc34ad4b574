/*
 * Paints report pages onto any QPaintDevice and writes them out as PDF. PintorPaginas walks a
 * page's primitives and converts millimetres to device units using pxPorMm and an origin. Text is
 * laid out by dispoeTexto and drawn as glyph runs from the report's font files; only when some
 * character has no glyph does it fall back to a QFont of familiaFonte's family. CacheFontes, owned
 * by the painter, keeps QRawFont and QFont objects from one page to the next. The gravaPdf
 * overloads feed EscritorPdf from a finished Documento, from a page callback, or straight from the
 * report run, and the file variants wrap this in gravacao::gravaArquivo.
 */
#include "reports/engine/PintorPagina.h"
#include "core/GravacaoArquivo.h"

#include "reports/engine/EscritorPdf.h"
#include "reports/engine/FontesRelatorio.h"
#include "reports/engine/PreRenderizador.h"

#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QRawFont>

namespace rel {

QString familiaFonte()
{
    // The family is chosen once per process, from the first installed name in the list, and falls
    // back to the generic "Sans Serif".
    static const QString familia = [] {
        const QStringList instaladas = QFontDatabase::families();
        for (const char* f : {"Liberation Sans", "DejaVu Sans", "Arial"})
            if (instaladas.contains(QLatin1String(f)))
                return QString::fromLatin1(f);
        return QStringLiteral("Sans Serif");
    }();
    return familia;
}

namespace {

QFont fonteNoDispositivo(const Fonte& f, double pxPorMm, const QPaintDevice* dispositivo)
{
    QFont q(familiaFonte());
    // a fonte é medida em pontos do dispositivo; o fator leva o zoom junto
    const double dpi = dispositivo ? dispositivo->logicalDpiY() : 96.0;
    // Example: 10 pt at pxPorMm 4 on a 96 dpi device gives 10 × 4 × 25.4 / 96 ≈ 10.58 points. The
    // 0.5 floor keeps a very small zoom from asking for a zero size.
    q.setPointSizeF(qMax(0.5, f.pontos * pxPorMm * 25.4 / dpi));
    q.setBold(f.negrito);
    q.setItalic(f.italico);
    q.setUnderline(f.sublinhado);
    q.setHintingPreference(QFont::PreferNoHinting);
    return q;
}

Qt::Alignment alinhamento(Alinha a)
{
    switch (a) {
    case Alinha::Centro:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case Alinha::Direita:
        return Qt::AlignRight | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

QRectF emDispositivo(const QRectF& mm, double pxPorMm, QPointF origem)
{
    return QRectF(origem.x() + mm.x() * pxPorMm, origem.y() + mm.y() * pxPorMm,
        mm.width() * pxPorMm, mm.height() * pxPorMm);
}

} // namespace

// Fontes de uma pintura. O texto vai ao dispositivo como glifos nas posições
// que dispoeTexto tira dos arquivos de fonte (as mesmas do PDF), sem passar
// pela composição de texto a cada célula.
class CacheFontes {
public:
    CacheFontes(double pxPorMm, const QPaintDevice* dispositivo) : m_pxPorMm(pxPorMm), m_dispositivo(dispositivo) {}

    QRawFont& bruta(const FaceFonte* face, double pixels)
    {
        // The pixel size is rounded to thousandths for the key, so 14.1234 px becomes 14123 and
        // sizes that differ only in float noise share one QRawFont.
        const QPair<const FaceFonte*, qint64> chave(face, qRound64(pixels * 1000));
        auto it = m_brutas.find(chave);
        if (it == m_brutas.end()) {
            // Each entry is a copy of the per-face base font with its own pixel size set.
            QRawFont r = base(face);
            r.setPixelSize(pixels);
            it = m_brutas.insert(chave, r);
        }
        return *it;
    }

    // Fonte do caminho comum (caracteres que nenhum arquivo conhecido tem).
    const QFont& fonte(const Fonte& f)
    {
        // The three style flags take the low three bits and the size in hundredths of a point
        // takes the rest. Example: 10.5 pt, bold, underlined gives 1050 × 8 + 4 + 1 = 8405.
        const int chave = int(f.pontos * 100) * 8 + f.negrito * 4 + f.italico * 2 + f.sublinhado;
        auto it = m_fontes.find(chave);
        if (it == m_fontes.end())
            it = m_fontes.insert(chave, fonteNoDispositivo(f, m_pxPorMm, m_dispositivo));
        return *it;
    }

    // Layout buffer reused for every text primitive painted through this cache.
    TextoDisposto texto;

private:
    static QRawFont base(const FaceFonte* face)
    {
        // Shared by every CacheFontes in the process: each face file is parsed once at 12 px, and
        // bruta resizes copies of it.
        static QHash<const FaceFonte*, QRawFont> carregadas;
        auto it = carregadas.find(face);
        if (it == carregadas.end())
            it = carregadas.insert(face, doSistema(QRawFont(face->dados(), 12, QFont::PreferNoHinting)));
        return *it;
    }

    // A mesma fonte pelo banco de fontes do sistema, quando é de fato o mesmo
    // arquivo: lida da memória, a fonte não tem nome de arquivo e a impressora
    // (PDF do Qt) desenharia cada glifo como curva em vez de embuti-la.
    static QRawFont doSistema(const QRawFont& lida)
    {
        QFont q(lida.familyName());
        q.setWeight(QFont::Weight(lida.weight()));
        q.setStyle(lida.style());
        q.setHintingPreference(QFont::PreferNoHinting);
        q.setPixelSize(12);
        QRawFont sistema = QRawFont::fromFont(q);
        const QString prova = QStringLiteral("AaÇç0,…—");
        // The system font is used only when family, weight, style, units per em and the glyph
        // indices of a sample string all agree, so glyph indices taken from the file stay valid
        // for it. Otherwise the font read from memory is kept.
        const bool mesma = sistema.isValid() && sistema.familyName() == lida.familyName()
            && sistema.weight() == lida.weight() && sistema.style() == lida.style()
            && sistema.unitsPerEm() == lida.unitsPerEm()
            && sistema.glyphIndexesForString(prova) == lida.glyphIndexesForString(prova);
        return mesma ? sistema : lida;
    }

    double m_pxPorMm;
    const QPaintDevice* m_dispositivo;
    QHash<QPair<const FaceFonte*, qint64>, QRawFont> m_brutas;
    QHash<int, QFont> m_fontes;
};

namespace {

// Texto como glifos posicionados, um trecho por face; falso quando algum
// caractere não está em nenhuma fonte conhecida.
bool pintaGlifos(QPainter& p, CacheFontes& cache, const Primitiva& t, double pxPorMm, QPointF origem)
{
    TextoDisposto& s = cache.texto;
    dispoeTexto(t, s);
    // An empty layout, or any glyph 0 (a character missing from every face), sends the whole text
    // to the QFont path, not just the missing character.
    if (s.glifos.empty())
        return false;
    for (quint32 g : s.glifos)
        if (g == 0)
            return false;
    // The start is the layout's x and baseline, in mm from the paper, moved to device units.
    const QPointF inicio(origem.x() + s.x * pxPorMm, origem.y() + s.base * pxPorMm);
    const double pixels = s.tamanhoMm * pxPorMm;
    QVector<quint32> indices;
    QVector<QPointF> posicoes;
    double x = 0;
    for (size_t i = 0; i < s.glifos.size();) {
        const unsigned char face = s.faces[i];
        indices.clear();
        posicoes.clear();
        // Consecutive glyphs from the same face form one QGlyphRun. Positions are relative to
        // inicio, and x carries on across runs. Example: advances of 2.0 and 2.5 mm at pxPorMm 4
        // give positions 0 and 8, and the next run starts at 18.
        for (; i < s.glifos.size() && s.faces[i] == face; ++i) {
            indices << s.glifos[i];
            posicoes << QPointF(x * pxPorMm, 0);
            x += s.avancos[i];
        }
        QGlyphRun run;
        // The font is picked by the face index of the run and by the laid-out size, so shrunk text
        // is drawn at its reduced size.
        run.setRawFont(cache.bruta(s.familia->faces[face], pixels));
        run.setGlyphIndexes(indices);
        run.setPositions(posicoes);
        run.setUnderline(t.fonte.sublinhado);
        p.drawGlyphRun(inicio, run);
    }
    return true;
}

void pintaTexto(QPainter& p, CacheFontes& fontes, const Primitiva& t, double pxPorMm, QPointF origem)
{
    p.setPen(QColor::fromRgba(t.cor));
    if (pintaGlifos(p, fontes, t, pxPorMm, origem))
        return;
    const QRectF r = emDispositivo(t.retangulo, pxPorMm, origem);
    // This path runs only when glyph painting declined: a QFont, measured by QFontMetricsF on the
    // painter's device.
    const double folga = pxPorMm * 0.5;
    const QFont& fonte = fontes.fonte(t.fonte);
    if (p.font() != fonte)
        p.setFont(fonte);
    const QFontMetricsF metricas(fonte, p.device());
    QString texto = t.texto;
    // Only left-aligned text is cut with an ellipsis, and only once it is more than half a
    // millimetre wider than its rectangle. Other alignments are drawn whole, and TextDontClip lets
    // them overflow.
    if (t.alinha == Alinha::Esquerda && metricas.horizontalAdvance(texto) > r.width() + folga)
        texto = metricas.elidedText(texto, Qt::ElideRight, r.width() + folga);
    p.drawText(r, int(alinhamento(t.alinha)) | Qt::TextDontClip | Qt::TextSingleLine, texto);
}

QPen caneta(const Primitiva& item, double pxPorMm, Qt::PenCapStyle ponta)
{
    // The pen is at least one device unit wide, so a thin line at low zoom still shows.
    return QPen(QColor::fromRgba(item.cor), qMax(1.0, item.espessura * pxPorMm), Qt::SolidLine, ponta);
}

} // namespace

PintorPaginas::PintorPaginas(double pxPorMm, const QPaintDevice* dispositivo)
    : m_pxPorMm(pxPorMm), m_fontes(std::make_unique<CacheFontes>(pxPorMm, dispositivo))
{
}

PintorPaginas::~PintorPaginas() = default;

void PintorPaginas::pinta(QPainter& p, const Pagina& pagina, QPointF origem)
{
    const double pxPorMm = m_pxPorMm;
    // save/restore around all items keeps render hints, pen, brush and font changes, including the
    // disabled smooth transform, from leaking to the caller.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setBrush(Qt::NoBrush);
    for (const Primitiva& item : pagina.itens) {
        switch (item.tipo) {
        case Primitiva::Tipo::Texto:
            pintaTexto(p, *m_fontes, item, pxPorMm, origem);
            break;
        case Primitiva::Tipo::Linha: {
            p.setPen(caneta(item, pxPorMm, Qt::FlatCap));
            const QRectF r = emDispositivo(item.retangulo, pxPorMm, origem);
            // A line primitive is the diagonal of its rectangle; a rectangle of zero height gives
            // a horizontal line.
            p.drawLine(r.topLeft(), r.bottomRight());
            break;
        }
        case Primitiva::Tipo::Retangulo: {
            const bool preenche = qAlpha(item.fundo) > 0;
            // A filled rectangle with no thickness gets no outline. An unfilled one is always
            // outlined with a pen of at least one unit.
            p.setPen(preenche && item.espessura <= 0 ? QPen(Qt::NoPen) : caneta(item, pxPorMm, Qt::SquareCap));
            p.setBrush(preenche ? QBrush(QColor::fromRgba(item.fundo)) : QBrush(Qt::NoBrush));
            p.drawRect(emDispositivo(item.retangulo, pxPorMm, origem));
            // The brush is reset so the next items are not filled.
            p.setBrush(Qt::NoBrush);
            break;
        }
        case Primitiva::Tipo::Imagem:
            // sem suavização: cada ponto de um código de barras fica um bloco nítido
            p.setRenderHint(QPainter::SmoothPixmapTransform, false);
            if (!item.imagem.isNull())
                p.drawImage(emDispositivo(item.retangulo, pxPorMm, origem), item.imagem);
            break;
        }
    }
    p.restore();
}

void pintaPagina(QPainter& p, const Pagina& pagina, double pxPorMm, QPointF origem)
{
    // The temporary painter means its font caches last only for this one page; PintorPaginas keeps
    // them across several pages.
    PintorPaginas(pxPorMm, p.device()).pinta(p, pagina, origem);
}

namespace {
bool gravaPaginas(const QString& titulo, const QSizeF& papel, int n, const PaginaDoIndice& pagina,
    QIODevice& saida, QString* erro)
{
    EscritorPdf pdf(saida);
    bool ok = pdf.comeca(titulo);
    // Writing stops at the first page that fails, and termina is then skipped.
    for (int i = 0; ok && i < n; ++i)
        ok = pdf.escreve(pagina(i));
    // An empty document still produces a single blank page of the given paper size.
    if (ok && n == 0) {
        Pagina branca;
        branca.papel = papel;
        ok = pdf.escreve(branca);
    }
    ok = ok && pdf.termina();
    if (!ok && erro)
        *erro = pdf.erro();
    return ok;
}
}

bool gravaPdf(const Documento& doc, QIODevice& saida, QString* erro)
{
    // Each page is handed to the writer through the index callback, so the same path serves stored
    // documents and callbacks.
    return gravaPaginas(doc.titulo, doc.papel, int(doc.paginas.size()), [&doc](int i) { return doc.paginas[i]; },
        saida, erro);
}

bool gravaPdf(const QString& titulo, const QSizeF& papel, int n, const PaginaDoIndice& pagina,
    const QString& arquivo, QString* erro)
{
    return gravacao::gravaArquivo(
        arquivo,
        [&](QIODevice& saida, QString* motivo) { return gravaPaginas(titulo, papel, n, pagina, saida, motivo); },
        erro);
}

bool gravaPdf(const QVector<const Relatorio*>& relatorios, QIODevice& saida, QString* erro, int* paginas,
    const QDateTime& momento)
{
    // Title and paper come from the first report through documentoVazio, before any page exists.
    const Documento vazio = documentoVazio(relatorios);
    EscritorPdf pdf(saida);
    PdfEmFluxo fluxo(pdf);
    bool ok = pdf.comeca(vazio.titulo);
    // When comeca fails, no report runs and the page count reported is 0.
    const int n = ok ? preparaEmFluxo(relatorios, fluxo, nullptr, momento) : 0;
    if (paginas)
        *paginas = n;
    // Read errors of the data sources are checked only after streaming. They make the result false
    // even when every page was written, and their message takes precedence over the PDF writer's.
    const QString falhaLeitura = erroDasFontes(relatorios);
    ok = ok && falhaLeitura.isEmpty() && pdf.termina(); // sem páginas, termina() põe uma folha em branco
    if (!ok && erro)
        *erro = falhaLeitura.isEmpty() ? pdf.erro() : falhaLeitura;
    return ok;
}

bool gravaPdf(const Documento& doc, const QString& arquivo, QString* erro)
{
    return gravacao::gravaArquivo(
        arquivo, [&doc](QIODevice& saida, QString* motivo) { return gravaPdf(doc, saida, motivo); }, erro);
}

bool gravaPdf(const QVector<const Relatorio*>& relatorios, const QString& arquivo, QString* erro, int* paginas,
    const QDateTime& momento)
{
    return gravacao::gravaArquivo(
        arquivo,
        [&](QIODevice& saida, QString* motivo) { return gravaPdf(relatorios, saida, motivo, paginas, momento); },
        erro);
}

} // namespace rel
