/*
 * Declares the fuel card balance register for the generic TCadastro screen: a driver search, date,
 * card number and value. A list column looks up each driver's name. aoMostrar loads the Motorista
 * dataset, which both the search and that column read.
 */
#include "registers/TelaSaldosCartoes.h"
#include "ui/ConstrutoresCampos.h"
#include "ui/Comandos.h"
#include "core/DadosTabelas.h"
#include "core/Funcoes.h"

#include <QHeaderView>
#include <QTableView>

DeclaracaoCadastro TCadSaldosCartoes::declaracaoTela()
{
    DeclaracaoCadastro d;
    d.classe = QStringLiteral("TCadSaldosCartoes");
    d.titulo = QStringLiteral("Saldos Cartões");
    d.catalogo = QStringLiteral("Saldos Cartões");
    d.nomeCurto = QStringLiteral("SaldoCartao");
    d.consultaLista = QStringLiteral("select * from saldos_cartoes order by id_saldo_cartao");
    d.tabelaProximo = QStringLiteral("SALDOS_CARTOES");
    d.chaveProximo = QStringLiteral("ID_SALDO_CARTAO");
    d.primeiroCampo = QStringLiteral("ID_MOTORISTA");
    // Driver search keyed by ID_MOTORISTA, showing and ordering by NOME.
    CampoTela motorista = campo("ID_MOTORISTA", "Motorista");
    motorista.tipo = TipoEditor::Pesquisa;
    motorista.pesquisa.nomeCurto = QStringLiteral("Motorista");
    motorista.pesquisa.chave = QStringLiteral("ID_MOTORISTA");
    motorista.pesquisa.descricao = QStringLiteral("NOME");
    motorista.pesquisa.tituloJanela = QStringLiteral("Motoristas");
    motorista.pesquisa.colunas = {col("ID_MOTORISTA", "Código", 8), col("NOME", "Nome", 40)};
    motorista.pesquisa.ordem = {QStringLiteral("NOME")};
    d.campos = {motorista, campo("DATA", "Data"), campo("NUMERO_CARTAO", "Nº Cartão", false, 30),
                campo("VALOR", "Valor", false)};
    ColunaLista nome = col("", "Nome Motorista", 34);
    // For each list row, that row's ID_MOTORISTA in SaldoCartao is looked up in Motorista for its
    // NOME.
    nome.calculada = [](int linha) {
        const QVariant id = Dados()->cd(QStringLiteral("SaldoCartao"))->valueAt(linha, QStringLiteral("ID_MOTORISTA"));
        return Dados()->cd(QStringLiteral("Motorista"))
            ->procura(QStringLiteral("ID_MOTORISTA"), id, QStringLiteral("NOME"))
            .toString();
    };
    d.lista = {col("ID_MOTORISTA", "Motor.", 7), nome, col("DATA", "Data", 10), col("VALOR", "Valor", 12),
               col("NUMERO_CARTAO", "Cartão", 30)};
    d.exclusaoLinha1 = QStringLiteral("Confirma Exclusão do Saldo:");
    d.exclusaoColuna2 = QStringLiteral("ID_SALDO_CARTAO");
    d.exclusaoColuna3 = QStringLiteral("DATA");
    return d;
}

TCadSaldosCartoes::TCadSaldosCartoes(QWidget* parent) : TCadastro(declaracaoTela(), parent)
{
    grade()->horizontalHeader()->setSectionsClickable(false);
    resize(760, 480);
}

void TCadSaldosCartoes::aoMostrar()
{
    ClientDataSet* motoristas = Dados()->cd(QStringLiteral("Motorista"));
    // An open dataset is refreshed with its current query. Only a closed one gets the query of all
    // drivers ordered by name.
    if (motoristas->isOpen()) {
        motoristas->refresh();
    } else {
        motoristas->setCommandText(QStringLiteral("select * from motoristas order by nome"));
        motoristas->open();
    }
}

QStringList TCadSaldosCartoes::linhasExclusao() const
{
    // The second line joins the formatted date and the card number with two spaces between them.
    return {dados()->value(QStringLiteral("ID_SALDO_CARTAO")).toString(),
            formataData(dados()->value(QStringLiteral("DATA")).toDate()) + QStringLiteral("  ")
                + dados()->value(QStringLiteral("NUMERO_CARTAO")).toString()};
}

RF_TELA(TCadSaldosCartoes)
