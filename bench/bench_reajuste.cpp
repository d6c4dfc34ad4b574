// Reprecificação das rotas de uma tabela (5.000 rotas) contra o cliente
// `mariadb` mandando os mesmos 5.000 UPDATE de uma linha, na mesma execução.
#include "bench/BancoBench.h"
#include "core/DadosTabelas.h"
#include "core/Funcoes.h"
#include "ui/Progresso.h"
#include "registers/ReajusteTabelas.h"
#include "tests/BancoTeste.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTemporaryFile>
#include <QTextStream>
#include <cstdio>

namespace {
// There is one price table, kRotas routes, and kRodadas timed rounds for each side.
constexpr int kRotas = 5000;
constexpr int kRodadas = 3;

bool populaBanco(TDados& dados)
{
    QSqlQuery q = dados.QManut();
    if (!executa(q, QStringLiteral("INSERT INTO tabelas (ID_TABELA, DESCRICAO) VALUES (1, 'Bench')")))
        return false;
    // Routes are inserted 1000 per INSERT statement, which makes 5 statements. The id <= kRotas
    // bound stops the last batch at the final route.
    for (int inicio = 1; inicio <= kRotas; inicio += 1000) {
        QStringList linhas;
        for (int id = inicio; id < inicio + 1000 && id <= kRotas; ++id)
            linhas << QStringLiteral("(%1, 1, 'Origem %1', 'Destino', %2, %3, 5.5)")
                          .arg(id)
                          .arg(50 + id % 900)
                          .arg(id % 7 == 0 ? 0 : 40 + id % 850);
        if (!executa(q, QStringLiteral("INSERT INTO rotas (ID_ROTA, ID_TABELA, ORIGEM, DESTINO, KM_TRANSPORTADOR, "
                                       "KM_MOTORISTA, PEDAGIO_SIMPLES) VALUES ")
                            + linhas.join(QLatin1Char(','))))
            return false;
    }
    return true;
}

// Taxas diferentes a cada rodada, para que toda rota mude de fato.
Precificacao::TaxasTabela taxasDaRodada(int rodada)
{
    Precificacao::TaxasTabela t;
    // Rates grow with both the round and the class index. Round 0, class 0 gives transp 1.10,
    // motor 0.9 and percentual 30.
    for (size_t i = 0; i < size_t(Precificacao::kClasses); ++i) {
        t.transp[i] = 1.10 + 0.013 * double(rodada) + 0.1 * double(i);
        t.motor[i] = 0.9 + 0.011 * double(rodada) + 0.07 * double(i);
        t.percentual[i] = 30 + double(i);
    }
    return t;
}

// Os mesmos UPDATE que a aplicação grava: os doze fretes e a data, por chave.
bool escreveUpdates(TDados& dados, const Precificacao::TaxasTabela& taxas, const QDate& hoje, QTemporaryFile& arquivo)
{
    QSqlQuery q = dados.QManut();
    // The kilometres are read back from the table, and the UPDATE values come from the same
    // Precificacao::calcula that the application uses.
    if (!executa(q, QStringLiteral("SELECT ID_ROTA, KM_TRANSPORTADOR, KM_MOTORISTA FROM rotas WHERE id_tabela=1")))
        return false;
    if (!arquivo.open())
        return false;
    QTextStream saida(&arquivo);
    while (q.next()) {
        const Precificacao::FretesRota f = Precificacao::calcula(taxas, q.value(1), q.value(2));
        QStringList sets;
        for (size_t i = 0; i < size_t(Precificacao::kClasses); ++i) {
            const auto& c = Precificacao::colunasClasses()[i];
            // A class with no computed freight is left out of the SET clause, so that column keeps
            // its current value.
            if (f.transp[i])
                sets << QStringLiteral("%1 = %2").arg(QLatin1String(c.freteTransp)).arg(*f.transp[i], 0, 'f', 2);
            if (f.motor[i])
                sets << QStringLiteral("%1 = %2").arg(QLatin1String(c.freteMotor)).arg(*f.motor[i], 0, 'f', 2);
        }
        sets << QStringLiteral("DATA_ALTERACAO = '%1'").arg(hoje.toString(Qt::ISODate));
        // Each route gets one UPDATE keyed by its ID, ended by ";\n".
        saida << "UPDATE rotas SET " << sets.join(QStringLiteral(", ")) << " WHERE ID_ROTA = " << q.value(0).toInt()
              << ";\n";
    }
    saida.flush();
    // The file is closed so the client can read all of it by name. The QTemporaryFile object keeps
    // the file on disk until it is destroyed.
    arquivo.close();
    return true;
}
}

