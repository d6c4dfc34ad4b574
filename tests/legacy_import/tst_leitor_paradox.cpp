// Leitor das tabelas antigas (fixtures escritas pelo pxlib), texto puro dos
// memos em RTF e conversão dos valores sem a localização da máquina.
#include "legacy_import/ConversaoValores.h"
#include "legacy_import/RtfTexto.h"
#include "legacy_import/TabelaParadox.h"
#include "tests/legacy_import/EscritorParadox.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>
#include <limits>
#include <sys/stat.h>

using namespace EscritorParadox;

// Each private slot is a Qt Test case, and each slot ending in _data supplies rows to the slot of
// the same name. Fixtures are written by EscritorParadox::escreve into m_dir, so the tests work on
// files inside a temporary directory that is removed together with this object.
class TstLeitorParadox : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void paginasDeCodigo_data();
    void paginasDeCodigo();
    void memosVazioNuloEValores();
    void tabelaDeVariosBlocos();
    void arquivoDefeituosoViraMensagem_data();
    void arquivoDefeituosoViraMensagem();
    void memosComNomeEmOutraCaixa();
    void filaNoLugarDaTabelaNaoTrava();
    void dataHoraForaDoIntervalo_data();
    void dataHoraForaDoIntervalo();
    void rtf_data();
    void rtf();
    void conversaoSemLocalizacao_data();
    void conversaoSemLocalizacao();

private:
    QString escreveAmostra(const QString& nome);
    QByteArray le(const QString& caminho);
    void grava(const QString& caminho, const QByteArray& dados);

    QTemporaryDir m_dir;
    // The field order fixes the column indices used in the checks, so v[5] is always OBS. The
    // widths also give byte offsets inside a record: OBS starts at 4 + 20 + 8 + 4 + 1 = 37.
    const QList<Campo> m_campos{{"CODIGO", pxfLong, 4}, {"NOME", pxfAlpha, 20}, {"VALOR", pxfNumber, 8},
                                {"DATA", pxfDate, 4}, {"OK", pxfLogical, 1}, {"OBS", pxfMemoBLOb, 20}};
};

// Later tests write into m_dir without checking it again, so a directory that cannot be used stops
// the run here instead of causing confusing failures later.
void TstLeitorParadox::initTestCase() { QVERIFY(m_dir.isValid()); }

QString TstLeitorParadox::escreveAmostra(const QString& nome)
{
    const QString caminho = m_dir.filePath(nome);
    escreve(caminho, m_campos,
            {{1, QStringLiteral("PRIMEIRO"), 1.5, QDate(2009, 3, 15), true, QByteArray(11, 'a')},
             {2, QStringLiteral("SEGUNDO"), 2.5, QDate(2010, 1, 1), false, QByteArray(5000, 'b')}});
    return caminho;
}

