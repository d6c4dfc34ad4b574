// Cadastros: transportadores, motoristas, clientes, fornecedores, veículos,
// tabelas de faturamento e rotas precificadas a partir delas.
#include "core/Funcoes.h"
#include "bench/GeradorInterno.h"
#include "bench/NomesBrasileiros.h"

#include <QSet>
#include <cmath>

using namespace Gerador;

namespace {
// Gives NULL instead of the text when preenche is false, for optional columns.
QVariant textoOuNulo(bool preenche, const QString& texto) { return preenche ? QVariant(texto) : QVariant(); }

// Both ends are inclusive. From 2018-01-01 to 2018-01-03, daysTo is 2, so 0, 1 or 2 days are
// added.
QDate dataEntre(Aleatorio& a, const QDate& de, const QDate& ate) { return de.addDays(a.inteiro(0, int(de.daysTo(ate)))); }
}

// Uses a fixed seed, so equal quantities produce the same rows. Carriers, drivers, customers and
// suppliers are inserted in that order, and the first failing insere stops the rest. motoristas
// and clientes are filled while rows are generated, for later generation steps.
bool GeradorDados::Estado::geraPessoas()
{
    Aleatorio a(semente(10));
    // Picks a city from cidadesSul 85% of the time, otherwise from cidadesOutras.
    auto cidadeSorteada = [&]() -> const Cidade& {
        return a.chance(0.85) ? a.escolhe(cidadesSul) : a.escolhe(cidadesOutras);
    };

    if (!insere(QStringLiteral("transportadores"),
                {"ID_TRANSPORTADOR", "NOME", "ENDERECO", "BAIRRO", "CIDADE", "UF", "CEP", "FONE", "FAX", "CELULAR",
                 "CNPJ", "INSCRICAO", "EMAIL", "CONTATO", "OBSERVACOES"},
                qtd.transportadores, [&](int i) {
                    const Cidade& c = cidadeSorteada();
                    const QString nome = Nomes::transportadora(a);
                    // Ids run from 1 to qtd.transportadores. Only the first carrier gets an
                    // OBSERVACOES text.
                    return QVariantList{i + 1, nome, Nomes::logradouroComNumero(a),
                                        Nomes::bairro(a), c.nome.left(40), c.uf, Nomes::cepPontuado(c.uf, a),
                                        Nomes::telefone(c.uf, a), textoOuNulo(a.chance(0.3), Nomes::telefone(c.uf, a)),
                                        Nomes::telefone(c.uf, a), Nomes::cnpj(a), Nomes::inscricaoEstadual(a),
                                        Nomes::email(nome, a), Nomes::pessoa(a).left(30).trimmed(),
                                        textoOuNulo(i == 0, QStringLiteral("Frota própria da empresa"))};
                }))
        return false;

    // Cleared so repeated runs don't append to drivers from an earlier run.
    motoristas.clear();
    if (!insere(QStringLiteral("motoristas"),
                {"ID_MOTORISTA", "NOME", "ENDERECO", "BAIRRO", "CIDADE", "UF", "CEP", "CPF", "FONE", "CELULAR", "RG",
                 "CNH", "VENCIMENTO_CNH", "EMAIL", "OBSERVACAO"},
                qtd.motoristas, [&](int i) {
                    const Cidade& c = a.chance(0.95) ? a.escolhe(cidadesSul) : a.escolhe(cidadesOutras);
                    motoristas.push_back({i + 1, Nomes::pessoa(a)});
                    // This reference into the vector is used only within this call, before the
                    // next push_back can move the elements.
                    const QString& nome = motoristas.back().nome;
                    // CNH expiry falls between 2027-01-01 and 1800 days later.
                    return QVariantList{i + 1, nome, Nomes::logradouroComNumero(a),
                                        Nomes::bairro(a).left(30), c.nome.left(40), c.uf, Nomes::cepPontuado(c.uf, a),
                                        Nomes::cpf(a), textoOuNulo(a.chance(0.5), Nomes::telefone(c.uf, a)),
                                        Nomes::telefone(c.uf, a), a.digitos(10), a.digitos(11),
                                        QDate(2027, 1, 1).addDays(a.inteiro(0, 1800)),
                                        textoOuNulo(a.chance(0.3), Nomes::email(nome, a)), QVariant()};
                }))
        return false;

    clientes.clear();
    if (!insere(QStringLiteral("clientes"),
                {"ID_CLIENTE", "RAZAO", "FANTASIA", "ENDERECO", "NUMERO", "BAIRRO", "CIDADE", "UF", "CEP", "CNPJ",
                 "INSCRICAO", "FONE", "FAX", "CELULAR", "EMAIL", "PAGINA", "CONTATO", "PEDAGIO", "PERIODO",
                 "OBSERVACAO", "ID_CIDADE"},
                qtd.clientes, [&](int i) {
                    const Cidade& c = cidadeSorteada();
                    // Um em cada cinco com a cidade digitada (linhas antigas, sem ID_CIDADE).
                    const bool daTabela = c.id.isValid() && a.chance(0.8);
                    // Each customer is placed in a group from 1 to gruposClientes.
                    Cliente cli{i + 1, Nomes::razaoSocial(a), Nomes::logradouro(a), c.nome, c.uf, Nomes::cnpj(a),
                                Nomes::inscricaoEstadual(a), a.inteiro(1, gruposClientes)};
                    clientes.push_back(cli);
                    return QVariantList{cli.id, cli.razao, Nomes::fantasia(cli.razao), cli.endereco,
                                        QString::number(a.inteiro(1, 4999)), Nomes::bairro(a), cli.cidade, cli.uf,
                                        Nomes::cep(c.uf, a), cli.cnpj, cli.inscricao, Nomes::telefone(c.uf, a),
                                        textoOuNulo(a.chance(0.4), Nomes::telefone(c.uf, a)),
                                        textoOuNulo(a.chance(0.6), Nomes::telefone(c.uf, a)),
                                        textoOuNulo(a.chance(0.7), Nomes::email(cli.razao, a)), QVariant(),
                                        Nomes::pessoa(a).left(30).trimmed(), flag(a.chance(0.7)),
                                        a.chance(0.5) ? QStringLiteral("Q") : QStringLiteral("M"),
                                        textoOuNulo(a.chance(0.05), QStringLiteral("Cliente com pagamento antecipado")),
                                        daTabela ? c.id : QVariant()};
                }))
        return false;

    static const QStringList ramosFornecedor{"Posto", "Auto Peças", "Comércio de Combustíveis", "Pneus",
                                             "Oficina Mecânica", "Lubrificantes", "Auto Elétrica"};
    // The supplier count is fixed at 80, whatever the chosen volumes.
    return insere(QStringLiteral("fornecedores"),
                  {"ID_FORNECEDOR", "RAZAO", "FANTASIA", "ENDERECO", "NUMERO", "BAIRRO", "CIDADE", "UF", "CEP", "CNPJ",
                   "INSCRICAO", "FONE", "CONTATO"},
                  80, [&](int i) {
                      const Cidade& c = a.escolhe(cidadesSul);
                      // indice gives 0 to 6 here, one of the seven trades.
                      const QString ramo = ramosFornecedor[a.indice(size_t(ramosFornecedor.size()))];
                      const QString razao = ramo + QLatin1Char(' ') + Nomes::sobrenome(a) + QStringLiteral(" Ltda");
                      return QVariantList{i + 1, razao, Nomes::fantasia(razao), Nomes::logradouro(a),
                                          QString::number(a.inteiro(1, 4999)), Nomes::bairro(a), c.nome, c.uf,
                                          Nomes::cep(c.uf, a), Nomes::cnpj(a), Nomes::inscricaoEstadual(a),
                                          Nomes::telefone(c.uf, a), Nomes::pessoa(a).left(30).trimmed()};
                  });
}

