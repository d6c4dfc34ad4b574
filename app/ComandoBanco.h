#pragma once
// "rodafrete banco versao" e "rodafrete banco atualizar": a situação do
// esquema do banco e a aplicação dos passos que faltam, sem janela.
// Códigos de saída no README ("Versões do esquema").
#include <QStringList>

int comandoBanco(int argc, char** argv);
// O mesmo sobre os argumentos depois de "banco" (testável sem processo novo).
int executaComandoBanco(const QStringList& args);
