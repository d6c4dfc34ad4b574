#include "core/Login.h"
#include "core/Catalogo.h"
#include "core/DadosTabelas.h"
#include "core/DadosTabelas2.h"
#include "core/GravacaoConjunta.h"
#include "core/Permissoes.h"
#include "core/SessaoAuditada.h"
#include "core/Senhas.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>

namespace {
const QString kId = QStringLiteral("id_usuario");
const QString kNome = QStringLiteral("nome");
const QString kSenha = QStringLiteral("senha");

bool abreUsuarios(TDados2& d2)
{
    if (d2.CDUsuario->isOpen() || d2.CDUsuario->open())
        return true;
    d2.CDUsuario->reporta(d2.CDUsuario->ultimoErro());
    return false;
}

// A sessão passa a levar o usuário antes de qualquer gravação do login.
bool identificaUsuario(TDados2& d2, const QString& nome)
{
    defineUsuarioSessao(nome);
    QString erro;
    if (identificaSessao(Dados()->Conexao(), &erro))
        return true;
    defineUsuarioSessao(QString());
    d2.CDUsuario->reporta(erro);
    return false;
}

void registraLogin(TDados2& d2, const QString& nome, int id)
{
    Permissoes::defineUsuarioLogado(true);
    d2.nomeUsuario = nome;
    d2.idUsuario = id;
    QCoreApplication::processEvents();
    d2.carregaPermissoesUsuario(id);
}

ResultadoLogin criaPrimeiroUsuario(TDados2& d2, const QString& nome, const QString& senha)
{
    const QString guardada = formaGuardadaSenha(senha);
    if (guardada.isEmpty() || !d2.senhaCabe(guardada))
        return ResultadoLogin::Falhou;
    if (!identificaUsuario(d2, nome))
        return ResultadoLogin::Falhou;
    ClientDataSet* u = d2.CDUsuario;
    u->append();
    u->setValue(kId, 1);
    u->setValue(kNome, nome);
    u->setValue(kSenha, guardada);
    // Usuário e direitos juntos: um primeiro usuário sem parte dos direitos (sem
    // "Usuários", por exemplo) ficaria sem ter como corrigi-los.
    bool postou = false;
    QString erro;
    const bool ok = gravaJuntas(Dados()->Conexao(), {u, d2.CDPermissao}, [&] {
        postou = u->post();
        return postou && d2.CriaPermissoes(true);
    }, &erro);
    if (!ok) {
        if (u->emEdicao())
            u->cancel();
        else if (postou)
            u->refresh(); // desfeito no servidor: volta a ser o primeiro acesso
        d2.CDPermissao->close();
        if (!erro.isEmpty())
            u->reporta(erro);
        return ResultadoLogin::Falhou;
    }
    registraLogin(d2, nome, 1);
    return ResultadoLogin::Entrou;
}

// Troca uma senha antiga (ou um hash fraco) pela forma atual; uma recusa do
// servidor já foi mostrada e não impede o login. Com a coluna ainda estreita
// a senha antiga fica como está (continua valendo).
void atualizaFormaSenha(TDados2& d2, const QString& senha)
{
    ClientDataSet* u = d2.CDUsuario;
    if (!senhaPrecisaNovaForma(u->value(kSenha).toString()))
        return;
    const QString guardada = formaGuardadaSenha(senha);
    if (guardada.isEmpty() || !d2.senhaCabe(guardada, false))
        return;
    u->edit();
    u->setValue(kSenha, guardada);
    if (!u->post())
        u->cancel();
}

// Linha do usuário cujo nome é exatamente o digitado (espaços contam).
int linhaDoUsuario(const ClientDataSet* u, const QString& nome)
{
    for (int i = 0; i < u->recordCount(); ++i)
        if (u->valueAt(i, kNome).toString() == nome)
            return i;
    return -1;
}
}

QString tituloAcessoSistema() { return QStringLiteral("Acesso ao Sistema"); }

QString textoPrimeiroAcesso()
{
    return QStringLiteral("Esse é o seu primeiro acesso ao sistema. Em seguida cadastre o Nome/Senha do Usuário e "
                          "clique em Continuar.");
}

QString textoRecusaLogin(ResultadoLogin resultado)
{
    switch (resultado) {
    case ResultadoLogin::InformeUsuario: return QStringLiteral("Informe o Usuário!");
    case ResultadoLogin::InformeSenha: return QStringLiteral("Informe a Senha!");
    case ResultadoLogin::UsuarioNaoCadastrado: return QStringLiteral("Usuário Não Cadastrado!");
    case ResultadoLogin::SenhaIncorreta: return QStringLiteral("Senha Incorreta!");
    default: return {};
    }
}

bool primeiroAcesso(TDados2& dados2)
{
    return abreUsuarios(dados2) && dados2.CDUsuario->isEmpty();
}

ResultadoLogin efetuaLogin(TDados2& d2, const QString& nome, const QString& senha)
{
    if (!abreUsuarios(d2))
        return ResultadoLogin::Falhou;
    if (nome.isEmpty())
        return ResultadoLogin::InformeUsuario;
    if (senha.isEmpty())
        return ResultadoLogin::InformeSenha;
    ClientDataSet* u = d2.CDUsuario;
    if (u->isEmpty())
        return criaPrimeiroUsuario(d2, nome, senha);
    const int linha = linhaDoUsuario(u, nome);
    if (linha < 0)
        return ResultadoLogin::UsuarioNaoCadastrado;
    u->setRecNo(linha);
    if (!senhaConfere(senha, u->value(kSenha).toString()))
        return ResultadoLogin::SenhaIncorreta;
    const int id = u->value(kId).toInt();
    if (!identificaUsuario(d2, nome))
        return ResultadoLogin::Falhou;
    registraLogin(d2, nome, id);
    atualizaFormaSenha(d2, senha);
    d2.garantePermissoes(entradasPosteriores() + direitosRestritos(), id);
    return ResultadoLogin::Entrou;
}

QString textoUsuarioJaCadastrado() { return QStringLiteral("Usuário Já Cadastrado!"); }

bool nomeUsuarioEmUso(const QString& nome, int idProprio, QString* erro)
{
    // A comparação do banco ignora maiúsculas e espaços finais; a exata é feita aqui.
    QSqlQuery q = Dados()->QManut();
    q.prepare(QStringLiteral("select id_usuario, nome from usuarios where nome = ?"));
    q.addBindValue(nome);
    if (!q.exec()) {
        *erro = ClientDataSet::textoErroSql(q.lastError());
        return false;
    }
    while (q.next())
        if (q.value(0).toInt() != idProprio && q.value(1).toString() == nome)
            return true;
    return false;
}
