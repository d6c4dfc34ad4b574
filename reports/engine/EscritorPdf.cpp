/*
 * Writes report pages as a PDF 1.4 file to a QIODevice, sending out each page as soon as it is
 * given rather than holding the whole document. EscritorPdf forwards every call to its Dados,
 * which buffers output, records each object's byte offset for the cross-reference table, and
 * compresses each stream with zlib or ISA-L. Calls must run comeca, then escreve once per page,
 * then termina. Object numbers for the catalog, page tree, shared resources and info are reserved
 * up front, but fonts, resources and the page tree are written only at the end, once every used
 * glyph is known. Each face is embedded as a subset and split into a WinAnsi simple font and an
 * Identity-H composite font. The first failure is recorded, and every later public call then
 * returns false.
 */
#include "reports/engine/EscritorPdf.h"

#include "reports/engine/FontesRelatorio.h"

#include <QDateTime>
#include <QHash>
#include <QIODevice>

#include <hb-subset.h>
#include <hb.h>
#include <isa-l/igzip_lib.h>
#include <zlib.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace rel {

namespace {

// Points per millimetre, about 2.8346. Every Primitiva measure is in mm and PDF coordinates are in
// points, so an A4 height of 297 mm becomes about 841.89 pt.
const double kPtPorMm = 72.0 / 25.4;

// Código WinAnsi (CP1252) do caractere; 0 quando não há.
unsigned char codigoWinAnsi(char32_t c)
{
    // Printable ASCII and the upper Latin-1 range have the same code in CP1252, so they pass
    // through unchanged. Control characters fall through to the checks below and get 0.
    if ((c >= 0x20 && c < 0x7f) || (c >= 0xa0 && c <= 0xff))
        return static_cast<unsigned char>(c);
    // Indexed by code minus 0x80: entry i holds the Unicode character for code 0x80 + i, and a
    // zero entry marks a code with no character.
    static const char16_t k80[32] = {0x20ac, 0, 0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021, 0x02c6, 0x2030,
        0x0160, 0x2039, 0x0152, 0, 0x017d, 0, 0, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2013, 0x2014, 0x02dc,
        0x2122, 0x0161, 0x203a, 0x0153, 0, 0x017e, 0x0178};
    // The remaining values below 0x100 have no WinAnsi code here. Returning 0 sends them to the
    // composite font in textoDe.
    if (c < 0x100)
        return 0;
    // Zero entries can never match here, because c is at least 0x100 at this point.
    for (int i = 0; i < 32; ++i)
        if (k80[i] == c)
            return static_cast<unsigned char>(0x80 + i);
    return 0;
}

// Número com até `casas` decimais, sem zeros à direita (o PDF não aceita expoente).
// Montado num buffer local e anexado de uma vez: roda várias vezes para cada
// texto da página.
void poeNumero(std::string& s, double v, int casas = 2)
{
    // casas must lie between 0 and 4, the range this table covers.
    static const double fatores[] = {1, 10, 100, 1000, 10000};
    const long long escala = static_cast<long long>(fatores[casas]);
    // Rounds to a whole count of the smallest unit first: 1.5 with casas 2 gives n = 150, and 0.05
    // gives n = 5.
    long long n = std::llround(v * fatores[casas]);
    char buf[48];
    char* p = buf;
    if (n < 0) {
        *p++ = '-';
        n = -n;
    }
    // Writes the integer part, for example 150 / 100 = 1.
    p = std::to_chars(p, buf + 24, n / escala).ptr;
    // The fractional part is counted in units of 10^-casas: 150 % 100 = 50, and 5 % 100 = 5.
    long long frac = n % escala;
    if (frac) {
        *p++ = '.';
        int c = casas;
        // Trailing zeros are dropped and c shrinks with them, so 50 becomes 5 with c = 1 and the
        // output is "1.5 ".
        while (frac % 10 == 0) {
            frac /= 10;
            --c;
        }
        char digitos[8];
        const int len = int(std::to_chars(digitos, digitos + sizeof digitos, frac).ptr - digitos);
        // Pads the leading zeros the digit text lacks: frac 5 with c = 2 needs one '0', giving
        // "0.05 ".
        for (int i = len; i < c; ++i)
            *p++ = '0';
        std::memcpy(p, digitos, size_t(len));
        p += len;
    }
    *p++ = ' ';
    s.append(buf, size_t(p - buf));
}

// Sets the fill colour (rg/g) or the stroke colour (RG/G). The alpha channel is ignored.
void poeCor(std::string& s, QRgb cor, bool traco)
{
    const int r = qRed(cor), g = qGreen(cor), b = qBlue(cor);
    // Equal channels use the one-operand gray operator: 128 gives "0.502 g".
    if (r == g && g == b) {
        poeNumero(s, r / 255.0, 3);
        s += traco ? "G\n" : "g\n";
        return;
    }
    poeNumero(s, r / 255.0, 3);
    poeNumero(s, g / 255.0, 3);
    poeNumero(s, b / 255.0, 3);
    s += traco ? "RG\n" : "rg\n";
}

void poeHex4(std::string& s, unsigned int v)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04X", v & 0xffff);
    s.append(buf, 4);
}

