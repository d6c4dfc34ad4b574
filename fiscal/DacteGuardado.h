#pragma once
// O DACTE de um CT-e guardado no banco, pela chave de acesso.
#include "fiscal/DadosDacte.h"

#include <QSqlDatabase>

namespace dacte {

// Lê o XML assinado da tentativa autorizada com esta chave (senão a mais
// recente) e junta o protocolo do XML de retorno; falso e `erro` quando a
// chave não está guardada ou o XML não é legível.
bool leDacteGuardado(QSqlDatabase db, const QString& chave, DadosDacte* dados, QString* erro);

} // namespace dacte
