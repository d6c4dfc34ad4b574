#include "app/Inicializacao.h"
#include "core/DadosTabelas.h"
#include "app/TelaConfiguracaoBanco.h"
#include "app/TelaAtualizaEsquema.h"
#include "app/TelaInicio.h"
#include "ui/TelaMensagem.h"

#include <QApplication>
#include <QFileInfo>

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
    if (const QString aviso = confereModoConfiguracao(caminhoIni); !aviso.isEmpty())
        qWarning("%s", qUtf8Printable(aviso));
    const Configuracao cfg = leConfiguracao(caminhoIni);
    dados.configura(cfg);

    bool conectou = false;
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

bool ReconectarWeb(TDados& dados)
{
    QApplication::processEvents();
    if (dados.reconecta())
        return true;
    mostraMensagem(QStringLiteral("Erro ao Conectar na Web!"), {dados.ultimoErro()});
    return false;
}
