/*
 * Lays out the DACTE for one CT-e as text, box, line and image items in millimetres on a 210 × 297
 * sheet. montaDacte calls the block functions from top to bottom; each one draws at y and returns
 * the y just below it. The originating documents fill the space left between the tax block and a
 * bottom area of fixed height for observations, modal and footer. Documents that do not fit go to
 * continuation sheets, and the "FL" field is patched afterwards with the sheet count. The
 * watermark and contingency bands come from marcaSemValor and marcaContingencia.
 */
#include "fiscal/LeiauteDacte.h"

#include "core/Funcoes.h"
#include "fiscal/CodigosDacte.h"
#include "fiscal/DigitosFiscais.h"
#include "reports/engine/PintorPagina.h"

#include <QFontMetricsF>
#include <QPainter>

namespace dacte {

using rel::Alinha;
using rel::Pagina;
using rel::Primitiva;

namespace {

// The printable area runs from x = 5 to 205 and from y = 5 to 292 mm; every block is positioned
// against these bounds.
constexpr double esquerda = 5, largura = 200, direita = esquerda + largura;
constexpr double topo = 5, base = 292;
constexpr double alturaCampo = 7, alturaTitulo = 3.5, alturaLinha = 3.3;

// ------------------------------------------------------------ formatos

QString valor(const QString& decimal, const QString& mascara = QStringLiteral("###,##0.00"))
{
    return decimal.isEmpty() ? QString() : formataNumero(decimal.toDouble(), mascara);
}

// Fills each '#' with the next digit and copies other characters as they are. It stops when the
// digits run out and appends any extra digits: with "#####-###", "12345678" gives "12345-678",
// "123456" gives "12345-6", "123" gives "123" and "1234567890" gives "12345-67890".
QString mascara(const QString& digitos, const QString& modelo)
{
    QString r;
    int i = 0;
    for (QChar c : modelo) {
        if (i >= digitos.size())
            break;
        r += c == QLatin1Char('#') ? digitos.at(i++) : c;
    }
    return r + digitos.mid(i);
}

QString documento(const Participante& p)
{
    // The CNPJ takes precedence; the CPF is used only when the CNPJ is empty.
    return fiscal::cnpjOuCpfFormatado(p.cnpj.isEmpty() ? p.cpf : p.cnpj);
}

QString cep(const QString& c) { return mascara(c, QStringLiteral("#####-###")); }

// "2026-12-16T10:30:00-03:00" -> "16/12/2026 10:30:00", na hora local do emissor
QString dataHora(const QString& iso)
{
    // Shorter input is printed as it is. The UTC offset is dropped, so the time shown is the one
    // written in the XML.
    if (iso.size() < 19)
        return iso;
    return iso.mid(8, 2) + QLatin1Char('/') + iso.mid(5, 2) + QLatin1Char('/') + iso.left(4)
        + QLatin1Char(' ') + iso.mid(11, 8);
}

QString enderecoLinha(const Endereco& e)
{
    QString r = e.logradouro;
    if (!e.numero.isEmpty())
        r += QStringLiteral(", ") + e.numero;
    if (!e.complemento.isEmpty())
        r += QStringLiteral(" - ") + e.complemento;
    if (!e.bairro.isEmpty())
        r += QStringLiteral(" - ") + e.bairro;
    return r;
}

QString textoModal(const QString& m)
{
    // Index 0 is blank, so "0" and text that toInt cannot read (which gives 0) fall back to the
    // raw code.
    static const char* nomes[] = {"", "RODOVIÁRIO", "AÉREO", "AQUAVIÁRIO", "FERROVIÁRIO", "DUTOVIÁRIO", "MULTIMODAL"};
    const int i = m.toInt();
    return i >= 1 && i <= 6 ? QString::fromUtf8(nomes[i]) : m;
}

QString textoTipoCte(const QString& t)
{
    if (t == QLatin1String("0"))
        return QStringLiteral("NORMAL");
    if (t == QLatin1String("1"))
        return QStringLiteral("COMPLEMENTAR");
    if (t == QLatin1String("3"))
        return QStringLiteral("SUBSTITUTO");
    return t;
}

QString textoTipoServico(const QString& t)
{
    static const char* nomes[] = {"NORMAL", "SUBCONTRATAÇÃO", "REDESPACHO", "REDESPACHO INTERMEDIÁRIO",
                                  "SERVIÇO VINCULADO A MULTIMODAL"};
    const int i = t.toInt();
    // The empty check is needed because toInt on an empty string gives 0, which would otherwise
    // print the first name.
    return !t.isEmpty() && i >= 0 && i <= 4 ? QString::fromUtf8(nomes[i]) : t;
}

QString textoTomador(const QString& t)
{
    static const char* nomes[] = {"REMETENTE", "EXPEDIDOR", "RECEBEDOR", "DESTINATÁRIO", "OUTROS"};
    const int i = t.toInt();
    return !t.isEmpty() && i >= 0 && i <= 4 ? QString::fromUtf8(nomes[i]) : t;
}

QString textoUnidade(const QString& u)
{
    static const char* nomes[] = {"M3", "KG", "TON", "UNIDADE", "LITROS", "MMBTU"};
    const int i = u.toInt();
    return !u.isEmpty() && i >= 0 && i <= 5 ? QString::fromLatin1(nomes[i]) : u;
}

// Largura de um texto em milímetros, medida na fonte do relatório.
double larguraMm(const QString& texto, const rel::Fonte& f)
{
    QFont q(rel::familiaFonte());
    // The font is set ten times larger and measured at 72 dpi, so one pixel is one point. For
    // example, an advance of 720 pixels gives 72 points, which is 25.4 mm.
    q.setPointSizeF(f.pontos * 10);
    q.setBold(f.negrito);
    // medida a 72 pontos por polegada, em fonte dez vezes maior (sem arredondar)
    static QImage escala = [] {
        QImage i(1, 1, QImage::Format_Mono);
        i.setDotsPerMeterX(qRound(72 / 0.0254));
        i.setDotsPerMeterY(qRound(72 / 0.0254));
        return i;
    }();
    return QFontMetricsF(q, &escala).horizontalAdvance(texto) / 10 * 25.4 / 72;
}

// Texto quebrado em linhas que cabem em `largura` mm.
QStringList quebra(const QString& texto, double largura, const rel::Fonte& f)
{
    QStringList linhas;
    for (const QString& paragrafo : texto.split(QLatin1Char('\n'))) {
        QString atual;
        for (const QString& palavra : paragrafo.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString tentativa = atual.isEmpty() ? palavra : atual + QLatin1Char(' ') + palavra;
            if (!atual.isEmpty() && larguraMm(tentativa, f) > largura) {
                linhas << atual;
                atual = palavra;
            } else {
                atual = tentativa;
            }
        }
        if (!atual.isEmpty())
            linhas << atual;
    }
    return linhas;
}

// ------------------------------------------------------------ folha

class Folha {
public:
    // Items are appended in call order. montaDacte relies on this order to find the first "1/1"
    // text.
    Pagina pagina;

