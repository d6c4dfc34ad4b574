#include "fiscal/ComandoCte.h"

#include "core/Configuracao.h"
#include "core/DadosTabelas.h"
#include "core/DadosTabelas2.h"
#include "core/Login.h"
#include "core/Permissoes.h"
#include "fiscal/ConfiguracaoCertificado.h"
#include "fiscal/EmissaoCte.h"
#include "fiscal/EsquemaCte.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTextStream>

namespace fiscal {

namespace {

const char* const kUso =
    "Uso: RODAFRETE_SENHA=... rodafrete cte xml NUMERO --usuario NOME [--tipo TIPO] [--saida ARQUIVO] [--ini ARQUIVO]";

struct Pedido {
    int numero = 0;
    QString tipo;
    QString usuario;
    QString saida;
    QString ini = caminhoArquivoConfiguracao();
};

bool lePedido(const QStringList& a, Pedido* p, QTextStream& erros)
{
    if (a.size() < 2 || a.first() != QLatin1String("xml")) {
        erros << kUso << '\n';
        return false;
    }
    bool ok = false;
    p->numero = a.at(1).toInt(&ok);
    if (!ok) {
        erros << "Número de conhecimento inválido: " << a.at(1) << '\n' << kUso << '\n';
        return false;
    }
    for (int i = 2; i < a.size(); i += 2) {
        if (i + 1 >= a.size()) {
            erros << "Falta o valor de " << a.at(i) << '\n' << kUso << '\n';
            return false;
        }
        const QString& v = a.at(i + 1);
        if (a.at(i) == QLatin1String("--tipo"))
            p->tipo = v;
        else if (a.at(i) == QLatin1String("--usuario"))
            p->usuario = v;
        else if (a.at(i) == QLatin1String("--saida"))
            p->saida = v;
        else if (a.at(i) == QLatin1String("--ini"))
            p->ini = v;
        else {
            erros << "Opção desconhecida: " << a.at(i) << '\n' << kUso << '\n';
            return false;
        }
    }
    return true;
}

// Login e direito de modificar "Conhecimentos" (emitir toma número e assina).
int confereAcesso(TDados2& d2, const QString& usuario, QTextStream& erros)
{
    if (usuario.isEmpty()) {
        erros << textoRecusaLogin(ResultadoLogin::InformeUsuario)
              << " (--usuario NOME; a senha vai na variável de ambiente RODAFRETE_SENHA)\n";
        return CteAcesso;
    }
    if (primeiroAcesso(d2)) {
        erros << textoRecusaLogin(ResultadoLogin::UsuarioNaoCadastrado) << '\n';
        return CteAcesso;
    }
    const QString senha = QString::fromLocal8Bit(qgetenv("RODAFRETE_SENHA"));
    const ResultadoLogin r = efetuaLogin(d2, usuario.toUpper(), senha.toUpper());
    if (r != ResultadoLogin::Entrou) {
        if (r != ResultadoLogin::Falhou)
            erros << textoRecusaLogin(r) << '\n';
        return CteAcesso;
    }
    if (!Permissoes::verifica(QStringLiteral("Conhecimentos")) || !Permissoes::podeModificar()) {
        erros << "Usuário sem permissão de acesso!\n";
        return CteAcesso;
    }
    return CteOk;
}

// ID do conhecimento pelo número (e tipo); 0 com a mensagem quando não há um só.
int idConhecimento(QSqlDatabase db, const Pedido& p, QTextStream& erros)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select ID_CONHECIMENTO, TIPO_CONHECIMENTO from conhecimentos where CONHECIMENTO = ?")
              + (p.tipo.isEmpty() ? QString() : QStringLiteral(" and TIPO_CONHECIMENTO = ?")));
    q.addBindValue(p.numero);
    if (!p.tipo.isEmpty())
        q.addBindValue(p.tipo);
    QStringList tipos;
    int id = 0;
    if (q.exec())
        while (q.next()) {
            id = q.value(0).toInt();
            tipos << q.value(1).toString();
        }
    if (tipos.size() == 1)
        return id;
    if (tipos.isEmpty())
        erros << "Conhecimento não encontrado: " << p.numero << '\n';
    else
        erros << "Há " << tipos.size() << " conhecimentos " << p.numero << " (" << tipos.join(QStringLiteral(", "))
              << "); informe --tipo\n";
    return 0;
}

QByteArray xmlDoConhecimento(QSqlDatabase db, int id, const Pedido& p, QTextStream& erros, int* saida)
{
    const UltimoCte u = ultimoCte(db, id);
    if (!u.xml.isEmpty())
        return u.xml;
    const LocalCertificado local = leLocalCertificado(p.ini);
    CertificadoA1 cert;
    QString erro;
    if (!carregaCertificado(local.arquivo, local.senha, &cert, &erro)) {
        erros << "Certificado: " << erro << '\n';
        *saida = CteRecusado;
        return QByteArray();
    }
    const ResultadoEmissao r = emiteCte(db, id, OpcoesCte(), cert, pastaEsquemasCte(), QDateTime::currentDateTimeUtc());
    if (!r.ok) {
        erros << "CT-e não emitido:\n" << r.recusas.join(QLatin1Char('\n')) << '\n';
        *saida = CteRecusado;
    }
    return r.xml;
}

} // namespace

int comandoCte(const QStringList& argumentos)
{
    QTextStream out(stdout);
    QTextStream erros(stderr);
    Pedido p;
    if (!lePedido(argumentos, &p, erros))
        return CteUso;
    if (!QFileInfo::exists(p.ini)) {
        erros << "Arquivo de configuração não encontrado: " << p.ini << '\n';
        return CteAcesso;
    }
    TDados dados;
    defineDados(&dados);
    dados.caminhoConfiguracao = p.ini;
    dados.configura(leConfiguracao(p.ini));
    int saida = CteAcesso;
    if (!dados.conecta()) {
        erros << "Erro ao Inicializar Sistema! " << dados.ultimoErro() << '\n';
    } else {
        TDados2 dados2(dados);
        defineDados2(&dados2);
        saida = confereAcesso(dados2, p.usuario, erros);
        const int id = saida == CteOk ? idConhecimento(dados.Conexao(), p, erros) : 0;
        if (saida == CteOk && id == 0)
            saida = CteRecusado;
        const QByteArray xml = id ? xmlDoConhecimento(dados.Conexao(), id, p, erros, &saida) : QByteArray();
        if (!xml.isEmpty()) {
            QFile f(p.saida);
            const bool aberto = p.saida.isEmpty() ? f.open(stdout, QIODevice::WriteOnly)
                                                  : f.open(QIODevice::WriteOnly | QIODevice::Truncate);
            if (!aberto || f.write(xml) != xml.size() || !f.flush()) {
                erros << "Não foi possível gravar " << (p.saida.isEmpty() ? QStringLiteral("a saída") : p.saida) << '\n';
                saida = CteRecusado;
            }
        }
        defineDados2(nullptr);
    }
    defineDados(nullptr);
    return saida;
}

} // namespace fiscal
