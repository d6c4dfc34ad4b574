#include "legacy_import/ComandoImportar.h"

#include "core/ClientDataSet.h"
#include "core/Configuracao.h"
#include "core/DadosTabelas.h"
#include "ui/Comandos.h"
#include "ui/Localizacao.h"
#include "ui/TelaMensagem.h"
#include "legacy_import/MotorImportacao.h"
#include "legacy_import/TelaImportacao.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>
#include <memory>

using namespace Importacao;

namespace {
QTextStream& erro()
{
    static QTextStream s(stderr);
    return s;
}

int uso(const QString& motivo)
{
    QStringList nomes;
    for (const Botao& b : botoes())
        nomes << b.id;
    erro() << motivo << "\n"
           << "uso: rodafrete importar PASTA [--tudo | --tabela BOTAO ...] [--janela]\n"
           << "BOTAO: o texto do botão quando único, ou a tabela de destino: " << nomes.join(QStringLiteral(", "))
           << Qt::endl;
    return 2;
}

struct Pedido {
    QString pasta;
    bool tudo = false;
    bool janela = false;
    std::vector<const Botao*> botoes;
};

// Texto do motivo quando os argumentos não servem.
QString le(const QStringList& args, Pedido* p)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--tudo"))
            p->tudo = true;
        else if (a == QLatin1String("--janela"))
            p->janela = true;
        else if (a == QLatin1String("--tabela")) {
            if (++i >= args.size())
                return QStringLiteral("--tabela sem o nome do botão");
            const Botao* b = botaoPorNome(args[i]);
            if (!b)
                return QStringLiteral("botão desconhecido ou ambíguo: ") + args[i];
            p->botoes.push_back(b);
        } else if (a.startsWith(QLatin1String("--")) || !p->pasta.isEmpty())
            return QStringLiteral("argumento desconhecido: ") + a;
        else
            p->pasta = a;
    }
    if (p->pasta.isEmpty())
        return QStringLiteral("falta a PASTA das tabelas antigas");
    if (!QFileInfo(p->pasta).isDir())
        return QStringLiteral("pasta não encontrada: ") + p->pasta;
    if (!p->janela && p->tudo == !p->botoes.empty())
        return QStringLiteral("use --tudo ou --tabela");
    return {};
}

int abreJanela(int argc, char** argv, const QString& pasta, const std::function<bool(TDados&)>& conectaComAbertura)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Rodafrete"));
    aplicaLocalizacaoBrasileira(app);
    ClientDataSet::defineRelatorGlobal(&MostraErro);
    TDados dados;
    defineDados(&dados);
    if (!conectaComAbertura(dados))
        return 1;
    TFImportacao janela(nullptr, QDir::toNativeSeparators(QFileInfo(pasta).absoluteFilePath()));
    janela.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    centralizaTela(&janela); // inteira no monitor, mesmo maior que ele
    janela.show();
    return app.exec();
}

int copiaSemJanela(int argc, char** argv, const Pedido& p)
{
    QCoreApplication app(argc, argv);
    TDados dados;
    defineDados(&dados);
    const QString ini = caminhoArquivoConfiguracao();
    if (!QFileInfo::exists(ini) && !gravaConfiguracao(ini, configuracaoPadraoInstalacao())) {
        erro() << "não foi possível criar o arquivo de configuração " << ini << Qt::endl;
        return 1;
    }
    dados.configura(leConfiguracao(ini));
    if (!dados.conecta()) {
        erro() << "Erro ao conectar banco de dados: " << dados.ultimoErro() << Qt::endl;
        return 1;
    }
    const QString pasta = QFileInfo(p.pasta).absoluteFilePath();
    Motor motor(dados, pasta);
    motor.arquivoLog = QFileInfo(pasta).isWritable() ? QDir(pasta).filePath(QStringLiteral("importacao.log"))
                                                     : QDir::current().filePath(QStringLiteral("importacao.log"));
    // Andamento a cada 10% das tabelas grandes; o resumo fecha cada uma.
    int ultimaDezena = 0;
    motor.progresso = [&ultimaDezena](const Botao& b, int feitas, int total) {
        const int dezena = total > 0 ? feitas * 10 / total : 0;
        if (feitas == 0)
            ultimaDezena = 0;
        if (total >= 1000 && dezena != ultimaDezena && feitas < total) {
            ultimaDezena = dezena;
            erro() << b.rotulo << ": " << feitas << "/" << total << Qt::endl;
        }
    };
    std::vector<const Botao*> lista = p.botoes;
    if (p.tudo)
        for (const Botao& b : botoes())
            lista.push_back(&b);
    int lidas = 0, importadas = 0, puladas = 0, rejeitadas = 0, cortadas = 0;
    bool parou = false;
    for (const Botao* b : lista) {
        const Resumo r = motor.importa(*b);
        erro() << r.texto() << Qt::endl;
        lidas += r.lidas;
        importadas += r.importadas;
        puladas += r.puladas;
        rejeitadas += r.rejeitadas;
        cortadas += r.cortadas;
        if (r.parou) {
            parou = true;
            break;
        }
    }
    erro() << "Total: " << lidas << " lidas, " << importadas << " importadas, " << puladas << " puladas, " << rejeitadas
           << " rejeitadas, " << cortadas << " cortadas" << (parou ? " (cópia interrompida)" : "") << "\n"
           << "Ocorrências em " << QDir::toNativeSeparators(motor.arquivoLog) << Qt::endl;
    return parou ? 1 : 0;
}
}

int comandoImportar(int argc, char** argv, const std::function<bool(TDados&)>& conectaComAbertura)
{
    QStringList args;
    for (int i = 2; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    Pedido p;
    const QString motivo = le(args, &p);
    if (!motivo.isEmpty())
        return uso(motivo);
    return p.janela ? abreJanela(argc, argv, p.pasta, conectaComAbertura) : copiaSemJanela(argc, argv, p);
}
