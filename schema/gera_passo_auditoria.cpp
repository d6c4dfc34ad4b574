// Escreve na saída o passo da trilha de auditoria gerado das declarações.
#include "schema/Auditoria.h"

#include <cstdio>
#include <cstdlib>

// Sem argumentos, o passo 004; com um número, os gatilhos das tabelas daquele passo.
int main(int argc, char** argv)
{
    const QByteArray sql = (argc > 1 ? sqlPassoTrilha(std::atoi(argv[1])) : sqlPassoAuditoria()).toUtf8();
    return std::fwrite(sql.constData(), 1, size_t(sql.size()), stdout) == size_t(sql.size()) ? 0 : 1;
}
