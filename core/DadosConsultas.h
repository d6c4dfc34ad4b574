#pragma once
// Módulo de consultas de apoio: listas compartilhadas de busca de clientes e de
// rotas, e duas consultas de uso geral.
#include "core/ClientDataSet.h"

#include <QObject>
#include <QSqlQuery>
#include <memory>

class TConsultas : public QObject {
    Q_OBJECT
public:
    explicit TConsultas(QObject* parent = nullptr);
    ~TConsultas() override;

    // Somente leitura: as telas de busca localizam e ordenam sobre elas.
    ClientDataSet* QBuscaCliente() const { return m_buscaCliente.get(); }
    ClientDataSet* QBuscaRotas() const { return m_buscaRotas.get(); }

    // Consultas de uso geral sobre a conexão da aplicação.
    QSqlQuery QManut() const;
    QSqlQuery QManut2() const;

private:
    std::unique_ptr<ClientDataSet> m_buscaCliente;
    std::unique_ptr<ClientDataSet> m_buscaRotas;
};

TConsultas* Consultas();
