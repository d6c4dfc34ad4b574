// bench_lancamentos [--escala 1.0] [--banco NOME] [--vezes 3] [--precos 1000]
// Tela de lançamento de viagens sobre três anos de viagens (200.000 na escala
// 1): abertura no período padrão de 60 dias (dados de apoio e viagens),
// "Atualizar" com um ano inteiro e o preço de 1.000 viagens saindo da caixa de
// rota. Ao lado, o cliente mariadb rodando as mesmas seleções e leituras na
// mesma execução. Com --banco usa um banco já gerado e não o apaga.
#include "core/DadosConsultas.h"
#include "core/DadosTabelas.h"
#include "core/Funcoes.h"
#include "bench/MassaBench.h"
#include "bench/Medicao.h"
#include "operations/BuscarRotas.h"
#include "operations/TelaLancamentos.h"
#include "tests/BancoTeste.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTextStream>
#include <algorithm>

namespace {
// One stdout stream is shared by every measurement and by the final table, so their output stays
// in order in a single buffer. The static local is created on first use.
QTextStream& saida()
{
    static QTextStream s(stdout);
    return s;
}

// These are the support-data selections that the mariadb client runs as the counterpart of the
// screen's opening.
const QStringList kApoio{
    QStringLiteral("select * from veiculos order by placa1"),
    QStringLiteral("select * from motoristas order by nome"),
    QStringLiteral("select * from produtos order by descricao"),
    QStringLiteral("select * from rotas order by origem,destino"),
    QStringLiteral("select * from transportadores order by nome"),
    QStringLiteral("select * from clientes order by razao"),
};

// Both dates are inclusive and are written as ISO yyyy-MM-dd.
QString selecaoViagens(const QDate& d1, const QDate& d2)
{
    return QStringLiteral("select * from lancamentos where DATA_LANCAMENTO>='%1' and DATA_LANCAMENTO<='%2' "
                          "order by id_lancamento")
        .arg(d1.toString(Qt::ISODate), d2.toString(Qt::ISODate));
}

// One row of the result table: nosso holds the screen's timing and cliente holds the mariadb
// client's timing for the same work.
struct Medida {
    QString nome;
    int linhas = 0;
    Medicao::Resultado nosso, cliente;
};

void imprime(const QList<Medida>& medidas, double partidaCliente)
{
    QTextStream& o = saida();
    // A negative width in arg() pads on the right (left-aligned text), and a positive width
    // right-aligns.
    o << '\n'
      << QStringLiteral("%1 %2 %3 %4 %5 %6\n")
             .arg(QStringLiteral("Medida"), -44).arg(QStringLiteral("Linhas"), 8).arg(QStringLiteral("Tela (s)"), 10)
             .arg(QStringLiteral("Memória (MB)"), 13).arg(QStringLiteral("mariadb (s)"), 12).arg(QStringLiteral("Razão"), 7);
    for (const Medida& m : medidas) {
        // The ratio is printed only when both times are positive; otherwise the column shows "-".
        // For example, 0.30 s against 0.12 s prints "2.50x".
        const bool ok = m.nosso.segundos > 0 && m.cliente.segundos > 0;
        o << QStringLiteral("%1 %2 %3 %4 %5 %6\n")
                 .arg(m.nome, -44).arg(m.linhas, 8).arg(Medicao::formataSegundos(m.nosso.segundos), 10)
                 .arg(Medicao::formataMb(m.nosso.memoriaKb), 13).arg(Medicao::formataSegundos(m.cliente.segundos), 12)
                 .arg(ok ? QString::number(m.nosso.segundos / m.cliente.segundos, 'f', 2) + QLatin1Char('x')
                         : QStringLiteral("-"),
                      7);
    }
    o << QStringLiteral("\nTempos: melhor de cada série. Memória: crescimento do pico residente da própria execução. "
                        "O tempo do mariadb inclui partida do processo e conexão (%1 s com \"SELECT 1\").\n")
             .arg(Medicao::formataSegundos(partidaCliente));
    o.flush();
}

// Abre a tela como a janela principal: criar, mostrar, deixar pintar.
Medida medeAbertura(const Medicao::Servidor& servidor, const QDate& hoje, int vezes)
{
    Medida m{QStringLiteral("Abrir tela, 60 dias (apoio + viagens)")};
    m.nosso = Medicao::melhorDe(vezes, [&] {
        // Every round builds a new screen, so each one pays the full cost of creation, showing and
        // the first paint.
        auto* tela = new TCadLancamentos;
        tela->show();
        // processEvents lets the screen paint and finish the work it posted after show() before
        // the row count is read.
        QCoreApplication::processEvents();
        m.linhas = tela->dados()->recordCount();
        const bool ok = tela->dados()->isOpen();
        tela->close();
        // Deferred deletes are dispatched inside the round. A screen that deletes itself on close
        // is therefore destroyed before the round ends, and screens do not pile up across rounds.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return ok;
    });
    QString erro;
    // The client gets the six support selections and the 60-day trip selection as one
    // semicolon-separated script.
    m.cliente = Medicao::clienteMariadb(servidor, kApoio.join(QLatin1Char(';')) + QLatin1Char(';')
                                            + selecaoViagens(hoje.addDays(-60), hoje), vezes, &erro);
    if (m.cliente.segundos < 0)
        saida() << "mariadb falhou: " << erro << '\n';
    return m;
}

Medida medeAno(TCadLancamentos& tela, const Medicao::Servidor& servidor, const QDate& fim, int vezes)
{
    Medida m{QStringLiteral("Atualizar, um ano")};
    // Example: fim 2024-05-10 gives inicio 2023-05-11, which is exactly one year counting both
    // ends.
    const QDate inicio = fim.addYears(-1).addDays(1);
    // The dates go into the screen's own date fields, as a user would type them, so atualizarLista
    // reads the period from there.
    tela.dataInicial()->setText(formataData(inicio));
    tela.dataFinal()->setText(formataData(fim));
    m.nosso = Medicao::melhorDe(vezes, [&] {
        tela.atualizarLista();
        QCoreApplication::processEvents();
        m.linhas = tela.dados()->recordCount();
        // A year with no trips counts as a failed round.
        return m.linhas > 0;
    });
    QString erro;
    m.cliente = Medicao::clienteMariadb(servidor, selecaoViagens(inicio, fim), vezes, &erro);
    if (m.cliente.segundos < 0)
        saida() << "mariadb falhou: " << erro << '\n';
    return m;
}

// Preço de `quantas` viagens do ano aberto: cada uma aberta na manutenção, a
// caixa de rota deixada pelo usuário (Tab) e a edição cancelada. Só a saída
// da caixa entra no tempo.
Medida medePrecos(TCadLancamentos& tela, const Medicao::Servidor& servidor, int quantas, int vezes)
{
    Medida m{QStringLiteral("Preço ao sair da rota, %1 viagens").arg(quantas)};
    ClientDataSet* viagens = tela.dados();
    const int total = viagens->recordCount();
    // The step spreads the samples evenly over the loaded trips. For example, 60000 trips and 1000
    // prices give a step of 60. Both max() calls keep the division and the step at least 1,
    // including when quantas is 0 or larger than total.
    const int passo = std::max(1, total / std::max(1, quantas));
    QStringList leituras;
    for (int i = 0, r = 0; i < quantas && r < total; ++i, r += passo) {
        const QVariant rota = viagens->valueAt(r, QStringLiteral("ID_ROTA"));
        // The route's price table is looked up in the Rota dataset, so the client reads the same
        // route row and table row that pricing needs.
        const QVariant tabela =
            Dados()->cd(QStringLiteral("Rota"))->procura(QStringLiteral("ID_ROTA"), rota, QStringLiteral("ID_TABELA"));
        leituras << QStringLiteral("select*from rotas where id_rota=%1").arg(rota.toInt())
                 << QStringLiteral("select*from tabelas where id_tabela=%1").arg(tabela.toInt());
    }
    // Each sampled trip added two reads, so half the list is the number of trips actually sampled.
    m.linhas = int(leituras.size() / 2);
    // Só as saídas da caixa contam: abrir a manutenção e cancelar ficam fora.
    for (int vez = 0; vez < vezes; ++vez) {
        qint64 nanos = 0;
        QElapsedTimer relogio;
        // The timed loop visits the same rows with the same step, so the screen prices exactly the
        // trips whose reads were sent to the client.
        for (int i = 0, r = 0; i < m.linhas; ++i, r += passo) {
            viagens->setRecNo(r);
            tela.abrirManutencao();
            // A synthetic focus-out with the Tab reason imitates the user leaving the route box.
            // sendEvent delivers it synchronously, so the timer covers the whole handling of the
            // event.
            QFocusEvent saida(QEvent::FocusOut, Qt::TabFocusReason);
            relogio.start();
            QCoreApplication::sendEvent(tela.caixaRota(), &saida);
            nanos += relogio.nsecsElapsed();
            tela.cancelar();
        }
        const double segundos = nanos / 1e9;
        // Keeps the fastest round, the same rule that melhorDe applies to the other measurements.
        if (m.nosso.segundos < 0 || segundos < m.nosso.segundos)
            m.nosso.segundos = segundos;
    }
    // Time per trip in milliseconds. For example, 0.5 s over 1000 trips prints 0.500 ms.
    saida() << QStringLiteral("Preço: %1 ms por viagem (melhor de %2)\n").arg(m.nosso.segundos * 1e3 / m.linhas, 0, 'f', 3).arg(vezes);
    QString erro;
    m.cliente = Medicao::clienteMariadb(servidor, leituras.join(QLatin1Char(';')), vezes, &erro);
    if (m.cliente.segundos < 0)
        saida() << "mariadb falhou: " << erro << '\n';
    return m;
}
}

