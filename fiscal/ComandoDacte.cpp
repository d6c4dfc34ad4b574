/*
 * Produces the DACTE from the command line and for the window's preview. principal decides whether
 * a database connection is needed. With --xml the file is read directly; otherwise
 * linhacomando::comConexao opens the .ini's database and calls executa, which checks the user and
 * then fetches the stored CT-e by key. Either way the data pass through leDacte or
 * leDacteGuardado. montaDacte then lays out a rel::Documento, which is either shown as a preview
 * or written as a PDF.
 */
#include "fiscal/ComandoDacte.h"

#include "core/DadosTabelas.h"
#include "fiscal/DacteGuardado.h"
#include "fiscal/LeiauteDacte.h"
#include "reports/RelatorioLinhaComando.h"
#include "reports/engine/PintorPagina.h"
#include "reports/engine/PreviaRelatorio.h"

#include <QFile>
#include <QTextStream>

namespace dacte {

namespace {

struct Pedido {
    QString chave, xml, pdf, usuario;
    bool previa = false;
};

bool lePedido(const QStringList& args, Pedido* p, QString* erro)
{
    // Value options consume the next argument. The first bare argument is taken as the key, and
    // any later bare argument is rejected.
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool temValor = i + 1 < args.size();
        const bool pedeValor = a == QLatin1String("--xml") || a == QLatin1String("--pdf")
            || a == QLatin1String("--usuario") || a == QLatin1String("--ini");
        if (pedeValor && !temValor) {
            *erro = QStringLiteral("%1 precisa de um valor.").arg(a);
            return false;
        }
        // --ini and its value are skipped here because the connection step has already used them.
        if (a == QLatin1String("--ini"))
            ++i; // já usado na conexão
        else if (a == QLatin1String("--usuario"))
            p->usuario = args[++i];
        else if (a == QLatin1String("--xml"))
            p->xml = args[++i];
        else if (a == QLatin1String("--pdf"))
            p->pdf = args[++i];
        else if (a == QLatin1String("--previa"))
            p->previa = true;
        else if (!a.startsWith(QLatin1String("--")) && p->chave.isEmpty())
            p->chave = a;
        else {
            *erro = QStringLiteral("Argumento desconhecido: %1").arg(a);
            return false;
        }
    }
    // This is true when both the key and --xml were given, or neither.
    if (p->chave.isEmpty() == p->xml.isEmpty()) {
        *erro = QStringLiteral("Informe a chave de acesso do CT-e ou --xml ARQUIVO (um dos dois).");
        return false;
    }
    // Only the length of 44 and a leading digit are checked here.
    if (!p->chave.isEmpty() && (p->chave.size() != 44 || !p->chave.at(0).isDigit())) {
        *erro = QStringLiteral("Chave de acesso inválida: \"%1\" (44 caracteres).").arg(p->chave);
        return false;
    }
    // Fails when there is no destination (empty pdf and no --previa) and when there are both (a
    // pdf given along with --previa).
    if (p->pdf.isEmpty() == !p->previa) {
        *erro = QStringLiteral("Informe o destino: --pdf ARQUIVO ou --previa (um dos dois).");
        return false;
    }
    return true;
}

bool montaDoXml(const QByteArray& xml, rel::Documento* doc, QString* erro)
{
    DadosDacte dados;
    // montaDacte runs only if leDacte succeeded.
    return leDacte(xml, &dados, erro) && montaDacte(dados, doc, erro);
}

const char* const uso = "uso: rodafrete cte dacte (CHAVE --usuario NOME | --xml ARQUIVO) (--pdf ARQUIVO | --previa)\n"
                        "     (a senha do usuário vai na variável de ambiente RODAFRETE_SENHA)\n";

// Dados do CT-e guardado: o mesmo login e a mesma permissão da tela de conhecimentos.
int leGuardado(const Pedido& pedido, DadosDacte* dados, QTextStream& erros)
{
    // The permission is that of the TFConhecimento screen, and any refusal becomes Acesso.
    if (const int r = linhacomando::confereAcesso(pedido.usuario, QStringLiteral("TFConhecimento"), erros);
        r != linhacomando::Ok)
        return Acesso;
    QString erro;
    // A stored CT-e that cannot be found or read gives Falhou, with its message.
    if (!leDacteGuardado(Dados()->Conexao(), pedido.chave, dados, &erro)) {
        erros << erro << '\n';
        return Falhou;
    }
    return Ok;
}

} // namespace

bool precisaJanela(int argc, char** argv)
{
    // Scans the raw argv from index 1, so the caller can decide on a window before any parsing. A
    // --previa anywhere counts.
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "--previa") == 0)
            return true;
    return false;
}

int executa(const QStringList& argumentos, QTextStream& saida, QTextStream& erros)
{
    Pedido pedido;
    QString erro;
    if (!lePedido(argumentos, &pedido, &erro)) {
        erros << erro << '\n' << uso;
        return Uso;
    }
    DadosDacte dados;
    // A --xml file is read with no login. A key goes through leGuardado, which checks access
    // first.
    if (!pedido.xml.isEmpty()) {
        QFile arquivo(pedido.xml);
        if (!arquivo.open(QIODevice::ReadOnly)) {
            erros << "Não foi possível ler " << pedido.xml << ": " << arquivo.errorString() << '\n';
            return Falhou;
        }
        if (!leDacte(arquivo.readAll(), &dados, &erro)) {
            erros << erro << '\n';
            return Falhou;
        }
    } else if (const int r = leGuardado(pedido, &dados, erros); r != Ok) {
        return r;
    }
    rel::Documento doc;
    if (!montaDacte(dados, &doc, &erro)) {
        erros << erro << '\n';
        return Falhou;
    }
    // lePedido already ensured that exactly one of preview and PDF was requested.
    if (pedido.previa) {
        rel::PreviaRelatorio::mostra(doc);
        return Ok;
    }
    if (!rel::gravaPdf(doc, pedido.pdf, &erro)) {
        erros << erro << '\n';
        return Falhou;
    }
    // On success, the PDF path and its page count go to standard output.
    saida << pedido.pdf << ": " << doc.paginas.size() << " página(s)\n";
    return Ok;
}

int principal(const QStringList& argumentos)
{
    // pelo arquivo não há banco nem login; pela chave, o banco do .ini
    if (argumentos.contains(QStringLiteral("--xml")) || argumentos.isEmpty()) {
        QTextStream saida(stdout);
        QTextStream erros(stderr);
        return executa(argumentos, saida, erros);
    }
    return linhacomando::comConexao(argumentos, executa);
}

bool mostraPrevia(const QByteArray& xml, QWidget* parent, QString* erro)
{
    rel::Documento doc;
    // Used by the window: only the XML path, with no login, and the preview is parented to the
    // caller's widget.
    if (!montaDoXml(xml, &doc, erro))
        return false;
    rel::PreviaRelatorio::mostra(doc, parent);
    return true;
}

} // namespace dacte
