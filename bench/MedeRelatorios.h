#pragma once
// Partes comuns dos benchmarks de relatórios: "Gerar" da janela medido até o
// PDF gravado, a mesma consulta no cliente mariadb, a tabela de resultados e
// o programa (opções, banco gerado ou dado).
#include "core/DadosTabelas.h"
#include "ui/TelaMensagem.h"
#include "bench/MassaBench.h"
#include "bench/MedeRelatorio.h"
#include "bench/Medicao.h"
#include "reports/TelaRelatorio.h"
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

using Linha = MedidaRelatorio;

// Mede "Gerar" da janela até o PDF gravado: consulta, páginas e arquivo.
inline Linha mede(const QString& nome, TRelatorioBase& tela, const QString& arquivo, const QString& sqlCliente,
    const Medicao::Servidor& servidor, int vezes)
{
    return medeRelatorio(nome, [&] { return tela.gerar(); }, arquivo, sqlCliente, servidor, vezes);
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
    const int n = massa.rodadas(p);
    QTemporaryDir temporaria;
    const QString pasta = p.isSet(pdf) ? p.value(pdf) : temporaria.path();
    QDir().mkpath(pasta);

    MassaBench m;
    defineDados(&m.dados()); // telas que leem Dados()
    if (m.prepara(massa, p, o)) {
        const QDate fim = m.gerador().dataFinal(), inicio = fim.addYears(-m.opcoes().anos).addDays(1);
        const Medicao::Servidor servidor = Medicao::Servidor::doAmbiente(m.banco());
        const QList<Linha> linhas = medidas(m.dados(), inicio, fim, pasta, servidor, n);
        const Medicao::Resultado partida = Medicao::clienteMariadb(servidor, QStringLiteral("SELECT 1"), n);
        imprimeMedidas(o, linhas, partida.segundos);
        if (p.isSet(pdf))
            o << "PDFs em " << pasta << '\n';
    }
    defineDados(nullptr);
    return m.codigoSaida();
}
