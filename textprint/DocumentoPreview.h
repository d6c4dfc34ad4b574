#pragma once
// Conteúdo de uma prévia de impressão em modo texto: o texto limpo que o usuário
// lê e o texto bruto, com as sequências de comando, que vai para a impressora.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

struct TDocumentoPreview {
    // Começa com uma linha vazia; depois, uma linha por linha encerrada no trabalho.
    QStringList textoLimpo{QString()};
    QList<QByteArray> textoBruto;
    QString titulo;
    // Destino do trabalho; vazio é a impressora padrão do sistema. Sem valor
    // quando a prévia não veio de um trabalho.
    std::optional<QString> porta;
    QString eMail;
    int fonte = 7;
};
