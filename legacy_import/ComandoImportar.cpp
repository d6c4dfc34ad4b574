/*
 * Runs the "importar" command. comandoImportar hands the arguments after the subcommand to le,
 * which fills a Pedido or returns a reason that uso prints. With --janela, abreJanela connects,
 * logs in, checks the import right and shows the import window; otherwise copiaSemJanela connects,
 * checks the user and runs the Motor over each chosen button in order. Progress, per-button
 * summaries and totals go to the standard error stream through erro(), and each path returns one
 * of the Saida codes.
 */
#include "legacy_import/ComandoImportar.h"

#include "core/AcessoLinhaComando.h"
#include "core/ClientDataSet.h"
#include "core/Configuracao.h"
#include "core/DadosTabelas.h"
#include "core/DadosTabelas2.h"
#include "core/Permissoes.h"
#include "ui/Comandos.h"
#include "ui/Localizacao.h"
#include "ui/TelaMensagem.h"
#include "legacy_import/MotorImportacao.h"
#include "legacy_import/PastaOrigem.h"
#include "legacy_import/TelaImportacao.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>
#include <memory>

using namespace Importacao;

namespace {

// Códigos de saída.
enum Saida {
    Concluida = 0,
    Parou = 1,          // arquivo, valor ou banco: o botão que parou ficou como estava
    Uso = 2,
    Acesso = 3,         // configuração, conexão (ou a queda dela), usuário, senha ou direito
    ComAvisos = 4       // concluída, mas com linhas recusadas, valores cortados ou detalhes sem acerto
};

// O mesmo direito que o item "Importar Dados" do menu pede (com modificação).
QString direitoImportacao() { return comando(QStringLiteral("TFImportacao"))->catalogo; }

QTextStream& erro()
{
    // A single static stream on stderr, shared by every message of the command.
    static QTextStream s(stderr);
    return s;
}

int uso(const QString& motivo)
{
    QStringList nomes;
    for (const Botao& b : botoes())
        nomes << b.id;
    erro() << motivo << "\n"
           << "uso: rodafrete importar PASTA (--tudo | --tabela BOTAO ...) --usuario NOME [--substituir-vazias] [--ini ARQUIVO]\n"
           << "     rodafrete importar PASTA --janela\n"
           << "A senha vai na variável de ambiente RODAFRETE_SENHA ou é perguntada no terminal.\n"
           << "BOTAO: o texto do botão quando único, ou a tabela de destino: " << nomes.join(QStringLiteral(", "))
           << Qt::endl;
    // Same value as Uso.
    return 2;
}

struct Pedido {
    QByteArray pasta; // bytes do argumento: o nome pode não ser UTF-8
    bool tudo = false;
    bool janela = false;
    bool substituirVazias = false;
    QString usuario;
    QString ini;
    std::vector<const Botao*> botoes;
};

// Texto do motivo quando os argumentos não servem.
QString le(const QList<QByteArray>& brutos, Pedido* p)
{
    // Each raw argument is decoded only for matching. args and brutos share indices, so the folder
    // keeps the raw bytes brutos[i].
    QStringList args;
    for (const QByteArray& b : brutos)
        args << nomeLegivel(b);
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--tudo"))
            p->tudo = true;
        else if (a == QLatin1String("--janela"))
            p->janela = true;
        else if (a == QLatin1String("--substituir-vazias"))
            p->substituirVazias = true;
        else if (a == QLatin1String("--ini")) {
            if (++i >= args.size())
                return QStringLiteral("--ini sem o arquivo de configuração");
            p->ini = args[i];
        } else if (a == QLatin1String("--usuario")) {
            if (++i >= args.size() || args[i].trimmed().isEmpty())
                return QStringLiteral("--usuario sem o nome do usuário");
            p->usuario = args[i];
        }
        else if (a == QLatin1String("--tabela")) {
            // --tabela may repeat; each occurrence appends its button, and duplicates are not
            // removed.
            if (++i >= args.size())
                return QStringLiteral("--tabela sem o nome do botão");
            const Botao* b = botaoPorNome(args[i]);
            if (!b)
                return QStringLiteral("botão desconhecido ou ambíguo: ") + args[i];
            p->botoes.push_back(b);
        } else if (a.startsWith(QLatin1String("--")) || !p->pasta.isEmpty())
            return QStringLiteral("argumento desconhecido: ") + a;
        else
            p->pasta = brutos[i];
    }
    if (p->pasta.isEmpty())
        return QStringLiteral("falta a PASTA das tabelas antigas");
    if (!PastaOrigem(p->pasta).existe())
        return QStringLiteral("pasta não encontrada: ") + nomeLegivel(p->pasta);
    // Without --janela, exactly one of --tudo or --tabela is required. The comparison is true both
    // when --tudo comes with buttons and when neither was given.
    if (!p->janela && p->tudo == !p->botoes.empty())
        return QStringLiteral("use --tudo ou --tabela");
    if (!p->janela && p->usuario.isEmpty())
        return QStringLiteral("falta --usuario NOME (a importação substitui tabelas: pede um administrador)");
    return {};
}

