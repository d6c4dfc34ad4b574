/*
 * Issues the CT-e of one conhecimento against the database. emiteCte refuses when the latest cte
 * row is already sent or authorized, and it gathers every registration and certificate problem at
 * once. It then builds, signs, validates and stores the XML inside a single transaction. The
 * number comes either from comProximoNumero, which locks the empresa row and advances
 * CTE_PROXIMO_NUMERO only on success, or from the latest rejected row, reread under the same lock.
 * Every write in the monta lambda runs inside that transaction, so any refusal rolls back the NF-e
 * keys, the cte row and the number together.
 */
#include "fiscal/EmissaoCte.h"

#include "fiscal/AssinaturaXml.h"
#include "fiscal/ChaveCte.h"
#include "fiscal/EsquemaCte.h"
#include "fiscal/XmlCte.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTimeZone>
#include <QVariant>

namespace fiscal {

// Errors from faz stay as faz set them; only failures to open or commit the transaction overwrite
// *erro.
bool numaTransacao(QSqlDatabase db, const std::function<bool(QString* erro)>& faz, QString* erro)
{
    if (!db.transaction()) {
        *erro = db.lastError().text();
        return false;
    }
    if (!faz(erro)) {
        db.rollback();
        return false;
    }
    if (!db.commit()) {
        *erro = db.lastError().text();
        // Rolling back after a failed commit keeps the connection from being left inside an open
        // transaction.
        db.rollback();
        return false;
    }
    return true;
}

bool comProximoNumero(QSqlDatabase db, const std::function<bool(int, int, QString*)>& usa, QString* erro)
{
    if (!db.transaction()) {
        *erro = db.lastError().text();
        return false;
    }
    QSqlQuery q(db);
    auto desfaz = [&](const QString& msg) {
        *erro = msg;
        db.rollback();
        return false;
    };
    // The row lock makes a concurrent caller wait here until this transaction ends, so two
    // emissions cannot read the same number.
    if (!q.exec(QStringLiteral("select CTE_SERIE, CTE_PROXIMO_NUMERO from empresa where ID_EMPRESA = 1 for update")))
        return desfaz(q.lastError().text());
    if (!q.next())
        return desfaz(QStringLiteral("Dados da Empresa não cadastrados."));
    const int serie = q.value(0).toInt();
    // A stored 0 or null is treated as number 1.
    const int numero = qMax(1, q.value(1).toInt());
    // Releases the select's result before usa runs its own statements on the same connection.
    q.finish();
    QString motivo;
    // When usa refuses, its reason becomes *erro and the rollback also undoes whatever usa wrote,
    // leaving CTE_PROXIMO_NUMERO unchanged.
    if (!usa(serie, numero, &motivo))
        return desfaz(motivo);
    q.prepare(QStringLiteral("update empresa set CTE_PROXIMO_NUMERO = ? where ID_EMPRESA = 1"));
    // Example: when number 120 is used here, 121 is left for the next emission.
    q.addBindValue(numero + 1);
    if (!q.exec())
        return desfaz(q.lastError().text());
    if (!db.commit())
        return desfaz(db.lastError().text());
    return true;
}

QDateTime horaDeBrasilia(const QDateTime& agora)
{
    // If the time zone database lacks America/Sao_Paulo, the machine's local time is used instead.
    const QTimeZone fuso(QByteArrayLiteral("America/Sao_Paulo"));
    const QDateTime local = fuso.isValid() ? agora.toTimeZone(fuso) : agora.toLocalTime();
    // Com o deslocamento explícito o ISO sai com "-03:00", como o leiaute pede.
    QDateTime r(local.date(), QTime(local.time().hour(), local.time().minute(), local.time().second()),
                Qt::OffsetFromUTC, local.offsetFromUtc());
    return r;
}

namespace {

bool guardaAssinado(QSqlDatabase db, int idConhecimento, const DadosCte& d, const QByteArray& xml, int* idCte,
                    QString* erro)
{
    QSqlQuery q(db);
    // ID_CTE is the current maximum plus 1, or 1 when the table is empty.
    if (!q.exec(QStringLiteral("select coalesce(max(ID_CTE), 0) + 1 from cte")) || !q.next()) {
        *erro = q.lastError().text();
        return false;
    }
    *idCte = q.value(0).toInt();
    q.prepare(QStringLiteral("insert into cte (ID_CTE, ID_CONHECIMENTO, CHAVE, NUMERO, SERIE, AMBIENTE, SITUACAO, "
                             "TOMADOR, DATA_EMISSAO, DATA_SITUACAO, XML_ASSINADO, TIPO_EMISSAO) values (?,?,?,?,?,?,?,?,?,?,?,'1')"));
    // The Brasília-offset time is stored converted to local time, and the same value fills both
    // DATA_EMISSAO and DATA_SITUACAO.
    const QDateTime emissao = d.emissao.toLocalTime();
    // The bind order must follow the column list; TIPO_EMISSAO is the literal '1' in the SQL, so
    // eleven values fill eleven placeholders.
    for (const QVariant& v : {QVariant(*idCte), QVariant(idConhecimento), QVariant(d.chave), QVariant(d.numero),
                              QVariant(d.serie), QVariant(QString::number(d.ambiente)),
                              QVariant(QLatin1String(situacao_cte::Assinado)), QVariant(QString::number(int(d.tomador))),
                              QVariant(emissao), QVariant(emissao), QVariant(QString::fromUtf8(xml))})
        q.addBindValue(v);
    if (!q.exec()) {
        *erro = q.lastError().text();
        return false;
    }
    return true;
}

// Dentro da transação de quem chama.
bool gravaChavesSemTransacao(QSqlDatabase db, int idConhecimento, const QStringList& chaves, QString* erro)
{
    QSqlQuery q(db);
    // Deleting first makes the new list replace the previous keys; an empty list leaves the
    // conhecimento with none.
    q.prepare(QStringLiteral("delete from cte_documentos where ID_CONHECIMENTO = ?"));
    q.addBindValue(idConhecimento);
    if (!q.exec() || !q.exec(QStringLiteral("select coalesce(max(ID_CTE_DOCUMENTO), 0) from cte_documentos"))
        || !q.next()) {
        *erro = q.lastError().text();
        return false;
    }
    // New ids continue from the table-wide maximum, one per key in list order.
    int id = q.value(0).toInt();
    q.prepare(QStringLiteral("insert into cte_documentos (ID_CTE_DOCUMENTO, ID_CONHECIMENTO, CHAVE) values (?,?,?)"));
    for (const QString& chave : chaves) {
        q.addBindValue(++id);
        q.addBindValue(idConhecimento);
        q.addBindValue(chave);
        if (!q.exec()) {
            *erro = q.lastError().text();
            return false;
        }
    }
    return true;
}

bool jaEnviado(QSqlDatabase db, int idConhecimento, QString* situacao)
{
    const UltimoCte u = ultimoCte(db, idConhecimento);
    *situacao = u.situacao;
    // Only the latest row counts: these four situations block a new emission, while any other
    // situation, or no row at all, lets it proceed.
    return u.situacao == QLatin1String(situacao_cte::Autorizado) || u.situacao == QLatin1String(situacao_cte::Enviado)
        || u.situacao == QLatin1String(situacao_cte::Desconhecido)
        || u.situacao == QLatin1String(situacao_cte::Enviando);
}

// Rejeitado pela SEFAZ: o número não foi usado e volta no CT-e corrigido,
// salvo na duplicidade (a SEFAZ já tem esse número com outra chave).
bool numeroRejeitado(QSqlDatabase db, int idConhecimento, int* serie, int* numero, int* codigo)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select SITUACAO, CODIGO_STATUS, SERIE, NUMERO, CHAVE from cte where ID_CONHECIMENTO = ? "
                             "order by ID_CTE desc limit 1"));
    q.addBindValue(idConhecimento);
    // A failed query, no row, a latest row that is not REJEITADO, or either listed status code all
    // mean no number is reused.
    if (!q.exec() || !q.next() || q.value(0).toString() != QLatin1String(situacao_cte::Rejeitado)
        || q.value(1).toInt() == 539 || q.value(1).toInt() == 204)
        return false;
    *serie = q.value(2).toInt();
    *numero = q.value(3).toInt();
    *codigo = q.value(4).toString().mid(35, 8).toInt();
    return *numero > 0;
}

} // namespace

