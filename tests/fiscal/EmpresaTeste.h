#pragma once
// Empresa emitente dos testes do CT-e (CNPJ do A1 de teste, RS, homologação)
// e os dois clientes de sempre: remetente em Bento Gonçalves, destinatário em São Paulo.
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

inline bool preparaEmpresaTeste(QSqlDatabase db, QString* erro)
{
    QSqlQuery q(db);
    const bool ok =
        q.exec(QStringLiteral("update empresa set RAZAO='TRANSPORTES TESTE LTDA', FANTASIA='TRANSTESTE', "
                              "CNPJ='11.222.333/0001-81', INSCRICAO='029/0123456', RNTRC='12345678', CRT='3', "
                              "ENDERECO='AV. PLANALTO', NUMERO='1500', BAIRRO='PLANALTO', ID_CIDADE=4302105, "
                              "CEP='95700-000', FONE='(54)3451-0000', CTE_SERIE=1, CTE_PROXIMO_NUMERO=101, "
                              "AMBIENTE='2', UF_AUTORIZADORA='RS' where ID_EMPRESA=1"))
        && q.exec(QStringLiteral(
            "insert into clientes (ID_CLIENTE,RAZAO,ENDERECO,NUMERO,BAIRRO,CIDADE,UF,CEP,CNPJ,INSCRICAO,ID_CIDADE) values "
            "(1,'LATICINIOS SERRA S.A.','RUA DO LEITE','10','CENTRO','BENTO GONCALVES','RS','95700-000','45.997.418/0001-53','0960012345',4302105),"
            "(2,'DISTRIBUIDORA PAULISTA LTDA','AV. PAULISTA','2000','BELA VISTA','SAO PAULO','SP','01310-100','11.444.777/0001-61','ISENTO',3550308)"));
    if (!ok)
        *erro = q.lastError().text();
    return ok;
}
