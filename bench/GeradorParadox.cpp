/*
 * Writes a deterministic folder of legacy Paradox tables for benchmarks, with row counts scaled by
 * `escala` and every field value derived only from the row index. A local `escreve` looks up each
 * table's import button by id and asks PastaLegado to write its rows, filling each row map through
 * a per-table lambda. Tables are written in a fixed order, joined by `&&`, so the first failure
 * stops the rest and leaves its message in `erro`. Codes in later tables come from index modulo
 * the earlier table's count, so references such as driver, route or product always point at rows
 * that exist.
 */
#include "bench/GeradorParadox.h"

#include "bench/GeradorDados.h"
#include "legacy_import/MapeamentosImportacao.h"
#include "tests/legacy_import/PastaLegado.h"

#include <QDate>

namespace {
// Ten city names; `cidade` cycles through them, so the same index always gives the same city in
// every table.
const char* const kCidades[] = {"SÃO PAULO", "CAMPINAS", "RIBEIRÃO PRETO", "SÃO JOSÉ DO RIO PRETO", "BAURU",
                                "PRESIDENTE PRUDENTE", "ARAÇATUBA", "MARÍLIA", "SOROCABA", "SANTOS"};

QString cidade(int i) { return QString::fromUtf8(kCidades[i % 10]); }
// Builds a plate of three letters and a zero-padded number from the index, e.g. i=0 gives
// "AAB1000", i=27 gives "BBH1027", and i=5000 (PLACA2 of vehicle 0) gives "IKD6000".
QString placa(int i) { return QStringLiteral("%1%2%3%4").arg(QChar('A' + i % 26)).arg(QChar('A' + i / 26 % 26)).arg(QChar('B' + i % 7)).arg(1000 + i, 4, 10, QChar('0')); }
QString milhar(double v)
{
    // Texto com "." de milhar e "," decimal, como nos conhecimentos antigos.
    QString inteiro = QString::number(qint64(v));
    // Inserts dots from the right so earlier insertions do not shift the positions still to be
    // filled, e.g. "1234567" becomes "1234.567" and then "1.234.567"; 25000 ends as "25.000,00".
    for (int p = int(inteiro.size()) - 3; p > 0; p -= 3)
        inteiro.insert(p, QLatin1Char('.'));
    return inteiro + QStringLiteral(",%1").arg(qint64(v * 100) % 100, 2, 10, QChar('0'));
}
}

