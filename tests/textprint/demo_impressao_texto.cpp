// Demonstração manual do driver de texto e da prévia.
//   demo_impressao_texto                   prévia do relatório de exemplo
//   demo_impressao_texto --arquivo CAMINHO impressão direta no arquivo
//   demo_impressao_texto --roteiro         prévia com F1/Localizar, F3 e Modo Gráfico
//                                          em sequência, com pausas para capturas.
// A porta da prévia vem de RODAFRETE_DEMO_PORTA (vazio: spooler do sistema).
#include "textprint/PFLocaliza.h"
#include "textprint/PFPrev.h"
#include "textprint/printfast.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <cstdio>

namespace {

// Builds a sample freight report with TPrintFast and either writes it straight to the port given
// after --arquivo, or opens it in the text preview, which --roteiro can drive with timed actions.
// main first installs the preview with instalaPreviewTexto and applies the page setup from
// configura. It then wraps escreveRelatorio between BeginPrint and EndPrint. roteiro only
// schedules timers, and it does so before the preview opens. Each timer looks up the active modal
// widget when it fires, so it acts only while a TPFPreview is the modal window and otherwise does
// nothing.
void escreveRelatorio(TPrintFast& pf)
{
    const char* clientes[] = {"Cooperativa Agrícola São João", "Laticínios Boa Esperança", "Frigorífico Três Irmãos",
                              "Comércio de Cereais Ação", "Armazém Central do Paraná"};
    const char* destinos[] = {"Maringá/PR", "Ribeirão Preto/SP", "Uberlândia/MG", "Cuiabá/MT", "Joinville/SC"};
    pf.SendCode(pf.Comando(CondensedOn));
    // Seventy rows against the QtLines of 60 set in configura push the report onto a second page.
    // The columns 0, 12, 45, 64, 74 and 84 match the offsets listed in ColHeader1.
    for (int i = 1; i <= 70; ++i) {
        // The day is i % 28 + 1, zero-padded to two digits: i = 27 gives "28/12/2026" and i = 28
        // gives "01/12/2026".
        pf.PrintAt({}, QStringLiteral("%1/12/2026").arg(1 + i % 28, 2, 10, QLatin1Char('0')), false, 0);
        pf.PrintAt({}, QString::fromUtf8(clientes[i % 5]), false, 12);
        pf.PrintAt({}, QString::fromUtf8(destinos[i % 5]), false, 45);
        pf.PrintAt({}, QStringLiteral("%1 km").arg(120 + i * 7), false, 64);
        pf.PrintAt({}, QStringLiteral("%1,00").arg(1500 + i * 35), false, 74);
        // The test for 9 comes first, so i = 63, which is a multiple of both, gets "**" rather
        // than "*". Rows that get neither still call PrintAt with true, so every row ends its
        // line.
        const QString marca = i % 9 == 0 ? QStringLiteral("**") : i % 7 == 0 ? QStringLiteral("*") : QString();
        pf.PrintAt({}, marca, true, 84);
    }
    pf.PrintAt({}, QStringLiteral("Nº de viagens: 70"), true, 0);
    pf.SendCode(pf.Comando(CondensedOff));
}

void configura(TPrintFast& pf)
{
    pf.PageWidth = 96;
    pf.QtLines = 60;
    pf.HeaderData.Title1 = QStringLiteral("TRANSPORTADORA MODELO LTDA");
    pf.HeaderData.Title2 = QStringLiteral("Relatório de Fretes por Cliente");
    pf.HeaderData.Left2 = QStringLiteral("Período: 01/12/2026 a 15/12/2026");
    pf.HeaderData.Right2 = QStringLiteral("Emissão");
    // ColHeader1 is a semicolon-separated list of "label,column" pairs, and each label is placed
    // at its column.
    pf.HeaderData.ColHeader1 = QStringLiteral("Data,0;Cliente,12;Destino,45;Distância,64;Valor,74;Sit.,84");
}

void roteiro()
{
    auto janela = [] { return qobject_cast<TPFPreview*>(QApplication::activeModalWidget()); };
    // The delays count from the moment roteiro runs, which is before BeginPrint and EndPrint open
    // the modal preview. The window must therefore already be up when the 3-second step fires.
    QTimer::singleShot(3000, [janela] {
        if (auto* p = janela()) {
            p->abreLocalizar();
            p->caixaLocalizar()->EditTexto->setText(QStringLiteral("Ação"));
        }
    });
    QTimer::singleShot(6000, [janela] {
        if (auto* p = janela())
            p->caixaLocalizar()->BtnLocalizar->click();
    });
    QTimer::singleShot(9000, [janela] {
        if (auto* p = janela()) {
            p->caixaLocalizar()->close();
            p->BtnImprimir->click();
            std::fprintf(stderr, "F3: enviado para a porta\n");
        }
    });
    QTimer::singleShot(11000, [janela] {
        if (auto* p = janela())
            p->BtnGrafico->click();
    });
    // Ending the event loop at 17 s finishes the scripted run whether or not the preview is still
    // open.
    QTimer::singleShot(17000, [] { QApplication::exit(0); });
}

}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    instalaPreviewTexto();
    const QStringList argumentos = app.arguments();
    TPrintFast pf;
    configura(pf);
    pf.DataHora = false;

    // Index 0 is the program name, so a match must be at 1 or later, and a path argument must
    // follow it.
    const int indiceArquivo = int(argumentos.indexOf(QStringLiteral("--arquivo")));
    if (indiceArquivo > 0 && indiceArquivo + 1 < argumentos.size()) {
        pf.PrinterPort = argumentos.at(indiceArquivo + 1);
        if (!pf.BeginPrint())
            return 1;
        escreveRelatorio(pf);
        // The exit code is 1 when either BeginPrint or EndPrint reports failure.
        return pf.EndPrint() ? 0 : 1;
    }

    if (argumentos.contains(QStringLiteral("--roteiro")))
        roteiro();
    pf.Preview = true;
    // qEnvironmentVariable yields an empty string when the variable is unset.
    pf.PrinterPort = qEnvironmentVariable("RODAFRETE_DEMO_PORTA");
    if (pf.BeginPrint())
        escreveRelatorio(pf);
    // EndPrint is called even when BeginPrint failed, and its result is ignored, so the preview
    // path always exits with 0.
    pf.EndPrint();
    return 0;
}
