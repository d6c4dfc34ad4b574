#pragma once
// Pasta dos esquemas oficiais do CT-e para os testes: RF_ESQUEMAS_CTE quando
// definida, senão ../shared/fiscal a partir dos fontes (numa cópia de trabalho
// em pasta mais funda, um nível acima).
#include <QDir>
#include <QString>

inline QString pastaEsquemas()
{
    const QString ambiente = qEnvironmentVariable("RF_ESQUEMAS_CTE");
    if (!ambiente.isEmpty())
        return ambiente;
    for (const char* subida : {"/..", "/../.."}) {
        const QString pasta = QDir::cleanPath(QStringLiteral(RF_SOURCE_DIR) + QLatin1String(subida)
                                              + QStringLiteral("/shared/fiscal/cte/PL_CTe_400_RTC"));
        if (QDir(pasta).exists())
            return pasta;
    }
    return QStringLiteral(RF_SOURCE_DIR "/../shared/fiscal/cte/PL_CTe_400_RTC");
}
