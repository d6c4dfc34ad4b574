/*
 * Produces the printed copy of one incoming entry. le runs a single parameterised query that joins
 * in the group, driver and cargo-type descriptions and hands the result to a FonteConsulta.
 * relatorio then lays out a one-page detail band that reads from that source by column name. le
 * should run first, so the source holds the row the band's fields and expression read.
 */
#include "operations/RelatorioCopiaEntrada.h"
#include "core/DadosTabelas.h"
#include "operations/RegrasEntradas.h"

#include <QSqlError>
#include <QSqlQuery>

namespace CopiaEntrada {

namespace {
// Left joins keep the entry even when its group, driver or cargo type is missing; those name
// columns then come back null.
const char* const kConsulta =
    "select e.DATA_LANCAMENTO, e.MES_ANO, e.DATA_PAGAMENTO, e.RPS, e.VALOR, e.VALOR_PAGO, e.NOTA_FISCAL,"
    " g.DESCRICAO as GRUPO, m.NOME as MOTORISTA, e.PLACA, e.TIPO_VEICULO,"
    " e.NOME_REMETENTE, e.CIDADE_REMETENTE, e.NOME_DESTINATARIO, e.CIDADE_DESTINATARIO,"
    " e.TIPO, t.DESCRICAO as TIPO_CARGA, e.OBSERVACOES, e.SITUACAO, e.ID_LCTO_ENTRADA"
    " from lcto_entradas e"
    " left join grupos_clientes g on g.ID_GRUPO_CLIENTE = e.ID_GRUPO"
    " left join motoristas m on m.ID_MOTORISTA = e.ID_MOTORISTA"
    " left join veiculos v on v.ID_VEICULO = e.ID_PLACA"
    " left join tipo_carga t on t.ID_TIPO_CARGA = e.ID_TIPO_CARGA"
    " where e.ID_LCTO_ENTRADA = ?";

// Units follow the rel engine's page coordinates; one row every 7 units.
const double kAltura = 7;        // distância entre as linhas de pares
const double kRotulo = 34;       // largura dos rótulos
const double kSegundoPar = 100;  // início do segundo par da linha
const QString kMoeda = QStringLiteral("###,##0.00");

// Every label is kRotulo wide, bold, size 10 and 5 high, so it fills the gap that valorPar leaves
// before the value.
rel::Elemento rotuloPar(const char* texto, double x, double y)
{
    return rel::rotulo(QString::fromUtf8(texto), x, y, kRotulo).negrito().tamanho(10).alto(5);
}

// x is where the pair starts; the value is shifted right by kRotulo so label and value never
// overlap.
rel::Elemento valorPar(const char* coluna, double x, double y, double largura, const QString& mascara = {})
{
    return rel::campo(QLatin1String(coluna), x + kRotulo, y, largura, mascara).tamanho(10).alto(5);
}
}

bool le(int idLancamento, FonteConsulta* fonte, QString* erro)
{
    // Positional binding with "?" keeps the id out of the SQL text.
    QSqlQuery q = Dados()->QManut();
    q.prepare(QLatin1String(kConsulta));
    q.addBindValue(idLancamento);
    if (!q.exec()) {
        // erro may be null; the message is then dropped but false is still returned.
        if (erro)
            *erro = q.lastError().text();
        return false;
    }
    // fonte is dereferenced without a check and must not be null; a query with no rows still
    // reaches here and returns true.
    fonte->carrega(q);
    return true;
}

rel::Relatorio relatorio(const FonteDados* fonte)
{
    rel::Relatorio r;
    r.titulo = QStringLiteral("Lançamento de Entrada");
    r.fonte = fonte;
    // Derived widths: inteira is a full row after the label; metade is 100 − 34 − 4 = 62, so a
    // first-column value ends at 96, four units before the second pair at 100; resto starts the
    // second value at 134 and runs to the right edge.
    const double largura = r.larguraUtil();
    const double inteira = largura - kRotulo;
    const double metade = kSegundoPar - kRotulo - 4;
    const double resto = largura - kSegundoPar - kRotulo;

    // Sixteen rows of 7 give 112 units. Rows start at y = 4 and the fifteenth (Situação) sits at
    // 102, so the closing line at 109 still fits inside the band.
    r.detalhe = rel::Banda(16 * kAltura);
    rel::Banda& b = r.detalhe;
    double y = 4;
    // Advances y by one row; the return value is unused and each call just moves the cursor.
    const auto proxima = [&y] { return y += kAltura; };
    b << rotuloPar("Lançamento:", 0, y) << valorPar("ID_LCTO_ENTRADA", 0, y, metade);
    proxima();
    b << rotuloPar("Data:", 0, y) << valorPar("DATA_LANCAMENTO", 0, y, metade)
      << rotuloPar("Mês/Ano:", kSegundoPar, y) << valorPar("MES_ANO", kSegundoPar, y, resto);
    proxima();
    b << rotuloPar("Pagamento:", 0, y) << valorPar("DATA_PAGAMENTO", 0, y, metade)
      << rotuloPar("RPS:", kSegundoPar, y) << valorPar("RPS", kSegundoPar, y, resto);
    proxima();
    // Both amounts use a fixed 30-wide, right-aligned field with the currency mask instead of the
    // column width.
    b << rotuloPar("Valor R$:", 0, y) << valorPar("VALOR", 0, y, 30, kMoeda).aDireita()
      << rotuloPar("Valor Pago:", kSegundoPar, y) << valorPar("VALOR_PAGO", kSegundoPar, y, 30, kMoeda).aDireita();
    proxima();
    b << rotuloPar("Nota Fiscal:", 0, y) << valorPar("NOTA_FISCAL", 0, y, inteira);
    proxima();
    b << rotuloPar("Grupo Cliente:", 0, y) << valorPar("GRUPO", 0, y, inteira);
    proxima();
    b << rotuloPar("Motorista:", 0, y) << valorPar("MOTORISTA", 0, y, inteira);
    proxima();
    b << rotuloPar("Placa:", 0, y) << valorPar("PLACA", 0, y, inteira);
    proxima();
    b << rotuloPar("Tipo Veículo", 0, y) << valorPar("TIPO_VEICULO", 0, y, inteira);
    proxima();
    // Nome (até 40 caracteres) e cidade lado a lado.
    const double nome = 100, cidade = kRotulo + nome + 4;
    b << rotuloPar("Remetente:", 0, y) << valorPar("NOME_REMETENTE", 0, y, nome)
      << valorPar("CIDADE_REMETENTE", cidade - kRotulo, y, largura - cidade);
    proxima();
    b << rotuloPar("Destinatário:", 0, y) << valorPar("NOME_DESTINATARIO", 0, y, nome)
      << valorPar("CIDADE_DESTINATARIO", cidade - kRotulo, y, largura - cidade);
    proxima();
    b << rotuloPar("Tipo/Descrição:", 0, y) << valorPar("TIPO", 0, y, inteira);
    proxima();
    b << rotuloPar("Tipo de Carga:", 0, y) << valorPar("TIPO_CARGA", 0, y, inteira);
    proxima();
    b << rotuloPar("Observação", 0, y) << valorPar("OBSERVACOES", 0, y, inteira);
    proxima();
    // SITUACAO holds a one-letter code, so an expression turns it into its name through
    // textoSituacao instead of printing the column.
    b << rotuloPar("Situação:", 0, y)
      << rel::expressao([](const rel::Contexto& c) { return Entradas::textoSituacao(c.valor(QStringLiteral("SITUACAO"))); },
                        kRotulo, y, inteira)
             .tamanho(10)
             .alto(5);
    // Separator one row below Situação, 0.3 thick, across the full usable width.
    b << rel::linha(0, y + kAltura, largura, 0.3);
    return r;
}

}
