/*
 * Runs reports row by row and turns their bands into page primitives, handing each finished page
 * to a ReceptorPaginas and optionally collecting spreadsheet rows. All run state lives in one
 * Execucao: the page being built, the vertical cursor and its limit, open groups, accumulators,
 * hook overrides and texts waiting for page numbers. Contexto exposes part of that state to hooks
 * and expressions. executa drives one report: page header, title, column header, then for each row
 * the group footers and headers, detail and sub-details, and at the end the last footers and the
 * summary. imprimeBanda decides page breaks, while novaPagina and entregaPagina close, deliver and
 * open pages.
 */
#include "reports/engine/PreRenderizador.h"

#include "reports/engine/MedidaTexto.h"

#include <QMap>

#include <algorithm>
#include <deque>

namespace rel {

// Acumuladores pelo nome; cada um fica na mesma posição até o clear(), e as
// somas de cada linha vão direto à posição, sem procurar o nome.
class Acumuladores {
public:
    // Creates the accumulator at zero on first use, so a hook can add to a name that no Soma
    // declares.
    Fixo4& operator[](const QString& nome) { return m_valores[size_t(posicao(nome))]; }
    // An unknown name yields a zero Fixo4 without creating an entry.
    Fixo4 value(const QString& nome) const
    {
        const auto it = m_posicoes.constFind(nome);
        return it == m_posicoes.cend() ? Fixo4() : m_valores[size_t(*it)];
    }
    int posicao(const QString& nome)
    {
        const auto it = m_posicoes.constFind(nome);
        if (it != m_posicoes.cend())
            return *it;
        m_valores.emplace_back();
        // The new position is the index of the value just appended.
        return *m_posicoes.insert(nome, int(m_valores.size()) - 1);
    }
    Fixo4& naPosicao(int p) { return m_valores[size_t(p)]; }
    void clear()
    {
        m_posicoes.clear();
        m_valores.clear();
        // Bumping the generation makes acumulaSomas rebuild the positions it cached before the
        // clear.
        ++m_geracao;
    }
    unsigned geracao() const { return m_geracao; }

private:
    QHash<QString, int> m_posicoes;
    std::deque<Fixo4> m_valores; // crescer não move os que já existem
    unsigned m_geracao = 0;
};

struct Execucao {
    ReceptorPaginas* receptor = nullptr;
    QVector<LinhaImpressa>* linhas = nullptr; // nula: sem planilha
    Pagina pagina;             // a página em montagem; as anteriores já foram entregues
    int paginas = 0;           // páginas começadas, a corrente inclusive
    // Item count of the last delivered page, used to reserve space in the next one.
    int itensDaUltima = 0;
    // Filled from the counting pass for [PAGINAS]; empty when no text asks for it.
    QString totalPaginas;      // para [PAGINAS], conhecido antes (contagem) ou vazio
    bool soConta = false;      // volta de contagem: quebra as páginas sem pôr nada nelas
    QDateTime momento;
    const Relatorio* r = nullptr;
    FonteUmaLinha umaLinha;
    const FonteDados* fonte = nullptr;
    // -1 means no current row; valor then returns an empty QVariant.
    int linha = -1;
    // The main source and row are kept here while a sub-detail swaps fonte and linha, so
    // valorPrincipal can still read the master row.
    const FonteDados* principal = nullptr;
    int linhaPrincipal = -1;

