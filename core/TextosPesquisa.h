#pragma once
// Textos de toda a aplicação nos diálogos de seleção e de localização das listas.
#include <QString>

namespace TextosPesquisa {
inline QString botaoSelecionar() { return QStringLiteral("&Selecionar"); }
inline QString botaoCancelar() { return QStringLiteral("&Cancelar"); }
inline QString rotuloCaracteres() { return QStringLiteral("&Entre com os Caracteres para a Localização:"); }
inline QString rotuloDados() { return QStringLiteral("&Entre com dados:"); }
inline QString rotuloLocalizarPor() { return QStringLiteral("&Localizar Por:"); }
inline QString dicaCaracteres() { return QStringLiteral("Localização feito caracter por caracter..."); }
inline QString dicaOrdem() { return QStringLiteral("Ordem de Localização..."); }
}
