// Importação das tabelas antigas: valores de cada botão, paradas, recusas,
// acertos com detalhes, ordem e repetição de "TUDO".
#include "core/Configuracao.h"
#include "legacy_import/MotorImportacao.h"
#include "legacy_import/PastaOrigem.h"
#include "legacy_import/TabelaParadox.h"
#include "legacy_import/TelaImportacao.h"
#include "tests/AmbienteTelas.h"
#include "tests/UsuariosTeste.h"
#include "tests/legacy_import/PastaLegado.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QSqlRecord>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <limits>
#include <sys/stat.h>

using namespace Importacao;

namespace {
// Builds one source row from name and value pairs. Keys must match the field name's case exactly
// as the mapping writes it ("Codigo" for tipos_entradas, "CODIGO" elsewhere):
// PastaLegado::escreveLinhas looks each field up with a case-sensitive QVariantMap::value. Any
// field left out reaches the writer as an invalid QVariant, so its bytes stay zero and the table
// has it empty. If a key repeats, insert keeps the last value.
QVariantMap l(std::initializer_list<std::pair<const char*, QVariant>> campos)
{
    QVariantMap m;
    for (const auto& [k, v] : campos)
        m.insert(QLatin1String(k), v);
    return m;
}

// "Cópia" como uma máquina antiga gravou o nome: Latin-1, não é UTF-8.
const QByteArray kCopiaLatin1("C\xf3pia");

// Pasta de nome em Latin-1 feita de uma de nome UTF-8; volta ao nome antigo
// no fim, para que o QTemporaryDir (que não a enxergaria) possa apagá-la.
struct PastaLatin1 {
    // `original` is the UTF-8 path that QTemporaryDir created. `bytes` is the sibling path whose
    // last component is the raw Latin-1 name. An empty `bytes` tells the destructor that renomeia
    // never ran.
    QByteArray original, bytes;
    // Renames through POSIX rename on raw byte paths, because going through QString would
    // re-encode the name as UTF-8. The new folder keeps the same parent and is named kCopiaLatin1.
    // Returns false when rename fails.
    bool renomeia(const QString& pasta)
    {
        original = QFile::encodeName(pasta);
        bytes = QFile::encodeName(QFileInfo(pasta).absolutePath()) + '/' + kCopiaLatin1;
        return ::rename(original.constData(), bytes.constData()) == 0;
    }
    // Puts the UTF-8 name back when the helper goes out of scope, so QTemporaryDir can find the
    // folder and remove it. Callers declare the helper after their QTemporaryDir so that this
    // destructor runs first.
    ~PastaLatin1()
    {
        if (!bytes.isEmpty())
            ::rename(bytes.constData(), original.constData());
    }
};
}

// Each slot builds its own legacy folder in a QTemporaryDir. All slots import into the single
// database that m_amb provides, so a test that needs a known destination first resets it, as
// gruposSoComAntigo does.
class TstImportacao : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void valoresPorBotao_data();
    void valoresPorBotao();
    void paradaDeixaDestinoComoEstava_data();
    void paradaDeixaDestinoComoEstava();
    void origemVaziaNaoApagaDestino();
    void linhaDeComando_data();
    void linhaDeComando();
    void linhaRecusadaEntraNoResumoECopiaSegue();
    void arquivoCorrompidoNaoEsvaziaDestino();
    void acertosComDetalhes();
    void tudoNaOrdemRepetivelEParaNoBotaoQueFalhou();
    void janelaTravaDuranteACopiaEMostraResumo();
    void nomeLegivel_data();
    void nomeLegivel();
    void janelaLePastaComNomeLatin1_data();
    void janelaLePastaComNomeLatin1();
    void janelaRecusaFilaNaPasta_data();
    void janelaRecusaFilaNaPasta();

private:
    QString linhaBanco(const QString& sql);
    void gruposSoComAntigo();
    // The pointer from botaoPorNome is dereferenced without a check, so `id` must be a known
    // button name.
    const Botao& botao(const QString& id) { return *botaoPorNome(id); }
    Resumo importa(const QString& pasta, const QString& id);

    BancoTeste::AmbienteTelas m_amb;
    BancoTeste::UsuariosTeste m_usuarios;
};

// Starts the shared database environment named "importacao" and creates the test users that
// linhaDeComando logs in with. On failure the message in `erro` becomes the failure text.
void TstImportacao::initTestCase()
{
    RF_REQUER_SERVIDOR();
    QString erro;
    QVERIFY2(m_amb.inicia(QStringLiteral("importacao"), &erro), qPrintable(erro));
    QVERIFY2(m_usuarios.cria(*m_amb.dados, &erro), qPrintable(erro));
}

// Tears down in reverse order of initTestCase: the users first, then the environment they live in.
void TstImportacao::cleanupTestCase()
{
    m_usuarios.encerra();
    m_amb.encerra();
}

// Turns a query result into one comparable string: columns joined by '|', rows by ';', NULL for
// null values, and ISO format for dates. Doubles use 15 significant digits, so 1234567.89 prints
// as "1234567.89" and not as the default "1.23457e+06". A failed exec returns "ERRO: " plus the
// server text, so a comparison fails and shows why. An empty result gives an empty string.
QString TstImportacao::linhaBanco(const QString& sql)
{
    QSqlQuery q = m_amb.dados->QManut();
    if (!q.exec(sql))
        return QStringLiteral("ERRO: ") + q.lastError().text();
    QStringList linhas;
    while (q.next()) {
        QStringList v;
        for (int i = 0; i < q.record().count(); ++i) {
            const QVariant x = q.value(i);
            v << (x.isNull() ? QStringLiteral("NULL")
                  : x.typeId() == QMetaType::QDate ? x.toDate().toString(Qt::ISODate)
                  : x.typeId() == QMetaType::Double ? QString::number(x.toDouble(), 'g', 15)
                                                     : x.toString());
        }
        linhas << v.join(QLatin1Char('|'));
    }
    return linhas.join(QLatin1Char(';'));
}

// O destino de "Grupos" antes de cada recusa: uma linha que não pode sumir.
void TstImportacao::gruposSoComAntigo()
{
    // Leaves grupos with exactly the row 9|ANTIGO. After a refused run, an expected value of
    // "ANTIGO" therefore proves the destination was not touched.
    QSqlQuery q = m_amb.dados->QManut();
    QVERIFY_SQL(q, exec(QStringLiteral("DELETE FROM grupos")));
    QVERIFY_SQL(q, exec(QStringLiteral("INSERT INTO grupos (ID_GRUPO, DESCRICAO) VALUES (9, 'ANTIGO')")));
}

// Uses a fresh Motor on each call, so no state carries over between two imports of the same
// folder.
Resumo TstImportacao::importa(const QString& pasta, const QString& id)
{
    Motor motor(*m_amb.dados, pasta);
    return motor.importa(botao(id));
}

