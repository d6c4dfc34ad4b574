/*
 * Loads TrueType faces with HarfBuzz from fixed system folders and keeps each one for the rest of
 * the process. Four families are built, one per bold and italic combination, each an ordered list
 * of faces where later faces cover characters missing from the first. dispoeTexto lays out a text
 * primitive into glyphs, face indices and advances in millimetres. Metrics are stored per em, so
 * multiplying by the size in mm gives lengths. Left-aligned text that overflows is cut with an
 * ellipsis; right-aligned and centred text is shrunk to fit instead.
 */
#include "reports/engine/FontesRelatorio.h"

#include <algorithm>

#include <QFile>
#include <QHash>

#include <hb-ot.h>
#include <hb.h>

namespace rel {

namespace {

// Reads a big-endian signed 16-bit value. It gives 0 when the position is past the end, which is
// also what an absent table yields.
qint16 int16Em(const hb_blob_t* blob, unsigned int pos)
{
    unsigned int n = 0;
    const char* d = hb_blob_get_data(const_cast<hb_blob_t*>(blob), &n);
    if (pos + 2 > n)
        return 0;
    return qint16((quint8(d[pos]) << 8) | quint8(d[pos + 1]));
}

double metrica(hb_font_t* f, hb_ot_metrics_tag_t tag, double padrao, int upem)
{
    hb_position_t p = 0;
    // Divides by units per em to get a per-em value. The default is used when the font lacks the
    // metric.
    return hb_ot_metrics_get_position(f, tag, &p) ? double(p) / upem : padrao;
}

} // namespace

FaceFonte::~FaceFonte()
{
    if (m_fonte)
        hb_font_destroy(m_fonte);
    if (m_face)
        hb_face_destroy(m_face);
}

// Returns null when the file cannot be read or has no glyphs. Setting the scale to upem makes
// HarfBuzz report positions in font units.
std::unique_ptr<FaceFonte> FaceFonte::abre(const QString& arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return nullptr;
    std::unique_ptr<FaceFonte> r(new FaceFonte);
    r->m_arquivo = arquivo;
    r->m_dados = f.readAll();
    // o blob aponta para os bytes de m_dados, que vivem tanto quanto a face
    hb_blob_t* blob = hb_blob_create(r->m_dados.constData(), uint(r->m_dados.size()), HB_MEMORY_MODE_READONLY,
        nullptr, nullptr);
    r->m_face = hb_face_create(blob, 0);
    // The face holds its own reference to the blob, so this one can be released here.
    hb_blob_destroy(blob);
    const unsigned int glifos = hb_face_get_glyph_count(r->m_face);
    if (glifos == 0)
        return nullptr;
    r->m_upem = int(hb_face_get_upem(r->m_face));
    r->m_fonte = hb_font_create(r->m_face);
    hb_font_set_scale(r->m_fonte, r->m_upem, r->m_upem);
    const int u = r->m_upem;
    r->m_ascendente = metrica(r->m_fonte, HB_OT_METRICS_TAG_HORIZONTAL_ASCENDER, 0.9, u);
    // The font's descender is negative, so negating it gives a positive depth; the default -0.2
    // becomes 0.2.
    r->m_descendente = -metrica(r->m_fonte, HB_OT_METRICS_TAG_HORIZONTAL_DESCENDER, -0.2, u);
    r->m_maiusculas = metrica(r->m_fonte, HB_OT_METRICS_TAG_CAP_HEIGHT, 0.7, u);
    r->m_posSublinhado = -metrica(r->m_fonte, HB_OT_METRICS_TAG_UNDERLINE_OFFSET, -0.1, u);
    r->m_espSublinhado = metrica(r->m_fonte, HB_OT_METRICS_TAG_UNDERLINE_SIZE, 0.05, u);
    hb_blob_t* head = hb_face_reference_table(r->m_face, HB_TAG('h', 'e', 'a', 'd'));
    // Reads four signed values starting at offset 36 of the head table and converts them to em
    // units.
    for (int i = 0; i < 4; ++i)
        r->m_caixa[i] = double(int16Em(head, 36 + 2 * i)) / u;
    hb_blob_destroy(head);
    hb_blob_t* post = hb_face_reference_table(r->m_face, HB_TAG('p', 'o', 's', 't'));
    // Whole part plus an unsigned 16-bit fraction over 65536: the pair -12 and 0x8000 gives -11.5.
    r->m_italico = double(int16Em(post, 4)) + double(quint16(int16Em(post, 6))) / 65536.0;
    hb_blob_destroy(post);
    char nome[128] = {};
    unsigned int tamanho = sizeof nome;
    hb_ot_name_get_utf8(r->m_face, HB_OT_NAME_ID_POSTSCRIPT_NAME, HB_LANGUAGE_INVALID, &tamanho, nome);
    // Keeps only printable ASCII without the listed delimiters. An empty result falls back to
    // "Fonte".
    for (const char* c = nome; *c; ++c)
        if (*c > ' ' && *c < 127 && !strchr("()<>[]{}/%#", *c))
            r->m_nomePs += *c;
    if (r->m_nomePs.isEmpty())
        r->m_nomePs = "Fonte";
    // In both caches -1 means not looked up yet. The BMP table covers all 65536 code points.
    r->m_glifosBmp.assign(0x10000, -1);
    r->m_avancos.assign(glifos, -1.0f);
    return r;
}

quint32 FaceFonte::glifo(char32_t c)
{
    // Misses are cached as glyph 0 too. Code points above the BMP are asked of HarfBuzz every
    // time.
    if (c < 0x10000 && m_glifosBmp[c] >= 0)
        return quint32(m_glifosBmp[c]);
    hb_codepoint_t g = 0;
    if (!hb_font_get_nominal_glyph(m_fonte, c, &g))
        g = 0;
    if (c < 0x10000)
        m_glifosBmp[c] = qint32(g);
    return g;
}

double FaceFonte::avanco(quint32 g)
{
    // A glyph out of range has no advance. Advances are computed on first use and stored per em.
    if (g >= m_avancos.size())
        return 0;
    float& a = m_avancos[g];
    if (a < 0)
        a = float(double(hb_font_get_glyph_h_advance(m_fonte, g)) / m_upem);
    return a;
}

namespace {

const char* const kPastas[] = {"/usr/share/fonts/truetype/liberation/", "/usr/share/fonts/truetype/liberation2/",
    "/usr/share/fonts/truetype/noto/", "/usr/share/fonts/truetype/dejavu/",
    "/usr/share/fonts/truetype/ancient-scripts/"};

// Files that were not found are also cached, as null, so they are not searched for again. Faces
// are never freed, so the returned pointers stay valid.
FaceFonte* faceDoArquivo(const QString& nome)
{
    static QHash<QString, std::shared_ptr<FaceFonte>> abertas;
    auto it = abertas.constFind(nome);
    if (it != abertas.constEnd())
        return it->get();
    std::shared_ptr<FaceFonte> face;
    // The first folder in kPastas that yields a usable file wins.
    for (const char* pasta : kPastas) {
        face = FaceFonte::abre(QLatin1String(pasta) + nome);
        if (face)
            break;
    }
    abertas.insert(nome, face);
    return face.get();
}

QString sufixo(bool negrito, bool italico)
{
    if (negrito && italico)
        return QStringLiteral("BoldItalic");
    if (negrito)
        return QStringLiteral("Bold");
    return italico ? QStringLiteral("Italic") : QStringLiteral("Regular");
}

FamiliaFonte montaFamilia(bool negrito, bool italico)
{
    const QString s = sufixo(negrito, italico);
    const QString dejavu = negrito && italico ? QStringLiteral("DejaVuSans-BoldOblique.ttf")
        : negrito                             ? QStringLiteral("DejaVuSans-Bold.ttf")
        : italico                             ? QStringLiteral("DejaVuSans-Oblique.ttf")
                                              : QStringLiteral("DejaVuSans.ttf");
    // a primeira que existir é a fonte do relatório; as outras cobrem o que falta nela
    const QStringList nomes{QStringLiteral("LiberationSans-%1.ttf").arg(s), QStringLiteral("NotoSans-%1.ttf").arg(s),
        negrito ? QStringLiteral("NotoSansSymbols-Bold.ttf") : QStringLiteral("NotoSansSymbols-Regular.ttf"),
        QStringLiteral("NotoSansSymbols2-Regular.ttf"), QStringLiteral("NotoSansMath-Regular.ttf"),
        QStringLiteral("Symbola_hint.ttf"), dejavu};
    FamiliaFonte f;
    // Missing files are skipped, so whichever face comes first becomes face 0 and sets the
    // metrics. The cap of 255 keeps face indices within an unsigned char.
    for (const QString& n : nomes)
        if (FaceFonte* face = faceDoArquivo(n); face && f.faces.size() < 255)
            f.faces.push_back(face);
    return f;
}

// Índice da face que tem `c`; 0 (a fonte do relatório, glifo vazio) quando nenhuma tem.
unsigned char faceCom(FamiliaFonte& f, char32_t c, quint32* glifo)
{
    for (size_t i = 0; i < f.faces.size(); ++i) {
        *glifo = f.faces[i]->glifo(c);
        // Glyph 0 means the face lacks the character, so the search moves to the next face.
        if (*glifo)
            return static_cast<unsigned char>(i);
    }
    *glifo = 0;
    return 0;
}

} // namespace

FamiliaFonte& familiaDoEstilo(bool negrito, bool italico)
{
    // Built once, on first use. The index is bold*2+italic, so bold upright is entry 2.
    static FamiliaFonte familias[4] = {montaFamilia(false, false), montaFamilia(false, true),
        montaFamilia(true, false), montaFamilia(true, true)};
    return familias[int(negrito) * 2 + int(italico)];
}

void dispoeTexto(const Primitiva& t, TextoDisposto& s)
{
    // Every output field is reset so that a TextoDisposto can be reused between calls.
    FamiliaFonte& familia = familiaDoEstilo(t.fonte.negrito, t.fonte.italico);
    s.familia = &familia;
    s.glifos.clear();
    s.letras.clear();
    s.faces.clear();
    s.avancos.clear();
    s.largura = 0;
    // Points become millimetres: 10 pt gives 3.53 mm.
    s.tamanhoMm = t.fonte.pontos * 25.4 / 72.0;
    // With no faces found, the layout stays empty with zero width.
    if (familia.faces.empty())
        return;
    const QString& texto = t.texto;
    const qsizetype n = texto.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = texto.at(i).unicode();
        // A surrogate pair becomes one code point, so each entry stands for one character.
        if (QChar::isHighSurrogate(c) && i + 1 < n && texto.at(i + 1).isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), texto.at(++i).unicode());
        quint32 g = 0;
        const unsigned char face = faceCom(familia, c, &g);
        const double a = familia.faces[face]->avanco(g) * s.tamanhoMm;
        s.glifos.push_back(g);
        s.letras.push_back(c);
        s.faces.push_back(face);
        s.avancos.push_back(a);
        s.largura += a;
    }
    const QRectF& r = t.retangulo;
    // texto comprido não invade a coluna vizinha
    const double limite = r.width() + 0.5;
    if (t.alinha == Alinha::Esquerda && s.largura > limite) {
        quint32 g = 0;
        const char32_t reticencias = 0x2026;
        const unsigned char face = faceCom(familia, reticencias, &g);
        const double a = familia.faces[face]->avanco(g) * s.tamanhoMm;
        // Trailing glyphs are dropped until the text plus the ellipsis fits. If even the ellipsis
        // alone overflows, only the ellipsis remains.
        while (!s.glifos.empty() && s.largura + a > limite) {
            s.largura -= s.avancos.back();
            s.glifos.pop_back();
            s.letras.pop_back();
            s.faces.pop_back();
            s.avancos.pop_back();
        }
        s.glifos.push_back(g);
        s.letras.push_back(reticencias);
        s.faces.push_back(face);
        s.avancos.push_back(a);
        s.largura += a;
    }
    // número (à direita ou ao centro) não se corta: encolhe até caber, até a
    // metade do tamanho, em vez de passar por cima da coluna vizinha
    if (t.alinha != Alinha::Esquerda && r.width() > 0 && s.largura > limite) {
        // cabe na própria largura: o respiro entre as colunas fica
        const double fator = std::max(0.5, r.width() / s.largura);
        s.tamanhoMm *= fator;
        for (double& a : s.avancos)
            a *= fator;
        s.largura *= fator;
    }
    s.x = r.left();
    if (t.alinha == Alinha::Direita)
        s.x = r.right() - s.largura;
    else if (t.alinha == Alinha::Centro)
        s.x = r.left() + (r.width() - s.largura) / 2;
    const FaceFonte& principal = *familia.faces[0];
    const double asc = principal.ascendente() * s.tamanhoMm, desc = principal.descendente() * s.tamanhoMm;
    // Centres face 0's ascender-to-descender band on the rectangle: with centre 10, asc 2.8 and
    // desc 0.7, base = 10 − 1.75 + 2.8 = 11.05.
    s.base = r.center().y() - (asc + desc) / 2 + asc;
}

} // namespace rel
