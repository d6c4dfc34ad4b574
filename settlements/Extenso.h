#pragma once
// Valor em reais por extenso, em português: "Cento e Um Reais e Cinquenta Centavos".
#include <QString>

QString valorPorExtenso(double valor);