void TstImportacao::valoresPorBotao_data()
{
    // Each row gives a button id, the source rows, a query over the destination, the expected
    // linhaBanco text of that query, and the expected counters.
    QTest::addColumn<QString>("id");
    QTest::addColumn<QList<QVariantMap>>("linhas");
    QTest::addColumn<QString>("consulta");
    QTest::addColumn<QString>("esperado");
    QTest::addColumn<QString>("contagem"); // lidas/importadas/puladas/rejeitadas/cortadas

    // The rotas case expects DATA_INCLUSAO and DATA_ALTERACAO filled with the day the import runs,
    // so the expected text is built at run time.
    const QString hoje = QDate::currentDate().toString(Qt::ISODate);
    // "SPX" in a two-letter UF column is stored as "SP" and counted in the fifth counter
    // (cortadas). The second row has no UF or PEDAGIO, so those stay NULL. ID_CLIENTE keeps the
    // source codes 3 and 17.
    QTest::newRow("clientes: código de origem, aspas e barras, UF cortada")
        << "clientes"
        << QList<QVariantMap>{l({{"CODIGO", 17.0}, {"RAZAO_SOCIAL", "TRANSP. D'OESTE \"A\\B\""}, {"UF", "SPX"},
                                 {"PEDAGIO", "S"}}),
                              l({{"CODIGO", 3.0}, {"RAZAO_SOCIAL", "AÇÚCAR & CIA"}, {"CIDADE", "São João"}})}
        << "SELECT ID_CLIENTE, RAZAO, UF, CIDADE, PEDAGIO FROM clientes ORDER BY ID_CLIENTE"
        << "3|AÇÚCAR & CIA|NULL|São João|NULL;17|TRANSP. D'OESTE \"A\\B\"|SP|NULL|S" << "2/2/0/0/1";
    // IDs follow file order, not the source code: code 40 becomes ID 1 and code 7 becomes ID 2.
    // CODIGO keeps the old number as text.
    QTest::newRow("produtos: renumerados, código antigo como texto")
        << "produtos"
        << QList<QVariantMap>{l({{"CODIGO", 40.0}, {"DESCRICAO", "SOJA"}}), l({{"CODIGO", 7.0}, {"DESCRICAO", "MILHO"}})}
        << "SELECT ID_PRODUTO, CODIGO, DESCRICAO FROM produtos ORDER BY ID_PRODUTO" << "1|40|SOJA;2|7|MILHO"
        << "2/2/0/0/0";
    // The row without Codigo is skipped (2 read, 1 imported, 1 skipped). Sel_cont is absent in the
    // first row, so IND_CONTABILIDADE comes out as '1', while Sel_fin "0" is copied as 0.
    QTest::newRow("tipos de entrada: '1' quando vazio, sem código pula")
        << "tipos_entradas"
        << QList<QVariantMap>{l({{"Codigo", 1.0}, {"Descricao", "FRETE"}, {"Sel_fin", "0"}}),
                              l({{"Descricao", "SEM CODIGO"}, {"Sel_cont", "0"}})}
        << "SELECT ID_TIPO_ENTRADA, DESCRICAO, IND_CONTABILIDADE, IND_FINANCEIRO FROM tipos_entradas"
        << "1|FRETE|1|0" << "2/1/1/0/0";
    // The talão number 5 is copied, and ID_TALAO_FOLHAS is numbered 1, 2 by the import. The value
    // 1234567.89 must round-trip exactly through the 8-byte Paradox number.
    QTest::newRow("folhas de cheque: próximo identificador")
        << "taloes_folhas"
        << QList<QVariantMap>{l({{"TALAO", 5.0}, {"NUMERO", 1001.0}, {"DATA", QDate(2009, 3, 2)}, {"VALOR", 1234567.89}}),
                              l({{"TALAO", 5.0}, {"NUMERO", 1002.0}, {"STATUS", "C"}})}
        << "SELECT ID_TALAO_FOLHAS, ID_TALAO, NUMERO, DATA_EMISSAO, VALOR, STATUS FROM taloes_folhas ORDER BY 1"
        << "1|5|1001|2009-03-02|1234567.89|NULL;2|5|1002|NULL|NULL|C" << "2/2/0/0/0";
    QTest::newRow("rotas: cliente de origem e datas do dia")
        << "rotas"
        << QList<QVariantMap>{l({{"CODIGO", 9.0}, {"CLIENTE", 17.0}, {"ORIGEM", "CAMPINAS"}, {"ICM", 12.0},
                                 {"VLR_FRETE_TRANS_SIM", 1000000.0}})}
        << "SELECT ID_ROTA, ID_CLIENTE, ORIGEM, INDICE_ICM, FRETE_SIMPLES_TRANSP, DATA_INCLUSAO, DATA_ALTERACAO FROM rotas"
        << QStringLiteral("9|17|CAMPINAS|12|1000000|%1|%1").arg(hoje) << "1/1/0/0/0";
    // VALOR 0.0 must arrive as 0 and not NULL. The second row has no DATA_MOV, so it stays NULL.
    QTest::newRow("caixa: número corrido, valores exatos")
        << "lcto_caixa"
        << QList<QVariantMap>{l({{"CAIXA", 2.0}, {"VALOR", 1234567.89}, {"DEB_CRE", "Entrada"}, {"DATA_MOV", QDate(2010, 5, 1)}}),
                              l({{"CAIXA", 2.0}, {"VALOR", 0.0}, {"DEB_CRE", "Saida"}})}
        << "SELECT ID_CAIXA, VALOR, DEB_CRE, DATA_MOV FROM lcto_caixa ORDER BY ID_LCTO_CAIXA"
        << "2|1234567.89|Entrada|2010-05-01;2|0|Saida|NULL" << "2/2/0/0/0";
    // The text numbers follow the expected row. "1.234,56" gives 1234.56 and "12.500,5" gives
    // 12500.5 (dot for thousands, comma for decimals). "20,400,00" gives 20400, "50118,62-" gives
    // 50118.62, PESO "ABC" gives 0, and an empty VALOR_MERC gives NULL. VALOR_PAGO takes
    // TOTAL_PRESTACAO for row 1, NULL for the "N" row despite Valor_pago 10, and Valor_pago 3 for
    // row 3. CONCAT with brackets makes the padding of the joined OBS pieces visible.
    QTest::newRow("conhecimentos: textos com milhar, reparos, OBS e pagamento")
        << "conhecimentos"
        << QList<QVariantMap>{
               l({{"CONHECIMENTO", 100.0}, {"TOTAL_PRESTACAO", "1.234,56"}, {"PESO", "12.500,5"},
                  {"VALOR_MERC", "20,400,00"}, {"BASE_CALCULO", "1.000"}, {"PAGO", "S"}, {"OBS1", "A"}, {"OBS3", "C"}}),
               l({{"CONHECIMENTO", 101.0}, {"TOTAL_PRESTACAO", "10,00"}, {"PESO", "ABC"}, {"VALOR_MERC", "50118,62-"},
                  {"PAGO", "N"}, {"Valor_pago", 10.0}}),
               l({{"CONHECIMENTO", 102.0}, {"VALOR_MERC", ""}, {"PAGO", "S"}, {"Valor_pago", 3.0}})}
        << "SELECT ID_CONHECIMENTO, CONHECIMENTO, TOTAL_PRESTACAO, PESO, VALOR_MERC, BASE_CALCULO, VALOR_PAGO, "
           "CONCAT('[', OBS, ']') FROM conhecimentos ORDER BY 1"
        << "1|100|1234.56|12500.5|20400|1000|1234.56|[A  C   ];2|101|10|0|50118.62|NULL|NULL|[     ];"
           "3|102|NULL|0|NULL|NULL|3|[     ]"
        << "3/3/0/0/0";
}