ResultadoEmissao emiteCte(QSqlDatabase db, int idConhecimento, const OpcoesCte& opcoes, const CertificadoA1& cert,
                          const QString& pastaEsquemas, const QDateTime& agora)
{
    ResultadoEmissao r;
    QString erro;
    QString situacaoAtual;
    // Its situation is lowercased into the refusal message, e.g. "Conhecimento já tem CT-e
    // autorizado.".
    if (jaEnviado(db, idConhecimento, &situacaoAtual)) {
        r.recusas << QStringLiteral("Conhecimento já tem CT-e %1.").arg(situacaoAtual.toLower());
        return r;
    }
    EmpresaEmitente empresa;
    if (!leEmpresa(db, &empresa, &erro)) {
        r.recusas << erro;
        return r;
    }
    DadosCte d;
    dadosDoConhecimento(db, idConhecimento, empresa, opcoes, &d, &r.recusas);
    // Validity is judged at agora; a certificate that expires within 30 days is still accepted.
    if (situacao(cert, agora) != SituacaoCertificado::Valido
        && situacao(cert, agora) != SituacaoCertificado::VencendoEm30Dias)
        r.recusas << QStringLiteral("Certificado: ") + descricaoSituacao(cert, agora);
    else if (cert.cnpj.left(8) != d.emitente.documento.left(8))
        r.recusas << QStringLiteral("Certificado: CNPJ %1 não é o da empresa").arg(cert.cnpj);
    // All refusals collected so far are returned together, before any number is taken or anything
    // is written.
    if (!r.recusas.isEmpty())
        return r;

    d.emissao = horaDeBrasilia(agora);
    int serieRejeitada = 0, numeroReaproveitado = 0, codigoRejeitado = 0;
    // This read is made without any lock; the transaction below repeats it under the empresa lock
    // and aborts if the number changed.
    const bool reaproveita = numeroRejeitado(db, idConhecimento, &serieRejeitada, &numeroReaproveitado, &codigoRejeitado);
    const auto monta = [&](int serie, int numero, QString* motivo) {
        d.serie = serie;
        d.numero = numero;
        // A positive code read from the rejected key is kept; otherwise codigoNumerico derives one
        // from the number.
        d.codigo = reaproveita && codigoRejeitado > 0 ? codigoRejeitado : codigoNumerico(numero);
        d.chave = montaChave({d.uf, d.emissao.date(), d.emitente.documento, 57, serie, numero, 1, d.codigo});
        // assinaXml leaves its reason in motivo; an empty result means signing failed and the
        // transaction is undone.
        r.xml = assinaXml(montaXmlCte(d), cert, motivo);
        if (r.xml.isEmpty())
            return false;
        const QVector<ErroEsquema> erros = validaCte(r.xml, pastaEsquemas);
        if (!erros.isEmpty()) {
            *motivo = textoErros(erros);
            return false;
        }
        // With usaChavesGravadas, the keys already in cte_documentos are left alone; otherwise
        // d.chavesNfe replaces them inside this transaction.
        if (!opcoes.usaChavesGravadas && !gravaChavesSemTransacao(db, idConhecimento, d.chavesNfe, motivo))
            return false;
        return guardaAssinado(db, idConhecimento, d, r.xml, &r.idCte, motivo);
    };
    // The reuse path never touches CTE_PROXIMO_NUMERO, so the sequence continues where it was.
    const bool ok = reaproveita ? numaTransacao(db, [&](QString* motivo) {
        // A linha da empresa travada põe em fila as emissões, como na numeração.
        QSqlQuery trava(db);
        int serie = 0, numero = 0, codigo = 0;
        if (!trava.exec(QStringLiteral("select 1 from empresa where ID_EMPRESA = 1 for update"))) {
            *motivo = trava.lastError().text();
            return false;
        }
        // Guards against another emission having changed the latest row between the first read and
        // this lock.
        if (!numeroRejeitado(db, idConhecimento, &serie, &numero, &codigo) || numero != numeroReaproveitado) {
            *motivo = QStringLiteral("O CT-e deste conhecimento mudou enquanto era emitido; tente de novo.");
            return false;
        }
        return monta(serieRejeitada, numeroReaproveitado, motivo);
    }, &erro) : comProximoNumero(db, monta, &erro);
    if (!ok) {
        r.xml.clear();
        r.idCte = 0;
        // textoErros joins schema errors with newlines, so splitting here turns each of them into
        // its own refusal line.
        r.recusas = erro.split(QLatin1Char('\n'));
        return r;
    }
    r.ok = true;
    r.serie = d.serie;
    r.numero = d.numero;
    r.chave = d.chave;
    return r;
}

