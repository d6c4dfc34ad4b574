/*
 * Builds the printed settlement from the current settlement row and its detail rows. carrega
 * copies the row's fields into ImpressoAcerto and fills one query source per detail table. extrato
 * lays out the header, one sub-detail section per table with its totals, and the trip result.
 * recibo lays out the receipt for the amount summed by valorRecibo. ExtratoERecibo keeps both
 * reports alive so they can be prepared or previewed as one chained job. When a destination has
 * been set through defineDestino, it receives the prepared document instead of the preview
 * opening.
 */
#include "settlements/RelatorioAcerto.h"
#include "core/ClientDataSet.h"
#include "core/DadosTabelas.h"
#include "ui/TelaMensagem.h"
#include "reports/engine/PreRenderizador.h"
#include "reports/engine/PreviaRelatorio.h"
#include "reports/engine/Relatorio.h"
#include "settlements/Extenso.h"
#include "settlements/TotaisAcerto.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {
// Function-local static holding the optional sink set by defineDestino; it stays empty until then,
// which makes imprime open the preview.
TRelAcerto::Destino& destino()
{
    static TRelAcerto::Destino d;
    return d;
}

// Height of one printed text line in layout units, used for every detail row and total row.
const double kLinha = 4.2;
const QString kMascara = QStringLiteral("###,##0.00");

// One printed column: header text, dataset field, width and number mask. A null mask marks a text
// column, which stays left aligned.
struct ColunaSecao {
    const char* titulo;
    const char* campo;
    double largura;
    const char* mascara;
};

// Reads a settlement field from the copied row; a missing or null field counts as 0.
double numero(const ImpressoAcerto& d, const char* coluna)
{
    const QVariant v = d.acerto.value(QLatin1String(coluna));
    return v.isNull() ? 0.0 : v.toDouble();
}

QString valor(const ImpressoAcerto& d, const char* coluna)
{
    return formataValor(numero(d, coluna));
}

// Linha de total: texto à esquerda do valor, que fica sob a coluna "Valor R$".
void linhaTotal(rel::Banda& b, double y, const QString& texto, const QString& valorTexto, double xValor,
                double largValor)
{
    // The label box is 80 wide and ends 2 units before the value, right aligned against it; e.g.
    // with the value at x 92 the label spans 10 to 90.
    b << rel::rotulo(texto, xValor - 82, y, 80).negrito().aDireita()
      << rel::rotulo(valorTexto, xValor, y, largValor).negrito().aDireita();
}

// Builds one section: a header band with an optional title, the column titles and a rule; a detail
// band with one field per column; and a footer with one row per total.
rel::SubDetalhe secao(const QString& titulo, const FonteDados* fonte, const QVector<ColunaSecao>& colunas,
                      const QVector<QPair<QString, QString>>& totais, double largura)
{
    rel::SubDetalhe s;
    s.fonte = fonte;
    // A title takes 5.5 units at the top; in an untitled section the column titles start at 0.
    const double topo = titulo.isEmpty() ? 0 : 5.5;
    s.cabecalho = rel::Banda(topo + kLinha + 1.5);
    if (!titulo.isEmpty())
        s.cabecalho << rel::rotulo(titulo, 0, 1, largura).negrito().tamanho(9).alto(4.5);
    s.detalhe = rel::Banda(kLinha);
    // These defaults place totals in a 28-wide box at the right edge when no VALOR column exists.
    double x = 0, xValor = largura - 28, largValor = 28;
    // Columns are laid left to right with a 2-unit gap; e.g. descricaoValor puts Descrição at 0
    // (width 90) and Valor at 92 (width 28), so totals align under 92.
    for (const ColunaSecao& c : colunas) {
        if (QLatin1String(c.campo) == QLatin1String("VALOR")) {
            xValor = x;
            largValor = c.largura;
        }
        const bool numerico = c.mascara != nullptr;
        rel::Elemento t = rel::rotulo(QString::fromUtf8(c.titulo), x, topo, c.largura).negrito();
        rel::Elemento v = rel::campo(QLatin1String(c.campo), x, 0, c.largura,
                                     numerico ? QLatin1String(c.mascara) : QString());
        if (numerico) {
            t.aDireita();
            v.aDireita();
        }
        s.cabecalho << t;
        s.detalhe << v;
        x += c.largura + 2;
    }
    s.cabecalho << rel::linha(0, topo + kLinha + 0.5, largura, 0.2);
    // Footer height grows with the number of totals; an empty list leaves a 2-unit band.
    s.rodape = rel::Banda(totais.size() * kLinha + 2);
    for (int i = 0; i < totais.size(); ++i)
        linhaTotal(s.rodape, 1 + i * kLinha, totais[i].first, totais[i].second, xValor, largValor);
    return s;
}

