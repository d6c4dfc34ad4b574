// O serviço de teste da SEFAZ sozinho, até ser interrompido (Ctrl+C): cria a
// AC de teste, o certificado do servidor e um A1 de teste, copia a AC e o A1
// para PASTA e diz como apontar um banco e o .ini para ele.
//   build/tests/sefaz_teste PASTA [--porta N]
#include "tests/fiscal/CertificadoTeste.h"
#include "tests/fiscal/SefazTeste.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream erros(stderr);
    const QStringList a = app.arguments().mid(1);
    if (a.isEmpty() || a.first().startsWith(QLatin1String("-"))) {
        erros << "Uso: sefaz_teste PASTA [--porta N]\n";
        return 2;
    }
    const QDir pasta(a.first());
    const int i = a.indexOf(QStringLiteral("--porta"));
    const quint16 porta = i >= 0 && i + 1 < a.size() ? quint16(a.at(i + 1).toUInt()) : 0;
    CertificadoTeste ac;
    const QString a1 = emiteCertificadosSefaz(ac);
    if (a1.isEmpty() || !QDir().mkpath(pasta.path())) {
        erros << "Certificados de teste não criados: " << ac.erro << '\n';
        return 1;
    }
    const QString acDestino = pasta.absoluteFilePath(QStringLiteral("ac-teste.crt"));
    const QString a1Destino = pasta.absoluteFilePath(QStringLiteral("a1-teste.pfx"));
    QFile::remove(acDestino);
    QFile::remove(a1Destino);
    if (!QFile::copy(ac.caminho(QStringLiteral("ca.crt")), acDestino) || !QFile::copy(a1, a1Destino)) {
        erros << "Não foi possível gravar em " << pasta.absolutePath() << '\n';
        return 1;
    }
    SefazTeste sefaz(ac);
    if (!sefaz.inicia(porta)) {
        erros << "Porta " << porta << " indisponível.\n";
        return 1;
    }
    out << "Serviço de teste da SEFAZ em https://127.0.0.1:" << sefaz.porta() << "/ws/<serviço>\n"
        << "No .ini:  [Sefaz] ArquivoAC=" << acDestino << "\n"
        << "          [CertificadoA1] Arquivo=" << a1Destino << " (senha " << CertificadoTeste::kSenha
        << ", CNPJ " << CertificadoTeste::kCnpj << "; pela tela Dados da Empresa)\n"
        << "No banco (conta de administrador):\n"
        << "  UPDATE cte_servicos SET URL = CONCAT('https://127.0.0.1:" << sefaz.porta() << "/ws/', SERVICO);\n"
        << "Ctrl+C encerra.\n";
    out.flush();
    return app.exec();
}
