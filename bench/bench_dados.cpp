// bench_dados [--escala 1.0] [--banco NOME] [--vezes 3]
// Cria um banco descartável, aplica o esquema, gera a massa e mede a abertura
// de CDLancamento (um ano de viagens) e de CDConhecimento (todas as linhas)
// ao lado do cliente mariadb rodando a mesma consulta. Com --banco usa um
// banco já gerado e não o apaga.
#include "core/DadosTabelas.h"
#include "bench/MassaBench.h"
#include "bench/Medicao.h"
#include "tests/BancoTeste.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <functional>
#include <QTextStream>

namespace {
// Times opening two datasets on generated data, one year of lancamentos and all conhecimentos,
// against the mariadb client running the same SQL. mede times the open with melhorDe, opens once
// more between two reads of the session's Bytes_sent to learn how much the server sent, then runs
// the client; medeOperacoesLocais adds local sort and search timings on the open conhecimentos
// copy. main builds the cases, with the client SQL carrying literal dates where the dataset uses
// parameters, closes each dataset after measuring it, and imprime prints wall time, CPU, memory
// and received bytes through the shared stdout stream returned here.
QTextStream& saida()
{
    static QTextStream s(stdout);
    return s;
}

struct Caso {
    QString nome;
    QString cd;        // objeto de acesso
    QString sql;       // texto aberto pelo objeto (com parâmetros)
    QString sqlCliente; // o mesmo texto com as datas no lugar dos parâmetros
    QDate data1, data2;
};

struct Linha {
    QString nome;
    int linhas = 0;
    // -1 means the byte count could not be read.
    qint64 bytesRecebidos = -1;
    Medicao::Resultado nosso, cliente;
};

// Bytes que o servidor mandou nesta sessão até agora (o que o cliente recebeu).
qint64 bytesEnviadosPeloServidor(const QSqlDatabase& db)
{
    // Column 1 of the status row holds the counter; a failed query or a missing row gives -1.
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SHOW SESSION STATUS LIKE 'Bytes_sent'")) || !q.next())
        return -1;
    return q.value(1).toLongLong();
}

// Melhor de n de uma operação local sobre a cópia já aberta, em milissegundos.
double melhorMs(int vezes, const std::function<void()>& passo)
{
    // Returns the lowest time of the runs in milliseconds, or -1 when vezes is zero or less.
    double melhor = -1;
    for (int i = 0; i < vezes; ++i) {
        QElapsedTimer t;
        t.start();
        passo();
        const double ms = t.nsecsElapsed() / 1e6;
        if (melhor < 0 || ms < melhor)
            melhor = ms;
    }
    return melhor;
}

Linha mede(TDados& dados, const Caso& caso, const Medicao::Servidor& servidor, int vezes)
{
    Linha l{caso.nome};
    ClientDataSet* cd = dados.cd(caso.cd);
    // Parameters are set only for cases with a valid first date; the conhecimentos case carries
    // invalid dates and runs its SQL without any. The names :Data1 and :data2 keep the casing used
    // in the SQL text.
    auto prepara = [&] {
        cd->close();
        cd->setCommandText(caso.sql);
        if (caso.data1.isValid()) {
            cd->setParam(QStringLiteral(":Data1"), caso.data1);
            cd->setParam(QStringLiteral(":data2"), caso.data2);
        }
    };
    l.nosso = Medicao::melhorDe(vezes, [&] { return cd->open(); }, prepara);
    if (l.nosso.segundos < 0)
        saida() << caso.nome << ": falhou: " << cd->ultimoErro() << '\n';
    l.linhas = cd->recordCount();
    // One untimed open between two status reads; the difference is the bytes the server sent for
    // that open, or -1 when either read failed.
    prepara();
    const QSqlDatabase db = dados.Conexao();
    const qint64 antes = bytesEnviadosPeloServidor(db);
    cd->open();
    const qint64 depois = bytesEnviadosPeloServidor(db);
    // A própria consulta de status também vem na conta; fica desprezível.
    l.bytesRecebidos = antes >= 0 && depois >= 0 ? depois - antes : -1;
    QString erro;
    l.cliente = Medicao::clienteMariadb(servidor, caso.sqlCliente, vezes, &erro);
    if (l.cliente.segundos < 0)
        saida() << caso.nome << ": mariadb falhou: " << erro << '\n';
    return l;
}

QString razao(double nosso, double cliente)
{
    return nosso > 0 && cliente > 0 ? QString::number(nosso / cliente, 'f', 2) + QLatin1Char('x') : QStringLiteral("-");
}

void imprime(const QList<Linha>& linhas, const Medicao::Resultado& partidaCliente)
{
    QTextStream& o = saida();
    o << '\n'
      << QStringLiteral("%1 %2 | %3 %4 %5 | %6 %7 %8 | %9 %10")
             .arg(QStringLiteral("Caso"), -32).arg(QStringLiteral("Linhas"), 7)
             .arg(QStringLiteral("CD (s)"), 8).arg(QStringLiteral("mariadb"), 8).arg(QStringLiteral("Razão"), 6)
             .arg(QStringLiteral("CPU CD"), 8).arg(QStringLiteral("mariadb"), 8).arg(QStringLiteral("Razão"), 6)
             .arg(QStringLiteral("Mem CD MB"), 10).arg(QStringLiteral("mariadb"), 8)
      << QStringLiteral(" | %1 %2").arg(QStringLiteral("Recebido MB"), 11).arg(QStringLiteral("Mem/Rec"), 7) << '\n';
    for (const Linha& l : linhas)
        o << QStringLiteral("%1 %2 | %3 %4 %5 | %6 %7 %8 | %9 %10 | %11 %12\n")
                 .arg(l.nome, -32).arg(l.linhas, 7)
                 .arg(Medicao::formataSegundos(l.nosso.segundos), 8).arg(Medicao::formataSegundos(l.cliente.segundos), 8)
                 .arg(razao(l.nosso.segundos, l.cliente.segundos), 6)
                 .arg(Medicao::formataSegundos(l.nosso.cpuSegundos), 8).arg(Medicao::formataSegundos(l.cliente.cpuSegundos), 8)
                 .arg(razao(l.nosso.cpuSegundos, l.cliente.cpuSegundos), 6)
                 .arg(Medicao::formataMb(l.nosso.memoriaKb), 10).arg(Medicao::formataMb(l.cliente.memoriaKb), 8)
                 .arg(Medicao::formataMb(l.bytesRecebidos / 1024), 11)
                 .arg(razao(l.nosso.memoriaKb * 1024.0, double(l.bytesRecebidos)), 7);
    o << QStringLiteral("\nTempo de parede e CPU: melhor de cada série; a CPU do CD é a do processo durante o open(), "
                        "a do mariadb a do cliente inteiro. O mariadb inclui partida e conexão (\"SELECT 1\": %1 s, "
                        "CPU %2 s). Memória: crescimento do pico residente durante o open() e pico do cliente.\n")
             .arg(Medicao::formataSegundos(partidaCliente.segundos), Medicao::formataSegundos(partidaCliente.cpuSegundos));
    o.flush();
}
}

