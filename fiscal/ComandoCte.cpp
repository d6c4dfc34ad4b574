/*
 * Runs the "cte" command-line actions. It parses the arguments into a Pedido, opens the database
 * named by the .ini and checks the user's login and permission. It then writes the signed XML of a
 * conhecimento, sends its CT-e, or queries the SEFAZ by key or for service status. Each step
 * yields a SaidaCte code, and later steps run only while the code is still CteOk. Emitting and
 * talking to the SEFAZ both load the A1 certificate from the .ini. The objects given to
 * defineDados and defineDados2 live only inside comandoCte.
 */
#include "fiscal/ComandoCte.h"

#include "core/AcessoLinhaComando.h"
#include "core/Configuracao.h"
#include "core/DadosTabelas.h"
#include "core/DadosTabelas2.h"
#include "core/Login.h"
#include "core/Permissoes.h"
#include "fiscal/AcoesCte.h"
#include "fiscal/ConfiguracaoCertificado.h"
#include "fiscal/DigitosFiscais.h"
#include "fiscal/EmissaoCte.h"
#include "fiscal/EsquemaCte.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTextStream>

namespace fiscal {

namespace {

// Printed on every usage error.
const char* const kUso =
    "Uso: RODAFRETE_SENHA=... rodafrete cte xml NUMERO --usuario NOME [--tipo TIPO] [--saida ARQUIVO] [--ini ARQUIVO]\n"
    "     rodafrete cte enviar NUMERO --usuario NOME [--tipo TIPO] [--ini ARQUIVO]\n"
    "     rodafrete cte consultar CHAVE --usuario NOME [--ini ARQUIVO]\n"
    "     rodafrete cte status --usuario NOME [--contingencia] [--ini ARQUIVO]\n"
    "     (a senha vem de RODAFRETE_SENHA ou é perguntada no terminal)";

struct Pedido {
    QString acao;        // xml, enviar, consultar, status
    int numero = 0;
    QString chave;
    bool contingencia = false;
    QString tipo;
    QString usuario;
    QString saida;
    // Starts at the default configuration path and is replaced by --ini.
    QString ini = caminhoArquivoConfiguracao();
};

bool lePedido(const QStringList& a, Pedido* p, QTextStream& erros)
{
    static const QStringList acoes{QStringLiteral("xml"), QStringLiteral("enviar"), QStringLiteral("consultar"),
                                   QStringLiteral("status")};
    // status takes no positional target, so its options start at index 1. The other actions start
    // at 2, after NUMERO or CHAVE.
    const bool semAlvo = !a.isEmpty() && a.first() == QLatin1String("status");
    if (a.isEmpty() || !acoes.contains(a.first()) || (!semAlvo && a.size() < 2)) {
        erros << kUso << '\n';
        return false;
    }
    p->acao = a.first();
    int i = semAlvo ? 1 : 2;
    if (p->acao == QLatin1String("consultar")) {
        p->chave = a.at(1);
        // The key must be exactly 44 characters, and soDigitos leaves it unchanged only when all
        // of them are digits.
        if (p->chave.size() != 44 || soDigitos(p->chave) != p->chave) {
            erros << "Chave inválida (44 algarismos): " << a.at(1) << '\n';
            return false;
        }
    } else if (!semAlvo) {
        bool ok = false;
        p->numero = a.at(1).toInt(&ok);
        if (!ok) {
            erros << "Número de conhecimento inválido: " << a.at(1) << '\n' << kUso << '\n';
            return false;
        }
    }
    // Options are read in name-value pairs. --contingencia is the only lone flag, and its --i
    // makes the loop advance by one. For "status --contingencia --usuario NOME", i=1 is the flag,
    // i=2 reads NOME at 3, and i=4 ends the loop.
    for (; i < a.size(); i += 2) {
        if (a.at(i) == QLatin1String("--contingencia") && p->acao == QLatin1String("status")) {
            p->contingencia = true;
            --i;
            continue;
        }
        if (i + 1 >= a.size()) {
            erros << "Falta o valor de " << a.at(i) << '\n' << kUso << '\n';
            return false;
        }
        const QString& v = a.at(i + 1);
        // An option given to an action that does not take it (--tipo with consultar or status,
        // --saida outside xml) falls through to the unknown-option error.
        if (a.at(i) == QLatin1String("--tipo") && p->acao != QLatin1String("consultar") && !semAlvo)
            p->tipo = v;
        else if (a.at(i) == QLatin1String("--usuario"))
            p->usuario = v;
        else if (a.at(i) == QLatin1String("--saida") && p->acao == QLatin1String("xml"))
            p->saida = v;
        else if (a.at(i) == QLatin1String("--ini"))
            p->ini = v;
        else {
            erros << "Opção desconhecida: " << a.at(i) << '\n' << kUso << '\n';
            return false;
        }
    }
    return true;
}

// Login e direito: "cte xml" emite (modificar "Conhecimentos"); a conversa
// com a SEFAZ pede "Conhecimentos Eletrônicos", com modificação para enviar.
int confereAcesso(TDados2& d2, const Pedido& p, QTextStream& erros)
{
    const bool xml = p.acao == QLatin1String("xml");
    bool perdida = false;
    const QString recusa = acesso::confereUsuario(d2, p.usuario,
                                                  xml ? QStringLiteral("Conhecimentos")
                                                      : QStringLiteral("Conhecimentos Eletrônicos"),
                                                  xml || p.acao == QLatin1String("enviar"), &perdida);
    // Any non-empty refusal text from confereUsuario denies access with exit code 3.
    if (!recusa.isEmpty()) {
        erros << recusa << '\n';
        return CteAcesso;
    }
    return CteOk;
}

// ID do conhecimento pelo número (e tipo); 0 com a mensagem quando não há um só.
int idConhecimento(QSqlDatabase db, const Pedido& p, QTextStream& erros)
{
    QSqlQuery q(db);
    // The type filter is added only when --tipo was given, and the bind values follow the same
    // order.
    q.prepare(QStringLiteral("select ID_CONHECIMENTO, TIPO_CONHECIMENTO from conhecimentos where CONHECIMENTO = ?")
              + (p.tipo.isEmpty() ? QString() : QStringLiteral(" and TIPO_CONHECIMENTO = ?")));
    q.addBindValue(p.numero);
    if (!p.tipo.isEmpty())
        q.addBindValue(p.tipo);
    QStringList tipos;
    int id = 0;
    // A failed query leaves tipos empty and is reported as not found.
    if (q.exec())
        while (q.next()) {
            id = q.value(0).toInt();
            tipos << q.value(1).toString();
        }
    // Exactly one row is required. With several rows, id holds the last one but is not returned.
    if (tipos.size() == 1)
        return id;
    if (tipos.isEmpty())
        erros << "Conhecimento não encontrado: " << p.numero << '\n';
    else
        erros << "Há " << tipos.size() << " conhecimentos " << p.numero << " (" << tipos.join(QStringLiteral(", "))
              << "); informe --tipo\n";
    return 0;
}

CertificadoA1 certificadoDoIni(const Pedido& p, QTextStream& erros, bool* ok)
{
    // leLocalCertificado gives the certificate file and password from p.ini.
    const LocalCertificado local = leLocalCertificado(p.ini);
    CertificadoA1 cert;
    QString erro;
    *ok = carregaCertificado(local.arquivo, local.senha, &cert, &erro);
    if (!*ok)
        erros << "Certificado: " << erro << '\n';
    return cert;
}

ResultadoEmissao emiteDoComando(QSqlDatabase db, int id, const CertificadoA1& cert, QTextStream& erros)
{
    // emiteCte receives default options, the CT-e schema folder and the current UTC time. Refusals
    // are printed one per line.
    const ResultadoEmissao r = emiteCte(db, id, OpcoesCte(), cert, pastaEsquemasCte(), QDateTime::currentDateTimeUtc());
    if (!r.ok)
        erros << "CT-e não emitido:\n" << r.recusas.join(QLatin1Char('\n')) << '\n';
    return r;
}

QByteArray xmlDoConhecimento(QSqlDatabase db, int id, const Pedido& p, QTextStream& erros, int* saida)
{
    // A CT-e XML already stored is returned as is, without loading the certificate or emitting.
    const UltimoCte u = ultimoCte(db, id);
    if (!u.xml.isEmpty())
        return u.xml;
    bool ok = false;
    const CertificadoA1 cert = certificadoDoIni(p, erros, &ok);
    // When the certificate fails to load, nothing is emitted and a default-constructed
    // ResultadoEmissao is checked instead.
    const ResultadoEmissao r = ok ? emiteDoComando(db, id, cert, erros) : ResultadoEmissao();
    if (!r.ok)
        *saida = CteRecusado;
    return r.xml;
}

int gravaXml(QSqlDatabase db, int id, const Pedido& p, QTextStream& erros)
{
    int saida = CteOk;
    const QByteArray xml = xmlDoConhecimento(db, id, p, erros, &saida);
    // An empty XML is always a failure. The code stays CteRecusado unless another code was set.
    if (xml.isEmpty())
        return saida == CteOk ? CteRecusado : saida;
    QFile f(p.saida);
    // Without --saida the XML goes to standard output through the stdout handle. Otherwise the
    // named file is truncated and written.
    const bool aberto = p.saida.isEmpty() ? f.open(stdout, QIODevice::WriteOnly)
                                          : f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    // A short write or a failed flush is treated the same as a failure to open.
    if (!aberto || f.write(xml) != xml.size() || !f.flush()) {
        erros << "Não foi possível gravar " << (p.saida.isEmpty() ? QStringLiteral("a saída") : p.saida) << '\n';
        return CteRecusado;
    }
    return CteOk;
}

void mostra(const ResultadoSefaz& r, QTextStream& out, QTextStream& erros)
{
    // Situation, key and protocol print only when present. The reason goes to standard output on
    // success and to standard error otherwise.
    if (!r.situacao.isEmpty())
        out << "Situação: " << r.situacao << '\n';
    if (!r.chave.isEmpty())
        out << "Chave: " << r.chave << '\n';
    if (!r.protocolo.isEmpty())
        out << "Protocolo: " << r.protocolo << '\n';
    (r.ok ? out : erros) << r.motivo << '\n';
    if (r.ofereceContingencia)
        erros << "A autorizadora não respondeu ou está fora do ar: a emissão pode seguir em contingência (SVC) pela "
                 "tela \"Conhecimentos Eletrônicos\".\n";
}

// 0 autorizado/respondeu; 1 recusado pela SEFAZ ou pelo sistema; 4 sem resposta.
int saidaDe(const ResultadoSefaz& r)
{
    if (r.ok)
        return CteOk;
    // A cStat of 0 means no SEFAZ status was obtained. If contingency is offered or the situation
    // is unknown, the exit code is 4, otherwise 1. A rejection with a non-zero cStat gives 1.
    return r.cStat == 0 && (r.ofereceContingencia || r.situacao == QLatin1String(situacao_cte::Desconhecido))
        ? CteSemResposta
        : CteRecusado;
}

// Envia o último CT-e do conhecimento; sem nenhum (ou rejeitado), emite antes.
int enviaConhecimento(QSqlDatabase db, int id, const Pedido& p, QTextStream& out, QTextStream& erros)
{
    ConfiguracaoSefaz cfg;
    QString erro;
    // The certificate is needed both to emit and to connect, so a failure to load it is an access
    // error before anything else runs.
    if (!leConfiguracaoSefaz(p.ini, &cfg, &erro)) {
        erros << "Certificado: " << erro << '\n';
        return CteAcesso;
    }
    UltimoCte u = ultimoCte(db, id);
    // An idCte of 0 means no CT-e exists yet, and a rejected one is replaced by a fresh emission.
    if (u.idCte == 0 || u.situacao == QLatin1String(situacao_cte::Rejeitado)) {
        const ResultadoEmissao r = emiteDoComando(db, id, cfg.certificado, erros);
        if (!r.ok)
            return CteRecusado;
        // Reading again makes the newly emitted CT-e the one that is sent.
        u = ultimoCte(db, id);
    }
    AcoesCte acoes(db, cfg);
    const ResultadoSefaz r = acoes.enviar(u.idCte);
    mostra(r, out, erros);
    return saidaDe(r);
}

int conversaSefaz(QSqlDatabase db, const Pedido& p, QTextStream& out, QTextStream& erros)
{
    ConfiguracaoSefaz cfg;
    QString erro;
    if (!leConfiguracaoSefaz(p.ini, &cfg, &erro)) {
        erros << "Certificado: " << erro << '\n';
        return CteAcesso;
    }
    AcoesCte acoes(db, cfg);
    const ResultadoSefaz r = p.acao == QLatin1String("status") ? acoes.statusServico(p.contingencia)
                                                                : acoes.consultarChave(p.chave);
    mostra(r, out, erros);
    // For a key query, any non-zero cStat is an answer from the SEFAZ, so the command succeeds
    // even when r.ok is false.
    if (p.acao == QLatin1String("consultar") && r.cStat != 0)
        return CteOk;
    return saidaDe(r);
}

} // namespace

int comandoCte(const QStringList& argumentos)
{
    QTextStream out(stdout);
    QTextStream erros(stderr);
    Pedido p;
    // Parse errors exit with CteUso before any file or database is touched.
    if (!lePedido(argumentos, &p, erros))
        return CteUso;
    if (!QFileInfo::exists(p.ini)) {
        erros << "Arquivo de configuração não encontrado: " << p.ini << '\n';
        return CteAcesso;
    }
    TDados dados;
    defineDados(&dados);
    dados.caminhoConfiguracao = p.ini;
    dados.configura(leConfiguracao(p.ini));
    // Starts as CteAcesso so that a failed connection exits with 3.
    int saida = CteAcesso;
    if (!dados.conecta()) {
        erros << "Erro ao Inicializar Sistema! " << dados.ultimoErro() << '\n';
    } else {
        TDados2 dados2(dados);
        defineDados2(&dados2);
        saida = confereAcesso(dados2, p, erros);
        const bool porConhecimento = p.acao == QLatin1String("xml") || p.acao == QLatin1String("enviar");
        // Only xml and enviar look up the conhecimento. id stays 0 for the other actions and when
        // access was denied.
        const int id = saida == CteOk && porConhecimento ? idConhecimento(dados.Conexao(), p, erros) : 0;
        if (saida == CteOk && porConhecimento && id == 0)
            saida = CteRecusado;
        else if (saida == CteOk && p.acao == QLatin1String("xml"))
            saida = gravaXml(dados.Conexao(), id, p, erros);
        else if (saida == CteOk && p.acao == QLatin1String("enviar"))
            saida = enviaConhecimento(dados.Conexao(), id, p, out, erros);
        else if (saida == CteOk)
            saida = conversaSefaz(dados.Conexao(), p, out, erros);
        // Both are reset to nullptr, in reverse order of setup, before dados2 and dados leave
        // scope.
        defineDados2(nullptr);
    }
    defineDados(nullptr);
    return saida;
}

} // namespace fiscal
