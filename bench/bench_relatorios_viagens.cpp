// bench_relatorios_viagens [--escala 1.0] [--banco NOME] [--vezes 3] [--pdf PASTA]
// "KM Rodados" (o último ano e os três anos de viagens do transportador com
// mais viagens, todos os veículos; nos três anos também o tempo até a página 1
// na prévia) e "Relatório Conhec. Atrasados" (todos, nas duas ordens)
// gerados pela janela até o PDF gravado; ao lado, o cliente mariadb rodando as
// mesmas consultas na mesma execução.
#include "bench/MedeRelatorios.h"
#include "reports/RelatorioAtrasados.h"
#include "reports/TelaRelKMRodados.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLineEdit>

namespace {
QList<Linha> medeRelatorios(TDados& dados, const QDate& d1, const QDate& d2, const QString& pasta,
    const Medicao::Servidor& servidor, int vezes)
{
    QList<Linha> linhas;
    const qint64 transportador = transportadorMaisViagens(dados.Conexao(), d1, d2);
    // o último ano ao lado dos três: a memória não deve crescer com o período
    const QDate umAno = d2.addYears(-1).addDays(1);
    double primeiraPagina = -1;
    Medicao::Resultado previa;
    for (const QDate& inicio : {umAno, d1}) {
        TRelKMRodados tela;
        tela.periodo()->inicial->setText(inicio.toString(QStringLiteral("dd/MM/yyyy")));
        tela.periodo()->final->setText(d2.toString(QStringLiteral("dd/MM/yyyy")));
        tela.transportador()->combo->defineValor(QString::number(transportador));
        TRelKMRodados::Filtros f;
        f.data1 = inicio;
        f.data2 = d2;
        f.transportador = transportador;
        const QString sql = TRelKMRodados::consultaTabelas() + QLatin1Char(';') + TRelKMRodados::consultaCidades()
            + QLatin1Char(';') + TRelKMRodados::consultaVeiculos() + QLatin1Char(';') + comDatas(TRelKMRodados::consulta(f).texto(), inicio, d2);
        const int anos = inicio == umAno ? 1 : 3;
        linhas << mede(QStringLiteral("KM Rodados, %1 ano(s), transportador %2").arg(anos).arg(transportador), tela,
            pasta + QStringLiteral("/km_rodados_%1.pdf").arg(anos), sql, servidor, vezes);
        if (anos == 3) {
            primeiraPagina = ateAPrimeiraPagina([&] { return tela.gerar(); }, vezes);
            previa = previaCompleta([&] { return tela.gerar(); }, 1);
        }
    }
    const qint64 memoria1 = linhas[0].nosso.memoriaKb, memoria3 = linhas[1].nosso.memoriaKb;
    saida() << "KM Rodados, 3 anos: página 1 na prévia em " << Medicao::formataSegundos(primeiraPagina)
            << " s; pico de memória acima da base " << Medicao::formataMb(memoria3) << " MB (1 ano: "
            << Medicao::formataMb(memoria1) << " MB, razão "
            << (memoria1 > 0 ? QString::number(double(memoria3) / memoria1, 'f', 2) : QStringLiteral("-")) << ")\n"
            << "KM Rodados, 3 anos: prévia com todas as páginas em " << Medicao::formataSegundos(previa.segundos)
            << " s; pico de memória acima da base " << Medicao::formataMb(previa.memoriaKb) << " MB\n";
    for (const auto ordem : {TRelConhecPendentes::PorConhecimento, TRelConhecPendentes::PorRota}) {
        TRelAtrasados tela;
        tela.ordem()->button(ordem)->setChecked(true);
        const bool porRota = ordem == TRelConhecPendentes::PorRota;
        linhas << mede(porRota ? QStringLiteral("Atrasados, todos, por rota") : QStringLiteral("Atrasados, todos, por conhecimento"),
            tela, pasta + (porRota ? QStringLiteral("/atrasados_rota.pdf") : QStringLiteral("/atrasados.pdf")),
            tela.consulta().texto(), servidor, vezes);
    }
    TRelatorioBase::defineDestinoPrevia({});
    return linhas;
}
}

int main(int argc, char** argv)
{
    return rodaBench(argc, argv, QStringLiteral("KM Rodados e Conhec. Atrasados até o PDF contra o cliente mariadb."),
        medeRelatorios);
}