// Writes the single file for the button, imports it twice, and compares the counters and the
// destination both times.
void TstImportacao::valoresPorBotao()
{
    QFETCH(QString, id);
    QFETCH(QList<QVariantMap>, linhas);
    QFETCH(QString, consulta);
    QFETCH(QString, esperado);
    QFETCH(QString, contagem);
    QTemporaryDir dir;
    QVERIFY(PastaLegado::escreveBotao(dir.path(), botao(id), linhas));
    // Duas vezes: a segunda esvazia e copia de novo, com o mesmo resultado.
    for (int vez = 0; vez < 2; ++vez) {
        const Resumo r = importa(dir.path(), id);
        QVERIFY2(!r.parou, qPrintable(r.parada));
        // The counters are formatted in the same order as the data column:
        // lidas/importadas/puladas/rejeitadas/cortadas.
        QCOMPARE(QStringLiteral("%1/%2/%3/%4/%5").arg(r.lidas).arg(r.importadas).arg(r.puladas).arg(r.rejeitadas).arg(r.cortadas),
                 contagem);
        QCOMPARE(linhaBanco(consulta), esperado);
    }
}

// Acertos (dez tabelas, com memo no .MB) já importados; cada defeito na pasta
// seguinte para a cópia e deixa as dez tabelas byte a byte como estavam.
void TstImportacao::paradaDeixaDestinoComoEstava_data()
{
    // `defeito` selects how the second folder is damaged. `trecho` is a substring that the stop
    // message must contain.
    QTest::addColumn<QString>("defeito");
    QTest::addColumn<QString>("trecho");
    QTest::newRow(".MB ausente") << "mbAusente" << "Acertos.db: linha 1, campo OBS: arquivo de memos (.MB) não encontrado";
    QTest::newRow(".MB vazio") << "mbVazio" << "Acertos.db: linha 1, campo OBS: arquivo de memos Acertos.MB vazio";
    QTest::newRow("memo além do fim do .MB") << "mbSoCabecalho" << "Acertos.db: linha 1, campo OBS: memo aponta para fora";
    QTest::newRow(".MB cortado no índice do bloco") << "mbIndice" << "Acertos.db: linha 1, campo OBS: memo aponta para fora";
    // The 4-byte row count at offset 0x06, the same offset escreveRapido writes, is zeroed while
    // the data blocks still hold 3 rows.
    QTest::newRow("cabeçalho diz 0 linhas") << "zero" << "o cabeçalho declara 0 linhas e os blocos têm 3";
    QTest::newRow("fração na chave da última linha")
        << "fracao" << "Acertos.db, linha 3, campo ACERTO, valor \"30,5\": não é um número inteiro válido";
    QTest::newRow("valor NaN") << "nan" << "linha 2, campo TOTAL_GERAL_FRETES, valor \"nan\": não é um número finito";
    QTest::newRow("fila no lugar do .DB") << "fila" << "Acertos.db: não é um arquivo comum";
    // An empty `trecho` matches any message, because contains("") is true. This case only checks
    // that the copy stopped and that the checksums held.
    QTest::newRow("conexão derrubada no meio") << "conexao" << "";
}

