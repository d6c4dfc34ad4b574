#include "bench/Medicao.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryFile>
#include <chrono>
#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace Medicao {
namespace {
qint64 campoStatus(const char* nome)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefixo = QByteArray(nome) + ':';
    for (const QByteArray& linha : f.readAll().split('\n'))
        if (linha.startsWith(prefixo))
            return linha.mid(prefixo.size()).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

double agora()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Roda o programa com os argumentos e variáveis extras, saída em /dev/null e
// erros num arquivo temporário. Devolve o código de saída (-1 se nem rodou).
int rodaFilho(const QStringList& argumentos, const QStringList& ambienteExtra, double* segundos, qint64* picoKb, QString* erro)
{
    std::vector<QByteArray> args, amb;
    for (const QString& a : argumentos)
        args.push_back(a.toLocal8Bit());
    for (char** e = environ; *e; ++e)
        if (!QByteArray(*e).startsWith("MYSQL_PWD="))
            amb.emplace_back(*e);
    for (const QString& e : ambienteExtra)
        amb.push_back(e.toLocal8Bit());
    std::vector<char*> argv, envp;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : amb)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    QTemporaryFile erros;
    erros.open();
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_addopen(&acoes, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&acoes, 2, QFile::encodeName(erros.fileName()).constData(), O_WRONLY | O_TRUNC, 0);
    pid_t pid = 0;
    const double inicio = agora();
    const int rc = posix_spawnp(&pid, argv[0], &acoes, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&acoes);
    if (rc != 0) {
        if (erro)
            *erro = QStringLiteral("não foi possível executar %1").arg(argumentos.value(0));
        return -1;
    }
    int status = 0;
    rusage uso{};
    wait4(pid, &status, 0, &uso);
    *segundos = agora() - inicio;
    *picoKb = uso.ru_maxrss;
    const int saida = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (saida != 0 && erro)
        *erro = QString::fromLocal8Bit(erros.readAll()).trimmed();
    return saida;
}
}

qint64 rssAtualKb() { return campoStatus("VmRSS"); }
qint64 picoRssKb() { return campoStatus("VmHWM"); }

bool reiniciaPico()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

Resultado melhorDe(int vezes, const std::function<bool()>& passo, const std::function<void()>& prepara)
{
    Resultado r;
    for (int i = 0; i < vezes; ++i) {
        if (prepara)
            prepara();
        malloc_trim(0); // devolve ao sistema o que a rodada anterior liberou
        const bool picoLimpo = reiniciaPico();
        const qint64 base = picoLimpo ? rssAtualKb() : picoRssKb();
        const double inicio = agora();
        if (!passo())
            return {};
        const double s = agora() - inicio;
        if (r.segundos < 0 || s < r.segundos)
            r.segundos = s;
        r.memoriaKb = std::max(r.memoriaKb, picoRssKb() - base);
    }
    return r;
}

Servidor Servidor::doAmbiente(const QString& banco)
{
    Servidor s;
    s.host = qEnvironmentVariable("RF_TEST_HOST", QStringLiteral("127.0.0.1"));
    s.porta = qEnvironmentVariableIntValue("RF_TEST_PORT") ? qEnvironmentVariableIntValue("RF_TEST_PORT") : 3306;
    s.usuario = qEnvironmentVariable("RF_TEST_USER", QStringLiteral("root"));
    s.senha = qEnvironmentVariable("RF_TEST_PASSWORD");
    s.banco = banco;
    return s;
}

Resultado clienteMariadb(const Servidor& s, const QString& sql, int vezes, QString* erro)
{
    const QStringList args{QStringLiteral("mariadb"), QStringLiteral("--no-defaults"), QStringLiteral("--protocol=TCP"),
                           QStringLiteral("-h"), s.host, QStringLiteral("-P"), QString::number(s.porta),
                           QStringLiteral("-u"), s.usuario, QStringLiteral("--default-character-set=utf8mb4"),
                           QStringLiteral("--batch"), QStringLiteral("--quick"), s.banco, QStringLiteral("-e"), sql};
    Resultado r;
    for (int i = 0; i < vezes; ++i) {
        double seg = 0;
        qint64 pico = 0;
        if (rodaFilho(args, {QStringLiteral("MYSQL_PWD=") + s.senha}, &seg, &pico, erro) != 0)
            return {};
        if (r.segundos < 0 || seg < r.segundos)
            r.segundos = seg;
        r.memoriaKb = std::max(r.memoriaKb, pico);
    }
    return r;
}

QString formataSegundos(double s) { return s < 0 ? QStringLiteral("falhou") : QString::number(s, 'f', 3); }
QString formataMb(qint64 kb) { return kb < 0 ? QStringLiteral("?") : QString::number(kb / 1024.0, 'f', 1); }

}
