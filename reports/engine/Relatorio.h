#pragma once
// Declaração de um relatório em faixas (bandas): cabeçalho de página, título,
// cabeçalho de colunas, grupos, detalhe, sub-detalhes, sumário e rodapé de
// página. Cada banda tem altura e elementos posicionados em milímetros; um
// gancho opcional roda antes de a banda ser impressa e pode mudar legendas a
// partir da linha corrente e dos acumuladores.
#include "reports/engine/Contexto.h"
#include "reports/engine/Documento.h"
#include "reports/engine/FonteDados.h"

#include <QStringList>
#include <functional>

namespace rel {

using Expressao = std::function<QVariant(const Contexto&)>;
using Gancho = std::function<void(Contexto&)>;

struct Elemento {
    enum class Tipo {
        Rotulo,      // texto fixo; um gancho pode trocá-lo pelo nome
        Campo,       // coluna da linha corrente (texto = nome da coluna)
        Expressao,   // valor calculado da linha corrente e dos acumuladores
        Acumulador,  // valor de um acumulador (texto = nome)
        Sistema,     // texto com [PAGINA], [PAGINAS], [DATAHORA], [DATA], [HORA]
        Linha,       // horizontal (altura 0) ou vertical (largura 0)
        Retangulo
    };
    Tipo tipo = Tipo::Rotulo;
    QString nome;
    QString texto;
    rel::Expressao expressao;
    double x = 0, y = 0, largura = 0, altura = 4;
    Alinha alinha = Alinha::Esquerda;
    Fonte fonte;
    QString mascara;           // "###,##0.00" etc.; números sem máscara saem sem milhar
    double espessura = 0.2;
    bool visivel = true;
    bool naPlanilha = true;
    // Texto quebrado em linhas na largura do elemento (altura = altura de uma
    // linha); a banda cresce para caber todas.
    bool paragrafo = false;

    Elemento& chamado(const QString& n) { nome = n; return *this; }
    Elemento& aDireita() { alinha = Alinha::Direita; return *this; }
    Elemento& centralizado() { alinha = Alinha::Centro; return *this; }
    Elemento& aEsquerda() { alinha = Alinha::Esquerda; return *this; }
    Elemento& negrito(bool sim = true) { fonte.negrito = sim; return *this; }
    Elemento& italico(bool sim = true) { fonte.italico = sim; return *this; }
    Elemento& sublinhado(bool sim = true) { fonte.sublinhado = sim; return *this; }
    Elemento& tamanho(double pontos) { fonte.pontos = pontos; return *this; }
    Elemento& comMascara(const QString& m) { mascara = m; return *this; }
    Elemento& alto(double mm) { altura = mm; return *this; }
    Elemento& traco(double mm) { espessura = mm; return *this; }
    Elemento& oculto() { visivel = false; return *this; }
    Elemento& foraDaPlanilha() { naPlanilha = false; return *this; }
    Elemento& quebraLinhas() { paragrafo = true; return *this; }
};

Elemento rotulo(const QString& texto, double x, double y, double largura);
Elemento campo(const QString& coluna, double x, double y, double largura, const QString& mascara = {});
Elemento expressao(Expressao f, double x, double y, double largura, const QString& mascara = {});
Elemento acumulador(const QString& nome, double x, double y, double largura,
    const QString& mascara = QStringLiteral("###,##0.00"));
// Texto fixo quebrado em linhas de `alturaLinha` mm dentro de `largura`.
Elemento paragrafo(const QString& texto, double x, double y, double largura, double alturaLinha = 4);
Elemento sistema(const QString& modelo, double x, double y, double largura);
Elemento linha(double x, double y, double largura, double espessura = 0.2);
Elemento linhaVertical(double x, double y, double altura, double espessura = 0.2);
Elemento retangulo(double x, double y, double largura, double altura, double espessura = 0.2);

struct Banda {
    double altura = 0;         // mm; sem crescimento automático
    QVector<Elemento> elementos;
    Gancho antesImprimir;
    bool quebraPaginaDepois = false;