void TstImportacao::paradaDeixaDestinoComoEstava()
{
    QFETCH(QString, defeito);
    QFETCH(QString, trecho);
    const Botao& b = botao("lcto_acertos");
    // Three acertos. The first and third carry long OBS memos (300 and 5000 characters) that go to
    // Acertos.MB, and the second carries TOTAL_GERAL_FRETES for the "nan" case. escreveVazios adds
    // the detail files, empty, and the other buttons' files.
    auto escreve = [&](const QString& pasta, double ultimo, double total) {
        return PastaLegado::escreveBotao(pasta, b,
                                         {l({{"ACERTO", 10.0}, {"OBS", QString(300, QLatin1Char('m'))}}),
                                          l({{"ACERTO", 20.0}, {"TOTAL_GERAL_FRETES", total}}),
                                          l({{"ACERTO", ultimo}, {"OBS", QString(5000, QLatin1Char('g'))}})})
            && PastaLegado::escreveVazios(pasta);
    };
    // A good import first sets the baseline. Then CHECKSUM TABLE over every table of the button
    // records it as one "table|checksum" row per table.
    QTemporaryDir boa;
    QVERIFY(escreve(boa.path(), 30.0, 100.0));
    QVERIFY(!importa(boa.path(), QStringLiteral("lcto_acertos")).parou);
    const QString tabelas = Motor::tabelasDoBotao(b).join(QStringLiteral(", "));
    const QString antes = linhaBanco(QStringLiteral("CHECKSUM TABLE ") + tabelas);
    QCOMPARE(linhaBanco(QStringLiteral("SELECT COUNT(*) FROM lcto_acertos")), QStringLiteral("3"));

    QTemporaryDir dir;
    // The damaged folder uses 31 as the last key and a total of 200, so any row that got through
    // would change a checksum. The "fracao" case uses 30.5 to make the key invalid instead.
    QVERIFY(escreve(dir.path(), defeito == QLatin1String("fracao") ? 30.5 : 31.0, 200.0));
    const QString db = dir.filePath(b.arquivo), mb = dir.filePath(QStringLiteral("Acertos.MB"));
    auto corta = [](const QString& caminho, qint64 tamanho) { return QFile(caminho).resize(tamanho); };
    if (defeito == QLatin1String("mbAusente"))
        QVERIFY(QFile::remove(mb));
    else if (defeito == QLatin1String("mbVazio"))
        QVERIFY(corta(mb, 0));
    else if (defeito == QLatin1String("mbSoCabecalho"))
        QVERIFY(corta(mb, 4096));
    else if (defeito == QLatin1String("mbIndice"))
        QVERIFY(corta(mb, 4096 + 20));
    else if (defeito == QLatin1String("zero")) {
        // Overwrites the row count in the .DB header at 0x06 with four zero bytes.
        QFile f(db);
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.seek(0x06);
        f.write(QByteArray(4, '\0'));
    } else if (defeito == QLatin1String("nan")) {
        // NaN como a edição anterior o guardaria (bit de sinal ligado, big-endian):
        // o pxlib não escreve NaN, então o valor da segunda linha é trocado no arquivo.
        TabelaParadox t;
        QVERIFY2(t.abre(db), qPrintable(t.erro()));
        int registro = 0;
        for (const TabelaParadox::Campo& c : t.campos())
            registro += c.tamanho;
        const int campo = t.campos()[t.indice(QStringLiteral("TOTAL_GERAL_FRETES"))].deslocamento;
        QFile f(db);
        QVERIFY(f.open(QIODevice::ReadWrite));
        const QByteArray cab = f.read(4);
        // Header size is little-endian in bytes 2–3, the same field escreveRapido reads.
        const int cabecalho = int(quint8(cab[2])) | (int(quint8(cab[3])) << 8);
        // The first data block starts right after the header, behind a 6-byte block header.
        // Skipping one record reaches row 2, then the field offset is added. Example: header 2048,
        // record 100, offset 16 gives 2048+6+100+16 = 2170.
        f.seek(cabecalho + 6 + registro + campo);
        f.write(QByteArray::fromHex("fff8000000000000"));
    } else if (defeito == QLatin1String("fila")) {
        // The .DB is replaced by a named pipe. mkfifo returns 0 on success, and the reader must
        // refuse the pipe without blocking on it.
        QVERIFY(QFile::remove(db));
        QCOMPARE(::mkfifo(QFile::encodeName(db).constData(), 0600), 0);
    }

    Motor motor(*m_amb.dados, dir.path());
    // One row per block makes the first progress report arrive after a single row, while more rows
    // are still left to write.
    motor.linhasPorBloco = 1;
    if (defeito == QLatin1String("conexao")) {
        // Outra sessão derruba a da cópia depois do primeiro bloco gravado.
        QSqlQuery id(m_amb.dados->Conexao());
        QVERIFY(id.exec(QStringLiteral("SELECT CONNECTION_ID()")) && id.next());
        const qint64 sessao = id.value(0).toLongLong();
        // When the first row is reported done, a separate cloned connection named "derruba" kills
        // the copy's session by its CONNECTION_ID. The copy then fails in the middle of its work.
        motor.progresso = [sessao](const Botao&, int feitas, int) {
            if (feitas != 1)
                return;
            QSqlDatabase outra = QSqlDatabase::cloneDatabase(Dados()->Conexao(), QStringLiteral("derruba"));
            if (outra.open())
                QSqlQuery(outra).exec(QStringLiteral("KILL CONNECTION %1").arg(sessao));
            outra.close();
        };
    }
    const Resumo r = motor.importa(b);
    // Drops the clone's registration once the copy is over; the lambda has already closed it.
    QSqlDatabase::removeDatabase(QStringLiteral("derruba"));
    // The shared connection was killed, so it must reconnect before linhaBanco and the later tests
    // can run.
    if (defeito == QLatin1String("conexao"))
        QVERIFY(m_amb.dados->reconecta());
    QVERIFY(r.parou);
    QVERIFY2(r.parada.contains(trecho), qPrintable(r.parada));
    // The "zero" and "fila" defects are refused before anything is written, so their message does
    // not contain the "nada foi alterado em" phrase.
    QVERIFY2(r.parada.contains(QStringLiteral("nada foi alterado em")) || defeito == QLatin1String("zero")
                 || defeito == QLatin1String("fila"),
             qPrintable(r.parada));
    QCOMPARE(r.importadas, 0);
    // Every table of the button must hash exactly as after the good import.
    QCOMPARE(linhaBanco(QStringLiteral("CHECKSUM TABLE ") + tabelas), antes);
}

// An empty source must not silently wipe a filled destination. Without confirmaOrigemVazia the
// import stops and points to --substituir-vazias. With a callback that returns true, the import
// goes on: the callback receives the destination's row count (1 here), and grupos is emptied.
void TstImportacao::origemVaziaNaoApagaDestino()
{
    QTemporaryDir dir;
    QVERIFY(PastaLegado::escreveBotao(dir.path(), botao("grupos"), {l({{"CODIGO", 1.0}, {"DESCRICAO", "A"}})}));
    QVERIFY(!importa(dir.path(), QStringLiteral("grupos")).parou);
    QVERIFY(PastaLegado::escreveBotao(dir.path(), botao("grupos"), {}));
    Resumo r = importa(dir.path(), QStringLiteral("grupos"));
    QVERIFY(r.parou);
    QVERIFY2(r.parada.contains(QStringLiteral("--substituir-vazias")), qPrintable(r.parada));
    QCOMPARE(linhaBanco(QStringLiteral("SELECT DESCRICAO FROM grupos")), QStringLiteral("A"));
    Motor motor(*m_amb.dados, dir.path());
    qint64 avisadas = 0;
    motor.confirmaOrigemVazia = [&avisadas](const Botao&, qint64 linhas) {
        avisadas = linhas;
        return true;
    };
    r = motor.importa(botao("grupos"));
    QVERIFY2(!r.parou, qPrintable(r.parada));
    QCOMPARE(avisadas, qint64(1));
    QCOMPARE(linhaBanco(QStringLiteral("SELECT COUNT(*) FROM grupos")), QStringLiteral("0"));
}

// O executável de verdade: quem está aí, códigos de saída e o destino intacto
// em cada recusa.
void TstImportacao::linhaDeComando_data()
{
    // `codigo` is the expected exit status. The data uses 0 for done, 1 for a stop, 2 for missing
    // arguments or folder, 3 for login or permission refusal, and 4 for done with warnings.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("senha");
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QString>("trecho");
    QTest::addColumn<QString>("grupos"); // conteúdo de grupos depois
    // "@pasta" and "@ini" are placeholders that the test replaces with real paths. The other "@"
    // markers are removed from the arguments and change the source data instead.
    const QStringList base{QStringLiteral("@pasta"), QStringLiteral("--tabela"), QStringLiteral("grupos"),
                           QStringLiteral("--ini"), QStringLiteral("@ini")};
    QTest::newRow("sem usuário") << base << QByteArray("segredo") << 2 << "falta --usuario" << "ANTIGO";
    QTest::newRow("senha errada") << base + QStringList{"--usuario", "admin"} << QByteArray("outra") << 3
                                  << "Senha Incorreta!" << "ANTIGO";
    QTest::newRow("usuário sem o direito") << base + QStringList{"--usuario", "visita"} << QByteArray("senha") << 3
                                           << "precisa do direito \"Usuários\" com modificação" << "ANTIGO";
    QTest::newRow("origem vazia recusada") << base + QStringList{"--usuario", "admin", "@vazia"} << QByteArray("segredo")
                                           << 1 << "--substituir-vazias" << "ANTIGO";
    QTest::newRow("valor que não converte") << base + QStringList{"--usuario", "admin", "@ruim"} << QByteArray("segredo")
                                            << 1 << "Parou em: Grupos" << "ANTIGO";
    QTest::newRow("linha recusada: concluída com avisos") << base + QStringList{"--usuario", "admin", "@repetida"}
                                                          << QByteArray("segredo") << 4 << "Concluída com avisos"
                                                          << "NOVO";
    QTest::newRow("concluída") << base + QStringList{"--usuario", "admin"} << QByteArray("segredo") << 0
                               << "Concluídos: Grupos" << "NOVO";
    QTest::newRow("pasta com nome em Latin-1") << base + QStringList{"--usuario", "admin", "@latin1"}
                                               << QByteArray("segredo") << 0 << "/Cópia/importacao.log" << "NOVO";
    QTest::newRow("pasta em Latin-1 que não existe")
        << base + QStringList{"--usuario", "admin", "@latin1ausente"} << QByteArray("segredo") << 2
        << "pasta não encontrada: " << "ANTIGO";
    QTest::newRow("vazia com --substituir-vazias")
        << base + QStringList{"--usuario", "admin", "@vazia", "--substituir-vazias"} << QByteArray("segredo") << 0
        << "Concluídos: Grupos" << "";
}

