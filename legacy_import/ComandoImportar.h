#pragma once
// "rodafrete importar PASTA [--tudo | --tabela BOTAO ...] [--janela]": a cópia
// das tabelas antigas sem janela, com progresso e resumo na saída de erro; ou
// a janela de importação já apontada para a pasta.
#include <functional>

class TDados;

// conectaComAbertura: a partida do programa (tela de abertura e conexão),
// usada só com --janela; falso quando o programa deve terminar.
int comandoImportar(int argc, char** argv, const std::function<bool(TDados&)>& conectaComAbertura);
