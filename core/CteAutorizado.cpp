/*
 * Refuses to save a conhecimento whose CT-e is authorized when any column in kLevadasNoCte differs
 * from the stored row. recusaPorCteAutorizado reads the stored row only if a cte row with SITUACAO
 * 'AUTORIZADO' exists for it. It then compares each listed column with iguais and returns a
 * refusal that names the label of the first field that differs.
 */
#include "core/CteAutorizado.h"

#include "core/ClientDataSet.h"

#include <QSqlQuery>
#include <QVariant>
#include <cmath>

namespace {

// Colunas que vão para o CT-e, com o rótulo da tela de digitação.
const struct {
    const char* coluna;
    const char* rotulo;
} kLevadasNoCte[] = {
    {"REM_NOME", "Remetente"}, {"REM_CNPJ", "CNPJ do Remetente"}, {"DEST_NOME", "Destinatário"},
    {"DEST_CNPJ", "CNPJ do Destinatário"}, {"TIPO_FRETE", "Frete"}, {"CODIGO", "Código"},
    {"NAT_PRES", "Nat. da Prest."}, {"NATUREZA", "Natureza da Carga"}, {"PESO", "Peso (Kg)"},
    {"NOTA_FISCAL", "Nota Fiscal Nº"}, {"VALOR_MERC", "Valor da Mercadoria"}, {"FRETE_PESO", "Frete Peso/Vol"},
    {"FRETE_VALOR", "Frete Valor"}, {"SEC_CAT", "Sec/Cat."}, {"DESPACHO", "Despacho"}, {"PEDAGIO", "Pedágio"},
    {"OUTROS", "Outros"}, {"TOTAL_PRESTACAO", "Total Prestação"}, {"BASE_CALCULO", "Base Calculo"},
    {"ALIQUOTA", "Aliquota"}, {"VALOR_ICMS", "Valor ICMS"}, {"OBS", "Observações"}};

bool iguais(const QVariant& a, const QVariant& b)
{
    // If either side is a double, the values are compared numerically within 0.00005, so a stored
    // 10.5 against an edited 10.50004 passes. Otherwise trimmed texts are compared, so added
    // trailing spaces do not count as a change.
    const bool numeros = a.typeId() == QMetaType::Double || b.typeId() == QMetaType::Double;
    if (numeros)
        return std::fabs(a.toDouble() - b.toDouble()) < 0.00005;
    return a.toString().trimmed() == b.toString().trimmed();
}

} // namespace

QString recusaPorCteAutorizado(const ClientDataSet& c, QSqlDatabase db)
{
    // Only edits of existing rows are checked; inserts and any other state return empty at once.
    if (c.state() != ClientDataSet::Estado::Edicao)
        return QString();
    const QVariant id = c.value(QStringLiteral("ID_CONHECIMENTO"));
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select k.* from conhecimentos k where k.ID_CONHECIMENTO = ? and exists "
                             "(select 1 from cte where cte.ID_CONHECIMENTO = k.ID_CONHECIMENTO and cte.SITUACAO = 'AUTORIZADO')"));
    q.addBindValue(id);
    // Sem a tabela cte (banco ainda sem o passo do CT-e) não há o que proteger.
    if (!q.exec() || !q.next())
        return QString();
    for (const auto& col : kLevadasNoCte) {
        const QString coluna = QLatin1String(col.coluna);
        if (!iguais(q.value(coluna), c.value(coluna)))
            return QStringLiteral("Conhecimento com CT-e autorizado: \"%1\" não pode ser alterado.")
                .arg(QString::fromUtf8(col.rotulo));
    }
    return QString();
}