// Reads the whole file into memory so a case can patch bytes and write them back with grava.
QByteArray TstLeitorParadox::le(const QString& caminho)
{
    QFile f(caminho);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Truncate makes the file on disk exactly the given array, so an array that was shortened really
// produces a shorter file.
void TstLeitorParadox::grava(const QString& caminho, const QByteArray& dados)
{
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(dados);
}

void TstLeitorParadox::paginasDeCodigo_data()
{
    QTest::addColumn<int>("pagina");
    QTest::newRow("437") << 437;
    QTest::newRow("850") << 850;
    QTest::newRow("1252") << 1252;
}

// The same row is written under each code page and read back. The name and the memo hold accented
// letters, so decoding with any page other than the declared one fails the comparisons.
void TstLeitorParadox::paginasDeCodigo()
{
    QFETCH(int, pagina);
    const QString nome = pagina == 437 ? QStringLiteral("ÇÉ Ñ ü á") : QStringLiteral("JOSÉ D'OESTE ção ÂÕ");
    const QString memo = QStringLiteral("Nota é à ô: ") + nome;
    const QString caminho = m_dir.filePath(QStringLiteral("cp%1.DB").arg(pagina));
    QVERIFY(escreve(caminho, m_campos, {{7, nome, 0.0, QVariant(), QVariant(), memo}}, pagina));

    TabelaParadox t;
    QVERIFY2(t.abre(caminho), qPrintable(t.erro()));
    QCOMPARE(t.paginaCodigo(), pagina);
    QVector<QVariant> v;
    QVERIFY(t.proxima(&v));
    // The field is stored as NOME but looked up as "nome", so this only passes if indice matches
    // names regardless of case.
    QCOMPARE(v[t.indice(QStringLiteral("nome"))].toString(), nome);
    QCOMPARE(v[5].toString(), memo);
    // After the only row, proxima returns false while erro stays empty, so reaching the end of the
    // table is not treated as an error.
    QVERIFY(!t.proxima(&v));
    QVERIFY(t.erro().isEmpty());
}

void TstLeitorParadox::memosVazioNuloEValores()
{
    const QString caminho = m_dir.filePath(QStringLiteral("Valores.DB"));
    const QByteArray m10(10, 'x'), m11 = QByteArray("0123456789A"), m5000(5000, 'z');
    // Row one stores zero, false and the date 1/1/1, while row two is null in every field except
    // the memo. The reader must keep stored zeros apart from empty fields.
    QVERIFY(escreve(caminho, m_campos,
                    {{1, QStringLiteral("A"), 0.0, QDate(1, 1, 1), false, QByteArray()},
                     {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), m10},
                     {-5, QStringLiteral("C"), 1234567.89, QDate(2000, 2, 29), true, m11},
                     {2147483647, QStringLiteral("D"), -0.01, QDate(2026, 12, 31), QVariant(), m5000}}));
    TabelaParadox t;
    QVERIFY2(t.abre(caminho), qPrintable(t.erro()));
    QCOMPARE(t.numeroLinhas(), 4);
    QVector<QVector<QVariant>> linhas;
    QVector<QVariant> v;
    while (t.proxima(&v))
        linhas << v;
    QVERIFY2(t.erro().isEmpty(), qPrintable(t.erro()));
    QCOMPARE(linhas.size(), 4);

    // 0 e falso são valores; vazio é nulo.
    QCOMPARE(linhas[0][2], QVariant(0.0));
    QCOMPARE(linhas[0][4], QVariant(false));
    QCOMPARE(linhas[0][3].toDate(), QDate(1, 1, 1));
    for (int i = 0; i < 5; ++i)
        QVERIFY2(linhas[1][i].isNull(), qPrintable(m_campos[i].nome));
    QCOMPARE(linhas[2][0], QVariant(-5));
    QCOMPARE(linhas[2][2].toDouble(), 1234567.89);
    QCOMPARE(linhas[2][3].toDate(), QDate(2000, 2, 29));
    QCOMPARE(linhas[3][0], QVariant(2147483647));
    QCOMPARE(linhas[3][2].toDouble(), -0.01);
    QCOMPARE(linhas[3][3].toDate(), QDate(2026, 12, 31));

    // Memos de 0, 10 (cabe no registro), 11 (bloco repartido) e 5.000 bytes (bloco próprio).
    QVERIFY(linhas[0][5].toString().isEmpty());
    QCOMPARE(linhas[1][5].toString(), QString::fromLatin1(m10));
    QCOMPARE(linhas[2][5].toString(), QString::fromLatin1(m11));
    QCOMPARE(linhas[3][5].toString(), QString::fromLatin1(m5000));
}

void TstLeitorParadox::tabelaDeVariosBlocos()
{
    const QString caminho = m_dir.filePath(QStringLiteral("Grande.DB"));
    QList<QVariantList> linhas;
    // Every 50th row, 14 of the 700, carries a 300-byte memo made of one letter; row 50, for
    // example, uses 'a' + 50 % 26 = 'y'. The other rows leave OBS null, and it reads back as an
    // empty string.
    for (int i = 1; i <= 700; ++i)
        linhas << QVariantList{i, QStringLiteral("LINHA %1").arg(i), i * 0.25, QDate(2009, 1, 1).addDays(i), i % 2 == 0,
                               i % 50 == 0 ? QVariant(QByteArray(300, char('a' + i % 26))) : QVariant()};
    QVERIFY(escreve(caminho, m_campos, linhas));
    // The size check makes sure the fixture really spans many blocks, so the loop below has to
    // move from block to block.
    QVERIFY(QFileInfo(caminho).size() > 10 * 2048);
    TabelaParadox t;
    QVERIFY2(t.abre(caminho), qPrintable(t.erro()));
    QVector<QVariant> v;
    int n = 0;
    while (t.proxima(&v)) {
        ++n;
        // Rows must come back in the order written, with no gaps and no repeats. n counts them and
        // must reach exactly 700.
        QCOMPARE(v[0].toInt(), n);
        QCOMPARE(v[1].toString(), QStringLiteral("LINHA %1").arg(n));
        QCOMPARE(v[5].toString().size(), n % 50 == 0 ? 300 : 0);
    }
    QVERIFY2(t.erro().isEmpty(), qPrintable(t.erro()));
    QCOMPARE(n, 700);
}

