#pragma once
// Dados da empresa emitente e de emissão do CT-e (tabela `empresa`, linha 1).
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace fiscal {

struct EmpresaEmitente {
    QString razao;
    QString fantasia;
    QString cnpj;
    QString inscricao;
    QString rntrc;
    QString crt = QStringLiteral("3"); // 1 Simples Nacional, 2 excesso de sublimite, 3 regime normal
    QString endereco;
    QString numero;
    QString complemento;
    QString bairro;
    int idCidade = 0;
    QString cidade;      // da tabela cidade (leitura)
    QString uf;          // da tabela cidade (leitura)
    QString codigoIbge;  // da tabela cidade (leitura)
    QString cep;
    QString fone;
    int serie = 1;
    int proximoNumero = 1;
    QString ambiente = QStringLiteral("2"); // 1 produção, 2 homologação
    QString ufAutorizadora;
};

// Lê a linha 1 com a cidade; falso com *erro quando o banco falhou.
bool leEmpresa(QSqlDatabase db, EmpresaEmitente* e, QString* erro);

// Grava a linha 1 (inclui quando falta). O próximo número só sobe: um valor
// menor que o já gravado é recusado, para não repetir números emitidos.
bool gravaEmpresa(QSqlDatabase db, const EmpresaEmitente& e, QString* erro);

// O que falta ou está errado para emitir, cada item com o nome do campo da tela.
QStringList conferenciaEmpresa(const EmpresaEmitente& e);

} // namespace fiscal