// Builds a PDF text string, used here for the Info title. Each QChar is written as one UTF-16
// unit, so surrogate pairs pass through as two units.
std::string textoPdf(const QString& t)
{
    // UTF-16BE com marca, em hexadecimal
    std::string s = "<FEFF";
    for (QChar c : t)
        poeHex4(s, c.unicode());
    s += '>';
    return s;
}

// O que o documento usou de uma face: glifos pelos códigos WinAnsi (fonte
// simples) e glifos fora dele (fonte composta).
struct FontePdf {
    // Per-face usage, filled in while pages are written and read only by termina.
    FaceFonte* face = nullptr;
    std::string nomeSimples, nomeComposta; // nomes no recurso da página
    int objSimples = 0, objComposta = 0;
    // These three arrays are indexed by WinAnsi code: whether the code was used, the advance of
    // its glyph, and the Unicode letter that produced it. The letter is needed for the subset's
    // Unicode set.
    bool codigos[256] = {};
    double larguras[256] = {};
    char32_t letraDoCodigo[256] = {};
    std::vector<char32_t> letraDoGlifo; // só a composta; 0: não usado
    // Composite glyph ids in order of first use. Each id appears once, because letraDoGlifo guards
    // the insertion.
    std::vector<quint32> glifosCompostos;
    std::vector<bool> glifos;           // todos os usados, para o subconjunto
};

} // namespace

// State of one PDF being written: output buffering and object offsets for the whole file, plus a
// cache of the graphics state of the page in progress.
struct EscritorPdf::Dados {
    QIODevice& saida;
    int nivel;
    z_stream z{};
    bool zPronto = false;
    isal_zstream rapido{};
    std::vector<uint8_t> memoriaRapido; // tabelas do nível da ISA-L
    QString erro;
    bool falhou = false;
    bool comecou = false;
    bool terminou = false;

    std::string buffer;       // o que ainda não foi ao dispositivo
    // Absolute offset of the next byte, counted from the first byte this writer produced.
    // abreObjeto stores it as an object's offset, so it must include bytes still waiting in the
    // buffer.
    qint64 posicao = 0;       // bytes já produzidos (no dispositivo e no buffer)
    // Index 0 is the free entry of the xref table, so the first reserva returns 1. That is why
    // comeca's first reservation must be the catalog, which the trailer names as /Root 1 0 R.
    std::vector<qint64> offsets{0};
    std::vector<int> kids;
    int objPaginas = 0, objRecursos = 0, objInfo = 0;

    std::vector<FontePdf> fontes;
    QHash<const FaceFonte*, int> indiceFonte;
    // Keyed by QImage::cacheKey, so an image drawn on many pages is stored once.
    QHash<qint64, std::pair<std::string, int>> imagens; // cacheKey -> nome, objeto

    // página corrente
    std::string conteudo;
    std::string comprimido;
    TextoDisposto texto;
    // These fields hold the last values emitted into the page's content stream. A setting is
    // written only when it differs, and escreve resets them at the start of each page.
    double alturaPt = 0;
    bool emTexto = false;
    QRgb corPreenche = 0xff000000, corTraco = 0xff000000;
    double espessura = -1;
    int fonteAtual = -1;
    bool fonteAtualSimples = false;
    double tamanhoAtual = -1;

    // The compression level is clamped to 0..9. Level 0 does not mean uncompressed: comprime sends
    // it to the ISA-L path.
    Dados(QIODevice& s, int n) : saida(s), nivel(qBound(0, n, 9)) {}

    // ---------------------------------------------------------- saída
    bool despeja()
    {
        // After the first failure nothing more reaches the device.
        if (falhou)
            return false;
        qint64 feito = 0;
        // QIODevice::write may take only part of the data, so this loops until everything is
        // written.
        while (feito < qint64(buffer.size())) {
            const qint64 n = saida.write(buffer.data() + feito, qint64(buffer.size()) - feito);
            if (n <= 0) {
                falha(saida.errorString());
                return false;
            }
            feito += n;
        }
        buffer.clear();
        return true;
    }
    // Keeps only the first reason, so a later failure caused by an earlier one does not hide it.
    // An empty device message is replaced with a generic text.
    void falha(const QString& motivo)
    {
        if (!falhou)
            erro = motivo.isEmpty() ? QStringLiteral("falha na gravação") : motivo;
        falhou = true;
    }
    // Bytes are queued and flushed once the buffer passes 1 MiB, which keeps memory bounded for
    // long reports. A failed flush shows up through falhou, which the public calls check.
    void poe(const char* s, size_t n)
    {
        buffer.append(s, n);
        posicao += qint64(n);
        if (buffer.size() > (1u << 20))
            despeja();
    }
    void poe(const std::string& s) { poe(s.data(), s.size()); }
    void poe(const char* s) { poe(s, strlen(s)); }

