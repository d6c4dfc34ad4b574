/*
 * Renders the Code-128 barcode with zint and the QR code with libqrencode as grayscale images, one
 * pixel per module. Both functions start from a white image sized with the margins from the header
 * and paint dark modules as 0. Failures are reported through the optional erro and a null image.
 */
#include "fiscal/CodigosDacte.h"

#include <qrencode.h>
#include <zint.h>

#include <memory>

namespace dacte {

namespace {
// erro is optional, so the write is skipped when it is null.
void informa(QString* erro, const QString& texto)
{
    if (erro)
        *erro = texto;
}

QImage imagemBranca(int largura, int altura)
{
    QImage img(largura, altura, QImage::Format_Grayscale8);
    img.fill(255);
    return img;
}
} // namespace

QImage codigoBarras128(const QString& texto, QString* erro)
{
    // The custom deleter frees the zint symbol on every return path.
    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> simbolo(ZBarcode_Create(), ZBarcode_Delete);
    if (!simbolo) {
        informa(erro, QStringLiteral("Sem memória para o código de barras."));
        return {};
    }
    simbolo->symbology = BARCODE_CODE128;
    const QByteArray dados = texto.toLatin1();
    const int r = ZBarcode_Encode(simbolo.get(), reinterpret_cast<const unsigned char*>(dados.constData()), dados.size());
    // Warnings below ZINT_ERROR still produce a symbol. An error or a symbol with no rows returns
    // a null image with zint's message.
    if (r >= ZINT_ERROR || simbolo->rows < 1) {
        informa(erro, QStringLiteral("Código de barras de \"%1\": %2").arg(texto, QString::fromLatin1(simbolo->errtxt)));
        return {};
    }
    QImage img = imagemBranca(simbolo->width + 2 * margemCodigoBarras, 1);
    // Row 0 is a bit array: module x is bit x&7 of byte x>>3. A 200-module symbol gives a 220×1
    // image with module x at column 10+x.
    for (int x = 0; x < simbolo->width; ++x)
        if ((simbolo->encoded_data[0][x >> 3] >> (x & 7)) & 1)
            img.scanLine(0)[margemCodigoBarras + x] = 0;
    return img;
}

QImage qrCode(const QString& texto, QString* erro)
{
    const QByteArray dados = texto.toUtf8();
    std::unique_ptr<QRcode, void (*)(QRcode*)> qr(
        QRcode_encodeString8bit(dados.constData(), 0, QR_ECLEVEL_M), QRcode_free);
    if (!qr) {
        informa(erro, QStringLiteral("O texto do QR code não coube no símbolo (%1 bytes).").arg(dados.size()));
        return {};
    }
    const int lado = qr->width + 2 * margemQrCode;
    QImage img = imagemBranca(lado, lado);
    // Only the low bit of each data byte marks a dark module. A 21-module symbol gives a 29×29
    // image.
    for (int y = 0; y < qr->width; ++y)
        for (int x = 0; x < qr->width; ++x)
            if (qr->data[y * qr->width + x] & 1)
                img.scanLine(margemQrCode + y)[margemQrCode + x] = 0;
    return img;
}

} // namespace dacte
