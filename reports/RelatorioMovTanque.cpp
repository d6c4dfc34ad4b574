/*
 * Builds the fuel-tank movement report on the same TRelMovimento scheme as the cash report:
 * consulta reads lcto_tanque, leSaldoInicial gives the tank's balance before the period, and
 * declaracao groups rows by DATA_MOV. Each side, entries and exits, has a litres column from VALOR
 * and a money column from VALOR_NF, and there are vehicle, complement, km and unit-price columns.
 * The running "saldo" accumulator counts litres only: set from the opening balance at the start,
 * then moved by each day's litres in minus litres out in the day footer.
 */
#include "reports/RelatorioMovTanque.h"
#include "ui/Comandos.h"
#include "core/DadosTabelas.h"
#include "settlements/SaldosDiarios.h"

RF_TELA(TRelMovTanque)

namespace {
const QString kLitros = QStringLiteral("###,##0");
const QString kValor = QStringLiteral("###,##0.00");

// Colunas: x e largura em mm (margens de 5 mm, 200 mm úteis).
struct Col { double x, w; };
const Col kVeiculo{0, 52}, kComplemento{53, 42}, kKm{96, 13}, kUnit{110, 17};
// With 5 mm margins on each side the columns fill 0 to 200 mm; exits value ends at 181 + 19 = 200.
const Col kLitrosEnt{128, 16}, kValorEnt{145, 19}, kLitrosSai{166, 14}, kValorSai{181, 19};

// Right-aligned numeric cell placed in one of the Col slots above.
rel::Elemento numero(const rel::Expressao& f, Col c, double y, const QString& mascara)
{
    return rel::expressao(f, c.x, y, c.w, mascara).aDireita();
}

// Right-aligned accumulator cell; nome is a literal and is wrapped with QLatin1String.
rel::Elemento acumulado(const char* nome, Col c, double y, const QString& mascara)
{
    return rel::acumulador(QLatin1String(nome), c.x, y, c.w, mascara).aDireita();
}
}

TRelMovTanque::TRelMovTanque(QWidget* parent)
    : TRelMovimento(QStringLiteral("Relatório Movimento Tanque"), &tanqueSelecionado,
                    QStringLiteral("Selecione o Tanque!"), parent)
{
}

MontaConsulta TRelMovTanque::consulta(int codigo, const QDate& data1, const QDate& data2) const
{
    return consultaMovimentos(QStringLiteral("lcto_tanque"), QStringLiteral("id_tanque"), codigo, data1, data2,
                              QStringLiteral("order by data_mov,veiculo"));
}

bool TRelMovTanque::leSaldoInicial(int codigo, const QDate& data1, double* saldo, QString* erro) const
{
    return saldos::saldoAnteriorTanque(Dados()->Conexao(), codigo, data1, saldo, erro);
}

