// Telas prontas: uma linha X(Classe) por tela que define RF_TELA(Classe).
#include "ui/Comandos.h"

// Each X(Classe) entry below is expanded twice: once with RF_DECLARA to declare its factory, and
// once with RF_REGISTRA to register that factory. A screen listed here must therefore provide
// rfCriaTela_<Classe>, or the link fails.
#define RF_TELAS_PRONTAS(X) \
    X(TCadClientes) \
    X(TCadUsuarios) \
    X(TCadEmpresa) \
    X(TCadTabelas) \
    X(TCadRotas) \
    X(TCadTaloes) \
    X(TCadSaldosCartoes) \
    X(TCadMotoristas) \
    X(TCadVeiculos) \
    X(TCadAcertos) \
    X(TCadCaixas) \
    X(TCadFinanceiro) \
    X(TCadGrupos) \
    X(TCadGruposClientes) \
    X(TCadObservacoes) \
    X(TCadProdutos) \
    X(TCadTanques) \
    X(TCadTiposEntradas) \
    X(TCadTransportadores) \
    X(TCadFornecedores) \
    X(TCadTiposCargas) \
    X(TFConhecimento) \
    X(TFCtes) \
    X(TRelPorRota) \
    X(TCadLancamentos) \
    X(TRelListaRotas) \
    X(TRelRotas) \
    X(TRelTabelas) \
    X(TRelVeiculos) \
    X(TCadAcertoCamara) \
    X(TRelAcertos) \
    X(TFSelecionaCaixa) \
    X(TCadMovCaixa) \
    X(TFSelecionaTanque) \
    X(TCadMovTanque) \
    X(TRelMovCaixa) \
    X(TRelMovTanque) \
    X(TCadLctoEntradas) \
    X(TCadLctoAcertoMotorista) \
    X(TCadLctoFinanceiro) \
    X(TRelFechamento) \
    X(TRelFinanceiro) \
    X(TRelContabilidade) \
    X(TRelResumoMotorista) \
    X(TRelKMRodados) \
    X(TRelClienteVeiculo) \
    X(TRelClienteFaturamento) \
    X(TRelConferencia) \
    X(TRelPedagios) \
    X(TRelAtrasados) \
    X(TRelPerdidos) \
    X(TRelSemPedagio) \
    X(TRelEntradas) \
    X(TRelOleo) \
    X(TRelProtocolo) \
    X(TFImportacao) \
    X(TFAuditoria) \
    X(TFMovimentoFechado) \
    X(TFBackup)

#define RF_DECLARA(Classe) QWidget* rfCriaTela_##Classe(QWidget* pai);
// The class name is stringized into the registration key, so the id a command uses must match the
// class name exactly, for example "TFBackup".
#define RF_REGISTRA(Classe) registraTela(QStringLiteral(#Classe), &rfCriaTela_##Classe);

RF_TELAS_PRONTAS(RF_DECLARA)

void registraTelasProntas()
{
    // Every TFPrincipal constructor calls this function. The static flag makes the second and
    // later calls return before anything is registered twice.
    static bool registradas = false;
    if (registradas)
        return;
    registradas = true;
    RF_TELAS_PRONTAS(RF_REGISTRA)
}
