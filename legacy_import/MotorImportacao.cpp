/*
 * Copies one legacy table into a database table for each button, converting every mapped field by
 * its rule; settlement buttons also copy detail tables linked by the ACERTO number. importa binds
 * the mappings to source field positions and reads every detail file into memory, grouped by
 * settlement. Then, inside one transaction, it empties the destination tables and writes source
 * rows through a Gravador in blocks of linhasPorBloco. After each main block lands, the details of
 * the settlements it accepted are written, once per settlement. Any stop rolls the whole
 * transaction back, and every Resumo is appended to the log file when one is set.
 */
#include "legacy_import/MotorImportacao.h"

#include "core/DadosTabelas.h"
#include "core/InsercaoLote.h"
#include "legacy_import/ConversaoValores.h"
#include "legacy_import/RtfTexto.h"
#include "legacy_import/TabelaParadox.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <memory>

namespace Importacao {
namespace {

// One mapping bound to this file: the destination column definition and the positions of its
// source fields in a row. nomeOrigem is kept only for stop messages.
struct CampoResolvido {
    const CampoDef* destino = nullptr;
    QVector<int> origens;
    QString nomeOrigem;
    Regra regra = Regra::Copia;
};

// Lookups loaded once per import, only when a main field uses Produto or Placa2. Each holds the
// first row per key in the query's ORDER BY.
struct Contexto {
    QHash<QString, QVariant> produtos; // CODIGO -> ID_PRODUTO
    QHash<QString, QVariant> placas;   // PLACA1 -> PLACA2
    QDate hoje;
};

// Falha de um campo numa linha: para a cópia.
struct Parada {
    // Field name, raw source text and the conversion message, formatted by textoParada.
    QString campo;
    QString valor;
    QString motivo;
};

// Two native error codes, or a handle that is no longer open, count as a lost connection. Gravador
// then stops the import instead of retrying row by row.
bool conexaoPerdida(const QSqlError& e, const QSqlDatabase& db)
{
    const QString c = e.nativeErrorCode();
    return c == QLatin1String("2006") || c == QLatin1String("2013") || !db.isOpen();
}

// Appends one CampoResolvido per mapping, in mapping order, so the column list and the row values
// built later line up. It fails on the first destination column missing from def or source field
// missing from the file, and saida may already hold earlier entries then. A mapping with an empty
// origem gets no indices, as for Hoje or the detail key columns.
bool resolve(const TabelaParadox& origem, const TabelaDef& def, const std::vector<Mapa>& mapas,
             QVector<CampoResolvido>* saida, QString* erro)
{
    for (const Mapa& m : mapas) {
        CampoResolvido c;
        c.destino = def.campo(m.destino);
        c.regra = m.regra;
        c.nomeOrigem = m.origem;
        if (!c.destino) {
            *erro = QStringLiteral("a coluna %1 não existe em %2").arg(m.destino, def.tabela);
            return false;
        }
        if (!m.origem.isEmpty()) {
            // Juntas lists several names, e.g. "A,B" gives two indices; split does not trim, so
            // each name must match exactly.
            for (const QString& nome : m.origem.split(QLatin1Char(','))) {
                const int i = origem.indice(nome);
                if (i < 0) {
                    *erro = QStringLiteral("%1: o campo %2 não existe").arg(origem.nomeArquivo(), nome);
                    return false;
                }
                c.origens << i;
            }
        }
        *saida << c;
    }
    return true;
}

// Removes every '.', e.g. "1.234,56" becomes "1234,56" before conversion.
QString semMilhar(const QVariant& v) { return textoOrigem(v).remove(QLatin1Char('.')); }

// Only the first source index is read, except in Juntas. Rules that build Convertido directly
// never set erro, so only converte can stop the copy.
Convertido aplica(const CampoResolvido& c, const QVector<QVariant>& linha, const Contexto& ctx)
{
    // A mapping with no source gets a null QVariant.
    const QVariant v = c.origens.isEmpty() ? QVariant() : linha[c.origens[0]];
    // Thousand separators are stripped only from string values; values already typed by the file
    // go straight to converte.
    const bool texto = v.typeId() == QMetaType::QString;
    switch (c.regra) {
    case Regra::Copia:
        return converte(v, *c.destino);
    case Regra::SemMilhar:
        return converte(texto ? QVariant(semMilhar(v)) : v, *c.destino);
    case Regra::PesoOuZero: {
        if (!texto)
            return v.isNull() ? Convertido{0.0} : converte(v, *c.destino);
        double d = 0;
        return Convertido{leNumeroEstrito(semMilhar(v), &d) ? d : 0.0};
    }
    case Regra::ValorMerc: {
        if (!texto)
            return converte(v, *c.destino);
        QString s = semMilhar(v);
        if (s == QLatin1String("20,400,00"))
            s = QStringLiteral("20400,00");
        else if (s == QLatin1String("50118,62-"))
            s = QStringLiteral("50118,62");
        return converte(s, *c.destino);
    }
    case Regra::FlagTrue:
        // Exact, case-sensitive match: "true" or "TRUE" give 'N'.
        return Convertido{textoOrigem(v) == QLatin1String("True") ? QStringLiteral("S") : QStringLiteral("N")};
    case Regra::Hoje:
        return Convertido{ctx.hoje};
    case Regra::PadraoUm:
        // An empty source is replaced by the text "1" and then converted to the column type like
        // any other value.
        return converte(textoOrigem(v).isEmpty() ? QVariant(QStringLiteral("1")) : v, *c.destino);
    case Regra::Produto: {
        const QString codigo = textoOrigem(v);
        // An unknown code gives a null value from the hash, not an error, so the row is still
        // written.
        return Convertido{codigo.isEmpty() ? QVariant() : ctx.produtos.value(codigo)};
    }
    case Regra::Placa2: {
        const QString placa = textoOrigem(v);
        return Convertido{placa.isEmpty() ? QVariant() : ctx.placas.value(placa)};
    }
    case Regra::Juntas: {
        QStringList partes;
        for (int i : c.origens)
            partes << textoOrigem(linha[i]);
        Convertido r;
        // Parts are joined even when empty, e.g. "ABC" and "" give "ABC ". The result is cut to
        // the column width, and cortado marks it for the report.
        r.valor = cortaTexto(partes.join(QLatin1Char(' ')), c.destino->largura, &r.cortado);
        return r;
    }
    case Regra::TextoRtf:
        // A null memo stays null; otherwise the RTF is reduced to plain text before conversion.
        return converte(v.isNull() ? v : QVariant(rtfParaTexto(textoOrigem(v))), *c.destino);
    }
    // Reached only for a value outside the enum; it returns an empty Convertido.
    return {};
}

// Monta os valores de destino de uma linha; falso com a parada preenchida.
bool montaLinha(const QVector<CampoResolvido>& campos, const QVector<QVariant>& linha, const Contexto& ctx,
                QVariantList* valores, QStringList* cortes, Parada* parada)
{
    // Values are appended in campos order after anything the caller already put in valores. The
    // first field with an error stops the row, leaving valores partly filled.
    for (const CampoResolvido& c : campos) {
        Convertido r = aplica(c, linha, ctx);
        if (!r.erro.isEmpty()) {
            // The stop reports the text of the first source field only, even for Juntas.
            const QVariant v = c.origens.isEmpty() ? QVariant() : linha[c.origens[0]];
            *parada = Parada{c.nomeOrigem, textoOrigem(v), r.erro};
            return false;
        }
        if (r.cortado)
            *cortes << c.destino->nome;
        *valores << r.valor;
    }
    return true;
}

QString textoParada(const QString& arquivo, int linha, const Parada& p)
{
    return QStringLiteral("%1, linha %2, campo %3, valor \"%4\": %5").arg(arquivo).arg(linha).arg(p.campo, p.valor, p.motivo);
}

// Grava blocos de linhas numa transação; linhas recusadas vão uma a uma para achar quais.
class Gravador {
public:
    // Comandos de poucas linhas, preparados uma vez por tabela: o servidor
    // executa bem mais devagar um INSERT com dezenas de milhares de marcadores.
    static constexpr int LinhasPorComando = 10;
    // Two inserters over the same columns: one packs LinhasPorComando rows per statement, the
    // other writes one row at a time for the retry path.
    Gravador(const QSqlDatabase& db, const QString& tabela, const QStringList& colunas)
        : m_db(db), m_lote(db, tabela, colunas, LinhasPorComando), m_unitario(db, tabela, colunas, 1)
    {
    }

