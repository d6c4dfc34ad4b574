#pragma once
// Serviço de teste no lugar da SEFAZ: HTTPS local (QSslServer) que exige o
// certificado de cliente da AC de teste, confere o envelope SOAP 1.2 e o
// documento pelos esquemas oficiais e responde como os serviços do CT-e 4.00
// (autorização, consulta, status e eventos). Roda numa thread própria.
#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

class CertificadoTeste;
class QThread;
class ServidorSefaz;

class SefazTeste {
public:
    // O que fazer no próximo pedido de um serviço (fila por serviço).
    struct Roteiro {
        int cStat = 0;          // responde este cStat em vez do processamento normal (108, 109, 215...)
        QString motivo;
        bool semResposta = false; // processa e não responde (o cliente esgota o tempo)
        bool caiConexao = false;  // processa e derruba a conexão no meio da resposta
        int demoraMs = 0;         // processa e responde depois disto
    };

    struct Autorizado {
        QString chave;
        QString protocolo;
        QDateTime quando;      // UTC
        QString cnpjSerieNumero;
        bool cancelado = false;
        QVector<QByteArray> eventos; // procEventoCTe
    };

    // Arquivos PEM do servidor e da AC que assina os certificados de cliente.
    SefazTeste(QString pastaEsquemas, QString certificadoPem, QString chavePem, QString acPem);
    // Com o certificado de servidor da AC de teste (emiteServidor) e os esquemas oficiais.
    explicit SefazTeste(const CertificadoTeste& ac);
    ~SefazTeste();

    bool inicia(quint16 porta = 0); // 0 = porta livre
    quint16 porta() const;
    QString url(const QString& servico) const; // https://127.0.0.1:P/ws/<servico>

    void programa(const QString& servico, const Roteiro& r);
    void prazoCancelamentoHoras(int horas);
    // Antecipa a autorização (para o prazo de cancelamento).
    void envelhece(const QString& chave, int horas);

    int pedidos(const QString& servico) const;
    int autorizacoesRecebidas(const QString& chave) const; // pedidos de autorização desta chave
    QStringList recusasDeEsquema() const;                   // o que veio fora do esquema
    QStringList caminhos() const;                           // o caminho de cada pedido, na ordem

    // Estado compartilhado com a thread do servidor.
    struct Estado {
        mutable QMutex trava;
        QString pastaEsquemas;
        QHash<QString, QVector<Roteiro>> roteiros;
        QHash<QString, int> pedidos;
        QHash<QString, int> autorizacoes;
        QHash<QString, Autorizado> autorizados; // por chave
        QStringList recusasEsquema;
        QStringList caminhos;
        int prazoHoras = 168;
        qint64 ultimoProtocolo = 0;
    };

private:
    std::shared_ptr<Estado> m_estado;
    QString m_certificado, m_chave, m_ac;
    QThread* m_thread = nullptr;
    ServidorSefaz* m_servidor = nullptr;
    quint16 m_porta = 0;
};

// A1 válido do emitente e certificado do servidor, pela AC de teste; devolve o
// caminho do A1 (vazio quando a AC falhou: ver ac.erro).
QString emiteCertificadosSefaz(CertificadoTeste& ac);
