#pragma once
// Linhas de uma consulta lidas do servidor à medida que são pedidas
// (mysql_use_result), numa conexão só do cursor: o resultado nunca fica
// inteiro na memória e a conexão principal segue livre enquanto as linhas
// são consumidas. Consultas com parâmetro de texto vão pelo driver do Qt
// (parâmetro ligado), na mesma conexão própria.
#include "core/ColunasDados.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <memory>

class QSqlQuery;
struct st_mysql_res;

class CursorConsulta {
public:
    CursorConsulta();
    ~CursorConsulta();
    CursorConsulta(const CursorConsulta&) = delete;
    CursorConsulta& operator=(const CursorConsulta&) = delete;

    // Abre uma conexão com os dados de `modelo` e executa `sql` com os
    // parâmetros nomeados (":Data1" ou "Data1"): datas e números embutidos como
    // literais, texto ligado pelo driver. Falso com erro().
    bool abre(const QSqlDatabase& modelo, const QString& sql, const QList<QPair<QString, QVariant>>& parametros = {});
    // Vai à linha seguinte; falso no fim ou quando a leitura falhou (erro()).
    bool proxima();
    // Sem distinção de caixa; -1 quando não existe.
    int indice(const QString& nome) const;
    QVariant valor(int coluna) const;
    QVariant valor(const QString& nome) const { return valor(indice(nome)); }
    bool falhou() const { return !m_erro.isEmpty(); }
    QString erro() const { return m_erro; }
    // Larga o resultado (interrompendo a consulta no servidor) e a conexão.
    void fecha();

private:
    bool abreNativo(const QString& sql);
    bool abreQt(const QString& sql, const QList<QPair<QString, QVariant>>& parametros);
    bool leLote();
    void interrompeNoServidor();

    QString m_nomeConexao;
    QString m_erro;
    QSqlDatabase m_modelo;
    // caminho nativo: lote de linhas tipadas pela definição das colunas
    st_mysql_res* m_resultado = nullptr;
    bool m_acabou = false;
    TabelaDef m_definicao;
    ColunasDados m_lote;
    int m_posicao = -1;
    // caminho do Qt
    std::unique_ptr<QSqlQuery> m_consulta;
};
