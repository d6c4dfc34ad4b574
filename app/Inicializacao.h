#pragma once
// Partida do módulo de dados: lê ou cria o ".ini", configura a conexão e
// conecta por trás da tela de abertura. Falso quando a aplicação deve terminar
// (o erro já foi mostrado).
class TDados;
class QString;

bool DataModuleCreate(TDados& dados);
bool DataModuleCreate(TDados& dados, const QString& caminhoIni);

// "Reconectar WEB": falso quando a reconexão falhou (o erro já foi mostrado e
// a aplicação deve terminar).
bool ReconectarWeb(TDados& dados);
