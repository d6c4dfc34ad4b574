#pragma once
// Dinheiro do conhecimento: leitura dos valores digitados (vírgula decimal,
// pontos de milhar ignorados), soma em ponto fixo de quatro casas, o
// "por dentro" do ICMS (total = soma ÷ (1 − alíquota ÷ 100)) e o valor do ICMS.
#include "core/Funcoes.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace conhecimento {

// Valor de um campo: vazio vale zero; sem valor quando o texto não é número.
std::optional<Fixo4> leValor(const QString& texto);

// Soma dos campos (vazios contam zero). Sem valor com o primeiro texto
// inválido em *invalido.
std::optional<Fixo4> soma(const QStringList& textos, QString* invalido = nullptr);

// Alíquota digitada: número de 0 a menos de 100, em ponto fixo.
std::optional<Fixo4> leAliquota(const QString& texto);

// Total com o ICMS por dentro, arredondado a quatro casas (metade para longe
// do zero sobre o valor exato). Exige alíquota válida (0 <= a < 100).
Fixo4 totalComIcms(Fixo4 soma, Fixo4 aliquota);

// Valor do ICMS (total × alíquota ÷ 100) já em centavos, arredondado.
Fixo4 valorIcms(Fixo4 total, Fixo4 aliquota);

// Arredonda a duas casas (centavos), metade para longe do zero.
Fixo4 centavos(Fixo4 valor);

// "#####0.00" e "###,##0.00" de um valor em ponto fixo.
QString formata(Fixo4 valor, bool milhar = false);

// Total, base e ICMS mostrados quando há alíquota.
struct Tributacao {
    QString total;
    QString base;
    QString icms;
};
Tributacao tributa(Fixo4 soma, Fixo4 aliquota, bool milhar = false);

} // namespace conhecimento
