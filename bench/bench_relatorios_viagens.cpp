// bench_relatorios_viagens [--escala 1.0] [--banco NOME] [--vezes 3] [--pdf PASTA]
// "KM Rodados" (três anos de viagens do transportador com mais viagens, todos
// os veículos) e "Relatório Conhec. Atrasados" (todos, nas duas ordens)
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
    {
        TRelKMRodados tela;
        tela.periodo()->inicial->setText(d1.toString(QStringLiteral("dd/MM/yyyy")));
        tela.periodo()->final->setText(d2.toString(QStringLiteral("dd/MM/yyyy")));
        tela.transportador()->combo->defineValor(QString::number(transportador));
        TRelKMRodados::Filtros f;
        f.data1 = d1;
        f.data2 = d2;
        f.transportador = transportador;
        const QString sql = TRelKMRodados::consultaTabelas() + QLatin1Char(';') + TRelKMRodados::consultaCidades()
            + QLatin1Char(';') + TRelKMRodados::consultaVeiculos() + QLatin1Char(';') + comDatas(TRelKMRodados::consulta(f).texto(), d1, d2);
        linhas << mede(QStringLiteral("KM Rodados, 3 anos, transportador %1").arg(transportador), tela,
            pasta + QStringLiteral("/km_rodados.pdf"), sql, servidor, vezes);
    }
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