rel::Relatorio extrato(const ImpressoAcerto& d)
{
    rel::Relatorio r;
    // The settlement number is zero-padded to six digits, e.g. 42 prints as 000042.
    r.titulo = QStringLiteral("ACERTO ") + d.tipoCarga + QStringLiteral(" N.º ")
        + QStringLiteral("%1").arg(d.acerto.value(QStringLiteral("ID_LCTO_ACERTO")).toInt(), 6, 10, QLatin1Char('0'));
    static const FonteUmaLinha umaLinha;
    r.fonte = &umaLinha;
    const double w = r.larguraUtil();

    // The R$ per km row divides TOTAL_FRETES_GERAL by this km and prints 0 when km is zero or
    // less.
    const double km = numero(d, "KM_TOTAL");
    const auto data = [&d](const char* c) { return formataData(d.acerto.value(QLatin1String(c)).toDate()); };
    const QVector<QPair<QString, QString>> cabecalho = {
        {QStringLiteral("DATA SAIDA SEDE:"), data("DATA_SAIDA")},
        {QStringLiteral("DATA RETORNO NA SEDE:"), data("DATA_RETORNO")},
        {QStringLiteral("TOTAL DIAS:"), d.acerto.value(QStringLiteral("TOTAL_DIAS")).toString()},
        {QStringLiteral("MOTORISTA:"), d.motorista},
        {QStringLiteral("CAVALO:"), d.acerto.value(QStringLiteral("PLACA_CAVALO")).toString()},
        {QStringLiteral("CAMARA:"), d.acerto.value(QStringLiteral("PLACA_CAMARA")).toString()},
        {QStringLiteral("KM INICIAL:"), formataNumeroLivre(numero(d, "KM_INICIAL"))},
        {QStringLiteral("KM FINAL:"), formataNumeroLivre(numero(d, "KM_FINAL"))},
        {QStringLiteral("TOTAL KM:"), formataNumeroLivre(km)},
        {QStringLiteral("MEDIA LITROS:"), formataNumero(numero(d, "MEDIA"), QStringLiteral("###,##0.00"))},
        {QStringLiteral("R$ KM RODADOS:"), formataValor(km > 0 ? numero(d, "TOTAL_FRETES_GERAL") / km : 0.0)},
    };
    // Header pairs fill two columns from top to bottom. With 11 pairs porColuna is 6, so the first
    // six go on the left, the last five start at w/2, and rows sit 4.2 apart from y 1.
    const int porColuna = (cabecalho.size() + 1) / 2;
    r.detalhe = rel::Banda(porColuna * kLinha + 4);
    for (int i = 0; i < cabecalho.size(); ++i) {
        const double x = i < porColuna ? 0 : w / 2;
        const double y = 1 + (i % porColuna) * kLinha;
        r.detalhe << rel::rotulo(cabecalho[i].first, x, y, 42).negrito()
                  << rel::rotulo(cabecalho[i].second, x + 43, y, w / 2 - 45).chamado(cabecalho[i].first);
    }
    r.detalhe << rel::linha(0, porColuna * kLinha + 2.5, w, 0.3);

    // Column sets shared by the sections; the DIÁRIAS section reuses semCtrc and so prints an RPS
    // column.
    const QVector<ColunaSecao> descricaoValor = {{"Descrição", "DESCRICAO", 90, nullptr}, {"Valor R$", "VALOR", 28, "###,##0.00"}};
    const QVector<ColunaSecao> comCtrc = {{"Origem", "ORIGEM", 60, nullptr}, {"Destino", "DESTINO", 60, nullptr},
                                          {"N. CTRC", "CTRC", 18, nullptr}, {"Valor R$", "VALOR", 28, "###,##0.00"}};
    const QVector<ColunaSecao> semCtrc = {{"Origem", "ORIGEM", 60, nullptr}, {"Destino", "DESTINO", 60, nullptr},
                                          {"RPS", "RPS", 18, nullptr}, {"Valor R$", "VALOR", 28, "###,##0.00"}};
    const QVector<ColunaSecao> cavalo = {{"Data", "DATA", 17, nullptr}, {"Posto", "POSTO", 38, nullptr},
        {"KM", "KM", 14, "#####0"}, {"Litros", "LITROS", 14, "###,##0.0"}, {"Média", "MEDIA", 12, "##0.00"},
        {"Valor R$", "VALOR", 22, "###,##0.00"}, {"Forma Pagamento", "FORMA_PAGTO", 35, nullptr},
        {"Cheque", "NUMERO_CHEQUE", 22, nullptr}};
    const QVector<ColunaSecao> carreta = {{"Data", "DATA", 17, nullptr}, {"Posto", "POSTO", 34, nullptr},
        {"Litros", "LITROS", 14, "###,##0.0"}, {"Média", "MEDIA", 12, "##0.00"}, {"Hor.Inicial", "HORA_INICIAL", 15, nullptr},
        {"Hor.Final", "HORA_FINAL", 14, nullptr}, {"Valor R$", "VALOR", 20, "###,##0.00"},
        {"Forma Pagto", "FORMA_PAGTO", 27, nullptr}, {"Cheque", "NUMERO_CHEQUE", 20, nullptr}};

    // The untitled second expense section prints this sum of paid and other expenses as its first
    // total.
    const double despesasTotal = numero(d, "TOTAL_DESPESAS_PAGAS") + numero(d, "TOTAL_DESPESAS");
    // Order matters: the loop below reaches the two fuel sections by index 6 and 7.
    r.subDetalhes = {
        secao(QStringLiteral("VALES"), &d.vales, descricaoValor, {{QStringLiteral("TOTAL DOS VALES"), valor(d, "TOTAL_VALES")}}, w),
        secao(QStringLiteral("FRETES - COM CTRC"), &d.fretes1, comCtrc,
              {{QStringLiteral("SUBTOTAL DE FRETES"), valor(d, "TOTAL_FRETES_CTRC")}}, w),
        secao(QStringLiteral("FRETES - SEM CTRC"), &d.fretes2, semCtrc,
              {{QStringLiteral("SUBTOTAL DE FRETES"), valor(d, "TOTAL_FRETES")}}, w),
        secao(QStringLiteral("DIÁRIAS"), &d.diarias, semCtrc,
              {{QStringLiteral("SUBTOTAL DE DIÁRIAS"), valor(d, "TOTAL_DIARIAS")},
               {QStringLiteral("TOTAL DE FRETES"), valor(d, "TOTAL_FRETES_GERAL")}}, w),
        secao(QStringLiteral("DESPESAS PAGAS"), &d.despesas1, descricaoValor,
              {{QStringLiteral("SUBTOTAL DE DESPESAS PAGAS"), valor(d, "TOTAL_DESPESAS_PAGAS")}}, w),
        secao(QString(), &d.despesas2, descricaoValor,
              {{QStringLiteral("TOTAL DE DESPESAS PAGAS"), formataValor(despesasTotal)},
               {QStringLiteral("MOTORISTA A RECEBER"), valor(d, "MOTORISTA_RECEBER")}}, w),
        secao(QStringLiteral("ABASTECIMENTO CAVALO"), &d.abastec1, cavalo, {}, w),
        secao(QStringLiteral("ABASTECIMENTO CARRETA"), &d.abastec2, carreta, {}, w),
    };
    // Totais de litros e valor sob as colunas do abastecimento.
    for (const auto& [indice, litros, total, xLitros, xValor] :
         {std::tuple{6, "CAVALO_LITROS", "CAVALO_ABASTECIDAS", 17 + 2 + 38 + 2 + 14 + 2, 17 + 2 + 38 + 2 + 14 + 2 + 14 + 2 + 12 + 2},
          std::tuple{7, "CARRETA_LITROS", "CARRETA_ABASTECIDAS", 17 + 2 + 34 + 2, 17 + 2 + 34 + 2 + 14 + 2 + 12 + 2 + 15 + 2 + 14 + 2}}) {
        // Replaces the empty footers secao built for the fuel sections. xLitros and xValor repeat
        // the column sums, e.g. cavalo litres at 17+2+38+2+14+2 = 75 and value at 105, so any
        // width change in cavalo or carreta must be repeated here.
        rel::Banda& b = r.subDetalhes[indice].rodape;
        b = rel::Banda(kLinha + 2);
        // Must match the Valor R$ width in each column set: 22 for cavalo, 20 for carreta.
        const double largValor = indice == 6 ? 22 : 20;
        b << rel::linha(0, 0.5, w, 0.1) << rel::rotulo(QStringLiteral("TOTAL"), 0, 1, 30).negrito()
          << rel::rotulo(formataNumero(numero(d, litros), QStringLiteral("###,##0.0")), xLitros, 1, 14).negrito().aDireita()
          << rel::rotulo(valor(d, total), xValor, 1, largValor).negrito().aDireita();
    }

    struct Resultado {
        const char* texto;
        const char* coluna;
    };
    // Rows print in this order, each value read as stored in the settlement row; nothing is added
    // or subtracted here, and the signs are only text.
    static const Resultado kResultado[] = {
        {"(+) Total dos Fretes", "TOTAL_FRETES_GERAL"}, {"(-) Sub-Total das Despesas", "TOTAL_DESPESAS_PAGAS"},
        {"(-) Imposto: 6% Frete", "VALOR_IMPOSTO"}, {"(-) Seguro Cavalo", "SEGURO_CAVALO"},
        {"(-) Seguro Carreta", "SEGURO_CARRETA"}, {"(-) IPVA Cavalo", "IPVA_CAVALO"}, {"(-) IPVA Carreta", "IPVA_CARRETA"},
        {"(-) Rastreamento Cavalo", "RASTREAMENTO_CAVALO"}, {"(-) Rastreamento Carreta", "RASTREAMENTO_CARRETA"},
        {"(-) Abastecida Cavalo", "CAVALO_ABASTECIDAS"}, {"(-) Abastecida Carreta", "CARRETA_ABASTECIDAS"},
        {"(-) Gerenciamento Cavalo", "GERENCIAMENTO_CAVALO"}, {"(-) Gerenciamento Carreta", "GERENCIAMENTO_CARRETA"},
        {"(-) Seguro Total", "SEGURO_TOTAL"}, {"(-) Seguro Terceiro", "SEGURO_TERCEIRO"},
        {"(=) Total Liquido", "TOTAL_LIQUIDO"}};
    const int n = int(std::size(kResultado));
    // Observations go below the rows: with 16 rows, yObs is 14 + 16 × 4.2 + 3 = 84.2 and the
    // summary band is 89.2 high.
    const double yObs = 14 + n * kLinha + 3;
    r.sumario = rel::Banda(yObs + 5);
    r.sumario << rel::linha(0, 1, w, 0.3)
              << rel::rotulo(QStringLiteral("RESULTADO DA VIAGEM"), 0, 2.5, 80).negrito().tamanho(10).alto(5)
              << rel::rotulo(QStringLiteral("KM"), 110, 2.5, 20).negrito()
              << rel::rotulo(formataNumeroLivre(km), 130, 2.5, 30).aDireita();
    for (int i = 0; i < n; ++i) {
        const double y = 9 + i * kLinha;
        rel::Elemento t = rel::rotulo(QString::fromUtf8(kResultado[i].texto), 0, y, 70);
        rel::Elemento v = rel::rotulo(valor(d, kResultado[i].coluna), 72, y, 30).aDireita();
        // The last row, the net total, is bold and has a rule drawn just above its value.
        if (i == n - 1) {
            t.negrito();
            v.negrito();
            r.sumario << rel::linha(72, y - 0.3, 30, 0.2);
        }
        r.sumario << t << v;
    }
    r.sumario << rel::rotulo(QStringLiteral("Observações:"), 0, yObs, 30).negrito();
    // The observations text wraps across the full width at the normal line height.
    r.sumario << rel::paragrafo(d.acerto.value(QStringLiteral("OBSERVACOES")).toString(), 0, yObs + 4.5, w, kLinha);
    return r;
}

