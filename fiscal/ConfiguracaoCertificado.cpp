/*
 * Reads and writes this machine's A1 certificate path and password in the CertificadoA1 section of
 * an INI file. The password is stored through Criptografa with "C" and read back with "D".
 */
#include "fiscal/ConfiguracaoCertificado.h"

#include "core/Criptografia.h"

#include <QFile>
#include <QSettings>

namespace fiscal {

LocalCertificado leLocalCertificado(const QString& ini)
{
    QSettings s(ini, QSettings::IniFormat);
    return {s.value(QStringLiteral("CertificadoA1/Arquivo")).toString(),
            Criptografa(QStringLiteral("D"), s.value(QStringLiteral("CertificadoA1/Senha")).toString())};
}

bool gravaLocalCertificado(const QString& ini, const LocalCertificado& local)
{
    {
        // The block ends the QSettings before the permission change, after sync and the status
        // check. A failed write returns false and leaves the permissions untouched.
        QSettings s(ini, QSettings::IniFormat);
        s.setValue(QStringLiteral("CertificadoA1/Arquivo"), local.arquivo);
        s.setValue(QStringLiteral("CertificadoA1/Senha"), Criptografa(QStringLiteral("C"), local.senha));
        s.sync();
        if (s.status() != QSettings::NoError)
            return false;
    }
    // Só o dono lê o arquivo que guarda as senhas.
    return QFile::setPermissions(ini, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace fiscal