bool GeradorDados::Estado::geraVeiculos()
{
    // A separate seed per step keeps the vehicle sequence the same when the people step changes.
    Aleatorio a(semente(20));
    static const std::vector<QString> marcas{"SCANIA R 440 A6X4", "VOLVO FH 460 6X2", "MERCEDES-BENZ AXOR 2544",
                                             "VOLKSWAGEN CONSTELLATION 25.420", "IVECO STRALIS 490",
                                             "DAF XF 480 FTS", "FORD CARGO 2842", "VOLVO FH 540 6X4"};
    static const std::vector<QString> cores{"BRANCA", "BRANCA", "PRATA", "VERMELHA", "AZUL", "PRETA"};
    // Weights add up to 100, so classes 0 to 4 come out about 30, 25, 15, 17 and 13 percent of the
    // time.
    const std::vector<double> pesosClasse{30, 25, 15, 17, 13};
    QSet<QString> placas;
    // Draws again until the plate is unseen, so no plate repeats across PLACA1 and PLACA2 of any
    // vehicle.
    auto placaNova = [&] {
        QString p;
        do
            p = Nomes::placa(a);
        while (placas.contains(p));
        placas.insert(p);
        return p;
    };
    veiculos.clear();
    return insere(QStringLiteral("veiculos"),
                  {"ID_VEICULO", "ID_GRUPO", "NOME_GRUPO", "PLACA1", "PLACA2", "CHASSI_1", "CHASSI_2", "RENAVAM_1",
                   "RENAVAM_2", "RNTRC1", "ESPECIE_TIPO", "MARCA_MODELO", "ANO", "MODELO", "COR", "UF",
                   "ID_EMPRESA", "ID_MOTORISTA", "PROPRIO_AGREGADO", "TIPO", "IPVA_ANUAL", "IPVA_DIARIO",
                   "SEGURO_ANUAL", "SEGURO_DIARIO", "RASTREAMENTO_ANUAL", "RASTREAMENTO_DIARIO", "RASTREAMENTO"},
                  qtd.veiculos, [&](int i) {
                      const int classe = a.ponderado(pesosClasse);
                      const bool terceiro = classe == SimplesTerceiro || classe == TrucadaTerceiro;
                      // Third-party classes go to group 2 80% of the time, else group 11. Own
                      // vehicles get one of groups 1 and 3 to 10.
                      const int grupo = terceiro ? (a.chance(0.8) ? 2 : 11) : a.escolhe(std::vector<int>{1, 3, 4, 5, 6, 7, 8, 9, 10});
                      static const QStringList nomesGrupo{"Frota Própria", "Agregados", "Leite - Linha Norte",
                                                          "Leite - Linha Sul", "Câmara Fria", "Graneleiros",
                                                          "Tanques Inox", "Baú", "Óleo Vegetal", "Bitrens",
                                                          "Terceiros Eventuais", "Reserva"};
                      // Drivers rotate by index: with 50 drivers, vehicle index 50 gets driver 1
                      // again. Own vehicles belong to carrier 1; third-party ones to carriers 2
                      // through qtd.transportadores.
                      Veiculo v{i + 1, placaNova(), a.chance(0.85) ? placaNova() : QString(), a.escolhe(marcas), classe,
                                (i % qtd.motoristas) + 1, terceiro ? a.inteiro(2, qtd.transportadores) : 1};
                      veiculos.push_back(v);
                      const int ano = a.inteiro(2008, 2025);
                      // Daily values below are the annual value over 365; an IPVA of 3650.00 gives
                      // 10.00 per day.
                      const double ipva = arredonda2(a.real(1800, 9000)), seguro = arredonda2(a.real(6000, 22000)),
                                   rastreio = arredonda2(a.real(900, 2400));
                      // The second chassis and RENAVAM are filled only when a second plate was
                      // drawn.
                      return QVariantList{v.id, grupo, nomesGrupo[grupo - 1], v.placa1, textoOuNulo(!v.placa2.isEmpty(), v.placa2),
                                          QStringLiteral("9BS") + a.digitos(14), textoOuNulo(!v.placa2.isEmpty(), QStringLiteral("9AD") + a.digitos(14)),
                                          a.digitos(11), textoOuNulo(!v.placa2.isEmpty(), a.digitos(11)), a.digitos(8),
                                          QStringLiteral("CARGA/CAMINHAO TRATOR"), v.marca, ano, ano + (a.chance(0.4) ? 1 : 0),
                                          a.escolhe(cores), a.chance(0.9) ? QStringLiteral("RS") : QStringLiteral("SC"),
                                          v.idEmpresa, v.idMotorista, terceiro ? QStringLiteral("A") : QStringLiteral("P"),
                                          nomeTipoVeiculo(classe), ipva, arredonda2(ipva / 365), seguro,
                                          arredonda2(seguro / 365), rastreio, arredonda2(rastreio / 365),
                                          QStringLiteral("Rastreamento Sul")};
                  });
}

