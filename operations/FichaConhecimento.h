#pragma once
// Os campos da tela do conhecimento como textos, sem widgets: o que a tela
// mostra, o que o formulário imprime e o que a gravação copia para a linha.
// As chaves são os nomes das colunas de `conhecimentos`; as poucas que não
// são colunas estão nomeadas abaixo.
#include <QHash>
#include <QString>
#include <QStringList>

namespace conhecimento {

inline const QString kAvisoIsento = QStringLiteral("ICMS ISENTO CFE. DEC. 43,532 DE 29/12/2004");
inline const QString kIsento = QStringLiteral("ISENTO");

// Campos sem coluna própria.
inline const QString kNumero = QStringLiteral("#NUMERO");
inline const QString kMarcaAPagar = QStringLiteral("#A_PAGAR");
inline const QString kMarcaPago = QStringLiteral("#PAGO");
inline const QString kRedeAPagar = QStringLiteral("#REDE_A_PAGAR");
inline const QString kRedePago = QStringLiteral("#REDE_PAGO");

const QStringList& tiposConhecimento();
const QStringList& classesVeiculo();
// "F", "B" e "M" (qualquer caixa) viram o tipo por extenso; o resto fica.
QString expandeTipo(const QString& texto);
inline bool tipoSemImpressao(const QString& tipo)
{
    return tipo == QLatin1String("Bloco") || tipo == QLatin1String("Municipal");
}

class Ficha {
public:
    QString valor(const QString& chave) const { return m_campos.value(chave); }
    void define(const QString& chave, const QString& texto) { m_campos.insert(chave, texto); }
    void limpa(const QStringList& chaves);
    bool vazio(const QString& chave) const { return valor(chave).trimmed().isEmpty(); }

    QStringList obs() const;
    void defineObs(const QStringList& linhas);
    void acrescentaObs(const QString& linha);

    const QHash<QString, QString>& campos() const { return m_campos; }

private:
    QHash<QString, QString> m_campos;
};

// A ficha de uma tela recém-aberta, com os textos padrão.
Ficha fichaPadrao();

} // namespace conhecimento
