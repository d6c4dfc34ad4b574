/*
 * Drives a CT-e through the SEFAZ services (sending, querying, cancelling, correction letters,
 * contingency and service status) and keeps the cte and cte_eventos rows in step with each answer.
 * Each public AcoesCte call builds a short-lived Conversa that borrows the database, configuration
 * and clock; TentativaCte is a snapshot of one cte row, reread after any step that may have
 * changed it. Before a send or event goes out, its row is marked as sending in a committed
 * transaction, so a lost answer leaves a state that a later consultar or resolvePendentes settles.
 * Each answer's status code chooses a situation, written by atualiza or fechaEvento and returned
 * as ResultadoSefaz.
 */
#include "fiscal/AcoesCte.h"

#include "fiscal/AssinaturaXml.h"
#include "fiscal/DigitosFiscais.h"
#include "fiscal/EmissaoCte.h"
#include "fiscal/EmpresaEmitente.h"
#include "fiscal/EsquemaCte.h"
#include "fiscal/MensagensSefaz.h"
#include "fiscal/ServicosSefaz.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>
#include <QVariant>

namespace fiscal {

namespace {

// One cte row as read; lida false means no row was found, and such a snapshot keeps the defaults
// below.
struct TentativaCte {
    bool lida = false;
    int id = 0;
    int idConhecimento = 0;
    QString chave;
    QString situacao;
    int ambiente = 2;
    int tipoEmissao = 1;
    int numero = 0;
    int serie = 0;
    int codigoStatus = 0;
    QString protocolo;
    QByteArray xml;
};

// The column order fixes the indexes read in linhaDe; the trailing space lets callers append a
// where clause directly.
const char* const kColunasLinha =
    "select ID_CTE, ID_CONHECIMENTO, CHAVE, SITUACAO, AMBIENTE, TIPO_EMISSAO, NUMERO, SERIE, CODIGO_STATUS, "
    "PROTOCOLO, XML_ASSINADO from cte ";

TentativaCte linhaDe(QSqlQuery& q)
{
    TentativaCte l;
    l.lida = true;
    l.id = q.value(0).toInt();
    l.idConhecimento = q.value(1).toInt();
    l.chave = q.value(2).toString();
    l.situacao = q.value(3).toString();
    // Any AMBIENTE other than 1 reads as 2, and a NULL TIPO_EMISSAO reads as 1.
    l.ambiente = q.value(4).toInt() == 1 ? 1 : 2;
    l.tipoEmissao = q.value(5).isNull() ? 1 : q.value(5).toInt();
    l.numero = q.value(6).toInt();
    l.serie = q.value(7).toInt();
    l.codigoStatus = q.value(8).toInt();
    l.protocolo = q.value(9).toString();
    l.xml = q.value(10).toString().toUtf8();
    return l;
}

TentativaCte leLinha(QSqlDatabase db, int id)
{
    QSqlQuery q(db);
    q.prepare(QLatin1String(kColunasLinha) + QStringLiteral("where ID_CTE = ?"));
    q.addBindValue(id);
    // A failed query and a missing row both give a default snapshot with lida false, which every
    // caller checks.
    return q.exec() && q.next() ? linhaDe(q) : TentativaCte();
}

// A tentativa mais recente com a chave.
TentativaCte linhaDaChave(QSqlDatabase db, const QString& chave)
{
    QSqlQuery q(db);
    // Several tentatives can carry the same chave; the highest ID_CTE wins.
    q.prepare(QLatin1String(kColunasLinha) + QStringLiteral("where CHAVE = ? order by ID_CTE desc limit 1"));
    q.addBindValue(chave);
    return q.exec() && q.next() ? linhaDe(q) : TentativaCte();
}

bool ehSituacao(const QString& s, const char* c) { return s == QLatin1String(c); }

// These predicates group the status codes the class treats as one outcome: denial, authorization,
// service out of the air (which offers contingency) and registered event.
bool denegacao(int cStat) { return cStat == 110 || cStat == 205 || (cStat >= 301 && cStat <= 306); }
bool autorizacao(int cStat) { return cStat == 100 || cStat == 150; }
bool foraDoAr(int cStat) { return cStat == 108 || cStat == 109; }
bool eventoRegistrado(int cStat) { return cStat == 134 || cStat == 135 || cStat == 136; }

// For example 217 and "X" give "217 - X", the text stored in MENSAGEM and shown on screen.
QString emPalavras(int cStat, const QString& motivo) { return QStringLiteral("%1 - %2").arg(cStat).arg(motivo); }

QString maquina() { return QSysInfo::machineHostName().left(60); }

// Holds references to the configuration and clock of the AcoesCte that built it, so it must not
// outlive that object.
class Conversa {
public:
    Conversa(QSqlDatabase db, const ConfiguracaoSefaz& cfg, const std::function<QDateTime()>& agora)
        : m_db(db), m_cfg(cfg), m_agora(agora)
    {
    }

    // ---- endereços
    bool empresa(EmpresaEmitente* e, QString* erro)
    {
        if (!leEmpresa(m_db, e, erro))
            return false;
        // With no authorizing UF set, the emitter's own UF stands in for every later endpoint
        // lookup.
        if (e->ufAutorizadora.isEmpty())
            e->ufAutorizadora = e->uf;
        return true;
    }

    // The endpoint is resolved in two steps: the authorizer for the UF and the row's emission
    // type, then the service address for the row's environment. An empty result means failure,
    // with erro set by whichever step failed.
    QString url(const TentativaCte& l, const char* servico, QString* erro)
    {
        EmpresaEmitente e;
        if (!empresa(&e, erro))
            return QString();
        const QString aut = autorizadorDoCte(m_db, e.ufAutorizadora, l.tipoEmissao, erro);
        return aut.isEmpty() ? QString() : enderecoServico(m_db, aut, l.ambiente, QLatin1String(servico), erro);
    }