    Banda() = default;
    explicit Banda(double mm) : altura(mm) {}
    Banda& operator<<(const Elemento& e) { elementos << e; return *this; }
    bool vazia() const { return altura <= 0 && elementos.isEmpty() && !antesImprimir; }
};

struct Grupo {
    QStringList campos;        // a chave é o conjunto destes valores...
    Expressao chave;           // ...ou o valor desta expressão
    Banda cabecalho;
    Banda rodape;
    bool quebraPagina = false; // nova página depois do rodapé, exceto no último grupo
    bool repeteCabecalho = false; // o cabeçalho volta no alto de cada página em que o grupo continua
};

// Soma automática: a cada detalhe impresso soma o campo (ou a expressão, ou 1
// quando os dois faltam) no acumulador `nome`. Nível = índice do grupo cujo
// rodapé a zera; -1 zera depois do sumário.
struct Soma {
    QString nome;
    QString campo;
    Expressao expressao;
    int nivel = -1;
};

// Linhas de outra fonte impressas depois de cada detalhe da fonte principal.
struct SubDetalhe {
    const FonteDados* fonte = nullptr;
    Banda cabecalho;
    Banda detalhe;
    Banda rodape;
};

// Uma coluna de lista: título no cabeçalho de colunas e campo no detalhe.
struct Coluna {
    QString titulo;
    QString campo;             // ou expressão
    double largura = 20;
    QString mascara;           // com máscara o alinhamento é à direita
    Expressao expressao;
    QString nome;
};

struct Margens {
    double esquerda = 10, direita = 10, topo = 10, base = 10;
};

struct Relatorio {
    QString titulo;
    bool paisagem = false;
    Margens margens;
    bool permitePlanilha = false;
    bool permitePdf = true;    // falso: só impressão
    const FonteDados* fonte = nullptr; // nula: uma linha vazia

    // Cabeçalho padrão: data e hora à esquerda, "Rodafrete" ao centro, página à
    // direita, o título e as linhas de filtro; a banda cabecalhoPagina vem logo
    // abaixo dele (ou sozinha, sem o padrão).
    bool cabecalhoPadrao = true;
    QStringList linhasFiltro;
    QString textoPagina = QStringLiteral("Página: [PAGINA]");

    Banda cabecalhoPagina;
    Banda bandaTitulo;         // uma vez, na primeira página
    Banda cabecalhoColunas;    // no alto de cada página
    QVector<Grupo> grupos;     // do mais externo ao mais interno
    Banda detalhe;
    QVector<SubDetalhe> subDetalhes;
    Banda sumario;
    Banda rodapePagina;        // no pé de cada página
    QVector<Soma> somas;
    Gancho aoIniciar;          // no começo de cada execução, antes de qualquer banda

    double larguraUtil() const;
    QSizeF papel() const { return paisagem ? QSizeF(297, 210) : QSizeF(210, 297); }

    Grupo& agrupaPor(const QStringList& campos, bool quebraPagina = false);
    void soma(const QString& nome, const QString& campo, int nivel = -1);
    void somaExpressao(const QString& nome, Expressao f, int nivel = -1);
    void contaLinhas(const QString& nome, int nivel = -1);

    // Monta o cabeçalho de colunas (títulos em negrito com fio embaixo) e o
    // detalhe, lado a lado a partir de x = 0 com `espaco` mm entre colunas.
    void defineColunas(const QVector<Coluna>& colunas, double espaco = 2, double alturaLinha = 4.2);
    // Posição de uma coluna definida acima (por campo, nome ou título), para
    // alinhar somas; largura 0 quando não existe.
    double xDaColuna(const QString& chave) const;
    double larguraDaColuna(const QString& chave) const;

private:
    struct ColunaPosta { Coluna coluna; double x; };
    const ColunaPosta* colunaPosta(const QString& chave) const;
    QVector<ColunaPosta> m_colunas;
};

// Banda do cabeçalho padrão de um relatório (também usada pela planilha).
Banda cabecalhoPadrao(const Relatorio& r);

// Texto de um valor com máscara: números em pt-BR, datas dd/mm/aaaa.
QString textoDoValor(const QVariant& valor, const QString& mascara);
// Valor numérico de uma célula, aceitando texto vindo de colunas decimais.
bool valorNumerico(const QVariant& valor, double* numero);

} // namespace rel