    Acumuladores acumuladores;
    // As somas do relatório com o acumulador e a coluna já achados; refeitas
    // quando mudam o relatório, a fonte ou os acumuladores (clear()).
    struct SomaPronta {
        int acumulador;
        int coluna;
    };
    QVector<SomaPronta> somasProntas;
    const Relatorio* somasDe = nullptr;
    const FonteDados* somasDaFonte = nullptr;
    unsigned somasDaGeracao = 0;
    QString dataHora, data, hora; // do momento, para os textos de sistema
    // Set by hooks through Contexto and cleared at the start of each report. legendas and visiveis
    // override elements by name.
    QHash<QString, qint64> contadores;
    QHash<QString, QVariant> legendas;
    QHash<QString, bool> visiveis;
    // Column index per source and name. Whatever indiceColuna returns is stored, a negative result
    // included, so a missing column is not searched again.
    QHash<const FonteDados*, QHash<QString, int>> indices;
    // Posição achada por endereço do nome (o texto de um elemento, o mesmo a
    // cada linha), numa tabela pequena de acesso direto: dispensa o hash do
    // texto. A fonte e o nome são conferidos, então um endereço reaproveitado
    // ou uma colisão só custam a busca de sempre.
    struct IndiceGuardado {
        const QString* endereco = nullptr;
        const FonteDados* fonte = nullptr;
        QString nome;
        int indice = -1;
    };
    // A slot is picked from bits 3 to 10 of the name's address. Example: an address ending in
    // 0x1A8 gives (0x1A8 >> 3) & 255 = 53.
    IndiceGuardado indicesPorEndereco[256];
    // Reset to true before each band's hook; naoImprime clears it to skip that band.
    bool imprimir = true;

    Banda cabecalho;
    // Cursor and limits in mm from the top of the paper. yLimite is the top of the page footer;
    // yInicioConteudo is where content starts below the page headers.
    double y = 0;
    double yLimite = 0;
    double yInicioConteudo = 0;
    bool temPagina = false;
    bool tituloImpresso = false;
    // Break requested (band or group) but deferred until the next body band.
    bool quebraPendente = false;
    int paginasDoRelatorio = 0;
    int gruposAbertos = 0; // grupos com cabeçalho impresso e rodapé ainda não

    struct Pendente {
        // Index of the primitive in pagina.itens and the unfilled text holding [PAGINA] or
        // [PAGINAS].
        int item;
        QString modelo;
    };
    QVector<Pendente> pendentes;