    // Reserves an object number whose offset abreObjeto fills in later. This lets objects, such as
    // fonts named in resources, be referenced before they are written.
    int reserva()
    {
        offsets.push_back(0);
        return int(offsets.size()) - 1;
    }
    void abreObjeto(int n)
    {
        offsets[size_t(n)] = posicao;
        poe(std::to_string(n) + " 0 obj\n");
    }
    void objeto(int n, const std::string& corpo)
    {
        abreObjeto(n);
        poe(corpo);
        poe("\nendobj\n");
    }
    // O mesmo formato do zlib (FlateDecode), pela ISA-L: várias vezes mais
    // rápida que o nível 6 do zlib, com o arquivo de 7% a 20% maior (e menor
    // que no nível 1).
    bool comprimeRapido(const char* dados, size_t n)
    {
        // The level buffer is allocated on first use and reused for every later stream.
        if (memoriaRapido.empty())
            memoriaRapido.resize(ISAL_DEF_LVL2_DEFAULT);
        // The state is re-initialised for each stream, because each stream is compressed whole in
        // a single pass marked as the end of input.
        isal_deflate_init(&rapido);
        rapido.level = 2;
        rapido.level_buf = memoriaRapido.data();
        rapido.level_buf_size = uint32_t(memoriaRapido.size());
        rapido.gzip_flag = IGZIP_ZLIB;
        rapido.end_of_stream = 1;
        rapido.next_in = reinterpret_cast<uint8_t*>(const_cast<char*>(dados));
        rapido.avail_in = uint32_t(n);
        // The output buffer starts at the input size plus a margin. If that is too small, the loop
        // doubles the buffer and continues from where the compressor stopped.
        comprimido.resize(n + n / 8 + 1024);
        size_t feito = 0;
        for (;;) {
            rapido.next_out = reinterpret_cast<uint8_t*>(comprimido.data()) + feito;
            rapido.avail_out = uint32_t(comprimido.size() - feito);
            if (isal_deflate(&rapido) != COMP_OK) {
                falha(QStringLiteral("falha na compressão"));
                return false;
            }
            // feito is recomputed from the space still free, because the compressor advanced
            // next_out itself.
            feito = comprimido.size() - rapido.avail_out;
            // Only the END state means the whole stream, trailer included, has been written. Any
            // other state means the output buffer filled up.
            if (rapido.internal_state.state == ZSTATE_END)
                break;
            comprimido.resize(comprimido.size() * 2);
        }
        comprimido.resize(feito);
        return true;
    }
    bool comprime(const char* dados, size_t n)
    {
        if (nivel == 0)
            return comprimeRapido(dados, n);
        // The zlib stream is initialised on first use and only reset afterwards. zPronto tells the
        // destructor whether deflateEnd is needed.
        if (!zPronto) {
            if (deflateInit(&z, nivel) != Z_OK) {
                falha(QStringLiteral("falha ao iniciar a compressão"));
                return false;
            }
            zPronto = true;
        } else {
            deflateReset(&z);
        }
        // deflateBound leaves enough room for a single Z_FINISH call to complete, so any result
        // other than Z_STREAM_END is treated as a failure.
        comprimido.resize(deflateBound(&z, uLong(n)));
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dados));
        z.avail_in = uInt(n);
        z.next_out = reinterpret_cast<Bytef*>(comprimido.data());
        z.avail_out = uInt(comprimido.size());
        if (deflate(&z, Z_FINISH) != Z_STREAM_END) {
            falha(QStringLiteral("falha na compressão"));
            return false;
        }
        comprimido.resize(comprimido.size() - z.avail_out);
        return true;
    }
    // Stream comprimido; `extra` vai no dicionário.
    void stream(int n, const char* dados, size_t tamanho, const std::string& extra = {})
    {
        // If compression fails, no object is written; falha has already recorded the reason.
        if (!comprime(dados, tamanho))
            return;
        abreObjeto(n);
        // /Length is the compressed size, because the file holds the compressed bytes. extra lets
        // image and font streams add their own dictionary keys.
        poe("<< /Length " + std::to_string(comprimido.size()) + " /Filter /FlateDecode" + extra + " >>\nstream\n");
        poe(comprimido);
        poe("\nendstream\nendobj\n");
    }

    // ---------------------------------------------------------- conteúdo
    void fechaTexto()
    {
        // Path and image operators are not allowed inside a BT/ET text object, so every non-text
        // primitive calls this first.
        if (emTexto)
            conteudo += "ET\n";
        emTexto = false;
    }
    void defineTraco(double mm, QRgb cor)
    {
        // Widths are compared in mm. The value -1 set at each page start forces the first width to
        // be written.
        if (mm != espessura) {
            poeNumero(conteudo, mm * kPtPorMm, 3);
            conteudo += "w\n";
            espessura = mm;
        }
        if (cor != corTraco) {
            poeCor(conteudo, cor, true);
            corTraco = cor;
        }
    }
    void definePreenche(QRgb cor)
    {
        if (cor != corPreenche) {
            poeCor(conteudo, cor, false);
            corPreenche = cor;
        }
    }
    // PDF's origin is the lower-left corner with y growing upward, while pages measure from the
    // top, so y is flipped against the page height. For example, y = 10 mm on A4 gives 841.89 −
    // 28.35 = 813.54 pt.
    void poeX(double mm) { poeNumero(conteudo, mm * kPtPorMm); }
    void poeY(double mm) { poeNumero(conteudo, alturaPt - mm * kPtPorMm); }

    void linha(const Primitiva& p)
    {
        fechaTexto();
        defineTraco(p.espessura, p.cor);
        const QRectF& r = p.retangulo;
        poeX(r.left());
        poeY(r.top());
        conteudo += "m ";
        poeX(r.right());
        poeY(r.bottom());
        conteudo += "l S\n";
    }
    void retangulo(const Primitiva& p)
    {
        fechaTexto();
        // Any non-zero alpha in fundo means the rectangle is filled. A fully transparent
        // background draws only the border.
        const bool preenche = qAlpha(p.fundo) > 0;
        // A filled rectangle with espessura 0 gets no border, while an unfilled rectangle is
        // always stroked.
        const bool borda = !preenche || p.espessura > 0;
        if (borda)
            defineTraco(p.espessura, p.cor);
        if (preenche)
            definePreenche(p.fundo);
        const QRectF& r = p.retangulo;
        poeX(r.left());
        // The re operator takes the lower-left corner, which is the rectangle's bottom after the y
        // flip, followed by width and height in points.
        poeY(r.bottom());
        poeNumero(conteudo, r.width() * kPtPorMm);
        poeNumero(conteudo, r.height() * kPtPorMm);
        // B fills and then strokes, f only fills, and S only strokes.
        conteudo += preenche ? (borda ? "re B\n" : "re f\n") : "re S\n";
    }

    // Each face gets one FontePdf on first use and is found by pointer afterwards. The returned
    // reference stays valid only until a later call adds a face, since push_back may move the
    // vector.
    FontePdf& fonteDa(FaceFonte* face)
    {
        auto it = indiceFonte.constFind(face);
        if (it != indiceFonte.constEnd())
            return fontes[size_t(*it)];
        FontePdf f;
        f.face = face;
        // Both vectors are sized to the face's glyph count, so textoDe skips marking any glyph id
        // at or above it.
        const unsigned int n = hb_face_get_glyph_count(face->face());
        f.glifos.assign(n, false);
        f.letraDoGlifo.assign(n, 0);
        const int i = int(fontes.size());
        // Each face gets two resource names, odd for the simple font and even for the composite
        // one: face 0 gets /F1 and /F2, face 1 gets /F3 and /F4.
        f.nomeSimples = "/F" + std::to_string(2 * i + 1);
        f.nomeComposta = "/F" + std::to_string(2 * i + 2);
        indiceFonte.insert(face, i);
        fontes.push_back(std::move(f));
        return fontes.back();
    }

    void trocaFonte(FontePdf& f, bool simples, double tamanhoPt)
    {
        // The index is recovered from the address, because f is an element of fontes.
        const int indice = int(&f - fontes.data());
        // Tf is written only when the face, the kind or the size has changed since the last one on
        // this page.
        if (indice == fonteAtual && simples == fonteAtualSimples && tamanhoPt == tamanhoAtual)
            return;
        // Each kind gets its object number on first use. termina writes only the kinds that
        // received a number.
        if (simples && !f.objSimples)
            f.objSimples = reserva();
        if (!simples && !f.objComposta)
            f.objComposta = reserva();
        conteudo += simples ? f.nomeSimples : f.nomeComposta;
        conteudo += ' ';
        poeNumero(conteudo, tamanhoPt, 3);
        conteudo += "Tf\n";
        fonteAtual = indice;
        fonteAtualSimples = simples;
        tamanhoAtual = tamanhoPt;
    }

    void textoDe(const Primitiva& p)
    {
        // dispoeTexto lays the text out into the reused texto. An empty glyph list means there is
        // nothing to draw, and no BT is opened.
        dispoeTexto(p, texto);
        if (texto.glifos.empty())
            return;
        // Consecutive texts share one BT/ET block until a non-text primitive or an underline
        // closes it.
        if (!emTexto) {
            conteudo += "BT\n";
            emTexto = true;
        }
        definePreenche(p.cor);
        // Tm sets an absolute text matrix for each text, so its position does not depend on the
        // previous text.
        conteudo += "1 0 0 1 ";
        poeX(texto.x);
        poeY(texto.base);
        conteudo += "Tm\n";
        const double tamanhoPt = texto.tamanhoMm * kPtPorMm;
        const size_t n = texto.glifos.size();
        size_t i = 0;
        // Splits the glyphs into runs with the same face and the same kind. A letter with a
        // WinAnsi code goes to the simple font as a literal string; any other letter goes to the
        // composite font as 4-digit hex glyph ids.
        while (i < n) {
            FaceFonte* face = texto.familia->faces[texto.faces[i]];
            FontePdf& f = fonteDa(face);
            const bool simples = codigoWinAnsi(texto.letras[i]) != 0;
            trocaFonte(f, simples, tamanhoPt);
            conteudo += simples ? '(' : '<';
            for (; i < n && texto.familia->faces[texto.faces[i]] == face
                 && (codigoWinAnsi(texto.letras[i]) != 0) == simples;
                 ++i) {
                const quint32 g = texto.glifos[i];
                // Every drawn glyph is marked so that the subset keeps it.
                if (g < f.glifos.size())
                    f.glifos[g] = true;
                if (simples) {
                    const unsigned char c = codigoWinAnsi(texto.letras[i]);
                    // The first use of a code fixes its width and letter; later uses of that code
                    // in this face reuse them.
                    if (!f.codigos[c]) {
                        f.codigos[c] = true;
                        f.larguras[c] = face->avanco(g);
                        f.letraDoCodigo[c] = texto.letras[i];
                    }
                    // Parentheses and backslash would otherwise end or escape the literal string,
                    // so they get a backslash.
                    if (c == '(' || c == ')' || c == '\\')
                        conteudo += '\\';
                    conteudo += char(c);
                } else {
                    if (g < f.letraDoGlifo.size() && !f.letraDoGlifo[g]) {
                        // The first letter seen for a glyph goes into the ToUnicode map. A glyph
                        // with no letter maps to U+FFFD, so text extraction still yields a
                        // character.
                        f.letraDoGlifo[g] = texto.letras[i] ? texto.letras[i] : 0xfffd;
                        f.glifosCompostos.push_back(g);
                    }
                    poeHex4(conteudo, g);
                }
            }
            conteudo += simples ? ") Tj\n" : "> Tj\n";
        }
        // Underline is a filled rectangle across the whole laid-out width. Its size comes from the
        // first face's underline metrics scaled by the text size in mm.
        if (p.fonte.sublinhado) {
            fechaTexto();
            const FaceFonte& principal = *texto.familia->faces[0];
            const double esp = principal.espessuraSublinhado() * texto.tamanhoMm;
            // topo is the upper edge of a bar centred on base plus the face's underline position.
            // Adding esp gives the lower edge, which re needs after the flip.
            const double topo = texto.base + principal.posicaoSublinhado() * texto.tamanhoMm - esp / 2;
            poeX(texto.x);
            poeY(topo + esp);
            poeNumero(conteudo, texto.largura * kPtPorMm);
            poeNumero(conteudo, esp * kPtPorMm);
            conteudo += "re f\n";
        }
    }

    // ---------------------------------------------------------- imagens
    std::string imagemXObject(const QImage& origem)
    {
        // A cached image returns its existing name and is not written again.
        auto it = imagens.constFind(origem.cacheKey());
        if (it != imagens.constEnd())
            return it->first;
        // Images whose pixels are all gray are stored at one byte per pixel in DeviceGray; all
        // others use 3-byte RGB.
        const bool cinza = origem.allGray();
        const QImage img = origem.convertToFormat(cinza ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
        // Rows are copied without QImage's line padding, because the PDF expects exactly width ×
        // components bytes per row.
        const int bytesLinha = img.width() * (cinza ? 1 : 3);
        std::string bruto;
        bruto.reserve(size_t(bytesLinha) * size_t(img.height()));
        for (int y = 0; y < img.height(); ++y)
            bruto.append(reinterpret_cast<const char*>(img.constScanLine(y)), size_t(bytesLinha));
        std::string extra = " /Type /XObject /Subtype /Image /Width " + std::to_string(img.width()) + " /Height "
            + std::to_string(img.height()) + " /BitsPerComponent 8 /ColorSpace "
            + (cinza ? "/DeviceGray" : "/DeviceRGB");
        // Alpha goes into a separate DeviceGray soft-mask stream, which the image references
        // through /SMask.
        if (origem.hasAlphaChannel()) {
            const QImage alfa = origem.convertToFormat(QImage::Format_Alpha8);
            std::string mascara;
            for (int y = 0; y < alfa.height(); ++y)
                mascara.append(reinterpret_cast<const char*>(alfa.constScanLine(y)), size_t(alfa.width()));
            const int objMascara = reserva();
            stream(objMascara, mascara.data(), mascara.size(),
                " /Type /XObject /Subtype /Image /Width " + std::to_string(alfa.width()) + " /Height "
                    + std::to_string(alfa.height()) + " /BitsPerComponent 8 /ColorSpace /DeviceGray");
            extra += " /SMask " + std::to_string(objMascara) + " 0 R";
        }
        const int obj = reserva();
        stream(obj, bruto.data(), bruto.size(), extra);
        // Names run /Im1, /Im2 and so on, in order of first use.
        const std::string nome = "/Im" + std::to_string(imagens.size() + 1);
        imagens.insert(origem.cacheKey(), {nome, obj});
        return nome;
    }

    void imagem(const Primitiva& p)
    {
        if (p.imagem.isNull())
            return;
        fechaTexto();
        const std::string nome = imagemXObject(p.imagem);
        const QRectF& r = p.retangulo;
        // q/Q keep the change local. cm maps the unit square onto the rectangle: it scales by
        // width and height in points, then moves to the lower-left corner.
        conteudo += "q ";
        poeNumero(conteudo, r.width() * kPtPorMm);
        conteudo += "0 0 ";
        poeNumero(conteudo, r.height() * kPtPorMm);
        poeX(r.left());
        poeY(r.bottom());
        conteudo += "cm " + nome + " Do Q\n";
    }

    // ---------------------------------------------------------- fontes
    std::string subconjunto(const FontePdf& f)
    {
        // Subsets by both the Unicode letters of the simple codes and every glyph id used, so both
        // fonts built from this program find their glyphs.
        hb_subset_input_t* entrada = hb_subset_input_create_or_fail();
        std::string bytes;
        if (entrada) {
            hb_set_t* letras = hb_subset_input_unicode_set(entrada);
            for (int c = 0; c < 256; ++c)
                if (f.codigos[c])
                    hb_set_add(letras, f.letraDoCodigo[c]);
            hb_set_t* glifos = hb_subset_input_glyph_set(entrada);
            for (size_t g = 0; g < f.glifos.size(); ++g)
                if (f.glifos[g])
                    hb_set_add(glifos, hb_codepoint_t(g));
            // os números dos glifos ficam os mesmos: a fonte composta os usa direto
            hb_subset_input_set_flags(entrada, HB_SUBSET_FLAGS_RETAIN_GIDS | HB_SUBSET_FLAGS_NO_HINTING);
            // A failed subset leaves bytes empty, which triggers the whole-font fallback below.
            if (hb_face_t* sub = hb_subset_or_fail(f.face->face(), entrada)) {
                hb_blob_t* blob = hb_face_reference_blob(sub);
                unsigned int n = 0;
                const char* d = hb_blob_get_data(blob, &n);
                bytes.assign(d, n);
                hb_blob_destroy(blob);
                hb_face_destroy(sub);
            }
            hb_subset_input_destroy(entrada);
        }
        if (bytes.empty()) // sem subconjunto, a fonte inteira
            bytes.assign(f.face->dados().constData(), size_t(f.face->dados().size()));
        return bytes;
    }

    void escreveFonte(const FontePdf& f, int indice)
    {
        const FaceFonte& face = *f.face;
        // Subset font names carry a six-letter tag followed by '+'. The last two letters come from
        // the font index so each face's tag differs: index 27 gives "RFPDBB+".
        const std::string nome = std::string("RFPD") + char('A' + (indice / 26) % 26) + char('A' + indice % 26) + '+'
            + face.nomePostScript().toStdString();
        const std::string programa = subconjunto(f);
        const int objPrograma = reserva();
        // /Length1 is the uncompressed program size, which embedded TrueType programs require.
        stream(objPrograma, programa.data(), programa.size(), " /Length1 " + std::to_string(programa.size()));
        // Flag 32 marks a nonsymbolic font, and 64 is added for italic when the face has a
        // non-zero slant angle.
        std::string desc = "<< /Type /FontDescriptor /FontName /" + nome + " /Flags "
            + std::to_string(32 + (face.anguloItalico() != 0 ? 64 : 0)) + " /FontBBox [";
        // The bounding box and the vertical metrics below are scaled by 1000 into glyph-space
        // units and written as whole numbers.
        for (int i = 0; i < 4; ++i)
            poeNumero(desc, face.caixa()[i] * 1000, 0);
        desc += "] /ItalicAngle ";
        poeNumero(desc, face.anguloItalico());
        desc += "/Ascent ";
        poeNumero(desc, face.ascendente() * 1000, 0);
        desc += "/Descent ";
        poeNumero(desc, -face.descendente() * 1000, 0);
        desc += "/CapHeight ";
        poeNumero(desc, face.alturaMaiusculas() * 1000, 0);
        desc += "/StemV 80 /FontFile2 " + std::to_string(objPrograma) + " 0 R >>";
        const int objDescritor = reserva();
        objeto(objDescritor, desc);
        // Only the kinds reserved while pages were written are emitted, so a face used only
        // through one kind produces only that font.
        if (f.objSimples)
            escreveSimples(f, nome, objDescritor);
        if (f.objComposta)
            escreveComposta(f, nome, objDescritor);
    }

    void escreveSimples(const FontePdf& f, const std::string& nome, int objDescritor)
    {
        // /Widths covers only the range from the lowest to the highest used code, and unused codes
        // inside that range get width 0.
        int primeiro = 255, ultimo = 0;
        for (int c = 0; c < 256; ++c)
            if (f.codigos[c]) {
                primeiro = qMin(primeiro, c);
                ultimo = qMax(ultimo, c);
            }
        // When no code was used, a one-entry range at 32 keeps the dictionary well formed.
        if (primeiro > ultimo)
            primeiro = ultimo = 32;
        std::string s = "<< /Type /Font /Subtype /TrueType /BaseFont /" + nome + " /FirstChar "
            + std::to_string(primeiro) + " /LastChar " + std::to_string(ultimo) + " /Widths [";
        for (int c = primeiro; c <= ultimo; ++c)
            poeNumero(s, f.codigos[c] ? f.larguras[c] * 1000 : 0, 3);
        s += "] /Encoding /WinAnsiEncoding /FontDescriptor " + std::to_string(objDescritor) + " 0 R >>";
        objeto(f.objSimples, s);
    }

    void escreveComposta(const FontePdf& f, const std::string& nome, int objDescritor)
    {
        std::string larguras;
        // The ToUnicode CMap maps each 2-byte glyph code back to its letter, so text copied out of
        // the PDF reads correctly.
        std::string mapa = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                           "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                           "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                           "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
        const std::vector<quint32>& gs = f.glifosCompostos;
        // A bfchar block holds at most 100 entries, so the glyphs are written in groups of 100.
        for (size_t i = 0; i < gs.size(); i += 100) {
            const size_t fim = qMin(gs.size(), i + 100);
            mapa += std::to_string(fim - i) + " beginbfchar\n";
            for (size_t j = i; j < fim; ++j) {
                mapa += '<';
                poeHex4(mapa, gs[j]);
                mapa += "> <";
                char32_t c = f.letraDoGlifo[gs[j]];
                // Letters outside the BMP are written as a UTF-16 surrogate pair: U+1F600 becomes
                // <D83DDE00>.
                if (c >= 0x10000) {
                    poeHex4(mapa, QChar::highSurrogate(c));
                    poeHex4(mapa, QChar::lowSurrogate(c));
                } else {
                    poeHex4(mapa, c);
                }
                mapa += ">\n";
            }
            mapa += "endbfchar\n";
        }
        mapa += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
        // The /W array gives each used glyph its own width, and /DW 0 covers all the others.
        for (quint32 g : gs) {
            larguras += std::to_string(g) + " [";
            poeNumero(larguras, f.face->avanco(g) * 1000, 3);
            larguras += "] ";
        }
        const int objMapa = reserva(), objDescendente = reserva();
        stream(objMapa, mapa.data(), mapa.size());
        objeto(objDescendente, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + nome
                + " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor "
                + std::to_string(objDescritor) + " 0 R /DW 0 /W [" + larguras + "] /CIDToGIDMap /Identity >>");
        // Identity-H makes each 2-byte code in the content the CID, and CIDToGIDMap Identity makes
        // that CID the glyph id. This works because the subset keeps the original glyph ids.
        objeto(f.objComposta, "<< /Type /Font /Subtype /Type0 /BaseFont /" + nome
                + " /Encoding /Identity-H /DescendantFonts [" + std::to_string(objDescendente)
                + " 0 R] /ToUnicode " + std::to_string(objMapa) + " 0 R >>");
    }
};

