// Cadastro de clientes com 10.000 clientes: abertura da tela e uma tecla da
// consulta incremental contra o cliente `mariadb` rodando a mesma consulta na
// mesma execução; e o lote de cidades (F5) sobre 2.000 clientes sem cidade,
// em linhas por segundo.
#include "bench/BancoBench.h"
#include "core/DadosTabelas.h"
#include "ui/TelaConfirmacao.h"
#include "bench/Medicao.h"
#include "registers/TelaClientes.h"
#include "tests/BancoTeste.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSqlError>
#include <QTableView>
#include <QTemporaryFile>
#include <QTextStream>
#include <QtTest>
#include <cstdio>

namespace {
// Fills a fresh database with generated clients, then times three things against the mariadb
// command-line client run in the same process: opening the client register screen, one keystroke
// of its incremental search, and the city batch. Each timing keeps the best of kVezes runs through
// melhor, which treats -1 as "nothing measured yet". The batch needs a fixed order: bk_cidades is
// copied from the clients without ID_CIDADE before the screen runs atualizaCidades, and
// preparaLoteCliente then reads that copy to write the client's script and to put those clients
// back as they were, so the client replays the same work from the same state. The exit code is 2
// when setup fails and 1 when a client run fails or the batch links a count other than kSemCidade.
constexpr int kClientes = 10000;
// Must equal the number of ids that populaBanco leaves without a city, which is every multiple of
// 5 up to kClientes (10000 / 5 = 2000); main fails the run when the batch links any other count.
constexpr int kSemCidade = 2000;
constexpr int kVezes = 5;

// "PORTO ALEGRE" -> "Porto Alegre": como os clientes antigos vinham digitados.
QString comoDigitado(const QString& nome)
{
    // Splits on single spaces, so doubled spaces give empty pieces; those are skipped when
    // capitalising but kept, and join restores the original spacing.
    QStringList partes = nome.toLower().split(QLatin1Char(' '));
    for (QString& p : partes)
        if (!p.isEmpty())
            p[0] = p[0].toUpper();
    return partes.join(QLatin1Char(' '));
}

// 10.000 clientes; os 2.000 primeiros (um a cada cinco) sem ID_CIDADE.
bool populaBanco(TDados& dados)
{
    QSqlQuery q = dados.QManut();
    // Every client copies its city from the cidade table, so an empty table fails the whole fill
    // instead of inserting clients with no city.
    if (!executa(q, QStringLiteral("SELECT ID_CIDADE, DESCRICAO, UF FROM cidade ORDER BY ID_CIDADE")))
        return false;
    QVector<QStringList> cidades;
    while (q.next())
        cidades.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    if (cidades.isEmpty())
        return false;
    // Inserts 1000 clients per multi-row statement, 10 statements for 10000; the inner bound id <=
    // kClientes stops the last batch when kClientes is not a multiple of 1000.
    for (int inicio = 1; inicio <= kClientes; inicio += 1000) {
        QStringList linhas;
        for (int id = inicio; id < inicio + 1000 && id <= kClientes; ++id) {
            // Multiplying by 7919 spreads consecutive ids over the city list: with 500 cities, id
            // 1 takes index 7919 % 500 = 419 and id 2 takes 15838 % 500 = 338.
            const QStringList& c = cidades[(id * 7919) % cidades.size()];
            // Every fifth id (5, 10, ..., 10000) gets NULL in ID_CIDADE and its city name in mixed
            // case, so the batch has to find the cidade row by name and UF.
            const bool semCidade = id % 5 == 0;
            // The leading letter is 'A' + (id * 31) % 26; for id 1 that is 31 % 26 = 5, giving "F
            // TRANSPORTES 00001 LTDA". Spreading the letters puts the 'Z' names at the end of the
            // list ordered by razão, where the keystroke benchmark searches.
            const QString razao = QStringLiteral("%1 TRANSPORTES %2 LTDA")
                                      .arg(QChar(QLatin1Char('A' + (id * 31) % 26)))
                                      .arg(id, 5, 10, QLatin1Char('0'));
            // Values are written straight into the SQL text; only the city name has its single
            // quotes doubled, since the other pieces are digits or generated text. The phone ends
            // in id % 10000 padded to four digits (id 10000 gives 0000) and the CNPJ in id % 100
            // padded to two.
            linhas << QStringLiteral("(%1,'%2','Rua %1','%3','%4',%5,'(51)3333-%6','12.345.678/0001-%7','S','M')")
                          .arg(id)
                          .arg(razao)
                          .arg(QString(semCidade ? comoDigitado(c[1]) : c[1]).replace(QLatin1Char('\''), QStringLiteral("''")))
                          .arg(c[2])
                          .arg(semCidade ? QStringLiteral("NULL") : c[0])
                          .arg(id % 10000, 4, 10, QLatin1Char('0'))
                          .arg(id % 100, 2, 10, QLatin1Char('0'));
        }
        if (!executa(q, QStringLiteral("INSERT INTO clientes (ID_CLIENTE,RAZAO,ENDERECO,CIDADE,UF,ID_CIDADE,FONE,CNPJ,"
                                       "PEDAGIO,PERIODO) VALUES ")
                            + linhas.join(QLatin1Char(','))))
            return false;
    }
    return true;
}

double segundos(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e9; }

// Abre a tela (consulta da lista, grade pintada) e fecha; devolve o tempo da abertura.
double abreTela(ClientDataSet* clientes)
{
    clientes->close(); // a primeira exibição roda a consulta da lista
    QElapsedTimer t;
    t.start();
    auto* tela = new TCadClientes;
    tela->show();
    // processEvents lets the show finish, and the forced repaint draws the grid now, so the timed
    // span ends with the grid on screen.
    QApplication::processEvents();
    tela->grade()->viewport()->repaint();
    const double s = segundos(t);
    tela->close();
    // Runs the events left by close before returning, so that work does not fall inside the next
    // run's timing.
    QApplication::processEvents();
    return s;
}

// Uma tecla na "Consulta": a localização mais longa é a que vai até o fim da lista.
double umaTecla(TCadClientes& tela, QChar letra)
{
    // Clearing the box and going to the first record returns every run to the same start; the
    // processEvents before the timer starts keeps the work triggered by clearing out of the
    // measurement.
    tela.caixaConsulta()->clear();
    tela.dados()->first();
    QApplication::processEvents();
    QElapsedTimer t;
    t.start();
    // Only the key press, with the search it triggers, and the repaint are inside the timing.
    QTest::keyClick(tela.caixaConsulta(), letra.toLatin1());
    tela.grade()->viewport()->repaint();
    return segundos(t);
}

// A negative a means no best yet, so the first call returns b; after that the smaller time wins.
double melhor(double a, double b) { return a < 0 ? b : std::min(a, b); }

QString literal(QString texto)
{
    // Doubles single quotes and wraps the text in quotes, e.g. D'AVILA becomes 'D''AVILA'.
    return QLatin1Char('\'') + texto.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// Depois do lote: volta os clientes ao estado anterior e escreve, para o cliente
// mariadb, a mesma consulta de cidade e a mesma gravação que o lote fez por cliente.
bool preparaLoteCliente(TDados& dados, QTemporaryFile& arquivo)
{
    QSqlQuery q = dados.QManut();
    // Runs after the batch: bk_cidades holds exactly the clients that had no city before it, so
    // the join reads the ID_CIDADE and CIDADE the batch wrote for them.
    if (!executa(q, QStringLiteral("SELECT c.ID_CLIENTE, c.ID_CIDADE, c.CIDADE, c.UF FROM clientes c "
                                   "JOIN bk_cidades b USING (ID_CLIENTE) ORDER BY c.RAZAO")))
        return false;
    if (!arquivo.open())
        return false;
    QTextStream saida(&arquivo);
    while (q.next())
        saida << "select * from cidade where descricao = " << literal(q.value(2).toString()) << " and uf = "
              << literal(q.value(3).toString()) << ";\n"
              << "UPDATE clientes SET ID_CIDADE = " << q.value(1).toInt() << ", CIDADE = "
              << literal(q.value(2).toString()) << " WHERE ID_CLIENTE = " << q.value(0).toInt() << ";\n";
    saida.flush();
    arquivo.close();
    // Runs only after the file is written, because the file needs the values the batch wrote; it
    // then puts back NULL and the original mixed-case name from bk_cidades, so the client script
    // starts from the state the batch saw.
    return executa(q, QStringLiteral("UPDATE clientes c JOIN bk_cidades b USING (ID_CLIENTE) "
                                     "SET c.ID_CIDADE = NULL, c.CIDADE = b.CIDADE"));
}
}

int main(int argc, char** argv)
{
    // An explicit QT_QPA_PLATFORM is respected; otherwise offscreen lets the screens be shown and
    // painted without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BancoBench bancoBench;
    QString erro;
    if (!bancoBench.prepara(QStringLiteral("bench_clientes"), QString(), &erro)) {
        std::fprintf(stderr, "%s\n", qPrintable(erro));
        return 2;
    }
    const QString banco = bancoBench.nome();
    int saida = 0;
    {
        TDados dados;
        dados.configura(BancoTeste::configuracao(banco));
        if (!dados.conecta() || !populaBanco(dados))
            return 2;
        // Refusals go to stderr, and the responder answers yes to every confirmation, so the batch
        // runs without a dialog waiting for input.
        ClientDataSet::defineRelatorGlobal([](const QString& m) { std::fprintf(stderr, "recusa: %s\n", qPrintable(m)); });
        defineRespondedorConfirmacao([](const QString&, const QString&, const QString&) { return true; });
        const Medicao::Servidor servidor = Medicao::Servidor::doAmbiente(banco);
        ClientDataSet* clientes = dados.cd(QStringLiteral("Cliente"));

        // Abertura da tela.
        double abertura = -1;
        for (int i = 0; i < kVezes; ++i)
            abertura = melhor(abertura, abreTela(clientes));
        // Só a consulta da lista no objeto de acesso, sem tela.
        clientes->setCommandText(QStringLiteral("select * from clientes order by razao"));
        // The same list query on the dataset alone, to tell query cost apart from screen and grid
        // cost.
        const Medicao::Resultado soConsulta = Medicao::melhorDe(kVezes, [&] { return clientes->open(); });
        clientes->close();
        const Medicao::Resultado listaCliente =
            Medicao::clienteMariadb(servidor, QStringLiteral("select * from clientes order by razao"), kVezes, &erro);

        // Uma tecla da consulta incremental ("Z": as últimas razões da lista).
        double tecla = -1;
        {
            TCadClientes tela;
            tela.show();
            QApplication::processEvents();
            for (int i = 0; i < kVezes; ++i)
                tecla = melhor(tecla, umaTecla(tela, QLatin1Char('Z')));
            tela.close();
        }
        // Só partida e conexão do cliente, para ler as duas razões acima com justiça.
        const Medicao::Resultado partidaCliente = Medicao::clienteMariadb(servidor, QStringLiteral("SELECT 1"), kVezes, &erro);
        const Medicao::Resultado teclaCliente = Medicao::clienteMariadb(
            servidor, QStringLiteral("select * from clientes where razao like 'Z%' order by razao limit 1"), kVezes, &erro);

        // Lote de cidades (F5) sobre os 2.000 clientes sem cidade.
        double lote = -1, loteCliente = -1;
        ResultadoLoteCidades resultado;
        {
            QSqlQuery q = dados.QManut();
            // The copy has to exist before the batch runs; if it fails, saida becomes 1, the
            // client replay below is skipped and loteCliente stays -1.
            if (!executa(q, QStringLiteral("CREATE TABLE bk_cidades AS SELECT ID_CLIENTE, CIDADE FROM clientes "
                                           "WHERE ID_CIDADE IS NULL")))
                saida = 1;
            TCadClientes tela;
            tela.show();
            QApplication::processEvents();
            QElapsedTimer t;
            t.start();
            // Times the whole batch; ultimoLote then supplies the counts read, without city,
            // linked and refused that are printed below.
            tela.atualizaCidades();
            lote = segundos(t);
            resultado = tela.ultimoLote();
            tela.close();
            QTemporaryFile arquivo;
            if (saida == 0 && preparaLoteCliente(dados, arquivo)) {
                t.restart();
                if (BancoTeste::aplicaArquivoSql(banco, arquivo.fileName(), &erro))
                    loteCliente = segundos(t);
            }
        }

        // A negative value means that client run failed; erro holds the message from the last call
        // that set it.
        if (listaCliente.segundos < 0 || teclaCliente.segundos < 0 || loteCliente < 0) {
            std::fprintf(stderr, "cliente mariadb falhou: %s\n", qPrintable(erro));
            saida = 1;
        } else {
            std::printf("clientes: %d (sem cidade: %d)\n", kClientes, kSemCidade);
            std::printf("abertura da tela (consulta + grade): %.3f s; mesma consulta no cliente mariadb: %.3f s; "
                        "razão %.2fx\n",
                        abertura, listaCliente.segundos, abertura / listaCliente.segundos);
            std::printf("  (só a consulta no objeto de acesso, sem tela: %.3f s)\n", soConsulta.segundos);
            std::printf("uma tecla da consulta incremental: %.2f ms; consulta equivalente no cliente mariadb: %.2f ms; "
                        "razão %.2fx\n",
                        tecla * 1e3, teclaCliente.segundos * 1e3, tecla / teclaCliente.segundos);
            std::printf("(partida e conexão do cliente mariadb, SELECT 1: %.2f ms)\n", partidaCliente.segundos * 1e3);
            std::printf("lote de cidades: %d lidos, %d sem cidade, %d vinculados, %d recusados em %.3f s: "
                        "%.0f clientes sem cidade por segundo\n",
                        resultado.lidos, resultado.semCidade, resultado.vinculados, resultado.recusados, lote,
                        resultado.semCidade / lote);
            std::printf("mesmas %d consultas de cidade e %d UPDATE no cliente mariadb: %.3f s (%.0f por segundo); "
                        "razão %.2fx\n",
                        resultado.vinculados, resultado.vinculados, loteCliente, resultado.vinculados / loteCliente,
                        lote / loteCliente);
            // The run counts as failed unless every client left without a city was linked.
            if (resultado.vinculados != kSemCidade)
                saida = 1;
        }
    }
    return saida;
}
