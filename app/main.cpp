/*
 * Dispatches on the first command-line arguments before showing any window. --version prints and
 * exits. banco, importar, cte exportar, other cte commands, backup and restaurar run as
 * command-line tools and return their exit code. relatorio and cte dacte run after the
 * QApplication and localization are set up. Anything else starts the full program: it opens the
 * data modules, builds the main window and shows it maximized, and the login appears when that
 * window is first shown.
 */
#include "core/ComandoBackup.h"
#include "core/DadosConsultas.h"
#include "core/DadosTabelas.h"
#include "core/DadosTabelas2.h"
#include "app/ComandoBanco.h"
#include "core/EsquemaBanco.h"
#include "core/Versao.h"
#include "app/Inicializacao.h"
#include "ui/Localizacao.h"
#include "ui/TelaAguardeProcessamento.h"
#include "ui/TelaMensagem.h"
#include "app/TelaPrincipal.h"
#include "fiscal/ComandoCte.h"
#include "fiscal/ComandoDacte.h"
#include "fiscal/ComandoExportarCte.h"
#include "app/TelaSenha.h"
#include "legacy_import/ComandoImportar.h"
#include "reports/RelatorioLinhaComando.h"
#include "textprint/PFPrev.h"

#include <QApplication>
#include <QScreen>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv)
{
    // Checked before any Qt application object exists; only the version and the expected schema
    // step are printed.
    if (argc > 1 && (qstrcmp(argv[1], "--version") == 0 || qstrcmp(argv[1], "--versao") == 0)) {
        std::printf("Rodafrete %s\nPasso do esquema esperado: %d\n", qPrintable(versaoPrograma()),
                    esquema::passoEsquemaEsperado());
        return 0;
    }
    // "rodafrete relatorio ...": relatório direto para arquivo, sem tela.
    const bool relatorio = argc > 1 && qstrcmp(argv[1], "relatorio") == 0;
    // Kept as a flag because it also keeps "cte dacte" out of the generic cte branch below.
    const bool ehDacte = argc > 2 && qstrcmp(argv[1], "cte") == 0 && qstrcmp(argv[2], "dacte") == 0;
    // Called before any application object is constructed. A dacte run that dacte::precisaJanela
    // says needs a window skips it.
    if (relatorio || (ehDacte && !dacte::precisaJanela(argc, argv)))
        linhacomando::preparaAmbiente();
    if (argc > 1 && qstrcmp(argv[1], "banco") == 0)
        return comandoBanco(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "importar") == 0)
        return comandoImportar(argc, argv, [](TDados& dados) { return DataModuleCreate(dados); },
                               [] { return TFSenha().exec() == QDialog::Accepted; });
    if (argc > 2 && qstrcmp(argv[1], "cte") == 0 && qstrcmp(argv[2], "exportar") == 0) {
        QCoreApplication app(argc, argv);
        // mid(3) drops the program name, "cte" and "exportar".
        return fiscal::comandoExportarCte(QCoreApplication::arguments().mid(3));
    }
    // "cte dacte" is excluded here so it reaches dacte::principal after the QApplication exists.
    if (argc > 1 && qstrcmp(argv[1], "cte") == 0 && !ehDacte) {
        QCoreApplication app(argc, argv);
        return fiscal::comandoCte(QCoreApplication::arguments().mid(2));
    }
    // "rodafrete backup ..." e "rodafrete restaurar ...": cópias de segurança, sem tela.
    if (argc > 1 && (qstrcmp(argv[1], "backup") == 0 || qstrcmp(argv[1], "restaurar") == 0)) {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("Rodafrete"));
        QCoreApplication::setApplicationVersion(versaoPrograma());
        const QStringList args = QCoreApplication::arguments().mid(2);
        QTextStream entrada(stdin), saida(stdout), erros(stderr);
        return qstrcmp(argv[1], "backup") == 0 ? linhacomando::comandoBackup(args, saida, erros)
                                               : linhacomando::comandoRestaurar(args, entrada, saida, erros);
    }
    QApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(versaoPrograma());
    QApplication::setApplicationName(QStringLiteral("Rodafrete"));
    QApplication::setApplicationDisplayName(QStringLiteral("Rodafrete"));
    aplicaLocalizacaoBrasileira(app);
    // From here on, ClientDataSet errors are routed to MostraErro.
    ClientDataSet::defineRelatorGlobal(&MostraErro);
    if (relatorio)
        return linhacomando::principal(QApplication::arguments().mid(2));
    if (ehDacte)
        return dacte::principal(QApplication::arguments().mid(3));

    TDados dados;
    defineDados(&dados);
    // A failed data module open ends the program with exit code 1 before any window exists.
    if (!DataModuleCreate(dados))
        return 1;

    // Locals are destroyed in reverse order, so the main window goes before dados2 and dados2
    // before dados.
    TDados2 dados2(dados);
    defineDados2(&dados2);
    TConsultas consultas;
    instalaPreviewTexto();

    // O login abre quando a janela principal aparece pela primeira vez.
    TFPrincipal principal;
    TTelaAguarde aguarde;
    defineTelaAguarde(&aguarde);
    // TfrmPesquisaCidade: janela de pesquisa de cidades (criada aqui).

    // Sem gerenciador de janelas o pedido de maximizar não vale: ocupa a tela.
    principal.setGeometry(principal.screen()->availableGeometry());
    // Geometry is set first so the window fills the screen even where maximizing has no effect.
    principal.showMaximized();
    return app.exec();
}
