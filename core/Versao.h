#pragma once
// Versão do programa, a mesma do projeto no CMake (título da janela, pacote,
// "rodafrete --version").
#include <QString>

inline QString versaoPrograma() { return QStringLiteral(RF_VERSAO); }
