/*
 * Global holders for the chosen caixa and tanque; each getter returns the last value its setter
 * stored, or a default Selecionado (codigo 0).
 */
#include "settlements/SelecaoMovimento.h"

namespace {
Selecionado g_caixa;
Selecionado g_tanque;
}

const Selecionado& caixaSelecionado() { return g_caixa; }
void defineCaixaSelecionado(const Selecionado& caixa) { g_caixa = caixa; }
const Selecionado& tanqueSelecionado() { return g_tanque; }
void defineTanqueSelecionado(const Selecionado& tanque) { g_tanque = tanque; }
