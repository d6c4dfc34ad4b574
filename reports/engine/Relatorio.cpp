/*
 * Builds report elements and column layouts, and turns cell values into printed text. The free
 * functions each fill in an `Elemento` through the shared `elemento` helper and set only the
 * fields their kind needs. `campo` and `expressao` also switch to right alignment when the mask is
 * numeric. `Relatorio` collects groups and sums, and `defineColunas` lays out the column header
 * and detail bands, remembering each column's x for the later `xDaColuna` and `larguraDaColuna`
 * lookups. `cabecalhoPadrao` builds the standard page header band, and `textoDoValor` and
 * `valorNumerico` convert cell values for printing.
 */
#include "reports/engine/Relatorio.h"

#include "core/Funcoes.h"

#include <QDateTime>

namespace rel {

namespace {
const double kRespiro = 2; // mm entre um número e o texto da coluna seguinte

// Common constructor for all factories; every field it does not set keeps the `Elemento` default
// (height 4 mm, left aligned, visible, in the spreadsheet).
Elemento elemento(Elemento::Tipo tipo, const QString& texto, double x, double y, double largura)
{
    Elemento e;
    e.tipo = tipo;
    e.texto = texto;
    e.x = x;
    e.y = y;
    e.largura = largura;
    return e;
}

// A mask is numeric when it holds a '#' or '0', so "###,##0.00" qualifies; an empty mask never
// does.
bool mascaraNumerica(const QString& m)
{
    return !m.isEmpty() && (m.contains(QLatin1Char('#')) || m.contains(QLatin1Char('0')));
}
}

Elemento rotulo(const QString& texto, double x, double y, double largura)
{
    return elemento(Elemento::Tipo::Rotulo, texto, x, y, largura);
}

// A paragraph is a label whose height is taken as the height of one wrapped line, not of the whole
// block.
Elemento paragrafo(const QString& texto, double x, double y, double largura, double alturaLinha)
{
    Elemento e = elemento(Elemento::Tipo::Rotulo, texto, x, y, largura);
    e.altura = alturaLinha;
    e.paragrafo = true;
    return e;
}

Elemento campo(const QString& coluna, double x, double y, double largura, const QString& mascara)
{
    Elemento e = elemento(Elemento::Tipo::Campo, coluna, x, y, largura);
    e.mascara = mascara;
    // Only a numeric mask forces right alignment; otherwise the default left alignment stays.
    if (mascaraNumerica(mascara))
        e.alinha = Alinha::Direita;
    return e;
}

Elemento expressao(Expressao f, double x, double y, double largura, const QString& mascara)
{
    Elemento e = elemento(Elemento::Tipo::Expressao, {}, x, y, largura);
    e.expressao = std::move(f);
    e.mascara = mascara;
    if (mascaraNumerica(mascara))
        e.alinha = Alinha::Direita;
    return e;
}

Elemento acumulador(const QString& nome, double x, double y, double largura, const QString& mascara)
{
    Elemento e = elemento(Elemento::Tipo::Acumulador, nome, x, y, largura);
    e.mascara = mascara;
    // Accumulators are right aligned whatever their mask is.
    e.alinha = Alinha::Direita;
    return e;
}

Elemento sistema(const QString& modelo, double x, double y, double largura)
{
    return elemento(Elemento::Tipo::Sistema, modelo, x, y, largura);
}

// Horizontal lines have height 0 and vertical lines width 0, matching the convention declared for
// `Tipo::Linha`.
Elemento linha(double x, double y, double largura, double espessura)
{
    Elemento e = elemento(Elemento::Tipo::Linha, {}, x, y, largura);
    e.altura = 0;
    e.espessura = espessura;
    return e;
}

Elemento linhaVertical(double x, double y, double altura, double espessura)
{
    Elemento e = elemento(Elemento::Tipo::Linha, {}, x, y, 0);
    e.altura = altura;
    e.espessura = espessura;
    return e;
}

Elemento retangulo(double x, double y, double largura, double altura, double espessura)
{
    Elemento e = elemento(Elemento::Tipo::Retangulo, {}, x, y, largura);
    e.altura = altura;
    e.espessura = espessura;
    return e;
}

double Relatorio::larguraUtil() const
{
    // With the default 10 mm margins, portrait gives 210 - 10 - 10 = 190 mm and landscape gives
    // 277 mm.
    return papel().width() - margens.esquerda - margens.direita;
}

Grupo& Relatorio::agrupaPor(const QStringList& campos, bool quebraPagina)
{
    Grupo g;
    g.campos = campos;
    g.quebraPagina = quebraPagina;
    grupos << g;
    // The reference points into `grupos`, so a later `agrupaPor` may reallocate the vector; finish
    // configuring a group before adding the next one.
    return grupos.last();
}

void Relatorio::soma(const QString& nome, const QString& campo, int nivel)
{
    somas << Soma{nome, campo, {}, nivel};
}

void Relatorio::somaExpressao(const QString& nome, Expressao f, int nivel)
{
    somas << Soma{nome, {}, std::move(f), nivel};
}

void Relatorio::contaLinhas(const QString& nome, int nivel)
{
    // No field and no expression means the sum adds 1 per printed detail, which counts rows.
    somas << Soma{nome, {}, {}, nivel};
}

void Relatorio::defineColunas(const QVector<Coluna>& colunas, double espaco, double alturaLinha)
{
    // Both bands are replaced outright, dropping any earlier elements or hooks. The extra 1.5 mm
    // leaves room for the underline drawn at alturaLinha + 0.8.
    cabecalhoColunas = Banda(alturaLinha + 1.5);
    detalhe = Banda(alturaLinha);
    m_colunas.clear();
    // Texto logo depois de um número alinhado à direita encostaria nele: um
    // respiro entre os dois, quando ainda cabe na largura útil.
    const auto aDireita = [](const Coluna& c) { return !c.mascara.isEmpty(); };
    // First pass: the total width with spacing, plus one gap for each column that follows a masked
    // one without a mask itself. Example: 30 mm masked, then 40 mm unmasked, spacing 2, gives
    // total 72 and respiros 2.
    double total = 0, respiros = 0;
    for (int i = 0; i < colunas.size(); ++i) {
        total += colunas[i].largura + (i > 0 ? espaco : 0);
        if (i > 0 && aDireita(colunas[i - 1]) && !aDireita(colunas[i]))
            respiros += kRespiro;
    }
    // The gaps are all or nothing. In the example, 74 <= 190.01 on portrait, so they are added;
    // the 0.01 absorbs rounding.
    const bool comRespiro = respiros > 0 && total + respiros <= larguraUtil() + 0.01;
    double x = 0;
    for (int i = 0; i < colunas.size(); ++i) {
        const Coluna& c = colunas[i];
        if (comRespiro && i > 0 && aDireita(colunas[i - 1]) && !aDireita(c))
            x += kRespiro;
        Elemento titulo = rotulo(c.titulo, x, 0.5, c.largura).negrito().alto(alturaLinha);
        Elemento dado = c.expressao ? expressao(c.expressao, x, 0, c.largura, c.mascara)
                                    : campo(c.campo, x, 0, c.largura, c.mascara);
        dado.alto(alturaLinha).chamado(c.nome);
        // The title takes the data's alignment, so headers over numbers also sit on the right.
        titulo.alinha = dado.alinha;
        cabecalhoColunas << titulo;
        detalhe << dado;
        m_colunas << ColunaPosta{c, x};
        x += c.largura + espaco;
    }
    // After the loop x - espaco is the right edge of the last column; the rule stops there or at
    // the useful width, whichever is smaller.
    cabecalhoColunas << linha(0, alturaLinha + 0.8, qMin(x - espaco, larguraUtil()));
}

const Relatorio::ColunaPosta* Relatorio::colunaPosta(const QString& chave) const
{
    // The first column in definition order wins. The field matches case-insensitively, the name
    // only when non-empty, and the title exactly. The pointer is valid until the next
    // `defineColunas`.
    for (const ColunaPosta& c : m_colunas) {
        if (c.coluna.campo.compare(chave, Qt::CaseInsensitive) == 0
            || (!c.coluna.nome.isEmpty() && c.coluna.nome == chave) || c.coluna.titulo == chave)
            return &c;
    }
    return nullptr;
}

double Relatorio::xDaColuna(const QString& chave) const
{
    const ColunaPosta* c = colunaPosta(chave);
    // An unknown key yields 0 for both x and width.
    return c ? c->x : 0;
}

double Relatorio::larguraDaColuna(const QString& chave) const
{
    const ColunaPosta* c = colunaPosta(chave);
    return c ? c->coluna.largura : 0;
}

Banda cabecalhoPadrao(const Relatorio& r)
{
    const double w = r.larguraUtil();
    const double alturaFiltro = 4.2;
    // 12.5 mm for the two top rows plus 4.2 mm per filter line plus 1.5 mm. Two filters give 12.5
    // + 8.4 + 1.5 = 22.4 mm, with the rule at 21.6 mm.
    Banda b(12.5 + alturaFiltro * r.linhasFiltro.size() + 1.5);
    b << sistema(QStringLiteral("[DATAHORA]"), 0, 0, 50).alto(5)
      << rotulo(QStringLiteral("Rodafrete"), 0, 0, w).centralizado().negrito().tamanho(12).alto(5.5)
      << sistema(r.textoPagina, w - 50, 0, 50).aDireita().alto(5).foraDaPlanilha()
      << rotulo(r.titulo, 0, 6.5, w).centralizado().negrito().tamanho(11).alto(5.5).chamado(QStringLiteral("titulo"));
    for (int i = 0; i < r.linhasFiltro.size(); ++i)
        b << rotulo(r.linhasFiltro[i], 0, 12.5 + alturaFiltro * i, w)
                 .alto(alturaFiltro)
                 .chamado(QStringLiteral("filtro%1").arg(i + 1));
    b << linha(0, b.altura - 0.8, w, 0.3);
    return b;
}

bool valorNumerico(const QVariant& valor, double* numero)
{
    switch (valor.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        *numero = valor.toDouble();
        return true;
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        // colunas DECIMAL podem chegar como texto com ponto decimal
        bool ok = false;
        const double v = valor.toString().trimmed().toDouble(&ok);
        if (ok)
            *numero = v;
        return ok;
    }
    default:
        return false;
    }
}

QString textoDoValor(const QVariant& valor, const QString& mascara)
{
    if (valor.isNull() || !valor.isValid())
        return {};
    switch (valor.typeId()) {
    case QMetaType::QDate:
        return formataData(valor.toDate());
    case QMetaType::QDateTime: {
        const QDateTime dt = valor.toDateTime();
        // A midnight time is treated as a bare date and printed without hours.
        if (dt.time() == QTime(0, 0))
            return formataData(dt.date());
        return dt.toString(QStringLiteral("dd/MM/yyyy hh:mm"));
    }
    default:
        break;
    }
    double n = 0;
    // Text holding a number also takes the numeric mask; unmasked floating values fall to the free
    // format and everything else to toString.
    if (mascaraNumerica(mascara) && valorNumerico(valor, &n))
        return formataNumero(n, mascara);
    if (valor.typeId() == QMetaType::Double || valor.typeId() == QMetaType::Float)
        return formataNumeroLivre(valor.toDouble());
    return valor.toString();
}

} // namespace rel
