#pragma once
// O caminho antigo do PDF (QPdfWriter pintado pelo mesmo pintor da prévia),
// guardado só como base de comparação dos benchmarks.
#include "reports/engine/Documento.h"

bool gravaPdfQt(const rel::Documento& doc, const QString& arquivo);
