#include "fiscal/ComandoDacte.h"

#include "fiscal/LeiauteDacte.h"
#include "reports/engine/PintorPagina.h"
#include "reports/engine/PreviaRelatorio.h"

#include <QFile>
#include <QTextStream>

namespace dacte {

namespace {

struct Pedido {
    QString chave, xml, pdf;
    bool previa = false;
};

bool lePedido(const QStringList& args, Pedido* p, QString* erro)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool temValor = i + 1 < args.size();
        if ((a == QLatin1String("--xml") || a == QLatin1String("--pdf")) && !temValor) {
            *erro = QStringLiteral("%1 precisa de um arquivo.").arg(a);
            return false;
        }
        if (a == QLatin1String("--xml"))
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
    if (p->chave.isEmpty() == p->xml.isEmpty()) {
        *erro = QStringLiteral("Informe a chave de acesso do CT-e ou --xml ARQUIVO (um dos dois).");
        return false;
    }
    if (!p->chave.isEmpty() && (p->chave.size() != 44 || !p->chave.at(0).isDigit())) {
        *erro = QStringLiteral("Chave de acesso inválida: \"%1\" (44 caracteres).").arg(p->chave);
        return false;
    }
    if (p->pdf.isEmpty() == !p->previa) {
        *erro = QStringLiteral("Informe o destino: --pdf ARQUIVO ou --previa (um dos dois).");
        return false;
    }
    return true;
}

bool montaDoXml(const QByteArray& xml, rel::Documento* doc, QString* erro)
{
    DadosDacte dados;
    return leDacte(xml, &dados, erro) && montaDacte(dados, doc, erro);
}

const char* const uso = "uso: rodafrete cte dacte (CHAVE | --xml ARQUIVO) (--pdf ARQUIVO | --previa)\n";

} // namespace

bool precisaJanela(int argc, char** argv)
{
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
    QByteArray xml;
    if (!pedido.xml.isEmpty()) {
        QFile arquivo(pedido.xml);
        if (!arquivo.open(QIODevice::ReadOnly)) {
            erros << "Não foi possível ler " << pedido.xml << ": " << arquivo.errorString() << '\n';
            return Falhou;
        }
        xml = arquivo.readAll();
    } else {
        erros << "A leitura do CT-e pela chave ainda não está disponível; use --xml ARQUIVO.\n";
        return Falhou;
    }
    rel::Documento doc;
    if (!montaDoXml(xml, &doc, &erro)) {
        erros << erro << '\n';
        return Falhou;
    }
    if (pedido.previa) {
        rel::PreviaRelatorio::mostra(doc);
        return Ok;
    }
    if (!rel::gravaPdf(doc, pedido.pdf, &erro)) {
        erros << erro << '\n';
        return Falhou;
    }
    saida << pedido.pdf << ": " << doc.paginas.size() << " página(s)\n";
    return Ok;
}

int principal(const QStringList& argumentos)
{
    QTextStream saida(stdout);
    QTextStream erros(stderr);
    return executa(argumentos, saida, erros);
}

bool mostraPrevia(const QByteArray& xml, QWidget* parent, QString* erro)
{
    rel::Documento doc;
    if (!montaDoXml(xml, &doc, erro))
        return false;
    rel::PreviaRelatorio::mostra(doc, parent);
    return true;
}

} // namespace dacte
