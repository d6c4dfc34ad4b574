/*
 * Builds the cheque book register. Besides the book's fields, an editable grid lists its sheets
 * from the TalaoFolha dataset, which abreFolhasDoTalao loads for the current book. Including a
 * book posts it at once and reopens it for editing; leaving NUMERO_FINAL then generates one sheet
 * per number and undoes them all if any fails. Deleting the book, or cancelling one created in
 * this visit (m_novo), removes sheets and book in one gravaJuntas call. Single sheets are deleted
 * from the grid when modificacao() is "S".
 */
#include "registers/TelaTaloes.h"
#include "ui/ConstrutoresCampos.h"
#include "ui/Comandos.h"
#include "core/DadosTabelas.h"
#include "core/GravacaoConjunta.h"
#include "ui/TelaConfirmacao.h"
#include "ui/TelaMensagem.h"
#include "ui/GradeEdicao.h"
#include "ui/GradeLista.h"


namespace {
// Removes the current first record until none is left. An empty set returns true at once, and the
// first refused removal stops with false.
bool excluiTodas(ClientDataSet& linhas)
{
    while (!linhas.isEmpty()) {
        linhas.first();
        if (!linhas.remove())
            return false;
    }
    return true;
}
}

DeclaracaoCadastro TCadTaloes::declaracaoTela()
{
    DeclaracaoCadastro d;
    d.classe = QStringLiteral("TCadTaloes");
    d.titulo = QStringLiteral("Cadastro de Talões de Cheques");
    d.catalogo = QStringLiteral("Cadastro Talões");
    d.nomeCurto = QStringLiteral("Talao");
    d.consultaLista = QStringLiteral("select * from taloes order by id_talao");
    d.tabelaProximo = QStringLiteral("TALOES");
    d.chaveProximo = QStringLiteral("ID_TALAO");
    d.primeiroCampo = QStringLiteral("RESPONSAVEL");
    d.campos = {campo("RESPONSAVEL", "Responsável", true, 40), campo("BANCO", "Banco", true, 30),
                campo("NUMERO_INICIAL", "Inicial", true, 10), campo("NUMERO_FINAL", "Final", false, 10)};
    d.lista = {col("BANCO", "Banco", 30), col("NUMERO_INICIAL", "N. Inicial", 10),
               col("NUMERO_FINAL", "N. Final", 10), col("RESPONSAVEL", "Responsável", 30)};
    d.exclusaoLinha1 = QStringLiteral("Confirma Exclusão do Talão:");
    d.exclusaoColuna2 = QStringLiteral("ID_TALAO");
    d.exclusaoColuna3 = QStringLiteral("BANCO");
    return d;
}

TCadTaloes::TCadTaloes(QWidget* parent) : TCadastro(declaracaoTela(), parent)
{
    m_modeloFolhas = new ModeloEdicaoDataSet(
        folhas(),
        {col("NUMERO", "Numero", 10), col("DATA_EMISSAO", "Data Emissão", 11), col("DATA_BANCO", "Data Banco", 11),
         col("VALOR", "Valor", 12), col("STATUS", "Status", 20), col("ID_ACERTO", "Acerto", 8)},
        this);
    m_gradeFolhas = new GradeEdicao(paginaPrincipal());
    m_gradeFolhas->setObjectName(QStringLiteral("GradeFolhas"));
    m_gradeFolhas->setModel(m_modeloFolhas);
    // The minimum width is the sum of the fitted column widths plus 24, so the columns fit side by
    // side.
    ajustaLargurasColunas(m_gradeFolhas, 16);
    int larguraTotal = 0;
    for (int i = 0; i < m_modeloFolhas->colunas().size(); ++i)
        larguraTotal += m_gradeFolhas->columnWidth(i);
    m_gradeFolhas->setMinimumSize(larguraTotal + 24, 280);
    connect(m_gradeFolhas, &GradeEdicao::exclusaoPedida, this, &TCadTaloes::excluiFolha);

    poeGradeAbaixoDosCampos(QStringLiteral("Folhas"), m_gradeFolhas);
    resize(760, 560);
}