QString textoSemDireito()
{
    return QStringLiteral("Usuário sem permissão de acesso! A importação pede o direito \"%1\" com modificação.")
        .arg(direitoImportacao());
}

int abreJanela(int argc, char** argv, const Pedido& p, const std::function<bool(TDados&)>& conectaComAbertura,
               const std::function<bool()>& entra)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Rodafrete"));
    aplicaLocalizacaoBrasileira(app);
    ClientDataSet::defineRelatorGlobal(&MostraErro);
    TDados dados;
    defineDados(&dados);
    // Order matters: TDados is registered before connecting, TDados2 is built only on a live
    // connection, and login happens before any window appears.
    if (!conectaComAbertura(dados))
        return Acesso;
    TDados2 dados2(dados);
    defineDados2(&dados2);
    // O login vem antes da janela, como no programa.
    if (!entra() || !Permissoes::usuarioLogado())
        return Acesso;
    // The right must be granted and must also allow modification; either failure shows the message
    // and exits with Acesso.
    if (!Permissoes::verifica(direitoImportacao()) || !Permissoes::podeModificar()) {
        mostraMensagem(QStringLiteral("* * * ATENÇÃO * * *"), {textoSemDireito()});
        return Acesso;
    }
    TFImportacao janela(nullptr, PastaOrigem(p.pasta).nome());
    janela.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    centralizaTela(&janela); // inteira no monitor, mesmo maior que ele
    janela.show();
    // The exit code is whatever the event loop returns when the window closes.
    return app.exec();
}

// Conecta com o .ini do programa, com limite de espera, e confere quem está aí.
int conectaEConfere(TDados& dados, TDados2& dados2, const Pedido& p)
{
    const QString ini = p.ini.isEmpty() ? caminhoArquivoConfiguracao() : p.ini;
    QString erroIni;
    // An explicit --ini must already exist. Only the default path is created, with the
    // installation defaults, when it is missing.
    if (!p.ini.isEmpty() && !QFileInfo::exists(ini)) {
        erro() << "Arquivo de configuração não encontrado: " << ini << Qt::endl;
        return Acesso;
    }
    if (!QFileInfo::exists(ini) && !gravaConfiguracao(ini, configuracaoPadraoInstalacao(), &erroIni)) {
        erro() << "não foi possível criar o arquivo de configuração " << ini << ": " << erroIni << Qt::endl;
        return Acesso;
    }
    // A mode warning is printed but does not stop the command.
    if (const QString aviso = confereModoConfiguracao(ini); !aviso.isEmpty())
        erro() << aviso << Qt::endl;
    const Configuracao cfg = leConfiguracao(ini);
    dados.configura(cfg);
    // The command-line time limit is set before conecta, so it covers the connection attempt.
    dados.limitaEspera(cfg.tempoLimiteLinhaComando);
    if (!dados.conecta()) {
        erro() << "Erro ao conectar banco de dados: " << dados.ultimoErro() << Qt::endl;
        return Acesso;
    }
    bool perdida = false;
    const QString recusa = acesso::confereUsuario(dados2, p.usuario, direitoImportacao(), true, &perdida);
    if (!recusa.isEmpty()) {
        erro() << recusa << Qt::endl;
        return Acesso;
    }
    return Concluida;
}

