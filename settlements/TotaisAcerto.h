#pragma once
// Totais do acerto da câmara fria: somas das linhas de detalhe, comissões,
// custos dos veículos pelos dias da viagem, imposto, total líquido e
// percentual sobre o frete.
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <optional>

class ClientDataSet;

// Descrições exatas das linhas de despesa paga que o cálculo sobrescreve.
inline QString descricaoComissaoFrete() { return QStringLiteral("Comissão sobre o Frete"); }
inline QString descricaoComissaoDiaria() { return QStringLiteral("Comissão sobre a Diária"); }

struct SomasAcerto {
    double vales = 0, fretes1 = 0, fretes2 = 0, diarias = 0, despesas1 = 0, despesas2 = 0;
    double abastec1 = 0, abastec2 = 0, litros1 = 0, litros2 = 0;
};

// Uma subconsulta por tabela de detalhe: juntar as nove multiplicaria as somas.
bool leSomasAcerto(const QSqlDatabase& db, int idAcerto, SomasAcerto* somas, QString* erro);

// Custos diários de um veículo do cadastro.
struct CustoDiarioVeiculo {
    double seguro = 0, ipva = 0, rastreamento = 0, gerenciamento = 0, segTotal = 0, segTerceiro = 0;
};

// Tipo de carga do acerto: sem tipo, tipo inexistente, ou o percentual (nulo
// quando o tipo não tem comissão).
struct TipoCargaAcerto {
    enum class Situacao { SemTipo, NaoEncontrado, Encontrado };
    Situacao situacao = Situacao::SemTipo;
    std::optional<double> comissao;
};

struct ParametrosTotais {
    SomasAcerto somas;
    TipoCargaAcerto tipoCarga;
    std::optional<CustoDiarioVeiculo> cavalo;
    std::optional<CustoDiarioVeiculo> camara;
};

// Valores das duas linhas de comissão (ausente: a linha não muda).
struct ComissoesAcerto {
    std::optional<double> frete;
    double diaria = 0;
};

// Cálculo puro. `linha` traz as colunas do acerto (TOTAL_DIAS, KM_TOTAL,
// CREDITOS, DEBITOS, OLEO_LUBRIFICANTE e os custos de veículos atuais) e
// recebe os totais calculados.
ComissoesAcerto calculaTotais(const ParametrosTotais& p, QHash<QString, double>& linha);

// Recalcula o acerto em edição: lê as somas, grava as linhas de comissão
// (`despesas1` aberto nas despesas pagas do acerto) e põe os totais na linha do
// acerto, sem gravá-la. Quando uma comissão muda, lê as somas de novo para que
// TOTAL_DESPESAS_PAGAS já a inclua. Falso com a mensagem em *erro.
bool recalculaAcerto(ClientDataSet& acerto, ClientDataSet& despesas1, QString* erro);
