// Saldos diários de um caixa com 50.000 movimentos: um lançamento no meio da
// história (passada para a frente nos dias seguintes) e a reconstrução (F5),
// contra o cliente `mariadb` rodando os comandos equivalentes na mesma execução.
#include "bench/BancoBench.h"
#include "core/DadosTabelas.h"
#include "settlements/SaldosDiarios.h"
#include "tests/BancoTeste.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryFile>
#include <QTextStream>
#include <cstdio>

namespace {
// The movements go in as INSERT batches of 2000 rows, so 50,000 movements take 25 statements. Each
// row gets a random day among the kDias days that follow kInicio.
constexpr int kMovimentos = 50000;
constexpr int kDias = 2000;
// Every printed time is the best of this many rounds, so a slow first round does not decide the
// result.
constexpr int kRodadas = 3;
const QDate kInicio(2020, 1, 1);

// Creates cash register 1 and fills lcto_caixa for it. The fixed seed 42 makes every run produce
// the same dates, values and directions. It stops with false at the first failed statement, and
// any batches already inserted stay in the table.
bool populaBanco(TDados& dados)
{
    QSqlQuery q = dados.QManut();
    if (!executa(q, QStringLiteral("INSERT INTO caixas VALUES (1, 'CAIXA BENCH', 'D')")))
        return false;
    QRandomGenerator aleatorio(42);
    for (int inicio = 1; inicio <= kMovimentos; inicio += 2000) {
        QStringList linhas;
        // The inner bound also checks kMovimentos, so a total that is not a multiple of 2000 ends
        // with a shorter batch. Values run from 0.01 to 4999.99. About one row in three is an
        // Entrada and the rest are Saida.
        for (int id = inicio; id < inicio + 2000 && id <= kMovimentos; ++id)
            linhas << QStringLiteral("(%1, 1, '%2', %3, '%4', 'MOVIMENTO %1')")
                          .arg(id)
                          .arg(kInicio.addDays(aleatorio.bounded(kDias)).toString(Qt::ISODate))
                          .arg(aleatorio.bounded(1, 500000) / 100.0, 0, 'f', 2)
                          .arg(aleatorio.bounded(3) == 0 ? QStringLiteral("Entrada") : QStringLiteral("Saida"));
        if (!executa(q, QStringLiteral("INSERT INTO lcto_caixa (ID_LCTO_CAIXA, ID_CAIXA, DATA_MOV, VALOR, DEB_CRE, "
                                       "COMPLEMENTO) VALUES ")
                            + linhas.join(QLatin1Char(','))))
            return false;
    }
    return true;
}

double segundos(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e9; }

// Writes the script to a temporary file and times only BancoTeste::aplicaArquivoSql, not the file
// writing. On failure it prints the error and leaves *tempo unchanged.
bool rodaNoCliente(const QString& banco, const QString& sql, double* tempo)
{
    QTemporaryFile arquivo;
    if (!arquivo.open())
        return false;
    arquivo.write(sql.toUtf8());
    arquivo.close();
    QString erro;
    QElapsedTimer t;
    t.start();
    if (!BancoTeste::aplicaArquivoSql(banco, arquivo.fileName(), &erro)) {
        std::fprintf(stderr, "mariadb: %s\n", qPrintable(erro));
        return false;
    }
    *tempo = segundos(t);
    return true;
}

// Os comandos que a gravação manda ao servidor para um lançamento: travas,
// releitura, próximos códigos, o movimento e uma atualização por dia seguinte.
QString comandosDoLancamento(TDados& dados, int id, const QDate& dia, double valor)
{
    // The current balance rows are read outside any timing and turned into literal UPDATEs, so the
    // client replays plain statements without computing anything.
    QVector<saldos::LinhaSaldo> linhas;
    QString erro;
    saldos::leLinhas(dados.Conexao(), saldos::kCaixa, 1, false, &linhas, &erro);
    QString sql;
    QTextStream s(&sql);
    s << "SET TRANSACTION ISOLATION LEVEL REPEATABLE READ;\nSTART TRANSACTION;\n"
      << "SELECT ID_CAIXA FROM caixas WHERE ID_CAIXA = 1 FOR UPDATE;\n"
      << "SELECT ID_LCTO_CAIXA, DATA_MOV, DEB_CRE, VALOR FROM lcto_caixa WHERE 1 = 0;\n"
      << "SELECT ID_LCTO_CAIXA_SALDO, DATA, ENTRADA, SAIDA, SALDO FROM lcto_caixa_saldo WHERE ID_CAIXA = 1 "
         "ORDER BY DATA, ID_LCTO_CAIXA_SALDO FOR UPDATE;\n"
      << "SELECT MAX(ID_LCTO_CAIXA) AS total FROM lcto_caixa;\n";
    // Only days on or after dia get an UPDATE. Example with valor 5.0: the row for dia gets SAIDA
    // + 5, and that row and every later row get SALDO − 5, so the running balance moves down by
    // the same amount from that day on.
    for (const saldos::LinhaSaldo& l : std::as_const(linhas)) {
        if (l.data < dia)
            continue;
        const double saida = saldos::numero(l.saida) + (l.data == dia ? valor : 0);
        s << "UPDATE lcto_caixa_saldo SET ENTRADA = " << saldos::numero(l.entrada) << ", SAIDA = "
          << QString::number(saida, 'f', 4) << ", SALDO = " << QString::number(l.saldo - valor, 'f', 4)
          << " WHERE ID_LCTO_CAIXA_SALDO = " << l.id << ";\n";
    }
    s << "INSERT INTO lcto_caixa (ID_LCTO_CAIXA, ID_CAIXA, DATA_MOV, VALOR, DEB_CRE) VALUES (" << id << ", 1, '"
      << dia.toString(Qt::ISODate) << "', " << valor << ", 'Saida');\nCOMMIT;\n";
    return sql;
}

// A reconstrução no próprio servidor: apaga, soma por dia e grava o saldo
// acumulado numa instrução só.
QString comandosDaReconstrucao()
{
    // ROW_NUMBER over the days gives new ids after the largest id left once the DELETE has run.
    // SUM(e - s) OVER (ORDER BY d) turns the daily totals into the running balance in the same
    // statement.
    return QStringLiteral(
        "START TRANSACTION;\n"
        "SELECT ID_CAIXA FROM caixas WHERE ID_CAIXA = 1 FOR UPDATE;\n"
        "DELETE FROM lcto_caixa_saldo WHERE id_caixa = 1;\n"
        "INSERT INTO lcto_caixa_saldo (ID_LCTO_CAIXA_SALDO, ID_CAIXA, DATA, ENTRADA, SAIDA, SALDO)\n"
        "SELECT (SELECT COALESCE(MAX(ID_LCTO_CAIXA_SALDO), 0) FROM lcto_caixa_saldo) + ROW_NUMBER() OVER (ORDER BY d), 1, d,"
        " e, s, SUM(e - s) OVER (ORDER BY d) FROM (\n"
        "  SELECT data_mov AS d, SUM(CASE WHEN deb_cre = 'Entrada' THEN valor ELSE 0 END) AS e,\n"
        "         SUM(CASE WHEN deb_cre = 'Saida' THEN valor ELSE 0 END) AS s\n"
        "  FROM lcto_caixa WHERE id_caixa = 1 GROUP BY data_mov) t;\n"
        "COMMIT;\n");
}

// The ratio is app/cliente. For example, 0.600 s against 0.300 s prints 2.00x, which is exactly at
// the goal.
void imprime(const char* nome, double app, double cliente)
{
    std::printf("%s: aplicação %.3f s, cliente mariadb %.3f s, razão %.2fx (meta <= 2x)\n", nome, app, cliente,
                app / cliente);
}
}