int main(int argc, char** argv)
{
    // Keeps a platform the caller already chose; otherwise it uses offscreen.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    BancoBench bancoBench;
    QString erro;
    if (!bancoBench.prepara(QStringLiteral("bench_reajuste"), QString(), &erro)) {
        std::fprintf(stderr, "%s\n", qPrintable(erro));
        // Setup failures exit with 2 and measurement failures with 1.
        return 2;
    }
    const QString banco = bancoBench.nome();
    int saida = 0;
    {
        TDados dados;
        dados.configura(BancoTeste::configuracao(banco));
        if (!dados.conecta() || !populaBanco(dados))
            return 2;
        // Any refusal reported by a dataset is printed to stderr.
        ClientDataSet::defineRelatorGlobal([](const QString& m) { std::fprintf(stderr, "recusa: %s\n", qPrintable(m)); });
        // The status label is shown on screen, so the callback's per-route text changes and
        // repaints are part of the application's time.
        QLabel status(QStringLiteral("Status:"));
        status.resize(320, 24);
        status.show();
        ClientDataSet* rotas = dados.cd(QStringLiteral("Rota"));

        double melhorApp = -1, melhorCliente = -1;
        int gravadas = 0, mudancasStatus = 0;
        for (int rodada = 0; rodada < kRodadas; ++rodada) {
            // Each round uses a different date (Jan 1, 3, 5 of 2026), and the client uses the next
            // day, so DATA_ALTERACAO changes on every pass.
            const QDate dia = QDate(2026, 1, 1).addDays(rodada * 2);
            Progresso progresso;
            QElapsedTimer relogio;
            relogio.start();
            // The application uses even rate sets and the client uses odd ones, so each pass
            // changes every row compared with the previous pass. In round 1, for example, the
            // application uses set 2 and the client uses set 3.
            gravadas = Reajuste::reprecificaRotas(*rotas, 1, taxasDaRodada(2 * rodada), dia, [&](int id) {
                status.setText(QStringLiteral("Status: Atualizando ROTA ") + QString::number(id));
                ++mudancasStatus;
                progresso.repinta();
            });
            // The application time is read before the UPDATE file is written, and the timer is
            // restarted afterwards, so neither side pays for building the file.
            const double app = relogio.nsecsElapsed() / 1e9;

            QTemporaryFile arquivo;
            if (!escreveUpdates(dados, taxasDaRodada(2 * rodada + 1), dia.addDays(1), arquivo)) {
                saida = 1;
                break;
            }
            relogio.restart();
            if (!BancoTeste::aplicaArquivoSql(banco, arquivo.fileName(), &erro)) {
                std::fprintf(stderr, "mariadb: %s\n", qPrintable(erro));
                saida = 1;
                break;
            }
            const double cliente = relogio.nsecsElapsed() / 1e9;
            std::printf("rodada %d: aplicação %.3f s, cliente mariadb %.3f s\n", rodada + 1, app, cliente);
            // Each side keeps its fastest round.
            melhorApp = melhorApp < 0 ? app : std::min(melhorApp, app);
            melhorCliente = melhorCliente < 0 ? cliente : std::min(melhorCliente, cliente);
        }
        if (saida == 0) {
            // gravadas is the count from the last round.
            std::printf("rotas gravadas por rodada: %d de %d; linha de situação mudou %d vezes\n", gravadas, kRotas,
                        mudancasStatus);
            std::printf("reprecificação (aplicação): %.3f s\n", melhorApp);
            std::printf("mesmos UPDATE (cliente mariadb): %.3f s\n", melhorCliente);
            // The target is at most 1.5x; for example, 1.2 s against 0.9 s gives 1.33x. The target
            // is only printed and does not change the exit code.
            std::printf("razão: %.2fx (meta <= 1,5x)\n", melhorApp / melhorCliente);
        }
    }
    return saida;
}