int main(int argc, char** argv)
{
    // The offscreen platform lets the screens run without a display, unless the caller has already
    // chosen a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Tela de viagens: abertura, um ano e preço contra o cliente mariadb."));
    p.addHelpOption();
    const OpcoesMassa massa;
    const QCommandLineOption precos(QStringLiteral("precos"), QStringLiteral("Viagens precificadas (padrão 1000)."),
                                    QStringLiteral("n"), QStringLiteral("1000"));
    massa.adiciona(p);
    p.addOption(precos);
    p.process(app);
    OpcoesGerador op;
    // Ending the generated data today makes the screen's default 60-day window fall on existing
    // trips.
    op.dataFinal = QDate::currentDate(); // o período padrão da tela cai sobre viagens
    MassaBench m;
    if (!m.prepara(massa, p, saida(), op))
        return m.codigoSaida();
    const QString banco = m.banco();
    const int n = massa.rodadas(p);
    TDados& dados = m.dados();
    TConsultas consultas;
    TCadastro::defineLeitorModificacao([] { return QStringLiteral("S"); });
    QSqlQuery q = dados.QManut();
    // The year measurement ends on the latest trip date. Today is used only when the query fails.
    const QDate fim = q.exec(QStringLiteral("select max(data_lancamento) from lancamentos")) && q.next()
                          ? q.value(0).toDate()
                          : QDate::currentDate();
    const Medicao::Servidor servidor = Medicao::Servidor::doAmbiente(banco);
    QList<Medida> medidas;
    // The opening measurement uses today because the screen's default window ends on the current
    // date.
    medidas << medeAbertura(servidor, QDate::currentDate(), n);
    {
        TCadLancamentos tela;
        // The screen lives on the stack, so deletion on close must stay off: only the end of its
        // scope may destroy it.
        tela.setAttribute(Qt::WA_DeleteOnClose, false);
        tela.show();
        QCoreApplication::processEvents();
        // The year measurement must run before the price measurement, because the price samples
        // are taken from the trips this call loads into the shared screen.
        medidas << medeAno(tela, servidor, fim, n);
        medidas << medePrecos(tela, servidor, p.value(precos).toInt(), n);
    }
    // A bare "SELECT 1" measures the client's process start and connection cost, which is printed
    // under the table.
    const Medicao::Resultado partida = Medicao::clienteMariadb(servidor, QStringLiteral("SELECT 1"), n);
    imprime(medidas, partida.segundos);
    return 0;
}
