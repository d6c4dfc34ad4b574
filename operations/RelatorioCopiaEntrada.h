#pragma once
// Cópia impressa de um lançamento de entrada ("Lançamento de Entrada"): a
// leitura da linha com os nomes do grupo, do motorista e do tipo de carga, e
// o relatório de uma página com os pares rótulo/valor.
#include "reports/engine/FonteDados.h"
#include "reports/engine/Relatorio.h"

namespace CopiaEntrada {

// Lê o lançamento; falso com o erro do servidor em *erro (sem linha não é erro).
bool le(int idLancamento, FonteConsulta* fonte, QString* erro);

rel::Relatorio relatorio(const FonteDados* fonte);

}
