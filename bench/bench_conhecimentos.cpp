// bench_conhecimentos [--escala 1.0] [--banco NOME] [--vezes 3]
// Consulta de conhecimentos sobre a massa gerada (100.000 conhecimentos na
// escala 1): abrir em "Todos", filtrar um mês e marcar os atrasados de todas
// as linhas; ao lado, o cliente mariadb rodando os mesmos comandos na mesma
// execução. Com --banco usa um banco já gerado e não o apaga.
#include "core/ClientDataSet.h"
#include "core/DadosTabelas.h"
#include "bench/MassaBench.h"
#include "bench/Medicao.h"
#include "operations/QuitacaoConhecimentos.h"
#include "operations/TelaConsultaConhecimentos.h"
#include "tests/BancoTeste.h"

#include <QApplication>
#include <QCheckBox>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTextStream>

namespace {
QTextStream& saida()
{
    static QTextStream s(stdout);
    return s;
}

// One table row: the measure's name, the row count it produced, and our result beside the mariadb
// client's.
struct Linha {
    QString nome;
    int linhas = 0;
    Medicao::Resultado nosso, cliente;
};

// In QDate::toString two consecutive single quotes print one quote, so this yields the date as
// yyyy-MM-dd inside single quotes, ready to paste into SQL.
QString literal(const QDate& d) { return d.toString(QStringLiteral("''yyyy-MM-dd''")); }

// Desmarca os atrasados para cada rodada partir do mesmo estado.
const QString kDesmarca = QStringLiteral("update conhecimentos set ATRASADO=NULL");

// Negative field widths left-align the name column; the ratio column shows "-" unless both times
// are positive, so a failed run never prints a ratio.
void imprime(const QList<Linha>& linhas, double partidaCliente)
{
    QTextStream& o = saida();
    o << '\n'
      << QStringLiteral("%1 %2 %3 %4 %5 %6\n")
             .arg(QStringLiteral("Medida"), -46).arg(QStringLiteral("Linhas"), 8).arg(QStringLiteral("Nosso (s)"), 10)
             .arg(QStringLiteral("Memória"), 10).arg(QStringLiteral("mariadb (s)"), 12).arg(QStringLiteral("Razão"), 7);
    for (const Linha& l : linhas) {
        const bool ok = l.nosso.segundos > 0 && l.cliente.segundos > 0;
        o << QStringLiteral("%1 %2 %3 %4 %5 %6\n")
                 .arg(l.nome, -46).arg(l.linhas, 8).arg(Medicao::formataSegundos(l.nosso.segundos), 10)
                 .arg(Medicao::formataMb(l.nosso.memoriaKb), 10).arg(Medicao::formataSegundos(l.cliente.segundos), 12)
                 .arg(ok ? QString::number(l.nosso.segundos / l.cliente.segundos, 'f', 2) + QLatin1Char('x') : QStringLiteral("-"), 7);
    }
    o << QStringLiteral("\nTempos: melhor de cada série. Abrir/filtrar: leitura pela tela até a grade pronta. "
                        "Atrasados: desmarcar e marcar (os dois comandos nos dois lados). O tempo do mariadb inclui "
                        "partida do processo e conexão (%1 s com \"SELECT 1\"). Memória: crescimento do pico do processo.\n")
             .arg(Medicao::formataSegundos(partidaCliente));
    o.flush();
}

QList<Linha> mede(TDados& dados, const QDate& ultimoDia, const Medicao::Servidor& servidor, int vezes)
{
    QList<Linha> linhas;
    QString erro;
    TFConsConhecimentos consulta(nullptr);
    ClientDataSet* cd = dados.cd(QStringLiteral("Conhecimento"));

    Linha todos{QStringLiteral("Consulta: Todos (abrir todas as linhas)")};
    // recordCount is read after melhorDe returns, so it reports the rows held by the dataset after
    // the last timed run.
    todos.nosso = Medicao::melhorDe(vezes, [&] { return consulta.todos(); }, [&] { cd->close(); });
    todos.linhas = cd->recordCount();
    todos.cliente = Medicao::clienteMariadb(servidor, QStringLiteral("select * from conhecimentos order by conhecimento"), vezes, &erro);
    linhas << todos;

    // A mesma leitura sem a tela: o que é do acesso a registros e o que é da grade.
    Linha acesso{QStringLiteral("  só o acesso a registros (sem a tela)")};
    acesso.nosso = Medicao::melhorDe(vezes, [&] {
        cd->setCommandText(QStringLiteral("select * from conhecimentos order by conhecimento"));
        return cd->open();
    }, [&] { cd->close(); });
    acesso.linhas = cd->recordCount();
    acesso.cliente = todos.cliente;
    linhas << acesso;

    // The filter spans the first day of the last date's month through that last date, typed in the
    // screen's dd/MM/yyyy form; the client gets the same bounds as quoted yyyy-MM-dd literals.
    const QDate d1(ultimoDia.year(), ultimoDia.month(), 1);
    consulta.dataInicial()->setText(d1.toString(QStringLiteral("dd/MM/yyyy")));
    consulta.dataFinal()->setText(ultimoDia.toString(QStringLiteral("dd/MM/yyyy")));
    // Leaves the records without a date out, so the screen's filter matches the client's plain
    // range condition.
    consulta.mostrarSemData()->setChecked(false);
    Linha mes{QStringLiteral("Consulta: Filtrar um mês")};
    mes.nosso = Medicao::melhorDe(vezes, [&] { return consulta.filtrar(); }, [&] { cd->close(); });
    mes.linhas = cd->recordCount();
    mes.cliente = Medicao::clienteMariadb(servidor, QStringLiteral(
        "select * from conhecimentos where (data>=%1 and data<=%2) order by conhecimento").arg(literal(d1), literal(ultimoDia)), vezes, &erro);
    linhas << mes;

    Linha atrasados{QStringLiteral("Atualizar Atrasados, 30 dias, todas as linhas")};
    int marcados = 0;
    const QDate hoje = QDate::currentDate();
    // Each run first clears every ATRASADO so marking always starts from the same state; a failed
    // clear or an empty result from marcaAtrasados counts as a failed run, and marcados keeps the
    // count from the last run, or -1.
    atrasados.nosso = Medicao::melhorDe(vezes, [&] {
        QSqlQuery q(dados.Conexao());
        if (!q.exec(kDesmarca))
            return false;
        const auto n = conhecimento::marcaAtrasados(dados.Conexao(), 30, hoje);
        marcados = n.value_or(-1);
        return n.has_value();
    });
    atrasados.linhas = marcados;
    QString sql = kDesmarca + QStringLiteral("; ") + conhecimento::comandoAtrasados();
    // The client script gets the same clear and mark, with :Limite replaced by the date 30 days
    // before today and :Inicio by the first day of 1900, the literals standing in for the
    // parameters.
    sql.replace(QStringLiteral(":Limite"), literal(hoje.addDays(-30))).replace(QStringLiteral(":Inicio"), literal(QDate(1900, 1, 1)));
    atrasados.cliente = Medicao::clienteMariadb(servidor, sql, vezes, &erro);
    linhas << atrasados;
    // Only the message from the last client call that failed is printed.
    if (!erro.isEmpty())
        saida() << "mariadb: " << erro << '\n';
    return linhas;
}
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Consulta de conhecimentos e atrasados contra o cliente mariadb."));
    p.addHelpOption();
    const OpcoesMassa massa;
    massa.adiciona(p);
    p.process(app);
    MassaBench m;
    if (!m.prepara(massa, p, saida()))
        return m.codigoSaida();
    const Medicao::Servidor servidor = Medicao::Servidor::doAmbiente(m.banco());
    const QList<Linha> linhas = mede(m.dados(), m.gerador().dataFinal(), servidor, massa.rodadas(p));
    const Medicao::Resultado partida = Medicao::clienteMariadb(servidor, QStringLiteral("SELECT 1"), massa.rodadas(p));
    imprime(linhas, partida.segundos);
    return 0;
}
