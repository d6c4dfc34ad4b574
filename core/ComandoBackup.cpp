/*
 * Implements the two command-line commands, backup and restore, on top of copia::fazBackup and
 * copia::restaura. Each command parses its arguments into an Opcoes with leOpcoes, rejects options
 * that do not apply to it, checks that the .ini exists, reads the configuration and builds the
 * account with contaDe. Phase changes are written to `erros` through progressoEm. The final
 * message goes to `saida` and the return value is a SaidaCopia code. For restore with --apontar,
 * grants are copied before the .ini is rewritten, so a grant failure leaves the program on the old
 * database.
 */
#include "core/ComandoBackup.h"
#include "core/Configuracao.h"
#include "core/CopiaSeguranca.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace linhacomando {

namespace {

struct Opcoes {
    QStringList posicionais;
    QString ini = caminhoArquivoConfiguracao();
    QString usuario;
    bool temUsuario = false;
    QString socket;
    QString banco;
    bool substituir = false;
    bool apontar = false;
};

// Walks the arguments once and returns at the first error, with the reason in *erro. A repeated
// option keeps its last value. Example: ["/mnt/b", "--socket", "/run/s"] gives posicionais
// ["/mnt/b"] and socket "/run/s".
bool leOpcoes(const QStringList& args, Opcoes* o, QString* erro)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Consumes the next argument by advancing the outer index `i`. A missing value fails, and
        // so does an empty one, so "--banco ''" is an error.
        auto valor = [&](QString* destino) {
            if (i + 1 >= args.size() || args[i + 1].isEmpty()) {
                *erro = QStringLiteral("%1 pede um valor").arg(a);
                return false;
            }
            *destino = args[++i];
            return true;
        };
        if (a == QLatin1String("--ini")) {
            if (!valor(&o->ini))
                return false;
        } else if (a == QLatin1String("--usuario-banco")) {
            if (!valor(&o->usuario))
                return false;
            o->temUsuario = true;
        } else if (a == QLatin1String("--socket")) {
            if (!valor(&o->socket))
                return false;
        } else if (a == QLatin1String("--banco")) {
            if (!valor(&o->banco))
                return false;
        } else if (a == QLatin1String("--substituir")) {
            o->substituir = true;
        } else if (a == QLatin1String("--apontar")) {
            o->apontar = true;
        } else if (a.startsWith(QLatin1String("--"))) {
            *erro = QStringLiteral("opção desconhecida: %1").arg(a);
            return false;
        } else {
            o->posicionais << a;
        }
    }
    return true;
}

// The socket always comes from the command line; left empty, the account connects by host and
// port. The password is replaced only together with the user. If RODAFRETE_SENHA_BANCO is unset,
// that user gets an empty password.
ContaBanco contaDe(const Configuracao& cfg, const Opcoes& o)
{
    ContaBanco c = ContaBanco::de(cfg);
    c.socket = o.socket;
    if (o.temUsuario) {
        c.usuario = o.usuario;
        c.senha = qEnvironmentVariable("RODAFRETE_SENHA_BANCO");
    }
    return c;
}

// Prints a phase only when its text changes and ignores the counters. The last phase sits in a
// shared_ptr, so every copy of the returned callback shares it. The callback keeps a reference to
// `erros`, so it must not outlive that stream.
Progresso progressoEm(QTextStream& erros)
{
    auto ultima = std::make_shared<QString>();
    return [&erros, ultima](const QString& fase, qint64, qint64) {
        if (fase == *ultima)
            return;
        *ultima = fase;
        erros << fase << '\n';
        erros.flush();
    };
}

}

