/*
 * Turns bytes from the legacy tables into text for code pages 437, 850 and 1252: bytes below 0x80
 * pass through as ASCII and higher bytes are looked up in a per-page table indexed from 0x80.
 */
#include "legacy_import/PaginasCodigo.h"

namespace {
// Metade alta (0x80-0xFF) de cada página.
const char16_t kCp437[] =
    u"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
    u"└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";
const char16_t kCp850[] =
    u"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜø£Ø×ƒáíóúñÑªº¿®¬½¼¡«»░▒▓│┤ÁÂÀ©╣║╗╝¢¥┐"
    u"└┴┬├─┼ãÃ╚╔╩╦╠═╬¤ðÐÊËÈıÍÎÏ┘┌█▄¦Ì▀ÓßÔÒõÕµþÞÚÛÙýÝ¯´\u00AD±‗¾¶§÷¸°¨·¹³²■\u00A0";
// 0x80-0x9F do 1252; o resto da metade alta coincide com o Latin-1.
const char16_t kCp1252Baixo[] =
    u"€\u0081‚ƒ„…†‡ˆ‰Š‹Œ\u008DŽ\u008F\u0090‘’“”•–—˜™š›œ\u009DžŸ";

// Each literal also holds its terminating zero, hence 129 and 33; a missing or extra character
// breaks the build instead of shifting every later byte.
static_assert(sizeof(kCp437) / sizeof(char16_t) == 129, "tabela 437 com 128 posições");
static_assert(sizeof(kCp850) / sizeof(char16_t) == 129, "tabela 850 com 128 posições");
static_assert(sizeof(kCp1252Baixo) / sizeof(char16_t) == 33, "tabela 1252 com 32 posições");
}

namespace PaginasCodigo {

bool suportada(int pagina) { return pagina == 437 || pagina == 850 || pagina == 1252; }

QString decodifica(const char* dados, int tamanho, int pagina)
{
    QString s;
    s.resize(tamanho);
    QChar* saida = s.data();
    for (int i = 0; i < tamanho; ++i) {
        const auto b = static_cast<unsigned char>(dados[i]);
        // Any page other than 437 and 850 takes the 1252 path, where only 0x80-0x9F need the table
        // and 0xA0-0xFF keep their Latin-1 code points.
        if (b < 0x80)
            saida[i] = QChar(b);
        else if (pagina == 437)
            saida[i] = QChar(kCp437[b - 0x80]);
        else if (pagina == 850)
            saida[i] = QChar(kCp850[b - 0x80]);
        else
            saida[i] = b < 0xA0 ? QChar(kCp1252Baixo[b - 0x80]) : QChar(b);
    }
    return s;
}

}