    // ---- gravação da linha
    bool atualiza(int id, const QStringList& colunas, const QVariantList& valores, QString* erro = nullptr,
                  const QString& condicao = QString())
    {
        // Each column becomes "COL = ?"; DATA_SITUACAO is set to the clock's time in local time,
        // and the values are bound in column order, then that time, then the id.
        QStringList sets;
        for (const QString& c : colunas)
            sets << c + QStringLiteral(" = ?");
        QSqlQuery q(m_db);
        q.prepare(QStringLiteral("update cte set %1, DATA_SITUACAO = ? where ID_CTE = ?%2")
                      .arg(sets.join(QStringLiteral(", ")), condicao));
        for (const QVariant& v : valores)
            q.addBindValue(v);
        q.addBindValue(m_agora().toLocalTime());
        q.addBindValue(id);
        if (!q.exec()) {
            if (erro)
                *erro = q.lastError().text();
            return false;
        }
        // With a condition, success needs a changed row; without one, a successful exec is enough
        // even when no row matched.
        return q.numRowsAffected() > 0 || condicao.isEmpty();
    }

    ResultadoSefaz resultado(const TentativaCte& l, const QString& situacao, bool ok, const QString& motivo)
    {
        ResultadoSefaz r;
        r.ok = ok;
        r.idCte = l.id;
        r.chave = l.chave;
        r.situacao = situacao;
        r.motivo = motivo;
        r.protocolo = l.protocolo;
        return r;
    }

    // Reports a failure without touching the database, keeping the row's current situation.
    ResultadoSefaz falha(const TentativaCte& l, const QString& motivo) { return resultado(l, l.situacao, false, motivo); }

    // Grava a resposta e a situação; devolve o resultado para a tela.
    ResultadoSefaz registra(const TentativaCte& l, const RespostaLida& r, const char* situacao, bool ok, int cStat,
                            const QString& motivo)
    {
        QStringList col{QStringLiteral("SITUACAO"), QStringLiteral("CODIGO_STATUS"), QStringLiteral("MENSAGEM"),
                        QStringLiteral("XML_RETORNO")};
        QVariantList val{QLatin1String(situacao), cStat, emPalavras(cStat, motivo), QString::fromUtf8(r.retorno)};
        // PROTOCOLO is written only when the answer carries one, so a protocol already stored is
        // not blanked.
        if (!r.nProt.isEmpty()) {
            col << QStringLiteral("PROTOCOLO");
            val << r.nProt;
        }
        QString erro;
        ResultadoSefaz res = resultado(l, QLatin1String(situacao), ok, emPalavras(cStat, motivo));
        res.cStat = cStat;
        if (!r.nProt.isEmpty())
            res.protocolo = r.nProt;
        // When the write fails, the result reverts to the row's previous situation and ok false,
        // so the screen does not show a state the database lacks.
        if (!atualiza(l.id, col, val, &erro)) {
            res.ok = false;
            res.situacao = l.situacao;
            res.motivo += QStringLiteral("\nA resposta não pôde ser gravada: ") + erro;
        }
        return res;
    }

    ResultadoSefaz autorizado(const TentativaCte& l, const RespostaLida& r)
    {
        // A protocol for another key is refused before anything is written.
        if (r.chave != l.chave)
            return falha(l, QStringLiteral("Protocolo de outra chave (%1) recebido para %2.").arg(r.chave, l.chave));
        // The signed XML joined with the returned protocol is stored as XML_PROC alongside the
        // authorization.
        const QByteArray proc = montaCteProc(l.xml, r.protocolo);
        QString erro;
        // Authorization is reported with the protocol-level status and reason, not the batch ones.
        ResultadoSefaz res = resultado(l, QLatin1String(situacao_cte::Autorizado), true,
                                       emPalavras(r.cStatProt, r.motivoProt));
        res.cStat = r.cStatProt;
        res.protocolo = r.nProt;
        if (!atualiza(l.id,
                      {QStringLiteral("SITUACAO"), QStringLiteral("CODIGO_STATUS"), QStringLiteral("MENSAGEM"),
                       QStringLiteral("XML_RETORNO"), QStringLiteral("PROTOCOLO"), QStringLiteral("XML_PROC")},
                      {QLatin1String(situacao_cte::Autorizado), r.cStatProt, res.motivo, QString::fromUtf8(r.retorno),
                       r.nProt, QString::fromUtf8(proc)},
                      &erro)) {
            res.ok = false;
            res.situacao = l.situacao;
            res.motivo += QStringLiteral("\nA autorização não pôde ser gravada: ") + erro;
        }
        return res;
    }

    // ---- envio
    // Marca ENVIANDO numa transação confirmada; recusa quando outro envio do
    // mesmo conhecimento está em andamento ou já deu certo.
    bool marcaEnviando(const TentativaCte& l, QString* recusa)
    {
        // Every tentative of the same conhecimento is locked in ID order, so two machines trying
        // to send serialize here. Any tentative being sent, or already authorized, unknown or
        // sent, refuses the send; the one given must be the newest and still signed.
        return numaTransacao(m_db, [&](QString* erro) {
            QSqlQuery q(m_db);
            q.prepare(QStringLiteral("select ID_CTE, SITUACAO, NUMERO, ENVIO_MAQUINA from cte where ID_CONHECIMENTO = ? "
                                     "order by ID_CTE for update"));
            q.addBindValue(l.idConhecimento);
            if (!q.exec()) {
                *erro = q.lastError().text();
                return false;
            }
            int ultimo = 0;
            QString minha;
            while (q.next()) {
                const QString s = q.value(1).toString();
                // Rows come in ascending ID, so ultimo ends as the newest tentative; with
                // tentatives 7 and 9, sending 7 is refused below.
                ultimo = q.value(0).toInt();
                if (ultimo == l.id)
                    minha = s;
                if (ehSituacao(s, situacao_cte::Enviando)) {
                    *erro = QStringLiteral("O CT-e nº %1 está sendo enviado à SEFAZ (máquina %2). Aguarde e consulte.")
                                .arg(q.value(2).toInt())
                                .arg(q.value(3).toString());
                    return false;
                }
                if (ehSituacao(s, situacao_cte::Autorizado) || ehSituacao(s, situacao_cte::Desconhecido)
                    || ehSituacao(s, situacao_cte::Enviado)) {
                    *erro = QStringLiteral("Este conhecimento já tem o CT-e nº %1 %2.")
                                .arg(q.value(2).toInt())
                                .arg(s.toLower());
                    return false;
                }
            }
            if (ultimo != l.id) {
                *erro = QStringLiteral("Há uma tentativa mais nova deste conhecimento; envie a última.");
                return false;
            }
            if (!ehSituacao(minha, situacao_cte::Assinado)) {
                *erro = QStringLiteral("CT-e %1: só um CT-e assinado pode ser enviado.").arg(minha.toLower());
                return false;
            }
            // The guard on SITUACAO and the check for exactly one changed row keep a concurrent
            // change from being overwritten; this commit happens before the HTTP call, so a crash
            // leaves the row marked as sending.
            QSqlQuery u(m_db);
            u.prepare(QStringLiteral("update cte set SITUACAO = ?, ENVIO_INICIO = NOW(), ENVIO_MAQUINA = ? "
                                     "where ID_CTE = ? and SITUACAO = ?"));
            u.addBindValue(QLatin1String(situacao_cte::Enviando));
            u.addBindValue(maquina());
            u.addBindValue(l.id);
            u.addBindValue(QLatin1String(situacao_cte::Assinado));
            if (!u.exec() || u.numRowsAffected() != 1) {
                *erro = u.lastError().text();
                return false;
            }
            return true;
        }, recusa);
    }

