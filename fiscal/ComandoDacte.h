#pragma once
// DACTE pela linha de comando e a prévia da janela:
//   rodafrete cte dacte (CHAVE --usuario NOME | --xml ARQUIVO) (--pdf ARQUIVO | --previa) [--ini ARQUIVO]
// Pela chave, o XML guardado no banco do .ini, com o login e a permissão da
// tela de conhecimentos (senha em RODAFRETE_SENHA); pelo arquivo, sem banco.
#include <QByteArray>
#include <QString>
#include <QStringList>

class QTextStream;
class QWidget;

namespace dacte {

// Códigos de saída do comando.
enum Saida {
    Ok = 0,
    Falhou = 1,    // XML ilegível, CT-e não encontrado ou arquivo não gravado
    Uso = 2,       // argumentos inválidos
    Acesso = 3     // configuração, conexão, usuário, senha ou permissão
};

// O comando abre janela (a prévia) ou roda sem tela?
bool precisaJanela(int argc, char** argv);

// Argumentos depois de "cte dacte".
int executa(const QStringList& argumentos, QTextStream& saida, QTextStream& erros);

// Ponto de entrada do programa (argumentos depois de "cte dacte").
int principal(const QStringList& argumentos);

// Prévia do DACTE de um XML (CTe ou cteProc); falso e `erro` quando não é legível.
bool mostraPrevia(const QByteArray& xml, QWidget* parent, QString* erro);

} // namespace dacte