// Exits with 2 when the database cannot be prepared, connected or filled, with 1 when a measured
// step fails, and with 0 after printing both comparisons.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    BancoBench bancoBench;
    QString erro;
    if (!bancoBench.prepara(QStringLiteral("bench_saldos"), QString(), &erro)) {
        std::fprintf(stderr, "%s\n", qPrintable(erro));
        return 2;
    }
    const QString banco = bancoBench.nome();
    TDados dados;
    dados.configura(BancoTeste::configuracao(banco));
    if (!dados.conecta() || !populaBanco(dados))
        return 2;
    // Sends errors that ClientDataSet instances report to stderr, since this program has no window
    // to show them.
    ClientDataSet::defineRelatorGlobal([](const QString& m) { std::fprintf(stderr, "recusa: %s\n", qPrintable(m)); });

    // Starting at 1e9 lets the first round's time always become the best.
    double melhorRecApp = 1e9, melhorRecCliente = 1e9, melhorLanApp = 1e9, melhorLanCliente = 1e9;
    int linhasDia = 0;
    ClientDataSet* mov = dados.cd(QStringLiteral("LctoCaixa"));
    // The parameter date is far past every generated movement, so open loads no rows and the
    // dataset only carries the new row to be saved.
    mov->setCommandText(QStringLiteral("select * from lcto_caixa where id_caixa=1 and data_mov>=:data1"));
    mov->setParam(QStringLiteral("data1"), QDate(2100, 1, 1));
    mov->open();
    for (int rodada = 0; rodada < kRodadas; ++rodada) {
        QElapsedTimer t;
        t.start();
        if (!saldos::reconstroiCaixa(dados.Conexao(), 1, {}, &erro)) {
            std::fprintf(stderr, "reconstrução: %s\n", qPrintable(erro));
            return 1;
        }
        melhorRecApp = std::min(melhorRecApp, segundos(t));
        double cliente = 0;
        if (!rodaNoCliente(banco, comandosDaReconstrucao(), &cliente))
            return 1;
        melhorRecCliente = std::min(melhorRecCliente, cliente);

        // Um lançamento no meio: metade dos dias vem depois dele.
        const QDate dia = kInicio.addDays(kDias / 2 + rodada);
        t.restart();
        mov->append();
        mov->setValue(QStringLiteral("DEB_CRE"), QStringLiteral("Saida"));
        mov->setValue(QStringLiteral("VALOR"), 12.34);
        mov->setValue(QStringLiteral("DATA_MOV"), dia);
        // Saves mov's pending row together with cash register 1's balances through the connection
        // named TDados::NomeConexao.
        saldos::GravacaoComSaldo gravacao(saldos::kCaixa, *mov, QLatin1String(TDados::NomeConexao), 1);
        if (!gravacao.grava(&erro)) {
            std::fprintf(stderr, "lançamento: %s\n", qPrintable(erro));
            return 1;
        }
        melhorLanApp = std::min(melhorLanApp, segundos(t));
        // The client replay uses a separate id for each round and the day after the application's
        // entry, so its INSERT does not collide with the row just saved.
        const QString sql = comandosDoLancamento(dados, 10000000 - rodada, dia.addDays(1), 5.0);
        // Counts the occurrences of the word UPDATE in the script. Only the last round's count is
        // printed, which is why the output marks it with ~.
        linhasDia = int(sql.count(QStringLiteral("UPDATE")));
        if (!rodaNoCliente(banco, sql, &cliente))
            return 1;
        melhorLanCliente = std::min(melhorLanCliente, cliente);
    }
    std::printf("movimentos: %d em %d dias; dias atualizados por lançamento: ~%d; melhor de %d\n", kMovimentos, kDias,
                linhasDia, kRodadas);
    imprime("lançamento no meio", melhorLanApp, melhorLanCliente);
    imprime("reconstrução (F5)", melhorRecApp, melhorRecCliente);
    return 0;
}