    ResultadoSefaz enviar(int id)
    {
        TentativaCte l = leLinha(m_db, id);
        if (!l.lida)
            return falha(l, QStringLiteral("CT-e %1 não encontrado.").arg(id));
        // A sending mark older than ten minutes is turned into unknown and the row reread; a
        // recent one stays, and marcaEnviando refuses it.
        if (ehSituacao(l.situacao, situacao_cte::Enviando) && largaAbandonadas(id))
            l = leLinha(m_db, id);
        // An unknown row is consulted first; only when the consultation puts it back to signed
        // does the send go on, otherwise the consultation result is returned as is.
        if (ehSituacao(l.situacao, situacao_cte::Desconhecido)) {
            const ResultadoSefaz c = consultar(l);
            if (c.situacao != QLatin1String(situacao_cte::Assinado))
                return c;
            l = leLinha(m_db, id);
        }
        QString erro;
        const QString endereco = url(l, servico_cte::Autorizacao, &erro);
        if (endereco.isEmpty())
            return falha(l, erro);
        if (!marcaEnviando(l, &erro))
            return falha(l, erro);
        // The local copy now matches the database, so a failed write in trataAutorizacao reports
        // the row as sending.
        l.situacao = QLatin1String(situacao_cte::Enviando);
        // The payload is the signed XML without its declaration, gzip-compressed and then
        // base64-encoded.
        const RespostaHttp h = chamaServico(endereco, QLatin1String(servico_cte::Autorizacao),
                                            compactaGzip(semDeclaracao(l.xml)).toBase64(), m_cfg);
        // The request never reached the server, so the row returns to signed and may be sent again
        // or taken to contingency.
        if (h.estado == RespostaHttp::Estado::NaoEntregue) {
            atualiza(l.id, {QStringLiteral("SITUACAO"), QStringLiteral("MENSAGEM")},
                     {QLatin1String(situacao_cte::Assinado), h.erro});
            ResultadoSefaz r = resultado(l, QLatin1String(situacao_cte::Assinado), false, h.erro);
            r.ofereceContingencia = true;
            return r;
        }
        // The request may have arrived, so the row becomes unknown; the branch at the top of
        // enviar then consults before any new send.
        if (h.estado == RespostaHttp::Estado::SemResposta) {
            const QString motivo = h.erro + QStringLiteral(" Situação desconhecida: o CT-e será consultado antes de "
                                                           "qualquer novo envio.");
            atualiza(l.id, {QStringLiteral("SITUACAO"), QStringLiteral("MENSAGEM")},
                     {QLatin1String(situacao_cte::Desconhecido), motivo});
            ResultadoSefaz r = resultado(l, QLatin1String(situacao_cte::Desconhecido), false, motivo);
            r.ofereceContingencia = true;
            return r;
        }
        return trataAutorizacao(l, leResposta(h.retorno));
    }

    ResultadoSefaz trataAutorizacao(const TentativaCte& l, const RespostaLida& r)
    {
        // The protocol status takes precedence when present; otherwise the batch status decides.
        const int cs = r.cStatProt ? r.cStatProt : r.cStat;
        const QString motivo = r.cStatProt ? r.motivoProt : r.motivo;
        if (autorizacao(cs))
            return autorizado(l, r);
        if (denegacao(cs))
            return registra(l, r, situacao_cte::Denegado, false, cs, motivo);
        // With the service out of the air the row stays signed and contingency is offered.
        if (foraDoAr(cs)) {
            ResultadoSefaz res = registra(l, r, situacao_cte::Assinado, false, cs, motivo);
            res.ofereceContingencia = true;
            return res;
        }
        if (cs == 204) {
            // A SEFAZ já tem esta chave: a consulta traz o protocolo.
            registra(l, r, situacao_cte::Desconhecido, false, cs, motivo);
            // Reread so that consultar sees the unknown situation just written, which a later
            // answer can turn back to signed.
            TentativaCte atual = leLinha(m_db, l.id);
            return consultar(atual);
        }
        if (cs == 539)
            return duplicidadeOutraChave(l, r, motivo);
        // Code 105 is recorded as unknown rather than rejected, so the next send consults first;
        // any code not handled above is recorded as rejected.
        if (cs == 105)
            return registra(l, r, situacao_cte::Desconhecido, false, cs, motivo);
        return registra(l, r, situacao_cte::Rejeitado, false, cs, motivo);
    }

    // O número já foi usado com outra chave: se for uma tentativa nossa, ela é
    // consultada e posta em dia; esta fica rejeitada sem devolver o número.
    ResultadoSefaz duplicidadeOutraChave(const TentativaCte& l, const RespostaLida& r, const QString& motivo)
    {
        // The key quoted in the reason is looked up among stored tentatives; if it is another one
        // of ours, that one is consulted and its situation added to the message.
        ResultadoSefaz res = registra(l, r, situacao_cte::Rejeitado, false, 539, motivo);
        const TentativaCte outra = linhaDaChave(m_db, chaveNoMotivo(motivo));
        if (outra.lida && outra.id != l.id) {
            const ResultadoSefaz c = consultar(outra);
            res.motivo += QStringLiteral("\nA chave citada é a da tentativa %1 deste sistema: %2")
                              .arg(outra.id)
                              .arg(c.situacao.toLower());
        }
        return res;
    }

