#pragma once
// Conjunto de caracteres das impressoras (Windows-1252, um byte por caractere)
// e a divisão em linhas do texto bruto de um trabalho de impressão.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Caractere sem representação vira "?".
QByteArray paraBytesImpressora(const QString& texto);
QString deBytesImpressora(const QByteArray& bytes);

// Quebra em CR LF, CR ou LF; uma quebra no fim não gera linha vazia extra.
QList<QByteArray> separaLinhas(const QByteArray& dados);
// Cada linha seguida de CR LF.
QByteArray juntaLinhasCRLF(const QList<QByteArray>& linhas);
QByteArray juntaLinhasCRLF(const QStringList& linhas);
