/*
 * Measures benchmark steps in two ways. In-process, melhorDe times a callback with the steady
 * clock and the process CPU clock, and reads peak memory growth from /proc/self/status.
 * Out-of-process, clienteMariadb spawns the mede_processo helper around the mariadb client and
 * parses the three numbers it writes to a temporary file. Both keep the lowest wall and CPU time
 * and the highest memory across rounds. A failing round turns the whole Resultado into all -1,
 * which formataSegundos and formataMb print as "falhou" and "?".
 */
#include "bench/Medicao.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTemporaryFile>
#include <chrono>
#include <ctime>
#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace Medicao {
namespace {
// Finds the line starting with "nome:" and returns its first number, e.g. "VmRSS:   12345 kB"
// gives 12345. Returns -1 when the file can't be opened or the field is absent.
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
    // Steady-clock seconds since an arbitrary start, so only differences between two calls mean
    // anything.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double cpuDoProcesso()
{
    timespec t{};
    // Counts CPU time of the whole process, all threads included.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

// Roda o programa por mede_processo, com as variáveis extras, saída em
// /dev/null e erros num arquivo temporário. Devolve o código de saída (-1 se
// nem rodou) e preenche a medida do filho.
int rodaMedido(const QStringList& argumentos, const QStringList& ambienteExtra, Resultado* medida, QString* erro)
{
    // The helper must sit beside the executable. It is called as "mede_processo <result file>
    // <client args...>".
    const QString medidor = QCoreApplication::applicationDirPath() + QStringLiteral("/mede_processo");
    QTemporaryFile erros, resultado;
    if (!erros.open() || !resultado.open())
        return -1;
    std::vector<QByteArray> args{QFile::encodeName(medidor), QFile::encodeName(resultado.fileName())}, amb;
    for (const QString& a : argumentos)
        args.push_back(a.toLocal8Bit());
    // The inherited MYSQL_PWD is dropped so the one passed in ambienteExtra is the only copy the
    // child sees.
    for (char** e = environ; *e; ++e)
        if (!QByteArray(*e).startsWith("MYSQL_PWD="))
            amb.emplace_back(*e);
    for (const QString& e : ambienteExtra)
        amb.push_back(e.toLocal8Bit());
    // These pointers refer into the QByteArrays of args and amb, which must stay alive and
    // unchanged until posix_spawn returns.
    std::vector<char*> argv, envp;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : amb)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_addopen(&acoes, 1, "/dev/null", O_WRONLY, 0);
    // The client's output is discarded so reading it costs nothing. Its error text goes to the
    // truncated temporary file, which is read back only on a nonzero exit.
    posix_spawn_file_actions_addopen(&acoes, 2, QFile::encodeName(erros.fileName()).constData(), O_WRONLY | O_TRUNC, 0);
    pid_t pid = 0;
    // posix_spawn does not search PATH, so argv[0] must be the full path built above.
    const int rc = posix_spawn(&pid, argv[0], &acoes, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&acoes);
    if (rc != 0) {
        if (erro)
            *erro = QStringLiteral("não foi possível executar %1").arg(medidor);
        return -1;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal counts as exit code -1.
    const int saida = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (saida != 0) {
        if (erro)
            *erro = QString::fromLocal8Bit(erros.readAll()).trimmed();
        return saida;
    }
    // Expects "seconds kb cpu", e.g. "0.512 20480 0.31\n" gives three fields. Any other count
    // returns -1 and leaves erro untouched.
    const QList<QByteArray> campos = resultado.readAll().simplified().split(' ');
    if (campos.size() != 3)
        return -1;
    medida->segundos = campos[0].toDouble();
    medida->memoriaKb = campos[1].toLongLong();
    medida->cpuSegundos = campos[2].toDouble();
    return 0;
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
        // If the reset works, growth is measured from the current RSS. Otherwise it is measured
        // from the old peak: with an old peak of 500000 kB and a step peak of 520000 kB, growth is
        // 20000.
        const bool picoLimpo = reiniciaPico();
        const qint64 base = picoLimpo ? rssAtualKb() : picoRssKb();
        const double inicio = agora(), inicioCpu = cpuDoProcesso();
        // One failed step discards every earlier round and returns all -1.
        if (!passo())
            return {};
        const double s = agora() - inicio, cpu = cpuDoProcesso() - inicioCpu;
        // A negative value still means no round has been recorded yet, so the first round always
        // sets it.
        if (r.segundos < 0 || s < r.segundos)
            r.segundos = s;
        if (r.cpuSegundos < 0 || cpu < r.cpuSegundos)
            r.cpuSegundos = cpu;
        r.memoriaKb = std::max(r.memoriaKb, picoRssKb() - base);
    }
    return r;
}

Servidor Servidor::doAmbiente(const QString& banco)
{
    Servidor s;
    s.host = qEnvironmentVariable("RF_TEST_HOST", QStringLiteral("127.0.0.1"));
    // A port of 0, unset or non-numeric falls back to 3306.
    s.porta = qEnvironmentVariableIntValue("RF_TEST_PORT") ? qEnvironmentVariableIntValue("RF_TEST_PORT") : 3306;
    s.usuario = qEnvironmentVariable("RF_TEST_USER", QStringLiteral("root"));
    s.senha = qEnvironmentVariable("RF_TEST_PASSWORD");
    s.banco = banco;
    return s;
}

Resultado clienteMariadb(const Servidor& s, const QString& sql, int vezes, QString* erro, const QStringList& opcoes)
{
    QStringList args{QStringLiteral("mariadb"), QStringLiteral("--no-defaults"), QStringLiteral("--protocol=TCP"),
                     QStringLiteral("-h"), s.host, QStringLiteral("-P"), QString::number(s.porta),
                     QStringLiteral("-u"), s.usuario, QStringLiteral("--default-character-set=utf8mb4"),
                     QStringLiteral("--batch"), QStringLiteral("--quick")};
    // The opcoes come before the database name, and the SQL goes last as the -e argument.
    args << opcoes << s.banco << QStringLiteral("-e") << sql;
    Resultado r;
    for (int i = 0; i < vezes; ++i) {
        Resultado m;
        if (rodaMedido(args, {QStringLiteral("MYSQL_PWD=") + s.senha}, &m, erro) != 0)
            return {};
        if (r.segundos < 0 || m.segundos < r.segundos)
            r.segundos = m.segundos;
        if (r.cpuSegundos < 0 || m.cpuSegundos < r.cpuSegundos)
            r.cpuSegundos = m.cpuSegundos;
        r.memoriaKb = std::max(r.memoriaKb, m.memoriaKb);
    }
    return r;
}

// Negative values mean failure; otherwise 0.1234 prints as "0.123" and 2048 kB as "2.0".
QString formataSegundos(double s) { return s < 0 ? QStringLiteral("falhou") : QString::number(s, 'f', 3); }
QString formataMb(qint64 kb) { return kb < 0 ? QStringLiteral("?") : QString::number(kb / 1024.0, 'f', 1); }

}