// Ordenação local por uma coluna de texto e por uma de data, e localização
// por prefixo sem distinção de caixa: o da última linha pela chave e um que
// não existe (varre tudo).
void medeOperacoesLocais(ClientDataSet* cd, int vezes)
{
    QTextStream& o = saida();
    // Sorting by the key and going to the last record picks the prefix from the row that sorts
    // last by key, so the located row lies at the far end of a key-ordered scan.
    cd->ordenaLocal({cd->chave()});
    cd->last();
    const QString prefixo = cd->value(QStringLiteral("REM_NOME")).toString().left(6).toLower();
    const double texto = melhorMs(vezes, [&] { cd->ordenaLocal({QStringLiteral("REM_NOME")}); });
    const double data = melhorMs(vezes, [&] { cd->ordenaLocal({QStringLiteral("DATA")}); });
    // Restores key order so the locate timings do not depend on the DATA sort just measured.
    cd->ordenaLocal({cd->chave()});
    bool achou = false;
    const double localiza = melhorMs(vezes, [&] {
        // Each locate starts from the first record, so every run scans the same distance.
        cd->first();
        achou = cd->locate(QStringLiteral("REM_NOME"), prefixo, true, true);
    });
    const double varre = melhorMs(vezes, [&] { cd->locate(QStringLiteral("REM_NOME"), QStringLiteral("zzzção"), true, true); });
    o << QStringLiteral("\nCDConhecimento, %1 linhas, na cópia local: ordena por REM_NOME %2 ms, por DATA %3 ms; "
                        "localiza prefixo \"%4\" %5 ms (%6); prefixo inexistente, varrendo tudo, %7 ms\n")
             .arg(cd->recordCount()).arg(texto, 0, 'f', 1).arg(data, 0, 'f', 1)
             .arg(prefixo).arg(localiza, 0, 'f', 1).arg(achou ? QStringLiteral("achou") : QStringLiteral("não achou"))
             .arg(varre, 0, 'f', 1);
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Abertura de CDLancamento e CDConhecimento contra o cliente mariadb."));
    p.addHelpOption();
    const OpcoesMassa massa;
    massa.adiciona(p);
    p.process(app);
    MassaBench m;
    if (!m.prepara(massa, p, saida(), {}, true))
        return m.codigoSaida();
    const QString banco = m.banco();
    const int n = massa.rodadas(p);
    TDados& dados = m.dados();
    // inicio is fim minus a year plus a day, so the closed range from inicio to fim covers exactly
    // one year.
    const QDate fim = m.gerador().dataFinal(), inicio = fim.addYears(-1).addDays(1);
    const QString sqlViagens = QStringLiteral("select * from lancamentos where DATA_LANCAMENTO>=:Data1 and "
                                              "DATA_LANCAMENTO<=:data2 order by id_lancamento");
    QString sqlViagensCliente = sqlViagens;
    // Quoted yyyy-MM-dd literals replace the parameters so the client runs the same selection the
    // dataset opens with bound dates.
    sqlViagensCliente.replace(QStringLiteral(":Data1"), inicio.toString(QStringLiteral("''yyyy-MM-dd''")))
        .replace(QStringLiteral(":data2"), fim.toString(QStringLiteral("''yyyy-MM-dd''")));
    const QString sqlCtos = definicaoPorNomeCurto(QStringLiteral("Conhecimento"))->selecaoPadrao;
    const QList<Caso> casos{
        {QStringLiteral("CDLancamento, um ano de viagens"), QStringLiteral("Lancamento"), sqlViagens,
         sqlViagensCliente, inicio, fim},
        {QStringLiteral("CDConhecimento, todas as linhas"), QStringLiteral("Conhecimento"), sqlCtos, sqlCtos,
         QDate(), QDate()}};
    const Medicao::Servidor servidor = Medicao::Servidor::doAmbiente(banco);
    QList<Linha> linhas;
    for (const Caso& c : casos) {
        linhas << mede(dados, c, servidor, n);
        // Local operations run on the conhecimentos copy while it is still open, before the close
        // below.
        if (c.cd == QLatin1String("Conhecimento"))
            medeOperacoesLocais(dados.cd(c.cd), n);
        // Closing after each case keeps one dataset's rows from staying loaded while the next case
        // is measured.
        dados.cd(c.cd)->close();
    }
    const Medicao::Resultado partida = Medicao::clienteMariadb(servidor, QStringLiteral("SELECT 1"), n);
    imprime(linhas, partida);
    return 0;
}
