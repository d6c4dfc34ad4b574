/*
 * Reads Paradox .DB tables, and their .MB memo files when needed, by mapping each file into memory
 * and decoding fields in place. abre checks the header and field descriptors, then walks the
 * linked chain of data blocks and records where each block's rows begin; proxima then returns rows
 * in chain order, converting each field through leValor. Every failure leaves a message in m_erro
 * prefixed with the file name, and after that proxima returns false. The memo file is opened on
 * the first memo whose address points into it.
 */
#include "legacy_import/TabelaParadox.h"

#include "legacy_import/PaginasCodigo.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Type codes as stored in the field descriptors; tipoConhecido pairs each with the sizes it
// accepts.
enum TipoParadox {
    Alfa = 0x01, Data = 0x02, Curto = 0x03, Longo = 0x04, Moeda = 0x05, Numero = 0x06,
    Logico = 0x09, Memo = 0x0C, Blob = 0x0D, MemoFormatado = 0x0E, Ole = 0x0F, Grafico = 0x10,
    Hora = 0x14, DataHora = 0x15, AutoIncremento = 0x16, Bcd = 0x17, Bytes = 0x18
};

// Memos declaring more than 16 MiB are refused as corrupt instead of decoded.
constexpr int MaximoMemo = 16 * 1024 * 1024;
// A split memo's data must end within one block of this size.
constexpr int TamanhoBlocoMemo = 4096;

quint16 le16(const uchar* p) { return quint16(p[0] | (p[1] << 8)); }
quint32 le32(const uchar* p) { return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24); }

bool tudoZero(const uchar* p, int n)
{
    for (int i = 0; i < n; ++i)
        if (p[i])
            return false;
    return true;
}

// Inteiro gravado em big-endian com o bit de sinal invertido.
qint64 inteiroParadox(const uchar* p, int n)
{
    // Flipping the top bit restores two's complement: 80 00 00 05 reads as 5, and 7F FF FF FF
    // becomes 0xFFFFFFFF, which has the sign bit set and gives 0xFFFFFFFF - 2^32 = -1.
    quint64 v = p[0] ^ 0x80u;
    for (int i = 1; i < n; ++i)
        v = (v << 8) | p[i];
    if (v & (quint64(1) << (n * 8 - 1)))
        return qint64(v) - (qint64(1) << (n * 8)); // negativo em complemento de dois
    return qint64(v);
}

// Double em big-endian: positivos com o bit de sinal ligado, negativos com todos os bits invertidos.
double realParadox(const uchar* p)
{
    quint64 v = 0;
    for (int i = 0; i < 8; ++i)
        v = (v << 8) | p[i];
    // Stored 0xBFF0000000000000 has the sign bit set, which is cleared to give 0x3FF0000000000000
    // = 1.0; stored 0x400FFFFFFFFFFFFF is inverted to 0xBFF0000000000000 = -1.0.
    v = (v & (quint64(1) << 63)) ? (v & ~(quint64(1) << 63)) : ~v;
    double d;
    std::memcpy(&d, &v, sizeof d);
    return d;
}

// Dia 1 é 01/01/0001.
QDate dataParadox(qint64 dias) { return QDate(1, 1, 1).addDays(dias - 1); }

QString textoNaoComum() { return QStringLiteral("não é um arquivo comum"); }

