// Trilha de auditoria: gravar 10.000 movimentos de caixa pela gravação da
// tela (movimento e saldos diários numa transação) num banco sem e num banco
// com os gatilhos da trilha e do movimento fechado, lado a lado na mesma
// execução. Meta: razão com/sem <= 1,3.
#include "bench/BancoBench.h"
#include "core/DadosTabelas.h"
#include "core/SessaoAuditada.h"
#include "settlements/SaldosDiarios.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <memory>

namespace {
constexpr int kMovimentos = 10000;
constexpr int kCaixas = 5;
constexpr int kPorDia = 20; // movimentos de um caixa no mesmo dia
constexpr int kLote = 250;
const QDate kInicio(2025, 1, 1);

struct Variante {
    const char* nome;
    bool trilha;
    std::unique_ptr<BancoBench> banco;
};

bool preparaBanco(Variante& v, QString* erro)
{
    v.banco = std::make_unique<BancoBench>();
    if (!v.banco->prepara(QStringLiteral("bench_aud_") + QLatin1String(v.trilha ? "com" : "sem"), QString(), erro))
        return false;
    if (v.trilha)
        return true;
    // O banco nasce com todos os passos: o lado sem trilha perde os gatilhos dela.
    TDados dados;
    dados.configura(BancoTeste::configuracao(v.banco->nome()));
    if (!dados.conecta()) {
        *erro = dados.ultimoErro();
        return false;
    }
    QSqlQuery q = dados.QManut();
    QStringList gatilhos;
    if (!executa(q, QStringLiteral("SELECT TRIGGER_NAME FROM information_schema.TRIGGERS WHERE TRIGGER_SCHEMA = "
                                   "DATABASE() AND (TRIGGER_NAME LIKE 'aud\\_%' OR TRIGGER_NAME LIKE 'fec\\_%')")))
        return false;
    while (q.next())
        gatilhos << q.value(0).toString();
    for (const QString& g : std::as_const(gatilhos))
        if (!executa(q, QStringLiteral("DROP TRIGGER `%1`").arg(g)))
            return false;
    return !gatilhos.isEmpty();
}

bool executaTodos(TDados& dados, const QStringList& comandos)
{
    QSqlQuery q = dados.QManut();
    for (const QString& c : comandos)
        if (!executa(q, c))
            return false;
    return true;
}

// Caixas novos, sem movimentos (a trilha fica: ela só cresce, como na vida real).
bool limpa(TDados& dados)
{
    QStringList caixas;
    for (int c = 1; c <= kCaixas; ++c)
        caixas << QStringLiteral("(%1, 'CAIXA %1', 'D')").arg(c);
    return executaTodos(dados, {QStringLiteral("DELETE FROM lcto_caixa"), QStringLiteral("DELETE FROM lcto_caixa_saldo"),
                                QStringLiteral("DELETE FROM caixas"),
                                QStringLiteral("INSERT INTO caixas VALUES ") + caixas.join(QLatin1Char(','))});
}

// Grava os movimentos [inicio, fim) no banco atual da conexão; segundos, ou negativo em falha.
double gravaLote(TDados& dados, int inicio, int fim)
{
    ClientDataSet* mov = dados.cd(QStringLiteral("LctoCaixa"));
    mov->close();
    mov->setCommandText(QStringLiteral("select * from lcto_caixa where 1 = 0"));
    if (!mov->open())
        return -1;
    QString erro;
    QElapsedTimer t;
    t.start();
    for (int i = inicio; i < fim; ++i) {
        const int caixa = 1 + i % kCaixas;
        mov->append();
        mov->setValue(QStringLiteral("DATA_MOV"), kInicio.addDays(i / (kCaixas * kPorDia)));
        mov->setValue(QStringLiteral("DEB_CRE"), i % 3 == 0 ? QStringLiteral("Entrada") : QStringLiteral("Saida"));
        mov->setValue(QStringLiteral("VALOR"), 10.0 + (i % 997) / 100.0);
        mov->setValue(QStringLiteral("COMPLEMENTO"), QStringLiteral("MOVIMENTO %1").arg(i));
        saldos::GravacaoComSaldo gravacao(saldos::kCaixa, *mov, QLatin1String(TDados::NomeConexao), caixa);
        if (!gravacao.grava(&erro)) {
            std::fprintf(stderr, "movimento %d: %s\n", i, qPrintable(erro));
            return -1;
        }
    }
    return double(t.nsecsElapsed()) / 1e9;
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    const QCommandLineOption vezes{QStringLiteral("vezes"), QStringLiteral("Rodadas (padrão 1)."), QStringLiteral("n"),
                                   QStringLiteral("1")};
    p.addOption(vezes);
    p.addHelpOption();
    p.process(app);
    const int rodadas = std::max(1, p.value(vezes).toInt());

    Variante variantes[] = {{"sem trilha", false, nullptr}, {"com trilha", true, nullptr}};
    QString erro;
    for (Variante& v : variantes)
        if (!preparaBanco(v, &erro)) {
            std::fprintf(stderr, "%s\n", qPrintable(erro));
            return 2;
        }
    // Uma conexão só, trocando de banco a cada lote: os dois lados passam
    // pela mesma carga da máquina, que aqui é dividida com outros processos.
    TDados dados;
    dados.configura(BancoTeste::configuracao(variantes[0].banco->nome()));
    defineUsuarioSessao(QStringLiteral("BENCH"));
    if (!dados.conecta())
        return 2;
    auto usa = [&](const Variante& v) {
        return executaTodos(dados, {QStringLiteral("USE `%1`").arg(v.banco->nome())});
    };
    double melhor[2] = {1e18, 1e18};
    for (int r = 0; r < rodadas; ++r) {
        double total[2] = {0, 0};
        for (const Variante& v : variantes)
            if (!usa(v) || !limpa(dados))
                return 1;
        for (int inicio = 0, lote = 0; inicio < kMovimentos; inicio += kLote, ++lote)
            for (int k = 0; k < 2; ++k) {
                const int i = lote % 2 == 0 ? k : 1 - k; // alterna quem vai primeiro
                if (!usa(variantes[i]))
                    return 1;
                const double s = gravaLote(dados, inicio, std::min(kMovimentos, inicio + kLote));
                if (s < 0)
                    return 1;
                total[i] += s;
            }
        std::printf("rodada %d: sem trilha %.2f s, com trilha %.2f s\n", r + 1, total[0], total[1]);
        std::fflush(stdout);
        for (int i = 0; i < 2; ++i)
            melhor[i] = std::min(melhor[i], total[i]);
    }
    std::printf("%d movimentos em %d caixas (%d por dia por caixa), lotes de %d alternados, melhor de %d\n",
                kMovimentos, kCaixas, kPorDia, kLote, rodadas);
    std::printf("sem trilha %.2f s, com trilha %.2f s, razão %.2fx (meta <= 1,3x)\n", melhor[0], melhor[1],
                melhor[1] / melhor[0]);
    return 0;
}
