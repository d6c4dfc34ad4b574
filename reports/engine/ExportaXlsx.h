#pragma once
// Planilha do relatório: uma folha, uma linha por linha impressa, números como
// números com o formato da máscara e datas como datas.
#include "reports/engine/Documento.h"
#include "reports/engine/Relatorio.h"

namespace rel {

// "###,##0.00" -> "#,##0.00"; "####0" -> "0"; "###0.0000" -> "0.0000".
QString formatoExcel(const QString& mascara);

bool gravaXlsx(const Documento& doc, const QString& arquivo, QString* erro = nullptr);
// Planilha de relatórios encadeados preparados em fluxo: cada página é
// descartada assim que fecha e só as linhas ficam. `paginas` recebe o total.
bool gravaXlsx(const QVector<const Relatorio*>& relatorios, const QString& arquivo, QString* erro = nullptr,
    int* paginas = nullptr);

} // namespace rel