EscritorPdf::EscritorPdf(QIODevice& saida, int nivel) : d(std::make_unique<Dados>(saida, nivel)) {}

// The zlib stream is released only if comprime initialised it.
EscritorPdf::~EscritorPdf()
{
    if (d->zPronto)
        deflateEnd(&d->z);
}

QString EscritorPdf::erro() const
{
    return d->erro;
}

int EscritorPdf::paginas() const
{
    return int(d->kids.size());
}

// May be called once. It writes the header and reserves the fixed objects in the order catalog,
// page tree, resources, info. Only the catalog and info are written now; the page tree and
// resources are written in termina.
bool EscritorPdf::comeca(const QString& titulo)
{
    if (d->comecou) {
        d->falha(QStringLiteral("documento já começado"));
        return false;
    }
    d->comecou = true;
    d->poe("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n");
    const int catalogo = d->reserva();
    d->objPaginas = d->reserva();
    d->objRecursos = d->reserva();
    d->objInfo = d->reserva();
    d->objeto(catalogo, "<< /Type /Catalog /Pages " + std::to_string(d->objPaginas) + " 0 R >>");
    // CreationDate uses local time with no time-zone suffix.
    const std::string agora = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")).toStdString();
    d->objeto(d->objInfo, "<< /Title " + textoPdf(titulo) + " /Creator (Rodafrete) /Producer (Rodafrete) /CreationDate (D:"
            + agora + ") >>");
    return !d->falhou;
}

