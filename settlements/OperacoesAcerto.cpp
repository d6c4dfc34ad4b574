/*
 * Carries out the settlement writes that span several tables. Detail datasets are reached by short
 * name through the shared data module. tabelasDetalheAcerto ties each short name to its table and
 * key, and opening, deleting and closing all follow that order. gravaAcertoNovo numbers and posts
 * a new settlement, retrying when another user took the same number. postaLinhasPadrao then
 * appends the default rows to the detail datasets. excluiAcertoCompleto removes the detail rows
 * and the settlement inside one joint write through gravaJuntas, and refreshes the local row when
 * the server side is undone.
 */
#include "settlements/OperacoesAcerto.h"
#include "core/ClientDataSet.h"
#include "core/DadosTabelas.h"
#include "core/GravacaoConjunta.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {
// One default row: the short name of the detail dataset, the column that receives the text, and
// the UTF-8 text itself.
struct LinhaPadrao {
    const char* nomeCurto;
    const char* coluna;
    const char* texto;
};

// Rows are posted in array order, so each detail list begins with its entries in this sequence.
const LinhaPadrao kLinhasPadrao[] = {
    {"LctoAcertoVale", "DESCRICAO", "Dinheiro"},
    {"LctoAcertoVale", "DESCRICAO", "Cartão Pedágio"},
    {"LctoAcertoVale", "DESCRICAO", "Cartão na Viagem"},
    {"LctoAcertoVale", "DESCRICAO", "Vale na Viagem"},
    {"LctoAcertoVale", "DESCRICAO", "Outros"},
    {"LctoAcertoDespesa1", "DESCRICAO", "Oleo Diesel Cavalo"},
    {"LctoAcertoDespesa1", "DESCRICAO", "Oleo Diesel Termo King"},
    {"LctoAcertoDespesa1", "DESCRICAO", "Telefone"},
    {"LctoAcertoDespesa1", "DESCRICAO", "Despesa Carga/Descarga/Chapa"},
    {"LctoAcertoDespesa1", "DESCRICAO", "Mecânica/Oficina"},
    {"LctoAcertoDespesa1", "DESCRICAO", "Borracharia"},
    {"LctoAcertoDespesa1", "DESCRICAO", "Comissão sobre o Frete"},
    {"LctoAcertoDespesa1", "DESCRICAO", "Comissão sobre a Diária"},
    {"LctoAcertoDespesa1", "DESCRICAO", "Despesa sem Nota"},
    {"LctoAcertoDespesa1", "DESCRICAO", "Outros - Lavagem"},
    {"LctoAcertoDespesa1", "DESCRICAO", "Bonus Quilmano"},
    {"LctoAcertoDespesa1", "DESCRICAO", "Outros"},
    {"LctoAcertoDespesa2", "DESCRICAO", "Pedágios Pagos"},
    {"LctoAcertoDespesa2", "DESCRICAO", "Saldo do Cartão"},
    {"LctoAcertoAbastec1", "POSTO", "Abastecida Sede"},
    {"LctoAcertoAbastec2", "POSTO", "Abastecida Sede"},
};

// Recognises the server's duplicate-key refusal by its message text, ignoring case; any other
// wording counts as a different failure.
bool chaveDuplicada(const QString& mensagem)
{
    return mensagem.contains(QLatin1String("Duplicate entry"), Qt::CaseInsensitive);
}
}

const QVector<TabelaDetalheAcerto>& tabelasDetalheAcerto()
{
    // Function-local static built once on first call; each key name is also used lowercased in the
    // ORDER BY of abreDetalhesAcerto.
    static const QVector<TabelaDetalheAcerto> t = {
        {QStringLiteral("LctoAcertoAbastec1"), QStringLiteral("lcto_acertos_abastec1"), QStringLiteral("ID_LCTO_ACERTOS_ABASTEC1")},
        {QStringLiteral("LctoAcertoAbastec2"), QStringLiteral("lcto_acertos_abastec2"), QStringLiteral("ID_LCTO_ACERTOS_ABASTEC2")},
        {QStringLiteral("LctoAcertoCheque"), QStringLiteral("lcto_acertos_cheques"), QStringLiteral("ID_LCTO_ACERTOS_CHEQUES")},
        {QStringLiteral("LctoAcertoDespesa1"), QStringLiteral("lcto_acertos_despesas1"), QStringLiteral("ID_LCTO_ACERTOS_DESPESAS1")},
        {QStringLiteral("LctoAcertoDespesa2"), QStringLiteral("lcto_acertos_despesas2"), QStringLiteral("ID_LCTO_ACERTOS_DESPESAS2")},
        {QStringLiteral("LctoAcertoDiaria"), QStringLiteral("lcto_acertos_diarias"), QStringLiteral("ID_LCTO_ACERTOS_DIARIAS")},
        {QStringLiteral("LctoAcertoFrete1"), QStringLiteral("lcto_acertos_fretes1"), QStringLiteral("ID_LCTO_ACERTO_FRETES1")},
        {QStringLiteral("LctoAcertoFrete2"), QStringLiteral("lcto_acertos_fretes2"), QStringLiteral("ID_LCTO_ACERTO_FRETES2")},
        {QStringLiteral("LctoAcertoVale"), QStringLiteral("lcto_acertos_vales"), QStringLiteral("ID_LCTO_ACERTOS_VALES")},
    };
    return t;
}