// Abre só arquivo comum: uma fila (FIFO) ou um dispositivo com o nome da
// tabela travaria a leitura ou não teria fim. O descritor é aberto sem
// bloquear e conferido antes de ler qualquer byte.
bool abreArquivoComum(QFile& arquivo, const QString& caminho, QString* motivo)
{
    // O_NONBLOCK keeps open() itself from waiting on a FIFO that has no writer.
    const int fd = ::open(QFile::encodeName(caminho).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *motivo = QStringLiteral("não foi possível abrir (%1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    struct stat st{};
    // fstat checks the descriptor already opened, so the file that passed the check is the one
    // read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        *motivo = textoNaoComum();
        return false;
    }
    // With AutoCloseHandle the QFile closes the descriptor when it closes; if open fails, the
    // descriptor is closed here.
    if (!arquivo.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        *motivo = QStringLiteral("não foi possível abrir (%1)").arg(arquivo.errorString());
        return false;
    }
    return true;
}

// Versões do arquivo .DB: 3 (3.0), 4 (3.5), 5 a 9 (4.x), 10 e 11 (5.x), 12 (7.x).
bool versaoConhecida(int versao) { return versao >= 3 && versao <= 12; }

// Último dia que o banco aceita numa data: 31/12/9999.
const qint64 UltimoDia = QDate(1, 1, 1).daysTo(QDate(9999, 12, 31)) + 1;
constexpr double MilissegundosDia = 86400000.0;

// Every type has a fixed size or range; an unknown type or a mismatched size fails the header
// instead of shifting all later field offsets.
bool tipoConhecido(int tipo, int tamanho)
{
    switch (tipo) {
    case Alfa: return tamanho >= 1 && tamanho <= 255;
    case Data: case Longo: case Hora: case AutoIncremento: return tamanho == 4;
    case Curto: return tamanho == 2;
    case Moeda: case Numero: case DataHora: return tamanho == 8;
    case Logico: return tamanho == 1;
    case Memo: case Blob: case MemoFormatado: case Ole: case Grafico: return tamanho >= 10 && tamanho <= 250;
    case Bcd: return tamanho == 17;
    case Bytes: return tamanho >= 1 && tamanho <= 255;
    default: return false;
    }
}
}

TabelaParadox::~TabelaParadox() = default;

QString TabelaParadox::nomeArquivo() const { return QFileInfo(m_caminho).fileName(); }

bool TabelaParadox::falha(const QString& motivo)
{
    // The message reads "NAME.DB: reason"; returning false lets callers write return falha(...).
    m_erro = QStringLiteral("%1: %2").arg(nomeArquivo(), motivo);
    return false;
}

QVariant TabelaParadox::falhaValor(const Campo& c, const QString& motivo)
{
    // m_linhaAtual counts from 1 as set in proxima, so the line matches the row's position in
    // chain order.
    falha(QStringLiteral("linha %1, campo %2: %3").arg(m_linhaAtual).arg(c.nome, motivo));
    return {};
}

