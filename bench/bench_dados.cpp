// bench_dados [--escala 1.0] [--banco NOME] [--vezes 3]
// Cria um banco descartável, aplica o esquema, gera a massa e mede a abertura
// de CDLancamento (um ano de viagens) e de CDConhecimento (todas as linhas)
// ao lado do cliente mariadb rodando a mesma consulta. Com --banco usa um
// banco já gerado e não o apaga.
#include "app/DadosTabelas.h"
#include "bench/GeradorDados.h"
#include "bench/BancoBench.h"
#include "bench/Medicao.h"
#include "tests/BancoTeste.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

namespace {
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
    Medicao::Resultado nosso, cliente;
};

Linha mede(TDados& dados, const Caso& caso, const Medicao::Servidor& servidor, int vezes)
{
    Linha l{caso.nome};
    ClientDataSet* cd = dados.cd(caso.cd);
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
    l.linhas = cd->recordCount(); // fica aberto para a comparação com a leitura direta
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
      << QStringLiteral("%1 %2 | %3 %4 %5 | %6 %7 %8 | %9 %10\n")
             .arg(QStringLiteral("Caso"), -32).arg(QStringLiteral("Linhas"), 7)
             .arg(QStringLiteral("CD (s)"), 8).arg(QStringLiteral("mariadb"), 8).arg(QStringLiteral("Razão"), 6)
             .arg(QStringLiteral("CPU CD"), 8).arg(QStringLiteral("mariadb"), 8).arg(QStringLiteral("Razão"), 6)
             .arg(QStringLiteral("Mem CD MB"), 10).arg(QStringLiteral("mariadb"), 8);
    for (const Linha& l : linhas)
        o << QStringLiteral("%1 %2 | %3 %4 %5 | %6 %7 %8 | %9 %10\n")
                 .arg(l.nome, -32).arg(l.linhas, 7)
                 .arg(Medicao::formataSegundos(l.nosso.segundos), 8).arg(Medicao::formataSegundos(l.cliente.segundos), 8)
                 .arg(razao(l.nosso.segundos, l.cliente.segundos), 6)
                 .arg(Medicao::formataSegundos(l.nosso.cpuSegundos), 8).arg(Medicao::formataSegundos(l.cliente.cpuSegundos), 8)
                 .arg(razao(l.nosso.cpuSegundos, l.cliente.cpuSegundos), 6)
                 .arg(Medicao::formataMb(l.nosso.memoriaKb), 10).arg(Medicao::formataMb(l.cliente.memoriaKb), 8);
    o << QStringLiteral("\nTempo de parede e CPU: melhor de cada série; a CPU do CD é a do processo durante o open(), "
                        "a do mariadb a do cliente inteiro. O mariadb inclui partida e conexão (\"SELECT 1\": %1 s, "
                        "CPU %2 s). Memória: crescimento do pico residente durante o open() e pico do cliente.\n")
             .arg(Medicao::formataSegundos(partidaCliente.segundos), Medicao::formataSegundos(partidaCliente.cpuSegundos));
    o.flush();
}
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
    QTextStream& o = saida();
    BancoBench bancoBench;
    QString erroBanco;
    if (!bancoBench.prepara(QStringLiteral("bench"), p.value(massa.banco), &erroBanco)) {
        o << erroBanco << '\n';
        return BancoTeste::servidorDisponivel() ? 1 : 2;
    }
    const QString banco = bancoBench.nome();
    const bool descartavel = bancoBench.descartavel();

    OpcoesGerador op;
    op.escala = p.value(massa.escala).toDouble();
    const int n = massa.rodadas(p);

    int rc = 0;
    {
        TDados dados;
        dados.configura(BancoTeste::configuracao(banco));
        if (!dados.conecta()) {
            o << "Não conectou: " << dados.ultimoErro() << '\n';
            rc = 1;
        } else {
            GeradorDados gerador(dados.Conexao(), op);
            if (descartavel) {
                QElapsedTimer relogio;
                relogio.start();
                if (!gerador.gera()) {
                    o << "Geração falhou: " << gerador.ultimoErro() << '\n';
                    rc = 1;
                } else {
                    o << "Massa gerada em " << QString::number(relogio.elapsed() / 1000.0, 'f', 1) << " s:";
                    for (const auto& [tabela, linhas] : gerador.linhasGravadas())
                        if (linhas >= 1000)
                            o << ' ' << tabela << '=' << linhas;
                    o << '\n';
                }
            }
            if (rc == 0) {
                const QDate fim = gerador.dataFinal(), inicio = fim.addYears(-1).addDays(1);
                const QString sqlViagens = QStringLiteral("select * from lancamentos where DATA_LANCAMENTO>=:Data1 and "
                                                          "DATA_LANCAMENTO<=:data2 order by id_lancamento");
                QString sqlViagensCliente = sqlViagens;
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
                    dados.cd(c.cd)->close();
                }
                const Medicao::Resultado partida = Medicao::clienteMariadb(servidor, QStringLiteral("SELECT 1"), n);
                imprime(linhas, partida);
            }
        }
    }
    return rc;
}
