/*
 * Builds the user and permission access objects over the shared named connection and keeps a
 * user's permission rows in step with the entry catalog. Each lookup or insert of a permission
 * first reopens CDPermissao filtered to one user, so its rows hold only that user's entries. New
 * identifiers come from the main data module's ProximoCodigo. QPermissaoUser is a separate
 * read-only set for the logged-in user, so editing another user's permissions through CDPermissao
 * leaves it untouched. One instance is published through Dados2().
 */
#include "core/DadosTabelas2.h"
#include "core/Catalogo.h"
#include "core/DadosTabelas.h"

#include <QSqlQuery>

namespace {
TDados2* g_dados2 = nullptr;
}

TDados2* Dados2() { return g_dados2; }
void defineDados2(TDados2* dados2) { g_dados2 = dados2; }

TDados2::TDados2(TDados& dados, QObject* parent) : QObject(parent), m_dados(dados)
{
    setObjectName(QStringLiteral("Dados2"));
    CDUsuario = novoObjeto("usuarios", "CDUsuario");
    CDUsuario->setCommandText(QStringLiteral("select * from usuarios"));
    CDPermissao = novoObjeto("permissoes", "CDPermissao");
    CDPermissao->setCommandText(QStringLiteral("select * from permissoes"));
    QPermissaoUser = novoObjeto("permissoes", "QPermissaoUser");
    // The first instance becomes the global one and a later one does not replace it; the
    // destructor clears the global only when it is this instance.
    if (!g_dados2)
        g_dados2 = this;
}

TDados2::~TDados2()
{
    if (g_dados2 == this)
        g_dados2 = nullptr;
}

ClientDataSet* TDados2::novoObjeto(const char* tabela, const char* nome)
{
    // The table name must exist in the catalog definitions. The object is bound by connection
    // name, so it uses whatever TDados opened under that name.
    const TabelaDef* def = definicaoTabela(QLatin1String(tabela));
    Q_ASSERT(def);
    auto* cd = new ClientDataSet(*def, QLatin1String(TDados::NomeConexao), this);
    cd->setObjectName(QLatin1String(nome));
    return cd;
}

QString TDados2::selecaoPermissoes(int idUsuarioAlvo)
{
    return QStringLiteral("select * from permissoes where id_usuario=") + QString::number(idUsuarioAlvo);
}

bool TDados2::Permissao(const QString& entrada)
{
    // The target user is the current row of CDUsuario, so callers must position that set first.
    return Permissao(entrada, CDUsuario->value(QStringLiteral("id_usuario")).toInt());
}

bool TDados2::Permissao(const QString& entrada, int idUsuarioAlvo)
{
    return garantePermissao(entrada, idUsuarioAlvo) == Criacao::Criada;
}

TDados2::Criacao TDados2::garantePermissao(const QString& entrada, int idUsuarioAlvo, bool concedeRestritos)
{
    // Reopens with this user's filter on every call, discarding any previous selection in
    // CDPermissao.
    CDPermissao->close();
    CDPermissao->setCommandText(selecaoPermissoes(idUsuarioAlvo));
    if (!CDPermissao->open()) {
        CDPermissao->reporta(CDPermissao->ultimoErro());
        return Criacao::Falhou;
    }
    // Linear scan on the exact text of cadastro. A match writes nothing and returns Existente.
    for (int i = 0; i < CDPermissao->recordCount(); ++i)
        if (CDPermissao->valueAt(i, QStringLiteral("cadastro")).toString() == entrada)
            return Criacao::Existente;
    int id = 0;
    try {
        // The identifier is the table's maximum plus one, read just before the append.
        id = m_dados.ProximoCodigo(QStringLiteral("PERMISSOES"), QStringLiteral("ID_PERMISSAO"));
    } catch (const ErroBanco& e) {
        CDPermissao->reporta(e.mensagem);
        return Criacao::Falhou;
    }
    CDPermissao->append();
    CDPermissao->setValue(QStringLiteral("id_permissao"), id);
    CDPermissao->setValue(QStringLiteral("id_usuario"), idUsuarioAlvo);
    CDPermissao->setValue(QStringLiteral("cadastro"), entrada);
    // For example, a restricted entry with concedeRestritos false gets "N" in both acesso and
    // modificacao; every other new entry gets "S" in both.
    const QString concedido = direitoRestrito(entrada) && !concedeRestritos ? QStringLiteral("N") : QStringLiteral("S");
    CDPermissao->setValue(QStringLiteral("acesso"), concedido);
    CDPermissao->setValue(QStringLiteral("modificacao"), concedido);
    if (!CDPermissao->post()) {
        // Cancel drops the pending appended row so the set is not left in insert state.
        CDPermissao->cancel();
        return Criacao::Falhou;
    }
    return Criacao::Criada;
}

bool TDados2::CriaPermissoes(bool concedeRestritos)
{
    return garantePermissoes(catalogoPermissoes(), CDUsuario->value(QStringLiteral("id_usuario")).toInt(),
                             concedeRestritos);
}

bool TDados2::garantePermissoes(const QStringList& entradas, int idUsuarioAlvo, bool concedeRestritos)
{
    // Existing entries count as success. The first failure stops the loop, and entries already
    // created stay in place.
    for (const QString& entrada : entradas)
        if (garantePermissao(entrada, idUsuarioAlvo, concedeRestritos) == Criacao::Falhou)
            return false;
    return true;
}

bool TDados2::carregaPermissoesUsuario(int idUsuarioLogado)
{
    QPermissaoUser->close();
    QPermissaoUser->setCommandText(selecaoPermissoes(idUsuarioLogado));
    if (!QPermissaoUser->open()) {
        QPermissaoUser->reporta(QPermissaoUser->ultimoErro());
        return false;
    }
    return true;
}

bool TDados2::senhaCabe(const QString& guardada, bool reportar)
{
    QSqlQuery q = m_dados.QManut();
    // Reads the declared width of the password column from the current database's metadata.
    if (!q.exec(QStringLiteral("SELECT CHARACTER_MAXIMUM_LENGTH FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = "
                               "DATABASE() AND TABLE_NAME = 'usuarios' AND COLUMN_NAME = 'senha'"))
        || !q.next())
        return true; // sem como saber: o servidor decide na gravação
    // The width is compared with the QString length. For example, a 60-character stored value fits
    // a column of 60 or more.
    if (q.value(0).toLongLong() >= guardada.size())
        return true;
    if (reportar)
        CDUsuario->reporta(QStringLiteral("A coluna senha da tabela usuarios é estreita demais para guardar a senha "
                                          "protegida. Atualize o banco de dados."));
    return false;
}
