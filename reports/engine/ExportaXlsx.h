#pragma once
// Planilha do relatório: uma folha, uma linha por linha impressa, números como
// números com o formato da máscara e datas como datas.
#include "reports/engine/Documento.h"

namespace rel {

// "###,##0.00" -> "#,##0.00"; "####0" -> "0"; "###0.0000" -> "0.0000".
QString formatoExcel(const QString& mascara);

bool gravaXlsx(const Documento& doc, const QString& arquivo, QString* erro = nullptr);

} // namespace rel
