#pragma once
// Regras da consulta de conhecimentos sem widgets: a data de pagamento
// digitada, a marcação em lote dos atrasados e as cores das linhas da grade.
#include <QColor>
#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

class QSqlDatabase;

namespace conhecimento {

// Data de pagamento digitada com ou sem barras: seis dígitos são dia, mês e
// ano de dois dígitos (lido como 20aa); oito, dia, mês e ano completo. Sem
// valor quando não é uma data real (31/02 não passa).
std::optional<QDate> leDataPagamento(const QString& texto);

// Número de dias digitado (inteiro, sem sinal); sem valor quando não é.
std::optional<int> leDias(const QString& texto);

// Marca como atrasados os conhecimentos não pagos, não anulados, ainda não
// marcados e emitidos até `hoje` menos `dias` (e depois de 01/01/1900).
// Devolve quantas linhas o banco gravou; sem valor (erro em *erro) se falhar.
std::optional<int> marcaAtrasados(QSqlDatabase db, int dias, const QDate& hoje, QString* erro = nullptr);
// O comando da marcação, com os marcadores :Limite e :Inicio.
QString comandoAtrasados();

// Cores de uma linha: a regra posterior vence (efetivado, pago, anulado).
struct CoresLinha {
    QColor fundo;  // inválida: cor padrão
    QColor texto;
};
CoresLinha coresDaLinha(const QVariant& efetivado, const QVariant& pago, const QVariant& anulado);

} // namespace conhecimento
