/*
 * Sets up the movement-selection window for cash boxes. It lists the caixas table and filters
 * lcto_caixa by the chosen box and a data1–data2 period. It loads that box's lcto_caixa_saldo
 * rows, stores the choice through defineCaixaSelecionado and opens TCadMovCaixa. The box code is
 * placed between each query and its rest, so each rest begins with a space.
 */
#include "settlements/TelaSelecionaCaixa.h"
#include "ui/Comandos.h"
#include "core/ModeloDataSet.h"

RF_TELA(TFSelecionaCaixa)

TFSelecionaCaixa::TFSelecionaCaixa(QWidget* parent)
    : TFSelecionaMovimento(
          {QStringLiteral("TFSelecionaCaixa"), QStringLiteral("Caixa/Vales"), QStringLiteral("Caixa"),
           QStringLiteral("ID_CAIXA"), QStringLiteral("select * from caixas order by descricao"),
           QStringLiteral("LctoCaixa"), QStringLiteral("select * from lcto_caixa where id_caixa="),
           QStringLiteral(" and data_mov>=:data1 and data_mov<=:data2 order by data_mov,id_lcto_caixa"),
           QStringLiteral("LctoCaixaSaldo"), QStringLiteral("select * from lcto_caixa_saldo where id_caixa="),
           QStringLiteral(" order by data"), &defineCaixaSelecionado, QStringLiteral("TCadMovCaixa")},
          {{QStringLiteral("ID_CAIXA"), QStringLiteral("Código"), 7},
           {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 34},
           {QStringLiteral("TIPO"), QStringLiteral("Tipo"), 5}},
          parent)
{
}
