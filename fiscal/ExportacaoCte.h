#pragma once
// Os documentos de um período para o contador, numa pasta: o cteProc de cada
// CT-e autorizado (também dos cancelados e denegados), o procEventoCTe de cada
// evento registrado e um resumo em CSV. Arquivos pela chave:
//   CHAVE-cte.xml, CHAVE-110111-01-evento.xml, resumo-cte-AAAA-MM-DD-a-AAAA-MM-DD.csv
// Um arquivo de mesmo nome já na pasta com o mesmo conteúdo fica como está;
// com conteúdo diferente, nada é gravado e os nomes vão em `conflitos`.
#include <QByteArray>
#include <QDate>
#include <QSqlDatabase>
#include <QStringList>
#include <QVector>

namespace fiscal {

struct ArquivoExportacao {
    QString nome;
    QByteArray conteudo;
};

struct PlanoExportacao {
    QVector<ArquivoExportacao> arquivos; // os XML e, por último, o resumo
    int ctes = 0;
    int eventos = 0;
    QStringList faltas; // CT-e autorizados sem o XML de autorização guardado
};

// Monta em memória o que vai para a pasta; falso com *erro quando o banco falha.
bool planejaExportacao(QSqlDatabase db, const QDate& de, const QDate& ate, PlanoExportacao* plano, QString* erro);

// Resumo em CSV: UTF-8 com BOM, ";" como separador, vírgula decimal, linhas CRLF.
QByteArray resumoCsv(const QVector<struct LinhaCte>& linhas);

struct ResultadoExportacao {
    bool ok = false;       // tudo gravado (ou já igual na pasta)
    int gravados = 0;
    int iguais = 0;        // já estavam na pasta com o mesmo conteúdo
    QStringList conflitos; // nomes com conteúdo diferente na pasta (nada gravado)
    QString erro;          // pasta ou arquivo que não pôde ser gravado
};

// Grava o plano em `pasta` (criada se falta).
ResultadoExportacao gravaExportacao(const PlanoExportacao& plano, const QString& pasta);

QString nomeResumo(const QDate& de, const QDate& ate);

} // namespace fiscal
