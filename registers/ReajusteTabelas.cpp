/*
 * Adjusts billing-table rates by a percentage and can reprice the routes that use each table.
 * aplica walks the selection, finds each marked table's row, and edits and posts its rates through
 * reajustaTaxas. When the post succeeds it may call reprecificaRotas, which reopens the shared
 * routes data set on that table's routes. Each route's freights are then written through one
 * prepared UPDATE held by GravacaoFretes. The checks for rows in edit come first, before anything
 * is reopened, and at the end rotas is reopened on all routes.
 */
#include "registers/ReajusteTabelas.h"
#include "core/ClientDataSet.h"
#include "core/DadosTabelas.h"
#include "core/Funcoes.h"

#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>

namespace Reajuste {

double reajusta(double taxa, double percentual, Direcao direcao)
{
    // Example: taxa 2.00 and 10% give delta 0.20. Acrescimo yields 2.20 and Desconto yields 1.80.
    const double delta = taxa * percentual / 100.0;
    return direcao == Direcao::Acrescimo ? taxa + delta : taxa - delta;
}

bool lePercentual(const QString& texto, double* percentual, QString* mensagem)
{
    // Como o usuário digita: vírgula decimal, sem separador de milhar.
    QLocale local(QLocale::Portuguese, QLocale::Brazil);
    // With RejectGroupSeparator, "1.000" fails instead of reading as 1000. "2,5" gives 2.5.
    local.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double p = local.toDouble(texto.trimmed(), &ok);
    // Empty text and text that fails to parse get different messages. *percentual is written only
    // on success.
    if (!ok) {
        if (mensagem)
            *mensagem = texto.trimmed().isEmpty()
                ? QStringLiteral("Informe o percentual do reajuste!")
                : QStringLiteral("\"%1\" não é um percentual válido!").arg(texto.trimmed());
        return false;
    }
    *percentual = p;
    return true;
}

void reajustaTaxas(ClientDataSet& tabelas, double percentual, Direcao direcao)
{
    // Only taxaTransp and taxaMotor of each class change, 12 columns in all. The percentage
    // columns stay as they are, and a null rate is adjusted as 0.
    for (const Precificacao::ColunasClasse& c : Precificacao::colunasClasses())
        for (const char* coluna : {c.taxaTransp, c.taxaMotor}) {
            const QString nome = QLatin1String(coluna);
            const QVariant atual = tabelas.value(nome);
            tabelas.setValue(nome, reajusta(atual.isNull() ? 0.0 : atual.toDouble(), percentual, direcao));
        }
}

QString consultaRotasDaTabela(int idTabela)
{
    // idTabela is an int formatted by QString::number, so only digits and a sign reach the SQL
    // text.
    return QStringLiteral("select * from rotas where id_tabela=") + QString::number(idTabela);
}

QString consultaTodasRotas() { return QStringLiteral("select * from rotas"); }

QString mensagemRotaEmEdicao()
{
    return QStringLiteral("Há uma rota em edição: grave ou cancele no Cadastro de Rotas antes de atualizar as rotas!");
}

namespace {
// Um UPDATE preparado uma vez e executado por rota: cada rota continua gravada
// na hora (autocommit), sem pagar a preparação do comando a cada linha.
class GravacaoFretes {
public:
    // Placeholder order is each class's freteTransp then freteMotor (12 columns), then
    // DATA_ALTERACAO, then ID_ROTA. grava binds by position and relies on this exact order. A
    // failed prepare is kept in m_preparada.
    explicit GravacaoFretes(const QSqlDatabase& db) : m_q(db)
    {
        QStringList sets;
        for (const Precificacao::ColunasClasse& c : Precificacao::colunasClasses()) {
            m_colunas << QLatin1String(c.freteTransp) << QLatin1String(c.freteMotor);
        }
        for (const QString& c : m_colunas)
            sets << c + QStringLiteral(" = ?");
        sets << QStringLiteral("DATA_ALTERACAO = ?");
        m_preparada = m_q.prepare(QStringLiteral("UPDATE rotas SET ") + sets.join(QStringLiteral(", "))
                                  + QStringLiteral(" WHERE ID_ROTA = ?"));
    }

    bool preparada() const { return m_preparada; }
    QString erro() const { return ClientDataSet::textoErroSql(m_q.lastError()); }

