#pragma once
// A empresa emitente dos testes do CT-e (CNPJ do certificado de teste,
// Bento Gonçalves/RS, homologação, série 1 a partir do 101) e os dois
// clientes dos conhecimentos de exemplo (remetente no RS, destinatário em SP).
inline const char* const kSqlEmpresaTeste =
    "update empresa set RAZAO='TRANSPORTES TESTE LTDA', FANTASIA='TRANSTESTE', "
    "CNPJ='11.222.333/0001-81', INSCRICAO='029/0123456', RNTRC='12345678', CRT='3', "
    "ENDERECO='AV. PLANALTO', NUMERO='1500', BAIRRO='PLANALTO', ID_CIDADE=4302105, "
    "CEP='95700-000', FONE='(54)3451-0000', CTE_SERIE=1, CTE_PROXIMO_NUMERO=101, "
    "AMBIENTE='2', UF_AUTORIZADORA='RS' where ID_EMPRESA=1";

inline const char* const kSqlClientesTeste =
    "insert into clientes (ID_CLIENTE,RAZAO,ENDERECO,NUMERO,BAIRRO,CIDADE,UF,CEP,CNPJ,INSCRICAO,ID_CIDADE) values "
    "(1,'LATICINIOS SERRA S.A.','RUA DO LEITE','10','CENTRO','BENTO GONCALVES','RS','95700-000','45.997.418/0001-53','0960012345',4302105),"
    "(2,'DISTRIBUIDORA PAULISTA LTDA','AV. PAULISTA','2000','BELA VISTA','SAO PAULO','SP','01310-100','11.444.777/0001-61','ISENTO',3550308)";
