#pragma once
// "rodafrete importar PASTA [--tudo | --tabela BOTAO ...] [--janela]": a cópia
// das tabelas antigas sem janela, com progresso e resumo na saída de erro; ou
// a janela de importação já apontada para a pasta.
int comandoImportar(int argc, char** argv);
