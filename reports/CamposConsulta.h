#pragma once
// Valores da linha corrente de uma consulta pelo nome da coluna, com a posição
// de cada nome achada uma vez só (QSqlQuery::value(nome) monta o registro
// inteiro a cada chamada, caro nos laços dos relatórios).
#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>

class CamposConsulta {
public:
    explicit CamposConsulta(const QSqlQuery& q) : m_q(q), m_registro(q.record()) {}

    QVariant operator()(const QString& nome) const
    {
        auto i = m_posicoes.constFind(nome);
        if (i == m_posicoes.cend())
            i = m_posicoes.insert(nome, m_registro.indexOf(nome));
        return i.value() < 0 ? QVariant() : m_q.value(i.value());
    }

private:
    const QSqlQuery& m_q;
    QSqlRecord m_registro;
    mutable QHash<QString, int> m_posicoes;
};