int comandoBackup(const QStringList& argumentos, QTextStream& saida, QTextStream& erros)
{
    Opcoes o;
    QString erro;
    // Backup accepts at most one folder and none of the restore-only options (--apontar,
    // --substituir, --banco).
    if (!leOpcoes(argumentos, &o, &erro) || o.posicionais.size() > 1 || o.apontar || o.substituir
        || !o.banco.isEmpty()) {
        erros << "ERRO: " << (erro.isEmpty() ? QStringLiteral("argumentos inválidos") : erro) << '\n'
              << "Uso: rodafrete backup [PASTA] [--usuario-banco NOME] [--socket ARQ] [--ini ARQ]\n";
        return CopiaUso;
    }
    if (!QFileInfo::exists(o.ini)) {
        erros << "ERRO: arquivo de configuração não encontrado: " << o.ini << '\n';
        return CopiaConfig;
    }
    const Configuracao cfg = leConfiguracao(o.ini);
    const ConfiguracaoBackup cb = leConfiguracaoBackup(o.ini);
    // An explicit folder wins over the one from the .ini.
    QString pasta = o.posicionais.value(0, cb.pasta);
    // Só a pasta padrão é criada; uma pasta informada tem de existir (outro disco montado).
    if (o.posicionais.isEmpty() && cb.pastaPadrao)
        QDir().mkpath(pasta);
    const ResultadoCopia r = copia::fazBackup(contaDe(cfg, o), cfg.dataBase, pasta, {cb.diarias, cb.mensais},
                                              progressoEm(erros));
    if (!r.ok) {
        erros << "ERRO: " << r.mensagem << '\n';
        return CopiaFalhou;
    }
    saida << r.mensagem << '\n';
    // Listed copies are those that rotation chose after the new copy got its final name.
    for (const QString& velha : r.removidos)
        saida << "Removida pela rotação: " << velha << '\n';
    return CopiaOk;
}

int comandoRestaurar(const QStringList& argumentos, QTextStream& entrada, QTextStream& saida, QTextStream& erros)
{
    Opcoes o;
    QString erro;
    if (!leOpcoes(argumentos, &o, &erro) || o.posicionais.size() != 1) {
        erros << "ERRO: " << (erro.isEmpty() ? QStringLiteral("informe o arquivo da cópia") : erro) << '\n'
              << "Uso: rodafrete restaurar ARQUIVO [--banco NOME] [--substituir] [--apontar] "
                 "[--usuario-banco NOME] [--socket ARQ] [--ini ARQ]\n";
        return CopiaUso;
    }
    // The name is checked before the .ini is read, so a bad name returns CopiaUso even when the
    // configuration is missing.
    if (!o.banco.isEmpty() && !copia::nomeBancoValido(o.banco)) {
        erros << "ERRO: nome de banco inválido em --banco: \"" << o.banco << "\" (letras, dígitos e _)\n";
        return CopiaUso;
    }
    if (!QFileInfo::exists(o.ini)) {
        erros << "ERRO: arquivo de configuração não encontrado: " << o.ini << '\n';
        return CopiaConfig;
    }
    const Configuracao cfg = leConfiguracao(o.ini);
    // With --substituir, the operator must type the exact target name, compared after trimming. A
    // mismatch returns before any connection is made. The confirmed name is then passed
    // explicitly, so the default restored name is never used when replacing.
    if (o.substituir) {
        const QString alvo = o.banco.isEmpty() ? cfg.dataBase : o.banco;
        erros << "A restauração vai APAGAR o banco " << alvo << " e pôr a cópia no lugar.\n"
              << "Digite o nome do banco para confirmar: ";
        erros.flush();
        if (entrada.readLine().trimmed() != alvo) {
            erros << "\nConfirmação não confere; nada foi feito.\n";
            return CopiaFalhou;
        }
        o.banco = alvo;
    }
    const ContaBanco conta = contaDe(cfg, o);
    const ResultadoCopia r = copia::restaura(conta, o.posicionais.first(), o.banco, o.substituir, progressoEm(erros));
    // Leftover databases may have been dropped even when the restore then fails, so they are
    // reported before the result is checked.
    for (const QString& resto : r.removidos)
        erros << "Apagado o banco " << resto << ", resto de uma restauração interrompida\n";
    if (!r.ok) {
        erros << "ERRO: " << r.mensagem << '\n';
        return CopiaFalhou;
    }
    saida << r.mensagem << '\n';
    // On restore, r.arquivo holds the restored database name. Pointing to the database already in
    // use would change nothing, so that case ends here.
    if (!o.apontar || r.arquivo == cfg.dataBase)
        return CopiaOk;
    if (!copia::copiaDireitos(conta, cfg.dataBase, r.arquivo, &erro)) {
        erros << "ERRO: o banco foi restaurado, mas os direitos das contas não puderam ser copiados (" << erro
              << "); o programa continua apontado para " << cfg.dataBase << '\n';
        return CopiaFalhou;
    }
    // Runs only after the grants were copied, so the .ini is never switched to a database the
    // configured accounts cannot reach.
    if (!gravaBancoConfiguracao(o.ini, r.arquivo)) {
        erros << "ERRO: não foi possível gravar " << o.ini << "; o programa continua apontado para o banco anterior\n";
        return CopiaFalhou;
    }
    saida << "O programa agora usa o banco " << r.arquivo << " (" << o.ini << ")\n";
    return CopiaOk;
}

}
