#pragma once
// O que está digitado numa tela, campo a campo ("Rótulo: texto"), para o
// usuário guardar quando o banco não responde e a linha não pode ser gravada.
#include <QString>

class QWidget;

QString textoDigitado(const QWidget* tela);