// The receipt has no standard page header and a single 120-unit band: title, the text with the
// amount, place and date on the right, and a centred signature rule with the driver's name below
// it.
rel::Relatorio recibo(Fixo4 valor, const QString& motorista, const QDate& hoje)
{
    rel::Relatorio r;
    r.titulo = QStringLiteral("R E C I B O ");
    r.cabecalhoPadrao = false;
    static const FonteUmaLinha umaLinha;
    r.fonte = &umaLinha;
    const double w = r.larguraUtil();
    r.detalhe = rel::Banda(120);
    r.detalhe << rel::rotulo(r.titulo, 0, 10, w).centralizado().negrito().tamanho(16).alto(9);
    r.detalhe << rel::paragrafo(TRelAcerto::textoRecibo(valor), 10, 32, w - 20, 7).tamanho(11)
              << rel::rotulo(TRelAcerto::linhaLocalData(hoje), 10, 66, w - 20).aDireita().tamanho(11).alto(6)
              << rel::linha(w / 2 - 50, 100, 100, 0.2)
              << rel::rotulo(motorista, w / 2 - 50, 101, 100).centralizado().tamanho(10).alto(5);
    return r;
}

// Only rows whose valor is above zero are printed. The same query object is re-prepared for each
// table, and on failure *erro gets the SQL error text.
bool le(QSqlQuery& q, const QString& tabela, int id, FonteConsulta* fonte, QString* erro)
{
    q.prepare(QStringLiteral("select * from %1 where id_lcto_acerto=? and valor>0").arg(tabela));
    q.addBindValue(id);
    if (!q.exec()) {
        *erro = ClientDataSet::textoErroSql(q.lastError());
        return false;
    }
    fonte->carrega(q);
    return true;
}
}

