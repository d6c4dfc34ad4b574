#pragma once
// Modo gráfico da prévia de texto: o texto limpo vira uma tabela de linhas
// impressa em página A4 retrato, em fonte monoespaçada de 7 pontos.
#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

class QPainter;
class QPagedPaintDevice;

struct LinhaGrafica {
    int LINHA = 0;
    QString TEXTO; // até 255 caracteres
};

// Linhas marcadas com "**" nas colunas 85-86 saem em vermelho, com "*" na 85 em
// laranja; as demais em preto.
QColor corDaLinhaGrafica(const QString& texto);

LinhaGrafica linhaGrafica(int numero, const QString& texto);

// Courier New no tamanho pedido, ou a monoespaçada instalada mais próxima.
QFont fonteMonoespacada(qreal pontos);

// Margens da página, em milímetros.
struct MargensGraficas {
    qreal esquerda = 10, superior = 5, direita = 10, inferior = 10;
};

// Linhas que cabem numa página do dispositivo, já descontado o rodapé em branco.
int linhasPorPaginaGrafica(QPagedPaintDevice& dispositivo);
// Desenha as linhas no dispositivo já configurado (A4, margens), abrindo páginas.
// Devolve o número de páginas.
int desenhaRelatorioGrafico(QPainter& pintor, QPagedPaintDevice& dispositivo, const QList<LinhaGrafica>& linhas);
