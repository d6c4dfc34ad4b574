// bench_backup [--escala 1.0] [--banco NOME] [--vezes 3]
// Cópia de segurança e restauração da massa gerada (200.000 viagens,
// 100.000 conhecimentos) contra o mariadb-dump e o cliente mariadb sozinhos
// sobre os mesmos dados: o dump para um arquivo .sql e a carga dele num banco
// novo. A cópia do programa ainda compacta, faz o manifesto e roda a rotação;
// a restauração ainda confere tudo contra o manifesto. Cada medida começa com o
// servidor assentado, e a ordem dos dois alterna entre as rodadas.
#include "bench/MassaBench.h"
#include "core/CopiaSeguranca.h"
#include "tests/BancoTeste.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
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

// Espera o servidor gravar no disco as páginas sujas da medida anterior (até
// 60 s): sem isso, quem mede depois de uma carga paga a gravação dela.
void esperaServidorAssentar(QSqlDatabase db)
{
    QElapsedTimer t;
    t.start();
    QSqlQuery q(db);
    q.exec(QStringLiteral("SET GLOBAL innodb_max_dirty_pages_pct = 0"));
    while (t.elapsed() < 60000) {
        if (!q.exec(QStringLiteral("SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS "
                                   "WHERE VARIABLE_NAME = 'INNODB_BUFFER_POOL_PAGES_DIRTY'"))
            || !q.next() || q.value(0).toLongLong() < 500)
            break;
        QThread::msleep(500);
    }
    q.exec(QStringLiteral("SET GLOBAL innodb_max_dirty_pages_pct = DEFAULT"));
}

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
    QSqlDatabase db = BancoTeste::conecta(banco, QStringLiteral("bench_backup"));
    QString copiaFeita;
    const QString ref = destinos + QStringLiteral("_ref");
    const QString nosso = destinos + QStringLiteral("_rest");
    auto mede = [&](double* melhorTempo, const std::function<bool()>& passo) {
        esperaServidorAssentar(db);
        QElapsedTimer t;
        t.start();
        if (!passo())
            return false;
        *melhorTempo = melhor(*melhorTempo, t.nsecsElapsed() / 1e9);
        return true;
    };
    auto dumpSozinho = [&] {
        const bool ok = ferramenta(QStringLiteral("mariadb-dump"),
                                   {QStringLiteral("--single-transaction"), QStringLiteral("--quick"),
                                    QStringLiteral("--triggers"), QStringLiteral("--routines"), QStringLiteral("--events"),
                                    QStringLiteral("--hex-blob"), banco},
                                   {}, sql);
        tamanhoSql = QFileInfo(sql).size();
        return ok;
    };
    int rodada = 0;
    auto copiaNossa = [&] {
        if (!copiaFeita.isEmpty()) {  // a anterior sai: os nomes vão ao segundo
            QFile::remove(copiaFeita);
            QFile::remove(copia::caminhoManifesto(copiaFeita));
            QThread::sleep(1);
        }
        const ResultadoCopia c = copia::fazBackup(contaBench(), banco, pasta.path(), {rodada + 1, 0});
        if (!c.ok)
            o << c.mensagem << '\n';
        copiaFeita = c.arquivo;
        tamanhoNosso = c.manifesto.tamanho;
        return c.ok;
    };
    auto cargaSozinha = [&] {
        BancoTeste::apagaBanco(ref);
        return ferramenta(QStringLiteral("mariadb"), {QStringLiteral("-e"), QStringLiteral("CREATE DATABASE `%1`").arg(ref)},
                          {}, {})
               && ferramenta(QStringLiteral("mariadb"), {ref}, sql, {});
    };
    auto restauracaoNossa = [&] {
        BancoTeste::apagaBanco(nosso);
        const ResultadoCopia volta = copia::restaura(contaBench(), copiaFeita, nosso, false);
        if (!volta.ok)
            o << volta.mensagem << '\n';
        return volta.ok;
    };
    // A ordem alterna a cada rodada: nenhum dos dois mede sempre depois do outro.
    for (rodada = 0; rodada < vezes; ++rodada) {
        const bool nossoPrimeiro = rodada % 2 == 1;
        bool ok = nossoPrimeiro ? mede(&dumpNosso, copiaNossa) && mede(&dumpRef, dumpSozinho)
                                : mede(&dumpRef, dumpSozinho) && mede(&dumpNosso, copiaNossa);
        ok = ok
             && (nossoPrimeiro ? mede(&cargaNossa, restauracaoNossa) && mede(&cargaRef, cargaSozinha)
                               : mede(&cargaRef, cargaSozinha) && mede(&cargaNossa, restauracaoNossa));
        BancoTeste::apagaBanco(ref);
        BancoTeste::apagaBanco(nosso);
        if (!ok)
            return 1;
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