QString TRelAcerto::linhaLocalData(const QDate& data)
{
    static const char* const kMeses[] = {"JANEIRO", "FEVEREIRO", "MARÇO", "ABRIL", "MAIO", "JUNHO", "JULHO",
                                         "AGOSTO", "SETEMBRO", "OUTUBRO", "NOVEMBRO", "DEZEMBRO"};
    // The month name comes from kMeses at month − 1, and the day prints with two digits.
    return QStringLiteral("ZARI, ") + data.toString(QStringLiteral("dd")) + QStringLiteral(" de ")
        + QString::fromUtf8(kMeses[data.month() - 1]) + QStringLiteral(" de ") + QString::number(data.year());
}

Fixo4 TRelAcerto::valorRecibo(const FonteDados& despesas1)
{
    // Sums VALOR over rows whose DESCRICAO equals one of these three texts exactly, case included;
    // rows with a null value are skipped.
    const QStringList pagas = {descricaoComissaoFrete(), descricaoComissaoDiaria(), QStringLiteral("Bonus Quilmano")};
    Fixo4 total;
    for (int i = 0; i < despesas1.linhas(); ++i) {
        const QVariant v = despesas1.valor(i, QStringLiteral("VALOR"));
        if (!v.isNull() && pagas.contains(despesas1.valor(i, QStringLiteral("DESCRICAO")).toString()))
            total += v.toDouble();
    }
    return total;
}

