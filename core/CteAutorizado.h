#pragma once
// Conhecimento com CT-e autorizado: os valores que o documento levou não
// mudam mais (o CT-e autorizado é o que vale perante o fisco).
#include <QSqlDatabase>
#include <QString>

class ClientDataSet;

// Vazio quando a gravação pode seguir; senão a recusa, com o rótulo do campo.
// Linhas novas e conhecimentos sem CT-e autorizado passam sempre.
QString recusaPorCteAutorizado(const ClientDataSet& conhecimento, QSqlDatabase db);
