// Escreve na saída o passo da trilha de auditoria gerado das declarações.
#include "schema/Auditoria.h"

#include <cstdio>

int main()
{
    const QByteArray sql = sqlPassoAuditoria().toUtf8();
    return std::fwrite(sql.constData(), 1, size_t(sql.size()), stdout) == size_t(sql.size()) ? 0 : 1;
}
