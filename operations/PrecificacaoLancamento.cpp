/*
 * Prices a trip entry from its route and the truck class. All reads and writes go through the
 * Lancamento and Fontes callbacks, so this code touches no widget or query itself.
 * precificaPelaRota first copies origin, destination, daily rates, KM and client from the route.
 * It then maps the vehicle TIPO through classeDoTipo to choose the toll and freight columns, and
 * finally prices the client from the billing table. Every write passes through cabeNaColuna, which
 * cuts text to the width of the matching lancamentos column.
 */
#include "operations/PrecificacaoLancamento.h"
#include "core/Funcoes.h"
#include "registers/PrecificacaoRotas.h"
#include "schema/DefinicaoTabelas.h"

#include <cmath>

namespace Lancamentos {

namespace {
double numero(const QVariant& v)
{
    return v.isNull() ? 0.0 : v.toDouble();
}

// Whitespace-only text counts as empty, so a KM field holding only spaces is refilled from the
// route.
bool vazio(const QVariant& v)
{
    return v.isNull() || v.toString().trimmed().isEmpty();
}

QString s(const char* coluna) { return QLatin1String(coluna); }
}

std::optional<int> classeDoTipo(const QString& tipo)
{
    // Índices de Precificacao::colunasClasses(): Simples, Trucada, Bitrem, ST, TT.
    static const QVector<QPair<QString, int>> classes{
        {QStringLiteral("Simples"), 0},          {QStringLiteral("Trucada"), 1},
        {QStringLiteral("Bitrem"), 2},           {QStringLiteral("Simples Terceiro"), 3},
        {QStringLiteral("Trucada Terceiro"), 4},
    };
    for (const auto& c : classes)
        if (c.first == tipo)
            return c.second;
    return std::nullopt;
}

std::optional<bool> precificaPelaRota(const QString& textoRota, const QString& rotaLembrada, const Lancamento& lanc,
                                      const Fontes& fontes)
{
    const QString texto = textoRota.trimmed();
    if (texto.isEmpty())
        return std::nullopt;
    // The comparison uses trimmed text, so " 12" against "12" is not a change. This flag decides
    // whether KM fields that are already filled get overwritten.
    const bool mudou = texto != rotaLembrada.trimmed();
    // Text that is not a number converts to 0, and route 0 is then looked up.
    const std::optional<Linha> achada = fontes.rota(texto.toInt());
    // When the route is unknown, nothing is written, but the caller still learns whether the text
    // changed.
    if (!achada)
        return mudou;
    const Linha& rota = *achada;
    // A discounted entry keeps its transporter KM, toll and freight values, plus KM_CLIENTE and
    // VALOR_CLIENTE. Only the route, client and driver fields are repriced.
    const bool descontado = flagSim(lanc.le(s("IND_DESCONTO")));
    const auto grava = [&lanc](const QString& coluna, const QVariant& valor) {
        lanc.grava(coluna, cabeNaColuna(coluna, valor));
    };

    grava(s("ORIGEM"), rota(s("ORIGEM")));
    grava(s("DESTINO"), rota(s("DESTINO")));
    grava(s("VLR_DIARIA_CLIENTE"), rota(s("DIARIA_TRANSP")));
    grava(s("VLR_DIARIA_MOTOR"), rota(s("DIARIA_MOTOR")));
    // IND_DIARIA is only ever set here, never cleared, so a route without a driver daily rate
    // keeps an earlier "S".
    if (numero(rota(s("DIARIA_MOTOR"))) > 0)
        grava(s("IND_DIARIA"), s("S"));

    // KM is replaced when the route changed or the field is blank. A value the user typed survives
    // leaving the same route again.
    if (!descontado && (mudou || vazio(lanc.le(s("KM_TRANSP")))))
        grava(s("KM_TRANSP"), rota(s("KM_TRANSPORTADOR")));
    if (mudou || vazio(lanc.le(s("KM_MOTOR"))))
        grava(s("KM_MOTOR"), rota(s("KM_MOTORISTA")));

    const QVariant idCliente = rota(s("ID_CLIENTE"));
    // A null ID_CLIENTE writes an empty CLIENTE and leaves NOME_CLIENTE as it was. A client
    // without a razão does the same to the name.
    const QString cliente = idCliente.isNull() ? QString() : idCliente.toString();
    grava(s("CLIENTE"), cliente);
    if (!cliente.isEmpty())
        if (const std::optional<QString> razao = fontes.razaoCliente(cliente))
            grava(s("NOME_CLIENTE"), *razao);

    const std::optional<QString> tipo = fontes.tipoVeiculo(lanc.le(s("PLACA_FRETE")).toString());
    // With no vehicle type for the plate, the route and client data are already written, but no
    // class prices or client value are.
    if (!tipo)
        return mudou;
    const std::optional<int> classe = classeDoTipo(*tipo);
    const Precificacao::ColunasClasse* colunas =
        classe ? &Precificacao::colunasClasses()[size_t(*classe)] : nullptr;
    if (colunas) {
        if (!descontado) {
            grava(s("PEDAGIO_TRANSP"), rota(QLatin1String(colunas->pedagio)));
            grava(s("VALOR_TRANSP"), rota(QLatin1String(colunas->freteTransp)));
        }
        grava(s("VALOR_MOTOR"), rota(QLatin1String(colunas->freteMotor)));
    }

    if (descontado)
        return mudou;
    const QVariant kmCliente = rota(s("KM_CLIENTE"));
    grava(s("KM_CLIENTE"), kmCliente);
    const QVariant idTabela = rota(s("ID_TABELA"));
    // The client value is KM_CLIENTE times the class rate from the billing table. For example, 350
    // km at 2.5 gives 875. It is skipped when the KM is zero, the table id is blank, there is no
    // class, or the table is not found.
    if (numero(kmCliente) == 0 || vazio(idTabela) || !colunas)
        return mudou;
    if (const std::optional<Linha> tabela = fontes.tabela(idTabela.toInt()))
        grava(s("VALOR_CLIENTE"), numero(kmCliente) * numero((*tabela)(QLatin1String(colunas->taxaTransp))));
    return mudou;
}

double kmRodados(const QVariant& kmSaida, const QVariant& kmChegada)
{
    // With the default rounding mode, halves go to the even neighbour. For example, leaving at
    // 1000.5 and arriving at 1200.5 gives 1000 and 1200, so 200.
    return std::nearbyint(numero(kmChegada)) - std::nearbyint(numero(kmSaida));
}

const QStringList& colunasDuplicadas()
{
    static const QStringList c{
        s("ID_VEICULO"),    s("PLACA_FRETE"),    s("PLACA2"),         s("PLACA_CAVALO"),       s("DATA_LANCAMENTO"),
        s("DATA_REFERENCIA"), s("IND_DIARIA"),   s("IND_OBSERVACAO"), s("IND_DESCONTO"),       s("IND_CONSIDERAR"),
        s("ID_PRODUTO"),    s("ID_ROTA"),        s("KM_TRANSP"),      s("KM_MOTOR"),           s("KM_CLIENTE"),
        s("VALOR_TRANSP"),  s("VALOR_MOTOR"),    s("VALOR_CLIENTE"),  s("ORIGEM"),             s("DESTINO"),
        s("KM_SAIDA"),      s("KM_CHEGADA"),     s("KM_RODADOS"),     s("COMBUSTIVEL_LITROS"), s("PEDAGIO_TRANSP"),
        s("PEDAGIO_MOTOR"), s("VALOR_DESPESAS"), s("PESO_LIQUIDO"),   s("ID_MOTORISTA"),       s("ID_TRANSPORTADOR"),
        s("NOTA_FISCAL"),   s("VLR_DIARIA_CLIENTE"), s("VLR_DIARIA_MOTOR"), s("CLIENTE"),      s("NOME_CLIENTE"),
        s("OBSERVACAO"),    s("PEDAGIO_REAL"),
    };
    return c;
}

QVariant cabeNaColuna(const QString& coluna, const QVariant& valor)
{
    // The table definition is looked up once and cached. Null values, unknown columns and non-text
    // types come back unchanged; only Texto and Caractere values are cut.
    static const TabelaDef* def = definicaoTabela(QStringLiteral("lancamentos"));
    const CampoDef* campo = def ? def->campo(coluna) : nullptr;
    if (!campo || valor.isNull() || (campo->tipo != TipoCampo::Texto && campo->tipo != TipoCampo::Caractere))
        return valor;
    return cortaCaracteres(valor.toString(), campo->largura);
}

}
