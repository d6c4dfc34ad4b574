#pragma once
// Certificado A1 desta máquina: caminho do arquivo e senha no ".ini" (seção
// "CertificadoA1"), a senha embaralhada como a do banco. Nunca vai ao banco.
#include <QString>

namespace fiscal {

struct LocalCertificado {
    QString arquivo;
    QString senha; // já desembaralhada
};

LocalCertificado leLocalCertificado(const QString& ini);
bool gravaLocalCertificado(const QString& ini, const LocalCertificado& local);

} // namespace fiscal
