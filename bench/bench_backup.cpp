// bench_backup [--escala 1.0] [--banco NOME] [--vezes 3]
// Cópia de segurança e restauração da massa gerada (200.000 viagens,
// 100.000 conhecimentos) contra o mariadb-dump e o cliente mariadb sozinhos
// sobre os mesmos dados: o dump para um arquivo .sql e a carga dele num banco
// novo. A cópia do programa ainda compacta, faz o manifesto e roda a rotação;
// a restauração ainda confere tudo contra o manifesto.
#include "bench/MassaBench.h"
#include "core/CopiaSeguranca.h"
#include "tests/BancoTeste.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

namespace {

ContaBanco contaBench() { return ContaBanco::de(BancoTeste::configuracao(QString())); }

// Ferramenta do servidor com a conta pelo ambiente (MYSQL_PWD), entrada e saída em arquivos.
bool ferramenta(const QString& programa, const QStringList& args, const QString& entrada, const QString& saida)
{
    QProcess p;
    QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
    amb.insert(QStringLiteral("MYSQL_PWD"), qEnvironmentVariable("RF_TEST_PASSWORD"));
    p.setProcessEnvironment(amb);
    if (!entrada.isEmpty())
        p.setStandardInputFile(entrada);
    if (!saida.isEmpty())
        p.setStandardOutputFile(saida);
    p.start(programa, QStringList{QStringLiteral("--no-defaults"), QStringLiteral("--protocol=TCP"),
                                  QStringLiteral("--host=") + qEnvironmentVariable("RF_TEST_HOST"),
                                  QStringLiteral("--port=") + qEnvironmentVariable("RF_TEST_PORT"),
                                  QStringLiteral("--user=") + qEnvironmentVariable("RF_TEST_USER")}
                          + args);
    p.waitForFinished(-1);
    if (p.exitCode() != 0)
        QTextStream(stderr) << programa << ": " << p.readAllStandardError() << '\n';
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

double melhor(double a, double b) { return a < 0 || (b >= 0 && b < a) ? b : a; }

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral("bench"));
    QCommandLineParser p;
    OpcoesMassa massa;
    massa.adiciona(p);
    p.addHelpOption();
    p.process(app);
    QTextStream o(stdout);
    MassaBench base;
    if (!base.prepara(massa, p, o, {}, true))
        return base.codigoSaida();
    const QString banco = base.banco();
    const int vezes = massa.rodadas(p);
    QTemporaryDir pasta;
    const QString sql = pasta.path() + QStringLiteral("/referencia.sql");
    const QString destinos = banco.left(40);
    double dumpRef = -1, dumpNosso = -1, cargaRef = -1, cargaNossa = -1;
    qint64 tamanhoSql = 0, tamanhoNosso = 0;
    for (int i = 0; i < vezes; ++i) {
        QElapsedTimer t;
        t.start();
        if (!ferramenta(QStringLiteral("mariadb-dump"),
                        {QStringLiteral("--single-transaction"), QStringLiteral("--quick"), QStringLiteral("--triggers"),
                         QStringLiteral("--routines"), QStringLiteral("--events"), QStringLiteral("--hex-blob"), banco},
                        {}, sql))
            return 1;
        dumpRef = melhor(dumpRef, t.nsecsElapsed() / 1e9);
        tamanhoSql = QFileInfo(sql).size();

        t.restart();
        const ResultadoCopia copia = copia::fazBackup(contaBench(), banco, pasta.path(), {i + 1, 0});
        if (!copia.ok) {
            o << copia.mensagem << '\n';
            return 1;
        }
        dumpNosso = melhor(dumpNosso, t.nsecsElapsed() / 1e9);
        tamanhoNosso = copia.manifesto.tamanho;

        const QString ref = destinos + QStringLiteral("_ref");
        BancoTeste::apagaBanco(ref);
        t.restart();
        if (!ferramenta(QStringLiteral("mariadb"), {QStringLiteral("-e"), QStringLiteral("CREATE DATABASE `%1`").arg(ref)},
                        {}, {})
            || !ferramenta(QStringLiteral("mariadb"), {ref}, sql, {}))
            return 1;
        cargaRef = melhor(cargaRef, t.nsecsElapsed() / 1e9);
        BancoTeste::apagaBanco(ref);

        const QString nosso = destinos + QStringLiteral("_rest");
        BancoTeste::apagaBanco(nosso);
        t.restart();
        const ResultadoCopia volta = copia::restaura(contaBench(), copia.arquivo, nosso, false);
        if (!volta.ok) {
            o << volta.mensagem << '\n';
            return 1;
        }
        cargaNossa = melhor(cargaNossa, t.nsecsElapsed() / 1e9);
        BancoTeste::apagaBanco(nosso);
        QThread::sleep(1);  // nomes das cópias vão ao segundo
    }
    auto linha = [&o](const char* nome, double nosso, double ref) {
        o << QStringLiteral("%1  programa %2 s  sozinho %3 s  razão %4\n")
                 .arg(QString::fromUtf8(nome).leftJustified(12))
                 .arg(nosso, 0, 'f', 2)
                 .arg(ref, 0, 'f', 2)
                 .arg(nosso / ref, 0, 'f', 2);
    };
    o << "Dump: " << tamanhoSql / 1024 / 1024 << " MiB em SQL; cópia compactada " << tamanhoNosso / 1024 / 1024
      << " MiB\n";
    linha("Cópia", dumpNosso, dumpRef);
    linha("Restauração", cargaNossa, cargaRef);
    return 0;
}
