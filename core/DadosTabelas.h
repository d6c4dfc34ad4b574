#pragma once
// Módulo de dados principal: a conexão única com o banco, a configuração lida
// na partida e um objeto de acesso a registros por tabela.
#include "core/ClientDataSet.h"
#include "core/Configuracao.h"

#include <QMap>
#include <QObject>
#include <QSqlQuery>
#include <functional>

class TDados : public QObject {
    Q_OBJECT
public:
    static constexpr const char* NomeConexao = "Conexao";

    explicit TDados(QObject* parent = nullptr);
    ~TDados() override;

    // Configura a conexão (sem conectar).
    void configura(const Configuracao& cfg);
    const Configuracao& configuracao() const { return m_cfg; }
    QString caminhoConfiguracao;

    // Linhas de comando: leitura e escrita na sessão limitadas a `segundos`,
    // para um servidor parado ou congelado virar erro em vez de espera sem fim.
    // Vale para a próxima conexão (chamar depois de configura).
    void limitaEspera(int segundos);

    // Conecta. Falso com ultimoErro(). O esquema não muda aqui: os passos do
    // esquema (core/EsquemaBanco) rodam com uma conta de administrador.
    bool conecta();
    // Fecha o que o driver ainda considera aberto e conecta de novo.
    bool reconecta();
    bool conectado() const;
    QString ultimoErro() const { return m_ultimoErro; }

    QSqlDatabase Conexao() const;

    // Maior identificador + 1, ou 1 com a tabela vazia. Lança ErroBanco se falhar.
    int ProximoCodigo(const QString& tabela, const QString& coluna, const QString& condicao = QString());
    // O mesmo sobre outra conexão (gravações dentro de uma transação própria).
    static int ProximoCodigo(const QSqlDatabase& db, const QString& tabela, const QString& coluna,
                             const QString& condicao = QString());

    // Consulta de uso geral sobre a conexão compartilhada.
    QSqlQuery QManut() const;

    // Objeto de acesso pelo nome curto ("Cliente" -> CDCliente) ou pelo nome
    // do componente ("CDCliente").
    ClientDataSet* cd(const QString& nome) const;
    QList<ClientDataSet*> todos() const { return m_cds.values(); }

    // Pedido de recálculo dos totais do acerto da câmara, ligado pela tela do acerto.
    std::function<void()> totaisAcerto;

private:
    void criaObjetosAcesso();
    void ligaRegras();

    Configuracao m_cfg;
    QString m_ultimoErro;
    QMap<QString, ClientDataSet*> m_cds;
};

// Falha de banco levada à tela que pediu a operação.
struct ErroBanco {
    QString mensagem;
};

// Regra do pagamento do conhecimento: sem "S" em PAGO o valor pago some; com
// "S" e vazio vale o total da prestação. Vale para o digitado e o importado.
QVariant valorPagoConhecimento(const QVariant& pago, const QVariant& valorPago, const QVariant& totalPrestacao);

// Instância única da aplicação.
TDados* Dados();
void defineDados(TDados* dados);
