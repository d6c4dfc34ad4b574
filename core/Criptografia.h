#pragma once
#include <QString>

// Embaralha (modo "C") ou desembaralha (modo "D") um texto. Qualquer outro modo,
// ou texto vazio, resulta em texto vazio.
QString Criptografa(const QString& modo, const QString& texto);
