#include "app/DadosTabelas.h"
#include "app/Inicializacao.h"
#include "app/Localizacao.h"
#include "app/TelaAguardeProcessamento.h"
#include "app/TelaMensagem.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Rodafrete"));
    QApplication::setApplicationDisplayName(QStringLiteral("Rodafrete"));
    aplicaLocalizacaoBrasileira(app);
    ClientDataSet::defineRelatorGlobal(&MostraErro);

    TDados dados;
    defineDados(&dados);
    if (!DataModuleCreate(dados))
        return 1;

    TTelaAguarde aguarde;
    defineTelaAguarde(&aguarde);

    QMainWindow principal;
    principal.setWindowTitle(QStringLiteral("Rodafrete"));
    principal.showMaximized();
    return app.exec();
}
