#pragma once
// "rodafrete importar PASTA (--tudo | --tabela BOTAO ...) --usuario NOME
// [--substituir-vazias]": a cópia das tabelas antigas sem janela, com
// progresso e resumo na saída de erro; ou, com --janela, o login e a janela
// de importação já apontada para a pasta. Pede um administrador.
#include <functional>

class TDados;

// conectaComAbertura: a partida do programa (tela de abertura e conexão) e
// entra: a janela de login, usadas só com --janela; falso quando o programa
// deve terminar.
int comandoImportar(int argc, char** argv, const std::function<bool(TDados&)>& conectaComAbertura,
                    const std::function<bool()>& entra);