    // Envio que ficou em ENVIANDO (programa fechado no meio) passa a sem
    // resposta depois de `minutos`; 0 no ID: todas. Verdadeiro se mudou alguma.
    bool largaAbandonadas(int id, int minutos = 10)
    {
        QSqlQuery q(m_db);
        // ENVIO_INICIO is compared with the database clock; minutos below 1 becomes 1, and the id
        // is bound twice so 0 matches every row and any other value only that row.
        q.prepare(QStringLiteral("update cte set SITUACAO = ? where SITUACAO = ? and ENVIO_INICIO < NOW() - INTERVAL ? "
                                 "MINUTE and (? = 0 or ID_CTE = ?)"));
        for (const QVariant& v : {QVariant(QLatin1String(situacao_cte::Desconhecido)),
                                  QVariant(QLatin1String(situacao_cte::Enviando)), QVariant(qMax(1, minutos)), QVariant(id),
                                  QVariant(id)})
            q.addBindValue(v);
        return q.exec() && q.numRowsAffected() > 0;
    }

    // ---- consulta
    ResultadoSefaz consultar(const TentativaCte& l)
    {
        QString erro;
        const QString endereco = url(l, servico_cte::Consulta, &erro);
        if (endereco.isEmpty())
            return falha(l, erro);
        const RespostaHttp h = chamaServico(endereco, QLatin1String(servico_cte::Consulta),
                                            pedidoConsulta(l.ambiente, l.chave), m_cfg);
        // Without an answer nothing is written and the failure is returned.
        if (h.estado != RespostaHttp::Estado::Respondeu)
            return falha(l, h.erro);
        const RespostaLida r = leResposta(h.retorno);
        // Events are settled before the situation logic, so they are updated whichever branch
        // returns below.
        resolveEventos(l, r);
        // A 101 answer on a row not yet authorized or cancelled first records the authorization,
        // so protocol and XML_PROC are stored before the cancellation.
        if (r.cStat == 100 || (r.cStat == 101 && !ehSituacao(l.situacao, situacao_cte::Autorizado)
                               && !ehSituacao(l.situacao, situacao_cte::Cancelado))) {
            ResultadoSefaz a = autorizado(l, r);
            // For 101 the flow returns here only when writing the authorization failed; otherwise
            // it goes on to record the cancellation.
            if (r.cStat == 100 || !a.ok)
                return a;
        }
        if (r.cStat == 101)
            return registra(leLinha(m_db, l.id), r, situacao_cte::Cancelado, true, r.cStat, r.motivo);
        if (denegacao(r.cStat))
            return registra(l, r, situacao_cte::Denegado, true, r.cStat, r.motivo);
        // Só a linha sem resposta volta a assinada: uma ENVIANDO pode estar a caminho.
        if (r.cStat == 217 && ehSituacao(l.situacao, situacao_cte::Desconhecido)) {
            // The consultation succeeded, so ok is true even though the document was not
            // authorized.
            ResultadoSefaz res = registra(l, r, situacao_cte::Assinado, true, r.cStat, r.motivo);
            res.motivo += QStringLiteral("\nO CT-e não chegou à SEFAZ e pode ser enviado.");
            return res;
        }
        // Any other code writes nothing and reports the row's current situation.
        ResultadoSefaz res = resultado(l, l.situacao, true, emPalavras(r.cStat, r.motivo));
        res.cStat = r.cStat;
        return res;
    }

    // Eventos sem resposta que a consulta mostra registrados.
    void resolveEventos(const TentativaCte& l, const RespostaLida& r)
    {
        // Each event the consultation lists updates the matching row by CT-e, type and sequence,
        // but only while it is still unknown or sending; the exec results are not checked.
        for (const QByteArray& proc : r.eventos) {
            const QString tipo = valorXml(proc, QStringLiteral("procEventoCTe/eventoCTe/infEvento/tpEvento"));
            const int seq = valorXml(proc, QStringLiteral("procEventoCTe/eventoCTe/infEvento/nSeqEvento")).toInt();
            const QByteArray ret = elemento(proc, "retEventoCTe");
            const RespostaLida re = leResposta(ret);
            QSqlQuery q(m_db);
            q.prepare(QStringLiteral("update cte_eventos set SITUACAO = ?, CODIGO_STATUS = ?, MOTIVO = ?, PROTOCOLO = ?, "
                                     "XML_RETORNO = ?, XML_PROC = ? where ID_CTE = ? and TIPO_EVENTO = ? and SEQUENCIA = ? "
                                     "and SITUACAO in (?, ?)"));
            for (const QVariant& v : {QVariant(QLatin1String(evento_cte::Registrado)), QVariant(re.cStat),
                                      QVariant(re.motivo.left(255)), QVariant(re.nProt), QVariant(QString::fromUtf8(ret)),
                                      QVariant(QString::fromUtf8(proc)), QVariant(l.id), QVariant(tipo), QVariant(seq),
                                      QVariant(QLatin1String(evento_cte::Desconhecido)),
                                      QVariant(QLatin1String(evento_cte::Enviando))})
                q.addBindValue(v);
            q.exec();
        }
        // O que a SEFAZ não lista não chegou lá: a tentativa deixa de prender os eventos seguintes.
        QSqlQuery q(m_db);
        // Unknown events, and sending ones older than ten minutes, become rejected; events just
        // registered above are no longer in those states, and a recent sending one is left since
        // it may still be in flight.
        q.prepare(QStringLiteral("update cte_eventos set SITUACAO = ?, MOTIVO = ? where ID_CTE = ? and (SITUACAO = ? "
                                 "or (SITUACAO = ? and DATA_EVENTO < NOW() - INTERVAL 10 MINUTE))"));
        for (const QVariant& v : {QVariant(QLatin1String(evento_cte::Rejeitado)),
                                  QVariant(QStringLiteral("Sem resposta no envio e não consta na consulta à SEFAZ.")),
                                  QVariant(l.id), QVariant(QLatin1String(evento_cte::Desconhecido)),
                                  QVariant(QLatin1String(evento_cte::Enviando))})
            q.addBindValue(v);
        q.exec();
    }

