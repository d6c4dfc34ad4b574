#pragma once
// Partes comuns dos benchmarks de relatórios: "Gerar" da janela medido até o
// PDF gravado, a mesma consulta no cliente mariadb, a tabela de resultados e
// o programa (opções, banco gerado ou dado).
#include "app/DadosTabelas.h"
#include "app/TelaMensagem.h"
#include "bench/BancoBench.h"
#include "bench/GeradorDados.h"
#include "bench/Medicao.h"
#include "reports/TelaRelatorio.h"
#include "reports/engine/PintorPagina.h"
#include "tests/BancoTeste.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <functional>

inline QTextStream& saida()
{
    static QTextStream s(stdout);
    return s;
}

struct Linha {
    QString nome;
    int linhas = 0;
    int paginas = 0;
    Medicao::Resultado nosso, cliente;
    double segundosPdf = -1; // só a gravação do PDF, dentro do tempo total
};

// Mede "Gerar" da janela até o PDF gravado: consulta, páginas e arquivo.
inline Linha mede(const QString& nome, TRelatorioBase& tela, const QString& arquivo, const QString& sqlCliente,
    const Medicao::Servidor& servidor, int vezes)
{
    Linha l{nome};
    double melhorPdf = -1;
    TRelatorioBase::defineDestinoPrevia([&](const rel::Documento& d, TRelatorioBase*) {
        QElapsedTimer relogio;
        relogio.start();
        QString erro;
        if (!rel::gravaPdf(d, arquivo, &erro))
            saida() << nome << ": PDF falhou: " << erro << '\n';
        const double s = relogio.nsecsElapsed() / 1e9;
        if (melhorPdf < 0 || s < melhorPdf)
            melhorPdf = s;
        l.linhas = int(d.linhas.size());
        l.paginas = int(d.paginas.size());
    });
    l.nosso = Medicao::melhorDe(vezes, [&] { return tela.gerar(); });
    l.segundosPdf = melhorPdf;
    QString erro;
    l.cliente = Medicao::clienteMariadb(servidor, sqlCliente, vezes, &erro);
    if (l.cliente.segundos < 0)
        saida() << nome << ": mariadb falhou: " << erro << '\n';
    return l;
}

// A consulta com as datas escritas no lugar dos parâmetros, para o cliente.
inline QString comDatas(QString sql, const QDate& d1, const QDate& d2)
{
    const QString f = QStringLiteral("''yyyy-MM-dd''");
    return sql.replace(QStringLiteral(":Data1"), d1.toString(f)).replace(QStringLiteral(":Data2"), d2.toString(f));
}

inline void imprime(const QList<Linha>& linhas, double partidaCliente)
{
    QTextStream& o = saida();
    o << '\n'
      << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9 %10\n")
             .arg(QStringLiteral("Relatório"), -40).arg(QStringLiteral("Linhas"), 8).arg(QStringLiteral("Páginas"), 8)
             .arg(QStringLiteral("Gerar+PDF (s)"), 14).arg(QStringLiteral("só PDF (s)"), 11)
             .arg(QStringLiteral("mariadb (s)"), 12).arg(QStringLiteral("Razão"), 7).arg(QStringLiteral("Pág/s"), 8)
             .arg(QStringLiteral("CPU (s)"), 8).arg(QStringLiteral("Memória"), 9);
    for (const Linha& l : linhas) {
        const bool ok = l.nosso.segundos > 0 && l.cliente.segundos > 0;
        o << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9 %10\n")
                 .arg(l.nome, -40).arg(l.linhas, 8).arg(l.paginas, 8)
                 .arg(Medicao::formataSegundos(l.nosso.segundos), 14).arg(Medicao::formataSegundos(l.segundosPdf), 11)
                 .arg(Medicao::formataSegundos(l.cliente.segundos), 12)
                 .arg(ok ? QString::number(l.nosso.segundos / l.cliente.segundos, 'f', 2) + QLatin1Char('x') : QStringLiteral("-"), 7)
                 .arg(l.nosso.segundos > 0 ? QString::number(l.paginas / l.nosso.segundos, 'f', 1) : QStringLiteral("-"), 8)
                 .arg(Medicao::formataSegundos(l.nosso.cpuSegundos), 8).arg(Medicao::formataMb(l.nosso.memoriaKb), 9);
    }
    o << QStringLiteral("\nTempos: melhor de cada série. Gerar+PDF: da conferência dos filtros ao PDF gravado "
                        "(consulta, páginas e arquivo), sem prévia. O tempo do mariadb inclui partida do processo e "
                        "conexão (%1 s com \"SELECT 1\"). CPU e Memória: do nosso processo (CPU da melhor rodada, "
                        "crescimento do pico de memória residente). Linhas: linhas impressas do documento.\n")
             .arg(Medicao::formataSegundos(partidaCliente));
    o.flush();
}

// Transportador com mais viagens no período (o relatório exige um).
inline qint64 transportadorMaisViagens(const QSqlDatabase& db, const QDate& d1, const QDate& d2)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select id_transportador from lancamentos where data_lancamento>=? and data_lancamento<=?"
                             " group by id_transportador order by count(*) desc limit 1"));
    q.addBindValue(d1);
    q.addBindValue(d2);
    return q.exec() && q.next() ? q.value(0).toLongLong() : 0;
}

using MedeRelatorios = std::function<QList<Linha>(TDados& dados, const QDate& d1, const QDate& d2, const QString& pasta,
    const Medicao::Servidor& servidor, int vezes)>;

// Programa de um benchmark de relatórios: opções, banco (gerado ou dado),
// as medidas e a tabela de resultados.
inline int rodaBench(int argc, char** argv, const QString& descricao, const MedeRelatorios& medidas)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(descricao);
    p.addHelpOption();
    const OpcoesMassa massa;
    const QCommandLineOption pdf(QStringLiteral("pdf"), QStringLiteral("Deixa os PDFs nesta pasta."), QStringLiteral("pasta"));
    massa.adiciona(p);
    p.addOption(pdf);
    p.process(app);
    QTextStream& o = saida();
    // Mensagens da janela (erro do servidor, filtro recusado) saem no texto, sem janela modal.
    defineObservadorMensagens([&o](const QString& titulo, const QStringList& linhas) {
        o << titulo << ": " << linhas.join(QLatin1Char(' ')) << '\n';
    });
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
                const QList<Linha> linhas = medidas(dados, inicio, fim, pasta, servidor, n);
                const Medicao::Resultado partida = Medicao::clienteMariadb(servidor, QStringLiteral("SELECT 1"), n);
                imprime(linhas, partida.segundos);
                if (p.isSet(pdf))
                    o << "PDFs em " << pasta << '\n';
            }
        }
    }
    return rc;
}
