/*
 * Lists every numeric column that stores another registry's key and groups those uses by the table
 * that holds them, with Portuguese singular and plural labels for the message that refuses a
 * deletion. `referencias()` builds the full list once and keeps it for the life of the program.
 * `usosDaTabela` filters that list by the registry being deleted and groups the columns by holding
 * table, in order of first appearance. It then looks up each table's labels in `kNomes`, and a
 * table missing from `kNomes` is labelled with its own name.
 */
#include "schema/UsosChaves.h"

namespace {

// Label entry keyed by the raw table name, which must match `Referencia::tabela` exactly, case
// included.
struct NomeUso {
    const char* tabela;
    const char* singular;
    const char* plural;
};

// Como cada tabela que usa um cadastro é chamada na recusa da exclusão.
const NomeUso kNomes[] = {
    {"veiculos", "veículo", "veículos"},
    {"rotas", "rota", "rotas"},
    {"saldos_cartoes", "saldo de cartão", "saldos de cartões"},
    {"lancamentos", "viagem", "viagens"},
    {"conhecimentos", "conhecimento", "conhecimentos"},
    {"lcto_entradas", "entrada", "entradas"},
    {"lcto_acertos", "acerto", "acertos"},
    {"acertos_motorista", "acerto de motorista", "acertos de motorista"},
    {"lcto_financeiro", "lançamento financeiro", "lançamentos financeiros"},
    {"lcto_caixa", "movimento de caixa", "movimentos de caixa"},
    {"lcto_caixa_saldo", "saldo diário de caixa", "saldos diários de caixa"},
    {"lcto_tanque", "movimento de tanque", "movimentos de tanque"},
    {"lcto_tanque_saldo", "saldo diário de tanque", "saldos diários de tanque"},
};

// Table and column names are plain ASCII literals, so Latin-1 conversion is enough here, unlike
// the accented labels.
Referencia ref(const char* tabela, const char* coluna, const char* referida)
{
    return {QString::fromLatin1(tabela), QString::fromLatin1(coluna), QString::fromLatin1(referida)};
}

} // namespace

// The function-local static is built on the first call only. Callers get a reference that stays
// valid and unchanged afterwards.
const std::vector<Referencia>& referencias()
{
    // Só chaves numéricas; textos copiados (nome, placa, código do cliente
    // da viagem) não são chaves e não prendem o cadastro.
    static const std::vector<Referencia> r = {
        ref("veiculos", "ID_GRUPO", "grupos"),
        ref("veiculos", "ID_EMPRESA", "transportadores"),
        ref("veiculos", "ID_MOTORISTA", "motoristas"),
        ref("rotas", "ID_CLIENTE", "clientes"),
        ref("rotas", "ID_LOCAL", "clientes"),
        ref("rotas", "ID_CONSIGNATARIO", "clientes"),
        ref("rotas", "ID_TABELA", "tabelas"),
        ref("saldos_cartoes", "ID_MOTORISTA", "motoristas"),
        ref("lancamentos", "ID_VEICULO", "veiculos"),
        ref("lancamentos", "ID_PRODUTO", "produtos"),
        ref("lancamentos", "ID_ROTA", "rotas"),
        ref("lancamentos", "ID_MOTORISTA", "motoristas"),
        ref("lancamentos", "ID_TRANSPORTADOR", "transportadores"),
        ref("conhecimentos", "ID_MOTORISTA", "motoristas"),
        ref("conhecimentos", "ID_ROTA", "rotas"),
        ref("conhecimentos", "ID_REMETENTE", "grupos_clientes"),
        ref("conhecimentos", "ID_DESTINATARIO", "clientes"),
        ref("conhecimentos", "ID_TIPO_CARGA", "tipo_carga"),
        ref("lcto_entradas", "ID_GRUPO", "grupos_clientes"),
        ref("lcto_entradas", "ID_MOTORISTA", "motoristas"),
        ref("lcto_entradas", "ID_PLACA", "veiculos"),
        ref("lcto_entradas", "ID_REMETENTE", "clientes"),
        ref("lcto_entradas", "ID_DESTINATARIO", "clientes"),
        ref("lcto_entradas", "ID_TIPO_CARGA", "tipo_carga"),
        ref("lcto_acertos", "ID_CAVALO", "veiculos"),
        ref("lcto_acertos", "ID_CAMARA", "veiculos"),
        ref("lcto_acertos", "ID_MOTORISTA", "motoristas"),
        ref("lcto_acertos", "ID_TIPO_CARGA", "tipo_carga"),
        ref("acertos_motorista", "ID_TRANSPORTADOR", "transportadores"),
        ref("acertos_motorista", "ID_MOTORISTA", "motoristas"),
        ref("acertos_motorista", "ID_ACERTO", "acertos"),
        ref("lcto_financeiro", "ID_TRANSPORTADOR", "transportadores"),
        ref("lcto_financeiro", "ID_FINANCEIRO", "financeiro"),
        ref("lcto_caixa", "ID_CAIXA", "caixas"),
        ref("lcto_caixa", "ID_MOTORISTA", "motoristas"),
        ref("lcto_caixa_saldo", "ID_CAIXA", "caixas"),
        ref("lcto_tanque", "ID_TANQUE", "tanques"),
        ref("lcto_tanque", "ID_FORNECEDOR", "fornecedores"),
        ref("lcto_tanque_saldo", "ID_TANQUE", "tanques"),
    };
    return r;
}

std::vector<UsoChave> usosDaTabela(const QString& referida)
{
    // Stays empty when nothing references the registry, which means deletion is allowed.
    std::vector<UsoChave> usos;
    for (const Referencia& r : referencias()) {
        // The comparison ignores case, so "Motoristas" matches entries declared as "motoristas".
        if (r.referida.compare(referida, Qt::CaseInsensitive) != 0)
            continue;
        // A linear search is fine for the few holding tables. It keeps one entry per table,
        // positioned where that table first appears in `referencias()`.
        auto it = std::find_if(usos.begin(), usos.end(), [&](const UsoChave& u) { return u.tabela == r.tabela; });
        if (it == usos.end()) {
            // Both labels default to the table name until a `kNomes` entry overrides them.
            UsoChave u{r.tabela, {}, r.tabela, r.tabela};
            for (const NomeUso& n : kNomes)
                if (r.tabela == QLatin1String(n.tabela)) {
                    // The labels are decoded as UTF-8 because they contain accented characters.
                    u.singular = QString::fromUtf8(n.singular);
                    u.plural = QString::fromUtf8(n.plural);
                }
            usos.push_back(u);
            // `push_back` may reallocate, so the iterator is re-taken from the new last element
            // instead of reusing the old one.
            it = usos.end() - 1;
        }
        // For "veiculos" the result is lancamentos [ID_VEICULO], lcto_entradas [ID_PLACA] and
        // lcto_acertos [ID_CAVALO, ID_CAMARA].
        it->colunas << r.coluna;
    }
    return usos;
}