    // ---- eventos
    ResultadoSefaz evento(const TentativaCte& l, DadosEvento e, const QString& texto)
    {
        EmpresaEmitente emp;
        QString erro;
        if (!empresa(&emp, &erro))
            return falha(l, erro);
        const QString endereco = url(l, servico_cte::Evento, &erro);
        if (endereco.isEmpty())
            return falha(l, erro);
        e.chave = l.chave;
        e.ambiente = l.ambiente;
        // The first two digits of the key are used as the organ code, and the event time is taken
        // in Brasília time from the clock.
        e.orgao = l.chave.left(2).toInt();
        e.cnpj = soDigitos(emp.cnpj);
        e.momento = horaDeBrasilia(m_agora());
        int idEvento = 0;
        // The reservation commits before signing; from here on every failure path closes the
        // reserved row with fechaEvento.
        if (!reservaEvento(l, &e, texto, &idEvento, &erro))
            return falha(l, erro);
        const QByteArray assinado = assinaXml(pedidoEvento(e), m_cfg.certificado, &erro);
        const bool cancela = e.tipo == QLatin1String(evento_cte::Cancelamento);
        QVector<ErroEsquema> erros;
        if (!assinado.isEmpty()) {
            // Two validations: the event envelope and then the inner detail element, with the
            // schema chosen by event type.
            erros = validaXml(assinado, m_cfg.pastaEsquemas, QStringLiteral("eventoCTe_v4.00.xsd"));
            erros += validaXml(elemento(assinado, cancela ? "evCancCTe" : "evCCeCTe"), m_cfg.pastaEsquemas,
                               cancela ? QStringLiteral("evCancCTe_v4.00.xsd") : QStringLiteral("evCCeCTe_v4.00.xsd"));
        }
        // A signing failure or schema errors close the event as rejected with no network call.
        if (assinado.isEmpty() || !erros.isEmpty()) {
            const QString motivo = assinado.isEmpty() ? erro : textoErros(erros);
            fechaEvento(idEvento, evento_cte::Rejeitado, 0, motivo, {}, {}, {});
            return falha(l, motivo);
        }
        const RespostaHttp h = chamaServico(endereco, QLatin1String(servico_cte::Evento), semDeclaracao(assinado), m_cfg);
        if (h.estado != RespostaHttp::Estado::Respondeu) {
            // With no answer the event may have arrived, so it stays unknown for a later
            // consultation; an undelivered request is rejected. The signed XML is stored in both
            // cases.
            const bool saiu = h.estado == RespostaHttp::Estado::SemResposta;
            fechaEvento(idEvento, saiu ? evento_cte::Desconhecido : evento_cte::Rejeitado, 0, h.erro, {}, assinado, {});
            return falha(l, h.erro);
        }
        const RespostaLida r = leResposta(h.retorno);
        if (eventoRegistrado(r.cStat))
            return eventoAceito(l, e, idEvento, r, assinado);
        if (r.cStat == 573 || r.cStat == 631) {
            // Duplicidade: o evento já está na SEFAZ; a consulta traz o registro.
            fechaEvento(idEvento, evento_cte::Desconhecido, r.cStat, r.motivo, r.retorno, assinado, {});
            // The consultation's own result is not used; resultadoDoEvento rereads the event row,
            // which resolveEventos may just have marked registered.
            consultar(l);
            return resultadoDoEvento(idEvento, l);
        }
        fechaEvento(idEvento, evento_cte::Rejeitado, r.cStat, r.motivo, r.retorno, assinado, {});
        ResultadoSefaz res = falha(l, emPalavras(r.cStat, r.motivo));
        res.cStat = r.cStat;
        return res;
    }

    // ok reflects whether the event row ended registered, and the situation comes from a fresh
    // read of the cte row, which a cancellation may have changed.
    ResultadoSefaz resultadoDoEvento(int idEvento, const TentativaCte& l)
    {
        QSqlQuery q(m_db);
        q.prepare(QStringLiteral("select SITUACAO, CODIGO_STATUS, MOTIVO, PROTOCOLO from cte_eventos where ID_CTE_EVENTO = ?"));
        q.addBindValue(idEvento);
        const bool achou = q.exec() && q.next();
        const TentativaCte atual = leLinha(m_db, l.id);
        ResultadoSefaz r = resultado(atual, atual.situacao,
                                     achou && ehSituacao(q.value(0).toString(), evento_cte::Registrado),
                                     achou ? emPalavras(q.value(1).toInt(), q.value(2).toString()) : QString());
        r.cStat = achou ? q.value(1).toInt() : 0;
        r.protocolo = achou ? q.value(3).toString() : QString();
        return r;
    }

    ResultadoSefaz eventoAceito(const TentativaCte& l, const DadosEvento& e, int idEvento, const RespostaLida& r,
                                const QByteArray& assinado)
    {
        const bool cancela = e.tipo == QLatin1String(evento_cte::Cancelamento);
        QString erro;
        // The event registration and, for a cancellation, the cte's cancelled situation are
        // written in one transaction, so both hold or neither does.
        const bool ok = numaTransacao(m_db, [&](QString* motivo) {
            if (!fechaEvento(idEvento, evento_cte::Registrado, r.cStat, r.motivo, r.retorno, assinado,
                             montaProcEvento(assinado, r.retorno), r.nProt, motivo))
                return false;
            return !cancela
                || atualiza(l.id, {QStringLiteral("SITUACAO"), QStringLiteral("MENSAGEM")},
                            {QLatin1String(situacao_cte::Cancelado), emPalavras(r.cStat, r.motivo)}, motivo);
        }, &erro);
        // The situation reflects the event type, and ok whether the transaction was committed.
        ResultadoSefaz res = resultado(l, cancela ? QLatin1String(situacao_cte::Cancelado) : l.situacao, ok,
                                       emPalavras(r.cStat, r.motivo));
        res.cStat = r.cStat;
        res.protocolo = r.nProt;
        if (!ok)
            res.motivo += QStringLiteral("\nO registro não pôde ser gravado: ") + erro;
        return res;
    }