// Runs the real executable with the "importar" command. The password goes in the environment, and
// the test checks the exit code, a stderr substring, and grupos afterwards.
void TstImportacao::linhaDeComando()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, senha);
    QFETCH(int, codigo);
    QFETCH(QString, trecho);
    QFETCH(QString, grupos);
    // Starts from grupos = ANTIGO, so an expected "ANTIGO" proves the run changed nothing.
    gruposSoComAntigo();
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("teste.ini"));
    QVERIFY(gravaConfiguracao(ini, BancoTeste::configuracao(m_amb.banco)));
    QList<QVariantMap> linhas{l({{"CODIGO", 1.0}, {"DESCRICAO", "NOVO"}})};
    // @vazia empties the source. @ruim adds code 2.5, which cannot become an integer key.
    // @repetida repeats code 1, which the server rejects while the copy goes on.
    if (args.removeOne(QStringLiteral("@vazia")))
        linhas.clear();
    if (args.removeOne(QStringLiteral("@ruim")))
        linhas << l({{"CODIGO", 2.5}, {"DESCRICAO", "X"}});
    if (args.removeOne(QStringLiteral("@repetida")))
        linhas << l({{"CODIGO", 1.0}, {"DESCRICAO", "DE NOVO"}});
    // Nome em Latin-1: o QProcess só passa UTF-8, então os bytes vão pelo shell.
    const bool latin1 = args.removeOne(QStringLiteral("@latin1")), ausente = args.removeOne(QStringLiteral("@latin1ausente"));
    // For @latin1 the files are written to a subfolder, which is then renamed to the Latin-1 name.
    // @latin1ausente writes to the temporary folder itself but passes the Latin-1 path, which
    // therefore does not exist.
    const QString origem = latin1 ? dir.filePath(QStringLiteral("origem")) : dir.path();
    QVERIFY(QDir().mkpath(origem));
    QVERIFY(PastaLegado::escreveBotao(origem, botao("grupos"), linhas));
    // Declared after `dir` and before the process starts, so the folder is renamed back before
    // QTemporaryDir is destroyed.
    PastaLatin1 pastaLatin1;
    if (latin1)
        QVERIFY(pastaLatin1.renomeia(origem));
    args.replaceInStrings(QStringLiteral("@pasta"), latin1 || ausente ? QStringLiteral("@latin1") : dir.path());
    args.replaceInStrings(QStringLiteral("@ini"), ini);

    QProcess p;
    QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
    amb.insert(QStringLiteral("RODAFRETE_SENHA"), QString::fromLatin1(senha));
    p.setProcessEnvironment(amb);
    p.setStandardInputFile(QProcess::nullDevice()); // sem terminal: a senha não é perguntada
    if (latin1 || ausente) {
        // printf's \363 is the same 0xF3 byte as kCopiaLatin1. The loop rotates through the
        // arguments with `set --` and `shift`, replacing each literal @latin1 with that byte path,
        // then execs the program with "importar" and the rewritten list.
        const QString script = QStringLiteral(R"(p=$(printf '%s/C\363pia' "$1"); shift; exe=$1; shift; )"
                                              R"(for a; do [ "$a" = @latin1 ] && a=$p; set -- "$@" "$a"; shift; done; )"
                                              R"(exec "$exe" importar "$@")");
        // In the shell, "sh" fills $0, the temporary folder is $1, and the executable is $2, which
        // the script shifts off before the real arguments.
        p.start(QStringLiteral("/bin/sh"), QStringList{QStringLiteral("-c"), script, QStringLiteral("sh"), dir.path(),
                                                       QStringLiteral(RF_EXECUTAVEL)} + args);
    } else
        p.start(QStringLiteral(RF_EXECUTAVEL), QStringList{QStringLiteral("importar")} + args);
    // Waits up to 60 seconds; if the process has not finished by then, the test fails.
    QVERIFY(p.waitForFinished(60000));
    const QString erros = QString::fromUtf8(p.readAllStandardError());
    QCOMPARE(p.exitCode(), codigo);
    QVERIFY2(erros.contains(trecho), qPrintable(erros));
    QCOMPARE(linhaBanco(QStringLiteral("SELECT DESCRICAO FROM grupos ORDER BY ID_GRUPO")), grupos);
    if (latin1 || ausente)
        QVERIFY2(erros.contains(QStringLiteral("Cópia")) && !erros.contains(QChar::ReplacementCharacter), qPrintable(erros));
}

// A duplicate key (code 1) is refused by the server for row 2 only. The copy keeps rows 1 and 3,
// reports the refusal in ocorrencias, and writes the same counters and line to the log file.
void TstImportacao::linhaRecusadaEntraNoResumoECopiaSegue()
{
    QTemporaryDir dir;
    QVERIFY(PastaLegado::escreveBotao(dir.path(), botao("grupos"),
                                      {l({{"CODIGO", 1.0}, {"DESCRICAO", "A"}}), l({{"CODIGO", 1.0}, {"DESCRICAO", "B"}}),
                                       l({{"CODIGO", 3.0}, {"DESCRICAO", "C"}})}));
    Motor motor(*m_amb.dados, dir.path());
    // Without arquivoLog set, this test would have no log file to read back.
    motor.arquivoLog = dir.filePath(QStringLiteral("importacao.log"));
    const Resumo r = motor.importa(botao("grupos"));
    QVERIFY(!r.parou);
    QCOMPARE(r.importadas, 2);
    QCOMPARE(r.rejeitadas, 1);
    QCOMPARE(r.ocorrencias.size(), 1);
    QVERIFY2(r.ocorrencias[0].startsWith(QStringLiteral("Grupos.DB, linha 2: recusada pelo servidor")), qPrintable(r.ocorrencias[0]));
    QCOMPARE(linhaBanco(QStringLiteral("SELECT ID_GRUPO, DESCRICAO FROM grupos ORDER BY 1")), QStringLiteral("1|A;3|C"));
    QFile log(motor.arquivoLog);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(log.readAll());
    QVERIFY(texto.contains(QStringLiteral("3 lidas, 2 importadas, 0 puladas, 1 rejeitadas")));
    QVERIFY(texto.contains(QStringLiteral("Grupos.DB, linha 2: recusada")));
}