int copiaSemJanela(int argc, char** argv, const Pedido& p)
{
    QCoreApplication app(argc, argv);
    TDados dados;
    defineDados(&dados);
    TDados2 dados2(dados);
    defineDados2(&dados2);
    if (const int r = conectaEConfere(dados, dados2, p); r != Concluida)
        return r;
    const PastaOrigem pasta(p.pasta);
    Motor motor(dados, pasta.caminho());
    // The log goes in the source folder when that folder is writable, otherwise in the working
    // directory. nomeLog is the path shown to the user, relative to the folder name in the first
    // case.
    const bool naPasta = QFileInfo(pasta.caminho()).isWritable();
    motor.arquivoLog = QDir(naPasta ? pasta.caminho() : QDir::currentPath()).filePath(QStringLiteral("importacao.log"));
    const QString nomeLog = naPasta ? QDir(pasta.nome()).filePath(QStringLiteral("importacao.log")) : motor.arquivoLog;
    const bool substituir = p.substituirVazias;
    // Every button with an empty source gets the same answer: true only with --substituir-vazias.
    motor.confirmaOrigemVazia = [substituir](const Botao&, qint64) { return substituir; };
    // Andamento a cada 10% das tabelas grandes; o resumo fecha cada uma.
    int ultimaDezena = 0;
    motor.progresso = [&ultimaDezena](const Botao& b, int feitas, int total) {
        // feitas == 0 resets the tenth for each new table. Only tables of 1000 rows or more print,
        // once per new tenth and never on the last row. Example with 5000 rows: 500 prints (tenth
        // 1), 999 does not, and 1000 prints (tenth 2).
        const int dezena = total > 0 ? feitas * 10 / total : 0;
        if (feitas == 0)
            ultimaDezena = 0;
        if (total >= 1000 && dezena != ultimaDezena && feitas < total) {
            ultimaDezena = dezena;
            erro() << b.rotulo << ": " << feitas << "/" << total << Qt::endl;
        }
    };
    // le rejects --tudo together with --tabela, so lista is either the named buttons or every
    // button in catalog order.
    std::vector<const Botao*> lista = p.botoes;
    if (p.tudo)
        for (const Botao& b : botoes())
            lista.push_back(&b);
    int lidas = 0, importadas = 0, puladas = 0, rejeitadas = 0, cortadas = 0;
    bool avisos = false;
    QStringList feitos;
    const Botao* parou = nullptr;
    for (const Botao* b : lista) {
        const Resumo r = motor.importa(*b);
        erro() << r.texto() << Qt::endl;
        // The first button that stops ends the loop; the totals and the done list count only the
        // buttons finished before it.
        if (r.parou) {
            parou = b;
            break;
        }
        feitos << b->rotulo;
        lidas += r.lidas;
        importadas += r.importadas;
        puladas += r.puladas;
        rejeitadas += r.rejeitadas;
        cortadas += r.cortadas;
        avisos = avisos || r.comAvisos();
    }
    erro() << "Total: " << lidas << " lidas, " << importadas << " importadas, " << puladas << " puladas, " << rejeitadas
           << " rejeitadas, " << cortadas << " cortadas\n"
           << "Concluídos: " << (feitos.isEmpty() ? QStringLiteral("nenhum") : feitos.join(QStringLiteral(", "))) << "\n";
    if (parou)
        erro() << "Parou em: " << parou->rotulo << " (" << Motor::tabelasDoBotao(*parou).join(QStringLiteral(", "))
               << " como estava" << (p.tudo || lista.size() > 1 ? "; os seguintes não rodaram" : "") << ")\n";
    else if (avisos)
        erro() << "Concluída com avisos: linhas recusadas ou valores cortados\n";
    erro() << "Ocorrências em " << nomeLog << Qt::endl;
    // A stop counts as Parou while the connection is still alive, and as Acesso when it was lost.
    if (parou)
        return acesso::conexaoViva(dados.Conexao()) ? Parou : Acesso;
    return avisos ? ComAvisos : Concluida;
}
}

int comandoImportar(int argc, char** argv, const std::function<bool(TDados&)>& conectaComAbertura,
                    const std::function<bool()>& entra)
{
    QList<QByteArray> args;
    // argv[0] and argv[1], the program and the subcommand, are skipped.
    for (int i = 2; i < argc; ++i)
        args << QByteArray(argv[i]);
    Pedido p;
    const QString motivo = le(args, &p);
    if (!motivo.isEmpty())
        return uso(motivo);
    return p.janela ? abreJanela(argc, argv, p, conectaComAbertura, entra) : copiaSemJanela(argc, argv, p);
}