    // Falso com a mensagem para o relator da tabela.
    bool grava(const ClientDataSet& rotas, int linha, const Precificacao::TaxasTabela& taxas, const QDate& hoje,
               QString* mensagem)
    {
        const Precificacao::FretesRota f = Precificacao::calcula(
            taxas, rotas.valueAt(linha, QStringLiteral("KM_TRANSPORTADOR")), rotas.valueAt(linha, QStringLiteral("KM_MOTORISTA")));
        int i = 0;
        for (size_t c = 0; c < size_t(Precificacao::kClasses); ++c) {
            // Frete sem cálculo (distância não positiva) fica com o valor que a rota tem.
            m_q.bindValue(i, f.transp[c] ? QVariant(*f.transp[c]) : rotas.valueAt(linha, m_colunas[i]));
            ++i;
            m_q.bindValue(i, f.motor[c] ? QVariant(*f.motor[c]) : rotas.valueAt(linha, m_colunas[i]));
            ++i;
        }
        const QVariant id = rotas.valueAt(linha, QStringLiteral("ID_ROTA"));
        // i is 12 here, so DATA_ALTERACAO takes placeholder 12 and ID_ROTA takes 13.
        m_q.bindValue(i++, hoje);
        m_q.bindValue(i, id);
        if (!m_q.exec()) {
            *mensagem = erro();
            return false;
        }
        // exec succeeded but no row with this ID_ROTA was updated, which is treated as a refusal.
        if (m_q.numRowsAffected() == 0) {
            *mensagem = QStringLiteral("Rota %1 não encontrada no servidor. Atualize a lista e tente novamente.")
                            .arg(id.toString());
            return false;
        }
        return true;
    }

private:
    QSqlQuery m_q;
    QStringList m_colunas;
    bool m_preparada = false;
};
}

int reprecificaRotas(ClientDataSet& rotas, int idTabela, const Precificacao::TaxasTabela& taxas, const QDate& hoje,
                     const std::function<void(int idRota)>& progresso)
{
    // Checked before reopening, so -1 means the data set was not touched.
    if (rotas.emEdicao())
        return -1;
    // Replaces the data set's rows with that table's routes only.
    rotas.setCommandText(consultaRotasDaTabela(idTabela));
    if (!rotas.open()) {
        rotas.reporta(rotas.ultimoErro());
        return 0;
    }
    // Prepared once per call, after the routes are open, and reused for every row.
    GravacaoFretes gravacao(Dados()->Conexao());
    if (!gravacao.preparada()) {
        rotas.reporta(gravacao.erro());
        return 0;
    }
    int gravadas = 0;
    // grava only reads rows by index. The loaded rows keep their old freights after this loop.
    for (int linha = 0; linha < rotas.recordCount(); ++linha) {
        if (progresso)
            progresso(rotas.valueAt(linha, QStringLiteral("ID_ROTA")).toInt());
        QString mensagem;
        if (gravacao.grava(rotas, linha, taxas, hoje, &mensagem))
            ++gravadas;
        else
            rotas.reporta(mensagem); // recusa relatada; segue para a próxima
    }
    return gravadas;
}

namespace {
// Linear search by ID_TABELA over the loaded rows. Returns -1 when the ID is absent.
int linhaDaTabela(const ClientDataSet& tabelas, int idTabela)
{
    for (int linha = 0; linha < tabelas.recordCount(); ++linha)
        if (tabelas.valueAt(linha, QStringLiteral("ID_TABELA")).toInt() == idTabela)
            return linha;
    return -1;
}
}

int aplica(ClientDataSet& tabelas, ClientDataSet& rotas, const QVector<TabelaSelecionada>& selecao, const Pedido& pedido,
           const Avisos& avisos)
{
    // Both checks run before any change, so -1 leaves tables and routes as they were.
    if (tabelas.emEdicao() || (pedido.atualizaRotas && rotas.emEdicao()))
        return -1;
    int feitas = 0;
    for (const TabelaSelecionada& item : selecao) {
        // Only an exact "S" selects a table. Anything else, including "s" or empty, is skipped.
        if (item.SELECIONADA != QLatin1String("S"))
            continue;
        if (avisos.tabela)
            avisos.tabela(item.CODIGO);
        const int linha = linhaDaTabela(tabelas, item.CODIGO);
        // A missing table or a failed positioning is skipped without notice.
        if (linha < 0 || !tabelas.setRecNo(linha))
            continue;
        tabelas.edit();
        reajustaTaxas(tabelas, pedido.percentual, pedido.direcao);
        // cancel drops the in-memory edits. The continue also skips repricing for this table.
        if (!tabelas.post()) {
            tabelas.cancel(); // recusa já relatada; as rotas desta tabela ficam como estão
            continue;
        }
        ++feitas;
        if (pedido.atualizaRotas)
            reprecificaRotas(rotas, item.CODIGO, Precificacao::TaxasTabela::deLinha(tabelas), pedido.hoje, avisos.rota);
    }
    // Runs even when no route was repriced, as long as no route is in edit.
    if (!rotas.emEdicao()) {
        rotas.setCommandText(consultaTodasRotas());
        rotas.open();
    }
    return feitas;
}

}
