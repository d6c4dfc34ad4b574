#pragma once
// Impresso do acerto da câmara fria: o extrato do acerto (linhas com valor,
// totais e o resultado da viagem) seguido, no mesmo trabalho, do recibo que o
// motorista assina.
#include "core/Funcoes.h"
#include "reports/engine/Documento.h"
#include "reports/engine/FonteDados.h"

#include <QDate>
#include <QHash>
#include <functional>

class ClientDataSet;
class QWidget;

struct ImpressoAcerto {
    QHash<QString, QVariant> acerto;  // a linha do acerto como está na tela
    QString tipoCarga;
    QString motorista;
    FonteConsulta vales, fretes1, fretes2, diarias, despesas1, despesas2, abastec1, abastec2;
};

class TRelAcerto {
public:
    // Campos do acerto tirados da linha atual (recalculada, gravada ou não);
    // linhas com valor lidas do banco. Falso com a mensagem em *erro.
    static bool carrega(const ClientDataSet& acerto, const QString& tipoCarga, const QString& motorista,
                        ImpressoAcerto* dados, QString* erro);
    static rel::Documento documento(const ImpressoAcerto& dados, const QDateTime& momento = {});
    // Só o recibo, de um valor dado.
    static rel::Documento documentoRecibo(Fixo4 valor, const QString& motorista, const QDateTime& momento);
    // Confere nada: a tela já conferiu. Abre a prévia (ou entrega ao destino definido).
    static void imprime(const ClientDataSet& acerto, const QString& tipoCarga, const QString& motorista,
                        QWidget* pai);

    // "ZARI, 05 de MARÇO de 2014"
    static QString linhaLocalData(const QDate& data);
    // Comissões e bônus que o recibo paga (linhas de despesas pagas com valor).
    static Fixo4 valorRecibo(const FonteDados& despesas1);
    static QString textoRecibo(Fixo4 valor);

    using Destino = std::function<void(const rel::Documento& doc)>;
    static void defineDestino(Destino destino);
};