// Cutting 100 bytes off the end makes the .DB unreadable. The stop message must start with the
// file name, and the earlier DIESEL row must survive.
void TstImportacao::arquivoCorrompidoNaoEsvaziaDestino()
{
    QTemporaryDir dir;
    QVERIFY(PastaLegado::escreveBotao(dir.path(), botao("tanques"), {l({{"CODIGO", 1.0}, {"DESCRICAO", "DIESEL"}})}));
    QVERIFY(!importa(dir.path(), QStringLiteral("tanques")).parou);
    QFile f(dir.filePath(QStringLiteral("CadTanques.DB")));
    QVERIFY(f.resize(f.size() - 100));
    const Resumo r = importa(dir.path(), QStringLiteral("tanques"));
    QVERIFY(r.parou);
    QVERIFY2(r.parada.startsWith(QStringLiteral("CadTanques.DB: ")), qPrintable(r.parada));
    QCOMPARE(linhaBanco(QStringLiteral("SELECT DESCRICAO FROM tanques")), QStringLiteral("DIESEL"));
}

void TstImportacao::acertosComDetalhes()
{
    QTemporaryDir dir;
    const Botao& b = botao("lcto_acertos");
    // The \'e7 escape is the code-page character the expected text shows as "ç", and \par comes
    // out as "\r\n" in OBSERVACOES.
    const QString rtf = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}}\\f0 Pe\\'e7as\\par ok}");
    QVERIFY(PastaLegado::escreveBotao(dir.path(), b,
                                      {l({{"ACERTO", 10.0}, {"OBS", rtf}, {"TOTAL_GERAL_FRETES", 500.0}}),
                                       l({{"ACERTO", 10.0}, {"OBS", "duplicado"}}), l({{"ACERTO", 20.0}})}));
    // Finds the detail by table name. An unknown name falls back to the first detail and does not
    // fail.
    auto det = [&b](const char* tabela) -> const Detalhe& {
        for (const Detalhe& d : b.detalhes)
            if (d.tabela == QLatin1String(tabela))
                return d;
        return b.detalhes.front();
    };
    // Acerto 20 with value 0 and an origin is kept. Acerto 10 with value 0 and no origin is
    // skipped without using an ID, and acerto 99 has no parent and is rejected. The IDs come out
    // grouped by acerto (10 gets 1, 20 gets 2), not by file order; the vales below show the same.
    QVERIFY(PastaLegado::escreveDetalhe(dir.path(), det("lcto_acertos_fretes1"),
                                        {l({{"ACERTO", 20.0}, {"ORIGEM", "X"}, {"VALOR_FRETE", 0.0}}),
                                         l({{"ACERTO", 10.0}, {"VALOR_FRETE", 0.0}}),
                                         l({{"ACERTO", 10.0}, {"VALOR_FRETE", 50.0}, {"NRO_CTRC", 77.0}}),
                                         l({{"ACERTO", 99.0}, {"VALOR_FRETE", 5.0}})}));
    QVERIFY(PastaLegado::escreveDetalhe(dir.path(), det("lcto_acertos_diarias"),
                                        {l({{"ACERTO", 10.0}, {"VALOR", 0.0}, {"ORIGEM", "A"}}),
                                         l({{"ACERTO", 10.0}, {"VALOR", 80.0}})}));
    QVERIFY(PastaLegado::escreveDetalhe(dir.path(), det("lcto_acertos_vales"),
                                        {l({{"ACERTO", 20.0}, {"VALOR", 1.0}}), l({{"ACERTO", 10.0}, {"VALOR", 2.0}})}));
    QVERIFY(PastaLegado::escreveVazios(dir.path()));

    bool totaisChamados = false;
    // The hook only records a call. The test requires that importing acertos never triggers it,
    // and resets it at the end so later tests start without it.
    m_amb.dados->totaisAcerto = [&totaisChamados] { totaisChamados = true; };
    // Two passes: the second must empty and refill every acerto table with the same numbering.
    for (int vez = 0; vez < 2; ++vez) {
        const Resumo r = importa(dir.path(), QStringLiteral("lcto_acertos"));
        QVERIFY2(!r.parou, qPrintable(r.parada));
        QCOMPARE(r.importadas, 2);
        QCOMPARE(r.rejeitadas, 1); // número de acerto repetido
        QCOMPARE(linhaBanco(QStringLiteral("SELECT ID_LCTO_ACERTO, OBSERVACOES, SUB_TOTAL_FRETES FROM lcto_acertos ORDER BY 1")),
                 QStringLiteral("10|Peças\r\nok|500;20|NULL|NULL"));
        // Fretes: o de valor 0 sem origem não entra nem gasta contador; o órfão é relatado.
        QCOMPARE(linhaBanco(QStringLiteral("SELECT ID_LCTO_ACERTO_FRETES1, ID_LCTO_ACERTO, CTRC, VALOR, ORIGEM "
                                           "FROM lcto_acertos_fretes1 ORDER BY 1")),
                 QStringLiteral("1|10|77|50|NULL;2|20|NULL|0|X"));
        QCOMPARE(linhaBanco(QStringLiteral("SELECT ID_LCTO_ACERTOS_DIARIAS, ID_LCTO_ACERTO, VALOR FROM lcto_acertos_diarias")),
                 QStringLiteral("1|10|80"));
        QCOMPARE(linhaBanco(QStringLiteral("SELECT ID_LCTO_ACERTOS_VALES, ID_LCTO_ACERTO, VALOR FROM lcto_acertos_vales ORDER BY 1")),
                 QStringLiteral("1|10|2;2|20|1"));
        // detalhes[0] is expected to be the freight detail, checked by its table name before its
        // counters are read.
        const Resumo& fretes = r.detalhes[0];
        QCOMPARE(fretes.tabela, QStringLiteral("lcto_acertos_fretes1"));
        QCOMPARE(QStringLiteral("%1/%2/%3/%4").arg(fretes.lidas).arg(fretes.importadas).arg(fretes.puladas).arg(fretes.rejeitadas),
                 QStringLiteral("4/2/1/1"));
        QVERIFY(fretes.ocorrencias.join(QLatin1Char('\n')).contains(QStringLiteral("linha 4: acerto 99 não importado")));
    }
    QVERIFY(!totaisChamados);
    m_amb.dados->totaisAcerto = nullptr;
}