bool EscritorPdf::escreve(const Pagina& pagina)
{
    // A page before comeca or after termina is recorded as a failure, so it and every later call
    // return false.
    if (!d->comecou || d->terminou)
        d->falha(QStringLiteral("página fora do documento"));
    if (d->falhou)
        return false;
    Dados& e = *d;
    // Each content stream starts in the PDF default state, with black fill and stroke. So the
    // colour cache starts black, and width, font and size start at -1 to force their first
    // emission.
    e.conteudo.clear();
    e.alturaPt = pagina.papel.height() * kPtPorMm;
    e.emTexto = false;
    e.corPreenche = e.corTraco = 0xff000000;
    e.espessura = -1;
    e.fonteAtual = -1;
    e.tamanhoAtual = -1;
    // Primitives are painted in list order, so later items cover earlier ones.
    for (const Primitiva& p : pagina.itens) {
        switch (p.tipo) {
        case Primitiva::Tipo::Texto:
            e.textoDe(p);
            break;
        case Primitiva::Tipo::Linha:
            e.linha(p);
            break;
        case Primitiva::Tipo::Retangulo:
            e.retangulo(p);
            break;
        case Primitiva::Tipo::Imagem:
            e.imagem(p);
            break;
        }
    }
    e.fechaTexto();
    // The content stream is written before the page object that refers to it.
    const int objConteudo = e.reserva();
    e.stream(objConteudo, e.conteudo.data(), e.conteudo.size());
    const int objPagina = e.reserva();
    // All pages share one resources object, which termina writes once every font and image is
    // known.
    std::string s = "<< /Type /Page /Parent " + std::to_string(e.objPaginas) + " 0 R /MediaBox [0 0 ";
    poeNumero(s, pagina.papel.width() * kPtPorMm);
    poeNumero(s, e.alturaPt);
    s += "] /Resources " + std::to_string(e.objRecursos) + " 0 R /Contents " + std::to_string(objConteudo) + " 0 R >>";
    e.objeto(objPagina, s);
    e.kids.push_back(objPagina);
    return !e.falhou;
}

