/*
 * Reads the CT-e rows stored in table `cte` for a period and fills each row's tomador, value and
 * emission time from the stored XML. The processed XML is used when present, otherwise the signed
 * one. Rows are kept only when the document's own emission date falls in the period. Situation
 * strings are mapped to display groups, decimal strings are formatted in Brazilian style, and the
 * status code is prefixed to a message.
 */
#include "fiscal/ListaCtes.h"

#include "fiscal/DadosDacte.h"
#include "fiscal/EmissaoCte.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace fiscal {

// The match is exact against the situacao_cte constants. Any other text, including an empty string
// or a different letter case, falls through to Desconhecido.
GrupoSituacao grupoSituacao(const QString& s)
{
    using namespace situacao_cte;
    if (s == QLatin1String(Autorizado))
        return GrupoSituacao::Autorizado;
    if (s == QLatin1String(Rejeitado))
        return GrupoSituacao::Rejeitado;
    if (s == QLatin1String(Cancelado))
        return GrupoSituacao::Cancelado;
    if (s == QLatin1String(Denegado))
        return GrupoSituacao::Denegado;
    for (const char* p : {Digitado, Assinado, Enviando, Enviado})
        if (s == QLatin1String(p))
            return GrupoSituacao::Pendente;
    return GrupoSituacao::Desconhecido;
}

QString nomeGrupo(GrupoSituacao g)
{
    switch (g) {
    case GrupoSituacao::Autorizado: return QStringLiteral("Autorizado");
    case GrupoSituacao::Rejeitado: return QStringLiteral("Rejeitado");
    case GrupoSituacao::Cancelado: return QStringLiteral("Cancelado");
    case GrupoSituacao::Pendente: return QStringLiteral("Pendente");
    case GrupoSituacao::Desconhecido: return QStringLiteral("Situação desconhecida");
    case GrupoSituacao::Denegado: return QStringLiteral("Denegado");
    }
    // This line is reached only when `g` holds a value outside the declared enumerators.
    return {};
}

namespace {

// When the XML is empty or fails to parse, the row keeps the values read from the database
// columns, including DATA_EMISSAO. The tomador document takes the CNPJ when it is present,
// otherwise the CPF.
void leDoXml(const QByteArray& xml, LinhaCte* l)
{
    dacte::DadosDacte d;
    QString erro;
    if (xml.isEmpty() || !dacte::leDacte(xml, &d, &erro))
        return;
    const dacte::Participante& t = d.tomador();
    l->tomadorNome = t.nome;
    l->tomadorDocumento = t.cnpj.isEmpty() ? t.cpf : t.cnpj;
    l->valor = d.valorTotal;
    // A data que vale é a do documento (hora de Brasília, como escrita no
    // dhEmi), não a do relógio da máquina que gravou a linha.
    const QDateTime escrita = QDateTime::fromString(d.dataHoraEmissao.left(19), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    if (escrita.isValid())
        l->emissao = escrita;
}

} // namespace

bool listaCtes(QSqlDatabase db, const QDate& de, const QDate& ate, QVector<LinhaCte>* linhas, QString* erro)
{
    linhas->clear();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Column 10 holds XML_PROC when it is non-empty and XML_ASSINADO otherwise. Column 11 records
    // whether XML_PROC exists, which becomes temProc.
    q.prepare(QStringLiteral(
        "select ID_CTE, ID_CONHECIMENTO, NUMERO, SERIE, CHAVE, DATA_EMISSAO, SITUACAO, CODIGO_STATUS, MENSAGEM, "
        "PROTOCOLO, coalesce(nullif(XML_PROC, ''), XML_ASSINADO), XML_PROC is not null and XML_PROC <> '' "
        "from cte where DATA_EMISSAO >= ? and DATA_EMISSAO < ? order by SERIE, NUMERO, ID_CTE"));
    // Um dia de folga de cada lado: o período é conferido pela data do documento.
    q.addBindValue(QDateTime(de.addDays(-1), QTime(0, 0)));
    // The upper bound is exclusive at midnight of ate+2. For de = day 10 and ate = day 12, the
    // query covers day 9 00:00 through the end of day 13.
    q.addBindValue(QDateTime(ate.addDays(2), QTime(0, 0)));
    if (!q.exec()) {
        *erro = QStringLiteral("Erro ao ler os CT-e: %1").arg(q.lastError().text());
        return false;
    }
    while (q.next()) {
        LinhaCte l;
        l.idCte = q.value(0).toInt();
        l.idConhecimento = q.value(1).toInt();
        l.numero = q.value(2).toInt();
        l.serie = q.value(3).toInt();
        l.chave = q.value(4).toString();
        l.emissao = q.value(5).toDateTime();
        l.situacao = q.value(6).toString();
        l.codigoStatus = q.value(7).toInt();
        l.mensagem = q.value(8).toString();
        l.protocolo = q.value(9).toString();
        l.temProc = q.value(11).toBool();
        // This call runs after the column values are set, so the document's date replaces the
        // column date before the period check below.
        leDoXml(q.value(10).toString().toUtf8(), &l);
        // Both ends of the period are inclusive, and only the date is compared. A row the query
        // returned because of the widened window is dropped here.
        if (l.emissao.date() >= de && l.emissao.date() <= ate)
            linhas->append(l);
    }
    return true;
}

// The conversion is textual, with no rounding. For example, "-1234567.5" gives negativo, inteiro
// "1234567" and casas "50". The loop inserts at index 4 and then index 1, producing
// "-1.234.567,50". ".5" becomes "0,50". Extra decimals are kept, because leftJustified does not
// truncate.
QString valorBrasileiro(const QString& decimal, bool milhar)
{
    QString t = decimal.trimmed();
    if (t.isEmpty())
        return {};
    const bool negativo = t.startsWith(QLatin1Char('-'));
    if (negativo)
        t.remove(0, 1);
    QString inteiro = t.section(QLatin1Char('.'), 0, 0);
    QString casas = t.section(QLatin1Char('.'), 1).leftJustified(2, QLatin1Char('0'));
    if (inteiro.isEmpty())
        inteiro = QStringLiteral("0");
    if (milhar)
        for (int i = inteiro.size() - 3; i > 0; i -= 3)
            inteiro.insert(i, QLatin1Char('.'));
    return (negativo ? QStringLiteral("-") : QString()) + inteiro + QLatin1Char(',') + casas;
}

// The pattern accepts an optional "word: " prefix followed by three digits at a word boundary.
// With cStat 100: "Autorizado" gives "100 - Autorizado", and an empty text gives "100". "135 -
// Evento..." is returned unchanged. With cStat 0 the text is always returned as is.
QString comCodigo(int cStat, const QString& texto)
{
    // O motivo guardado pode já vir com o seu código ("135 - Evento registrado...").
    static const QRegularExpression comNumero(QStringLiteral("^([\\w-]+: )?\\d{3}\\b"));
    if (cStat == 0 || comNumero.match(texto).hasMatch())
        return texto;
    return texto.isEmpty() ? QString::number(cStat) : QStringLiteral("%1 - %2").arg(cStat).arg(texto);
}

QString textoRetorno(const LinhaCte& l) { return comCodigo(l.codigoStatus, l.mensagem); }

} // namespace fiscal
