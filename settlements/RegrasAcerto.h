#pragma once
// Regras de campo do acerto da câmara fria: dias da viagem, abastecida na
// sede, km entre abastecimentos e média do horímetro da câmara.
#include <QDate>
#include <QString>
#include <optional>

// Preço fixo do litro abastecido no tanque da empresa.
constexpr double kPrecoLitroSede = 2.05;

// Dias entre saída e retorno; nada quando alguma das datas falta.
std::optional<int> diasDaViagem(const QDate& saida, const QDate& retorno);
// Datas que não formam uma viagem (o acerto é recusado).
bool retornoAntesDaSaida(const QDate& saida, const QDate& retorno);

// Valor do abastecimento na sede (posto "Abastecida Sede", em qualquer caixa);
// nada nos outros postos ou sem litros.
std::optional<double> valorAbastecidaSede(const QString& posto, double litros);

// Média por hora do equipamento de frio: valor ÷ (final − inicial), com duas
// casas; zero com leitura ilegível ou horas não positivas. Nada quando alguma
// leitura está vazia.
std::optional<double> mediaHorimetro(const QString& horaInicial, const QString& horaFinal, double valor);