QString TRelAcerto::textoRecibo(Fixo4 valor)
{
    // The same amount appears in figures and again spelled out by valorPorExtenso.
    return QStringLiteral("RECEBI, REFERENTE AO COMPLEMENTO DE VIAGEM O VALOR DE: R$ ") + formataValor(valor.valor())
        + QStringLiteral(" (") + valorPorExtenso(valor.valor()) + QStringLiteral(") da EMPRESA ORVENDA & CIA LTDA.");
}

bool TRelAcerto::carrega(const ClientDataSet& acerto, const QString& tipoCarga, const QString& motorista,
                         ImpressoAcerto* d, QString* erro)
{
    d->acerto.clear();
    // Every field in the dataset definition is copied from the current row, so unsaved changes on
    // screen are printed as they are.
    for (const CampoDef& c : acerto.definicao().campos)
        d->acerto.insert(c.nome, acerto.value(c.nome));
    d->tipoCarga = tipoCarga;
    d->motorista = motorista;
    const int id = d->acerto.value(QStringLiteral("ID_LCTO_ACERTO")).toInt();
    QSqlQuery q = Dados()->QManut();
    const std::pair<const char*, FonteConsulta*> kTabelas[] = {
        {"lcto_acertos_vales", &d->vales}, {"lcto_acertos_fretes1", &d->fretes1}, {"lcto_acertos_fretes2", &d->fretes2},
        {"lcto_acertos_despesas1", &d->despesas1}, {"lcto_acertos_despesas2", &d->despesas2},
        {"lcto_acertos_diarias", &d->diarias}, {"lcto_acertos_abastec1", &d->abastec1},
        {"lcto_acertos_abastec2", &d->abastec2}};
    // Stops at the first failing table and leaves the earlier sources filled; the cheque table is
    // not read for the printout.
    for (const auto& [tabela, fonte] : kTabelas)
        if (!le(q, QLatin1String(tabela), id, fonte, erro))
            return false;
    return true;
}