void TstLeitorParadox::arquivoDefeituosoViraMensagem_data()
{
    QTest::addColumn<QString>("defeito");
    QTest::addColumn<bool>("naAbertura");
    QTest::addColumn<QString>("trecho"); // o que a mensagem precisa dizer
    QTest::newRow("truncado no meio") << "truncado" << true << "";
    QTest::newRow("cabeçalho curto") << "curto" << true << "";
    QTest::newRow("bloco inexistente") << "bloco" << true << "";
    QTest::newRow("protegido por senha") << "senha" << true << "senha";
    QTest::newRow("versão trocada") << "versao" << true << "versão";
    QTest::newRow("página desconhecida") << "pagina" << true << "";
    QTest::newRow("cabeçalho diz 0 linhas") << "zero" << true << "declara 0 linhas e os blocos têm 2";
    QTest::newRow("memo fora do .MB") << "memo" << false << "linha 2, campo OBS";
    QTest::newRow("sem .MB") << "semMB" << false << "linha 1, campo OBS";
    QTest::newRow(".MB vazio") << "mbVazio" << false << "linha 1, campo OBS";
    QTest::newRow(".MB truncado no memo grande") << "mbTruncado" << false << "linha 2, campo OBS";
    QTest::newRow(".MB cortado na tabela do bloco repartido") << "mbIndice" << false << "linha 1, campo OBS";
    QTest::newRow("data além de 9999") << "data" << false << "linha 1, campo DATA";
    QTest::newRow("lixo") << "lixo" << true << "";
}

void TstLeitorParadox::arquivoDefeituosoViraMensagem()
{
    QFETCH(QString, defeito);
    QFETCH(bool, naAbertura);
    QFETCH(QString, trecho);
    const QString caminho = escreveAmostra(defeito + QStringLiteral(".DB"));
    const QString memos = m_dir.filePath(defeito + QStringLiteral(".MB"));
    QByteArray b = le(caminho);
    // Bytes 2–3 and 0–1 are each read as little-endian 16-bit numbers. For example, bytes 0x00
    // then 0x08 give 0x0800, which is 2048.
    const int cabecalho = int(quint8(b[2])) | (int(quint8(b[3])) << 8);
    const int registro = int(quint8(b[0])) | (int(quint8(b[1])) << 8);
    // This is the offset of OBS inside a record: the widths of CODIGO, NOME, VALOR, DATA and OK
    // added together, 37.
    const int campoMemo = 4 + 20 + 8 + 4 + 1;
    QByteArray mb = le(memos);
    // Each branch damages one spot in the .DB buffer or the .MB buffer so the files show the
    // defect named by the data row. Both buffers are written back only after the branch has run.
    if (defeito == QLatin1String("truncado"))
        b.truncate(cabecalho + 40);
    else if (defeito == QLatin1String("curto"))
        b.truncate(0x40);
    else if (defeito == QLatin1String("bloco"))
        b[0x0E] = char(99);
    else if (defeito == QLatin1String("senha"))
        b[0x5C] = char(0x31);
    else if (defeito == QLatin1String("pagina"))
        b[0x6A] = char(0x99);
    else if (defeito == QLatin1String("versao"))
        b[0x39] = char(0x63);
    else if (defeito == QLatin1String("zero"))
        b[0x06] = b[0x07] = b[0x08] = b[0x09] = 0;
    else if (defeito == QLatin1String("memo")) {
        // Ponteiro do memo de 5.000 bytes (segunda linha) para além do .MB.
        const int ponteiro = cabecalho + 6 + registro + campoMemo + 10;
        // ponteiro adds registro to reach the second record and 10 to reach the four bytes inside
        // the 20-byte OBS field that hold the address. Those bytes are read little-endian, as in
        // the mbIndice branch, so byte +3 is the high byte; 0x7F there makes the address at least
        // 0x7F000000, far past the end of the .MB file.
        b[ponteiro + 3] = char(0x7F);
    } else if (defeito == QLatin1String("semMB"))
        QFile::remove(memos);
    else if (defeito == QLatin1String("mbVazio"))
        mb.clear();
    else if (defeito == QLatin1String("mbTruncado"))
        mb.truncate(mb.size() - 100);
    else if (defeito == QLatin1String("mbIndice")) {
        // O bloco do memo repartido (primeira linha) termina logo depois do cabeçalho dele:
        // a entrada do índice ficaria além do fim do arquivo.
        const int ponteiro = cabecalho + 6 + campoMemo + 10;
        // The four bytes at ponteiro are assembled little-endian, lowest byte first.
        const quint32 endereco = quint32(quint8(b[ponteiro])) | (quint32(quint8(b[ponteiro + 1])) << 8)
            | (quint32(quint8(b[ponteiro + 2])) << 16) | (quint32(quint8(b[ponteiro + 3])) << 24);
        // The low byte is cleared before the value is used as an offset. For example, 0x00001203
        // becomes 0x1200, and the .MB file is then cut at 0x1210, which is 4,624 bytes.
        mb.truncate(int(endereco & 0xFFFFFF00u) + 16);
    } else if (defeito == QLatin1String("data")) {
        // 0x7FFFFFFF dias: sinal invertido, big-endian.
        const int data = cabecalho + 6 + 4 + 20 + 8;
        // DATA in the first record starts after CODIGO, NOME and VALOR, which is 4 + 20 + 8 = 32
        // bytes into the record.
        b[data] = char(0xFF);
        b[data + 1] = b[data + 2] = b[data + 3] = char(0xFF);
    } else if (defeito == QLatin1String("lixo"))
        b = QByteArray(4096, char(0xA5));
    grava(caminho, b);
    // The .MB is rewritten only if it still exists. The semMB case therefore stays without a memo
    // file, while the mbVazio case leaves an empty one.
    if (QFile::exists(memos))
        grava(memos, mb);

    TabelaParadox t;
    const bool abriu = t.abre(caminho);
    // Rows with naAbertura set must fail in abre. The other rows open, and draining proxima must
    // then stop at the damaged row. Either way, erro must start with the table's file name
    // followed by ".DB: " and must contain trecho; an empty trecho matches any message.
    QCOMPARE(abriu, !naAbertura);
    if (abriu) {
        QVector<QVariant> v;
        while (t.proxima(&v)) {}
    }
    QVERIFY(!t.erro().isEmpty());
    QVERIFY2(t.erro().startsWith(defeito + QStringLiteral(".DB: ")), qPrintable(t.erro()));
    QVERIFY2(t.erro().contains(trecho), qPrintable(t.erro()));
}

