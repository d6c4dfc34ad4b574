/*
 * Declares the driver settlement entry screen over table acertos_motorista, a TCadastro subclass.
 * The static declaration supplies the list query, the key used for new codes, the form fields and
 * the list columns, and the constructor hands it to the base screen. When the screen is shown, the
 * three lookup tables are opened or refreshed. A new row gets its entry date filled in, and the
 * delete confirmation text is built from the current row.
 */
#include "settlements/TelaAcertoMotorista.h"
#include "ui/Comandos.h"
#include "registers/ApoioCadastros.h"
#include "ui/ConstrutoresCampos.h"
#include "registers/PesquisasRelatorio.h"

#include <QDate>

namespace {
const QString kTela = QStringLiteral("AcertoMotorista");

DeclaracaoPesquisa motoristas() { return pesquisaRelatorio(CadastroPesquisa::Motoristas).lista; }

// The settlement lookup shows the TIPO column, six wide, next to each description, so the user
// sees each settlement's type while choosing.
DeclaracaoPesquisa acertos()
{
    return pesquisaDescricao(QStringLiteral("Acerto"), QStringLiteral("ID_ACERTO"), QStringLiteral("Acertos"),
                             col("TIPO", "Tipo", 6));
}
}

DeclaracaoCadastro TCadLctoAcertoMotorista::declaracaoTela()
{
    DeclaracaoCadastro d;
    d.classe = QStringLiteral("TCadLctoAcertoMotorista");
    d.titulo = QStringLiteral("Lançamento Acerto Motorista");
    d.catalogo = QStringLiteral("Acertos Motorista");
    d.nomeCurto = kTela;
    d.consultaLista = QStringLiteral("select * from acertos_motorista order by id_acerto_motorista");
    d.tabelaProximo = QStringLiteral("ACERTOS_MOTORISTA");
    d.chaveProximo = QStringLiteral("ID_ACERTO_MOTORISTA");
    d.primeiroCampo = QStringLiteral("ID_TRANSPORTADOR");
    d.campos = {campoPesquisa(QStringLiteral("ID_TRANSPORTADOR"), QStringLiteral("Transportador"), pesquisaTransportadoras()),
                campoPesquisa(QStringLiteral("ID_MOTORISTA"), QStringLiteral("Motorista"), motoristas()),
                campo("DATA_LANCAMENTO", "Data Lançamento"),
                campo("DATA_REFERENCIA", "Data Referência", false),
                campoPesquisa(QStringLiteral("ID_ACERTO"), QStringLiteral("Acerto"), acertos()),
                campo("VALOR", "Valor"),
                memo("OBSERVACOES", "Observações")};
    // Transporter, driver and settlement appear in the list as descriptions resolved through the
    // same lookups the fields use, not as raw codes.
    d.lista = {col("ID_ACERTO_MOTORISTA", "Código", 8),
               colunaDescricao(QStringLiteral("Descrição"), 20, kTela, QStringLiteral("ID_ACERTO"), acertos()),
               col("DATA_LANCAMENTO", "Lançamento", 11),
               col("DATA_REFERENCIA", "Referência", 11),
               col("VALOR", "Valor", 12),
               colunaDescricao(QStringLiteral("Motorista"), 20, kTela, QStringLiteral("ID_MOTORISTA"), motoristas()),
               colunaDescricao(QStringLiteral("Transportador"), 18, kTela, QStringLiteral("ID_TRANSPORTADOR"),
                               pesquisaTransportadoras())};
    d.exclusaoLinha1 = QStringLiteral("Confirma Exclusão do Acerto:");
    // The second confirmation line shows the ID_ACERTO_MOTORISTA key.
    d.exclusaoColuna2 = d.chaveProximo;
    return d;
}

TCadLctoAcertoMotorista::TCadLctoAcertoMotorista(QWidget* parent) : TCadastro(declaracaoTela(), parent)
{
    resize(1000, 520);
}

void TCadLctoAcertoMotorista::aoMostrar()
{
    // These dataset names match the first argument of the lookup declarations, such as "Acerto" in
    // acertos().
    abreOuAtualiza(QStringLiteral("Transportador"), QStringLiteral("select * from transportadores order by nome"));
    abreOuAtualiza(QStringLiteral("Motorista"), QStringLiteral("select * from motoristas order by nome"));
    abreOuAtualiza(QStringLiteral("Acerto"), QStringLiteral("select * from acertos order by descricao"));
}

void TCadLctoAcertoMotorista::aoIncluir()
{
    // Each new row starts with the machine's local date as its entry date.
    dados()->setValue(QStringLiteral("DATA_LANCAMENTO"), QDate::currentDate());
}

QStringList TCadLctoAcertoMotorista::linhasExclusao() const
{
    // The delete confirmation lines come from the current row, with its ID_ACERTO described
    // through the acertos() lookup.
    return linhasNumeroDataItem(*dados(), QStringLiteral("ID_ACERTO"), acertos());
}

RF_TELA(TCadLctoAcertoMotorista)