bool gravaChaves(QSqlDatabase db, int idConhecimento, const QStringList& chaves, QString* erro)
{
    // Runs the same delete-and-insert as the emission path, but committed on its own.
    return numaTransacao(db, [&](QString* motivo) { return gravaChavesSemTransacao(db, idConhecimento, chaves, motivo); },
                         erro);
}

UltimoCte ultimoCte(QSqlDatabase db, int idConhecimento)
{
    UltimoCte u;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select ID_CTE, SITUACAO, CHAVE, NUMERO, XML_ASSINADO from cte where ID_CONHECIMENTO = ? "
                             "order by ID_CTE desc limit 1"));
    q.addBindValue(idConhecimento);
    // A failed query and a missing row both return the default struct, with idCte 0 and an empty
    // situacao.
    if (q.exec() && q.next()) {
        u.idCte = q.value(0).toInt();
        u.situacao = q.value(1).toString();
        u.chave = q.value(2).toString();
        u.numero = q.value(3).toInt();
        u.xml = q.value(4).toString().toUtf8();
    }
    return u;
}

bool temCteAutorizado(QSqlDatabase db, int idConhecimento)
{
    QSqlQuery q(db);
    // Looks at every row of the conhecimento, not only the latest, so a later row does not hide an
    // earlier authorization.
    q.prepare(QStringLiteral("select 1 from cte where ID_CONHECIMENTO = ? and SITUACAO = ? limit 1"));
    q.addBindValue(idConhecimento);
    q.addBindValue(QLatin1String(situacao_cte::Autorizado));
    return q.exec() && q.next();
}

} // namespace fiscal
