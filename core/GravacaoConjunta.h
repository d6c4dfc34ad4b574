#pragma once
// Gravações que pertencem juntas (linhas de detalhe e a linha mestra, por
// exemplo) numa só transação: ou todas valem no servidor, ou nenhuma.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <functional>

class ClientDataSet;

// Executa `passo` numa transação de `db`. As recusas que os objetos de acesso
// dados relatariam durante o passo ficam guardadas e a última vai para *erro
// depois de desfeita a transação: nenhuma janela fica aberta com as travas
// ainda presas. Falso com *erro (vazio quando o passo falhou sem recusa).
// O passo desfeito deixa as linhas locais como o passo as deixou; quem chama
// as relê quando precisar.
bool gravaJuntas(QSqlDatabase db, const QList<ClientDataSet*>& objetos, const std::function<bool()>& passo,
                 QString* erro);
