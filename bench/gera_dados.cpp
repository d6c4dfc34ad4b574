// gera_dados --banco NOME [--escala 1.0] [--limpa]
// Preenche um banco já criado (esquema aplicado) com a massa determinística.
// Servidor: --host/--porta/--usuario ou RF_TEST_HOST/RF_TEST_PORT/RF_TEST_USER;
// senha só por RF_TEST_PASSWORD (fora da linha de comando).
#include "bench/GeradorDados.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QTextStream>

// Exits with 2 for a missing --banco or a bad --escala, with 1 when the connection or the
// generation fails, and with 0 after printing the total time and the date range of the trips.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Gera a massa de dados de benchmark num banco com o esquema aplicado."));
    p.addHelpOption();
    const QCommandLineOption banco(QStringLiteral("banco"), QStringLiteral("Banco de destino."), QStringLiteral("nome"));
    const QCommandLineOption escala(QStringLiteral("escala"), QStringLiteral("Multiplica os volumes (padrão 1.0)."),
                                    QStringLiteral("fator"), QStringLiteral("1.0"));
    const QCommandLineOption host(QStringLiteral("host"), QStringLiteral("Servidor (padrão RF_TEST_HOST)."), QStringLiteral("host"),
                                  qEnvironmentVariable("RF_TEST_HOST", QStringLiteral("127.0.0.1")));
    const QCommandLineOption porta(QStringLiteral("porta"), QStringLiteral("Porta (padrão RF_TEST_PORT)."), QStringLiteral("porta"),
                                   qEnvironmentVariable("RF_TEST_PORT", QStringLiteral("3306")));
    const QCommandLineOption usuario(QStringLiteral("usuario"), QStringLiteral("Usuário (padrão RF_TEST_USER)."), QStringLiteral("usuario"),
                                     qEnvironmentVariable("RF_TEST_USER", QStringLiteral("root")));
    const QCommandLineOption limpa(QStringLiteral("limpa"), QStringLiteral("Apaga antes as linhas das tabelas geradas."));
    p.addOptions({banco, escala, host, porta, usuario, limpa});
    p.process(app);

    QTextStream out(stdout), err(stderr);
    if (!p.isSet(banco)) {
        err << "Informe --banco NOME\n";
        return 2;
    }
    bool ok = false;
    OpcoesGerador op;
    // The scale must parse as a number and be positive. For example, "0", "-1" and "abc" all exit
    // with 2 before anything touches the server.
    op.escala = p.value(escala).toDouble(&ok);
    if (!ok || op.escala <= 0) {
        err << "Escala inválida: " << p.value(escala) << '\n';
        return 2;
    }
    op.limpaAntes = p.isSet(limpa);

    // A named connection ("gerador") is used, so the default connection of the process is not
    // replaced.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("gerador"));
    db.setHostName(p.value(host));
    db.setPort(p.value(porta).toInt());
    db.setUserName(p.value(usuario));
    // When RF_TEST_PASSWORD is not set, the password is empty.
    db.setPassword(qEnvironmentVariable("RF_TEST_PASSWORD"));
    db.setDatabaseName(p.value(banco));
    if (!db.open()) {
        err << "Não conectou: " << db.lastError().text() << '\n';
        return 1;
    }
    QElapsedTimer relogio;
    relogio.start();
    GeradorDados gerador(db, op);
    // Called as each table finishes. The table name is left-aligned in 20 columns and the row
    // count right-aligned in 8. The flush makes progress appear during a long run rather than at
    // the end.
    gerador.aoConcluirTabela = [&](const QString& tabela, int linhas) {
        out << QStringLiteral("%1 %2 linhas  (%3 s)\n").arg(tabela, -20).arg(linhas, 8).arg(relogio.elapsed() / 1000.0, 0, 'f', 1);
        out.flush();
    };
    if (!gerador.gera()) {
        err << "Falhou: " << gerador.ultimoErro() << '\n';
        return 1;
    }
    out << "Massa gerada em " << QString::number(relogio.elapsed() / 1000.0, 'f', 1) << " s; viagens de "
        << gerador.dataInicial().toString(QStringLiteral("dd/MM/yyyy")) << " a "
        << gerador.dataFinal().toString(QStringLiteral("dd/MM/yyyy")) << '\n';
    return 0;
}
