#pragma once
// Uma rotina de pintura para todos os destinos (prévia, impressora, PDF): as
// primitivas da página, em milímetros, sobre qualquer QPaintDevice.
#include "reports/engine/Documento.h"
#include "reports/engine/Relatorio.h"

#include <QDateTime>

#include <QPointF>

#include <functional>
#include <memory>

class QPainter;
class QPaintDevice;
class QIODevice;

namespace rel {

QString familiaFonte();

class CacheFontes;

// Pinta as páginas de um documento num mesmo dispositivo, guardando fontes e
// glifos de uma página para a outra.
class PintorPaginas {
public:
    PintorPaginas(double pxPorMm, const QPaintDevice* dispositivo);
    ~PintorPaginas();
    void pinta(QPainter& p, const Pagina& pagina, QPointF origem = {});

private:
    double m_pxPorMm;
    std::unique_ptr<CacheFontes> m_fontes;
};

// `pxPorMm`: unidades do dispositivo por milímetro (inclui o zoom da prévia);
// `origem`: onde fica o canto do papel, em unidades do dispositivo.
void pintaPagina(QPainter& p, const Pagina& pagina, double pxPorMm, QPointF origem = {});

// Documento PDF com o texto como texto (EscritorPdf), num arquivo gravado por
// inteiro ou nada (core/GravacaoArquivo) ou no dispositivo dado. Falso (e
// `erro`) quando não grava.
bool gravaPdf(const Documento& doc, const QString& arquivo, QString* erro = nullptr);
bool gravaPdf(const Documento& doc, QIODevice& saida, QString* erro = nullptr);
// `n` páginas pedidas uma a uma a `pagina` (as guardadas compactas na prévia);
// sem nenhuma, uma folha em branco do tamanho de `papel`.
using PaginaDoIndice = std::function<Pagina(int)>;
bool gravaPdf(const QString& titulo, const QSizeF& papel, int n, const PaginaDoIndice& pagina,
    const QString& arquivo, QString* erro = nullptr);
// Relatórios encadeados preparados e gravados página a página, sem guardar o
// documento: a memória não cresce com o número de páginas. `paginas` recebe o total.
bool gravaPdf(const QVector<const Relatorio*>& relatorios, QIODevice& saida, QString* erro = nullptr,
    int* paginas = nullptr, const QDateTime& momento = {});
bool gravaPdf(const QVector<const Relatorio*>& relatorios, const QString& arquivo, QString* erro = nullptr,
    int* paginas = nullptr, const QDateTime& momento = {});

} // namespace rel
