// bench_listagens [--escala 1.0] [--banco NOME] [--vezes 3] [--pdf PASTA]
// "Relatório Lista Rotas" (três anos de viagens do transportador com mais
// viagens) e "Relatório Veículos" (todos os veículos) gerados pela própria
// janela, sem prévia, até o PDF gravado; ao lado, o cliente mariadb rodando a
// mesma consulta na mesma execução. Com --banco usa um banco já gerado e não o
// apaga; com --pdf deixa os PDFs nessa pasta.
#include "app/DadosTabelas.h"
#include "bench/GeradorDados.h"
#include "bench/BancoBench.h"
#include "bench/MedeRelatorio.h"
#include "bench/Medicao.h"
#include "reports/RelatorioListaRotas.h"
#include "reports/RelatorioVeiculos.h"
#include "reports/engine/PintorPagina.h"
#include "tests/BancoTeste.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

namespace {
QTextStream& saida()
{
    static QTextStream s(stdout);
    return s;
}

using Linha = MedidaRelatorio;

Linha mede(const QString& nome, TRelatorioBase& tela, const QString& arquivo, const QString& sqlCliente,
    const Medicao::Servidor& servidor, int vezes)
{
    return medeRelatorio(nome, [&] { return tela.gerar(); }, arquivo, sqlCliente, servidor, vezes);
}

// Transportador com mais viagens no período (o relatório exige um).
qint64 transportadorMaisViagens(const QSqlDatabase& db, const QDate& d1, const QDate& d2)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select id_transportador from lancamentos where data_lancamento>=? and data_lancamento<=?"
                             " group by id_transportador order by count(*) desc limit 1"));
    q.addBindValue(d1);
    q.addBindValue(d2);
    return q.exec() && q.next() ? q.value(0).toLongLong() : 0;
}

QList<Linha> medeListagens(TDados& dados, const QDate& d1, const QDate& d2, const QString& pasta,
    const Medicao::Servidor& servidor, int vezes)
{
    QList<Linha> linhas;
    const qint64 transportador = transportadorMaisViagens(dados.Conexao(), d1, d2);
    {
        TRelListaRotas tela;
        tela.periodo()->inicial->setText(d1.toString(QStringLiteral("dd/MM/yyyy")));
        tela.periodo()->final->setText(d2.toString(QStringLiteral("dd/MM/yyyy")));
        tela.transportador()->combo->defineValor(QString::number(transportador));
        const QString sql = comDatas(TRelListaRotas::consulta(d1, d2, transportador, {}).texto(), d1, d2);
        linhas << mede(QStringLiteral("Lista Rotas, 3 anos, transportador %1").arg(transportador), tela,
            pasta + QStringLiteral("/lista_rotas.pdf"), sql, servidor, vezes);
    }
    for (const auto ordem : {TRelVeiculos::PorPlaca, TRelVeiculos::PorGrupo}) {
        TRelVeiculos tela;
        tela.ordem()->button(ordem)->setChecked(true);
        const bool placa = ordem == TRelVeiculos::PorPlaca;
        linhas << mede(placa ? QStringLiteral("Veículos, todos, por placa") : QStringLiteral("Veículos, todos, por grupo"),
            tela, pasta + (placa ? QStringLiteral("/veiculos.pdf") : QStringLiteral("/veiculos_grupo.pdf")),
            TRelVeiculos::consulta(0, ordem).texto(), servidor, vezes);
    }
    TRelatorioBase::defineDestinoPrevia({});
    return linhas;
}
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Lista Rotas e Veículos até o PDF contra o cliente mariadb."));
    p.addHelpOption();
    const OpcoesMassa massa;
    const QCommandLineOption pdf(QStringLiteral("pdf"), QStringLiteral("Deixa os PDFs nesta pasta."), QStringLiteral("pasta"));
    massa.adiciona(p);
    p.addOption(pdf);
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
    QTemporaryDir temporaria;
    const QString pasta = p.isSet(pdf) ? p.value(pdf) : temporaria.path();
    QDir().mkpath(pasta);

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
                    o << "Massa gerada em " << QString::number(relogio.elapsed() / 1000.0, 'f', 1) << " s\n";
                }
            }
            if (rc == 0) {
                const QDate fim = gerador.dataFinal(), inicio = fim.addYears(-op.anos).addDays(1);
                const Medicao::Servidor servidor = Medicao::Servidor::doAmbiente(banco);
                const QList<Linha> linhas = medeListagens(dados, inicio, fim, pasta, servidor, n);
                const Medicao::Resultado partida = Medicao::clienteMariadb(servidor, QStringLiteral("SELECT 1"), n);
                imprimeMedidas(o, linhas, partida.segundos);
                if (p.isSet(pdf))
                    o << "PDFs em " << pasta << '\n';
            }
        }
    }
    return rc;
}
