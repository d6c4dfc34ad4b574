// mede_processo ARQUIVO programa [argumentos...]
// Roda o programa e grava em ARQUIVO "tempo_parede pico_rss_kb tempo_cpu".
// Existe porque o pico de memória de um filho criado direto pelo benchmark
// herdaria o pico do próprio benchmark (o exec guarda o pico do processo que
// o chamou); daqui, o neto nasce de um processo pequeno.
#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
double segundos(const timespec& t) { return double(t.tv_sec) + t.tv_nsec / 1e9; }
double segundos(const timeval& t) { return double(t.tv_sec) + t.tv_usec / 1e6; }
}

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "uso: mede_processo ARQUIVO programa [argumentos...]\n");
        return 127;
    }
    timespec inicio{}, fim{};
    clock_gettime(CLOCK_MONOTONIC, &inicio);
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    if (pid < 0)
        return 127;
    int status = 0;
    rusage uso{};
    wait4(pid, &status, 0, &uso);
    clock_gettime(CLOCK_MONOTONIC, &fim);
    if (FILE* f = std::fopen(argv[1], "w")) {
        std::fprintf(f, "%.6f %ld %.6f\n", segundos(fim) - segundos(inicio), uso.ru_maxrss,
                     segundos(uso.ru_utime) + segundos(uso.ru_stime));
        std::fclose(f);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}
