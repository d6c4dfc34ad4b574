#pragma once
// "rodafrete cte xml N": grava o XML assinado do CT-e do conhecimento N (o
// último guardado; sem nenhum, emite um como o botão "CT-e" faria).
// "cte enviar N", "cte consultar CHAVE", "cte status": a conversa com a SEFAZ.
#include <QStringList>

namespace fiscal {

enum SaidaCte { CteOk = 0, CteRecusado = 1, CteUso = 2, CteAcesso = 3, CteSemResposta = 4 };

// Argumentos depois de "cte"; lê o ".ini" (ou --ini ARQUIVO) e conecta.
int comandoCte(const QStringList& argumentos);

} // namespace fiscal
