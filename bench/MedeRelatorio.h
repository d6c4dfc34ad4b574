#pragma once
// Medida de um relatório gerado pela própria janela, sem prévia, até o PDF
// gravado, ao lado do cliente mariadb rodando as mesmas consultas.
#include "bench/Medicao.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

class QTextStream;

struct MedidaRelatorio {
    QString nome;
    int paginas = 0;
    Medicao::Resultado nosso, cliente;
    double segundosPdf = -1; // páginas montadas e gravadas no(s) PDF(s), dentro do tempo total
};

// `gerar` roda um ou mais "Gerar" de janelas; cada documento entregue é
// gravado em `arquivo`, página a página, e suas páginas somadas na rodada.
MedidaRelatorio medeRelatorio(const QString& nome, const std::function<bool()>& gerar, const QString& arquivo,
    const QString& sqlCliente, const Medicao::Servidor& servidor, int vezes);

// Segundos do "Gerar" (sem destino: a prévia em fluxo) até a página 1 pintada
// na prévia, que é fechada em seguida; melhor de n, negativo quando falhou.
double ateAPrimeiraPagina(const std::function<bool()>& gerar, int vezes);

// Do "Gerar" até a prévia com todas as páginas (fechada em seguida): tempo e
// crescimento do pico de memória, que inclui as páginas guardadas na prévia.
Medicao::Resultado previaCompleta(const std::function<bool()>& gerar, int vezes);

// A consulta com :Data1/:Data2 trocados pelas datas, para o cliente.
QString comDatas(QString sql, const QDate& d1, const QDate& d2);

void imprimeMedidas(QTextStream& o, const QList<MedidaRelatorio>& medidas, double partidaCliente);
