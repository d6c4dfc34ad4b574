/*
 * Builds the 44-digit CT-e access key from its parts, draws a random cCT that fits
 * PartesChave.codigo, and forms the QR-Code query address for the authorizing state. The three
 * functions share no state; montaChave only checks and formats whatever code it is given.
 */
#include "fiscal/ChaveCte.h"

#include "fiscal/DigitosFiscais.h"

#include <QRandomGenerator>

namespace fiscal {

QString montaChave(const PartesChave& p)
{
    const int cUF = codigoUf(p.uf);
    const QString cnpj = soDigitos(p.cnpj);
    // Any part out of range, a cUF of 0 or a CNPJ that is not 14 digits yields an empty key
    // instead of one of the wrong length.
    if (cUF == 0 || cnpj.size() != 14 || !p.emissao.isValid() || p.serie < 0 || p.serie > 999
        || p.numero < 1 || p.numero > 999999999 || p.codigo < 0 || p.codigo > 99999999)
        return QString();
    // Each part has a fixed width: 2 + 4 + 14 + 2 + 3 + 9 + 1 + 8 = 43 digits. For example, série
    // 1 becomes "001" and número 123 becomes "000000123".
    const QString corpo = QStringLiteral("%1%2%3%4%5%6%7%8")
                              .arg(cUF, 2, 10, QLatin1Char('0'))
                              .arg(p.emissao.toString(QStringLiteral("yyMM")))
                              .arg(cnpj)
                              .arg(p.modelo, 2, 10, QLatin1Char('0'))
                              .arg(p.serie, 3, 10, QLatin1Char('0'))
                              .arg(p.numero, 9, 10, QLatin1Char('0'))
                              .arg(p.tipoEmissao)
                              .arg(p.codigo, 8, 10, QLatin1Char('0'));
    // The modulo-11 check digit is computed over the 43 digits and appended, giving 44.
    return corpo + QString::number(digitoModulo11(corpo));
}

int codigoNumerico(int numero)
{
    int codigo;
    // The upper end of bounded is exclusive, so codes run from 1 to 99999999 and always fit 8
    // digits. The loop draws again only when the code equals the CT-e number.
    do
        codigo = QRandomGenerator::system()->bounded(1, 100000000);
    while (codigo == numero);
    return codigo;
}

QString urlQrCode(const QString& ufAutorizadora, const QString& chave, int ambiente)
{
    // Autorizadoras próprias; as demais UFs usam a Sefaz Virtual do RS, e AP,
    // PE e RR a de SP.
    const QString uf = ufAutorizadora.trimmed().toUpper();
    // Because the state is trimmed and upper-cased, " sp" selects the same address as "SP". Any
    // state not listed below keeps this default.
    QString base = QStringLiteral("https://dfe-portal.svrs.rs.gov.br/cte/qrCode");
    if (uf == QLatin1String("SP") || uf == QLatin1String("AP") || uf == QLatin1String("PE")
        || uf == QLatin1String("RR"))
        base = QStringLiteral("https://nfe.fazenda.sp.gov.br/CTeConsulta/qrCode");
    else if (uf == QLatin1String("MG"))
        base = QStringLiteral("https://cte.fazenda.mg.gov.br/portalcte/sistema/qrcode.xhtml");
    else if (uf == QLatin1String("MS"))
        base = QStringLiteral("https://www.dfe.ms.gov.br/cte/qrcode");
    else if (uf == QLatin1String("MT"))
        base = QStringLiteral("https://www.sefaz.mt.gov.br/cte/qrcode");
    else if (uf == QLatin1String("PR"))
        base = QStringLiteral("http://www.fazenda.pr.gov.br/cte/qrcode");
    // The key and the environment are appended as the chCTe and tpAmb query parameters.
    return QStringLiteral("%1?chCTe=%2&tpAmb=%3").arg(base, chave).arg(ambiente);
}

} // namespace fiscal
