#pragma once
// Destinos de impressão: "LPT1" a "LPT9" são as portas paralelas /dev/lp0 a
// /dev/lp8, vazio é a impressora padrão do spooler do sistema e qualquer outro
// texto é o caminho de um dispositivo ou arquivo.
#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

struct DestinoPorta {
    enum Tipo { Paralela, Caminho, Spooler };
    Tipo tipo = Spooler;
    QString caminho;
};

DestinoPorta destinoDaPorta(const QString& porta);

// Os três testes do byte de status da porta paralela. Vazio: impressora pronta.
QString avaliaStatusPorta(unsigned char status);
// Lê o byte de status (ioctl LPGETSTATUS). Sem valor quando não foi possível.
std::optional<unsigned char> leStatusParalela(const QString& dispositivo, QString* erro = nullptr);

// Canal de saída de um trabalho. Depois do primeiro erro nada mais é escrito.
class SaidaImpressao {
public:
    virtual ~SaidaImpressao() = default;
    virtual bool escreve(const QByteArray& dados) = 0;
    virtual bool fecha() = 0;
    QString erro() const { return m_erro; }

protected:
    QString m_erro;
};

// Abre o destino para escrita; nulo em caso de falha, com o motivo em *erro.
std::unique_ptr<SaidaImpressao> abreSaida(const DestinoPorta& destino, QString* erro);
std::unique_ptr<SaidaImpressao> abreSaidaArquivo(const QString& caminho, QString* erro);

// Entrega os bytes, sem conversão, à impressora padrão do spooler ("lp -o raw",
// trabalho "Impressao"). Devolve o erro, vazio quando deu certo.
QString enviaAoSpooler(const QByteArray& dados);

// Abre a porta, escreve as linhas (cada uma seguida de CR LF) e fecha.
QString gravaLinhasNaPorta(const QString& porta, const QList<QByteArray>& linhas);
