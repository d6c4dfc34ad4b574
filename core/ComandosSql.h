#pragma once
// Divide o texto de um arquivo .sql em comandos, pela regra descrita em
// schema/passos/README.md: ";" fora de aspas e comentários encerra o
// comando; no corpo BEGIN ... END de CREATE TRIGGER/PROCEDURE/FUNCTION/EVENT o
// ";" fica dentro; uma linha "DELIMITER xx" troca o terminador, como no
// cliente mariadb. Comentários -- e # e /* */ (menos /*! */) saem do texto.
#include <QStringList>

QStringList separaComandosSql(const QString& texto);