int TabelaParadox::indice(const QString& nome) const
{
    // First case-insensitive match wins; -1 when no field has the name.
    for (int i = 0; i < m_campos.size(); ++i)
        if (m_campos[i].nome.compare(nome, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool TabelaParadox::abre(const QString& caminho)
{
    m_caminho = caminho;
    m_erro.clear();
    QString motivo;
    if (!abreArquivoComum(m_arquivo, caminho, &motivo))
        return falha(motivo);
    m_tamanho = m_arquivo.size();
    // The whole file is mapped; a zero-size file is never mapped, so it fails as empty. m_dados
    // stays valid only while m_arquivo is open.
    m_dados = m_tamanho > 0 ? m_arquivo.map(0, m_tamanho) : nullptr;
    if (!m_dados)
        return falha(QStringLiteral("arquivo vazio ou ilegível"));
    // The chain needs the header, block and record sizes that leCabecalho sets, so it runs only
    // after the header succeeds.
    return leCabecalho() && leCadeia();
}

bool TabelaParadox::leCabecalho()
{
    // The first test short-circuits, so byte 0x39 is read only after 0x58 bytes are known to
    // exist; versions 5 and up need the extended header up to 0x78.
    if (m_tamanho < 0x58 || (m_dados[0x39] >= 5 && m_tamanho < 0x78))
        return falha(QStringLiteral("cabeçalho truncado"));
    const uchar* h = m_dados;
    m_tamanhoRegistro = le16(h + 0x00);
    m_tamanhoCabecalho = le16(h + 0x02);
    const int tipoArquivo = h[0x04];
    const int kb = h[0x05];
    const int numCampos = le16(h + 0x21);
    const int versao = h[0x39];
    // Only file type bytes 0 and 2 are accepted as tables.
    if (tipoArquivo != 0 && tipoArquivo != 2)
        return falha(QStringLiteral("não é uma tabela Paradox (.DB)"));
    if (!versaoConhecida(versao))
        return falha(QStringLiteral("versão de arquivo desconhecida (%1)").arg(versao));
    if (kb < 1 || kb > 32 || m_tamanhoRegistro < 1 || numCampos < 1 || numCampos > 255)
        return falha(QStringLiteral("cabeçalho inválido"));
    // kb = 2 gives 2048-byte blocks; a record must fit in a block after its 6-byte header, so here
    // it can be at most 2042 bytes.
    m_tamanhoBloco = kb * 1024;
    if (m_tamanhoCabecalho > m_tamanho || m_tamanhoRegistro > m_tamanhoBloco - 6)
        return falha(QStringLiteral("cabeçalho inválido ou arquivo truncado"));
    const bool novo = versao >= 5; // 4.x em diante: cabeçalho estendido
    // The password word sits at 0x5C in the extended header and at 0x25 otherwise; any nonzero
    // value refuses the table.
    const quint32 senha = novo ? le32(h + 0x5C) : le32(h + 0x25);
    if (senha != 0)
        return falha(QStringLiteral("tabela protegida por senha"));
    // The code page is stored only in the extended header; 0 or absent means 1252.
    m_pagina = novo ? le16(h + 0x6A) : 0;
    if (m_pagina == 0)
        m_pagina = 1252;
    if (!PaginasCodigo::suportada(m_pagina))
        return falha(QStringLiteral("página de código %1 não suportada").arg(m_pagina));

    // Field descriptors follow the header, two bytes each: type, then size.
    qint64 pos = novo ? 0x78 : 0x58;
    const qint64 limite = m_tamanhoCabecalho;
    if (pos + numCampos * 2 > limite)
        return falha(QStringLiteral("cabeçalho truncado"));
    m_campos.clear();
    int deslocamento = 0;
    for (int i = 0; i < numCampos; ++i) {
        Campo c;
        c.tipo = h[pos + i * 2];
        c.tamanho = h[pos + i * 2 + 1];
        // Offsets accumulate in field order: an Alfa of 10 and a Longo of 4 get offsets 0 and 10
        // and a 14-byte record.
        c.deslocamento = deslocamento;
        if (!tipoConhecido(c.tipo, c.tamanho))
            return falha(QStringLiteral("campo %1 de tipo desconhecido").arg(i + 1));
        deslocamento += c.tamanho;
        m_campos << c;
    }
    if (deslocamento != m_tamanhoRegistro)
        return falha(QStringLiteral("tamanho do registro não confere com os campos"));
    // Ponteiro do nome da tabela, um ponteiro por campo, o nome da tabela e os nomes dos campos.
    pos += numCampos * 2 + 4 + numCampos * 4 + (versao >= 0x0C ? 261 : 79);
    for (Campo& c : m_campos) {
        qint64 fim = pos;
        // Names are stored one after another, each ending in a zero byte that must come before the
        // end of the header.
        while (fim < limite && h[fim])
            ++fim;
        if (fim >= limite)
            return falha(QStringLiteral("nomes dos campos truncados"));
        c.nome = PaginasCodigo::decodifica(reinterpret_cast<const char*>(h + pos), int(fim - pos), m_pagina);
        pos = fim + 1;
    }
    return true;
}

bool TabelaParadox::leCadeia()
{
    const uchar* h = m_dados;
    // Declared row count at 0x06, blocks in use at 0x0C and the first block of the chain at 0x0E.
    const int declarados = int(le32(h + 0x06));
    const int numBlocos = le16(h + 0x0C);
    int bloco = le16(h + 0x0E);
    // Every declared block must lie inside the file, so the later per-block checks only have to
    // test the chain.
    if (m_tamanhoCabecalho + qint64(numBlocos) * m_tamanhoBloco > m_tamanho)
        return falha(QStringLiteral("arquivo truncado: %1 blocos declarados").arg(numBlocos));
    m_blocos.clear();
    QSet<int> vistos;
    qint64 linhas = 0;
    // A cadeia é percorrida mesmo quando o cabeçalho declara zero linhas:
    // a contagem dos blocos é que confirma uma tabela vazia.
    while (bloco != 0) {
        // Blocks are numbered from 1; meeting one already visited means the chain loops.
        if (bloco < 1 || bloco > numBlocos || vistos.contains(bloco))
            return falha(QStringLiteral("cadeia de blocos inválida (bloco %1)").arg(bloco));
        vistos.insert(bloco);
        const qint64 inicio = m_tamanhoCabecalho + qint64(bloco - 1) * m_tamanhoBloco;
        if (inicio + 6 > m_tamanho)
            return falha(QStringLiteral("arquivo truncado no bloco %1").arg(bloco));
        // Signed offset of the last record in the block, relative to the data after the 6-byte
        // header; minus the record size means an empty block.
        const int ultimo = qint16(le16(m_dados + inicio + 4));
        // The offset must be a multiple of the record size and the last record must fit: with
        // 14-byte records, 28 is valid and gives 3 rows, while 20 is rejected.
        if (ultimo < -m_tamanhoRegistro || (ultimo + m_tamanhoRegistro) % m_tamanhoRegistro != 0
            || 6 + ultimo + m_tamanhoRegistro > m_tamanhoBloco)
            return falha(QStringLiteral("bloco %1 corrompido").arg(bloco));
        // With 14-byte records, ultimo 28 gives (28 + 14) / 14 = 3 rows and ultimo -14 gives 0.
        const int n = (ultimo + m_tamanhoRegistro) / m_tamanhoRegistro;
        if (inicio + 6 + qint64(n) * m_tamanhoRegistro > m_tamanho)
            return falha(QStringLiteral("arquivo truncado no bloco %1").arg(bloco));
        if (n > 0)
            m_blocos << Bloco{inicio + 6, n};
        linhas += n;
        // The next block number is at +0; 0 ends the chain.
        bloco = le16(m_dados + inicio);
    }
    // A table is accepted only when the rows found along the chain equal the header's count,
    // including a count of zero.
    if (linhas != declarados)
        return falha(QStringLiteral("o cabeçalho declara %1 linhas e os blocos têm %2").arg(declarados).arg(linhas));
    m_totalLinhas = int(linhas);
    reinicia();
    return true;
}

void TabelaParadox::reinicia()
{
    m_linhaAtual = 0;
    m_blocoAtual = 0;
    m_linhaNoBloco = 0;
}

bool TabelaParadox::proxima(QVector<QVariant>* valores)
{
    // Returns false at the end of the rows and on any earlier error, since a failed field leaves
    // m_erro set.
    if (!m_erro.isEmpty() || m_blocoAtual >= m_blocos.size())
        return false;
    ++m_linhaAtual;
    const Bloco& b = m_blocos[m_blocoAtual];
    const uchar* reg = m_dados + b.inicio + qint64(m_linhaNoBloco) * m_tamanhoRegistro;
    // The cursor moves before the fields are decoded, so a field error still leaves the next call
    // past this row.
    if (++m_linhaNoBloco >= b.linhas) {
        ++m_blocoAtual;
        m_linhaNoBloco = 0;
    }
    valores->resize(m_campos.size());
    for (int i = 0; i < m_campos.size(); ++i) {
        (*valores)[i] = leValor(m_campos[i], reg + m_campos[i].deslocamento);
        // Stops at the first field that fails; the remaining values are left unset.
        if (!m_erro.isEmpty())
            return false;
    }
    return true;
}

QVariant TabelaParadox::leValor(const Campo& c, const uchar* p)
{
    switch (c.tipo) {
    case Alfa: {
        int n = 0;
        // Text ends at the first zero byte or the field width; a field starting with zero is null.
        while (n < c.tamanho && p[n])
            ++n;
        if (n == 0)
            return {};
        return PaginasCodigo::decodifica(reinterpret_cast<const char*>(p), n, m_pagina);
    }
    case Memo:
    case MemoFormatado:
        return leMemo(c, p);
    case Bytes:
        // An all-zero byte field is null; otherwise all bytes are kept, including zeros.
        return tudoZero(p, c.tamanho) ? QVariant() : QVariant(QByteArray(reinterpret_cast<const char*>(p), c.tamanho));
    case Blob: case Ole: case Grafico: case Bcd:
        return {}; // a importação não usa estes tipos
    default:
        break;
    }
    // All-zero bytes are the null value for the remaining types and must be caught here:
    // inteiroParadox would read 00 00 00 00 as 0x80000000, i.e. -2^31.
    if (tudoZero(p, c.tamanho))
        return {};
    switch (c.tipo) {
    case Data: {
        const qint64 dias = inteiroParadox(p, 4);
        // Days run from 1 to UltimoDia; 0 or negative values and days after 31/12/9999 stop the
        // read.
        if (dias < 1 || dias > UltimoDia)
            return falhaValor(c, QStringLiteral("data fora do intervalo (dia %1)").arg(dias));
        return dataParadox(dias);
    }
    case Curto: case Longo: case AutoIncremento: return int(inteiroParadox(p, c.tamanho));
    case Moeda: case Numero: return realParadox(p);
    // A logical stores 0x80 for false; any other nonzero byte is true.
    case Logico: return p[0] != 0x80;
    case Hora: {
        const qint64 ms = inteiroParadox(p, 4);
        // The time must fall within one day, 0 to 86399999 ms.
        if (ms < 0 || ms >= qint64(MilissegundosDia))
            return falhaValor(c, QStringLiteral("hora fora do intervalo (%1 ms)").arg(ms));
        return QTime(0, 0).addMSecs(int(ms));
    }
    case DataHora: {
        // Convertido para inteiro só depois de conferido: fora do intervalo a conversão não é definida.
        const double ms = realParadox(p);
        // Accepted values start at the beginning of day 1 and end before day UltimoDia + 1.
        if (!std::isfinite(ms) || ms < MilissegundosDia || ms >= double(UltimoDia + 1) * MilissegundosDia)
            return falhaValor(c, QStringLiteral("data e hora fora do intervalo (%1 ms)").arg(ms, 0, 'g', 17));
        // 2 days plus one hour (176400000 ms) gives dias 2, i.e. 02/01/0001, with 3600000 ms left,
        // i.e. 01:00.
        const qint64 dias = qint64(ms / MilissegundosDia);
        return QDateTime(dataParadox(dias), QTime(0, 0).addMSecs(int(ms - double(dias) * MilissegundosDia)));
    }
    default:
        return {};
    }
}

QString TabelaParadox::localiza(const QString& pasta, const QString& nome)
{
    const QDir dir(pasta);
    // The exact name is tried first, then a case-insensitive match among all files including
    // hidden and system ones; with no match the name is returned as given so the caller's open
    // reports it missing.
    if (dir.exists(nome))
        return dir.filePath(nome);
    const QStringList todos = dir.entryList(QDir::Files | QDir::System | QDir::Hidden);
    for (const QString& f : todos)
        if (f.compare(nome, Qt::CaseInsensitive) == 0)
            return dir.filePath(f);
    return dir.filePath(nome);
}

QString TabelaParadox::recusaNaoComum(const QString& caminho)
{
    struct stat st{};
    // A missing path or a regular file gives no refusal; only an existing entry of another kind is
    // refused.
    if (::stat(QFile::encodeName(caminho).constData(), &st) != 0 || S_ISREG(st.st_mode))
        return {};
    return QStringLiteral("%1: %2").arg(QFileInfo(caminho).fileName(), textoNaoComum());
}

bool TabelaParadox::abreMemos(const Campo& c)
{
    // Only one attempt is made per table; later calls return whether the mapping exists without
    // recording the error again.
    if (m_memoAberto)
        return m_dadosMemo != nullptr;
    m_memoAberto = true;
    const QFileInfo tabela(m_caminho);
    // The memo file shares the table's base name: "CLIENTES.DB" looks for "CLIENTES.MB" in the
    // same folder, case-insensitively.
    const QString caminho = localiza(tabela.absolutePath(), tabela.completeBaseName() + QStringLiteral(".MB"));
    QString motivo;
    if (!QFileInfo::exists(caminho)) {
        falhaValor(c, QStringLiteral("arquivo de memos (.MB) não encontrado"));
        return false;
    }
    if (!abreArquivoComum(m_memos, caminho, &motivo)) {
        falhaValor(c, QStringLiteral("arquivo de memos %1: %2").arg(QFileInfo(caminho).fileName(), motivo));
        return false;
    }
    m_tamanhoMemo = m_memos.size();
    m_dadosMemo = m_tamanhoMemo > 0 ? m_memos.map(0, m_tamanhoMemo) : nullptr;
    if (!m_dadosMemo) {
        falhaValor(c, QStringLiteral("arquivo de memos %1 vazio ou ilegível").arg(QFileInfo(caminho).fileName()));
        return false;
    }
    return true;
}

QVariant TabelaParadox::leMemo(const Campo& c, const uchar* p)
{
    // A memo field keeps the memo's first tamanho - 10 bytes, then a 4-byte address and a 4-byte
    // length in its last 10 bytes.
    const int inicial = c.tamanho - 10;
    const uchar* ponteiro = p + inicial;
    const quint32 endereco = le32(ponteiro);
    const qint64 tamanho = le32(ponteiro + 4);
    if (tudoZero(p, c.tamanho))
        return {};
    auto texto = [this](const uchar* d, qint64 n) {
        return QVariant(PaginasCodigo::decodifica(reinterpret_cast<const char*>(d), int(n), m_pagina));
    };
    if (tamanho > MaximoMemo)
        return falhaValor(c, QStringLiteral("memo com tamanho inválido (%1 bytes)").arg(tamanho));
    // Address 0 means the whole memo is stored in the record, so it cannot be longer than the
    // leading part.
    if (endereco == 0) {
        // Memo curto: inteiro dentro do registro.
        if (tamanho > inicial)
            return falhaValor(c, QStringLiteral("memo de %1 bytes sem bloco no .MB").arg(tamanho));
        return texto(p, tamanho);
    }
    if (!abreMemos(c))
        return {};
    // The high 24 bits give the block's position in the .MB and the low byte the item: address
    // 0x00001203 is position 4608, item 3.
    const qint64 bloco = endereco & 0xFFFFFF00u;
    const int item = int(endereco & 0xFFu);
    auto corrompido = [&] {
        return falhaValor(c, QStringLiteral("memo aponta para fora do .MB ou para um bloco inválido "
                                            "(posição %1, item %2, %3 bytes)").arg(bloco).arg(item).arg(tamanho));
    };
    // Todo byte lido do bloco fica dentro do mapeamento: o cabeçalho do bloco
    // (12 bytes) e, no repartido, a tabela de 64 entradas de 5 bytes.
    constexpr qint64 CabecalhoBloco = 12;
    constexpr qint64 TabelaItens = 64 * 5;
    if (bloco + CabecalhoBloco > m_tamanhoMemo)
        return corrompido();
    const uchar* b = m_dadosMemo + bloco;
    // Item 0xFF marks a block holding a single memo, whose stored length must equal the record's
    // length.
    if (item == 0xFF) {
        // Bloco de um memo só: tipo 2, tamanho em +3, dados em +9.
        if (b[0] != 2 || le32(b + 3) != quint32(tamanho) || bloco + 9 + tamanho > m_tamanhoMemo)
            return corrompido();
        return texto(b + 9, tamanho);
    }
    // Bloco repartido: tipo 3, tabela de 64 entradas de 5 bytes a partir de +12.
    if (b[0] != 3 || item >= 64 || bloco + CabecalhoBloco + TabelaItens > m_tamanhoMemo)
        return corrompido();
    const uchar* entrada = b + CabecalhoBloco + item * 5;
    // Entry bytes count 16-byte units: bytes 0x15 and 0x02 give a start of 336 and room for 32
    // bytes.
    const qint64 inicio = qint64(entrada[0]) * 16;
    const qint64 capacidade = qint64(entrada[1]) * 16;
    // The data must start after the 12 + 320 = 332 bytes of block header and item table, fit the
    // item's room and end within the 4096-byte block and the file.
    if (inicio < CabecalhoBloco + TabelaItens || tamanho > capacidade || inicio + tamanho > TamanhoBlocoMemo
        || bloco + inicio + tamanho > m_tamanhoMemo)
        return corrompido();
    return texto(b + inicio, tamanho);
}
