#pragma once
// Chave de acesso do CT-e (44 algarismos) e o endereço do QR-Code.
#include <QDate>
#include <QString>

namespace fiscal {

struct PartesChave {
    QString uf;          // UF do emitente
    QDate emissao;       // dá o AAMM
    QString cnpj;        // do emitente, com ou sem pontuação
    int modelo = 57;
    int serie = 0;
    int numero = 0;
    int tipoEmissao = 1; // 1 = normal
    int codigo = 0;      // cCT, 8 algarismos
};

// 43 algarismos mais o dígito módulo 11; vazia quando alguma parte não cabe.
QString montaChave(const PartesChave& p);

// cCT aleatório de 8 algarismos, nunca igual ao número do CT-e.
int codigoNumerico(int numero);

// Endereço de consulta pelo QR-Code na autorizadora da UF, com chave e ambiente.
QString urlQrCode(const QString& ufAutorizadora, const QString& chave, int ambiente);

} // namespace fiscal
