#pragma once
// Medidas dos benchmarks: tempo (melhor de n), crescimento do pico de memória
// do próprio processo e o cliente de linha de comando `mariadb` rodando a
// mesma consulta como referência, na mesma execução.
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>

namespace Medicao {

struct Resultado {
    double segundos = -1;    // melhor tempo de parede; negativo quando falhou
    double cpuSegundos = -1; // melhor tempo de CPU (usuário + sistema) do processo medido
    qint64 memoriaKb = -1;   // crescimento do pico de memória residente
};

qint64 rssAtualKb();
qint64 picoRssKb();
// Recomeça o pico (VmHWM) no valor atual; falso quando o sistema não deixa.
bool reiniciaPico();

// Roda `passo` n vezes (com `prepara` antes de cada uma, fora da medida) e
// devolve o melhor tempo e o maior crescimento de memória observado.
Resultado melhorDe(int vezes, const std::function<bool()>& passo, const std::function<void()>& prepara = {});

struct Servidor {
    QString host;
    int porta = 3306;
    QString usuario;
    QString senha;  // vai ao cliente pela variável MYSQL_PWD, nunca na linha de comando
    QString banco;

    static Servidor doAmbiente(const QString& banco); // RF_TEST_HOST/PORT/USER/PASSWORD
};

// `mariadb --batch --quick -e sql` com a saída em /dev/null, lançado por
// mede_processo (ao lado do executável): tempo de parede, CPU e pico de
// memória do cliente. Melhor de n.
// `opcoes` vão ao cliente antes do banco (ex.: "--local-infile=1").
Resultado clienteMariadb(const Servidor& s, const QString& sql, int vezes, QString* erro = nullptr,
                         const QStringList& opcoes = {});

QString formataSegundos(double s);
QString formataMb(qint64 kb);

}