ClientDataSet* detalheAcerto(const QString& nomeCurto)
{
    return Dados()->cd(nomeCurto);
}

// Every dataset is reopened even after an earlier one fails, so the result is the AND of all the
// opens.
bool abreDetalhesAcerto(int idAcerto)
{
    bool ok = true;
    for (const TabelaDetalheAcerto& t : tabelasDetalheAcerto()) {
        ClientDataSet* cd = detalheAcerto(t.nomeCurto);
        // A pending edit is discarded first so the command text can be replaced; rows come ordered
        // by the table's own key.
        if (cd->emEdicao())
            cd->cancel();
        // O número vem do próprio acerto; nada digitado entra no texto.
        cd->setCommandText(QStringLiteral("select * from %1 where id_lcto_acerto=%2 order by %3")
                               .arg(t.tabela, QString::number(idAcerto), t.chave.toLower()));
        ok = cd->open() && ok;
    }
    return ok;
}

bool gravaAcertoNovo(ClientDataSet& acerto, const std::function<int()>& proximoNumero, QString* erro)
{
    // The dataset's error reporter is swapped for one that only stores the message, so failed
    // attempts are not shown and the last refusal can be returned in *erro.
    const ClientDataSet::RelatorErro relator = acerto.relatorErro;
    QString recusa;
    acerto.relatorErro = [&recusa](const QString& m) { recusa = m; };
    bool gravou = false;
    // At most five attempts, each with a fresh number. Only a duplicate-key refusal leads to
    // another attempt; any other refusal stops at once, and a database error while drawing the
    // number ends the loop with that message.
    for (int tentativa = 0; tentativa < 5 && !gravou; ++tentativa) {
        recusa.clear();
        try {
            acerto.setValue(QStringLiteral("ID_LCTO_ACERTO"), proximoNumero());
        } catch (const ErroBanco& e) {
            recusa = e.mensagem;
            break;
        }
        gravou = acerto.post();
        if (!gravou && !chaveDuplicada(recusa))
            break;
    }
    // The original reporter is restored on every path before returning.
    acerto.relatorErro = relator;
    // On failure the row is still in insert mode, because post did not succeed, so the caller can
    // show *erro and retry.
    if (!gravou)
        *erro = recusa;
    return gravou;
}

// Only the listed column is filled on each appended row, one row per entry of kLinhasPadrao, in
// the dataset named by its short name.
bool postaLinhasPadrao(QString* erro)
{
    for (const LinhaPadrao& l : kLinhasPadrao) {
        ClientDataSet* cd = detalheAcerto(QLatin1String(l.nomeCurto));
        cd->append();
        cd->setValue(QLatin1String(l.coluna), QString::fromUtf8(l.texto));
        // On the first refusal the half-built row is cancelled and the function stops; rows posted
        // for earlier entries stay posted.
        if (!cd->post()) {
            *erro = cd->ultimoErro();
            cd->cancel();
            return false;
        }
    }
    return true;
}

bool excluiAcertoCompleto(ClientDataSet& acerto, QString* erro)
{
    // An open edit is cancelled first so the key read below is the stored one and remove works on
    // a browsing row.
    if (acerto.emEdicao())
        acerto.cancel();
    const QVariant id = acerto.value(QStringLiteral("ID_LCTO_ACERTO"));
    // With no current record or a null key, returns false without touching *erro.
    if (acerto.recNo() < 0 || id.isNull())
        return false;
    bool removeu = false;
    // gravaJuntas gets the settlement dataset and a step. The step deletes the detail rows table
    // by table in tabelasDetalheAcerto order, then removes the settlement row; any false return
    // fails the whole write.
    const bool ok = gravaJuntas(Dados()->Conexao(), {&acerto}, [&] {
        QSqlQuery q(Dados()->Conexao());
        for (const TabelaDetalheAcerto& t : tabelasDetalheAcerto()) {
            q.prepare(QStringLiteral("delete from %1 where id_lcto_acerto=?").arg(t.tabela));
            q.addBindValue(id.toInt());
            if (!q.exec()) {
                // The SQL error goes through the settlement's reporter, so it surfaces like any
                // other refusal of that dataset.
                acerto.reporta(ClientDataSet::textoErroSql(q.lastError()));
                return false;
            }
        }
        removeu = acerto.remove();
        return removeu;
    }, erro);
    if (!ok) {
        // If the server work was undone after the local remove succeeded, refresh brings the
        // settlement back into the dataset.
        if (removeu)
            acerto.refresh();
        return false;
    }
    // Detail lists are closed only on success, since their rows no longer exist.
    for (const TabelaDetalheAcerto& t : tabelasDetalheAcerto())
        detalheAcerto(t.nomeCurto)->close();
    return true;
}
