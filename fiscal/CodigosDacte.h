#pragma once
// Figuras do DACTE: o código de barras Code-128 da chave de acesso e o QR
// code da consulta. Um ponto da imagem por módulo, com a margem clara em volta;
// quem desenha estica a imagem no espaço do campo sem suavizar.
#include <QImage>
#include <QString>

namespace dacte {

// Módulos de margem clara de cada lado do código de barras.
constexpr int margemCodigoBarras = 10;
// Módulos de margem clara em volta do QR code.
constexpr int margemQrCode = 4;

// Code-128 (conjunto C quando só há dígitos): imagem de uma linha, nula e `erro` quando falha.
QImage codigoBarras128(const QString& texto, QString* erro = nullptr);
// QR code (correção M): imagem quadrada, nula e `erro` quando falha.
QImage qrCode(const QString& texto, QString* erro = nullptr);

} // namespace dacte
