/*
 * Loads, saves and checks the single empresa row with ID_EMPRESA = 1, which holds the emitente's
 * data and the CT-e series and next number. leEmpresa fills the struct, using defaults for absent
 * values. gravaEmpresa locks the row and refuses to lower the next number. conferenciaEmpresa
 * lists every field that would block an emission, without touching the database. gravaEmpresa
 * takes the same row lock as comProximoNumero, so saving and numbering wait for each other.
 */
#include "fiscal/EmpresaEmitente.h"

#include "fiscal/DigitosFiscais.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace fiscal {

bool leEmpresa(QSqlDatabase db, EmpresaEmitente* e, QString* erro)
{
    QSqlQuery q(db);
    // The left join keeps the empresa row when ID_CIDADE has no match, which leaves the city name,
    // UF and IBGE code empty.
    if (!q.exec(QStringLiteral("select e.*, c.DESCRICAO as NOME_CIDADE, c.UF as UF_CIDADE, c.COD_IBGE "
                               "from empresa e left join cidade c on c.ID_CIDADE = e.ID_CIDADE "
                               "where e.ID_EMPRESA = 1"))) {
        *erro = q.lastError().text();
        return false;
    }
    *e = EmpresaEmitente();
    if (!q.next())
        return true;
    auto t = [&](const char* c) { return q.value(QLatin1String(c)).toString(); };
    e->razao = t("RAZAO");
    e->fantasia = t("FANTASIA");
    e->cnpj = t("CNPJ");
    e->inscricao = t("INSCRICAO");
    e->rntrc = t("RNTRC");
    // An empty CRT becomes "3", the same as the struct default.
    e->crt = t("CRT").isEmpty() ? QStringLiteral("3") : t("CRT");
    e->endereco = t("ENDERECO");
    e->numero = t("NUMERO");
    e->complemento = t("COMPLEMENTO");
    e->bairro = t("BAIRRO");
    e->idCidade = q.value(QStringLiteral("ID_CIDADE")).toInt();
    e->cidade = t("NOME_CIDADE");
    e->uf = t("UF_CIDADE");
    e->codigoIbge = t("COD_IBGE");
    e->cep = t("CEP");
    e->fone = t("FONE");
    e->serie = q.value(QStringLiteral("CTE_SERIE")).toInt();
    // A stored 0 or null next number becomes 1, as in comProximoNumero.
    e->proximoNumero = qMax(1, q.value(QStringLiteral("CTE_PROXIMO_NUMERO")).toInt());
    // Sem ambiente gravado vale homologação: produção só quando escolhida.
    e->ambiente = t("AMBIENTE") == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("2");
    e->ufAutorizadora = t("UF_AUTORIZADORA");
    return true;
}

bool gravaEmpresa(QSqlDatabase db, const EmpresaEmitente& e, QString* erro)
{
    if (!db.transaction()) {
        *erro = db.lastError().text();
        return false;
    }
    QSqlQuery q(db);
    auto falha = [&](const QString& msg) {
        *erro = msg;
        db.rollback();
        return false;
    };
    // Creates row 1 with series 1, next number 1 and ambiente "2" when it is absent, then locks
    // it, so that the comparison and update below see no concurrent change.
    if (!q.exec(QStringLiteral("insert ignore into empresa (ID_EMPRESA, CTE_SERIE, CTE_PROXIMO_NUMERO, AMBIENTE) "
                               "values (1, 1, 1, '2')"))
        || !q.exec(QStringLiteral("select CTE_PROXIMO_NUMERO from empresa where ID_EMPRESA = 1 for update")) || !q.next())
        return falha(q.lastError().text());
    // Example: with 120 stored, saving 100 is refused and 120 or more is accepted; the lock keeps
    // an emission from advancing the number between this read and the update.
    if (e.proximoNumero < q.value(0).toInt())
        return falha(QStringLiteral("Próximo Número: não pode voltar para menos de %1 (números já usados).")
                         .arg(q.value(0).toInt()));
    q.prepare(QStringLiteral(
        "update empresa set RAZAO=?, FANTASIA=?, CNPJ=?, INSCRICAO=?, RNTRC=?, CRT=?, ENDERECO=?, NUMERO=?, "
        "COMPLEMENTO=?, BAIRRO=?, ID_CIDADE=?, CEP=?, FONE=?, CTE_SERIE=?, CTE_PROXIMO_NUMERO=?, AMBIENTE=?, "
        "UF_AUTORIZADORA=? where ID_EMPRESA = 1"));
    // The bind order must follow the SET list; an idCidade of 0 or less is stored as a null
    // integer.
    for (const QVariant& v : {QVariant(e.razao), QVariant(e.fantasia), QVariant(e.cnpj), QVariant(e.inscricao),
                              QVariant(e.rntrc), QVariant(e.crt), QVariant(e.endereco), QVariant(e.numero),
                              QVariant(e.complemento), QVariant(e.bairro),
                              e.idCidade > 0 ? QVariant(e.idCidade) : QVariant(QMetaType(QMetaType::Int)),
                              QVariant(e.cep), QVariant(e.fone), QVariant(e.serie), QVariant(e.proximoNumero),
                              QVariant(e.ambiente), QVariant(e.ufAutorizadora)})
        q.addBindValue(v);
    if (!q.exec())
        return falha(q.lastError().text());
    if (!db.commit())
        return falha(db.lastError().text());
    return true;
}

QStringList conferenciaEmpresa(const EmpresaEmitente& e)
{
    QStringList f;
    if (e.razao.trimmed().isEmpty())
        f << QStringLiteral("Razão Social: não informada");
    if (!cnpjValido(e.cnpj))
        f << QStringLiteral("CNPJ: dígito verificador errado ou incompleto");
    // Unlike inscricaoEstadualValida, this check refuses "ISENTO" for the emitente.
    if (e.inscricao.trimmed().isEmpty() || e.inscricao.trimmed().toUpper() == QLatin1String("ISENTO")
        || !inscricaoEstadualValida(e.inscricao))
        f << QStringLiteral("Inscrição Estadual: inválida");
    // The RNTRC is counted after its punctuation is stripped, so "1234-5678" passes.
    if (soDigitos(e.rntrc).size() != 8)
        f << QStringLiteral("RNTRC: deve ter 8 algarismos");
    if (e.crt != QLatin1String("1") && e.crt != QLatin1String("2") && e.crt != QLatin1String("3"))
        f << QStringLiteral("Regime Tributário: escolha um");
    if (e.endereco.trimmed().isEmpty())
        f << QStringLiteral("Endereço: não informado");
    if (e.numero.trimmed().isEmpty())
        f << QStringLiteral("Nº: não informado");
    if (e.bairro.trimmed().isEmpty())
        f << QStringLiteral("Bairro: não informado");
    // The IBGE code comes from the city join, so a company without a chosen city fails here.
    if (soDigitos(e.codigoIbge).size() != 7)
        f << QStringLiteral("Cidade: escolha a cidade no cadastro do IBGE");
    if (!cepValido(e.cep))
        f << QStringLiteral("CEP: deve ter 8 algarismos");
    if (e.serie < 0 || e.serie > 999)
        f << QStringLiteral("Série: de 0 a 999");
    // codigoUf returns 0 for an empty or unknown sigla.
    if (codigoUf(e.ufAutorizadora) == 0)
        f << QStringLiteral("UF Autorizadora: escolha a UF");
    // An empty list means nothing blocks an emission.
    return f;
}

} // namespace fiscal