bool EscritorPdf::termina()
{
    if (!d->comecou || d->terminou)
        d->falha(QStringLiteral("documento não começado"));
    if (d->falhou)
        return false;
    Dados& e = *d;
    e.terminou = true;
    // terminou is cleared briefly so that escreve accepts the blank page, which uses the default
    // 210 × 297 mm paper of Pagina.
    if (e.kids.empty()) {
        // um PDF sem páginas não abre em todo leitor: uma folha em branco
        e.terminou = false;
        Pagina branca;
        escreve(branca);
        e.terminou = true;
    }
    // Fonts are written only now, because a glyph first used on the last page must still reach the
    // subset and the width tables.
    std::string recursos = "<< /ProcSet [/PDF /Text /ImageB /ImageC] /Font <<";
    for (size_t i = 0; i < e.fontes.size(); ++i) {
        const FontePdf& f = e.fontes[i];
        e.escreveFonte(f, int(i));
        if (f.objSimples)
            recursos += ' ' + f.nomeSimples + ' ' + std::to_string(f.objSimples) + " 0 R";
        if (f.objComposta)
            recursos += ' ' + f.nomeComposta + ' ' + std::to_string(f.objComposta) + " 0 R";
    }
    // Images were written when first drawn; here they are only named in the shared resources.
    recursos += " >> /XObject <<";
    for (auto it = e.imagens.cbegin(); it != e.imagens.cend(); ++it)
        recursos += ' ' + it->first + ' ' + std::to_string(it->second) + " 0 R";
    recursos += " >> >>";
    e.objeto(e.objRecursos, recursos);
    std::string paginas = "<< /Type /Pages /Count " + std::to_string(e.kids.size()) + " /Kids [";
    for (int k : e.kids)
        paginas += std::to_string(k) + " 0 R ";
    paginas += "] >>";
    e.objeto(e.objPaginas, paginas);

    // startxref must point at the xref keyword, so the offset is taken before it is written.
    const qint64 inicioXref = e.posicao;
    e.poe("xref\n0 " + std::to_string(e.offsets.size()) + "\n0000000000 65535 f \n");
    char entrada[24];
    // Each entry must be exactly 20 bytes: a 10-digit offset, a space, a 5-digit generation, a
    // space, 'n', a space and a newline.
    for (size_t i = 1; i < e.offsets.size(); ++i) {
        std::snprintf(entrada, sizeof entrada, "%010lld 00000 n \n", static_cast<long long>(e.offsets[i]));
        e.poe(entrada, 20);
    }
    e.poe("trailer\n<< /Size " + std::to_string(e.offsets.size()) + " /Root 1 0 R /Info "
        + std::to_string(e.objInfo) + " 0 R >>\nstartxref\n" + std::to_string(inicioXref) + "\n%%EOF\n");
    // The final flush sends the rest of the buffer; a write failure there shows in the returned
    // value.
    e.despeja();
    return !e.falhou;
}

} // namespace rel
