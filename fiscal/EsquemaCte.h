#pragma once
// Validação do XML contra o esquema oficial da sua versão (libxml2), com as
// mensagens traduzidas para o nome do campo como aparece nas telas.
#include <QByteArray>
#include <QString>
#include <QVector>

namespace fiscal {

struct ErroEsquema {
    QString caminho;  // "rem/enderReme/CEP", a partir do infCte
    QString campo;    // "Remetente - CEP"
    QString mensagem; // já traduzida
};

// Pasta dos esquemas do CT-e 4.00: variável RF_ESQUEMAS_CTE, senão a chave
// "Fiscal/PastaEsquemas" do .ini, senão "esquemas/cte" ao lado do executável.
QString pastaEsquemasCte();

// Valida contra <pasta>/cte_v4.00.xsd. Lista vazia = válido. Um esquema
// que não carrega vira um erro com caminho vazio.
QVector<ErroEsquema> validaCte(const QByteArray& xml, const QString& pastaEsquemas);

// Valida contra outro esquema da pasta (retCTe_v4.00.xsd, eventoCTe_v4.00.xsd...).
QVector<ErroEsquema> validaXml(const QByteArray& xml, const QString& pastaEsquemas, const QString& arquivoXsd);

// "rem/enderReme/CEP" -> "Remetente - CEP".
QString nomeDoCampo(const QString& caminho);

// Uma linha por erro: "Campo: mensagem".
QString textoErros(const QVector<ErroEsquema>& erros);

} // namespace fiscal
