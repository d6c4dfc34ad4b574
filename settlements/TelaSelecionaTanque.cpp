/*
 * Sets up the movement-selection window for fuel tanks. It lists the tanques table and filters
 * lcto_tanque by the chosen tank and a period. It loads that tank's lcto_tanque_saldo rows, stores
 * the choice through defineTanqueSelecionado and opens TCadMovTanque. The tank code is placed
 * between each query fragment and its rest, so each rest starts with a space.
 */
#include "settlements/TelaSelecionaTanque.h"
#include "ui/Comandos.h"
#include "core/ModeloDataSet.h"

RF_TELA(TFSelecionaTanque)

TFSelecionaTanque::TFSelecionaTanque(QWidget* parent)
    : TFSelecionaMovimento(
          {QStringLiteral("TFSelecionaTanque"), QStringLiteral("Tanques"), QStringLiteral("Tanque"),
           QStringLiteral("ID_TANQUE"), QStringLiteral("select * from tanques order by descricao"),
           QStringLiteral("LctoTanque"), QStringLiteral("select * from lcto_tanque where id_tanque="),
           QStringLiteral(" and data_mov>=:Data1 and data_mov<=:data2 order by data_mov,id_lcto_tanque"),
           QStringLiteral("LctoTanqueSaldo"), QStringLiteral("select * from lcto_tanque_saldo where id_tanque="),
           QStringLiteral(" order by Data"), &defineTanqueSelecionado, QStringLiteral("TCadMovTanque")},
          {{QStringLiteral("ID_TANQUE"), QStringLiteral("Código"), 7},
           {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 40}},
          parent)
{
}