bool GeradorDados::Estado::geraTabelasERotas()
{
    // Each table gets a base price per km from 3.0 to 4.2.
    Aleatorio a(semente(30));
    // Relação entre as classes: preço por km da Simples multiplicado por estes fatores.
    const PorClasse fator{1.0, 1.22, 1.65, 0.88, 1.07, 1.9};
    // Axle count per class, used to scale the toll of each route.
    const PorClasse eixos{5, 6, 9, 5, 6, 7};
    tabelas.clear();
    if (!insere(QStringLiteral("tabelas"),
                {"ID_TABELA", "DESCRICAO", "SIMPLES_TRANSP", "SIMPRES_MOTOR", "PERC_SIMPLES", "TRUCADA_TRANSP",
                 "TRUCADA_MOTOR", "PERC_TRUCADA", "BITREM_TRANSP", "BITREM_MOTOR", "PERC_BITREM", "ST_TRANSP",
                 "ST_MOTOR", "PERC_ST", "TT_TRANSP", "TT_MOTOR", "PERC_TT", "OBSERVACOES", "DATA_INCLUSAO",
                 "DATA_ALTERACAO", "VAND_TRANSP", "VAND_MOTOR", "PERC_VAND"},
                qtd.tabelas, [&](int i) {
                    Tabela t{i + 1};
                    const double base = a.real(3.0, 4.2);
                    for (int c = 0; c < NumClasses; ++c) {
                        // Each class's carrier rate is the base times the class factor with a ±3%
                        // jitter, kept to six decimals. The driver rate is 90% to 105% of that,
                        // and the percentage a whole number from 9 to 14.
                        t.transp[c] = arredonda(base * fator[c] * a.real(0.97, 1.03), 6);
                        t.motor[c] = arredonda(t.transp[c] * a.real(0.9, 1.05), 6);
                        t.perc[c] = double(a.inteiro(9, 14));
                    }
                    // O frete do motorista da Vanderléia não passa pelo percentual: a taxa já é a dele.
                    t.motor[Vanderleia] = arredonda(t.motor[Vanderleia] * t.perc[Vanderleia] / 100, 6);
                    tabelas.push_back(t);
                    const QDate inclusao = dataEntre(a, QDate(2018, 1, 1), QDate(2023, 6, 30));
                    QVariantList l{t.id, QStringLiteral("Tabela %1 - %2").arg(t.id).arg(a.chance(0.5) ? QStringLiteral("Leite") : QStringLiteral("Granel"))};
                    // Classes before Vanderleia fill the column trios in order. The Vanderleia
                    // trio is appended after the dates to match the VAND_ columns at the end.
                    for (int c = 0; c < Vanderleia; ++c)
                        l << t.transp[c] << t.motor[c] << t.perc[c];
                    // OBSERVACOES is NULL, and DATA_ALTERACAO falls between the inclusion date and
                    // opcoes.dataFinal.
                    l << QVariant() << inclusao << dataEntre(a, inclusao, opcoes.dataFinal)
                      << t.transp[Vanderleia] << t.motor[Vanderleia] << t.perc[Vanderleia];
                    return l;
                }))
        return false;

    rotas.clear();
    return insere(QStringLiteral("rotas"),
                  {"ID_ROTA", "ID_CLIENTE", "ORIGEM", "DESTINO", "ID_LOCAL", "ID_CONSIGNATARIO", "KM_TRANSPORTADOR",
                   "KM_MOTORISTA", "KM_CLIENTE", "DIARIA_TRANSP", "DIARIA_MOTOR", "INDICE_ICM", "ID_TABELA",
                   "FRETE_SIMPLES_TRANSP", "FRETE_SIMPLES_MOTOR", "PEDAGIO_SIMPLES", "FRETE_TRUCADA_TRANSP",
                   "FRETE_TRUCADA_MOTOR", "PEDAGIO_TRUCADA", "FRETE_BITREM_TRANSP", "FRETE_BITREM_MOTOR",
                   "PEDAGIO_BITREM", "FRETE_ST_TRANSP", "FRETE_ST_MOTOR", "PEDAGIO_ST", "FRETE_TT_TRANSP",
                   "FRETE_TT_MOTOR", "PEDAGIO_TT", "OBS_CONHECIMENTO", "OBSERVACAO", "DATA_INCLUSAO",
                   "DATA_ALTERACAO", "TIPO_FRETE", "IMPRIME_PEDAGIO", "FRETE_VAND_MOTOR", "FRETE_VAND_TRANSP",
                   "PEDAGIO_VAND"},
                  qtd.rotas, [&](int i) {
                      // Poucos clientes concentram a maior parte das rotas.
                      const int n = int(clientes.size());
                      // Squaring a uniform draw skews toward low indices: with 100 customers, a
                      // draw of 0.5 gives index 25, so half the routes go to the first quarter of
                      // the customers.
                      const Cliente& cli = clientes[size_t(std::min(n - 1, int(n * std::pow(a.real(0, 1), 2.0))))];
                      // 60% of routes load at the customer itself; the rest at a random customer.
                      const Cliente& local = a.chance(0.6) ? cli : clientes[size_t(a.indice(clientes.size()))];
                      const Cliente& consig = a.chance(0.5) ? local : clientes[size_t(a.indice(clientes.size()))];
                      const Cidade& destino = a.chance(0.8) ? a.escolhe(cidadesSul) : a.escolhe(cidadesOutras);
                      Rota r{};
                      r.id = i + 1;
                      r.idCliente = cli.id;
                      r.idLocal = local.id;
                      r.idConsignatario = consig.id;
                      r.idTabela = a.inteiro(1, qtd.tabelas);
                      // 37 characters plus '/' and a two-letter UF keeps the text within 40
                      // characters.
                      r.origem = (cli.cidade.left(37).trimmed() + QLatin1Char('/') + cli.uf);
                      r.destino = (destino.nome.left(37).trimmed() + QLatin1Char('/') + destino.uf);
                      // Distance runs from 30 to 1230 km, skewed short. A draw of 0.5 gives
                      // 0.5^1.7 ≈ 0.308, so 30 + 369.4 rounds to 399 km.
                      r.kmTransp = std::round(30 + 1200 * std::pow(a.real(0, 1), 1.7));
                      r.kmMotor = a.chance(0.8) ? r.kmTransp : std::round(r.kmTransp * a.real(0.9, 1.1));
                      r.kmCliente = a.chance(0.85) ? r.kmTransp : std::round(r.kmTransp * 1.05);
                      const bool diaria = a.chance(0.2);
                      r.diariaTransp = diaria ? arredonda2(a.real(120, 260)) : 0;
                      r.diariaMotor = diaria ? arredonda2(a.real(60, 120)) : 0;
                      // Three of the seven entries are zero, so about 43% of routes carry no ICMS
                      // index.
                      r.indiceIcm = a.escolhe(std::vector<double>{0, 0, 0, 7, 12, 12, 17});
                      const Tabela& t = tabelas[size_t(r.idTabela - 1)];
                      const bool comPedagio = a.chance(0.7);
                      const double tarifa = a.real(3.0, 6.0);
                      for (int c = 0; c < NumClasses; ++c) {
                          // The carrier freight is rate times km. The driver freight is km times
                          // rate times percentage: 400 km at 3.5 and 12% gives 168.00. The toll is
                          // km/100 times axles times tariff, so 400 km, 5 axles and 4.0 give
                          // 80.00.
                          r.freteTransp[c] = arredonda2(t.transp[c] * r.kmTransp);
                          r.freteMotor[c] = arredonda2(r.kmMotor * t.motor[c] * t.perc[c] / 100);
                          r.pedagio[c] = comPedagio ? arredonda2(r.kmTransp / 100 * eixos[c] * tarifa) : 0;
                      }
                      // The Vanderleia driver rate already includes its percentage, so it is
                      // multiplied by the carrier km with no percentage applied again.
                      r.freteMotor[Vanderleia] = arredonda2(t.motor[Vanderleia] * r.kmTransp);
                      r.freteAPagar = a.chance(0.3);
                      r.imprimePedagio = a.chance(0.8);
                      rotas.push_back(r);
                      // The inclusion date falls between 2019-01-01 and inicio().
                      const QDate inclusao = dataEntre(a, QDate(2019, 1, 1), inicio());
                      QVariantList l{r.id, r.idCliente, r.origem, r.destino, r.idLocal, r.idConsignatario, r.kmTransp,
                                     r.kmMotor, r.kmCliente, r.diariaTransp, r.diariaMotor, r.indiceIcm, r.idTabela};
                      for (int c = 0; c < Vanderleia; ++c)
                          l << r.freteTransp[c] << r.freteMotor[c] << r.pedagio[c];
                      // After the trios come the waybill note, a NULL observation, both dates, 'A'
                      // or 'P' for freight to pay, the toll-print flag and the Vanderleia values
                      // in the table's column order.
                      l << textoOuNulo(a.chance(0.1), QStringLiteral("Carga sujeita a conferência"))
                        << QVariant() << inclusao << dataEntre(a, inclusao, opcoes.dataFinal)
                        << (r.freteAPagar ? QStringLiteral("A") : QStringLiteral("P")) << flag(r.imprimePedagio)
                        << r.freteMotor[Vanderleia] << r.freteTransp[Vanderleia] << r.pedagio[Vanderleia];
                      return l;
                  });
}