    int indice(const FonteDados* f, const QString& coluna)
    {
        IndiceGuardado& g = indicesPorEndereco[(quintptr(&coluna) >> 3) & 255];
        // A hit needs the same address, source and text, so a reused address or a shared slot
        // falls through to the hash lookup.
        if (g.endereco == &coluna && g.fonte == f && g.nome == coluna)
            return g.indice;
        QHash<QString, int>& m = indices[f];
        auto it = m.constFind(coluna);
        if (it == m.constEnd())
            it = m.insert(coluna, f->indiceColuna(coluna));
        g = {&coluna, f, coluna, *it};
        return *it;
    }
    QVariant valor(const FonteDados* f, int l, const QString& coluna)
    {
        // A null source, or a row outside the source, gives an empty value instead of a read.
        if (!f || l < 0 || l >= f->linhas())
            return {};
        const int i = indice(f, coluna);
        return i < 0 ? QVariant() : f->valor(l, i);
    }
};

// ---------------------------------------------------------------- Contexto

bool Contexto::temLinha() const { return m_e->linha >= 0 && m_e->linha < m_e->fonte->linhas(); }
int Contexto::linha() const { return m_e->linha; }
QVariant Contexto::valor(const QString& coluna) const { return m_e->valor(m_e->fonte, m_e->linha, coluna); }
double Contexto::numero(const QString& coluna) const
{
    double n = 0;
    // A value that is not numeric gives 0.
    return valorNumerico(valor(coluna), &n) ? n : 0.0;
}
QString Contexto::texto(const QString& coluna) const { return valor(coluna).toString(); }
QDate Contexto::data(const QString& coluna) const { return valor(coluna).toDate(); }
QVariant Contexto::valorPrincipal(const QString& coluna) const
{
    return m_e->valor(m_e->principal, m_e->linhaPrincipal, coluna);
}
// The number counts pages across all chained reports in the run, because executa does not reset
// e.paginas.
int Contexto::pagina() const { return m_e->paginas; }
QDateTime Contexto::momento() const { return m_e->momento; }
Fixo4 Contexto::soma(const QString& nome) const { return m_e->acumuladores.value(nome); }
// The reference stays valid while more accumulators are added, because they live in a deque, until
// the next report clears them.
Fixo4& Contexto::acumulador(const QString& nome) { return m_e->acumuladores[nome]; }
qint64& Contexto::contador(const QString& nome) { return m_e->contadores[nome]; }
void Contexto::defineTexto(const QString& elemento, const QString& texto) { m_e->legendas[elemento] = texto; }
void Contexto::defineValor(const QString& elemento, const QVariant& valor) { m_e->legendas[elemento] = valor; }
void Contexto::defineVisivel(const QString& elemento, bool visivel) { m_e->visiveis[elemento] = visivel; }
void Contexto::naoImprime() { m_e->imprimir = false; }

// ---------------------------------------------------------------- bandas

namespace {

enum class Papel { Cabecalho, Corpo, Rodape };

bool mascaraNumerica(const QString& m)
{
    // Any '#' or '0' in the mask counts as a numeric mask.
    return m.contains(QLatin1Char('#')) || m.contains(QLatin1Char('0'));
}

QVariant valorDoElemento(Execucao& e, const Elemento& el)
{
    // A value a hook set under this element's name replaces what the element would compute, until
    // the next report clears legendas.
    if (!el.nome.isEmpty()) {
        auto it = e.legendas.constFind(el.nome);
        if (it != e.legendas.constEnd())
            return *it;
    }
    switch (el.tipo) {
    case Elemento::Tipo::Rotulo:
        return el.texto;
    case Elemento::Tipo::Campo:
        return e.valor(e.fonte, e.linha, el.texto);
    case Elemento::Tipo::Expressao: {
        Contexto c(e);
        return el.expressao ? el.expressao(c) : QVariant();
    }
    case Elemento::Tipo::Acumulador:
        return e.acumuladores.value(el.texto).valor();
    case Elemento::Tipo::Sistema: {
        QString t = el.texto;
        // Text with no bracket is returned as is, without formatting any date.
        if (!t.contains(QLatin1Char('[')))
            return t;
        // Date strings are formatted once per run from the fixed momento. [PAGINA] and [PAGINAS]
        // are left in place for entregaPagina.
        if (e.dataHora.isNull()) {
            e.dataHora = e.momento.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
            e.data = e.momento.toString(QStringLiteral("dd/MM/yyyy"));
            e.hora = e.momento.toString(QStringLiteral("hh:mm:ss"));
        }
        t.replace(QLatin1String("[DATAHORA]"), e.dataHora);
        t.replace(QLatin1String("[DATA]"), e.data);
        t.replace(QLatin1String("[HORA]"), e.hora);
        return t;
    }
    default:
        return {};
    }
}

// Valor da célula da planilha: número, data ou o texto impresso.
QVariant valorDaCelula(const Elemento& el, const QVariant& v, const QString& impresso)
{
    double n = 0;
    const int tipo = v.typeId();
    // Dates go to the sheet as dates, whatever the mask.
    if (tipo == QMetaType::QDate || tipo == QMetaType::QDateTime)
        return v;
    const bool ehNumero = tipo == QMetaType::Double || tipo == QMetaType::Int || tipo == QMetaType::LongLong
        || tipo == QMetaType::UInt || tipo == QMetaType::ULongLong || tipo == QMetaType::Float;
    // A non-label becomes a number when its value is numeric or its mask looks numeric, and the
    // value converts. Example: an Int field 42 becomes 42.0.
    if ((ehNumero || mascaraNumerica(el.mascara)) && el.tipo != Elemento::Tipo::Rotulo
        && valorNumerico(v, &n))
        return n;
    if (el.tipo == Elemento::Tipo::Rotulo && ehNumero && valorNumerico(v, &n))
        return n; // legenda definida por valor num gancho
    // Otherwise the cell holds exactly the printed text, mask applied.
    return impresso;
}

LinhaImpressa ordenada(LinhaImpressa l)
{
    // A stable sort keeps cells with equal x in insertion order.
    std::stable_sort(l.celulas.begin(), l.celulas.end(),
        [](const Celula& a, const Celula& b) { return a.x < b.x; });
    return l;
}

bool elementoVisivel(const Execucao& e, const Elemento& el)
{
    // A named element follows the visibility a hook set, falling back to its own flag.
    return el.nome.isEmpty() ? el.visivel : e.visiveis.value(el.nome, el.visivel);
}

// Um texto quebrado: uma primitiva por linha, uma embaixo da outra.
void poeLinhas(Pagina& pagina, Primitiva p, const QStringList& linhas)
{
    // Each line has the element's height and is shifted down by it.
    const double altura = p.retangulo.height();
    for (const QString& l : linhas) {
        p.texto = l;
        pagina.itens << p;
        p.retangulo.translate(0, altura);
    }
}

// Altura da banda com os parágrafos da linha corrente inteiros.
double alturaDaBanda(Execucao& e, const Banda& b)
{
    // The band grows to fit its tallest paragraph. Example: band 5 mm, paragraph at y 1 mm with
    // line height 4 mm wrapped into 3 lines gives max(5, 1 + 12) = 13 mm.
    double altura = b.altura;
    for (const Elemento& el : b.elementos) {
        if (!el.paragrafo || !elementoVisivel(e, el))
            continue;
        const QString texto = textoDoValor(valorDoElemento(e, el), el.mascara);
        if (texto.isEmpty())
            continue;
        const int n = int(quebraEmLinhas(texto, el.fonte, el.largura).size());
        altura = qMax(altura, el.y + n * el.altura);
    }
    return altura;
}

void poeElementos(Execucao& e, const Banda& b, double yBase, bool naPlanilha)
{
    Pagina& pagina = e.pagina;
    const double x0 = e.r->margens.esquerda;
    QMap<qint64, LinhaImpressa> linhas; // chave: topo do elemento em décimos de mm
    for (const Elemento& el : b.elementos) {
        if (!elementoVisivel(e, el))
            continue;
        const bool forma = el.tipo == Elemento::Tipo::Linha || el.tipo == Elemento::Tipo::Retangulo;
        // a célula vazia (a maioria em relatórios de colunas por classe) não monta primitiva
        const QVariant v = forma ? QVariant() : valorDoElemento(e, el);
        const QString texto = forma ? QString() : textoDoValor(v, el.mascara);
        if (!forma && texto.isEmpty())
            continue;
        Primitiva p;
        // Element coordinates are relative to the band top and to the left margin.
        p.retangulo = QRectF(x0 + el.x, yBase + el.y, el.largura, el.altura);
        p.espessura = el.espessura;
        // Shapes carry only rectangle and thickness; no text or font is set.
        if (forma) {
            p.tipo = el.tipo == Elemento::Tipo::Linha ? Primitiva::Tipo::Linha : Primitiva::Tipo::Retangulo;
            pagina.itens << std::move(p);
            continue;
        }
        p.texto = texto;
        p.fonte = el.fonte;
        p.alinha = el.alinha;
        if (el.paragrafo) {
            poeLinhas(pagina, p, quebraEmLinhas(texto, el.fonte, el.largura));
            if (e.linhas && naPlanilha && el.naPlanilha)
                linhas[qRound64(el.y * 10)].celulas << Celula{x0 + el.x, el.largura, texto, {}, el.fonte.negrito, el.alinha};
            continue;
        }
        // A text with page numbers is recorded by its index before being appended, filled in at
        // delivery, and kept out of the sheet.
        const bool dependeDaPagina = el.tipo == Elemento::Tipo::Sistema
            && (texto.contains(QLatin1String("[PAGINA]")) || texto.contains(QLatin1String("[PAGINAS]")));
        if (dependeDaPagina)
            e.pendentes << Execucao::Pendente{int(pagina.itens.size()), texto};
        pagina.itens << std::move(p);
        if (e.linhas && naPlanilha && el.naPlanilha && !dependeDaPagina) {
            Celula c{x0 + el.x, el.largura, valorDaCelula(el, v, texto), el.mascara, el.fonte.negrito, el.alinha};
            linhas[qRound64(el.y * 10)].celulas << c;
        }
    }
    // elementos com topos a menos de 1,5 mm um do outro formam uma linha só
    LinhaImpressa atual;
    qint64 topoDaLinha = 0;
    for (auto it = linhas.begin(); it != linhas.end(); ++it) {
        // Lines are grouped by distance from the first top of the current line, not from the
        // previous key. Example: tops 10.0, 10.8 and 12.0 mm give keys 100, 108 and 120; 108 joins
        // the line of 100, and 120 (20 away) starts a new one.
        if (!atual.celulas.isEmpty() && it.key() - topoDaLinha >= 15) {
            *e.linhas << ordenada(atual);
            atual = {};
        }
        if (atual.celulas.isEmpty())
            topoDaLinha = it.key();
        atual.celulas << it.value().celulas;
    }
    if (!atual.celulas.isEmpty())
        *e.linhas << ordenada(atual);
}

void novaPagina(Execucao& e);

// Falso quando o gancho pediu para não imprimir. `reserva`: altura a mais que
// precisa caber junto (o cabeçalho de grupo não fica sozinho no pé da página).
bool imprimeBanda(Execucao& e, const Banda& b, Papel papel, bool naPlanilha = true, double reserva = 0)
{
    // An empty band counts as printed without running its hook.
    if (b.vazia())
        return true;
    e.imprimir = true;
    if (b.antesImprimir) {
        Contexto c(e);
        b.antesImprimir(c);
    }
    if (!e.imprimir)
        return false;
    const double altura = alturaDaBanda(e, b);
    if (papel == Papel::Corpo) {
        // Example: y 270, band 8, reserve 5, limit 280 gives 283 > 280, so the page breaks first.
        // The 1e-6 allows for rounding.
        const bool naoCabe = e.y + altura + reserva > e.yLimite + 1e-6;
        // Nothing breaks while nothing has been placed below the page headers, so a band taller
        // than the page is placed anyway instead of opening blank pages without end.
        if ((e.quebraPendente || naoCabe) && e.y > e.yInicioConteudo + 1e-6)
            novaPagina(e);
        // Header and footer bands never break pages; only body bands consume a pending break.
        e.quebraPendente = false;
    }
    // The counting pass skips placing items but still advances y, so it breaks pages exactly as
    // the real pass does.
    if (!e.soConta)
        poeElementos(e, b, e.y, naPlanilha);
    e.y += altura;
    // The break after this band is deferred until the next body band.
    if (b.quebraPaginaDepois)
        e.quebraPendente = true;
    return true;
}

void fechaPagina(Execucao& e)
{
    const Banda& rodape = e.r->rodapePagina;
    if (rodape.vazia())
        return;
    // The footer sits at a fixed place above the bottom margin, whatever y had reached, and is
    // kept out of the sheet.
    e.y = e.pagina.papel.height() - e.r->margens.base - rodape.altura;
    imprimeBanda(e, rodape, Papel::Rodape, false);
}

// Completa o número da página (e o total) e entrega a página ao receptor.
void entregaPagina(Execucao& e)
{
    // The global page number of the run, which already counts the page being delivered.
    const QString numero = QString::number(e.paginas);
    for (const Execucao::Pendente& p : std::as_const(e.pendentes)) {
        QString t = p.modelo;
        t.replace(QLatin1String("[PAGINAS]"), e.totalPaginas);
        t.replace(QLatin1String("[PAGINA]"), numero);
        e.pagina.itens[p.item].texto = t;
    }
    e.pendentes.clear();
    e.itensDaUltima = int(e.pagina.itens.size());
    e.temPagina = false;
    // The page is moved out, and then reset to a fresh one.
    e.receptor->recebe(std::move(e.pagina));
    e.pagina = Pagina();
}

void novaPagina(Execucao& e)
{
    // The first call of a report has no page to close yet.
    if (e.temPagina) {
        fechaPagina(e);
        entregaPagina(e);
    }
    e.pagina.papel = e.r->papel();
    // páginas de um relatório costumam ter o mesmo tanto de itens
    e.pagina.itens.reserve(e.itensDaUltima);
    ++e.paginas;
    e.temPagina = true;
    ++e.paginasDoRelatorio;
    e.y = e.r->margens.topo;
    // Body bands must end above the page footer.
    e.yLimite = e.pagina.papel.height() - e.r->margens.base - e.r->rodapePagina.altura;
    // na planilha os cabeçalhos saem uma vez só, no começo
    const bool naPlanilha = e.paginasDoRelatorio == 1;
    imprimeBanda(e, e.cabecalho, Papel::Cabecalho, naPlanilha);
    imprimeBanda(e, e.r->cabecalhoPagina, Papel::Cabecalho, naPlanilha);
    // The column header is repeated only once the title has printed; on the first page executa
    // prints it right after the title.
    if (e.tituloImpresso)
        imprimeBanda(e, e.r->cabecalhoColunas, Papel::Cabecalho, false);
    // Only open groups that ask for it get their headers repeated, from outer to inner.
    for (int g = 0; g < e.gruposAbertos; ++g)
        if (e.r->grupos[g].repeteCabecalho)
            imprimeBanda(e, e.r->grupos[g].cabecalho, Papel::Cabecalho, false);
    // Content starts below the repeated headers, which also clears any pending break.
    e.yInicioConteudo = e.y;
    e.quebraPendente = false;
}

void zeraSomas(Execucao& e, int nivel)
{
    // Level -1 marks report-level sums, which are zeroed after the summary.
    for (const Soma& s : e.r->somas)
        if (s.nivel == nivel)
            e.acumuladores[s.nome].zera();
}

void preparaSomas(Execucao& e)
{
    e.somasProntas.clear();
    for (const Soma& s : e.r->somas)
        e.somasProntas << Execucao::SomaPronta{e.acumuladores.posicao(s.nome),
            s.campo.isEmpty() || !e.fonte ? -1 : e.indice(e.fonte, s.campo)};
    e.somasDe = e.r;
    e.somasDaFonte = e.fonte;
    e.somasDaGeracao = e.acumuladores.geracao();
}

void acumulaSomas(Execucao& e)
{
    // Cached positions are rebuilt when the report, the source or the accumulator generation
    // changes.
    if (e.somasDe != e.r || e.somasDaFonte != e.fonte || e.somasDaGeracao != e.acumuladores.geracao())
        preparaSomas(e);
    const bool temLinha = e.fonte && e.linha >= 0 && e.linha < e.fonte->linhas();
    for (int i = 0; i < e.r->somas.size(); ++i) {
        const Soma& s = e.r->somas[i];
        const Execucao::SomaPronta pronta = e.somasProntas[i];
        Fixo4& a = e.acumuladores.naPosicao(pronta.acumulador);
        double n = 0;
        // Three kinds of sum: an expression's numeric result, a column of the current row, or with
        // neither, a count of printed details (+1 each).
        if (s.expressao) {
            Contexto c(e);
            if (valorNumerico(s.expressao(c), &n))
                a += n;
        } else if (!s.campo.isEmpty()) {
            // A missing column or a non-numeric value adds nothing.
            if (temLinha && pronta.coluna >= 0 && valorNumerico(e.fonte->valor(e.linha, pronta.coluna), &n))
                a += n;
        } else {
            a += 1.0;
        }
    }
}

QVariant chaveDoGrupo(Execucao& e, const Grupo& g)
{
    if (g.chave) {
        Contexto c(e);
        return g.chave(c);
    }
    // Without a key function the key is the list of the group's field values, compared with == in
    // executa.
    QVariantList valores;
    for (const QString& campo : g.campos)
        valores << e.valor(e.fonte, e.linha, campo);
    return valores;
}

void fechaGrupos(Execucao& e, int nivel)
{
    // The count is lowered before the footers print, so a page break inside a footer repeats only
    // the headers of groups still open.
    e.gruposAbertos = qMin(e.gruposAbertos, nivel);
    // Footers print from the innermost group out, each zeroing its level's sums.
    for (int g = int(e.r->grupos.size()) - 1; g >= nivel; --g) {
        imprimeBanda(e, e.r->grupos[g].rodape, Papel::Corpo);
        zeraSomas(e, g);
    }
}

void imprimeSubDetalhes(Execucao& e)
{
    for (const SubDetalhe& s : e.r->subDetalhes) {
        if (!s.fonte)
            continue;
        e.principal = e.fonte;
        e.linhaPrincipal = e.linha;
        e.fonte = s.fonte;
        // The sub-detail header sees the first row of its source, or none when the source is
        // empty.
        e.linha = s.fonte->linhas() > 0 ? 0 : -1;
        imprimeBanda(e, s.cabecalho, Papel::Corpo);
        for (int i = 0; i < s.fonte->linhas(); ++i) {
            e.linha = i;
            imprimeBanda(e, s.detalhe, Papel::Corpo);
        }
        // The footer still sees the last row of the sub-source before the master row is restored.
        imprimeBanda(e, s.rodape, Papel::Corpo);
        e.fonte = e.principal;
        e.linha = e.linhaPrincipal;
    }
}

void executa(Execucao& e, const Relatorio& r)
{
    e.r = &r;
    // A report without a source runs on e.umaLinha.
    e.fonte = r.fonte ? r.fonte : &e.umaLinha;
    e.principal = e.fonte;
    e.linha = -1;
    // Per-report state is reset here, but e.paginas is kept, so page numbers continue through
    // chained reports.
    e.acumuladores.clear();
    e.contadores.clear();
    e.legendas.clear();
    e.visiveis.clear();
    e.cabecalho = r.cabecalhoPadrao ? cabecalhoPadrao(r) : Banda();
    e.paginasDoRelatorio = 0;
    e.tituloImpresso = false;
    e.temPagina = false;
    e.gruposAbertos = 0;

    // as linhas vêm uma a uma: uma fonte lida aos poucos só guarda a corrente e a anterior
    e.linha = e.fonte->temLinha(0) ? 0 : -1;
    // aoIniciar already sees the first row, when there is one.
    if (r.aoIniciar) {
        Contexto c(e);
        r.aoIniciar(c);
    }
    novaPagina(e);
    imprimeBanda(e, r.bandaTitulo, Papel::Corpo);
    e.tituloImpresso = true;
    // Printed as a header band, so the column header never triggers a page break.
    imprimeBanda(e, r.cabecalhoColunas, Papel::Cabecalho);
    e.yInicioConteudo = e.y;

    const int niveis = int(r.grupos.size());
    QVariantList chaves;
    int i = 0;
    for (; e.fonte->temLinha(i); ++i) {
        // An interruption returns at once, without delivering the page being built.
        if (e.receptor->interrompe())
            return;
        e.linha = i;
        QVariantList novas;
        for (const Grupo& g : r.grupos)
            novas << chaveDoGrupo(e, g);
        int nivel = 0;
        // Example: groups state and city, previous keys [SP, Campinas], new keys [SP, Santos] give
        // nivel 1, so only the city group closes and reopens.
        if (i > 0) {
            while (nivel < niveis && novas[nivel] == chaves[nivel])
                ++nivel;
            if (nivel < niveis) {
                // Footers see the last row of the group being closed, not the new row.
                e.linha = i - 1;
                fechaGrupos(e, nivel);
                for (int g = nivel; g < niveis; ++g)
                    if (r.grupos[g].quebraPagina)
                        e.quebraPendente = true;
                e.linha = i;
            }
        }
        for (int g = nivel; g < niveis; ++g) {
            // While header g prints, only the groups outside it count as open, so a break repeats
            // only their headers.
            e.gruposAbertos = g;
            // The header reserves the detail's height, so it is not left alone at the foot of the
            // page.
            imprimeBanda(e, r.grupos[g].cabecalho, Papel::Corpo, true, r.detalhe.altura);
        }
        e.gruposAbertos = niveis;
        chaves = novas;
        // Sums grow only for details that printed, so rows a hook skipped are not summed.
        if (imprimeBanda(e, r.detalhe, Papel::Corpo))
            acumulaSomas(e);
        imprimeSubDetalhes(e);
    }
    // After the last row every group closes, with the last row current.
    if (i > 0) {
        e.linha = i - 1;
        fechaGrupos(e, 0);
    }
    imprimeBanda(e, r.sumario, Papel::Corpo);
    zeraSomas(e, -1);
    fechaPagina(e);
    // The last page gets its footer and is delivered.
    entregaPagina(e);
}

bool usaTotal(const Banda& b)
{
    for (const Elemento& el : b.elementos)
        if (el.tipo == Elemento::Tipo::Sistema && el.texto.contains(QLatin1String("[PAGINAS]")))
            return true;
    return false;
}

// Algum texto de sistema pede o total de páginas?
bool usaTotal(const Relatorio& r)
{
    // The default header's page text counts too, when that header is on.
    if (r.cabecalhoPadrao && r.textoPagina.contains(QLatin1String("[PAGINAS]")))
        return true;
    for (const Banda* b : {&r.cabecalhoPagina, &r.bandaTitulo, &r.cabecalhoColunas, &r.detalhe, &r.sumario, &r.rodapePagina})
        if (usaTotal(*b))
            return true;
    for (const Grupo& g : r.grupos)
        if (usaTotal(g.cabecalho) || usaTotal(g.rodape))
            return true;
    for (const SubDetalhe& s : r.subDetalhes)
        if (usaTotal(s.cabecalho) || usaTotal(s.detalhe) || usaTotal(s.rodape))
            return true;
    return false;
}

class ColetaPaginas : public ReceptorPaginas {
public:
    explicit ColetaPaginas(Documento& d) : m_doc(d) {}
    void recebe(Pagina&& p) override { m_doc.paginas << std::move(p); }

private:
    Documento& m_doc;
};

int percorre(const QVector<const Relatorio*>& relatorios, const QDateTime& momento, ReceptorPaginas& receptor,
    QVector<LinhaImpressa>* linhas, const QString& total, bool soConta = false)
{
    // Each pass starts from fresh state, so the counting pass leaves nothing behind.
    Execucao e;
    e.soConta = soConta;
    e.receptor = &receptor;
    e.linhas = linhas;
    e.totalPaginas = total;
    // An invalid momento is replaced by the current time.
    e.momento = momento.isValid() ? momento : QDateTime::currentDateTime();
    for (const Relatorio* r : relatorios)
        if (!receptor.interrompe())
            executa(e, *r);
    return e.paginas;
}

} // namespace

Documento documentoVazio(const QVector<const Relatorio*>& relatorios)
{
    Documento doc;
    if (relatorios.isEmpty())
        return doc;
    const Relatorio& primeiro = *relatorios.first();
    doc.titulo = primeiro.titulo;
    doc.paisagem = primeiro.paisagem;
    doc.papel = primeiro.papel();
    doc.permitePlanilha = primeiro.permitePlanilha;
    doc.permitePdf = primeiro.permitePdf;
    return doc;
}

int preparaEmFluxo(const QVector<const Relatorio*>& relatorios, ReceptorPaginas& receptor,
    QVector<LinhaImpressa>* linhas, const QDateTime& momento)
{
    // Both passes use the same moment, so date texts, and any breaks that depend on them, agree.
    const QDateTime quando = momento.isValid() ? momento : QDateTime::currentDateTime();
    QString total;
    // o total de páginas só se sabe no fim: quando algum texto o pede, uma
    // primeira volta só conta as páginas, sem guardar nenhuma nem pôr nada
    // nelas (as alturas das bandas e os ganchos decidem as quebras)
    if (std::any_of(relatorios.cbegin(), relatorios.cend(), [](const Relatorio* r) { return usaTotal(*r); })) {
        ContaPaginas conta;
        total = QString::number(percorre(relatorios, quando, conta, nullptr, {}, true));
    }
    // The second pass gets the counted total for [PAGINAS] and delivers the pages. The hooks run
    // again in it.
    return percorre(relatorios, quando, receptor, linhas, total);
}

QString erroDasFontes(const QVector<const Relatorio*>& relatorios)
{
    for (const Relatorio* r : relatorios) {
        // The main source and each sub-detail source are checked, null ones skipped, and the first
        // error message found is returned.
        QVector<const FonteDados*> fontes{r->fonte};
        for (const SubDetalhe& s : r->subDetalhes)
            fontes << s.fonte;
        for (const FonteDados* f : fontes)
            if (f && !f->erro().isEmpty())
                return QStringLiteral("A leitura dos dados parou antes do fim: ") + f->erro();
    }
    return {};
}

Documento preparaEncadeados(const QVector<const Relatorio*>& relatorios, const QDateTime& momento,
    bool sempreComLinhas)
{
    Documento doc = documentoVazio(relatorios);
    if (relatorios.isEmpty())
        return doc;
    ColetaPaginas coleta(doc);
    // Sheet rows are collected only when the first report allows the sheet or the caller forces
    // it.
    preparaEmFluxo(relatorios, coleta, doc.permitePlanilha || sempreComLinhas ? &doc.linhas : nullptr, momento);
    return doc;
}

Documento prepara(const Relatorio& r, const QDateTime& momento)
{
    return preparaEncadeados({&r}, momento);
}

} // namespace rel