void TstLeitorParadox::memosComNomeEmOutraCaixa()
{
    // The writer creates Motoristas.MB beside the table. Renaming it to MOTORISTAS.mb means the
    // reader must find a memo file whose name differs only in letter case, which matters on
    // case-sensitive file systems.
    QDir(m_dir.path()).mkdir(QStringLiteral("caixa"));
    const QString caminho = m_dir.filePath(QStringLiteral("caixa/Motoristas.DB"));
    QVERIFY(escreve(caminho, m_campos, {{1, QStringLiteral("A"), 1.0, QVariant(), QVariant(), QByteArray(300, 'm')}}));
    QVERIFY(QFile::rename(m_dir.filePath(QStringLiteral("caixa/Motoristas.MB")),
                          m_dir.filePath(QStringLiteral("caixa/MOTORISTAS.mb"))));
    TabelaParadox t;
    QVERIFY2(t.abre(caminho), qPrintable(t.erro()));
    QVector<QVariant> v;
    QVERIFY2(t.proxima(&v), qPrintable(t.erro()));
    QCOMPARE(v[5].toString(), QString(300, QLatin1Char('m')));
}

void TstLeitorParadox::filaNoLugarDaTabelaNaoTrava()
{
    const QString fila = m_dir.filePath(QStringLiteral("Clientes.DB"));
    // Opening a FIFO for reading blocks until a writer appears. The test therefore passes only if
    // abre refuses the FIFO as not a regular file instead of waiting, and the 5-second limit
    // catches a hang.
    QCOMPARE(::mkfifo(QFile::encodeName(fila).constData(), 0600), 0);
    QElapsedTimer relogio;
    relogio.start();
    TabelaParadox t;
    QVERIFY(!t.abre(fila));
    QVERIFY2(t.erro().contains(QStringLiteral("não é um arquivo comum")), qPrintable(t.erro()));
    QVERIFY(relogio.elapsed() < 5000);
}

