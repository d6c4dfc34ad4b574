/*
 * Keeps the current modification right and the logged-in flag in file globals. Permission
 * questions are answered by scanning QPermissaoUser of Dados2() for the row whose cadastro equals
 * the entry. verifica is the only lookup that changes the current right.
 */
#include "core/Permissoes.h"
#include "core/DadosTabelas2.h"

namespace {
QString g_modificacao;
bool g_logado = false;

// Linha da entrada no conjunto do usuário logado; -1 quando ausente.
int linhaDaEntrada(const QString& entrada)
{
    const TDados2* d2 = Dados2();
    // No Dados2, or a closed set, behaves as an absent entry, so every check then refuses.
    if (!d2 || !d2->QPermissaoUser->isOpen())
        return -1;
    const ClientDataSet* conjunto = d2->QPermissaoUser;
    for (int i = 0; i < conjunto->recordCount(); ++i)
        if (conjunto->valueAt(i, QStringLiteral("cadastro")).toString() == entrada)
            return i;
    return -1;
}
}

namespace Permissoes {

bool verifica(const QString& entrada)
{
    const int linha = linhaDaEntrada(entrada);
    if (linha < 0)
        return false;
    const ClientDataSet* conjunto = Dados2()->QPermissaoUser;
    if (conjunto->valueAt(linha, QStringLiteral("acesso")).toString() != QLatin1String("S"))
        return false;
    // Written only after access is confirmed, so a refused check leaves the previous right in
    // force.
    g_modificacao = conjunto->valueAt(linha, QStringLiteral("modificacao")).toString();
    return true;
}

bool temAcesso(const QString& entrada)
{
    const int linha = linhaDaEntrada(entrada);
    return linha >= 0 && Dados2()->QPermissaoUser->valueAt(linha, QStringLiteral("acesso")).toString() == QLatin1String("S");
}

QString modificacaoAtual() { return g_modificacao; }
void defineModificacaoAtual(const QString& modificacao) { g_modificacao = modificacao; }

QString modificacaoDe(const QString& entrada)
{
    const int linha = linhaDaEntrada(entrada);
    return linha < 0 ? QString() : Dados2()->QPermissaoUser->valueAt(linha, QStringLiteral("modificacao")).toString();
}

bool usuarioLogado() { return g_logado; }
void defineUsuarioLogado(bool logado) { g_logado = logado; }

}
