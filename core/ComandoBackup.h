#pragma once
// Cópias de segurança pela linha de comando (sem tela, para o agendamento):
//   rodafrete backup [PASTA] [--usuario-banco NOME] [--socket ARQ] [--ini ARQ]
//   rodafrete restaurar ARQUIVO [--banco NOME] [--substituir] [--apontar]
//                      [--usuario-banco NOME] [--socket ARQ] [--ini ARQ]
// Servidor e banco vêm do .ini; a conta é a do .ini ou a de --usuario-banco,
// com a senha na variável de ambiente RODAFRETE_SENHA_BANCO.
#include <QStringList>

class QTextStream;

namespace linhacomando {

enum SaidaCopia {
    CopiaOk = 0,
    CopiaFalhou = 1,   // cópia ou restauração falhou ou foi recusada
    CopiaUso = 2,      // argumentos inválidos
    CopiaConfig = 3    // .ini ausente
};

// `argumentos` sem o nome do programa e do comando; `entrada` dá a confirmação
// digitada de --substituir.
int comandoBackup(const QStringList& argumentos, QTextStream& saida, QTextStream& erros);
int comandoRestaurar(const QStringList& argumentos, QTextStream& entrada, QTextStream& saida, QTextStream& erros);

}