    // Linha ENVIANDO do evento, confirmada antes do envio; a carta de
    // correção toma a próxima sequência.
    bool reservaEvento(const TentativaCte& l, DadosEvento* e, const QString& texto, int* id, QString* recusa)
    {
        // Rows of this CT-e and event type are locked; an event still sending or unknown blocks a
        // new one.
        return numaTransacao(m_db, [&](QString* erro) {
            QSqlQuery q(m_db);
            q.prepare(QStringLiteral("select SITUACAO, SEQUENCIA from cte_eventos where ID_CTE = ? and TIPO_EVENTO = ? "
                                     "for update"));
            q.addBindValue(l.id);
            q.addBindValue(e->tipo);
            if (!q.exec()) {
                *erro = q.lastError().text();
                return false;
            }
            int ultima = 0;
            while (q.next()) {
                const QString s = q.value(0).toString();
                if (ehSituacao(s, evento_cte::Enviando) || ehSituacao(s, evento_cte::Desconhecido)) {
                    *erro = QStringLiteral("Há um evento deste CT-e sendo enviado ou sem resposta; consulte o CT-e.");
                    return false;
                }
                if (ehSituacao(s, evento_cte::Registrado))
                    ultima = qMax(ultima, q.value(1).toInt());
            }
            // The next sequence is one past the highest registered: with 1 and 2 registered it is
            // 3, and sequences of rejected events are reused.
            e->sequencia = ultima + 1;
            if (e->sequencia > 20) {
                *erro = QStringLiteral("Limite de 20 eventos deste tipo atingido.");
                return false;
            }
            // The new id is the highest plus one, read inside the same transaction as the insert.
            if (!q.exec(QStringLiteral("select coalesce(max(ID_CTE_EVENTO), 0) + 1 from cte_eventos for update"))
                || !q.next()) {
                *erro = q.lastError().text();
                return false;
            }
            *id = q.value(0).toInt();
            // The row is inserted as sending with the event time in local time, before anything
            // reaches the network.
            q.prepare(QStringLiteral("insert into cte_eventos (ID_CTE_EVENTO, ID_CTE, CHAVE, TIPO_EVENTO, SEQUENCIA, "
                                     "DATA_EVENTO, SITUACAO, TEXTO) values (?,?,?,?,?,?,?,?)"));
            for (const QVariant& v : {QVariant(*id), QVariant(l.id), QVariant(l.chave), QVariant(e->tipo),
                                      QVariant(e->sequencia), QVariant(e->momento.toLocalTime()),
                                      QVariant(QLatin1String(evento_cte::Enviando)), QVariant(texto)})
                q.addBindValue(v);
            if (!q.exec()) {
                *erro = q.lastError().text();
                return false;
            }
            return true;
        }, recusa);
    }

    bool fechaEvento(int id, const char* situacao, int cStat, const QString& motivo, const QByteArray& retorno,
                     const QByteArray& evento, const QByteArray& proc, const QString& protocolo = QString(),
                     QString* erro = nullptr)
    {
        QSqlQuery q(m_db);
        q.prepare(QStringLiteral("update cte_eventos set SITUACAO = ?, CODIGO_STATUS = ?, MOTIVO = ?, XML_RETORNO = ?, "
                                 "XML_EVENTO = ?, XML_PROC = ?, PROTOCOLO = ? where ID_CTE_EVENTO = ?"));
        // A cStat of 0 and an empty proc or protocol are stored as NULL, and the reason is cut to
        // 255 characters.
        for (const QVariant& v : {QVariant(QLatin1String(situacao)), cStat ? QVariant(cStat) : QVariant(),
                                  QVariant(motivo.left(255)), QVariant(QString::fromUtf8(retorno)),
                                  QVariant(QString::fromUtf8(evento)),
                                  proc.isEmpty() ? QVariant() : QVariant(QString::fromUtf8(proc)),
                                  protocolo.isEmpty() ? QVariant() : QVariant(protocolo), QVariant(id)})
            q.addBindValue(v);
        if (!q.exec()) {
            if (erro)
                *erro = q.lastError().text();
            return false;
        }
        return true;
    }

    // Antes de um evento ou de outro envio: o que ficou sem resposta é consultado.
    bool temEventoPendente(int idCte)
    {
        QSqlQuery q(m_db);
        q.prepare(QStringLiteral("select 1 from cte_eventos where ID_CTE = ? and SITUACAO in (?, ?) limit 1"));
        q.addBindValue(idCte);
        q.addBindValue(QLatin1String(evento_cte::Desconhecido));
        q.addBindValue(QLatin1String(evento_cte::Enviando));
        return q.exec() && q.next();
    }

    ResultadoSefaz preparaEvento(int id, TentativaCte* l)
    {
        *l = leLinha(m_db, id);
        if (!l->lida)
            return falha(*l, QStringLiteral("CT-e %1 não encontrado.").arg(id));
        // Pending events are consulted first and the row reread, since a cancellation may already
        // have been registered.
        if (temEventoPendente(id)) {
            consultar(*l);
            *l = leLinha(m_db, id);
        }
        if (ehSituacao(l->situacao, situacao_cte::Cancelado))
            return falha(*l, QStringLiteral("CT-e já cancelado."));
        if (!ehSituacao(l->situacao, situacao_cte::Autorizado))
            return falha(*l, QStringLiteral("Só um CT-e autorizado recebe eventos (situação: %1).")
                                 .arg(l->situacao.toLower()));
        // Success carries only ok; the caller continues with the snapshot written into l.
        ResultadoSefaz ok;
        ok.ok = true;
        return ok;
    }

