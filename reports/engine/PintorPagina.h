#pragma once
// Uma rotina de pintura para todos os destinos (prévia, impressora, PDF): as
// primitivas da página, em milímetros, sobre qualquer QPaintDevice.
#include "reports/engine/Documento.h"

#include <QPointF>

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

// Documento PDF com o texto como texto, escrito no dispositivo dado (a peça
// trocável de quem produz o PDF). Falso (e `erro`) quando não escreve.
bool escrevePdf(const Documento& doc, QIODevice& saida, QString* erro = nullptr);
// O mesmo num arquivo, gravado por inteiro ou nada (core/GravacaoArquivo).
bool gravaPdf(const Documento& doc, const QString& arquivo, QString* erro = nullptr);

} // namespace rel
