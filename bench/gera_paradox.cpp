// Grava uma pasta de tabelas Paradox de exemplo para "rodafrete importar".
#include "bench/GeradorParadox.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <cstdio>

// Anything other than exactly one PASTA argument shows the help and exits with 2. mkpath creates
// any missing parent folders and also succeeds when the folder already exists. The callback prints
// each table's row count to stderr. A failed generation prints erro and exits with 1.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Tabelas Paradox de exemplo para a importação."));
    p.addHelpOption();
    const QCommandLineOption escala(QStringLiteral("escala"), QStringLiteral("Volumes (padrão 0.01)."),
                                    QStringLiteral("fator"), QStringLiteral("0.01"));
    p.addOption(escala);
    p.addPositionalArgument(QStringLiteral("PASTA"), QStringLiteral("Pasta a criar ou completar."));
    p.process(app);
    if (p.positionalArguments().size() != 1)
        p.showHelp(2);
    const QString pasta = p.positionalArguments().first();
    QDir().mkpath(pasta);
    LinhasParadox linhas;
    QString erro;
    if (!geraPastaParadox(pasta, p.value(escala).toDouble(), &linhas, &erro,
                          [](const QString& a, int n) { std::fprintf(stderr, "%s: %d linhas\n", qPrintable(a), n); })) {
        std::fprintf(stderr, "%s\n", qPrintable(erro));
        return 1;
    }
    return 0;
}
