// Operações: três anos de viagens (cada conhecimento nasce de uma viagem, com o
// mesmo veículo, motorista, rota e data), movimentos de caixa e saldos diários.
#include "core/Funcoes.h"
#include "bench/GeradorInterno.h"
#include "core/InsercaoLote.h"
#include "bench/NomesBrasileiros.h"

#include <QSqlError>
#include <cmath>
#include <map>

using namespace Gerador;

namespace {
// Returns a null value when preenche is false, so optional columns get NULL rather than an empty
// string.
QVariant textoOuNulo(bool preenche, const QString& texto) { return preenche ? QVariant(texto) : QVariant(); }
// Gives "S" or NULL, for columns that are marked only when true.
QVariant simOuNulo(bool sim) { return sim ? QVariant(QStringLiteral("S")) : QVariant(); }

// nome is printed as TIPO_CONHECIMENTO, peso is the type's relative weight in the draw, and
// primeiroNumero is where that type's numbering starts.
struct TipoConhecimento {
    const char* nome;
    double peso;
    int primeiroNumero;
};
// The weights sum to 100, so Formulário gets about 40% of the conhecimentos; each type numbers on
// from its own start, so the first Bloco gets 501 and the next gets 502.
const TipoConhecimento kTiposConhecimento[] = {
    {"Formulário", 40, 12001}, {"CTRC-e", 30, 1}, {"Bloco", 8, 501}, {"Municipal", 8, 1001},
    {"NFS-e", 9, 1}, {"Pedido", 4, 1}, {"NF Tornearia", 1, 1}};

// Natureza impressa e tipo de carga (mesma ordem de tipo_carga) com o preço por kg da mercadoria.
struct Carga {
    const char* natureza;
    double peso;
    // precoKg times the trip weight gives VALOR_MERC; for example, 20000 kg of LEITE at 2.3 gives
    // 46000.
    double precoKg;
};
// These weights also sum to 100, so LEITE, at 60, covers about six of every ten conhecimentos.
const Carga kCargas[] = {{"LEITE", 60, 2.3}, {"CAMARA FRIA", 8, 14.0}, {"OLEO VEGETAL", 10, 6.5},
                         {"GRAOS", 10, 1.6}, {"CARGA SECA", 4, 5.0}, {"RACAO", 4, 1.9},
                         {"SORO", 3, 0.4}, {"DIVERSOS", 1, 3.0}};

// The columns are matched by position, so the QVariantList built for each trip must list its
// values in exactly this order.
const QStringList kColunasLancamento{
    "ID_LANCAMENTO", "ID_VEICULO", "PLACA_FRETE", "PLACA2", "PLACA_CAVALO", "DATA_LANCAMENTO", "DATA_REFERENCIA",
    "IND_DIARIA", "IND_OBSERVACAO", "IND_DESCONTO", "IND_CONSIDERAR", "ID_PRODUTO", "ID_ROTA", "KM_TRANSP",
    "KM_MOTOR", "KM_CLIENTE", "VALOR_TRANSP", "VALOR_MOTOR", "VALOR_CLIENTE", "ORIGEM", "DESTINO", "KM_SAIDA",
    "KM_CHEGADA", "KM_RODADOS", "COMBUSTIVEL_LITROS", "PEDAGIO_TRANSP", "PEDAGIO_MOTOR", "VALOR_DESPESAS",
    "PESO_LIQUIDO", "ID_MOTORISTA", "ID_TRANSPORTADOR", "NOTA_FISCAL", "VLR_DIARIA_CLIENTE", "VLR_DIARIA_MOTOR",
    "CLIENTE", "NOME_CLIENTE", "OBSERVACAO", "PEDAGIO_REAL", "CTRC"};

// The same positional rule applies to the list returned by the conhecimento lambda.
const QStringList kColunasConhecimento{
    "ID_CONHECIMENTO", "CONHECIMENTO", "TIPO_CONHECIMENTO", "NAT_PRES", "CODIGO", "HORA", "MOTORISTA",
    "ID_MOTORISTA", "LOCAL", "DATA", "TIPO_VEICULO", "ID_ROTA", "REM_NOME", "REM_ENDERECO", "REM_CIDADE",
    "REM_UF", "REM_CNPJ", "REM_IE", "CONSIG_NOME", "CONSIG_ENDERECO", "CONSIG_CIDADE", "CONSIG_UF",
    "TIPO_FRETE", "CALCULADO", "DEST_NOME", "DEST_ENDERECO", "DEST_CIDADE", "DEST_UF", "DEST_CNPJ", "DEST_IE",
    "NATUREZA", "QUANTIDADE", "ESPECIE", "PESO", "M3", "NOTA_FISCAL", "VALOR_MERC", "VEIC_MARCA", "VEIC_PLACA",
    "VEIC_LOCAL", "UF", "FRETE_PESO", "FRETE_VALOR", "DESPACHO", "PEDAGIO", "OUTROS", "TOTAL_PRESTACAO",
    "BASE_CALCULO", "ALIQUOTA", "VALOR_ICMS", "OBS", "DATA_PAGAMENTO", "ANULADO", "EFETIVADO", "PAGO", "MES",
    "VALOR_PAGO", "PERDIDO", "ATRASADO", "ID_REMETENTE", "ID_DESTINATARIO", "DATA_DIGITACAO", "ID_TIPO_CARGA",
    "DATA_ENTREGA", "CONTRA_CTRC"};

// Dados da viagem que o conhecimento dela repete.
struct Viagem {
    QDate data;
    // Pointers into veiculos, rotas and motoristas, which stay valid because those vectors are not
    // resized during this step.
    const Veiculo* veiculo;
    const Rota* rota;
    const Motorista* motorista;
    // frete and pedagio are the trip's values after any halving for a discount trip, so the
    // conhecimento bills the same amounts.
    double frete, pedagio, peso;
    QString notaFiscal;
};

// Corta no tamanho da coluna sem deixar espaço no fim.
QString corta(const QString& texto, int largura) { return texto.left(largura).trimmed(); }
// The address is cut to 40 characters, like the name and city fields.
QString enderecoCurto(const Cliente& c) { return corta(c.endereco, 40); }
}

