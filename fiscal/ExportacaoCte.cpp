/*
 * Builds in memory the set of files for a date range and then writes it to a folder.
 * planejaExportacao gets the period's CT-e from listaCtes and keeps the authorized, cancelled and
 * denied ones. It reads each one's stored proc XML, lets acrescentaEventos add the event XMLs, and
 * appends the CSV summary, so the summary is always the last file. gravaExportacao compares every
 * planned file with what is already in the folder before it writes anything, and stops at the
 * first conflict. File names are built only from 44-digit keys, 6-digit event types and fixed
 * suffixes.
 */
#include "fiscal/ExportacaoCte.h"

#include "core/GravacaoArquivo.h"
#include "fiscal/DigitosFiscais.h"
#include "fiscal/ListaCtes.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace fiscal {

namespace {

// Only these three groups are exported; rows in any other group are left out of both the XML files
// and the summary.
bool exporta(const LinhaCte& l)
{
    const GrupoSituacao g = l.grupo();
    return g == GrupoSituacao::Autorizado || g == GrupoSituacao::Cancelado || g == GrupoSituacao::Denegado;
}

// A chave vira nome de arquivo: só 44 algarismos passam.
bool chaveServeDeNome(const QString& chave)
{
    static const QRegularExpression re(QStringLiteral("^\\d{44}$"));
    return re.match(chave).hasMatch();
}

// Quotes a field only when it holds ';', '"', CR or LF, doubling inner quotes: a"b;c becomes
// "a""b;c".
QString campoCsv(QString t)
{
    if (t.contains(QLatin1Char(';')) || t.contains(QLatin1Char('"')) || t.contains(QLatin1Char('\n'))
        || t.contains(QLatin1Char('\r')))
        t = QLatin1Char('"') + t.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    return t;
}

bool acrescentaEventos(QSqlDatabase db, const QDate& de, const QDate& ate, const QVector<LinhaCte>& ctes,
                       PlanoExportacao* plano, QString* erro)
{
    // Seeding with "0" keeps the IN list from being empty when the period has no CT-e; every other
    // entry is an integer id, so only digits enter the SQL text.
    QStringList ids{QStringLiteral("0")};
    for (const LinhaCte& l : ctes)
        ids << QString::number(l.idCte);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Os eventos dos CT-e do período e os registrados no período (um
    // cancelamento no dia 1º de um CT-e do mês anterior entra nos dois meses).
    q.prepare(QStringLiteral(
        "select c.CHAVE, e.TIPO_EVENTO, e.SEQUENCIA, e.XML_PROC from cte_eventos e join cte c on c.ID_CTE = e.ID_CTE "
        "where e.XML_PROC is not null and e.XML_PROC <> '' and (e.ID_CTE in (%1) "
        "or (e.DATA_EVENTO >= ? and e.DATA_EVENTO < ?)) order by c.CHAVE, e.TIPO_EVENTO, e.SEQUENCIA, e.ID_CTE_EVENTO")
                  .arg(ids.join(QLatin1Char(','))));
    // The range is half-open: for ate = 31/01 the upper bound is 01/02 00:00, so events at any
    // time on the last day are included.
    q.addBindValue(QDateTime(de, QTime(0, 0)));
    q.addBindValue(QDateTime(ate.addDays(1), QTime(0, 0)));
    if (!q.exec()) {
        *erro = QStringLiteral("Erro ao ler os eventos dos CT-e: %1").arg(q.lastError().text());
        return false;
    }
    // The event type goes into the file name, so it must be exactly six digits; rows failing this
    // or the key check are skipped silently.
    static const QRegularExpression tipoValido(QStringLiteral("^\\d{6}$"));
    QSet<QString> nomes;
    while (q.next()) {
        const QString chave = q.value(0).toString();
        const QString tipo = q.value(1).toString();
        if (!chaveServeDeNome(chave) || !tipoValido.match(tipo).hasMatch())
            continue;
        // The sequence is zero-padded to two digits (3 becomes "03"). Because of the ORDER BY, the
        // row with the lowest ID_CTE_EVENTO wins when two rows give the same name.
        const QString nome = QStringLiteral("%1-%2-%3-evento.xml")
                                 .arg(chave, tipo, QStringLiteral("%1").arg(q.value(2).toInt(), 2, 10, QLatin1Char('0')));
        if (nomes.contains(nome))
            continue;
        nomes.insert(nome);
        plano->arquivos.append({nome, q.value(3).toString().toUtf8()});
        ++plano->eventos;
    }
    return true;
}

} // namespace

QString nomeResumo(const QDate& de, const QDate& ate)
{
    return QStringLiteral("resumo-cte-%1-a-%2.csv")
        .arg(de.toString(QStringLiteral("yyyy-MM-dd")), ate.toString(QStringLiteral("yyyy-MM-dd")));
}

QByteArray resumoCsv(const QVector<LinhaCte>& linhas)
{
    // Header and rows are collected as text first and encoded to UTF-8 once at the end, with a BOM
    // and CRLF after every line.
    QStringList saida{QStringLiteral("Número;Série;Chave;Data Emissão;CNPJ/CPF Tomador;Valor;Situação;Protocolo")};
    for (const LinhaCte& l : linhas) {
        QStringList campos{QString::number(l.numero),
                           QString::number(l.serie),
                           l.chave,
                           l.emissao.date().toString(QStringLiteral("dd/MM/yyyy")),
                           cnpjOuCpfFormatado(l.tomadorDocumento),
                           valorBrasileiro(l.valor, false),
                           l.situacao,
                           l.protocolo};
        for (QString& c : campos)
            c = campoCsv(c);
        saida << campos.join(QLatin1Char(';'));
    }
    QByteArray csv("\xEF\xBB\xBF");
    for (const QString& linha : saida)
        csv += linha.toUtf8() + "\r\n";
    return csv;
}

// Any earlier content of *plano is discarded first, so a failed call leaves a partial plan, never
// a stale one.
bool planejaExportacao(QSqlDatabase db, const QDate& de, const QDate& ate, PlanoExportacao* plano, QString* erro)
{
    *plano = PlanoExportacao();
    QVector<LinhaCte> todas;
    if (!listaCtes(db, de, ate, &todas, erro))
        return false;
    QVector<LinhaCte> resumo;
    QSet<QString> nomes;
    for (const LinhaCte& l : todas) {
        if (!exporta(l))
            continue;
        resumo.append(l);
        // A CT-e whose key cannot be a file name still appears in the summary but gets no XML and
        // is reported in faltas.
        if (!chaveServeDeNome(l.chave)) {
            plano->faltas << QStringLiteral("CT-e %1 série %2: chave inválida \"%3\"").arg(l.numero).arg(l.serie).arg(l.chave);
            continue;
        }
        // A denied CT-e without a stored proc is not reported as missing; authorized and cancelled
        // ones are.
        if (!l.temProc) {
            if (l.grupo() != GrupoSituacao::Denegado)
                plano->faltas << QStringLiteral("CT-e %1 série %2 (%3): %4 sem o XML de autorização guardado")
                                     .arg(l.numero).arg(l.serie).arg(l.chave, l.situacao);
            continue;
        }
        const QString nome = l.chave + QStringLiteral("-cte.xml");
        if (nomes.contains(nome))
            continue;
        nomes.insert(nome);
        // Each XML is read in its own query; one failure aborts the whole plan with *erro set.
        QSqlQuery q(db);
        q.prepare(QStringLiteral("select XML_PROC from cte where ID_CTE = ?"));
        q.addBindValue(l.idCte);
        if (!q.exec() || !q.next()) {
            *erro = QStringLiteral("Erro ao ler o CT-e %1: %2").arg(l.chave, q.lastError().text());
            return false;
        }
        plano->arquivos.append({nome, q.value(0).toString().toUtf8()});
        ++plano->ctes;
    }
    // The event query gets every listed CT-e, including those not exported, since its id list is
    // built from this vector.
    if (!acrescentaEventos(db, de, ate, todas, plano, erro))
        return false;
    plano->arquivos.append({nomeResumo(de, ate), resumoCsv(resumo)});
    return true;
}

ResultadoExportacao gravaExportacao(const PlanoExportacao& plano, const QString& pasta)
{
    ResultadoExportacao r;
    QDir dir(pasta);
    if (!dir.mkpath(QStringLiteral("."))) {
        r.erro = QStringLiteral("Não foi possível criar a pasta %1").arg(pasta);
        return r;
    }
    // Pointers into plano.arquivos stay valid because plano is a const reference not changed
    // during the call.
    QVector<const ArquivoExportacao*> novos;
    for (const ArquivoExportacao& a : plano.arquivos) {
        QFile existente(dir.filePath(a.nome));
        if (!existente.exists()) {
            novos.append(&a);
            continue;
        }
        // An existing file that cannot be read counts as a conflict, the same as one with
        // different content.
        if (existente.open(QIODevice::ReadOnly) && existente.readAll() == a.conteudo)
            ++r.iguais;
        else
            r.conflitos << a.nome;
    }
    // With any conflict, nothing is written and ok stays false; the caller gets the conflicting
    // names.
    if (!r.conflitos.isEmpty())
        return r;
    for (const ArquivoExportacao* a : novos) {
        // The writer reports success only when every byte of the content was written. A failure
        // returns at once, leaving the files already written in place and ok false.
        const bool gravou = gravacao::gravaArquivo(
            dir.filePath(a->nome),
            [a](QIODevice& saida, QString*) { return saida.write(a->conteudo) == a->conteudo.size(); }, &r.erro);
        if (!gravou)
            return r;
        ++r.gravados;
    }
    r.ok = true;
    return r;
}

} // namespace fiscal
