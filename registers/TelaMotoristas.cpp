/*
 * Driver registration screen: TCadMotoristas hands TCadastro a declaration naming the motoristas
 * table, its ID_MOTORISTA key, the editors, the list columns and the delete prompt, and adds no
 * behavior of its own.
 */
#include "registers/TelaMotoristas.h"
#include "ui/ConstrutoresCampos.h"
#include "ui/Comandos.h"

DeclaracaoCadastro TCadMotoristas::declaracaoMotoristas()
{
    DeclaracaoCadastro d;
    d.classe = QStringLiteral("TCadMotoristas");
    d.titulo = QStringLiteral("Cadastro de Motoristas");
    d.catalogo = QStringLiteral("Cadastro Motoristas");
    d.nomeCurto = QStringLiteral("Motorista");
    // The list is sorted by nome, which is also the first list column.
    d.consultaLista = QStringLiteral("select * from motoristas order by nome");
    d.tabelaProximo = QStringLiteral("MOTORISTAS");
    d.chaveProximo = QStringLiteral("ID_MOTORISTA");
    // Names the field where editing starts.
    d.primeiroCampo = QStringLiteral("NOME");
    // VENCIMENTO_CNH não aparece na tela: só a importação o preenche.
    d.campos = {
        campo("NOME", "Nome"),
        campo("ENDERECO", "Endereço"),
        campo("BAIRRO", "Bairro", false),
        campo("CIDADE", "Cidade"),
        campo("UF", "UF", false, 3),
        campo("CEP", "CEP", false),
        campo("RG", "RG"),
        campo("CPF", "CPF", false),
        campo("CNH", "CNH", false),
        campo("FONE", "Fone"),
        campo("CELULAR", "Celular", false),
        campo("EMAIL", "E-Mail", false),
        memo("OBSERVACAO", "Observações"),
    };
    d.lista = {
        ColunaLista{QStringLiteral("NOME"), QStringLiteral("Nome"), 34},
        ColunaLista{QStringLiteral("CIDADE"), QStringLiteral("Cidade"), 24},
        ColunaLista{QStringLiteral("FONE"), QStringLiteral("Fone"), 14},
        ColunaLista{QStringLiteral("CELULAR"), QStringLiteral("Celular"), 14},
    };
    // The prompt line is followed by the values of the two columns named below.
    d.exclusaoLinha1 = QStringLiteral("Confirma Exclusão do Motorista:");
    d.exclusaoColuna2 = QStringLiteral("ID_MOTORISTA");
    d.exclusaoColuna3 = QStringLiteral("NOME");
    return d;
}

// Static, so the declaration can be built without an instance; each construction builds a fresh
// copy.
TCadMotoristas::TCadMotoristas(QWidget* parent) : TCadastro(declaracaoMotoristas(), parent) {}

RF_TELA(TCadMotoristas)