// Writes qtd.lancamentos trips spread evenly over the date range and attaches a conhecimento to
// qtd.conhecimentos of them, both through batches in one transaction that is committed every 20000
// trips. Trip data come from generator a, and draws used only by conhecimentos come from ac, so
// the trips drawn do not depend on how many conhecimentos are made.
bool GeradorDados::Estado::geraViagensEConhecimentos()
{
    Aleatorio a(semente(40));
    Aleatorio ac(semente(41)); // sorteios só dos conhecimentos
    const QDate ini = inicio(), fim = opcoes.dataFinal;
    // Counts days inclusively; the default three years ending on dataFinal give 1096 days, one of
    // them a leap day.
    const qint64 dias = ini.daysTo(fim) + 1;
    // These are qint64 because i * dias and (i + 1) * totalCto overflow int: 200000 * 100000 is
    // 2e10.
    const qint64 total = qtd.lancamentos, totalCto = qtd.conhecimentos;

    std::vector<double> pesosTipo, pesosCarga;
    for (const auto& t : kTiposConhecimento)
        pesosTipo.push_back(t.peso);
    for (const auto& c : kCargas)
        pesosCarga.push_back(c.peso);
    std::vector<int> proximoNumero;
    for (const auto& t : kTiposConhecimento)
        proximoNumero.push_back(t.primeiroNumero);
    // Each vehicle has its own odometer, so its consecutive trips continue its mileage.
    std::vector<double> hodometro(veiculos.size());
    for (double& h : hodometro)
        h = a.inteiro(80000, 900000);

    if (!db.transaction())
        return falha(db.lastError().text());
    // Both batches write inside the one open transaction.
    InsercaoLote viagens(db, QStringLiteral("lancamentos"), kColunasLancamento);
    InsercaoLote conhecimentos(db, QStringLiteral("conhecimentos"), kColunasConhecimento);
    // Conhecimento ids count from 1 in the order the trips are generated.
    int idConhecimento = 0;

    auto conhecimento = [&](const Viagem& v, int numero, int tipo) {
        const Rota& r = *v.rota;
        // Sender, receiver and consignee come from the route's client ids, used as 1-based
        // positions.
        const Cliente& rem = clientes[size_t(r.idCliente - 1)];
        const Cliente& dest = clientes[size_t(r.idLocal - 1)];
        const Cliente& consig = clientes[size_t(r.idConsignatario - 1)];
        // The ac draws in this lambda run in a fixed order; adding or reordering one shifts the
        // values of every later conhecimento.
        const int carga = ac.ponderado(pesosCarga);
        // idade is the age in days on dataFinal, and it drives the chances of being effective,
        // paid and late.
        const qint64 idade = v.data.daysTo(fim);
        const double pedagio = r.imprimePedagio ? v.pedagio : 0;
        const double despacho = ac.chance(0.1) ? 35.0 : 0.0;
        const double soma = v.frete + pedagio + despacho;
        const double aliquota = r.indiceIcm;
        // ICMS is added on top of the sum. For example, a frete of 1000 with no toll or dispatch
        // at aliquota 12 gives 1000 / 0.88, about 1136.36, and the ICMS column gets 12% of that,
        // about 136.36. With aliquota 0 the total is the plain sum, and the row says ISENTO.
        const double totalPrest = aliquota > 0 ? arredonda2(soma / (1 - aliquota / 100)) : arredonda2(soma);
        const bool anulado = ac.chance(0.01);
        // Cancelled conhecimentos are never effective or paid; those older than 10 days are
        // effective 97% of the time, and newer ones 30%.
        const bool efetivado = !anulado && ac.chance(idade > 10 ? 0.97 : 0.3);
        // Older conhecimentos are more likely to be paid: 93% past 90 days, 60% past 30 days, and
        // 10% otherwise.
        const bool pago = !anulado && ac.chance(idade > 90 ? 0.93 : idade > 30 ? 0.6 : 0.1);
        // Payment falls 15 to 75 days after the trip, and never later than dataFinal.
        const QDate pagamento = std::min(v.data.addDays(ac.inteiro(15, 75)), fim);
        const double valorPago = ac.chance(0.95) ? totalPrest : arredonda2(totalPrest * 0.98);
        // Only unpaid, uncancelled conhecimentos older than 60 days can be late.
        const bool atrasado = !pago && !anulado && idade > 60 && ac.chance(0.8);
        const bool perdido = ac.chance(0.003);
        // MES is the month of the trip date shifted by up to 20 days, so trips late in a month can
        // count in the next one.
        const QString mes = v.data.addDays(ac.inteiro(0, 20)).toString(QStringLiteral("MM/yyyy"));
        // Hours run from 5 to 20, and minutes come in steps of 5.
        const int hora = ac.inteiro(5, 20), minuto = ac.inteiro(0, 11) * 5;
        // DATA_ENTREGA is set only when the delivery day, 1 to 3 days after the trip, is not past
        // dataFinal.
        const int entrega = ac.inteiro(1, 3);
        ++idConhecimento;
        // CODIGO depends only on whether sender and receiver share a UF, BASE_CALCULO repeats
        // TOTAL_PRESTACAO, and ID_TIPO_CARGA is the drawn cargo index plus one, matching
        // tipo_carga.
        return QVariantList{
            idConhecimento, numero, QString::fromUtf8(kTiposConhecimento[tipo].nome), QStringLiteral("TRANSPORTE"),
            rem.uf == dest.uf ? QStringLiteral("5352") : QStringLiteral("6352"),
            QStringLiteral("%1:%2").arg(hora, 2, 10, QLatin1Char('0')).arg(minuto, 2, 10, QLatin1Char('0')),
            corta(v.motorista->nome, 25), v.motorista->id, QStringLiteral("VADI"), v.data,
            nomeTipoVeiculo(v.veiculo->classe), r.id, corta(rem.razao, 40), enderecoCurto(rem), corta(rem.cidade, 40),
            rem.uf, rem.cnpj, rem.inscricao, corta(consig.razao, 40), enderecoCurto(consig), corta(consig.cidade, 40),
            consig.uf, r.freteAPagar ? QStringLiteral("A PAGAR") : QStringLiteral("PAGO"), QStringLiteral("DESTINO"),
            corta(dest.razao, 40), enderecoCurto(dest), corta(dest.cidade, 40), dest.uf, dest.cnpj, dest.inscricao,
            QString::fromUtf8(kCargas[carga].natureza), QString::number(r.kmCliente, 'f', 0) + QStringLiteral(" KM"),
            QStringLiteral("GRANEL"), v.peso, QVariant(), v.notaFiscal, arredonda2(v.peso * kCargas[carga].precoKg),
            v.veiculo->marca.section(QLatin1Char(' '), 0, 0).left(30), v.veiculo->placa1, QStringLiteral("VADI"),
            QStringLiteral("RS"), 0.0, v.frete, despacho, pedagio, 0.0, totalPrest, totalPrest, aliquota,
            aliquota > 0 ? formataValor(arredonda2(totalPrest * aliquota / 100)) : QStringLiteral("ISENTO"),
            textoOuNulo(aliquota <= 0, QStringLiteral("ISENTO DE ICMS CONFORME LEGISLACAO ESTADUAL")),
            pago ? QVariant(pagamento) : QVariant(), simOuNulo(anulado), flag(efetivado), flag(pago),
            efetivado ? QVariant(mes) : QVariant(), pago ? QVariant(valorPago) : QVariant(), simOuNulo(perdido),
            simOuNulo(atrasado), rem.grupo, dest.id, v.data, carga + 1,
            idade >= entrega ? QVariant(v.data.addDays(entrega)) : QVariant(), QStringLiteral("N")};
    };

    const int nRotas = int(rotas.size());
    for (qint64 i = 0; i < total; ++i) {
        // Dates rise with i and spread evenly: with 200000 trips over 1096 days, i from 0 to 182
        // falls on the first day, and the last trip lands on dataFinal.
        const QDate data = ini.addDays(i * dias / total);
        const size_t iv = size_t(a.indice(veiculos.size()));
        const Veiculo& ve = veiculos[iv];
        // Rotas de uso frequente e rotas quase esquecidas.
        const Rota& r = rotas[size_t(std::min(nRotas - 1, int(nRotas * std::pow(a.real(0, 1), 2.5))))];
        // 85% of trips use the vehicle's own driver, looked up by its 1-based id; the rest use any
        // driver.
        const Motorista& mot = a.chance(0.85) ? motoristas[size_t(ve.idMotorista - 1)] : a.escolhe(motoristas);
        const Tabela& tab = tabelas[size_t(r.idTabela - 1)];
        const int c = ve.classe;
        // About 2% of trips are discount trips, which halve the transporter and client km, the
        // transporter value and the toll, while kmMotor and freteMotor are written whole.
        const bool desconto = a.chance(0.02);
        const double parte = desconto ? 0.5 : 1.0;
        const double kmTransp = r.kmTransp * parte, kmCliente = r.kmCliente * parte;
        const double valorTransp = arredonda2(r.freteTransp[c] * parte), pedagio = arredonda2(r.pedagio[c] * parte);
        // Departure is the rounded odometer reading, and arrival adds a round trip of 97% to 108%
        // of twice the full route km; the next departure adds a further 0 to 60 km. For example,
        // leaving at 100000 on a 150 km route at factor 1 arrives at 100300.
        const double kmSaida = std::round(hodometro[iv]);
        const double kmChegada = kmSaida + std::round(2 * r.kmTransp * a.real(0.97, 1.08));
        hodometro[iv] = kmChegada + a.inteiro(0, 60);
        const double kmRodados = kmChegada - kmSaida;
        const bool observacao = a.chance(0.05);
        const double peso = std::round(a.real(9000, 37000));
        const QString nf = a.digitos(6);
        const Cliente& cli = clientes[size_t(r.idCliente - 1)];

        QVariant ctrc;
        // Integer division picks exactly totalCto trips spread evenly, since the quotient rises by
        // one only at those i. With 200000 trips and 100000 conhecimentos, i = 0 gives 0 against 0
        // (none) and i = 1 gives 1 against 0 (one), so every second trip gets one. naEscala keeps
        // totalCto at or below total.
        if ((i + 1) * totalCto / total > i * totalCto / total) {
            const int tipo = ac.ponderado(pesosTipo);
            // Numbers count on per type, and the same number goes into the trip's CTRC column,
            // which stays NULL for trips without a conhecimento.
            const int numero = proximoNumero[size_t(tipo)]++;
            ctrc = numero;
            const Viagem v{data, &ve, &r, &mot, valorTransp, pedagio, peso, nf};
            if (!conhecimentos.adiciona(conhecimento(v, numero, tipo)))
                return falha(conhecimentos.erro());
        }
        // The values follow kColunasLancamento. A braced list evaluates left to right, so the a
        // draws inside it also keep a fixed order. Fuel litres are the km run divided by a draw
        // from 2.1 to 2.8, and VALOR_CLIENTE is kmCliente times the table's rate for the vehicle
        // class.
        const QVariantList linha{
            int(i + 1), ve.id, ve.placa1, textoOuNulo(!ve.placa2.isEmpty(), ve.placa2), ve.placa1, data,
            data.addDays(-a.inteiro(0, 3)), flag(r.diariaMotor > 0), flag(observacao), flag(desconto),
            flag(a.chance(0.01)), a.inteiro(1, qtd.produtos), r.id, kmTransp, r.kmMotor, kmCliente, valorTransp,
            r.freteMotor[c], kmCliente * tab.transp[c], corta(r.origem, 40), corta(r.destino, 40), kmSaida, kmChegada,
            kmRodados, std::round(kmRodados / a.real(2.1, 2.8)), pedagio, 0.0,
            a.chance(0.2) ? arredonda2(a.real(30, 600)) : 0.0, peso, mot.id, ve.idEmpresa, nf, r.diariaTransp,
            r.diariaMotor, QString::number(r.idCliente), corta(cli.razao, 40),
            textoOuNulo(observacao, QStringLiteral("Aguardou descarga no destino")),
            arredonda2(pedagio * a.real(0.9, 1.1)), ctrc};
        if (!viagens.adiciona(linha))
            return falha(viagens.erro());
        // Transações menores não esgotam o log de refazer do servidor.
        if ((i + 1) % 20000 == 0 && !(db.commit() && db.transaction()))
            return falha(db.lastError().text());
    }
    // Both batches are finished before the final commit, then registered in the order lancamentos,
    // conhecimentos.
    if (!viagens.conclui())
        return falha(viagens.erro());
    if (!conhecimentos.conclui())
        return falha(conhecimentos.erro());
    if (!db.commit())
        return falha(db.lastError().text());
    registra(QStringLiteral("lancamentos"), viagens.linhasGravadas());
    registra(QStringLiteral("conhecimentos"), conhecimentos.linhasGravadas());
    return true;
}

