#pragma once
// INSERT de várias linhas por comando, com os valores ligados como parâmetros.
// Guarda as linhas até completar um lote e grava; conclui() grava o resto.
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>

class InsercaoLote {
public:
    InsercaoLote(const QSqlDatabase& db, const QString& tabela, const QStringList& colunas, int linhasPorLote = 1000);

    // Falso quando o servidor recusou o lote (mensagem em erro()).
    bool adiciona(const QVariantList& valores);
    bool conclui();

    QString erro() const { return m_erro; }
    QSqlError erroSql() const { return m_erroSql; }
    // Esquece as linhas ainda não gravadas (depois de um lote recusado).
    void descarta() { m_pendentes.clear(); }
    int linhasGravadas() const { return m_gravadas; }
    int linhasPorLote() const { return m_porLote; }

private:
    QString comando(int linhas) const;
    bool grava(QSqlQuery& q, int linhas);

    QSqlDatabase m_db;
    QString m_tabela;
    QStringList m_colunas;
    int m_porLote;
    QVariantList m_pendentes;
    QSqlQuery m_loteCheio;
    bool m_preparado = false;
    int m_gravadas = 0;
    QString m_erro;
    QSqlError m_erroSql;
};