    // ---- contingência
    ResultadoSefaz contingencia(int id, const QString& motivo)
    {
        TentativaCte l = leLinha(m_db, id);
        // The reason is whitespace-simplified before its length is checked, 15 to 256 characters.
        const QString just = motivo.simplified();
        if (!l.lida)
            return falha(l, QStringLiteral("CT-e %1 não encontrado.").arg(id));
        if (just.size() < 15 || just.size() > 256)
            return falha(l, QStringLiteral("Motivo da contingência: de 15 a 256 caracteres (tem %1).").arg(just.size()));
        // A rejected row can be reused except for 539 and 204, the codes handled earlier as the
        // number or key already existing at SEFAZ.
        const bool rejeitadoReaproveitavel = ehSituacao(l.situacao, situacao_cte::Rejeitado) && l.codigoStatus != 539
            && l.codigoStatus != 204;
        if (!ehSituacao(l.situacao, situacao_cte::Assinado) && !rejeitadoReaproveitavel)
            return falha(l, QStringLiteral("CT-e %1: só um CT-e assinado e não autorizado vai para a contingência.")
                                .arg(l.situacao.toLower()));
        // Only a tentative in normal emission, type 1, can be redone in contingency.
        if (l.tipoEmissao != 1)
            return falha(l, QStringLiteral("Este CT-e já é de contingência."));
        EmpresaEmitente emp;
        QString erro;
        if (!empresa(&emp, &erro))
            return falha(l, erro);
        // true asks for the contingency authorizer of the UF; a type of 0 means it is unknown, and
        // erro is used when the lookup gave one.
        const QString svc = autorizadorDaUf(m_db, emp.ufAutorizadora, true, &erro);
        const int tipo = tipoEmissaoSvc(svc);
        if (tipo == 0)
            return falha(l, erro.isEmpty() ? QStringLiteral("Contingência %1 desconhecida.").arg(svc) : erro);
        const QDateTime entrada = horaDeBrasilia(m_agora());
        QString chave;
        // The XML is rebuilt with the new emission type, entry time and reason, which yields a new
        // key in chave; it is then signed and validated before anything is stored.
        const QByteArray refeito = cteEmContingencia(l.xml, tipo, entrada, just, &chave);
        const QByteArray assinado = refeito.isEmpty() ? QByteArray() : assinaXml(refeito, m_cfg.certificado, &erro);
        if (assinado.isEmpty())
            return falha(l, refeito.isEmpty() ? QStringLiteral("XML do CT-e ilegível.") : erro);
        const QVector<ErroEsquema> erros = validaCte(assinado, m_cfg.pastaEsquemas);
        if (!erros.isEmpty())
            return falha(l, textoErros(erros));
        int novo = 0;
        // A new row is created and the original one is left unchanged.
        if (!guardaContingencia(l, chave, tipo, just, entrada, assinado, &novo, &erro))
            return falha(l, erro);
        TentativaCte n = leLinha(m_db, novo);
        return resultado(n, n.situacao, true,
                         QStringLiteral("CT-e nº %1 refeito em contingência (%2), chave %3: envie-o agora.")
                             .arg(l.numero)
                             .arg(svc, chave));
    }

    bool guardaContingencia(const TentativaCte& l, const QString& chave, int tipo, const QString& just,
                            const QDateTime& entrada, const QByteArray& xml, int* novo, QString* recusa)
    {
        return numaTransacao(m_db, [&](QString* erro) {
            QSqlQuery q(m_db);
            // Locking the empresa row serializes every contingency creation, so two machines
            // cannot take the same new ID_CTE.
            if (!q.exec(QStringLiteral("select 1 from empresa where ID_EMPRESA = 1 for update"))) {
                *erro = q.lastError().text();
                return false;
            }
            // The tentative must still be the newest of its conhecimento, otherwise the
            // contingency is refused.
            q.prepare(QStringLiteral("select max(ID_CTE) from cte where ID_CONHECIMENTO = ? for update"));
            q.addBindValue(l.idConhecimento);
            if (!q.exec() || !q.next() || q.value(0).toInt() != l.id) {
                *erro = QStringLiteral("Há uma tentativa mais nova deste conhecimento.");
                return false;
            }
            if (!q.exec(QStringLiteral("select coalesce(max(ID_CTE), 0) + 1 from cte")) || !q.next()) {
                *erro = q.lastError().text();
                return false;
            }
            *novo = q.value(0).toInt();
            // The new row copies conhecimento, number, series, environment, tomador and emission
            // date from the original, so it keeps the same number under a new key, and starts as
            // signed, ready for enviar.
            q.prepare(QStringLiteral("insert into cte (ID_CTE, ID_CONHECIMENTO, CHAVE, NUMERO, SERIE, AMBIENTE, SITUACAO, "
                                     "TOMADOR, DATA_EMISSAO, DATA_SITUACAO, XML_ASSINADO, TIPO_EMISSAO, "
                                     "CONTINGENCIA_MOTIVO, CONTINGENCIA_DATA) select ?, ID_CONHECIMENTO, ?, NUMERO, "
                                     "SERIE, AMBIENTE, ?, TOMADOR, DATA_EMISSAO, ?, ?, ?, ?, ? from cte where ID_CTE = ?"));
            for (const QVariant& v : {QVariant(*novo), QVariant(chave), QVariant(QLatin1String(situacao_cte::Assinado)),
                                      QVariant(m_agora().toLocalTime()), QVariant(QString::fromUtf8(xml)),
                                      QVariant(QString::number(tipo)), QVariant(just), QVariant(entrada.toLocalTime()),
                                      QVariant(l.id)})
                q.addBindValue(v);
            if (!q.exec()) {
                *erro = q.lastError().text();
                return false;
            }
            return true;
        }, recusa);
    }

    // ---- status
    ResultadoSefaz status(bool contingencia)
    {
        EmpresaEmitente emp;
        QString erro;
        TentativaCte nenhuma;
        if (!empresa(&emp, &erro))
            return falha(nenhuma, erro);
        // Without a row, the environment comes from the company setting: "1" gives 1, anything
        // else 2.
        const int ambiente = emp.ambiente == QLatin1String("1") ? 1 : 2;
        const QString aut = autorizadorDaUf(m_db, emp.ufAutorizadora, contingencia, &erro);
        const QString endereco = aut.isEmpty() ? QString()
                                               : enderecoServico(m_db, aut, ambiente, QLatin1String(servico_cte::Status), &erro);
        if (endereco.isEmpty())
            return falha(nenhuma, erro);
        const RespostaHttp h = chamaServico(endereco, QLatin1String(servico_cte::Status),
                                            pedidoStatus(ambiente, codigoUf(emp.ufAutorizadora)), m_cfg);
        ResultadoSefaz r;
        // With no answer, contingency is offered only when the normal service was being checked.
        if (h.estado != RespostaHttp::Estado::Respondeu) {
            r.motivo = QStringLiteral("%1: %2").arg(aut, h.erro);
            r.ofereceContingencia = !contingencia;
            return r;
        }
        const RespostaLida l = leResposta(h.retorno);
        r.cStat = l.cStat;
        // Only status 107 counts as the service working.
        r.ok = l.cStat == 107;
        r.motivo = QStringLiteral("%1: %2").arg(aut, emPalavras(l.cStat, l.motivo));
        r.ofereceContingencia = !contingencia && !r.ok;
        return r;
    }