    // linhaOrigem is the 1-based source line, used in messages and returned in aceitas.
    struct Pendente {
        QVariantList valores;
        int linhaOrigem;
    };
    // Filled by the caller in column order; grava empties it after every non-fatal pass.
    QVector<Pendente> pendentes;

    // Falso em falha fatal (conexão); `aceitas` recebe as linhas gravadas.
    // Roda dentro da transação do botão: um bloco recusado é desfeito até o
    // ponto de salvamento e regravado linha a linha para achar as recusadas.
    bool grava(Resumo* r, QString* fatal, QVector<int>* aceitas = nullptr)
    {
        // An empty list does nothing and sets no savepoint.
        if (pendentes.isEmpty())
            return true;
        // The savepoint sits inside the button's transaction, so rolling back to it undoes only
        // this block.
        if (!executa(QStringLiteral("SAVEPOINT bloco_importacao"), fatal))
            return false;
        InsercaoLote& lote = m_lote;
        bool ok = true;
        // Adding stops at the first refusal; conclui runs only if every row was accepted.
        for (int i = 0; i < pendentes.size() && ok; ++i)
            ok = lote.adiciona(pendentes[i].valores);
        if (ok)
            ok = lote.conclui();
        if (ok) {
            if (aceitas)
                for (const Pendente& p : pendentes)
                    *aceitas << p.linhaOrigem;
            // Every pending row counts as imported and is reported in aceitas, which gravaDetalhes
            // relies on.
            r->importadas += int(pendentes.size());
        } else {
            // The batch is discarded first. A lost connection ends the import; any other refusal
            // undoes the block back to the savepoint and retries each row alone.
            lote.descarta();
            if (conexaoPerdida(lote.erroSql(), m_db))
                return falhaFatal(lote.erroSql(), fatal);
            if (!executa(QStringLiteral("ROLLBACK TO SAVEPOINT bloco_importacao"), fatal))
                return false;
            // Rows that go in alone are counted and added to aceitas; refused ones become
            // rejeitadas with the server's text, and the rest of the block still goes in.
            for (const Pendente& p : pendentes) {
                if (m_unitario.adiciona(p.valores)) {
                    ++r->importadas;
                    if (aceitas)
                        *aceitas << p.linhaOrigem;
                    continue;
                }
                if (conexaoPerdida(m_unitario.erroSql(), m_db))
                    return falhaFatal(m_unitario.erroSql(), fatal);
                // The failed single insert is discarded before the next row is tried.
                m_unitario.descarta();
                ++r->rejeitadas;
                r->ocorrencias << QStringLiteral("%1, linha %2: recusada pelo servidor: %3")
                                      .arg(r->arquivo)
                                      .arg(p.linhaOrigem)
                                      .arg(ClientDataSet::textoErroSql(m_unitario.erroSql()));
            }
        }
        // Reached only on non-fatal paths; on a fatal return the rows stay pending, but the import
        // is already stopping.
        pendentes.clear();
        return true;
    }

private:
    // Runs one statement on the shared connection; on failure the server text goes to fatal.
    bool executa(const QString& sql, QString* fatal)
    {
        QSqlQuery q(m_db);
        if (q.exec(sql))
            return true;
        *fatal = ClientDataSet::textoErroSql(q.lastError());
        return false;
    }

