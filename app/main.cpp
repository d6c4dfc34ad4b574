#include "core/DadosConsultas.h"
#include "core/DadosTabelas.h"
#include "core/DadosTabelas2.h"
#include "app/Inicializacao.h"
#include "ui/Localizacao.h"
#include "ui/TelaAguardeProcessamento.h"
#include "ui/TelaMensagem.h"
#include "app/TelaPrincipal.h"
#include "app/TelaSenha.h"
#include "legacy_import/ComandoImportar.h"
#include "reports/RelatorioLinhaComando.h"
#include "textprint/PFPrev.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char** argv)
{
    // "rodafrete relatorio ...": relatório direto para arquivo, sem tela.
    const bool relatorio = argc > 1 && qstrcmp(argv[1], "relatorio") == 0;
    if (relatorio)
        linhacomando::preparaAmbiente();
    if (argc > 1 && qstrcmp(argv[1], "importar") == 0)
        return comandoImportar(argc, argv, [](TDados& dados) { return DataModuleCreate(dados); },
                               [] { return TFSenha().exec() == QDialog::Accepted; });
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Rodafrete"));
    QApplication::setApplicationDisplayName(QStringLiteral("Rodafrete"));
    aplicaLocalizacaoBrasileira(app);
    ClientDataSet::defineRelatorGlobal(&MostraErro);
    if (relatorio)
        return linhacomando::principal(QApplication::arguments().mid(2));

    TDados dados;
    defineDados(&dados);
    if (!DataModuleCreate(dados))
        return 1;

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
    principal.showMaximized();
    return app.exec();
}