    // The two references point at the owning AcoesCte's members.
    QSqlDatabase m_db;
    const ConfiguracaoSefaz& m_cfg;
    const std::function<QDateTime()>& m_agora;
};

} // namespace

AcoesCte::AcoesCte(QSqlDatabase db, ConfiguracaoSefaz cfg)
    : m_db(db), m_cfg(std::move(cfg)), m_agora([] { return QDateTime::currentDateTimeUtc(); })
{
}

void AcoesCte::defineRelogio(std::function<QDateTime()> agora) { m_agora = std::move(agora); }

ResultadoSefaz AcoesCte::enviar(int idCte) { return Conversa(m_db, m_cfg, m_agora).enviar(idCte); }

ResultadoSefaz AcoesCte::consultar(int idCte)
{
    Conversa c(m_db, m_cfg, m_agora);
    const TentativaCte l = leLinha(m_db, idCte);
    return l.lida ? c.consultar(l) : c.falha(l, QStringLiteral("CT-e %1 não encontrado.").arg(idCte));
}

ResultadoSefaz AcoesCte::consultarChave(const QString& chave)
{
    Conversa c(m_db, m_cfg, m_agora);
    const TentativaCte l = linhaDaChave(m_db, chave);
    // The lookup takes the most recent tentative with that key.
    return l.lida ? c.consultar(l) : c.falha(l, QStringLiteral("Chave %1 não é de um CT-e guardado.").arg(chave));
}

ResultadoSefaz AcoesCte::statusServico(bool contingencia) { return Conversa(m_db, m_cfg, m_agora).status(contingencia); }

ResultadoSefaz AcoesCte::cancelar(int idCte, const QString& justificativa)
{
    Conversa c(m_db, m_cfg, m_agora);
    TentativaCte l;
    const ResultadoSefaz pronto = c.preparaEvento(idCte, &l);
    if (!pronto.ok)
        return pronto;
    const QString just = justificativa.simplified();
    // The cancellation justification is limited to 15 to 255 characters, after whitespace is
    // simplified.
    if (just.size() < 15 || just.size() > 255)
        return c.falha(l, QStringLiteral("Justificativa do cancelamento: de 15 a 255 caracteres (tem %1).").arg(just.size()));
    DadosEvento e;
    e.tipo = QLatin1String(evento_cte::Cancelamento);
    // The authorization protocol stored on the row goes with the cancellation.
    e.protocolo = l.protocolo;
    e.justificativa = just;
    return c.evento(l, e, just);
}

ResultadoSefaz AcoesCte::cartaCorrecao(int idCte, const QVector<CorrecaoCte>& grupos)
{
    Conversa c(m_db, m_cfg, m_agora);
    TentativaCte l;
    const ResultadoSefaz pronto = c.preparaEvento(idCte, &l);
    if (!pronto.ok)
        return pronto;
    if (grupos.isEmpty())
        return c.falha(l, QStringLiteral("Carta de correção sem correções."));
    DadosEvento e;
    e.tipo = QLatin1String(evento_cte::CartaCorrecao);
    QStringList texto;
    for (int i = 0; i < grupos.size(); ++i) {
        const CorrecaoCte& g = grupos.at(i);
        const QString grupo = g.grupo.trimmed(), campo = g.campo.trimmed(), valor = g.valor.simplified();
        if (grupo.isEmpty() || grupo.size() > 20 || campo.isEmpty() || campo.size() > 20 || valor.isEmpty()
            || valor.size() > 500 || g.item < 0 || g.item > 99)
            return c.falha(l, QStringLiteral("Correção %1: grupo e campo de 1 a 20 caracteres, valor de 1 a 500, "
                                             "item de 1 a 99.")
                                  .arg(i + 1));
        e.correcoes.append({grupo, campo, valor, g.item});
        // Each correction adds a line such as "ide/x[2]: y"; an item of 0 is written without
        // brackets.
        texto << QStringLiteral("%1/%2%3: %4").arg(grupo, campo, g.item ? QStringLiteral("[%1]").arg(g.item) : QString(), valor);
    }
    return c.evento(l, e, texto.join(QLatin1Char('\n')));
}

ResultadoSefaz AcoesCte::entrarEmContingencia(int idCte, const QString& motivo)
{
    return Conversa(m_db, m_cfg, m_agora).contingencia(idCte, motivo);
}

QVector<ResultadoSefaz> AcoesCte::resolvePendentes(int abandonoMin)
{
    Conversa c(m_db, m_cfg, m_agora);
    QVector<int> ids;
    QSqlQuery q(m_db);
    // Picks rows that are unknown, rows with unknown events, and rows sending longer than
    // abandonoMin minutes (at least 1), ordered by ID; a failed query gives an empty list.
    q.prepare(QStringLiteral("select distinct c.ID_CTE from cte c left join cte_eventos e on e.ID_CTE = c.ID_CTE "
                             "and e.SITUACAO = ? where c.SITUACAO = ? or e.ID_CTE_EVENTO is not null "
                             "or (c.SITUACAO = ? and c.ENVIO_INICIO < NOW() - INTERVAL ? MINUTE) order by c.ID_CTE"));
    q.addBindValue(QLatin1String(evento_cte::Desconhecido));
    q.addBindValue(QLatin1String(situacao_cte::Desconhecido));
    q.addBindValue(QLatin1String(situacao_cte::Enviando));
    q.addBindValue(qMax(1, abandonoMin));
    if (q.exec())
        while (q.next())
            ids << q.value(0).toInt();
    QVector<ResultadoSefaz> r;
    // The ids are read before the stale sending marks become unknown, so the same age test selects
    // them, and each is then consulted from a fresh read.
    c.largaAbandonadas(0, abandonoMin);
    for (int id : ids)
        r << c.consultar(leLinha(m_db, id));
    return r;
}

} // namespace fiscal