rel::Relatorio TRelMovTanque::declaracao(const FonteDados* fonte, double saldoInicial, const QString& tanque,
                                         const QString& linhaPeriodo)
{
    rel::Relatorio r;
    r.titulo = QStringLiteral("Movimento Tanque");
    r.margens.esquerda = 5;
    r.margens.direita = 5;
    r.linhasFiltro << QStringLiteral("Tanque: ") + tanque << linhaPeriodo;
    r.fonte = fonte;
    const double w = r.larguraUtil();

    r.aoIniciar = [saldoInicial](rel::Contexto& c) { c.acumulador(QStringLiteral("saldo")) = Fixo4::de(saldoInicial); };
    r.bandaTitulo = rel::Banda(7);
    // Label at 166 - 32 = 134 mm, width 30; the opening balance is printed in the litres-out
    // column with the whole-litre mask.
    r.bandaTitulo << rel::rotulo(QStringLiteral("Saldo Inicial:"), kLitrosSai.x - 32, 1, 30).negrito().aDireita()
                  << numero([saldoInicial](const rel::Contexto&) -> QVariant { return saldoInicial; }, kLitrosSai, 1,
                            kLitros)
                         .negrito();

    rel::Grupo& dia = r.agrupaPor({QStringLiteral("DATA_MOV")});
    dia.cabecalho = rel::Banda(14.5);
    const auto titulo = [](const char* t, Col c, double y) {
        return rel::rotulo(QString::fromUtf8(t), c.x, y, c.w).negrito();
    };
    dia.cabecalho << movimento::dataDoDia(w)
                  << rel::rotulo(QStringLiteral("Entadas"), kLitrosEnt.x, 5.5, kValorEnt.x + kValorEnt.w - kLitrosEnt.x)
                         .negrito()
                         .centralizado()
                  << rel::rotulo(QStringLiteral("Saidas"), kLitrosSai.x, 5.5, kValorSai.x + kValorSai.w - kLitrosSai.x)
                         .negrito()
                         .centralizado()
                  << titulo("Veículo", kVeiculo, 9.5) << titulo("Complemento", kComplemento, 9.5)
                  << titulo("KM", kKm, 9.5).aDireita() << titulo("Vl.Unit", kUnit, 9.5).aDireita()
                  << titulo("Litros", kLitrosEnt, 9.5).aDireita() << titulo("Valor R$", kValorEnt, 9.5).aDireita()
                  << titulo("Litros", kLitrosSai, 9.5).aDireita() << titulo("Valor R$", kValorSai, 9.5).aDireita()
                  << rel::linha(0, 14, w, 0.2).foraDaPlanilha();

    const rel::Expressao veiculo = [](const rel::Contexto& c) -> QVariant {
        // trimmed() removes the joining space when either part is empty, e.g. code "ABC1234" with
        // no name prints "ABC1234".
        return (c.texto(QStringLiteral("VEICULO")) + QLatin1Char(' ') + c.texto(QStringLiteral("NOME_VEICULO"))).trimmed();
    };
    // A null column yields an empty QVariant instead of the number from c.numero; coluna is a
    // captured pointer to the literal passed in, such as "KM" or "VALOR_UNIT".
    const auto valorDe = [](const char* coluna) {
        return [coluna](const rel::Contexto& c) -> QVariant {
            const QVariant v = c.valor(QLatin1String(coluna));
            return v.isNull() ? QVariant() : QVariant(c.numero(QLatin1String(coluna)));
        };
    };
    // Litres come from VALOR and money from VALOR_NF; doLado picks which side, entry or exit, a
    // row's value appears on.
    const QString litros = QStringLiteral("VALOR"), nota = QStringLiteral("VALOR_NF");
    r.detalhe = rel::Banda(4.2);
    r.detalhe << rel::expressao(veiculo, kVeiculo.x, 0.2, kVeiculo.w)
              << rel::campo(QStringLiteral("COMPLEMENTO"), kComplemento.x, 0.2, kComplemento.w)
              << numero(valorDe("KM"), kKm, 0.2, QStringLiteral("###,##0"))
              << numero(valorDe("VALOR_UNIT"), kUnit, 0.2, QStringLiteral("###,##0.0000"))
              << numero(movimento::doLado(litros, true), kLitrosEnt, 0.2, kLitros)
              << numero(movimento::doLado(nota, true), kValorEnt, 0.2, kValor)
              << numero(movimento::doLado(litros, false), kLitrosSai, 0.2, kLitros)
              << numero(movimento::doLado(nota, false), kValorSai, 0.2, kValor);
    // Four per-day sums; only the two litre sums enter the balance, the value sums are just
    // printed in the footer.
    r.somaExpressao(QStringLiteral("litrosEntrada"), movimento::doLado(litros, true), 0);
    r.somaExpressao(QStringLiteral("valorEntrada"), movimento::doLado(nota, true), 0);
    r.somaExpressao(QStringLiteral("litrosSaida"), movimento::doLado(litros, false), 0);
    r.somaExpressao(QStringLiteral("valorSaida"), movimento::doLado(nota, false), 0);

    dia.rodape = rel::Banda(11);
    dia.rodape << rel::linha(kLitrosEnt.x, 0.4, w - kLitrosEnt.x, 0.2).foraDaPlanilha()
               << rel::rotulo(QStringLiteral("Sub-Total:"), kLitrosEnt.x - 32, 1, 30).negrito().aDireita()
               << acumulado("litrosEntrada", kLitrosEnt, 1, kLitros) << acumulado("valorEntrada", kValorEnt, 1, kValor)
               << acumulado("litrosSaida", kLitrosSai, 1, kLitros) << acumulado("valorSaida", kValorSai, 1, kValor)
               << rel::rotulo(QStringLiteral("Saldo Atual:"), kLitrosSai.x - 32, 5.5, 30).negrito().aDireita()
               << numero({}, kLitrosSai, 5.5, kLitros).chamado(QStringLiteral("saldoAtual")).negrito();
    // Example: opening 5000 litres, a day with 2000 litres in and 1500 out gives 5000 + 2000 -
    // 1500 = 5500 on that footer, carried into the next day; VALOR_NF sums do not change the
    // balance.
    dia.rodape.antesImprimir = [](rel::Contexto& c) {
        Fixo4& saldo = c.acumulador(QStringLiteral("saldo"));
        saldo += c.soma(QStringLiteral("litrosEntrada"));
        saldo -= c.soma(QStringLiteral("litrosSaida"));
        c.defineValor(QStringLiteral("saldoAtual"), saldo.valor());
    };
    return r;
}

rel::Relatorio TRelMovTanque::relatorio()
{
    // Same inputs as the cash report, with the chosen tank's description on the "Tanque:" filter
    // line.
    return declaracao(movimentos(), saldoInicial(), selecionado().descricao, periodo()->textoFiltro());
}
