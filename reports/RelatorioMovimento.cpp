/*
 * Shared loading and layout helpers for the tank and cash movement reports. carregaDados reads the
 * chosen owner through the stored selector function, asks the subclass for the opening balance and
 * for its query, and fills m_movimentos. consultaMovimentos builds the common period-and-owner
 * query. The movimento helpers split each row's values into entry and exit columns for the
 * layouts.
 */
#include "reports/RelatorioMovimento.h"
#include "core/DadosTabelas.h"
#include "core/Funcoes.h"
#include "ui/TelaMensagem.h"

#include <QLineEdit>
#include <QSqlQuery>

TRelMovimento::TRelMovimento(const QString& tituloJanela, const Selecionado& (*selecionado)(),
                             const QString& semSelecao, QWidget* parent)
    : TRelatorioBase(tituloJanela, parent), m_selecionado(selecionado), m_semSelecao(semSelecao)
{
    m_periodo = adicionaPeriodo();
}

bool TRelMovimento::carregaDados()
{
    const Selecionado& s = selecionado();
    // The steps run in a fixed order: selection, then the opening balance at data1, then the
    // movement query. Any failure returns false before m_movimentos is loaded.
    if (!s.valido()) {
        avisa(m_semSelecao, m_periodo->inicial);
        return false;
    }
    QString erro;
    if (!leSaldoInicial(s.codigo, m_periodo->data1, &m_saldoInicial, &erro)) {
        MostraErro(erro);
        return false;
    }
    QSqlQuery q(Dados()->Conexao());
    if (!abre(consulta(s.codigo, m_periodo->data1, m_periodo->data2), q))
        return false;
    m_movimentos.carrega(q);
    return true;
}

MontaConsulta TRelMovimento::consultaMovimentos(const QString& tabela, const QString& colunaDono, int codigo,
                                                const QDate& data1, const QDate& data2, const QString& ordem)
{
    MontaConsulta c;
    c << QStringLiteral("select * from ") + tabela;
    // Both period bounds are inclusive: a movement dated exactly data1 or data2 is included.
    c.codigo(QStringLiteral(" where data_mov>=:Data1 and data_mov<=:Data2 and ") + colunaDono + QLatin1Char('='), codigo);
    c << ordem;
    c.liga(QStringLiteral("Data1"), data1).liga(QStringLiteral("Data2"), data2);
    return c;
}

namespace movimento {

bool entrada(const rel::Contexto& c)
{
    // The comparison is exact, so "entrada" or any other spelling counts as an exit.
    return c.texto(QStringLiteral("DEB_CRE")) == QLatin1String("Entrada");
}

rel::Expressao doLado(const QString& coluna, bool ladoEntrada)
{
    return [coluna, ladoEntrada](const rel::Contexto& c) -> QVariant {
        // A row on the other side, or with a null value in the column, yields an empty QVariant
        // rather than 0.
        if (entrada(c) != ladoEntrada || c.valor(coluna).isNull())
            return {};
        return c.numero(coluna);
    };
}

rel::Elemento dataDoDia(double largura)
{
    return rel::expressao([](const rel::Contexto& c) -> QVariant { return formataData(c.data(QStringLiteral("DATA_MOV"))); },
                          0, 0.5, largura)
        .centralizado()
        .sublinhado()
        .negrito()
        .alto(4.5);
}

}
