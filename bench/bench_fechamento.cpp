// bench_fechamento [--escala 1.0] [--banco NOME] [--vezes 3] [--pdf PASTA]
// Relatórios do fechamento do mês sobre o último ano da massa gerada, cada um
// pela própria janela até o PDF gravado: Fechamento Cliente (transportador com
// mais viagens, todos os clientes), Resumo Motorista (motorista com mais
// viagens), Financeiro (pagos por data de pagamento, com atrasados e perdidos)
// e Contabilidade (os doze meses, um PDF por mês). Ao lado, o cliente mariadb
// rodando as mesmas consultas na mesma execução.
#include "bench/MedeRelatorios.h"
#include "reports/RelatorioContabilidade.h"
#include "reports/RelatorioFechamento.h"
#include "reports/RelatorioFinanceiro.h"
#include "reports/TelaRelMotorista.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QSqlQuery>

namespace {
// Times the month-end reports, each generated through its own screen until the PDF is written,
// over the last year of the generated data, beside the mariadb client running equivalent SQL. Each
// block in medeFechamento fills a screen's fields as a user would, builds the matching client
// script from the report's own query builders joined into one statement list, and hands both to
// medeRelatorio with a PDF path under the chosen folder. main passes rodaBench a callback that
// reduces the data's date range to its final year. This helper formats dates as dd/MM/yyyy, the
// form typed into the screens' date fields.
QString data(const QDate& d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

// Código com mais viagens no período (coluna de lancamentos).
qint64 maisViagens(const QSqlDatabase& db, const QString& coluna, const QDate& d1, const QDate& d2)
{
    QSqlQuery q(db);
    // arg replaces every %1, so the column name fills select, filter, group by and order by alike;
    // ties on the count go to whichever row the server returns first.
    q.prepare(QStringLiteral("select %1 from lancamentos where data_lancamento>=? and data_lancamento<=? and %1 is not null"
                             " group by %1 order by count(*) desc limit 1").arg(coluna));
    q.addBindValue(d1);
    q.addBindValue(d2);
    // Returns 0 when the query fails or the period has no row with a value in that column.
    return q.exec() && q.next() ? q.value(0).toLongLong() : 0;
}

QString juntas(const QStringList& consultas)
{
    // Joined with ";\n" so the client runs the queries as one script of separate statements.
    return consultas.join(QStringLiteral(";\n"));
}

QList<MedidaRelatorio> medeFechamento(TDados& dados, const QDate& d1, const QDate& d2, const QString& pasta,
    const Medicao::Servidor& servidor, int vezes)
{
    QList<MedidaRelatorio> medidas;
    {
        const qint64 transportador = maisViagens(dados.Conexao(), QStringLiteral("id_transportador"), d1, d2);
        TRelFechamento tela;
        tela.periodo()->inicial->setText(data(d1));
        tela.periodo()->final->setText(data(d2));
        // The screen's combo gets the same code used to build the client query, so both sides
        // report on one transportador.
        tela.transportador()->combo->defineValor(QString::number(transportador));
        const QString sql = comDatas(TRelFechamento::consulta(transportador, 0, d1, d2).texto(), d1, d2);
        medidas << medeRelatorio(QStringLiteral("Fechamento Cliente, 1 ano, transp. %1").arg(transportador),
            [&] { return tela.gerar(); }, pasta + QStringLiteral("/fechamento.pdf"), sql, servidor, vezes);
    }
    {
        const qint64 motorista = maisViagens(dados.Conexao(), QStringLiteral("id_motorista"), d1, d2);
        TRelResumoMotorista tela;
        tela.periodo()->inicial->setText(data(d1));
        tela.periodo()->final->setText(data(d2));
        tela.motorista()->combo->defineValor(QString::number(motorista));
        TRelResumoMotorista::Filtros f;
        f.data1 = d1;
        f.data2 = d2;
        f.motorista = motorista;
        const QString m = QString::number(motorista);
        // The client script holds the viagens query plus the acertos and caixa entries in the
        // period for the chosen motorista, and the card balances dated before the period start.
        const QString sql = comDatas(juntas({TRelResumoMotorista::consultaViagens(f).texto(),
            QStringLiteral("select * from acertos_motorista where data_lancamento>=:data1 and data_lancamento<=:data2 and id_motorista=") + m,
            QStringLiteral("select * from lcto_caixa where data_mov>=:data1 AND data_mov<=:data2 and id_motorista=") + m,
            QStringLiteral("select * from saldos_cartoes where data<:data1 and id_motorista=") + m}), d1, d2);
        medidas << medeRelatorio(QStringLiteral("Resumo Motorista, 1 ano, mot. %1").arg(motorista),
            [&] { return tela.gerar(); }, pasta + QStringLiteral("/resumo_motorista.pdf"), sql, servidor, vezes);
    }
    {
        TRelFinanceiro tela;
        tela.periodo()->inicial->setText(data(d1));
        tela.periodo()->final->setText(data(d2));
        tela.grupo()->todos->setChecked(true);
        tela.atraso()->button(TRelFinanceiro::AtrasadosPerdidos)->setChecked(true);
        TRelFinanceiro::Filtros f;
        f.data1 = d1;
        f.data2 = d2;
        f.atraso = TRelFinanceiro::AtrasadosPerdidos;
        using B = TRelFinanceiro::Base;
        // Six queries: all paid conhecimentos and entries, entries lost and late, then
        // conhecimentos lost and late, matching the AtrasadosPerdidos choice made on the screen.
        const QString sql = comDatas(juntas({TRelFinanceiro::consultaConhecimentos(f, B::Todos).texto(),
            TRelFinanceiro::consultaEntradas(f, B::Todos).texto(), TRelFinanceiro::consultaEntradas(f, B::Perdidos).texto(),
            TRelFinanceiro::consultaEntradas(f, B::Atrasados).texto(), TRelFinanceiro::consultaConhecimentos(f, B::Perdidos).texto(),
            TRelFinanceiro::consultaConhecimentos(f, B::Atrasados, true).texto()}), d1, d2);
        medidas << medeRelatorio(QStringLiteral("Financeiro, 1 ano, pagos"), [&] { return tela.gerar(); },
            pasta + QStringLiteral("/financeiro.pdf"), sql, servidor, vezes);
    }
    {
        TRelContabilidade tela;
        tela.todosTipos()->setChecked(true);
        QStringList meses, consultas;
        // Walks month by month from the first day of d1's month while the date stays within d2, so
        // a one-year range yields 12 months.
        for (QDate d(d1.year(), d1.month(), 1); d <= d2; d = d.addMonths(1)) {
            const QString mes = d.toString(QStringLiteral("MM/yyyy"));
            meses << mes;
            const QString literal = QLatin1Char('\'') + mes + QLatin1Char('\'');
            // :Mes becomes the month as a quoted MM/yyyy literal, the same text typed into the
            // screen's month field.
            consultas << TRelContabilidade::consultaConhecimentos(mes, TRelContabilidade::Todos, 0).texto().replace(QStringLiteral(":Mes"), literal)
                      << TRelContabilidade::consultaEntradas(mes, 0).texto().replace(QStringLiteral(":Mes"), literal);
        }
        medidas << medeRelatorio(QStringLiteral("Contabilidade, %1 meses").arg(meses.size()), [&] {
            bool ok = true;
            for (const QString& mes : std::as_const(meses)) {
                tela.mes()->setText(mes);
                // gerar() is evaluated before ok, so every month is still generated after a
                // failure, while ok stays false from the first failed month on.
                ok = tela.gerar() && ok;
            }
            return ok;
        }, pasta + QStringLiteral("/contabilidade.pdf"), juntas(consultas), servidor, vezes);
    }
    return medidas;
}
}

int main(int argc, char** argv)
{
    // O fechamento é mensal: mede o último ano da massa.
    return rodaBench(argc, argv, QStringLiteral("Relatórios do fechamento do mês até o PDF contra o cliente mariadb."),
        [](TDados& dados, const QDate&, const QDate& fim, const QString& pasta, const Medicao::Servidor& servidor,
            int vezes) { return medeFechamento(dados, fim.addYears(-1).addDays(1), fim, pasta, servidor, vezes); });
}