ClientDataSet* TCadTaloes::folhas() const
{
    return Dados()->cd(QStringLiteral("TalaoFolha"));
}

void TCadTaloes::showEvent(QShowEvent* evento)
{
    TCadastro::showEvent(evento);
    // Sheets are editable only when modificacao() is "S", checked on each showing.
    m_modeloFolhas->setEditavel(modificacao() == QLatin1String("S"));
}

void TCadTaloes::abreFolhasDoTalao()
{
    // A pending sheet edit is dropped before the dataset is reloaded for the current book.
    ClientDataSet* f = folhas();
    if (f->emEdicao())
        f->cancel();
    // O número do talão vem do banco; nada digitado entra no texto.
    f->setCommandText(QStringLiteral("select * from taloes_folhas where id_talao=")
                      + QString::number(dados()->value(QStringLiteral("ID_TALAO")).toInt())
                      + QStringLiteral(" order by numero"));
    f->open();
}

void TCadTaloes::aoIncluir()
{
    // O talão vai para o banco já vazio, para que as folhas tenham a quem pertencer.
    try {
        // If no new id can be obtained, the error is shown and the book is neither posted nor
        // marked as new.
        dados()->setValue(QStringLiteral("ID_TALAO"), Dados()->ProximoCodigo(QStringLiteral("TALOES"),
                                                                             QStringLiteral("ID_TALAO")));
    } catch (const ErroBanco& e) {
        MostraErro(e.mensagem);
        return;
    }
    // Posting and then editing again leaves the book in Edicao, the state geraFolhas requires. If
    // the post fails, the book is not reopened.
    if (dados()->post())
        dados()->edit();
    abreFolhasDoTalao();
    m_novo = true;
}

void TCadTaloes::aoAbrirManutencao()
{
    abreFolhasDoTalao();
    m_novo = false;
}

void TCadTaloes::depoisGravar()
{
    m_novo = false;
}

void TCadTaloes::aoSairCampo(const QString& coluna)
{
    if (coluna == QLatin1String("NUMERO_FINAL"))
        geraFolhas();
}

void TCadTaloes::geraFolhas()
{
    ClientDataSet* f = folhas();
    // Só um talão já gravado e em edição recebe folhas.
    if (dados()->state() != ClientDataSet::Estado::Edicao || !f->isOpen() || f->recordCount() > 0)
        return;
    const int inicial = dados()->value(QStringLiteral("NUMERO_INICIAL")).toInt();
    const int final_ = dados()->value(QStringLiteral("NUMERO_FINAL")).toInt();
    // Zero, negative or inverted numbers generate nothing; 101 to 150 gives 50 sheets.
    if (inicial <= 0 || final_ <= 0 || final_ < inicial)
        return;
    // Counted in 64 bits so that a range near the int limit cannot overflow the count.
    if (qint64(final_) - inicial + 1 > kMaximoFolhas) {
        mostraAtencao(QStringLiteral("O talão teria %1 folhas; o máximo é %2. Confira os números Inicial e Final!")
                          .arg(qint64(final_) - inicial + 1)
                          .arg(kMaximoFolhas));
        return;
    }
    const int idTalao = dados()->value(QStringLiteral("ID_TALAO")).toInt();
    m_gradeFolhas->setUpdatesEnabled(false);
    bool completo = true;
    for (int numero = inicial; numero <= final_ && completo; ++numero) {
        f->append();
        try {
            f->setValue(QStringLiteral("ID_TALAO_FOLHAS"),
                        Dados()->ProximoCodigo(QStringLiteral("TALOES_FOLHAS"), QStringLiteral("ID_TALAO_FOLHAS")));
        } catch (const ErroBanco& e) {
            // The appended row is dropped so that no sheet without an id stays in the dataset.
            f->cancel();
            MostraErro(e.mensagem);
            completo = false;
            break;
        }
        f->setValue(QStringLiteral("ID_TALAO"), idTalao);
        f->setValue(QStringLiteral("NUMERO"), numero);
        if (!f->post()) {
            f->cancel(); // recusa já mostrada; não adianta seguir
            completo = false;
        }
    }
    // Talão pela metade não teria como receber as folhas que faltam: as
    // geradas agora saem, e a próxima saída do "Final" gera todas de novo.
    if (!completo)
        desfazFolhasGeradas();
    f->first();
    m_gradeFolhas->setUpdatesEnabled(true);
}