    static bool falhaFatal(const QSqlError& e, QString* fatal)
    {
        *fatal = ClientDataSet::textoErroSql(e);
        return false;
    }

    QSqlDatabase m_db;
    InsercaoLote m_lote;
    InsercaoLote m_unitario;
};

// Uma tabela de detalhe dos acertos, lida inteira e agrupada pelo acerto.
struct FonteDetalhe {
    const Detalhe* def = nullptr;
    std::unique_ptr<TabelaParadox> tabela;
    QVector<CampoResolvido> campos;
    // The whole file is kept so rows can be picked by settlement when the main rows are written.
    QVector<QVector<QVariant>> linhas;
    // Keyed by the integer ACERTO value; the values are indices into linhas.
    QMap<qint64, QVector<int>> porAcerto; // na ordem do arquivo dentro de cada acerto
    // Rows whose ACERTO is null or not an integer; they are reported as orphans at the end.
    QVector<int> semAcerto;
    int iValorFiltro = -1;
    int iOrigemFiltro = -1;
    std::unique_ptr<Gravador> gravador;
    // Next key for the detail table. It advances only for rows that pass the filter and convert,
    // including rows the server later refuses.
    int contador = 1;
    Resumo resumo;
};

// Uses the Inteiro64 conversion rule; false for null, conversion errors or a null result.
bool numeroInteiro(const QVariant& v, qint64* n)
{
    if (v.isNull())
        return false;
    const Convertido c = converte(v, CampoDef{QString(), TipoCampo::Inteiro64});
    if (!c.erro.isEmpty() || c.valor.isNull())
        return false;
    *n = c.valor.toLongLong();
    return true;
}

double numero(const QVariant& v)
{
    if (v.typeId() == QMetaType::QString) {
        double d = 0;
        return leNumeroEstrito(v.toString(), &d) ? d : 0.0;
    }
    return v.toDouble();
}

// The indices are set by importa before any call. FreteComValorOuOrigem passes a row with
// VALOR_FRETE 0 if ORIGEM is not empty.
bool passaFiltro(const FonteDetalhe& f, const QVector<QVariant>& linha)
{
    switch (f.def->filtro) {
    case Filtro::Todas:
        return true;
    case Filtro::ValorPositivo:
        return numero(linha[f.iValorFiltro]) > 0;
    case Filtro::FreteComValorOuOrigem:
        return numero(linha[f.iValorFiltro]) > 0 || !textoOrigem(linha[f.iOrigemFiltro]).isEmpty();
    }
    return true;
}

} // namespace

QString Resumo::linha() const
{
    // One line with the counters; detail lines and the stop reason are added by texto.
    return QStringLiteral("%1 (%2 -> %3): %4 lidas, %5 importadas, %6 puladas, %7 rejeitadas, %8 cortadas")
        .arg(rotulo, arquivo, tabela)
        .arg(lidas)
        .arg(importadas)
        .arg(puladas)
        .arg(rejeitadas)
        .arg(cortadas);
}

// Looks into the details recursively; skipped rows alone never count as a warning.
bool Resumo::comAvisos() const
{
    if (rejeitadas > 0 || cortadas > 0)
        return true;
    for (const Resumo& d : detalhes)
        if (d.comAvisos())
            return true;
    return false;
}

QString Resumo::texto() const
{
    QString t = linha();
    for (const Resumo& d : detalhes)
        t += QStringLiteral("\n    ") + d.linha();
    if (parou)
        t += QStringLiteral("\n    PAROU: ") + parada;
    return t;
}

Motor::Motor(TDados& dados, const QString& pasta) : m_dados(dados), m_pasta(pasta) {}

// Both the main and the detail files are found through this.
QString Motor::localizaArquivo(const QString& pasta, const QString& nome)
{
    return TabelaParadox::localiza(pasta, nome);
}

// Checks the main file and each detail file, each with a ".MB" file of the same base name, e.g.
// "ACERTOS.DB" with "ACERTOS.MB". It returns the first refusal; empty means all passed.
QString Motor::confereArquivos(const QString& pasta, const Botao& botao)
{
    QStringList arquivos{botao.arquivo};
    for (const auto& d : botao.detalhes)
        arquivos << d.arquivo;
    for (const QString& arquivo : std::as_const(arquivos)) {
        const QString memos = QFileInfo(arquivo).completeBaseName() + QStringLiteral(".MB");
        for (const QString& nome : {arquivo, memos})
            if (QString recusa = TabelaParadox::recusaNaoComum(localizaArquivo(pasta, nome)); !recusa.isEmpty())
                return recusa;
    }
    return {};
}

QStringList Motor::tabelasDoBotao(const Botao& botao)
{
    // Detail tables come first, so the DELETE loop in importa empties them before the main table.
    QStringList tabelas = botao.detalhes.empty() ? QStringList() : tabelasEsvaziadasAcertos();
    tabelas << botao.tabela;
    return tabelas;
}

// Called only when the source has no rows. It allows going on when the destination is already
// empty or the confirmation callback accepts; a failed count also refuses.
QString Motor::recusaOrigemVazia(const Botao& botao, const QString& arquivo)
{
    QSqlQuery q(m_dados.Conexao());
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM ") + botao.tabela) || !q.next())
        return QStringLiteral("não foi possível contar %1: %2").arg(botao.tabela, ClientDataSet::textoErroSql(q.lastError()));
    const qint64 existentes = q.value(0).toLongLong();
    if (existentes == 0 || (confirmaOrigemVazia && confirmaOrigemVazia(botao, existentes)))
        return {};
    return QStringLiteral("%1 não tem linhas e %2 tem %3; a tabela não foi esvaziada "
                          "(para esvaziá-la assim mesmo: --substituir-vazias)")
        .arg(arquivo, botao.tabela)
        .arg(existentes);
}

std::vector<Resumo> Motor::importaTudo()
{
    std::vector<Resumo> todos;
    // Buttons run in botoes() order; the first summary with parou is still returned, and the rest
    // are not run.
    for (const Botao& b : botoes()) {
        todos.push_back(importa(b));
        if (todos.back().parou)
            break;
    }
    return todos;
}

// Returns the summary; on any stop, para records the reason, rolls back if the transaction is open
// and logs it.
Resumo Motor::importa(const Botao& botao)
{
    QElapsedTimer relogio;
    relogio.start();
    Resumo r;
    r.rotulo = botao.rotulo;
    r.arquivo = botao.arquivo;
    r.tabela = botao.tabela;
    QSqlDatabase db = m_dados.Conexao();
    // Tells para whether there is a transaction to roll back.
    bool emTransacao = false;
    // Qualquer parada desfaz a transação do botão: o destino fica como estava.
    auto para = [&](const QString& motivo) {
        r.parou = true;
        r.parada = motivo;
        if (emTransacao) {
            db.rollback();
            // The rollback undid all writes, so imported is zeroed; read and skipped counts stay.
            r.importadas = 0;
            r.parada += QStringLiteral(" (nada foi alterado em %1)").arg(tabelasDoBotao(botao).join(QStringLiteral(", ")));
        }
        r.milissegundos = relogio.elapsed();
        registra(r);
        return r;
    };

    const TabelaDef* def = definicaoTabela(botao.tabela);
    TabelaParadox origem;
    if (!def)
        return para(QStringLiteral("tabela %1 não declarada").arg(botao.tabela));
    if (!origem.abre(localizaArquivo(m_pasta, botao.arquivo)))
        return para(origem.erro());
    QVector<CampoResolvido> campos;
    QString erro;
    if (!resolve(origem, *def, botao.mapas, &campos, &erro))
        return para(erro);
    // -1 means no skip column.
    const int iPula = botao.pulaSeVazio.isEmpty() ? -1 : origem.indice(botao.pulaSeVazio);
    if (!botao.pulaSeVazio.isEmpty() && iPula < 0)
        return para(QStringLiteral("%1: o campo %2 não existe").arg(origem.nomeArquivo(), botao.pulaSeVazio));

    // Detalhes dos acertos: lidos e conferidos antes de esvaziar qualquer tabela.
    std::vector<FonteDetalhe> detalhes(botao.detalhes.size());
    // Every detail file is opened, resolved and fully read before the transaction, so a problem
    // here stops with nothing emptied.
    for (size_t d = 0; d < botao.detalhes.size(); ++d) {
        FonteDetalhe& f = detalhes[d];
        f.def = &botao.detalhes[d];
        f.tabela = std::make_unique<TabelaParadox>();
        f.resumo.rotulo = QStringLiteral("detalhe");
        f.resumo.arquivo = f.def->arquivo;
        f.resumo.tabela = f.def->tabela;
        const TabelaDef* defDet = definicaoTabela(f.def->tabela);
        if (!defDet)
            return para(QStringLiteral("tabela %1 não declarada").arg(f.def->tabela));
        if (!f.tabela->abre(localizaArquivo(m_pasta, f.def->arquivo)))
            return para(f.tabela->erro());
        // The key and ID_LCTO_ACERTO come first with no source. They pass resolve's column check,
        // and their values are supplied by contador and the settlement id, which is why
        // gravaDetalhes skips two entries.
        std::vector<Mapa> mapas{Mapa{defDet->chave, QString(), Regra::Copia},
                                Mapa{QStringLiteral("ID_LCTO_ACERTO"), QString(), Regra::Copia}};
        mapas.insert(mapas.end(), f.def->mapas.begin(), f.def->mapas.end());
        if (!resolve(*f.tabela, *defDet, mapas, &f.campos, &erro))
            return para(erro);
        const int iAcerto = f.tabela->indice(QStringLiteral("ACERTO"));
        if (iAcerto < 0)
            return para(QStringLiteral("%1: o campo ACERTO não existe").arg(f.tabela->nomeArquivo()));
        // VALOR for ValorPositivo, VALOR_FRETE otherwise; with Filtro::Todas the indices may be -1
        // and are never read.
        f.iValorFiltro = f.tabela->indice(f.def->filtro == Filtro::ValorPositivo ? QStringLiteral("VALOR")
                                                                                  : QStringLiteral("VALOR_FRETE"));
        f.iOrigemFiltro = f.tabela->indice(QStringLiteral("ORIGEM"));
        if (f.def->filtro != Filtro::Todas && (f.iValorFiltro < 0 || (f.def->filtro == Filtro::FreteComValorOuOrigem && f.iOrigemFiltro < 0)))
            return para(QStringLiteral("%1: campos do filtro ausentes").arg(f.tabela->nomeArquivo()));
        QVector<QVariant> linha;
        // n is the index into f.linhas; n + 1 is the line number shown in messages.
        while (f.tabela->proxima(&linha)) {
            const int n = int(f.linhas.size());
            f.linhas << linha;
            qint64 acerto = 0;
            if (numeroInteiro(linha[iAcerto], &acerto))
                f.porAcerto[acerto] << n;
            else
                f.semAcerto << n;
        }
        // A read error after the loop stops the import.
        if (!f.tabela->erro().isEmpty())
            return para(f.tabela->erro());
        f.resumo.lidas = int(f.linhas.size());
    }

    QSqlQuery q(db);
    // A source with no rows is checked before the transaction opens, so a refusal leaves the
    // destination untouched.
    if (origem.numeroLinhas() == 0) {
        const QString recusa = recusaOrigemVazia(botao, origem.nomeArquivo());
        if (!recusa.isEmpty())
            return para(recusa);
    }
    // Esvaziar e copiar numa transação só (todas as tabelas são InnoDB): uma
    // parada, a queda da conexão ou o servidor morto deixam o destino intacto.
    if (!db.transaction())
        return para(QStringLiteral("não foi possível abrir a transação: %1").arg(ClientDataSet::textoErroSql(db.lastError())));
    // From here on every stop rolls back the deletes as well.
    emTransacao = true;
    for (const QString& t : tabelasDoBotao(botao))
        if (!q.exec(QStringLiteral("DELETE FROM ") + t))
            return para(QStringLiteral("não foi possível esvaziar %1: %2").arg(t, ClientDataSet::textoErroSql(q.lastError())));

    Contexto ctx;
    ctx.hoje = QDate::currentDate();
    // Only main fields trigger the lookups; the contains check keeps the first row in ORDER BY
    // order.
    for (const CampoResolvido& c : campos) {
        if (c.regra == Regra::Produto && q.exec(QStringLiteral("SELECT CODIGO, ID_PRODUTO FROM produtos ORDER BY ID_PRODUTO")))
            while (q.next())
                if (!ctx.produtos.contains(q.value(0).toString()))
                    ctx.produtos.insert(q.value(0).toString(), q.value(1));
        if (c.regra == Regra::Placa2 && q.exec(QStringLiteral("SELECT PLACA1, PLACA2 FROM veiculos ORDER BY ID_VEICULO")))
            while (q.next())
                if (!ctx.placas.contains(q.value(0).toString()))
                    ctx.placas.insert(q.value(0).toString(), q.value(1));
    }

    QStringList colunas;
    // Sequencial and ProximoCodigo put the key first in both columns and values. Sequencial starts
    // at 1; ProximoCodigo starts where m_dados says, e.g. 501 gives 501, 502 and so on.
    const bool chaveCalculada = botao.chave != Chave::Origem;
    if (chaveCalculada)
        colunas << def->chave;
    for (const CampoResolvido& c : campos)
        colunas << c.destino->nome;
    int proximaChave = 1;
    if (botao.chave == Chave::ProximoCodigo) {
        try {
            // ErroBanco is turned into a stop instead of leaving importa.
            proximaChave = m_dados.ProximoCodigo(def->tabela.toUpper(), def->chave);
        } catch (const ErroBanco& e) {
            return para(e.mensagem);
        }
    }
    // One Gravador per table; each detail's columns start with its key and ID_LCTO_ACERTO.
    Gravador gravador(db, botao.tabela, colunas);
    for (FonteDetalhe& f : detalhes) {
        QStringList cols;
        for (const CampoResolvido& c : f.campos)
            cols << c.destino->nome;
        f.gravador = std::make_unique<Gravador>(db, f.def->tabela, cols);
    }
    // These positions in colunas are also positions in each row's valores, because both are built
    // from the same list; -1 disables the rule that uses them.
    const int iPagoConhecimento = colunas.indexOf(QStringLiteral("PAGO"));
    const int iValorPago = colunas.indexOf(QStringLiteral("VALOR_PAGO"));
    const int iTotal = colunas.indexOf(QStringLiteral("TOTAL_PRESTACAO"));
    const int iIdAcerto = colunas.indexOf(QStringLiteral("ID_LCTO_ACERTO"));
    // Settlements whose details are already written, so one settlement shared by several main rows
    // gets its details only once.
    QSet<qint64> acertosFeitos;
    QString fatal;

    // Detalhes dos acertos gravados no bloco: cada acerto leva os seus uma só vez.
    auto gravaDetalhes = [&](const QVector<int>& aceitas, const QHash<int, qint64>& idPorLinha) -> bool {
        // Only the main rows the server accepted are visited; their settlement id comes from
        // idPorLinha.
        for (int linhaOrigem : aceitas) {
            const qint64 id = idPorLinha.value(linhaOrigem);
            if (acertosFeitos.contains(id))
                continue;
            acertosFeitos.insert(id);
            for (FonteDetalhe& f : detalhes) {
                for (int n : f.porAcerto.value(id)) {
                    const QVector<QVariant>& linha = f.linhas[n];
                    if (!passaFiltro(f, linha)) {
                        ++f.resumo.puladas;
                        continue;
                    }
                    // Key and settlement id first, matching the two extra leading columns.
                    QVariantList valores{f.contador, id};
                    QStringList cortes;
                    Parada p;
                    // Skips those two leading entries, which have no source.
                    QVector<CampoResolvido> mapeados = f.campos.mid(2);
                    if (!montaLinha(mapeados, linha, ctx, &valores, &cortes, &p)) {
                        // A conversion failure in a detail stops the whole import, reported with
                        // the detail file and line.
                        fatal = textoParada(f.def->arquivo, n + 1, p);
                        return false;
                    }
                    for (const QString& c : cortes)
                        f.resumo.ocorrencias << QStringLiteral("%1, linha %2: %3 cortado").arg(f.def->arquivo).arg(n + 1).arg(c);
                    f.resumo.cortadas += int(cortes.size());
                    ++f.contador;
                    f.gravador->pendentes << Gravador::Pendente{valores, n + 1};
                    // A detail block is written as soon as it reaches linhasPorBloco; what remains
                    // is written after the loop.
                    if (f.gravador->pendentes.size() >= linhasPorBloco && !f.gravador->grava(&f.resumo, &fatal))
                        return false;
                }
            }
        }
        for (FonteDetalhe& f : detalhes)
            if (!f.gravador->grava(&f.resumo, &fatal))
                return false;
        return true;
    };

    // Source line to ID_LCTO_ACERTO for the current block only; it is cleared after each block.
    QHash<int, qint64> idPorLinha;
    // The main block is written first, so only main rows the server really accepted bring their
    // details.
    auto gravaBloco = [&]() -> bool {
        QVector<int> aceitas;
        // aceitas is asked for only when there are details to link.
        if (!gravador.grava(&r, &fatal, detalhes.empty() ? nullptr : &aceitas))
            return false;
        const bool ok = detalhes.empty() || gravaDetalhes(aceitas, idPorLinha);
        idPorLinha.clear();
        // Progress is reported after each block with the count read so far.
        if (progresso)
            progresso(botao, r.lidas, origem.numeroLinhas());
        return ok;
    };

    if (progresso)
        progresso(botao, 0, origem.numeroLinhas());
    QVector<QVariant> linha;
    int numeroLinha = 0;
    while (origem.proxima(&linha)) {
        ++numeroLinha;
        ++r.lidas;
        // A value of only spaces counts as empty; skipped rows use no key.
        if (iPula >= 0 && textoOrigem(linha[iPula]).trimmed().isEmpty()) {
            ++r.puladas;
            continue;
        }
        QVariantList valores;
        if (chaveCalculada)
            valores << proximaChave;
        QStringList cortes;
        Parada p;
        if (!montaLinha(campos, linha, ctx, &valores, &cortes, &p))
            return para(textoParada(origem.nomeArquivo(), numeroLinha, p));
        // The key advances once a row converts, even if the server later refuses it.
        ++proximaChave;
        for (const QString& c : cortes)
            r.ocorrencias << QStringLiteral("%1, linha %2: %3 cortado").arg(origem.nomeArquivo()).arg(numeroLinha).arg(c);
        r.cortadas += int(cortes.size());
        // The payment rule replaces VALOR_PAGO, using PAGO, VALOR_PAGO and TOTAL_PRESTACAO, and
        // needs all three columns.
        if (botao.conhecimento && iPagoConhecimento >= 0 && iValorPago >= 0 && iTotal >= 0)
            valores[iValorPago] = valorPagoConhecimento(valores[iPagoConhecimento], valores[iValorPago], valores[iTotal]);
        // A null id becomes 0 through toLongLong.
        if (iIdAcerto >= 0 && !detalhes.empty())
            idPorLinha.insert(numeroLinha, valores[iIdAcerto].toLongLong());
        gravador.pendentes << Gravador::Pendente{valores, numeroLinha};
        if (gravador.pendentes.size() >= linhasPorBloco && !gravaBloco())
            return para(fatal);
    }
    if (!origem.erro().isEmpty())
        return para(origem.erro());
    // Writes the last, partial block.
    if (!gravaBloco())
        return para(fatal);

    // Detalhes sem acerto importado: nenhum some em silêncio.
    for (FonteDetalhe& f : detalhes) {
        // A row that would fail the filter even with its settlement counts as skipped, not
        // rejected.
        auto orfa = [&](int n, const QString& motivo) {
            if (!passaFiltro(f, f.linhas[n])) {
                ++f.resumo.puladas; // não entraria nem com o acerto
                return;
            }
            ++f.resumo.rejeitadas;
            f.resumo.ocorrencias << QStringLiteral("%1, linha %2: %3").arg(f.def->arquivo).arg(n + 1).arg(motivo);
        };
        // Settlements never written, e.g. the main row was refused by the server or the number is
        // absent from the main file.
        for (auto it = f.porAcerto.cbegin(); it != f.porAcerto.cend(); ++it)
            if (!acertosFeitos.contains(it.key()))
                for (int n : it.value())
                    orfa(n, QStringLiteral("acerto %1 não importado").arg(it.key()));
        for (int n : f.semAcerto)
            orfa(n, QStringLiteral("sem número de acerto"));
        r.detalhes.push_back(f.resumo);
    }

    // A failed commit still has emTransacao set, so para rolls back.
    if (!db.commit())
        return para(QStringLiteral("o servidor não confirmou a cópia: %1").arg(ClientDataSet::textoErroSql(db.lastError())));
    emTransacao = false;
    // An open cached dataset for the table is refreshed so it shows the new rows.
    if (ClientDataSet* cd = m_dados.cd(def->nomeCurto); cd && cd->isOpen())
        cd->refresh();
    r.milissegundos = relogio.elapsed();
    registra(r);
    return r;
}

void Motor::registra(const Resumo& r)
{
    // Logging is skipped without a message when no file is set or it can't be opened.
    if (arquivoLog.isEmpty())
        return;
    QFile f(arquivoLog);
    if (!f.open(QIODevice::Append | QIODevice::Text))
        return;
    QTextStream s(&f);
    s.setEncoding(QStringConverter::Utf8);
    s << QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) << ' ' << r.texto() << '\n';
    for (const QString& o : r.ocorrencias)
        s << "    " << o << '\n';
    for (const Resumo& d : r.detalhes)
        for (const QString& o : d.ocorrencias)
            s << "    " << o << '\n';
}

}
