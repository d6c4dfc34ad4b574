#pragma once
// Gravação de arquivos de saída (PDF, planilha) por inteiro ou nada: o
// conteúdo vai para um temporário na mesma pasta e só toma o lugar do
// destino quando tudo foi escrito. Um destino que é o próprio .ini do
// programa, o executável, ou algo que não é um arquivo comum (dispositivo,
// fila, pasta) é recusado antes de escrever qualquer byte.
#include <QString>
#include <functional>

class QIODevice;

namespace gravacao {

// Escreve o conteúdo no dispositivo; falso com *erro quando não conseguiu.
using Escritor = std::function<bool(QIODevice& saida, QString* erro)>;

// Mais um arquivo que nenhuma saída pode substituir (um .ini dado por --ini).
void protegeArquivo(const QString& caminho);

// Motivo da recusa do destino; vazio quando ele serve.
QString motivoRecusa(const QString& caminho);

// Grava `caminho` pelo escritor. Falso com *erro nomeando o arquivo, a pasta
// e o motivo do sistema; nesse caso o destino fica como estava.
bool gravaArquivo(const QString& caminho, const Escritor& escreve, QString* erro);

}