void TCadTaloes::desfazFolhasGeradas()
{
    ClientDataSet* f = folhas();
    QString erro;
    // All sheets of the dataset are removed in one gravaJuntas call. If it fails, the sheets are
    // reloaded from the database and any error text is shown.
    const bool ok = gravaJuntas(Dados()->Conexao(), {f}, [f] { return excluiTodas(*f); }, &erro);
    if (!ok) {
        abreFolhasDoTalao();
        if (!erro.isEmpty())
            MostraErro(erro);
    }
}

// Folhas e talão saem juntos ou nenhum sai: uma recusa no meio não deixa o
// talão sem folhas nem folhas pela metade.
bool TCadTaloes::excluiTalaoComFolhas()
{
    // Talão novo que o servidor recusou: não está no banco e não tem folhas.
    // Desistir dele só o tira da lista (a linha atual passaria a ser outra).
    if (dados()->state() == ClientDataSet::Estado::Insercao) {
        dados()->cancel();
        abreFolhasDoTalao();
        return true;
    }
    // Edits are dropped first. With no current record (recNo below 0), nothing is deleted.
    if (dados()->emEdicao())
        dados()->cancel();
    if (dados()->recNo() < 0)
        return false;
    // Kept so the book can be found again if the deletion is undone.
    const QVariant id = dados()->value(QStringLiteral("ID_TALAO"));
    abreFolhasDoTalao();
    ClientDataSet* f = folhas();
    bool talaoSaiu = false;
    QString erro;
    // Sheets are removed first, then the book. talaoSaiu records whether the book's own removal
    // happened, since only then must the list be refreshed.
    const bool ok = gravaJuntas(Dados()->Conexao(), {f, dados()}, [&] {
        if (!excluiTodas(*f))
            return false;
        talaoSaiu = dados()->remove();
        return talaoSaiu;
    }, &erro);
    if (ok)
        return true;
    // Desfeito no servidor: a lista e a grade voltam a mostrar o que ficou lá.
    if (talaoSaiu && dados()->refresh())
        dados()->locate(QStringLiteral("ID_TALAO"), id);
    abreFolhasDoTalao();
    if (!erro.isEmpty())
        MostraErro(erro);
    return false;
}

void TCadTaloes::aoCancelar()
{
    // Only a book included in this visit is deleted; cancelling edits of an older book leaves it
    // as it is.
    if (!m_novo)
        return;
    m_novo = false;
    // Nada do talão incluído nesta visita fica no banco.
    excluiTalaoComFolhas();
}

bool TCadTaloes::excluiLinha()
{
    if (!excluiTalaoComFolhas())
        return false;
    // Cleared after a successful deletion so a later cancel does not try to delete again.
    m_novo = false;
    return true;
}

void TCadTaloes::excluiFolha(int linha)
{
    ClientDataSet* f = folhas();
    // Ignored when modificacao() is not "S", while a sheet is being edited, or when the row cannot
    // be selected. The sheet is removed only after confirmation.
    if (modificacao() != QLatin1String("S") || f->emEdicao() || !f->setRecNo(linha))
        return;
    if (confirma(QStringLiteral("Confirma Exclusão da Folha:"), f->value(QStringLiteral("NUMERO")).toString(),
                 QString(), this))
        f->remove();
}

QStringList TCadTaloes::linhasExclusao() const
{
    const QString dois = QStringLiteral("  ");
    // The second line joins bank, first number and last number with two spaces, for example "Banco
    // X  101  150".
    return {dados()->value(QStringLiteral("ID_TALAO")).toString(),
            dados()->value(QStringLiteral("BANCO")).toString() + dois
                + dados()->value(QStringLiteral("NUMERO_INICIAL")).toString() + dois
                + dados()->value(QStringLiteral("NUMERO_FINAL")).toString()};
}

RF_TELA(TCadTaloes)
