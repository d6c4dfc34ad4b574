/*
 * Builds the cash-movement report on top of TRelMovimento: consulta and leSaldoInicial give that
 * base the lcto_caixa query and the balance before the period, and declaracao lays out the rows
 * grouped by DATA_MOV with entries and exits in separate columns. A "saldo" accumulator is set
 * from the opening balance when the report starts and, in each day's footer, grows by the day's
 * entries and shrinks by its exits, so every footer shows the balance after that day. relatorio
 * passes the loaded movements, the opening balance, the chosen cash box's description and the
 * period text.
 */
#include "reports/RelatorioMovCaixa.h"
#include "ui/Comandos.h"
#include "core/DadosTabelas.h"
#include "settlements/SaldosDiarios.h"

RF_TELA(TRelMovCaixa)

namespace {
const QString kValor = QStringLiteral("###,##0.00");

// Colunas: x e largura em mm.
const double kMotorista = 0, kComplemento = 64, kDocumento = 124, kEntradas = 150, kSaidas = 172, kLargura = 18;
}

TRelMovCaixa::TRelMovCaixa(QWidget* parent)
    : TRelMovimento(QStringLiteral("Relatório Movimento Caixa"), &caixaSelecionado, QStringLiteral("Selecione o Caixa!"),
                    parent)
{
}

MontaConsulta TRelMovCaixa::consulta(int codigo, const QDate& data1, const QDate& data2) const
{
    // Ordering starts with data_mov, matching the DATA_MOV grouping in declaracao, so one day's
    // rows come together.
    return consultaMovimentos(QStringLiteral("lcto_caixa"), QStringLiteral("id_caixa"), codigo, data1, data2,
                              QStringLiteral("order by data_mov,complemento"));
}

bool TRelMovCaixa::leSaldoInicial(int codigo, const QDate& data1, double* saldo, QString* erro) const
{
    return saldos::saldoAnteriorCaixa(Dados()->Conexao(), codigo, data1, saldo, erro);
}

rel::Relatorio TRelMovCaixa::declaracao(const FonteDados* fonte, double saldoInicial, const QString& caixa,
                                        const QString& linhaPeriodo)
{
    rel::Relatorio r;
    r.titulo = QStringLiteral("Movimento de Caixa");
    r.linhasFiltro << QStringLiteral("Caixa: ") + caixa << linhaPeriodo;
    r.fonte = fonte;
    const double w = r.larguraUtil();

    // The running balance is kept as Fixo4 rather than double, and is set only once, before the
    // first row.
    r.aoIniciar = [saldoInicial](rel::Contexto& c) { c.acumulador(QStringLiteral("saldo")) = Fixo4::de(saldoInicial); };
    r.bandaTitulo = rel::Banda(7);
    // The label spans 120 to 148 mm; the value below starts at kSaidas - 4 = 168 with width 22, so
    // it ends at 190, the same right edge as the exits column.
    r.bandaTitulo << rel::rotulo(QStringLiteral("Saldo Inicial:"), kEntradas - 30, 1, 28).negrito().aDireita()
                  << rel::expressao([saldoInicial](const rel::Contexto&) -> QVariant { return saldoInicial; },
                                    kSaidas - 4, 1, kLargura + 4, kValor)
                         .negrito()
                         .aDireita();

    rel::Grupo& dia = r.agrupaPor({QStringLiteral("DATA_MOV")});
    dia.cabecalho = rel::Banda(11);
    dia.cabecalho << movimento::dataDoDia(w)
                  << rel::rotulo(QStringLiteral("Nome do Motorista"), kMotorista, 5.5, 60).negrito()
                  << rel::rotulo(QStringLiteral("Complemento"), kComplemento, 5.5, 58).negrito()
                  << rel::rotulo(QStringLiteral("Documento"), kDocumento, 5.5, 24).negrito()
                  << rel::rotulo(QStringLiteral("Entadas"), kEntradas, 5.5, kLargura).negrito().aDireita()
                  << rel::rotulo(QStringLiteral("Saidas"), kSaidas, 5.5, kLargura).negrito().aDireita()
                  << rel::linha(0, 10.2, w, 0.2).foraDaPlanilha();

    // O documento digitado na tela fica em DOCUMENTO2; DOCUMENTO vem de lançamentos antigos.
    const rel::Expressao documento = [](const rel::Contexto& c) -> QVariant {
        const QString antigo = c.texto(QStringLiteral("DOCUMENTO"));
        // A blank or whitespace-only DOCUMENTO falls back to DOCUMENTO2; otherwise the old value
        // is shown untrimmed.
        return antigo.trimmed().isEmpty() ? c.texto(QStringLiteral("DOCUMENTO2")) : antigo;
    };
    r.detalhe = rel::Banda(4.2);
    r.detalhe << rel::campo(QStringLiteral("NOME_MOTORISTA"), kMotorista, 0.2, 62)
              << rel::campo(QStringLiteral("COMPLEMENTO"), kComplemento, 0.2, 58)
              << rel::expressao(documento, kDocumento, 0.2, 24)
              << rel::expressao(movimento::doLado(QStringLiteral("VALOR"), true), kEntradas, 0.2, kLargura, kValor).aDireita()
              << rel::expressao(movimento::doLado(QStringLiteral("VALOR"), false), kSaidas, 0.2, kLargura, kValor).aDireita();
    // These two sums feed the footer's Sub-Total cells and the balance update in antesImprimir;
    // both split VALOR with the same doLado calls used by the detail columns, so the totals match
    // the printed cells.
    r.somaExpressao(QStringLiteral("entradas"), movimento::doLado(QStringLiteral("VALOR"), true), 0);
    r.somaExpressao(QStringLiteral("saidas"), movimento::doLado(QStringLiteral("VALOR"), false), 0);

    dia.rodape = rel::Banda(11);
    dia.rodape << rel::linha(kEntradas, 0.4, w - kEntradas, 0.2).foraDaPlanilha()
               << rel::rotulo(QStringLiteral("Sub-Total:"), kEntradas - 30, 1, 28).negrito().aDireita()
               << rel::acumulador(QStringLiteral("entradas"), kEntradas, 1, kLargura, kValor).aDireita()
               << rel::acumulador(QStringLiteral("saidas"), kSaidas, 1, kLargura, kValor).aDireita()
               << rel::rotulo(QStringLiteral("Saldo Atual:"), kEntradas - 30, 5.5, 28).negrito().aDireita()
               << rel::expressao({}, kSaidas - 4, 5.5, kLargura + 4, kValor).chamado(QStringLiteral("saldoAtual")).negrito().aDireita();
    // Runs before each day's footer prints. Example: opening balance 100.00, a day with entries
    // 50.00 and exits 30.00 gives 100 + 50 - 30 = 120.00 on that footer, and the next day starts
    // from 120.00.
    dia.rodape.antesImprimir = [](rel::Contexto& c) {
        Fixo4& saldo = c.acumulador(QStringLiteral("saldo"));
        saldo += c.soma(QStringLiteral("entradas"));
        saldo -= c.soma(QStringLiteral("saidas"));
        c.defineValor(QStringLiteral("saldoAtual"), saldo.valor());
    };
    return r;
}

rel::Relatorio TRelMovCaixa::relatorio()
{
    return declaracao(movimentos(), saldoInicial(), selecionado().descricao, periodo()->textoFiltro());
}