// Returns false at the first table that fails, with `erro` set; each table written adds its rows
// to `linhas->total` on top of whatever the caller passed in, and `aoConcluir` gets the file name
// and row count.
bool geraPastaParadox(const QString& pasta, double escala, LinhasParadox* linhas, QString* erro,
                      const std::function<void(const QString&, int)>& aoConcluir)
{
    // Row counts per table at the requested scale; every later modulo uses these same counts.
    const QuantidadesGerador q = QuantidadesGerador::naEscala(escala);
    const QDate inicio(2007, 1, 1);
    // Captures `pasta`, `erro`, `linhas` and `aoConcluir` by reference, so each call reports
    // through the caller's pointers.
    auto escreve = [&](const QString& id, int total, const std::function<void(int, QVariantMap&)>& gera) {
        const Importacao::Botao* b = Importacao::botaoPorNome(id);
        if (!PastaLegado::escreveBotaoGerado(pasta, *b, total, gera)) {
            *erro = QStringLiteral("não escreveu ") + b->arquivo;
            return false;
        }
        linhas->total += total;
        if (aoConcluir)
            aoConcluir(b->arquivo, total);
        return true;
    };
    // Order matters only for stopping early: the empty files are written only after all generated
    // tables succeed.
    const bool ok =
        escreve(QStringLiteral("clientes"), q.clientes, [](int i, QVariantMap& m) {
            m[QStringLiteral("CODIGO")] = double(i + 1);
            m[QStringLiteral("RAZAO_SOCIAL")] = QStringLiteral("CLIENTE %1 D'OESTE LTDA").arg(i + 1);
            m[QStringLiteral("ENDERECO")] = QStringLiteral("RUA %1, %2").arg(i % 300).arg(i);
            m[QStringLiteral("CIDADE")] = cidade(i);
            m[QStringLiteral("UF")] = QStringLiteral("SP");
            m[QStringLiteral("CNPJ")] = QStringLiteral("%1").arg(10000000000000LL + i);
            m[QStringLiteral("FONE")] = QStringLiteral("(18)3%1").arg(100000 + i);
        })
        && escreve(QStringLiteral("motoristas"), q.motoristas, [](int i, QVariantMap& m) {
               m[QStringLiteral("CODIGO")] = double(i + 1);
               m[QStringLiteral("NOME")] = QStringLiteral("MOTORISTA %1").arg(i + 1);
               m[QStringLiteral("CIDADE")] = cidade(i);
               m[QStringLiteral("CPF")] = QStringLiteral("%1").arg(10000000000LL + i);
           })
        && escreve(QStringLiteral("veiculos"), q.veiculos, [&q](int i, QVariantMap& m) {
               m[QStringLiteral("CODIGO")] = double(i + 1);
               m[QStringLiteral("PLACA1")] = placa(i);
               m[QStringLiteral("PLACA2")] = placa(i + 5000);
               m[QStringLiteral("TIPO")] = i % 3 ? QStringLiteral("Simples") : QStringLiteral("Trucada");
               // Driver code `i % motoristas + 1` falls in 1..motoristas, the same range as the
               // CODIGO written for drivers.
               m[QStringLiteral("MOTORISTA")] = double(i % q.motoristas + 1);
               m[QStringLiteral("IPVA_ANO")] = 1200.0 + i;
           })
        && escreve(QStringLiteral("produtos"), q.produtos, [](int i, QVariantMap& m) {
               // Product codes are multiples of 10, and trips compute PRODUTO the same way so they
               // match.
               m[QStringLiteral("CODIGO")] = double((i + 1) * 10);
               m[QStringLiteral("DESCRICAO")] = QStringLiteral("PRODUTO %1").arg(i + 1);
           })
        && escreve(QStringLiteral("rotas"), q.rotas, [&q](int i, QVariantMap& m) {
               m[QStringLiteral("CODIGO")] = double(i + 1);
               m[QStringLiteral("ORIGEM")] = cidade(i);
               // Destination moves one city every ten routes, offset by three from the origin
               // pattern.
               m[QStringLiteral("DESTINO")] = cidade(i / 10 + 3);
               m[QStringLiteral("CLIENTE")] = double(i % q.clientes + 1);
               m[QStringLiteral("KM_TRANSPORTADOR")] = 100.0 + i % 700;
               m[QStringLiteral("VLR_FRETE_TRANS_SIM")] = 1234567.89 + i;
               m[QStringLiteral("ICM")] = 12.0;
           })
        && escreve(QStringLiteral("lancamentos"), q.lancamentos, [&](int i, QVariantMap& m) {
               m[QStringLiteral("LANCAMENTO")] = double(i + 1);
               m[QStringLiteral("NOTA_FISCAL")] = QStringLiteral("%1").arg(500000 + i);
               // Dates repeat every 1095 rows starting at `inicio`; documents and cash movements
               // use the same cycle.
               m[QStringLiteral("DT_LANCAMENTO")] = inicio.addDays(i % 1095);
               // Uses the same plate as PLACA1 of vehicle `i % veiculos`, so each trip names an
               // existing vehicle.
               m[QStringLiteral("PLACA_FRETE")] = placa(i % q.veiculos);
               m[QStringLiteral("NOME_ROTA_ORIGEM")] = cidade(i);
               m[QStringLiteral("NOME_ROTA_DESTINO")] = cidade(i + 4);
               m[QStringLiteral("VLR_PEDAGIO")] = double(i % 90);
               m[QStringLiteral("PESO_LIQUIDO")] = 25000.5 + i % 1000;
               m[QStringLiteral("KM_SAIDA")] = double(100000 + i);
               m[QStringLiteral("RODADO")] = double(300 + i % 400);
               m[QStringLiteral("DIARIA")] = i % 5 ? QStringLiteral("False") : QStringLiteral("True");
               m[QStringLiteral("PRODUTO")] = double((i % q.produtos + 1) * 10);
               m[QStringLiteral("ROTA")] = double(i % q.rotas + 1);
               m[QStringLiteral("VLR_ROTA_CLIENTE")] = 1500.75 + i % 300;
               m[QStringLiteral("MOTORISTA")] = double(i % q.motoristas + 1);
               m[QStringLiteral("CLIENTE")] = double(i % q.clientes + 1);
               m[QStringLiteral("NOME_CLIENTE")] = QStringLiteral("CLIENTE %1").arg(i % q.clientes + 1);
           })
        && escreve(QStringLiteral("conhecimentos"), q.conhecimentos, [&](int i, QVariantMap& m) {
               m[QStringLiteral("CONHECIMENTO")] = double(10000 + i);
               m[QStringLiteral("TIPO_CONHECIMENTO")] = i % 4 ? QStringLiteral("Normal") : QStringLiteral("Bloco");
               m[QStringLiteral("DATA")] = inicio.addDays(i % 1095);
               m[QStringLiteral("PAGO")] = i % 3 ? QStringLiteral("S") : QStringLiteral("N");
               m[QStringLiteral("REM_NOME")] = QStringLiteral("CLIENTE %1").arg(i % q.clientes + 1);
               m[QStringLiteral("DEST_NOME")] = QStringLiteral("CLIENTE %1").arg((i + 7) % q.clientes + 1);
               m[QStringLiteral("REM_CIDADE")] = cidade(i);
               m[QStringLiteral("DEST_CIDADE")] = cidade(i + 2);
               // Documents store amounts as text with "." thousands and "," decimal through
               // `milhar`, while the other tables store numbers as doubles.
               m[QStringLiteral("TOTAL_PRESTACAO")] = milhar(1234.56 + i % 5000);
               m[QStringLiteral("PESO")] = milhar(25000 + i % 1000);
               m[QStringLiteral("VALOR_MERC")] = milhar(45000 + i % 9000);
               m[QStringLiteral("BASE_CALCULO")] = milhar(1234.56 + i % 5000);
               m[QStringLiteral("VALOR_ICMS")] = 148.15;
               m[QStringLiteral("REMETENTE")] = double(i % q.clientes + 1);
               m[QStringLiteral("ROTA")] = double(i % q.rotas + 1);
               m[QStringLiteral("VEIC_PLACA")] = placa(i % q.veiculos);
               m[QStringLiteral("OBS1")] = QStringLiteral("NF %1").arg(i);
               // Odd rows get an empty QString for OBS2, so the file has both blank and filled
               // notes.
               m[QStringLiteral("OBS2")] = i % 2 ? QString() : QStringLiteral("ENTREGA AGENDADA");
           })
        && escreve(QStringLiteral("lcto_caixa"), q.movimentosCaixa, [&](int i, QVariantMap& m) {
               m[QStringLiteral("CAIXA")] = double(i % 3 + 1);
               m[QStringLiteral("DATA_MOV")] = inicio.addDays(i % 1095);
               m[QStringLiteral("COMPLEMENTO")] = QStringLiteral("VALE MOTORISTA %1").arg(i % 300 + 1);
               m[QStringLiteral("VALOR")] = 150.0 + i % 1000;
               m[QStringLiteral("DEB_CRE")] = i % 4 ? QStringLiteral("Saida") : QStringLiteral("Entrada");
           })
        && PastaLegado::escreveVazios(pasta);
    // Each failing `escreve` has already filled `erro`; when it is still empty, the failure came
    // from writing the empty files.
    if (!ok && erro->isEmpty())
        *erro = QStringLiteral("não escreveu os arquivos vazios");
    return ok;
}
