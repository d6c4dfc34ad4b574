#pragma once
// Precificação de rotas: as taxas de uma tabela de faturamento e as distâncias
// de uma rota dão os doze fretes da rota (transportador e motorista de cada
// classe de caminhão). Pedágios e diárias nunca são calculados.
#include <QString>
#include <QVariant>
#include <array>
#include <functional>
#include <optional>

class ClientDataSet;

namespace Precificacao {

constexpr int kClasses = 6;

// Classes na ordem fixa: Simples, Trucada, Bitrem, Simples Terc., Trucada Terc., Vanderléia.
struct ColunasClasse {
    const char* taxaTransp;   // coluna de `tabelas`
    const char* taxaMotor;
    const char* percentual;
    const char* freteTransp;  // coluna de `rotas`
    const char* freteMotor;
    const char* pedagio;
};
const std::array<ColunasClasse, kClasses>& colunasClasses();

// Taxas de uma linha de `tabelas`; vazio conta zero.
struct TaxasTabela {
    std::array<double, kClasses> transp{};
    std::array<double, kClasses> motor{};
    std::array<double, kClasses> percentual{};

    static TaxasTabela de(const std::function<QVariant(const QString& coluna)>& valor);
    static TaxasTabela deLinha(const ClientDataSet& tabela); // linha atual (ou em edição)
};

// Fretes calculados; vazio = a rota mantém o valor que tem.
struct FretesRota {
    std::array<std::optional<double>, kClasses> transp;
    std::array<std::optional<double>, kClasses> motor;
};

// A regra: distâncias não positivas (ou vazias) mantêm os fretes do seu lado;
// o frete do motorista da Vanderléia usa a distância do transportador, sem
// percentual, e só é calculado quando a distância do motorista é positiva.
FretesRota calcula(const TaxasTabela& taxas, const QVariant& kmTransportador, const QVariant& kmMotorista);

// Aplica os fretes à rota em edição/inclusão (só as colunas calculadas).
void aplica(const FretesRota& fretes, ClientDataSet& rota);
// Atalho: calcula com as distâncias da rota e aplica.
void precificaRota(const TaxasTabela& taxas, ClientDataSet& rota);

}