void TstImportacao::tudoNaOrdemRepetivelEParaNoBotaoQueFalhou()
{
    QTemporaryDir dir;
    // Produtos are renumbered 40→1 and 7→2, so source product 7 in lancamentos must arrive as
    // ID_PRODUTO 2. Product 8 does not exist and arrives as NULL.
    QVERIFY(PastaLegado::escreveBotao(dir.path(), botao("produtos"),
                                      {l({{"CODIGO", 40.0}, {"DESCRICAO", "SOJA"}}), l({{"CODIGO", 7.0}})}));
    QVERIFY(PastaLegado::escreveBotao(dir.path(), botao("veiculos"),
                                      {l({{"CODIGO", 1.0}, {"PLACA1", "ABC1234"}, {"PLACA2", "XYZ9876"}})}));
    // PLACA_FRETE "ABC1234" matches the vehicle and brings PLACA2 along, while "abc1234" does not
    // match. "True" gives S and lowercase "true" gives N, as the expected text shows. The row
    // without LANCAMENTO is skipped.
    QVERIFY(PastaLegado::escreveBotao(
        dir.path(), botao("lancamentos"),
        {l({{"LANCAMENTO", 5.0}, {"PRODUTO", 7.0}, {"PLACA_FRETE", "ABC1234"}, {"DIARIA", "True"}, {"OBS", "true"},
            {"IGNORAR", "True"}}),
         l({{"LANCAMENTO", 6.0}, {"PRODUTO", 8.0}, {"PLACA_FRETE", "abc1234"}}), l({{"NOTA_FISCAL", "sem número"}})}));
    QVERIFY(PastaLegado::escreveBotao(dir.path(), botao("clientes"), {l({{"CODIGO", 17.0}, {"RAZAO_SOCIAL", "X"}})}));
    QVERIFY(PastaLegado::escreveVazios(dir.path()));

    QStringList ordem;
    QString fotografia;
    // As tabelas vazias desta pasta substituem o que os casos anteriores deixaram.
    auto substitui = [](const Botao&, qint64) { return true; };
    for (int vez = 0; vez < 2; ++vez) {
        Motor motor(*m_amb.dados, dir.path());
        motor.confirmaOrigemVazia = substitui;
        // importaTudo returns one summary per button, in the order the buttons were imported.
        const std::vector<Resumo> todos = motor.importaTudo();
        ordem.clear();
        for (const Resumo& r : todos) {
            QVERIFY2(!r.parou, qPrintable(r.texto()));
            ordem << r.tabela;
        }
        // The two query results are joined with no separator, so the clientes count "1" follows
        // the last "N" directly in the expected text.
        const QString agora = linhaBanco(QStringLiteral(
            "SELECT ID_LANCAMENTO, ID_PRODUTO, PLACA2, IND_DIARIA, IND_OBSERVACAO, IND_DESCONTO, IND_CONSIDERAR "
            "FROM lancamentos ORDER BY 1")) + linhaBanco(QStringLiteral("SELECT COUNT(*) FROM clientes"));
        // The second pass must leave exactly what the first left.
        if (vez == 1)
            QCOMPARE(agora, fotografia);
        fotografia = agora;
    }
    QCOMPARE(fotografia, QStringLiteral("5|2|XYZ9876|S|N|N|S;6|NULL|NULL|N|N|N|N1"));
    // O programa abre o que foi importado.
    ClientDataSet* lancamentos = m_amb.dados->cd(QStringLiteral("Lancamento"));
    QVERIFY2(lancamentos->open(), qPrintable(lancamentos->ultimoErro()));
    QCOMPARE(lancamentos->recordCount(), 2);
    QCOMPARE(lancamentos->value(QStringLiteral("IND_DIARIA")).toString(), QStringLiteral("S"));
    lancamentos->close();
    // 28 buttons in all. produtos must come before lancamentos, and the last four are fixed.
    QCOMPARE(ordem.size(), 28);
    QVERIFY(ordem.indexOf(QStringLiteral("produtos")) < ordem.indexOf(QStringLiteral("lancamentos")));
    QCOMPARE(ordem.mid(24), (QStringList{QStringLiteral("lcto_tanque"), QStringLiteral("lcto_tanque_saldo"),
                                         QStringLiteral("lcto_caixa_saldo"), QStringLiteral("lcto_acertos")}));

    // Arquivo de rotas ilegível: "TUDO" para nele e não mexe nos seguintes.
    QFile::remove(dir.filePath(QStringLiteral("Rotas.DB")));
    // 100 bytes of 'x' cannot be a Paradox header, so the run stops at rotas. The size 4 shows
    // that rotas is the fourth button and that nothing after it ran.
    QFile lixo(dir.filePath(QStringLiteral("Rotas.DB")));
    QVERIFY(lixo.open(QIODevice::WriteOnly));
    lixo.write(QByteArray(100, 'x'));
    lixo.close();
    Motor motor(*m_amb.dados, dir.path());
    motor.confirmaOrigemVazia = substitui;
    const std::vector<Resumo> parcial = motor.importaTudo();
    QCOMPARE(int(parcial.size()), 4);
    QVERIFY(parcial.back().parou);
    QCOMPARE(parcial.back().tabela, QStringLiteral("rotas"));
    QCOMPARE(linhaBanco(QStringLiteral("SELECT COUNT(*) FROM lancamentos")), QStringLiteral("2"));
}

// A copy started from the window must lock the buttons and refuse to close. When it finishes, the
// window unlocks and shows the summary without a message box. A stop must show one message naming
// file, line, field and value.
void TstImportacao::janelaTravaDuranteACopiaEMostraResumo()
{
    QTemporaryDir dir;
    QList<QVariantMap> linhas;
    for (int i = 1; i <= 30; ++i)
        linhas << l({{"CODIGO", double(i)}, {"RAZAO_SOCIAL", QStringLiteral("CLIENTE %1").arg(i)}});
    QVERIFY(PastaLegado::escreveBotao(dir.path(), botao("clientes"), linhas));
    // CODIGO 0.5 is not an integer key, so this button's copy stops on its first line.
    QVERIFY(PastaLegado::escreveBotao(dir.path(), botao("motoristas"), {l({{"CODIGO", 0.5}})}));

    TFImportacao tela(nullptr, dir.path());
    tela.show();
    QCOMPARE(tela.windowTitle(), QStringLiteral("Importação de Dados"));
    // One progress bar per button, 28 in all.
    QCOMPARE(tela.findChildren<QProgressBar*>().size(), 28);
    QCOMPARE(tela.botao(QStringLiteral("lcto_caixa"))->text(), QStringLiteral("Caixas"));
    QCOMPARE(tela.BotaoTudo->text(), QStringLiteral("TUDO"));

    bool travada = false, recusouFechar = false;
    // The click runs the copy before returning. This zero-delay timer can only fire while the copy
    // processes events, so `travada` being true shows that the buttons were disabled at that
    // moment.
    QTimer::singleShot(0, &tela, [&] {
        travada = tela.copiando() && !tela.botao(QStringLiteral("clientes"))->isEnabled() && !tela.BotaoTudo->isEnabled();
        recusouFechar = !tela.close();
    });
    // Cleared so the next checks count only the messages produced by these copies.
    m_amb.mensagens.clear();
    QTest::mouseClick(tela.botao(QStringLiteral("clientes")), Qt::LeftButton);
    QVERIFY(travada);
    QVERIFY(recusouFechar);
    QVERIFY(tela.isVisible());
    QVERIFY(tela.botao(QStringLiteral("clientes"))->isEnabled());
    // The bar ends at the number of rows copied, here 30.
    QCOMPARE(tela.barra(QStringLiteral("clientes"))->value(), 30);
    QVERIFY(tela.TextoResumo->toPlainText().contains(QStringLiteral("30 lidas, 30 importadas")));
    QVERIFY(m_amb.mensagens.isEmpty());

    // Parada: a janela de erro nomeia o arquivo, a linha, o campo e o valor.
    QTest::mouseClick(tela.botao(QStringLiteral("motoristas")), Qt::LeftButton);
    QCOMPARE(m_amb.mensagens.size(), 1);
    QVERIFY2(m_amb.mensagens[0].contains(QStringLiteral("Motoristas.DB, linha 1, campo CODIGO, valor \"0,5\"")),
             qPrintable(m_amb.mensagens[0]));
}

