/*
 * Starts the data module and handles later reconnection. The .ini file is created when it is
 * missing, asking for the server when the installation defaults have no host. The file is then
 * loaded into TDados, which connects behind the TFInicio splash before the schema is checked.
 * ReconectarWeb retries TDados::reconecta until it succeeds or the user gives up. The question is
 * asked through a replaceable function, so tests answer it without a dialog.
 */
#include "app/Inicializacao.h"
#include "core/DadosTabelas.h"
#include "app/TelaConfiguracaoBanco.h"
#include "app/TelaAtualizaEsquema.h"
#include "app/TelaInicio.h"
#include "ui/TelaMensagem.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

bool DataModuleCreate(TDados& dados)
{
    return DataModuleCreate(dados, caminhoArquivoConfiguracao());
}

bool DataModuleCreate(TDados& dados, const QString& caminhoIni)
{
    dados.caminhoConfiguracao = caminhoIni;
    if (!QFileInfo::exists(caminhoIni)) {
        Configuracao nova = configuracaoPadraoInstalacao();
        // Programa instalado pelo pacote: sem padrões, pergunta onde está o banco.
        if (nova.hostName.isEmpty() && !perguntaConfiguracaoBanco(nova))
            return false;
        QString erro;
        if (!gravaConfiguracao(caminhoIni, nova, &erro)) {
            mostraMensagem(QStringLiteral("Erro ao Inicializar"),
                           {QStringLiteral("Erro ao conectar banco de dados: não foi possível criar o arquivo ") +
                                caminhoIni,
                            erro});
            return false;
        }
    }
    // The warning from confereModoConfiguracao is only logged and does not stop the start.
    if (const QString aviso = confereModoConfiguracao(caminhoIni); !aviso.isEmpty())
        qWarning("%s", qUtf8Printable(aviso));
    const Configuracao cfg = leConfiguracao(caminhoIni);
    dados.configura(cfg);

    bool conectou = false;
    // The connection runs inside TFInicio, and its outcome is read through conectou after exec
    // returns.
    TFInicio inicio([&] { conectou = dados.conecta(); });
    inicio.exec();
    if (!conectou) {
        mostraMensagem(QStringLiteral("Erro ao Inicializar Sistema!"), {dados.ultimoErro()});
        return false;
    }
    // Antes do login: faltando passos, pede o administrador; banco mais novo
    // que o programa, não abre (nunca grava com um programa velho).
    return esquemaProntoNaPartida(dados);
}

namespace {
// Function-local static holding the test hook. When empty, perguntaReconexao falls back to the
// message box.
std::function<EscolhaReconexao(const QString&)>& respostaReconexao()
{
    static std::function<EscolhaReconexao(const QString&)> r;
    return r;
}

// The hook receives only the message, so it can answer CopiarTexto even when there is no text. In
// the dialog, the copy button appears only when there is text, and closing the box counts as
// Desistir.
EscolhaReconexao perguntaReconexao(const QString& mensagem, bool temTexto)
{
    if (respostaReconexao())
        return respostaReconexao()(mensagem);
    QMessageBox caixa(QMessageBox::Warning, QStringLiteral("Erro ao Conectar na Web!"), mensagem);
    QPushButton* tentar = caixa.addButton(QStringLiteral("&Tentar de Novo"), QMessageBox::AcceptRole);
    QPushButton* copiar = temTexto ? caixa.addButton(QStringLiteral("&Copiar o Digitado"), QMessageBox::ActionRole) : nullptr;
    caixa.addButton(QStringLiteral("&Fechar Aviso"), QMessageBox::RejectRole);
    caixa.setDefaultButton(tentar);
    caixa.exec();
    if (caixa.clickedButton() == tentar)
        return EscolhaReconexao::TentarDeNovo;
    if (copiar && caixa.clickedButton() == copiar)
        return EscolhaReconexao::CopiarTexto;
    return EscolhaReconexao::Desistir;
}
} // namespace

void defineRespostaReconexao(std::function<EscolhaReconexao(const QString& mensagem)> resposta)
{
    respostaReconexao() = std::move(resposta);
}

bool ReconectarWeb(TDados& dados, const std::function<QString()>& textoDigitado)
{
    // A mensagem do driver vem em inglês e sem o que fazer: o aviso diz, em
    // português, o que aconteceu e que nada digitado se perdeu.
    const QString aviso = QStringLiteral(
        "O servidor do banco de dados não está respondendo.\n"
        "O programa continua aberto e o que foi digitado continua na tela.\n"
        "Tente de novo em instantes ou copie o que foi digitado para guardar.");
    // processEvents lets the screen repaint before each blocking attempt. The typed text is read
    // again on every round.
    for (;;) {
        QApplication::processEvents();
        if (dados.reconecta())
            return true;
        const QString texto = textoDigitado ? textoDigitado() : QString();
        EscolhaReconexao escolha = perguntaReconexao(aviso, !texto.isEmpty());
        // Copying asks the question again without a new connection attempt. Only TentarDeNovo goes
        // back to the top of the loop.
        while (escolha == EscolhaReconexao::CopiarTexto) {
            QGuiApplication::clipboard()->setText(texto);
            escolha = perguntaReconexao(aviso, !texto.isEmpty());
        }
        if (escolha == EscolhaReconexao::Desistir)
            return false;
    }
}