// Data e hora guardada como double: fora do intervalo vira mensagem, nunca uma
// conversão indefinida (o teste também roda compilado com o sanitizador).
void TstLeitorParadox::dataHoraForaDoIntervalo_data()
{
    QTest::addColumn<double>("ms");
    QTest::addColumn<QDateTime>("esperado");
    const double dia = 86400000.0;
    // Values count milliseconds so that the first day, 1/1/1, is worth one whole day. For 2009 the
    // value is (days since 1/1/1 plus one) times 86,400,000, plus 12 hours for noon. By the same
    // count, 1.5 ms falls before the first day.
    const double em2009 = double(QDate(1, 1, 1).daysTo(QDate(2009, 1, 1)) + 1) * dia + 12 * 3600000.0;
    QTest::newRow("válida") << em2009 << QDateTime(QDate(2009, 1, 1), QTime(12, 0));
    QTest::newRow("1e300") << 1e300 << QDateTime();
    QTest::newRow("-1e300") << -1e300 << QDateTime();
    QTest::newRow("antes do dia 1") << 1.5 << QDateTime();
    QTest::newRow("infinito") << std::numeric_limits<double>::infinity() << QDateTime();
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << QDateTime();
}

void TstLeitorParadox::dataHoraForaDoIntervalo()
{
    QFETCH(double, ms);
    QFETCH(QDateTime, esperado);
    const QString caminho = m_dir.filePath(QStringLiteral("Momento.DB"));
    QVERIFY(escreve(caminho, {{"CODIGO", pxfLong, 4}, {"QUANDO", pxfNumber, 8}}, {{1, ms}}));
    // Mesmo tamanho, tipo trocado para data e hora (0x15) no cabeçalho.
    QByteArray b = le(caminho);
    // This guard confirms that the byte about to be replaced holds QUANDO's pxfNumber type. Both
    // types are 8 bytes wide, so the record layout stays the same.
    QCOMPARE(int(quint8(b[0x78 + 2])), int(pxfNumber));
    b[0x78 + 2] = char(0x15);
    grava(caminho, b);
    TabelaParadox t;
    QVERIFY2(t.abre(caminho), qPrintable(t.erro()));
    QVector<QVariant> v;
    const bool leu = t.proxima(&v);
    // A value is read back only in the valid case. Every out-of-range value, infinity and NaN must
    // make proxima fail with an error naming the row and the field.
    QCOMPARE(leu, esperado.isValid());
    if (leu)
        QCOMPARE(v[1].toDateTime(), esperado);
    else
        QVERIFY2(t.erro().contains(QStringLiteral("linha 1, campo QUANDO")), qPrintable(t.erro()));
}

void TstLeitorParadox::rtf_data()
{
    QTest::addColumn<QString>("memo");
    QTest::addColumn<QString>("texto");
    // Text without an RTF header passes through unchanged, braces and line breaks included.
    QTest::newRow("não é RTF") << "linha 1\r\nlinha {2}" << "linha 1\r\nlinha {2}";
    // The font and color tables are dropped, \par becomes CR LF and \tab becomes a tab, while
    // formatting words such as \b, \b0 and \cf1 add no text.
    QTest::newRow("parágrafos e tabulação")
        << R"({\rtf1\ansi\deff0{\fonttbl{\f0\fnil MS Sans Serif;}}{\colortbl ;\red255\green0\blue0;}
\viewkind4\uc1\pard\f0\fs16 Vale\tab 10\par Frete\cf1\b  pago\b0\par
})"
        << "Vale\t10\r\nFrete pago\r\n";
    // \'hh bytes are decoded with the page named by \ansicpg, so the same escape can stand for
    // different letters under 1252 and under 850.
    QTest::newRow("hexadecimal na página do documento") << R"({\rtf1\ansi\ansicpg1252 Jo\'e3o P\'c3O})" << "João PÃO";
    QTest::newRow("hexadecimal em 850") << R"({\rtf1\ansi\ansicpg850 a\'87\'c6o})" << "ação";
    QTest::newRow("unicode com substituto") << R"({\rtf1\uc1 a\u231?o \u8364\'80})" << "aço €";
    QTest::newRow("unicode sem substituto e negativo") << R"({\rtf1\uc0 x\u-3913 y})" << QString::fromUtf16(u"x\uF0B7y");
    // Groups that start with \* are skipped whole, and so is the \info group.
    QTest::newRow("destinos ignorados") << R"({\rtf1{\*\generator Msftedit;}{\info{\title T}}Texto})" << "Texto";
    QTest::newRow("escapes") << R"({\rtf1 \{a\}\\b\~c})" << QString::fromUtf16(u"{a}\\b\u00A0c");
    // Extra closing braces and an opening brace that is never closed do not cut off the text, so
    // both a and b survive.
    QTest::newRow("grupos desbalanceados") << R"({\rtf1 a}}}b{)" << "ab";
}