void TstImportacao::nomeLegivel_data()
{
    // Each path component is decoded on its own: UTF-8 when it is valid UTF-8, Latin-1 otherwise,
    // as the mixed row shows.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("nome");
    QTest::newRow("Latin-1") << QByteArray("/dados/C\xf3pia") << QStringLiteral("/dados/Cópia");
    QTest::newRow("UTF-8") << QByteArray("/dados/C\xc3\xb3pia") << QStringLiteral("/dados/Cópia");
    QTest::newRow("cada parte por si") << QByteArray("/jo\xc3\xa3o/C\xf3pia 2/") << QStringLiteral("/joão/Cópia 2/");
    QTest::newRow("ASCII") << QByteArray("relativa/Antigo") << QStringLiteral("relativa/Antigo");
}

void TstImportacao::nomeLegivel()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, nome);
    QCOMPARE(Importacao::nomeLegivel(bytes), nome);
}

void TstImportacao::janelaLePastaComNomeLatin1_data()
{
    // The folder text reaches the window either as the readable name or as QFile::decodeName
    // produces it, with U+FFFD in place of the Latin-1 byte. Both must lead to the same folder.
    QTest::addColumn<bool>("comoOQtDecodifica");
    QTest::newRow("nome mostrado (Cópia)") << false;
    QTest::newRow("nome da escolha de pasta (C\uFFFDpia)") << true;
}

// A pasta de nome em Latin-1 é achada pelo texto do campo e lida de verdade.
void TstImportacao::janelaLePastaComNomeLatin1()
{
    QFETCH(bool, comoOQtDecodifica);
    QTemporaryDir dir;
    const QString origem = dir.filePath(QStringLiteral("origem"));
    QVERIFY(QDir().mkpath(origem));
    QVERIFY(PastaLegado::escreveBotao(origem, botao("grupos"), {l({{"CODIGO", 7.0}, {"DESCRICAO", "DA COPIA"}})}));
    PastaLatin1 pastaLatin1;
    QVERIFY(pastaLatin1.renomeia(origem));
    const QByteArray bytes = pastaLatin1.bytes;
    QVERIFY(!QFileInfo::exists(QFile::decodeName(bytes))); // o Qt sozinho não acharia

    // PastaOrigem built from the raw bytes finds the folder and gives the readable "Cópia" name.
    const Importacao::PastaOrigem pelosBytes(bytes);
    QVERIFY(pelosBytes.existe());
    QCOMPARE(pelosBytes.nome(), dir.filePath(QStringLiteral("Cópia")));
    TFImportacao tela(nullptr, comoOQtDecodifica ? QFile::decodeName(bytes) : pelosBytes.nome());
    m_amb.mensagens.clear();
    // Copies the single button directly. A successful run returns one summary and shows no
    // message.
    const std::vector<Resumo> r = tela.copia(QStringLiteral("grupos"));
    QVERIFY2(m_amb.mensagens.isEmpty(), qPrintable(m_amb.mensagens.join(QLatin1Char('\n'))));
    QCOMPARE(int(r.size()), 1);
    QVERIFY2(!r[0].parou, qPrintable(r[0].parada));
    QCOMPARE(linhaBanco(QStringLiteral("SELECT ID_GRUPO, DESCRICAO FROM grupos")), QStringLiteral("7|DA COPIA"));
    // The log goes inside the Latin-1 folder, reached through the byte path that caminho()
    // returns.
    QVERIFY(QFileInfo::exists(pelosBytes.caminho() + QStringLiteral("/importacao.log")));
}

void TstImportacao::janelaRecusaFilaNaPasta_data()
{
    QTest::addColumn<QString>("fila");
    QTest::addColumn<QString>("botao"); // vazio = TUDO
    QTest::newRow(".DB do botão") << "Grupos.DB" << "grupos";
    // A lowercase extension on an uppercase name, for a button that has no memo file, still counts
    // as a table file. An empty button means TUDO.
    QTest::newRow(".MB de um botão, por TUDO") << "GRUPOS.mb" << "";
}

// A fila com nome de tabela é recusada pela janela antes de qualquer cópia,
// com a mesma mensagem do leitor, e o foco volta à pasta.
void TstImportacao::janelaRecusaFilaNaPasta()
{
    QFETCH(QString, fila);
    QFETCH(QString, botao);
    gruposSoComAntigo();
    QTemporaryDir dir;
    QVERIFY(PastaLegado::escreveBotao(dir.path(), this->botao("grupos"), {l({{"CODIGO", 1.0}, {"DESCRICAO", "NOVO"}})}));
    QVERIFY(PastaLegado::escreveVazios(dir.path()));
    const QString caminho = dir.filePath(fila);
    // Grupos.DB exists and is replaced. GRUPOS.mb does not exist, and remove's result is ignored.
    QFile::remove(caminho);
    QCOMPARE(::mkfifo(QFile::encodeName(caminho).constData(), 0600), 0);

    TFImportacao tela(nullptr, dir.path());
    tela.show();
    m_amb.mensagens.clear();
    // A refusal returns no summaries, shows one message, and leaves the summary text empty and
    // grupos untouched.
    QVERIFY(tela.copia(botao).empty());
    QCOMPARE(m_amb.mensagens.size(), 1);
    QVERIFY2(m_amb.mensagens[0].contains(fila + QStringLiteral(": não é um arquivo comum")), qPrintable(m_amb.mensagens[0]));
    QCOMPARE(tela.focusWidget(), tela.Pasta);
    QVERIFY(tela.TextoResumo->toPlainText().isEmpty());
    QCOMPARE(linhaBanco(QStringLiteral("SELECT DESCRICAO FROM grupos")), QStringLiteral("ANTIGO"));
}

// The moc include is required because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TstImportacao)
#include "tst_importacao.moc"