    void caixa(double x, double y, double w, double h, double traco = 0.2)
    {
        Primitiva p;
        p.tipo = Primitiva::Tipo::Retangulo;
        p.retangulo = QRectF(x, y, w, h);
        p.espessura = traco;
        pagina.itens << p;
    }
    void linha(double x1, double y1, double x2, double y2, double traco = 0.2)
    {
        Primitiva p;
        p.tipo = Primitiva::Tipo::Linha;
        p.retangulo = QRectF(QPointF(x1, y1), QPointF(x2, y2));
        p.espessura = traco;
        pagina.itens << p;
    }
    void texto(double x, double y, double w, double h, const QString& t, double pontos = 7,
        bool negrito = false, Alinha alinha = Alinha::Esquerda)
    {
        // Empty text adds no item, so empty values leave only the box on the sheet.
        if (t.isEmpty())
            return;
        Primitiva p;
        p.retangulo = QRectF(x, y, w, h);
        p.texto = t;
        p.fonte.pontos = pontos;
        p.fonte.negrito = negrito;
        p.alinha = alinha;
        pagina.itens << p;
    }
    void imagem(const QRectF& r, const QImage& img)
    {
        Primitiva p;
        p.tipo = Primitiva::Tipo::Imagem;
        p.retangulo = r;
        p.imagem = img;
        pagina.itens << p;
    }
    // Campo emoldurado: rótulo pequeno no alto, valor embaixo.
    void campo(double x, double y, double w, double h, const QString& rotulo, const QString& v,
        Alinha alinha = Alinha::Esquerda, double pontos = 7.5, bool negrito = false)
    {
        caixa(x, y, w, h);
        // The label uses a 5 pt band 2.4 mm high; the value takes the rest of the box below it.
        texto(x + 0.8, y + 0.3, w - 1.6, 2.4, rotulo, 5);
        texto(x + 0.8, y + 2.7, w - 1.6, h - 3.0, v, pontos, negrito, alinha);
    }
    // Faixa de título de um bloco; devolve o y logo abaixo.
    double titulo(double y, const QString& t, double x = esquerda, double w = largura)
    {
        caixa(x, y, w, alturaTitulo);
        texto(x, y, w, alturaTitulo, t, 6, true, Alinha::Centro);
        return y + alturaTitulo;
    }
    // Par rótulo: valor numa linha de bloco de participante.
    void par(double x, double y, double w, const QString& rotulo, const QString& v)
    {
        texto(x, y, 17, alturaLinha, rotulo, 5.5);
        texto(x + 17, y, w - 17, alturaLinha, v, 6.5);
    }
};

// ------------------------------------------------------------ blocos

double canhoto(Folha& f, const DadosDacte& d)
{
    // The receipt stub occupies the first 18 mm. A dashed cut line follows 2 mm below it, and the
    // next block starts 4 mm below the stub.
    const double y = topo;
    f.caixa(esquerda, y, largura, 18);
    f.texto(esquerda + 1, y, 170, 4.5,
        QStringLiteral("DECLARO QUE RECEBI OS VOLUMES DESTE CONHECIMENTO EM PERFEITO ESTADO PELO QUE "
                       "DOU POR CUMPRIDO O PRESENTE CONTRATO DE TRANSPORTE"),
        5.5, true);
    // The line stops at x = 175, where the box holding the number and series begins.
    f.linha(esquerda, y + 4.5, 175, y + 4.5);
    f.campo(esquerda, y + 4.5, 75, 6.75, QStringLiteral("NOME"), {});
    f.campo(esquerda, y + 11.25, 75, 6.75, QStringLiteral("RG"), {});
    f.campo(80, y + 4.5, 50, 13.5, QStringLiteral("ASSINATURA / CARIMBO"), {});
    f.campo(130, y + 4.5, 45, 6.75, QStringLiteral("INÍCIO DA PRESTAÇÃO - DATA/HORA"), {});
    f.campo(130, y + 11.25, 45, 6.75, QStringLiteral("TÉRMINO DA PRESTAÇÃO - DATA/HORA"), {});
    f.caixa(175, y, direita - 175, 18);
    f.texto(175, y + 1, direita - 175, 4, QStringLiteral("CT-E"), 8, true, Alinha::Centro);
    f.texto(175, y + 6, direita - 175, 4, QStringLiteral("Nº ") + d.numero, 8, false, Alinha::Centro);
    f.texto(175, y + 11, direita - 175, 4, QStringLiteral("SÉRIE ") + d.serie, 8, false, Alinha::Centro);
    // linha de corte tracejada
    for (double x = esquerda; x < direita; x += 3)
        f.linha(x, y + 20, qMin(x + 1.5, direita), y + 20, 0.15);
    return y + 22;
}

double cabecalho(Folha& f, const DadosDacte& d, const QImage& barras, const QImage& qr, double y)
{
    // The header is 36 mm high in three columns: issuer from 5 to 90, title and barcode from 90 to
    // 168, and the QR code from 168 to 205.
    constexpr double h = 36, meio = 90, qrX = 168;
    // emitente
    f.caixa(esquerda, y, meio - esquerda, h);
    const Participante& e = d.emitente;
    double ly = y + 1.5;
    const rel::Fonte negrito{8.5, true};
    // At most two lines of the issuer name are printed; the rest is dropped.
    for (const QString& l : quebra(e.nome, meio - esquerda - 2, negrito).mid(0, 2)) {
        f.texto(esquerda + 1, ly, meio - esquerda - 2, 4, l, 8.5, true, Alinha::Centro);
        ly += 4;
    }
    if (!e.fantasia.isEmpty()) {
        f.texto(esquerda + 1, ly, meio - esquerda - 2, 3.5, e.fantasia, 6.5, false, Alinha::Centro);
        ly += 4;
    }
    ly += 1;
    const QStringList linhas{
        enderecoLinha(e.endereco),
        cep(e.endereco.cep) + QStringLiteral(" - ") + e.endereco.municipio + QStringLiteral(" - ") + e.endereco.uf,
        QStringLiteral("CNPJ/CPF: ") + documento(e) + QStringLiteral("   IE: ") + e.ie,
        e.fone.isEmpty() ? QString() : QStringLiteral("FONE: ") + e.fone,
    };
    // An empty phone line draws nothing but still moves ly down, so the spacing stays fixed.
    for (const QString& l : linhas) {
        f.texto(esquerda + 1, ly, meio - esquerda - 2, 3.4, l, 6.5, false, Alinha::Centro);
        ly += 3.6;
    }
    // título, modal, identificação e código de barras
    f.caixa(meio, y, qrX - meio, 9);
    f.texto(meio, y + 0.5, qrX - meio, 4.5, QStringLiteral("DACTE"), 12, true, Alinha::Centro);
    f.texto(meio, y + 5, qrX - meio, 3.5,
        QStringLiteral("Documento Auxiliar do Conhecimento de Transporte Eletrônico"), 5.5, false, Alinha::Centro);
    f.campo(meio, y + 9, qrX - meio, 6, QStringLiteral("MODAL"), textoModal(d.modal), Alinha::Centro, 7, true);
    const double yi = y + 15;
    f.campo(meio, yi, 12, alturaCampo, QStringLiteral("MODELO"), d.modelo, Alinha::Centro);
    f.campo(meio + 12, yi, 10, alturaCampo, QStringLiteral("SÉRIE"), d.serie, Alinha::Centro);
    f.campo(meio + 22, yi, 20, alturaCampo, QStringLiteral("NÚMERO"), d.numero, Alinha::Centro);
    f.campo(meio + 42, yi, 8, alturaCampo, QStringLiteral("FL"), QStringLiteral("1/1"), Alinha::Centro);
    f.campo(meio + 50, yi, qrX - meio - 50, alturaCampo, QStringLiteral("DATA E HORA DE EMISSÃO"),
        dataHora(d.dataHoraEmissao), Alinha::Centro);
    const double yb = yi + alturaCampo;
    f.caixa(meio, yb, qrX - meio, y + h - yb);
    // módulos inteiros: a largura do código segue a da imagem (0,25 mm por módulo)
    const double larguraBarras = barras.width() * 0.254;
    f.imagem(QRectF(meio + (qrX - meio - larguraBarras) / 2, yb + 1, larguraBarras, y + h - yb - 2), barras);
    // QR code
    f.caixa(qrX, y, direita - qrX, h);
    // With a 37 mm column and a 36 mm height, the side is 34 mm, centred with 1.5 mm and 1 mm
    // margins.
    const double lado = qMin(direita - qrX, h) - 2;
    f.imagem(QRectF(qrX + (direita - qrX - lado) / 2, y + (h - lado) / 2, lado, lado), qr);
    return y + h;
}

double identificacao(Folha& f, const DadosDacte& d, double y)
{
    f.campo(esquerda, y, 28, alturaCampo, QStringLiteral("TIPO DO CT-E"), textoTipoCte(d.tipoCte));
    f.campo(esquerda + 28, y, 32, alturaCampo, QStringLiteral("TIPO DO SERVIÇO"), textoTipoServico(d.tipoServico));
    f.campo(esquerda + 60, y, 25, alturaCampo, QStringLiteral("TOMADOR DO SERVIÇO"), textoTomador(d.papelTomador));
    f.campo(90, y, direita - 90, alturaCampo, QStringLiteral("CHAVE DE ACESSO"), chaveEmGrupos(d.chave),
        Alinha::Centro, 8, true);
    y += alturaCampo;
    f.campo(esquerda, y, 85, alturaCampo, QStringLiteral("CFOP - NATUREZA DA PRESTAÇÃO"),
        d.cfop + QStringLiteral(" - ") + d.naturezaOperacao);
    QString protocolo;
    if (!d.protocolo.isEmpty())
        protocolo = d.protocolo + QStringLiteral(" - ") + dataHora(d.dataHoraProtocolo);
    // For a CT-e that is not authorized but has a status, the status and reason follow the
    // protocol, for example a rejection.
    if (!d.situacao.isEmpty() && !d.autorizado())
        protocolo += QStringLiteral(" - ") + d.situacao + QStringLiteral(" ") + d.motivo;
    f.campo(90, y, direita - 90, alturaCampo, QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO"), protocolo,
        Alinha::Centro, 7.5, true);
    y += alturaCampo;
    f.campo(esquerda, y, 100, alturaCampo, QStringLiteral("INÍCIO DA PRESTAÇÃO"),
        d.municipioInicio + QStringLiteral(" - ") + d.ufInicio);
    f.campo(105, y, direita - 105, alturaCampo, QStringLiteral("TÉRMINO DA PRESTAÇÃO"),
        d.municipioFim + QStringLiteral(" - ") + d.ufFim);
    return y + alturaCampo;
}

double faixa(Folha& f, const QString& principal, const QString& detalhe, double y)
{
    // Without a main text the band is skipped and takes no vertical space, so y is returned
    // unchanged.
    if (principal.isEmpty())
        return y;
    f.caixa(esquerda, y, largura, 9, 0.5);
    f.texto(esquerda, y + 0.5, largura, 5.5, principal, 14, true, Alinha::Centro);
    f.texto(esquerda, y + 5.8, largura, 3, detalhe, 6, false, Alinha::Centro);
    return y + 9;
}

void participante(Folha& f, double x, double y, double w, const QString& titulo, const Participante& p)
{
    // Five lines of 3.3 mm plus 1 mm gives 17.5 mm; participantes uses the same height to stack
    // the boxes.
    constexpr double h = 5 * alturaLinha + 1;
    f.caixa(x, y, w, h);
    const double m = x + 1, lw = w - 2;
    double ly = y + 0.5;
    f.texto(m, ly, 17, alturaLinha, titulo, 5.5, true);
    f.texto(m + 17, ly, lw - 17, alturaLinha, p.nome, 6.5, true);
    ly += alturaLinha;
    f.par(m, ly, lw, QStringLiteral("ENDEREÇO"), enderecoLinha(p.endereco));
    ly += alturaLinha;
    f.par(m, ly, lw * 0.7, QStringLiteral("MUNICÍPIO"), p.endereco.municipio);
    f.par(m + lw * 0.7, ly, lw * 0.3, QStringLiteral("CEP"), cep(p.endereco.cep));
    ly += alturaLinha;
    // The CNPJ/CPF is filled only for a present participant; the other fields rely on texto
    // skipping empty strings.
    f.par(m, ly, lw * 0.6, QStringLiteral("CNPJ/CPF"), p.presente() ? documento(p) : QString());
    f.par(m + lw * 0.6, ly, lw * 0.4, QStringLiteral("INSC. EST."), p.ie);
    ly += alturaLinha;
    f.par(m, ly, lw * 0.35, QStringLiteral("UF"), p.endereco.uf);
    f.par(m + lw * 0.35, ly, lw * 0.3, QStringLiteral("PAÍS"), p.endereco.pais);
    f.par(m + lw * 0.65, ly, lw * 0.35, QStringLiteral("FONE"), p.fone);
}

double participantes(Folha& f, const DadosDacte& d, double y)
{
    // Two rows of two half-width boxes plus the full-width payer add up to 52.5 mm.
    constexpr double h = 5 * alturaLinha + 1, meio = esquerda + largura / 2;
    participante(f, esquerda, y, largura / 2, QStringLiteral("REMETENTE"), d.remetente);
    participante(f, meio, y, largura / 2, QStringLiteral("DESTINATÁRIO"), d.destinatario);
    y += h;
    participante(f, esquerda, y, largura / 2, QStringLiteral("EXPEDIDOR"), d.expedidor);
    participante(f, meio, y, largura / 2, QStringLiteral("RECEBEDOR"), d.recebedor);
    y += h;
    participante(f, esquerda, y, largura, QStringLiteral("TOMADOR"), d.tomador());
    return y + h;
}

double carga(Folha& f, const DadosDacte& d, double y)
{
    f.campo(esquerda, y, 85, alturaCampo, QStringLiteral("PRODUTO PREDOMINANTE"), d.produtoPredominante);
    f.campo(90, y, 65, alturaCampo, QStringLiteral("OUTRAS CARACTERÍSTICAS DA CARGA"), d.outrasCaracteristicas);
    f.campo(155, y, direita - 155, alturaCampo, QStringLiteral("VALOR TOTAL DA MERCADORIA"), valor(d.valorCarga),
        Alinha::Direita);
    y += alturaCampo;
    constexpr int porLinha = 5;
    const double w = largura / porLinha;
    // At least one row of five cells is always drawn, empty ones with a generic label; more
    // quantities wrap into rows of five. For example, seven quantities give two rows, the second
    // with two cells.
    const int n = qMax<int>(porLinha, d.quantidades.size());
    for (int i = 0; i < n; ++i) {
        const double x = esquerda + (i % porLinha) * w;
        const double yq = y + (i / porLinha) * alturaCampo;
        if (i < d.quantidades.size()) {
            const Quantidade& q = d.quantidades[i];
            f.campo(x, yq, w, alturaCampo, q.medida + QStringLiteral(" / ") + textoUnidade(q.unidade),
                valor(q.quantidade, QStringLiteral("###,##0.0000")), Alinha::Direita);
        } else {
            f.campo(x, yq, w, alturaCampo, QStringLiteral("QTDE. / UNIDADE"), {});
        }
    }
    // The row count is rounded up: seven quantities give (7 + 4) / 5 = 2 rows, or 14 mm.
    return y + ((n + porLinha - 1) / porLinha) * alturaCampo;
}

double componentes(Folha& f, const DadosDacte& d, double y)
{
    y = f.titulo(y, QStringLiteral("COMPONENTES DO VALOR DA PRESTAÇÃO DO SERVIÇO"));
    constexpr int colunas = 3;
    constexpr double larguraTotais = 50, w = (largura - larguraTotais) / colunas;
    // The rows are ceil(count / 3), with a minimum of 3, and components fill each column top to
    // bottom. With 10 components there are 4 rows, and components 8 and 9 land in the third
    // column.
    const int linhas = qMax(3, int((d.componentes.size() + colunas - 1) / colunas));
    // One extra row holds the NOME/VALOR headers.
    const double h = (linhas + 1) * alturaLinha;
    for (int c = 0; c < colunas; ++c) {
        const double x = esquerda + c * w;
        f.caixa(x, y, w, h);
        f.texto(x + 1, y, w * 0.6, alturaLinha, QStringLiteral("NOME"), 5.5, true);
        f.texto(x + w * 0.6, y, w * 0.4 - 1, alturaLinha, QStringLiteral("VALOR"), 5.5, true, Alinha::Direita);
    }
    for (int i = 0; i < d.componentes.size(); ++i) {
        const double x = esquerda + (i / linhas) * w;
        const double ly = y + (i % linhas + 1) * alturaLinha;
        f.texto(x + 1, ly, w * 0.6, alturaLinha, d.componentes[i].nome, 6.5);
        f.texto(x + w * 0.6, ly, w * 0.4 - 1, alturaLinha, valor(d.componentes[i].valor), 6.5, false, Alinha::Direita);
    }
    const double xt = direita - larguraTotais;
    // The two totals split the block height in half, so they grow with the component rows.
    f.campo(xt, y, larguraTotais, h / 2, QStringLiteral("VALOR TOTAL DO SERVIÇO"), valor(d.valorTotal),
        Alinha::Direita, 8, true);
    f.campo(xt, y + h / 2, larguraTotais, h / 2, QStringLiteral("VALOR A RECEBER"), valor(d.valorReceber),
        Alinha::Direita, 8, true);
    return y + h;
}

double imposto(Folha& f, const DadosDacte& d, double y)
{
    y = f.titulo(y, QStringLiteral("INFORMAÇÕES RELATIVAS AO IMPOSTO"));
    const Icms& i = d.icms;
    f.campo(esquerda, y, 75, alturaCampo, QStringLiteral("SITUAÇÃO TRIBUTÁRIA"), descricaoSituacaoIcms(i));
    f.campo(80, y, 30, alturaCampo, QStringLiteral("BASE DE CÁLCULO"), valor(i.baseCalculo), Alinha::Direita);
    f.campo(110, y, 20, alturaCampo, QStringLiteral("ALÍQ. ICMS"), valor(i.aliquota), Alinha::Direita);
    f.campo(130, y, 27, alturaCampo, QStringLiteral("VALOR ICMS"), valor(i.valor), Alinha::Direita);
    f.campo(157, y, 22, alturaCampo, QStringLiteral("% RED. BC ICMS"), valor(i.reducaoBase), Alinha::Direita);
    f.campo(179, y, direita - 179, alturaCampo, QStringLiteral("ICMS ST"), valor(i.valorSt), Alinha::Direita);
    return y + alturaCampo;
}

// Documentos originários a partir de `primeiro`, em duas colunas, até `limite`;
// devolve quantos couberam.
int documentos(Folha& f, const DadosDacte& d, int primeiro, double y, double limite, const QString& titulo)
{
    y = f.titulo(y, titulo);
    // One line goes to the column headers, with at least one data line even when no space is left.
    // For example, 33 mm below the title gives 10 − 1 = 9 lines per column, or 18 documents.
    const int linhas = qMax(1, int((limite - y) / alturaLinha) - 1);
    const double w = largura / 2;
    for (int c = 0; c < 2; ++c) {
        const double x = esquerda + c * w;
        f.caixa(x, y, w, (linhas + 1) * alturaLinha);
        f.texto(x + 1, y, 14, alturaLinha, QStringLiteral("TIPO DOC"), 5.5, true);
        f.texto(x + 15, y, 58, alturaLinha, QStringLiteral("CNPJ/CPF EMITENTE OU CHAVE"), 5.5, true);
        f.texto(x + 73, y, w - 74, alturaLinha, QStringLiteral("SÉRIE/NRO. DOCUMENTO"), 5.5, true);
    }
    // The sheet holds two columns of `linhas`, filled column by column. If primeiro is past the
    // end, cabem is negative and the loop does nothing; qMax turns it into 0.
    const int cabem = qMin(int(d.documentos.size()) - primeiro, 2 * linhas);
    for (int k = 0; k < cabem; ++k) {
        const DocumentoOriginario& doc = d.documentos[primeiro + k];
        const double x = esquerda + (k / linhas) * w;
        const double ly = y + (k % linhas + 1) * alturaLinha;
        f.texto(x + 1, ly, 14, alturaLinha, doc.tipo, 6);
        f.texto(x + 15, ly, 58, alturaLinha, doc.identificacao, 6);
        f.texto(x + 73, ly, w - 74, alturaLinha, doc.serieNumero, 6);
    }
    return qMax(0, cabem);
}

QString textoObservacoes(const DadosDacte& d)
{
    QStringList partes;
    if (!d.observacoes.isEmpty())
        partes << d.observacoes;
    partes << d.observacoesContribuinte;
    // The contingency line is added only when the document is in contingency and a justification
    // exists.
    if (d.contingencia() && !d.justificativaContingencia.isEmpty())
        partes << QStringLiteral("CONTINGÊNCIA DESDE %1: %2")
                      .arg(dataHora(d.dataHoraContingencia), d.justificativaContingencia);
    return partes.join(QLatin1Char('\n'));
}

double observacoes(Folha& f, const QStringList& linhas, double y)
{
    y = f.titulo(y, QStringLiteral("OBSERVAÇÕES"));
    // The height must equal alturaObs computed in montaDacte: at least 3 lines, plus 1 mm.
    // Otherwise the modal and footer blocks would not end at base.
    const double h = qMax(3, int(linhas.size())) * alturaLinha + 1;
    f.caixa(esquerda, y, largura, h);
    double ly = y + 0.5;
    for (const QString& l : linhas) {
        f.texto(esquerda + 1, ly, largura - 2, alturaLinha, l, 6.5);
        ly += alturaLinha;
    }
    return y + h;
}

double modalRodoviario(Folha& f, const DadosDacte& d, double y)
{
    y = f.titulo(y, QStringLiteral("INFORMAÇÕES ESPECÍFICAS DO MODAL RODOVIÁRIO"));
    f.campo(esquerda, y, 45, alturaCampo, QStringLiteral("RNTRC DA EMPRESA"), d.rntrc, Alinha::Centro, 8, true);
    f.caixa(50, y, direita - 50, alturaCampo);
    f.texto(50, y, direita - 50, alturaCampo,
        QStringLiteral("ESTE CONHECIMENTO DE TRANSPORTE ATENDE À LEGISLAÇÃO DE TRANSPORTE RODOVIÁRIO EM VIGOR"),
        6.5, true, Alinha::Centro);
    return y + alturaCampo;
}

double rodape(Folha& f, const DadosDacte& d, double y)
{
    constexpr double h = 12, meio = 130;
    f.campo(esquerda, y, meio - esquerda, h, QStringLiteral("USO EXCLUSIVO DO EMISSOR DO CT-E"), {});
    f.campo(meio, y, direita - meio, h, QStringLiteral("RESERVADO AO FISCO"), {});
    double ly = y + 3;
    // Fiscal lines start 3 mm into the 12 mm box, and their number is not limited.
    for (const QString& l : d.observacoesFisco) {
        f.texto(meio + 1, ly, direita - meio - 2, alturaLinha, l, 6);
        ly += alturaLinha;
    }
    return y + h;
}

// These must match what modalRodoviario returns (title plus one field) and the fixed 12 mm of
// rodape. montaDacte reserves them at the bottom of the sheet.
constexpr double alturaModal = alturaTitulo + alturaCampo, alturaRodape = 12;

// Marca d'água em diagonal, cinza claro, numa imagem da folha inteira posta
// antes de tudo: opaca (fundo branco, como o papel), sem transparência para o
// destino tratar, e por baixo do texto.
QImage marcaDagua(const QString& texto)
{
    constexpr double pxPorMm = 4; // ~100 dpi basta para um texto grande e claro
    // At 4 px/mm the image is 840 × 1188 and covers the whole sheet.
    QImage img(int(210 * pxPorMm), int(297 * pxPorMm), QImage::Format_Grayscale8);
    img.fill(255);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont fonte(rel::familiaFonte());
    fonte.setPixelSize(int(19 * pxPorMm));
    fonte.setBold(true);
    p.setFont(fonte);
    p.setPen(QColor(215, 215, 215));
    p.translate(img.width() / 2.0, img.height() / 2.0);
    // The text is rotated around the centre of the sheet; its box is as wide as the image is tall,
    // so long text has room along the diagonal.
    p.rotate(-55);
    p.drawText(QRectF(-img.height() / 2.0, -20 * pxPorMm, img.height(), 40 * pxPorMm), Qt::AlignCenter, texto);
    p.end();
    return img;
}

} // namespace

// Splits into groups of four: a 44-digit key becomes 11 groups separated by spaces.
QString chaveEmGrupos(const QString& chave)
{
    QStringList grupos;
    for (int i = 0; i < chave.size(); i += 4)
        grupos << chave.mid(i, 4);
    return grupos.join(QLatin1Char(' '));
}

QString descricaoSituacaoIcms(const Icms& icms)
{
    // The ICMS group is checked before the CST, so these two groups never reach the table.
    if (icms.grupo == QLatin1String("ICMSSN"))
        return QStringLiteral("SIMPLES NACIONAL");
    if (icms.grupo == QLatin1String("ICMSOutraUF"))
        return QStringLiteral("90 - ICMS DEVIDO À UF DE ORIGEM DA PRESTAÇÃO");
    static const QHash<QString, QString> nomes{
        {QStringLiteral("00"), QStringLiteral("TRIBUTAÇÃO NORMAL DO ICMS")},
        {QStringLiteral("20"), QStringLiteral("TRIBUTAÇÃO COM BC REDUZIDA DO ICMS")},
        {QStringLiteral("40"), QStringLiteral("ICMS ISENÇÃO")},
        {QStringLiteral("41"), QStringLiteral("ICMS NÃO TRIBUTADA")},
        {QStringLiteral("51"), QStringLiteral("ICMS DIFERIDO")},
        {QStringLiteral("60"), QStringLiteral("ICMS COBRADO POR SUBSTITUIÇÃO TRIBUTÁRIA")},
        {QStringLiteral("90"), QStringLiteral("ICMS OUTROS")},
    };
    const QString nome = nomes.value(icms.cst);
    // An unknown CST prints only its code; an empty CST gives an empty string.
    return nome.isEmpty() ? icms.cst : icms.cst + QStringLiteral(" - ") + nome;
}

QString marcaSemValor(const DadosDacte& d)
{
    // Priority order: cancelled, then homologation environment, then not authorized.
    if (d.cancelado)
        return QStringLiteral("CANCELADO");
    if (d.homologacao())
        return QStringLiteral("SEM VALOR FISCAL");
    // a contingência FS-DA e a EPEC imprimem antes da autorização; as demais só depois
    const bool impressoAntes = d.tipoEmissao == QLatin1String("4") || d.tipoEmissao == QLatin1String("5");
    // With issue type 4 or 5 and no status yet, there is no mark; once a status exists without
    // authorization, the mark returns.
    if (!d.autorizado() && (!impressoAntes || !d.situacao.isEmpty()))
        return QStringLiteral("SEM VALOR FISCAL");
    return {};
}

QString marcaContingencia(const DadosDacte& d)
{
    if (d.tipoEmissao == QLatin1String("4"))
        return QStringLiteral("DACTE IMPRESSO EM CONTINGÊNCIA - EPEC");
    if (d.tipoEmissao == QLatin1String("5"))
        return QStringLiteral("DACTE EM CONTINGÊNCIA - FS-DA");
    // Type 7 gives the SVC-RS text and type 8 gives SVC-SP.
    if (d.tipoEmissao == QLatin1String("7") || d.tipoEmissao == QLatin1String("8"))
        return QStringLiteral("EMITIDO EM CONTINGÊNCIA - SVC-") + QLatin1String(d.tipoEmissao == QLatin1String("7") ? "RS" : "SP");
    return d.contingencia() ? QStringLiteral("EMITIDO EM CONTINGÊNCIA") : QString();
}

bool montaDacte(const DadosDacte& d, rel::Documento* doc, QString* erro)
{
    // Both images are built before *doc is touched, so a failure returns false with *doc
    // unchanged.
    const QImage barras = codigoBarras128(d.chave, erro);
    if (barras.isNull())
        return false;
    const QImage qr = qrCode(d.qrCode.isEmpty() ? d.chave : d.qrCode, erro);
    if (qr.isNull())
        return false;

    *doc = rel::Documento{};
    doc->titulo = QStringLiteral("DACTE %1").arg(d.numero);
    const QString semValor = marcaSemValor(d);
    QString detalheSemValor;
    if (d.cancelado)
        detalheSemValor = QStringLiteral("CT-E CANCELADO - SEM VALOR FISCAL");
    else if (d.homologacao())
        detalheSemValor = QStringLiteral("EMITIDO EM AMBIENTE DE HOMOLOGAÇÃO");
    else if (!semValor.isEmpty())
        detalheSemValor = d.situacao.isEmpty() ? QStringLiteral("CT-E SEM AUTORIZAÇÃO DE USO")
                                               : QStringLiteral("CT-E NÃO AUTORIZADO: ") + d.motivo;

    Folha f;
    if (!semValor.isEmpty())
        f.imagem(QRectF(0, 0, 210, 297), marcaDagua(semValor));
    double y = canhoto(f, d);
    y = cabecalho(f, d, barras, qr, y);
    y = identificacao(f, d, y);
    y = faixa(f, semValor, detalheSemValor, y);
    y = faixa(f, marcaContingencia(d), {}, y);
    y = participantes(f, d, y);
    y = carga(f, d, y);
    y = componentes(f, d, y);
    y = imposto(f, d, y);

    // The observations are wrapped first because their height sets how much space the documents
    // get.
    const QStringList linhasObs = quebra(textoObservacoes(d), largura - 2, rel::Fonte{6.5});
    const double alturaObs = alturaTitulo + qMax(3, int(linhasObs.size())) * alturaLinha + 1;
    // Example: with 3 observation lines, alturaObs = 3.5 + 9.9 + 1 = 14.4, and the limit is 292 −
    // 12 − 10.5 − 14.4 = 255.1 mm.
    const double limiteDocs = base - alturaRodape - alturaModal - alturaObs;
    int feitos = documentos(f, d, 0, y, limiteDocs, QStringLiteral("DOCUMENTOS ORIGINÁRIOS"));
    // The observations start at the fixed limit, not where the documents ended, so the bottom
    // blocks always end at base.
    y = observacoes(f, linhasObs, limiteDocs);
    y = modalRodoviario(f, d, y);
    rodape(f, d, y);
    doc->paginas << f.pagina;

    // documentos que não couberam seguem em folhas de continuação
    while (feitos < d.documentos.size()) {
        Folha c;
        if (!semValor.isEmpty())
            c.imagem(QRectF(0, 0, 210, 297), marcaDagua(semValor));
        c.campo(esquerda, topo, 100, alturaCampo, QStringLiteral("CT-E Nº / SÉRIE"), d.numero + QStringLiteral(" / ") + d.serie);
        c.campo(105, topo, direita - 105, alturaCampo, QStringLiteral("CHAVE DE ACESSO"), chaveEmGrupos(d.chave),
            Alinha::Centro, 8, true);
        // Continuation sheets use the full height down to base, below a single row with the number
        // and key.
        feitos += documentos(c, d, feitos, topo + alturaCampo, base,
            QStringLiteral("DOCUMENTOS ORIGINÁRIOS (CONTINUAÇÃO)"));
        doc->paginas << c.pagina;
    }
    // "FL" do cabeçalho com o total de folhas
    const QString folhas = QStringLiteral("1/%1").arg(doc->paginas.size());
    // The first text equal to "1/1" is the FL field placed by cabecalho; only that item is
    // replaced.
    for (Primitiva& p : doc->paginas.first().itens)
        if (p.tipo == Primitiva::Tipo::Texto && p.texto == QLatin1String("1/1")) {
            p.texto = folhas;
            break;
        }
    return true;
}

} // namespace dacte
