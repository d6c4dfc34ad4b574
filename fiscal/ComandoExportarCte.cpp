/*
 * Parses the CT-e export command, validates the period, checks the user's access under TFCtes,
 * then plans and writes the export into a folder. Each outcome becomes one SaidaExportacao code.
 * executaExportacao runs its checks in a fixed order (arguments, dates, period order, access,
 * plan, write), stops at the first failure and writes the reason to erros. comandoExportarCte
 * hands executaExportacao to linhacomando::comConexao as the body to run.
 */
#include "fiscal/ComandoExportarCte.h"

#include "core/DadosTabelas.h"
#include "fiscal/ExportacaoCte.h"
#include "reports/RelatorioLinhaComando.h"

#include <QRegularExpression>
#include <QTextStream>

#include <tuple>

namespace fiscal {

namespace {

const char* const kUso =
    "uso: rodafrete cte exportar --de DD/MM/AAAA --ate DD/MM/AAAA PASTA [--usuario NOME] [--ini ARQUIVO]\n"
    "     (a senha do usuário vai na variável de ambiente RODAFRETE_SENHA)\n";

struct Pedido {
    QString de, ate, pasta, usuario;
};

// Reads the options and the single folder in one pass. --de, --ate and --usuario take the next
// argument whatever it looks like, and a repeated option keeps its last value. Any other argument
// starting with "--" is rejected, and so is a second positional one. Example: "--de 01/02/2024
// out1 out2" fails on out2.
bool lePedido(const QStringList& a, Pedido* p, QString* erro)
{
    for (int i = 0; i < a.size(); ++i) {
        const QString& opcao = a.at(i);
        QString* destino = opcao == QLatin1String("--de")        ? &p->de
                           : opcao == QLatin1String("--ate")     ? &p->ate
                           : opcao == QLatin1String("--usuario") ? &p->usuario
                                                                 : nullptr;
        if (destino) {
            if (i + 1 >= a.size()) {
                *erro = QStringLiteral("Falta o valor de %1").arg(opcao);
                return false;
            }
            *destino = a.at(++i);
        } else if (opcao.startsWith(QLatin1String("--")) || !p->pasta.isEmpty()) {
            *erro = QStringLiteral("Argumento desconhecido: %1").arg(opcao);
            return false;
        } else {
            p->pasta = opcao;
        }
    }
    // --usuario may stay empty; only the two dates and the folder are required.
    if (p->de.isEmpty() || p->ate.isEmpty() || p->pasta.isEmpty()) {
        *erro = QStringLiteral("Informe --de, --ate e a pasta.");
        return false;
    }
    return true;
}

} // namespace

// The regular expression fixes the shape, and QDate rejects days that don't exist. So "5/3/2024"
// gives 5 March 2024, while "31/04/2024" gives an invalid date.
QDate dataEstrita(const QString& texto)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
    const auto m = re.match(texto);
    if (!m.hasMatch())
        return {};
    return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
}

int executaExportacao(const QStringList& argumentos, QTextStream& saida, QTextStream& erros)
{
    Pedido p;
    QString erro;
    if (!lePedido(argumentos, &p, &erro)) {
        erros << erro << '\n' << kUso;
        return ExportacaoUso;
    }
    const QDate de = dataEstrita(p.de), ate = dataEstrita(p.ate);
    // Both dates are checked before they are compared, so an invalid QDate never reaches the
    // period test. Each report names the option and the text as typed.
    for (const auto& [opcao, texto, data] : {std::tuple{"--de", p.de, de}, std::tuple{"--ate", p.ate, ate}})
        if (!data.isValid()) {
            erros << "Data inválida em " << opcao << ": \"" << texto << "\" (dd/mm/aaaa)\n";
            return ExportacaoUso;
        }
    // An equal start and end is accepted as a one-day period.
    if (de > ate) {
        erros << "Período invertido: \"" << p.de << " a " << p.ate << "\" (o início vem antes do fim)\n";
        return ExportacaoUso;
    }
    if (linhacomando::confereAcesso(p.usuario, QStringLiteral("TFCtes"), erros) != linhacomando::Ok)
        return ExportacaoAcesso;
    PlanoExportacao plano;
    if (!planejaExportacao(Dados()->Conexao(), de, ate, &plano, &erro)) {
        erros << erro << '\n';
        return ExportacaoIncompleta;
    }
    // Conflicts are tested before r.ok, so a folder with clashing files always ends in
    // ExportacaoConflito.
    const ResultadoExportacao r = gravaExportacao(plano, p.pasta);
    if (!r.conflitos.isEmpty()) {
        erros << "A pasta " << p.pasta << " já tem arquivos de mesmo nome com outro conteúdo; nada foi gravado:\n  "
              << r.conflitos.join(QStringLiteral("\n  ")) << "\nUse uma pasta vazia.\n";
        return ExportacaoConflito;
    }
    if (!r.ok) {
        erros << r.erro << '\n';
        return ExportacaoIncompleta;
    }
    // The summary is printed even when documents are missing, so what was written is reported
    // before the Incompleta code is returned.
    saida << plano.ctes << " CT-e, " << plano.eventos << " evento(s) e o resumo " << nomeResumo(de, ate) << " em "
          << p.pasta << " (" << r.gravados << " gravado(s), " << r.iguais << " já igual(is))\n";
    if (!plano.faltas.isEmpty()) {
        erros << "Faltam documentos:\n  " << plano.faltas.join(QStringLiteral("\n  ")) << '\n';
        return ExportacaoIncompleta;
    }
    return ExportouTudo;
}

int comandoExportarCte(const QStringList& argumentos)
{
    return linhacomando::comConexao(argumentos, executaExportacao);
}

} // namespace fiscal
