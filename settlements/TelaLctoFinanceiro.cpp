/*
 * Declares the financial entry screen over lcto_financeiro, a TCadastro subclass built from a
 * static declaration of list query, key, fields and list columns. When the screen is shown, the
 * transporter and financial-category lookups are opened or refreshed. A new row gets today's date,
 * and the delete confirmation lines come from the current row.
 */
#include "settlements/TelaLctoFinanceiro.h"
#include "ui/Comandos.h"
#include "registers/ApoioCadastros.h"
#include "ui/ConstrutoresCampos.h"

#include <QDate>

namespace {
const QString kTela = QStringLiteral("LctoFinanceiro");

// The financial-category lookup shows the TIPO column, six wide, next to the description.
DeclaracaoPesquisa financeiros()
{
    return pesquisaDescricao(QStringLiteral("Financeiro"), QStringLiteral("ID_FINANCEIRO"),
                             QStringLiteral("Financeiro"), col("TIPO", "Tipo", 6));
}
}

DeclaracaoCadastro TCadLctoFinanceiro::declaracaoTela()
{
    DeclaracaoCadastro d;
    d.classe = QStringLiteral("TCadLctoFinanceiro");
    d.titulo = QStringLiteral("Lançamento Financeiro");
    d.catalogo = QStringLiteral("Lançamentos Financeiro");
    d.nomeCurto = kTela;
    d.consultaLista = QStringLiteral("select * from lcto_financeiro order by id_lcto_financeiro");
    d.tabelaProximo = QStringLiteral("LCTO_FINANCEIRO");
    d.chaveProximo = QStringLiteral("ID_LCTO_FINANCEIRO");
    // Focus starts on the date, which is also the first field of the form.
    d.primeiroCampo = QStringLiteral("DATA_LANCAMENTO");
    d.campos = {campo("DATA_LANCAMENTO", "Data"),
                campoPesquisa(QStringLiteral("ID_TRANSPORTADOR"), QStringLiteral("Transportador"), pesquisaTransportadoras()),
                campoPesquisa(QStringLiteral("ID_FINANCEIRO"), QStringLiteral("Financeiro"), financeiros()),
                campo("VALOR", "Valor"),
                memo("OBSERVACOES", "Observações")};
    // The list shows descriptions instead of transporter and category codes, using the same
    // lookups as the form fields.
    d.lista = {col("ID_LCTO_FINANCEIRO", "Código", 8),
               col("DATA_LANCAMENTO", "Data", 11),
               colunaDescricao(QStringLiteral("Transportador"), 26, kTela, QStringLiteral("ID_TRANSPORTADOR"),
                               pesquisaTransportadoras()),
               colunaDescricao(QStringLiteral("Financeiro"), 22, kTela, QStringLiteral("ID_FINANCEIRO"), financeiros()),
               col("VALOR", "Valor", 12)};
    // A confirmação fala em "Saldo", como os usuários sempre a viram.
    d.exclusaoLinha1 = QStringLiteral("Confirma Exclusão do Saldo:");
    // The confirmation's second line shows the ID_LCTO_FINANCEIRO key.
    d.exclusaoColuna2 = d.chaveProximo;
    return d;
}

TCadLctoFinanceiro::TCadLctoFinanceiro(QWidget* parent) : TCadastro(declaracaoTela(), parent)
{
    resize(900, 520);
}

void TCadLctoFinanceiro::aoMostrar()
{
    abreOuAtualiza(QStringLiteral("Transportador"), QStringLiteral("select * from transportadores order by nome"));
    // "Financeiro" is the dataset name given first in financeiros(), which serves both the field
    // lookup and the list column.
    abreOuAtualiza(QStringLiteral("Financeiro"), QStringLiteral("select * from financeiro order by descricao"));
}

void TCadLctoFinanceiro::aoIncluir()
{
    // A new entry is dated with the machine's local date.
    dados()->setValue(QStringLiteral("DATA_LANCAMENTO"), QDate::currentDate());
}

QStringList TCadLctoFinanceiro::linhasExclusao() const
{
    // The confirmation lines describe the row's ID_FINANCEIRO through the financeiros() lookup.
    return linhasNumeroDataItem(*dados(), QStringLiteral("ID_FINANCEIRO"), financeiros());
}

RF_TELA(TCadLctoFinanceiro)