void TstLeitorParadox::rtf()
{
    QFETCH(QString, memo);
    QFETCH(QString, texto);
    QCOMPARE(rtfParaTexto(memo), texto);
}

void TstLeitorParadox::conversaoSemLocalizacao_data()
{
    QTest::addColumn<QVariant>("origem");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<int>("largura");
    QTest::addColumn<QVariant>("esperado");
    QTest::addColumn<bool>("falha");
    // Numbers turn into text with a comma as the decimal separator and no thousands grouping,
    // whole numbers lose their decimals, and dates become dd/MM/yyyy, whatever the machine's
    // locale is. Parsing text back accepts only that same form.
    const int texto = int(TipoCampo::Texto), real = int(TipoCampo::Real), inteiro = int(TipoCampo::Inteiro),
              data = int(TipoCampo::Data);
    QTest::newRow("milhão com centavos como texto") << QVariant(1234567.89) << texto << 20 << QVariant("1234567,89") << false;
    QTest::newRow("um milhão como texto") << QVariant(1000000.0) << texto << 20 << QVariant("1000000") << false;
    QTest::newRow("código como texto") << QVariant(17.0) << texto << 20 << QVariant("17") << false;
    QTest::newRow("data como texto") << QVariant(QDate(2009, 3, 5)) << texto << 20 << QVariant("05/03/2009") << false;
    QTest::newRow("texto em número") << QVariant("1234,56") << real << 0 << QVariant(1234.56) << false;
    // Text with a thousands separator, or with a point used as the decimal separator, is refused
    // with an error rather than read some other way.
    QTest::newRow("milhar recusado") << QVariant("1.234,56") << real << 0 << QVariant() << true;
    QTest::newRow("ponto decimal recusado") << QVariant("12.5") << real << 0 << QVariant() << true;
    QTest::newRow("fração em inteiro") << QVariant(1.5) << inteiro << 0 << QVariant() << true;
    QTest::newRow("inteiro de número") << QVariant(17.0) << inteiro << 0 << QVariant(17) << false;
    QTest::newRow("texto em data") << QVariant("31/12/2008") << data << 0 << QVariant(QDate(2008, 12, 31)) << false;
    QTest::newRow("data inválida") << QVariant("31/02/2008") << data << 0 << QVariant() << true;
    QTest::newRow("NaN recusado") << QVariant(std::numeric_limits<double>::quiet_NaN()) << real << 0 << QVariant() << true;
    QTest::newRow("infinito recusado") << QVariant(-std::numeric_limits<double>::infinity()) << real << 0 << QVariant()
                                       << true;
    QTest::newRow("vazio fica nulo") << QVariant("") << real << 0 << QVariant() << false;
    // Width counts characters, not bytes or UTF-16 units. Each emoji is a surrogate pair yet
    // counts as one character, so a width of 3 keeps all three emoji.
    QTest::newRow("corte por caracteres") << QVariant("AÇÚCAR") << texto << 3 << QVariant("AÇÚ") << false;
    QTest::newRow("emoji conta um") << QVariant(QString::fromUtf8("🚚🚚🚚X")) << texto << 3
                                    << QVariant(QString::fromUtf8("🚚🚚🚚")) << false;
}

void TstLeitorParadox::conversaoSemLocalizacao()
{
    QFETCH(QVariant, origem);
    QFETCH(int, tipo);
    QFETCH(int, largura);
    QFETCH(QVariant, esperado);
    QFETCH(bool, falha);
    CampoDef campo;
    campo.nome = QStringLiteral("X");
    campo.tipo = TipoCampo(tipo);
    campo.largura = largura;
    const Importacao::Convertido c = Importacao::converte(origem, campo);
    // Failure is judged only by a non-empty erro. On success, null-ness is checked separately, so
    // the empty-string row must give a null value; other values are compared as text, which
    // ignores the exact QVariant type.
    QCOMPARE(!c.erro.isEmpty(), falha);
    if (!falha) {
        QCOMPARE(c.valor.isNull(), esperado.isNull());
        if (!esperado.isNull())
            QCOMPARE(c.valor.toString(), esperado.toString());
    }
}

// Runs the test object with a QCoreApplication, since no GUI is needed.
QTEST_GUILESS_MAIN(TstLeitorParadox)
#include "tst_leitor_paradox.moc"
