#pragma once
// Texto puro de um memo em RTF (a formatação é descartada). Um memo que não é
// RTF volta como está. Quebras de linha como "\r\n".
#include <QString>

QString rtfParaTexto(const QString& memo);
