#pragma once
// Partida do módulo de dados: lê ou cria o ".ini", configura a conexão e
// conecta por trás da tela de abertura. Falso quando a aplicação deve terminar
// (o erro já foi mostrado).
class TDados;
class QString;

bool DataModuleCreate(TDados& dados);
bool DataModuleCreate(TDados& dados, const QString& caminhoIni);

#include <functional>

// "Reconectar WEB": falso quando a reconexão falhou e o usuário desistiu. O
// programa continua aberto com o que estava digitado; enquanto o servidor não
// responde, o usuário pode tentar de novo ou copiar o texto digitado
// (`textoDigitado`) para a área de transferência.
bool ReconectarWeb(TDados& dados, const std::function<QString()>& textoDigitado = {});

enum class EscolhaReconexao { TentarDeNovo, CopiarTexto, Desistir };
// Os testes respondem à pergunta sem janela; nulo volta à janela.
void defineRespostaReconexao(std::function<EscolhaReconexao(const QString& mensagem)> resposta);
