// Importação das tabelas Paradox antigas ("TUDO") contra LOAD DATA das mesmas
// linhas nas mesmas tabelas, pelo cliente mariadb, na mesma execução.
#include "core/DadosTabelas.h"
#include "bench/BancoBench.h"
#include "bench/GeradorParadox.h"
#include "bench/Medicao.h"
#include "legacy_import/MotorImportacao.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>

namespace {
// Turns one column value into a field of the default tab-separated LOAD DATA format. Null becomes
// \N, doubles keep 17 significant digits so they reload with the same value, dates use ISO form,
// datetimes use "yyyy-MM-dd hh:mm:ss", and all other values go out as escaped text.
QString campoTsv(const QVariant& v)
{
    if (v.isNull())
        return QStringLiteral("\\N");
    switch (v.typeId()) {
    case QMetaType::Double:
        return QString::number(v.toDouble(), 'g', 17);
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    default: {
        QString s = v.toString();
        // The backslash has to be escaped first. If it came after the other replacements, the
        // backslash that they insert would be doubled too: a tab would come out as "\\t" rather
        // than "\t".
        s.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        s.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
        s.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
        s.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
        return s;
    }
    }
}

// Exporta a tabela importada para o LOAD DATA de referência; devolve o comando.
QString exporta(const QSqlDatabase& db, const QString& tabela, const QString& arquivo, int* linhas)
{
    QSqlQuery q(db);
    // With forward-only reading the driver can stream the rows without keeping them for backward
    // scrolling.
    q.setForwardOnly(true);
    q.exec(QStringLiteral("SELECT * FROM ") + tabela);
    QFile f(arquivo);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QTextStream s(&f);
    s.setEncoding(QStringConverter::Utf8);
    QStringList colunas;
    // Column names are taken from the result record, so the LOAD DATA column list has the same
    // order as the fields written on each line.
    for (int i = 0; i < q.record().count(); ++i)
        colunas << q.record().fieldName(i);
    *linhas = 0;
    while (q.next()) {
        for (int i = 0; i < colunas.size(); ++i)
            s << (i ? "\t" : "") << campoTsv(q.value(i));
        s << '\n';
        ++*linhas;
    }
    // Each command empties its table before reloading it, so repeated client rounds leave the
    // exported row count in place instead of adding to it. The .tsv file must still exist when the
    // client runs the command.
    return QStringLiteral("DELETE FROM %1; LOAD DATA LOCAL INFILE '%2' INTO TABLE %1 CHARACTER SET utf8mb4 (%3);")
        .arg(tabela, arquivo, colunas.join(QLatin1Char(',')));
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    OpcoesMassa opcoes;
    opcoes.adiciona(p);
    p.addHelpOption();
    p.process(app);
    const double escala = p.value(opcoes.escala).toDouble();
    const int vezes = opcoes.rodadas(p);

    QString erro;
    BancoBench banco;
    if (!banco.prepara(QStringLiteral("bench_importacao"), p.value(opcoes.banco), &erro)) {
        std::fprintf(stderr, "%s\n", qPrintable(erro));
        return 1;
    }
    // This one temporary directory holds both the generated Paradox tables and the .tsv exports.
    // It lasts until main returns, which is after the client has loaded the files.
    QTemporaryDir pasta;
    QElapsedTimer relogio;
    relogio.start();
    LinhasParadox geradas;
    if (!geraPastaParadox(pasta.path(), escala, &geradas, &erro)) {
        std::fprintf(stderr, "%s\n", qPrintable(erro));
        return 1;
    }
    std::printf("Tabelas Paradox (escala %.2f): %d linhas em %.1f s\n", escala, geradas.total, relogio.elapsed() / 1000.0);

    TDados dados;
    dados.configura(BancoTeste::configuracao(banco.nome()));
    if (!dados.conecta()) {
        std::fprintf(stderr, "%s\n", qPrintable(dados.ultimoErro()));
        return 1;
    }
    int importadas = 0;
    QStringList tabelas;
    // melhorDe runs the import vezes times. The counters are reset inside the lambda, so they
    // describe the last round rather than a sum over rounds.
    const Medicao::Resultado importacao = Medicao::melhorDe(vezes, [&] {
        Importacao::Motor motor(dados, pasta.path());
        importadas = 0;
        tabelas.clear();
        for (const Importacao::Resumo& r : motor.importaTudo()) {
            // A table that stopped or rejected rows fails the whole measurement, because the
            // throughput comparison only makes sense when every row went in.
            if (r.parou || r.rejeitadas) {
                std::fprintf(stderr, "%s\n", qPrintable(r.texto()));
                return false;
            }
            importadas += r.importadas;
            // Only tables that received rows are exported and reloaded by the client.
            if (r.importadas)
                tabelas << r.tabela;
        }
        return true;
    });
    if (importacao.segundos < 0)
        return 1;

    QString sql;
    int exportadas = 0;
    // The export runs after the timed import, so its cost is not counted in either figure.
    for (const QString& t : tabelas) {
        int n = 0;
        sql += exporta(dados.Conexao(), t, pasta.filePath(t + QStringLiteral(".tsv")), &n);
        exportadas += n;
    }
    const Medicao::Servidor servidor = Medicao::Servidor::doAmbiente(banco.nome());
    const Medicao::Resultado carga =
        Medicao::clienteMariadb(servidor, sql, vezes, &erro, {QStringLiteral("--local-infile=1")});
    if (carga.segundos < 0) {
        std::fprintf(stderr, "LOAD DATA falhou: %s\n", qPrintable(erro));
        return 1;
    }
    QSqlQuery q = dados.QManut();
    int conferidas = 0;
    // The counts are taken after the last client round. Because every command deletes before
    // loading, the total should equal exportadas.
    for (const QString& t : tabelas)
        if (q.exec(QStringLiteral("SELECT COUNT(*) FROM ") + t) && q.next())
            conferidas += q.value(0).toInt();

    // Rows per second. For example, 100000 rows in 2 s gives 50000 rows/s.
    const double porSegImportacao = importadas / importacao.segundos;
    const double porSegCarga = exportadas / carga.segundos;
    std::printf("Importação TUDO:  %d linhas em %s s = %.0f linhas/s (CPU %s s, memória +%s MB)\n", importadas,
                qPrintable(Medicao::formataSegundos(importacao.segundos)), porSegImportacao,
                qPrintable(Medicao::formataSegundos(importacao.cpuSegundos)), qPrintable(Medicao::formataMb(importacao.memoriaKb)));
    std::printf("LOAD DATA:        %d linhas em %s s = %.0f linhas/s (conferidas %d)\n", exportadas,
                qPrintable(Medicao::formataSegundos(carga.segundos)), porSegCarga, conferidas);
    // A ratio of at least 0.5 means the import reaches half the LOAD DATA throughput. For example,
    // 50000 against 80000 rows/s gives 0.63.
    std::printf("Razão (importação / LOAD DATA, vazão): %.2f  (meta >= 0,5)\n", porSegImportacao / porSegCarga);
    // Only a row-count mismatch makes the exit code nonzero. The ratio target is printed but not
    // checked.
    return conferidas == exportadas ? 0 : 1;
}
