#pragma once
// Peças repetidas pelos relatórios de viagens e de conhecimentos: máscaras,
// condições de marcas, o período ligado à consulta e à linha do cabeçalho,
// e os elementos de rótulo e valor das bandas.
#include "reports/FiltroRelatorio.h"
#include "reports/engine/Relatorio.h"

#include <QHash>

class FiltroPeriodo;
class QSqlDatabase;
class QSqlQuery;

namespace apoio {

inline const QString kValor = QStringLiteral("###,##0.00");
inline const QString kQuantidade = QStringLiteral("###,##0");

// Viagens que contam: a marca "Não Considerar" vazia, "N" ou nula (o que a
// tela de lançamentos grava e o que vem importado).
inline const QString kConsideradas =
    QStringLiteral("and (ind_considerar='' or ind_considerar='N' or ind_considerar is null)");
// Viagens que não são de desconto, pela mesma regra.
inline const QString kSemDesconto =
    QStringLiteral("and (ind_desconto='' or ind_desconto='N' or ind_desconto is null)");

// " and <coluna>>=:Data1 and <coluna><=:Data2" com as datas ligadas.
void periodo(MontaConsulta& c, const QString& coluna, const QDate& d1, const QDate& d2);
// "and ((id_local=1)", "or (id_local=1)", "or (id_local=7)", ")" : o primeiro
// código aparece duas vezes, como sempre saiu.
void umDosLocais(MontaConsulta& c, const QVector<qint64>& codigos);

// prefixo + primeira data + entre + segunda, como digitadas.
QString textoPeriodo(const FiltroPeriodo* p, const QString& prefixo, const QString& entre);

// Troca o "a" entre as duas datas do período.
void entreDatas(FiltroPeriodo* p, const QString& texto);

// Rótulo em negrito e o valor à direita dele, numa linha de cabeçalho.
void rotuloEValor(rel::Banda& b, const QString& rotulo, const rel::Elemento& valor, double larguraRotulo);

// Leva os títulos das colunas para o fim do cabeçalho do grupo (que se
// repete a cada grupo) e tira o cabeçalho de colunas da página.
void colunasNoGrupo(rel::Relatorio& r, rel::Grupo& g);

// Valores da linha corrente de uma consulta pelo nome da coluna, com o
// índice achado uma vez por nome (ler pelo nome monta o registro inteiro a
// cada leitura). Os nomes são literais: a chave é o endereço do texto.
class ColunasConsulta {
public:
    explicit ColunasConsulta(const QSqlQuery& q) : m_q(&q) {}
    QVariant operator()(const char* nome) const;

private:
    const QSqlQuery* m_q;
    mutable QHash<const char*, int> m_indices;
};

// Uma coluna de cada linha de uma tabela de cadastro, pela chave inteira.
// Falso quando a leitura falhou (o erro já foi mostrado).
bool leMapa(QSqlDatabase db, const QString& sql, QHash<qint64, QVariantList>* mapa);

} // namespace apoio