// Draws qtd.movimentosCaixa cash movements spread evenly over the date range. Each goes to a box
// chosen by weight, with amounts taken from that box's profile, and each box's daily inflow and
// outflow are summed as the rows are built. It then writes one balance row per box and day with
// movement, carrying a running balance that restarts for each box.
bool GeradorDados::Estado::geraCaixa()
{
    Aleatorio a(semente(50));
    struct Perfil {
        double pesoCaixa, chanceEntrada, entradaMin, entradaMax, saidaMin, saidaMax;
        QStringList entradas, saidas;
        bool motoristaNaSaida;
    };
    // Profiles are matched to boxes by position: profile k describes the box with ID_CAIXA k + 1,
    // in the order geraCodigos wrote the boxes.
    const std::vector<Perfil> perfis{
        {40, 0.40, 500, 8000, 40, 1500, {"RECEBIMENTO DE FRETE", "SUPRIMENTO DE CAIXA"},
         {"DESPESAS DE ESCRITORIO", "PAGAMENTO DE PEDAGIO", "COMPRA DE MATERIAL", "PAGAMENTO DE DIARIA"}, false},
        {35, 0.35, 200, 3000, 100, 1500, {"DEVOLUCAO DE VALE", "SUPRIMENTO DE VALES"},
         {"VALE MOTORISTA", "ADIANTAMENTO DE VIAGEM"}, true},
        {15, 0.30, 2000, 10000, 300, 2500, {"CARGA DE CARTAO"}, {"ABASTECIMENTO"}, true},
        {10, 0.45, 1000, 30000, 1000, 25000, {"DEPOSITO DE CLIENTE", "TRANSFERENCIA RECEBIDA"},
         {"PAGAMENTO DE FORNECEDOR", "TRANSFERENCIA ENVIADA"}, false}};
    std::vector<double> pesos;
    // Only profiles up to the number of boxes written get a weight, so the drawn box ids stay
    // within 1..min(caixas, 4).
    for (int i = 0; i < caixas && i < int(perfis.size()); ++i)
        pesos.push_back(perfis[size_t(i)].pesoCaixa);

    const QDate ini = inicio();
    const qint64 dias = ini.daysTo(opcoes.dataFinal) + 1, total = qtd.movimentosCaixa;
    struct Dia { double entrada = 0, saida = 0; };
    // Keyed by box id and then date, so the map iterates box by box in date order, which the
    // balance loop needs.
    std::map<std::pair<int, QDate>, Dia> saldos;
    if (!insere(QStringLiteral("lcto_caixa"),
                {"ID_LCTO_CAIXA", "ID_CAIXA", "DATA_MOV", "DATA_DOC", "DOCUMENTO", "DOCUMENTO2", "COMPLEMENTO", "VALOR",
                 "DEB_CRE", "ID_MOTORISTA", "NOME_MOTORISTA"},
                int(total), [&](int i) {
                    // Uses the same even spread as the trips, so dates never pass dataFinal.
                    const QDate data = ini.addDays(qint64(i) * dias / total);
                    const int caixa = a.ponderado(pesos);
                    const Perfil& p = perfis[size_t(caixa)];
                    const bool entrada = a.chance(p.chanceEntrada);
                    const double valor = arredonda2(entrada ? a.real(p.entradaMin, p.entradaMax) : a.real(p.saidaMin, p.saidaMax));
                    // The complement text is picked from the entry texts or the exit texts, by
                    // a.indice.
                    const QString& complemento = (entrada ? p.entradas : p.saidas)[a.indice(size_t((entrada ? p.entradas : p.saidas).size()))];
                    // Only exits of profiles with motoristaNaSaida name a driver.
                    const Motorista* mot = (!entrada && p.motoristaNaSaida) ? &a.escolhe(motoristas) : nullptr;
                    // This runs inside insere's row builder, so saldos is complete only after
                    // lcto_caixa is written, and the balance pass has to come after it.
                    Dia& d = saldos[{caixa + 1, data}];
                    (entrada ? d.entrada : d.saida) += valor;
                    return QVariantList{i + 1, caixa + 1, data, data.addDays(-a.inteiro(0, 5)), QVariant(), a.digitos(6),
                                        complemento, valor, entrada ? QStringLiteral("Entrada") : QStringLiteral("Saida"),
                                        mot ? QVariant(mot->id) : QVariant(), mot ? QVariant(mot->nome) : QVariant()};
                }))
        return false;

    // Saldos diários coerentes com os movimentos: por caixa, em ordem de data.
    std::vector<QVariantList> linhas;
    double saldo = 0;
    // caixaAtual starts at 0, which no box id uses, so the first key always starts a new balance.
    int caixaAtual = 0;
    for (const auto& [chave, dia] : saldos) {
        if (chave.first != caixaAtual) {
            caixaAtual = chave.first;
            saldo = 0;
        }
        // For example, box 1 with 500 in on one day and 200 out on the next gives balances of 500
        // and 300; box 2 then starts again from 0.
        saldo += dia.entrada - dia.saida;
        // Days without movement in a box get no row, and zero totals are written as NULL.
        linhas.push_back({int(linhas.size()) + 1, chave.first, chave.second,
                          dia.entrada > 0 ? QVariant(dia.entrada) : QVariant(),
                          dia.saida > 0 ? QVariant(dia.saida) : QVariant(), saldo});
    }
    // The ids are the positions 1..n in map order.
    return insere(QStringLiteral("lcto_caixa_saldo"), {"ID_LCTO_CAIXA_SALDO", "ID_CAIXA", "DATA", "ENTRADA", "SAIDA", "SALDO"},
                  int(linhas.size()), [&](int i) { return linhas[size_t(i)]; });
}
