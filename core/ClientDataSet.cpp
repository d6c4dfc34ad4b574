/*
 * Holds one table's rows in memory. open reads them into column storage, first through
 * LeituraRapida with the parameters embedded and otherwise through a prepared query. m_ordem maps
 * each visible row number to a physical row, and navigation moves m_atual through that order.
 * Edits live in m_buffer: append or edit starts it, setValue normalises each value, and post
 * validates, sends an INSERT or an UPDATE of only the changed columns, and copies the buffer into
 * storage only after the server accepts it. Each error is kept in m_ultimoErro and passed to the
 * instance's relator, or else to the global one.
 */
#include "core/ClientDataSet.h"
#include "core/Funcoes.h"
#include "core/LeituraRapida.h"

#include <QCollator>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <numeric>
#include <string_view>
#include <unordered_map>

namespace {
// Shared by every instance and empty until defineRelatorGlobal is called.
ClientDataSet::RelatorErro& relatorGlobal()
{
    static ClientDataSet::RelatorErro r;
    return r;
}

// Null and the empty string count as the same empty value. "0" and " " do not.
bool vazio(const QVariant& v)
{
    return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

// Igualdade de valores vindos do banco e digitados (tipos podem diferir).
bool iguais(const QVariant& a, const QVariant& b)
{
    // Two empty values are equal and an empty value never equals a filled one. Filled values must
    // match both as QVariants and as text.
    if (vazio(a) || vazio(b))
        return vazio(a) && vazio(b);
    return a == b && a.toString() == b.toString();
}

// Brazilian Portuguese collation that ignores case. It is built once and used for both sorting and
// exact text search, so the two agree.
const QCollator& colacao()
{
    static const QCollator c = [] {
        QCollator c(QLocale(QLocale::Portuguese, QLocale::Brazil));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return c;
}

bool soAscii(const char* p, int n)
{
    for (int i = 0; i < n; ++i)
        if (uchar(p[i]) >= 0x80)
            return false;
    return true;
}

// Returns −1, 0 or 1. Empty values sort before everything else, two strings compare by the
// collation, and other types use QVariant::compare. When that gives no order, it falls back to a
// case-insensitive comparison of the text.
int comparaValores(const QVariant& a, const QVariant& b)
{
    if (vazio(a) || vazio(b))
        return vazio(a) ? (vazio(b) ? 0 : -1) : 1;
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString) {
        const int r = colacao().compare(a.toString(), b.toString());
        return r < 0 ? -1 : (r > 0 ? 1 : 0);
    }
    const QPartialOrdering o = QVariant::compare(a, b);
    if (o == QPartialOrdering::Less)
        return -1;
    if (o == QPartialOrdering::Greater)
        return 1;
    if (o == QPartialOrdering::Equivalent)
        return 0;
    return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
}
}

// Starts with the table's default query and with columns defined but holding no rows. The
// objectName becomes "CD" followed by the short name.
ClientDataSet::ClientDataSet(const TabelaDef& def, const QString& nomeConexao, QObject* parent)
    : QObject(parent), m_def(&def), m_conexao(nomeConexao), m_sql(def.selecaoPadrao)
{
    m_colunas.define(&def);
    setObjectName(QStringLiteral("CD") + def.nomeCurto);
}

void ClientDataSet::defineRelatorGlobal(RelatorErro relator)
{
    relatorGlobal() = std::move(relator);
}

QString ClientDataSet::textoErroSql(const QSqlError& erro)
{
    // Conexão derrubada: a biblioteca cliente fala em "Lost connection" (2013) ou
    // "gone away" (2006) conforme o momento; para o usuário é a mesma queda.
    if (LeituraRapida::quedaDeConexao(erro))
        return QStringLiteral("SQL Error: MySQL server has gone away");
    QString texto = erro.databaseText().trimmed();
    if (texto.isEmpty())
        texto = erro.driverText().trimmed();
    return QStringLiteral("SQL Error: ") + texto;
}

void ClientDataSet::setCommandText(const QString& sql)
{
    // Closes the dataset and drops every parameter, so setParam must come after setCommandText,
    // never before.
    close();
    m_sql = sql;
    m_params.clear();
}

void ClientDataSet::setParam(const QString& nome, const QVariant& valor)
{
    // ":" is added when missing, and names match without regard to case. "data1" and ":DATA1" are
    // the same parameter, and the later value replaces the earlier one.
    const QString chave = nome.startsWith(QLatin1Char(':')) ? nome : QLatin1Char(':') + nome;
    for (auto& p : m_params)
        if (p.first.compare(chave, Qt::CaseInsensitive) == 0) {
            p.second = valor;
            return;
        }
    m_params.append({chave, valor});
}

void ClientDataSet::clearParams() { m_params.clear(); }

void ClientDataSet::restauraSelecaoPadrao() { setCommandText(m_def->selecaoPadrao); }

bool ClientDataSet::open()
{
    // Reads into fresh storage, so a failed open leaves the previous rows, position and state
    // untouched.
    ColunasDados linhas;
    linhas.define(m_def);
    if (!leLinhas(&linhas)) {
        reporta(m_ultimoErro);
        return false;
    }
    m_colunas = std::move(linhas);
    m_ordem.resize(m_colunas.linhas());
    std::iota(m_ordem.begin(), m_ordem.end(), 0);
    m_buffer.clear();
    m_linhaInsercao = -1;
    // The first row becomes current, or −1 when nothing came back.
    m_atual = m_ordem.isEmpty() ? -1 : 0;
    ajustaLimites();
    mudaEstado(Estado::Navegacao);
    emit linhasRecarregadas();
    emit posicaoMudou(m_atual);
    return true;
}

bool ClientDataSet::leLinhas(ColunasDados* linhas)
{
    const QSqlDatabase db = QSqlDatabase::database(m_conexao, false);
    QString sql = m_sql;
    // The fast reader is tried only when the parameters could be embedded in the text. If it
    // reports itself unavailable, the prepared query runs instead; any other error ends the read.
    if (LeituraRapida::embuteParametros(&sql, m_params)) {
        QSqlError erro;
        bool indisponivel = false;
        if (LeituraRapida::le(db, sql, *m_def, linhas, &erro, &indisponivel))
            return true;
        if (!indisponivel) {
            m_ultimoErro = textoErroSql(erro);
            return false;
        }
    }
    return leLinhasPreparadas(linhas);
}

bool ClientDataSet::leLinhasPreparadas(ColunasDados* linhas)
{
    QSqlQuery q(QSqlDatabase::database(m_conexao, false));
    q.setForwardOnly(true);
    bool ok = q.prepare(m_sql);
    if (ok) {
        // Parâmetros nomeados: o driver casa pelo nome sem distinção de caixa.
        for (const auto& p : m_params)
            q.bindValue(p.first, p.second);
        ok = q.exec();
    }
    if (!ok) {
        m_ultimoErro = textoErroSql(q.lastError());
        return false;
    }
    const QSqlRecord rec = q.record();
    // Result columns unknown to the definition map to −1 and are skipped.
    QVector<int> mapa(rec.count());
    for (int i = 0; i < rec.count(); ++i)
        mapa[i] = m_def->indice(rec.fieldName(i));
    linhas->limpa();
    while (q.next()) {
        const int l = linhas->acrescenta();
        for (int i = 0; i < mapa.size(); ++i)
            if (mapa[i] >= 0)
                linhas->defineValor(l, mapa[i], q.value(i));
    }
    return true;
}

void ClientDataSet::close()
{
    // Does nothing if already closed, so no signal fires twice.
    if (m_estado == Estado::Fechado)
        return;
    m_colunas.limpa();
    m_ordem.clear();
    m_buffer.clear();
    m_atual = -1;
    m_linhaInsercao = -1;
    ajustaLimites();
    mudaEstado(Estado::Fechado);
    emit linhasRecarregadas();
}

bool ClientDataSet::refresh()
{
    // The row is found again by key. If that key is gone, the position is kept but clamped: being
    // on row 7 when only 5 rows remain leaves row 4 current.
    const QVariant chaveAtual = m_atual >= 0 ? value(m_def->chave) : QVariant();
    const int linhaAtual = m_atual;
    if (!open())
        return false;
    if (chaveAtual.isValid() && !locate(m_def->chave, chaveAtual) && !isEmpty())
        setRecNo(std::min(linhaAtual, recordCount() - 1));
    return true;
}

void ClientDataSet::ordenaLocal(const QStringList& colunas)
{
    QVector<QPair<int, bool>> criterios;
    // A leading "-" means descending, as in "-DATA". Unknown names are ignored. Nothing happens
    // when no name is valid or while an edit is pending.
    for (QString c : colunas) {
        const bool desc = c.startsWith(QLatin1Char('-'));
        if (desc)
            c.remove(0, 1);
        const int i = m_def->indice(c.trimmed());
        if (i >= 0)
            criterios.append({i, desc});
    }
    if (criterios.isEmpty() || emEdicao())
        return;
    const QVariant chaveAtual = m_atual >= 0 ? value(m_def->chave) : QVariant();
    ordenaPorCriterios(criterios);
    emit linhasRecarregadas();
    // The same record stays current when its key is still found. Otherwise the first row becomes
    // current.
    if (!chaveAtual.isValid() || !locate(m_def->chave, chaveAtual))
        first();
}

// Posição de cada linha física de uma coluna de texto na ordem da colação:
// cada texto distinto é comparado uma vez só (nomes se repetem muito) e as
// linhas passam a comparar inteiros. Vazio e nulo ficam juntos na posição 0.
std::vector<int> ClientDataSet::posicoesDeTexto(int coluna) const
{
    // Example: the texts "B", "a", "" and "A" give positions 2, 1, 0 and 1, because "a" and "A"
    // are equal under the collation and the empty text stays at 0. The string_views point into
    // m_colunas, so the storage must not change during the call.
    const int linhas = m_colunas.linhas();
    std::vector<int> posicao(size_t(linhas), 0);
    std::unordered_map<std::string_view, int> indiceDistinto;
    std::vector<std::string_view> distintos;
    std::vector<int> distintoDaLinha(size_t(linhas), -1);
    for (int f = 0; f < linhas; ++f) {
        int n = 0;
        const char* p = m_colunas.bytesTexto(f, coluna, &n);
        if (n == 0)
            continue;
        const std::string_view v(p, size_t(n));
        const auto [it, novo] = indiceDistinto.try_emplace(v, int(distintos.size()));
        if (novo)
            distintos.push_back(v);
        distintoDaLinha[size_t(f)] = it->second;
    }
    QVector<QString> textos(int(distintos.size()));
    for (size_t d = 0; d < distintos.size(); ++d)
        textos[int(d)] = QString::fromUtf8(distintos[d].data(), qsizetype(distintos[d].size()));
    std::vector<int> ordem(distintos.size());
    std::iota(ordem.begin(), ordem.end(), 0);
    std::sort(ordem.begin(), ordem.end(), [&](int a, int b) { return colacao().compare(textos[a], textos[b]) < 0; });
    std::vector<int> posicaoDistinto(distintos.size());
    int atual = 0;
    for (size_t k = 0; k < ordem.size(); ++k) {
        // Ranks start at 1 and go up only when the collation sees a different text, so equal texts
        // share a rank and 0 stays free for empty cells.
        if (k == 0 || colacao().compare(textos[ordem[k - 1]], textos[ordem[k]]) != 0)
            ++atual;
        posicaoDistinto[size_t(ordem[k])] = atual;
    }
    for (int f = 0; f < linhas; ++f)
        if (distintoDaLinha[size_t(f)] >= 0)
            posicao[size_t(f)] = posicaoDistinto[size_t(distintoDaLinha[size_t(f)])];
    return posicao;
}

// Ordena a permutação; textos pela posição na colação, os demais tipos pelo
// valor guardado.
void ClientDataSet::ordenaPorCriterios(const QVector<QPair<int, bool>>& criterios)
{
    std::vector<std::vector<int>> posicoes(size_t(criterios.size()));
    for (int k = 0; k < criterios.size(); ++k)
        if (m_colunas.ehTexto(criterios[k].first))
            posicoes[size_t(k)] = posicoesDeTexto(criterios[k].first);
    // The sort is stable, so rows equal on every criterion keep their previous relative order.
    // Each criterion is tried in turn and the first one that differs decides; a "-" criterion
    // reverses the result.
    std::stable_sort(m_ordem.begin(), m_ordem.end(), [&](int a, int b) {
        for (int k = 0; k < criterios.size(); ++k) {
            const std::vector<int>& p = posicoes[size_t(k)];
            const int r = p.empty() ? m_colunas.comparaGuardados(a, b, criterios[k].first)
                                    : (p[size_t(a)] < p[size_t(b)] ? -1 : (p[size_t(b)] < p[size_t(a)] ? 1 : 0));
            if (r != 0)
                return criterios[k].second ? r > 0 : r < 0;
        }
        return false;
    });
}

bool ClientDataSet::locate(const QString& coluna, const QVariant& valor, bool parcial, bool ignoraCaixa)
{
    const int i = m_def->indice(coluna);
    if (i < 0 || isEmpty())
        return false;
    // Text columns take the byte-level path when the search is partial or ignores case, or when
    // the value is a string. Everything else compares stored values row by row.
    const bool textoContraTexto = m_colunas.ehTexto(i) && (parcial || ignoraCaixa || valor.typeId() == QMetaType::QString);
    int achada = -1;
    if (textoContraTexto) {
        achada = localizaTexto(i, valor.toString(), parcial, ignoraCaixa);
    } else {
        const Qt::CaseSensitivity cs = ignoraCaixa ? Qt::CaseInsensitive : Qt::CaseSensitive;
        const QString procurado = valor.toString();
        for (int r = 0; r < recordCount() && achada < 0; ++r) {
            const QVariant v = guardado(r, i);
            const bool achou = parcial ? v.toString().startsWith(procurado, cs)
                                       : (ignoraCaixa ? v.toString().compare(procurado, cs) == 0
                                                      : comparaValores(v, valor) == 0 && !vazio(v));
            if (achou)
                achada = r;
        }
    }
    // The found row becomes current only through setRecNo, which refuses while an edit is pending,
    // so locate returns false then.
    return achada >= 0 && setRecNo(achada);
}

// Localização numa coluna de texto sem montar QVariant: comparação direta dos
// bytes quando os dois lados são ASCII, senão pelo QString (colação na busca
// exata, como na ordenação).
int ClientDataSet::localizaTexto(int indice, const QString& procurado, bool parcial, bool ignoraCaixa) const
{
    // Rows are visited in visible order through m_ordem, and the visible index is returned.
    const QByteArray alvo = procurado.toUtf8();
    const bool alvoAscii = soAscii(alvo.constData(), int(alvo.size()));
    const Qt::CaseSensitivity cs = ignoraCaixa ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const bool exataPorColacao = !parcial && !ignoraCaixa;
    // An exact search for empty text finds nothing, and in exact mode null cells are skipped.
    if (exataPorColacao && procurado.isEmpty())
        return -1;
    for (int r = 0; r < recordCount(); ++r) {
        int n = 0;
        const char* p = m_colunas.bytesTexto(m_ordem[r], indice, &n);
        if (!p && exataPorColacao)
            continue;
        const QByteArrayView celula(p ? p : "", n);
        if (alvoAscii && soAscii(celula.data(), n)) {
            // Exact ASCII comparison ignores case to match the collation. For example, "abc" finds
            // "ABC" on both the byte path and the QString path.
            const Qt::CaseSensitivity csBytes = exataPorColacao ? Qt::CaseInsensitive : cs;
            const bool achou = parcial ? n >= alvo.size() && celula.first(alvo.size()).compare(alvo, csBytes) == 0
                                       : celula.compare(alvo, csBytes) == 0;
            if (achou)
                return r;
            continue;
        }
        const QString v = QString::fromUtf8(celula);
        const bool achou = parcial ? v.startsWith(procurado, cs)
                                   : (ignoraCaixa ? v.compare(procurado, cs) == 0 : colacao().compare(v, procurado) == 0);
        if (achou)
            return r;
    }
    return -1;
}

// Returns the other column from the first visible row whose search column compares equal. An empty
// search value or an unknown column returns null. Because it reads through valueAt, the pending
// edit of the current row counts.
QVariant ClientDataSet::procura(const QString& colunaBusca, const QVariant& valor, const QString& colunaRetorno) const
{
    const int i = m_def->indice(colunaBusca), r = m_def->indice(colunaRetorno);
    if (i < 0 || r < 0 || vazio(valor))
        return {};
    for (int linha = 0; linha < recordCount(); ++linha)
        if (comparaValores(valueAt(linha, i), valor) == 0)
            return valueAt(linha, r);
    return {};
}

bool ClientDataSet::setRecNo(int linha)
{
    // Refuses while an edit is pending or when the row is out of range. It clears both bof and
    // eof.
    if (emEdicao() || linha < 0 || linha >= recordCount())
        return false;
    m_atual = linha;
    m_bof = m_eof = false;
    emit posicaoMudou(m_atual);
    return true;
}

void ClientDataSet::first()
{
    if (!isEmpty())
        setRecNo(0);
    // bof is set after setRecNo cleared it, so it is true right after first. eof is true only when
    // there are no rows.
    m_bof = true;
    m_eof = isEmpty();
}

void ClientDataSet::last()
{
    if (!isEmpty())
        setRecNo(recordCount() - 1);
    m_eof = true;
    m_bof = isEmpty();
}

void ClientDataSet::next()
{
    // At the last row, only eof is set and the position stays, so a loop that runs while eof is
    // false stops after the last row.
    if (m_atual + 1 < recordCount())
        setRecNo(m_atual + 1);
    else
        m_eof = true;
}

void ClientDataSet::prior()
{
    if (m_atual > 0)
        setRecNo(m_atual - 1);
    else
        m_bof = true;
}

void ClientDataSet::ajustaLimites()
{
    // Both flags are true when there are no rows and false otherwise.
    m_bof = m_eof = isEmpty();
}

void ClientDataSet::mudaEstado(Estado e)
{
    if (m_estado == e)
        return;
    m_estado = e;
    emit estadoMudou(e);
}

void ClientDataSet::append()
{
    if (!isOpen())
        return;
    // A pending edit or insertion is cancelled first, and its typed values are lost.
    if (emEdicao())
        cancel();
    // The buffer gets one null per field. A physical row is added to storage right away and placed
    // at the end of the visible order.
    m_buffer = Linha(int(m_def->campos.size()));
    m_ordem.append(m_colunas.acrescenta());
    m_linhaInsercao = recordCount() - 1;
    m_atual = m_linhaInsercao;
    m_bof = m_eof = false;
    emit linhaInserida(m_atual);
    mudaEstado(Estado::Insercao);
    emit posicaoMudou(m_atual);
}

void ClientDataSet::edit()
{
    // Works only from navigation with a current row. The stored row is copied into the buffer.
    if (m_estado != Estado::Navegacao || m_atual < 0)
        return;
    m_buffer = linhaGuardada(m_atual);
    mudaEstado(Estado::Edicao);
}

void ClientDataSet::cancel()
{
    if (!emEdicao())
        return;
    // Takes the inserted row out of the visible order. Current becomes the same index or the new
    // last row: inserting at row 10 of 11 and cancelling leaves row 9 current.
    if (m_estado == Estado::Insercao) {
        const int r = m_linhaInsercao;
        m_ordem.remove(r);
        m_linhaInsercao = -1;
        m_atual = std::min(r, recordCount() - 1);
        emit linhaRemovida(r);
    } else {
        emit linhaAlterada(m_atual);
    }
    m_buffer.clear();
    ajustaLimites();
    if (m_atual >= 0)
        m_bof = m_eof = false;
    mudaEstado(Estado::Navegacao);
    emit posicaoMudou(m_atual);
}

QVariant ClientDataSet::value(const QString& coluna) const
{
    const int i = m_def->indice(coluna);
    if (i < 0)
        return {};
    // While editing, the buffer is read, so unsaved values are already visible to callers.
    if (emEdicao())
        return m_buffer.value(i);
    return valueAt(m_atual, i);
}

void ClientDataSet::setValue(const QString& coluna, const QVariant& valor)
{
    const int i = m_def->indice(coluna);
    if (i < 0)
        return;
    // From navigation, the first setValue starts an edit. On a closed dataset, or with no current
    // row, the value is dropped silently.
    if (m_estado == Estado::Navegacao)
        edit();
    if (!emEdicao())
        return;
    m_buffer[i] = normaliza(i, valor);
    emit linhaAlterada(m_atual);
}

QVariant ClientDataSet::valueAt(int linha, const QString& coluna) const
{
    return valueAt(linha, m_def->indice(coluna));
}

QVariant ClientDataSet::valueAt(int linha, int indiceCampo) const
{
    if (linha < 0 || linha >= recordCount() || indiceCampo < 0 || indiceCampo >= m_colunas.colunas())
        return {};
    if (emEdicao() && linha == m_atual)
        return m_buffer.value(indiceCampo);
    return guardado(linha, indiceCampo);
}

QString ClientDataSet::textoExibicao(int linha, int indiceCampo) const
{
    if (indiceCampo < 0)
        return {};
    return formataCampo(m_def->campos[size_t(indiceCampo)], valueAt(linha, indiceCampo));
}

QVariant ClientDataSet::normaliza(int indice, const QVariant& valor) const
{
    const CampoDef& c = m_def->campos[size_t(indice)];
    if (valor.isNull())
        return {};
    const bool texto = valor.typeId() == QMetaType::QString;
    const QString s = valor.toString();
    // For Inteiro, "  42 " becomes 42 and blank becomes null. For Real, text goes through leNumero
    // and unreadable text becomes null. For Data, a valid date is kept; text that leData reads but
    // that gives no date becomes null; unreadable text is kept so validaMascaras can reject it.
    // For masked text, blank text or the mask's blank form becomes null.
    switch (c.tipo) {
    case TipoCampo::Inteiro:
    case TipoCampo::Inteiro64:
        if (texto && s.trimmed().isEmpty())
            return {};
        return texto ? QVariant(s.trimmed().toLongLong()) : valor;
    case TipoCampo::Real:
        if (texto) {
            bool ok = false;
            const double d = leNumero(s, &ok);
            return ok ? QVariant(d) : QVariant();
        }
        return valor.toDouble();
    case TipoCampo::Data:
        if (texto) {
            bool ok = false;
            const QDate d = leData(s, &ok);
            return d.isValid() ? QVariant(d) : (ok ? QVariant() : valor);
        }
        return valor;
    case TipoCampo::Texto:
    case TipoCampo::Caractere:
    case TipoCampo::Memo:
        if (!c.mascara.isEmpty() && (s.trimmed().isEmpty() || s == mascaraEmBranco(c.mascara)))
            return {};
        return s;
    default:
        return valor;
    }
}

bool ClientDataSet::validaMascaras()
{
    for (size_t i = 0; i < m_def->campos.size(); ++i) {
        const CampoDef& c = m_def->campos[i];
        const QVariant& v = m_buffer[int(i)];
        // Na alteração só se confere o que mudou: linhas antigas (importadas)
        // com valores fora da máscara continuam editáveis nos outros campos.
        if (m_estado == Estado::Edicao && iguais(guardado(m_atual, int(i)), v))
            continue;
        // Only a required field may not be empty, and the first failing field stops the check with
        // its label in the message.
        if (vazio(v)) {
            if (!c.obrigatorio)
                continue;
            m_ultimoErro = QStringLiteral("O campo \"%1\" deve ser preenchido!").arg(c.rotulo.isEmpty() ? c.nome : c.rotulo);
            reporta(m_ultimoErro);
            return false;
        }
        bool ok = true;
        if (c.tipo == TipoCampo::Data)
            ok = v.typeId() == QMetaType::QDate ? v.toDate().isValid() : (leData(v.toString(), &ok), ok);
        else if (!c.mascara.isEmpty())
            ok = textoAtendeMascara(v.toString(), c.mascara);
        if (!ok) {
            m_ultimoErro = QStringLiteral("Valor inválido para o campo %1: \"%2\"")
                               .arg(c.rotulo.isEmpty() ? c.nome : c.rotulo, v.toString());
            reporta(m_ultimoErro);
            return false;
        }
    }
    return true;
}

bool ClientDataSet::post()
{
    // Outside an edit, post succeeds only in navigation, so it returns false on a closed dataset.
    if (!emEdicao())
        return m_estado == Estado::Navegacao;
    // antesPost can veto the save before any validation or SQL runs.
    if (antesPost && !antesPost(*this))
        return false;
    if (!validaMascaras())
        return false;
    const bool insercao = m_estado == Estado::Insercao;
    const bool ok = insercao ? gravaInsercao(m_buffer) : gravaAlteracao(linhaGuardada(m_atual), m_buffer);
    if (!ok)
        return false; // continua em edição: nada do que foi digitado se perde
    // The buffer goes to the physical row behind the current visible row.
    m_colunas.defineLinha(m_ordem[m_atual], m_buffer);
    m_buffer.clear();
    m_linhaInsercao = -1;
    mudaEstado(Estado::Navegacao);
    emit linhaAlterada(m_atual);
    // depoisPost runs after the state is back to navigation, so it can start a new edit or move
    // the position.
    if (depoisPost)
        depoisPost(*this);
    return true;
}

bool ClientDataSet::remove()
{
    if (m_atual < 0)
        return false;
    // A row that was never saved is just cancelled, with no SQL.
    if (m_estado == Estado::Insercao) {
        cancel();
        return true;
    }
    if (m_estado == Estado::Edicao)
        cancel();
    // The key is read from the stored row after any edit is cancelled, so the DELETE targets the
    // row as the server knows it.
    const QVariant chave = guardado(m_atual, m_def->indice(m_def->chave));
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(m_def->tabela, m_def->chave);
    if (!executa(sql, {chave}))
        return false;
    const int r = m_atual;
    m_ordem.remove(r);
    m_atual = std::min(r, recordCount() - 1);
    ajustaLimites();
    if (m_atual >= 0)
        m_bof = m_eof = false;
    emit linhaRemovida(r);
    emit posicaoMudou(m_atual);
    if (depoisExclusao)
        depoisExclusao(*this);
    return true;
}

bool ClientDataSet::gravaInsercao(const Linha& linha)
{
    QStringList colunas, marcas;
    QVariantList valores;
    for (size_t i = 0; i < m_def->campos.size(); ++i) {
        // Empty fields are left out of the column list, so the server supplies its own defaults
        // for them.
        if (vazio(linha[int(i)]))
            continue;
        colunas << m_def->campos[i].nome;
        marcas << QStringLiteral("?");
        valores << linha[int(i)];
    }
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(m_def->tabela, colunas.join(QLatin1Char(',')), marcas.join(QLatin1Char(',')));
    return executa(sql, valores);
}

bool ClientDataSet::gravaAlteracao(const Linha& antiga, const Linha& nova)
{
    QStringList atribuicoes;
    QVariantList valores;
    for (size_t i = 0; i < m_def->campos.size(); ++i) {
        // Only changed columns are sent, and a field that was cleared becomes NULL. The WHERE
        // clause uses the old key, so changing the key itself works. When nothing changed, it
        // returns true without any SQL.
        if (iguais(antiga[int(i)], nova[int(i)]))
            continue;
        atribuicoes << m_def->campos[i].nome + QStringLiteral(" = ?");
        valores << (vazio(nova[int(i)]) ? QVariant() : nova[int(i)]);
    }
    if (atribuicoes.isEmpty())
        return true;
    valores << antiga[m_def->indice(m_def->chave)];
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                            .arg(m_def->tabela, atribuicoes.join(QLatin1Char(',')), m_def->chave);
    return executa(sql, valores);
}

bool ClientDataSet::executa(const QString& sql, const QVariantList& valores)
{
    QSqlQuery q(QSqlDatabase::database(m_conexao, false));
    bool ok = q.prepare(sql);
    if (ok) {
        // Values are bound by position, in the order of the ? marks the callers built.
        for (int i = 0; i < valores.size(); ++i)
            q.bindValue(i, valores[i]);
        ok = q.exec();
    }
    if (ok && q.numRowsAffected() == 0 && !sql.startsWith(QLatin1String("INSERT"))) {
        // A linha sumiu do servidor (outro usuário a excluiu ou mudou a chave).
        m_ultimoErro = QStringLiteral("Registro não encontrado no servidor. Atualize a lista e tente novamente.");
        reporta(m_ultimoErro);
        return false;
    }
    if (!ok) {
        m_ultimoErro = textoErroSql(q.lastError());
        reporta(m_ultimoErro);
    }
    return ok;
}

void ClientDataSet::reporta(const QString& mensagem)
{
    // The instance's relator takes priority, and the global one is used only when the instance has
    // none. With neither, the message is still kept in m_ultimoErro.
    if (relatorErro)
        relatorErro(mensagem);
    else if (relatorGlobal())
        relatorGlobal()(mensagem);
}