namespace {
// O extrato e, em seguida, o recibo datado do dia da impressão.
struct ExtratoERecibo {
    // Both reports live in this object so the pointers returned by lista stay valid; the object
    // must outlive any use of that list.
    rel::Relatorio extrato, recibo;
    ExtratoERecibo(const ImpressoAcerto& d, const QDate& hoje)
        : extrato(::extrato(d))
        , recibo(::recibo(TRelAcerto::valorRecibo(d.despesas1), d.motorista, hoje))
    {
    }
    QVector<const rel::Relatorio*> lista() const { return {&extrato, &recibo}; }
};
}

rel::Documento TRelAcerto::documento(const ImpressoAcerto& d, const QDateTime& momento)
{
    // One moment feeds both the receipt date and the preparation, and it falls back to now when
    // momento is invalid.
    const QDateTime quando = momento.isValid() ? momento : QDateTime::currentDateTime();
    const ExtratoERecibo impresso(d, quando.date());
    return rel::preparaEncadeados(impresso.lista(), quando);
}

rel::Documento TRelAcerto::documentoRecibo(Fixo4 valor, const QString& motorista, const QDateTime& momento)
{
    // Uses momento as given, with no fallback to the current time.
    const rel::Relatorio r = recibo(valor, motorista, momento.date());
    return rel::prepara(r, momento);
}

void TRelAcerto::imprime(const ClientDataSet& acerto, const QString& tipoCarga, const QString& motorista, QWidget* pai)
{
    ImpressoAcerto d;
    QString erro;
    if (!carrega(acerto, tipoCarga, motorista, &d, &erro)) {
        MostraErro(erro);
        return;
    }
    // When a destination is set, the document is prepared with the current time and handed over
    // instead of being previewed.
    if (destino()) {
        destino()(documento(d));
        return;
    }
    const QDateTime quando = QDateTime::currentDateTime();
    const ExtratoERecibo impresso(d, quando.date());
    // The preview is parented to the caller's top-level window, or to none when no caller widget
    // is given.
    rel::PreviaRelatorio::mostraEmFluxo(impresso.lista(), pai ? pai->window() : nullptr, quando);
}

void TRelAcerto::defineDestino(Destino d)
{
    // Replaces any previous destination; an empty function brings back the preview.
    destino() = std::move(d);
}
