// bench_listagens [--escala 1.0] [--banco NOME] [--vezes 3] [--pdf PASTA]
// "Relatório Lista Rotas" (três anos de viagens do transportador com mais
// viagens) e "Relatório Veículos" (todos os veículos) gerados pela própria
// janela, sem prévia, até o PDF gravado; ao lado, o cliente mariadb rodando a
// mesma consulta na mesma execução. Com --banco usa um banco já gerado e não o
// apaga; com --pdf deixa os PDFs nessa pasta.
#include "bench/MedeRelatorios.h"
#include "reports/RelatorioListaRotas.h"
#include "reports/RelatorioVeiculos.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>

namespace {
QList<Linha> medeListagens(TDados& dados, const QDate& d1, const QDate& d2, const QString& pasta,
    const Medicao::Servidor& servidor, int vezes)
{
    QList<Linha> linhas;
    const qint64 transportador = transportadorMaisViagens(dados.Conexao(), d1, d2);
    {
        TRelListaRotas tela;
        tela.periodo()->inicial->setText(d1.toString(QStringLiteral("dd/MM/yyyy")));
        tela.periodo()->final->setText(d2.toString(QStringLiteral("dd/MM/yyyy")));
        tela.transportador()->combo->defineValor(QString::number(transportador));
        const QString sql = comDatas(TRelListaRotas::consulta(d1, d2, transportador, {}).texto(), d1, d2);
        linhas << mede(QStringLiteral("Lista Rotas, 3 anos, transportador %1").arg(transportador), tela,
            pasta + QStringLiteral("/lista_rotas.pdf"), sql, servidor, vezes);
    }
    for (const auto ordem : {TRelVeiculos::PorPlaca, TRelVeiculos::PorGrupo}) {
        TRelVeiculos tela;
        tela.ordem()->button(ordem)->setChecked(true);
        const bool placa = ordem == TRelVeiculos::PorPlaca;
        linhas << mede(placa ? QStringLiteral("Veículos, todos, por placa") : QStringLiteral("Veículos, todos, por grupo"),
            tela, pasta + (placa ? QStringLiteral("/veiculos.pdf") : QStringLiteral("/veiculos_grupo.pdf")),
            TRelVeiculos::consulta(0, ordem).texto(), servidor, vezes);
    }
    TRelatorioBase::defineDestinoPrevia({});
    return linhas;
}
}

int main(int argc, char** argv)
{
    return rodaBench(argc, argv, QStringLiteral("Lista Rotas e Veículos até o PDF contra o cliente mariadb."),
        medeListagens);
}
