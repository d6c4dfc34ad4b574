/*
 * Streams gzip compression and decompression through ISA-L with fixed working buffers.
 * GravadorGzip feeds each call's input to isal_deflate, writes every output buffer it fills to the
 * device and hashes the compressed bytes; after one failure it stays closed. GravadorGzipParalelo
 * runs that writer on a worker thread fed by a bounded queue, and after joining the thread it
 * finishes the stream in the caller's thread. descompactaGzip reads the device chunk by chunk and
 * hands the inflated output to a callback until the gzip end block.
 */
#include "core/Gzip.h"

#include <QIODevice>

#include <memory>

namespace {
// 1 << 18 = 262144 bytes, used for the deflate output and the read buffer; inflate output uses
// four times that.
constexpr int Bloco = 1 << 18;
}

GravadorGzip::GravadorGzip(QIODevice* destino)
    : m_destino(destino), m_memoriaNivel(ISAL_DEF_LVL1_DEFAULT, Qt::Uninitialized), m_saida(Bloco, Qt::Uninitialized)
{
    isal_deflate_init(&m_z);
    m_z.level = 1;
    m_z.level_buf = reinterpret_cast<uint8_t*>(m_memoriaNivel.data());
    // Level 1 needs its own work buffer, sized at the library's default for that level.
    m_z.level_buf_size = uint32_t(m_memoriaNivel.size());
    m_z.gzip_flag = IGZIP_GZIP;
    m_aberto = true;
}

GravadorGzip::~GravadorGzip() = default;

bool GravadorGzip::comprime(const char* dados, qint64 tamanho, bool fim)
{
    m_z.next_in = reinterpret_cast<uint8_t*>(const_cast<char*>(dados));
    m_z.avail_in = uint32_t(tamanho);
    m_z.end_of_stream = fim ? 1 : 0;
    do {
        m_z.next_out = reinterpret_cast<uint8_t*>(m_saida.data());
        m_z.avail_out = uint32_t(m_saida.size());
        if (isal_deflate(&m_z) != COMP_OK) {
            m_erro = QStringLiteral("falha na compactação");
            m_aberto = false;
            return false;
        }
        // Bytes produced this round; when avail_out is zero the buffer came back full and more
        // output may be waiting.
        const qint64 n = m_saida.size() - m_z.avail_out;
        if (n > 0 && m_destino->write(m_saida.constData(), n) != n) {
            m_erro = m_destino->errorString();
            m_aberto = false;
            return false;
        }
        // The hash covers the compressed bytes as they were written, so it describes the output
        // file and not the input data.
        m_hash.adiciona(m_saida.constData(), n);
    } while (m_z.avail_in > 0 || m_z.avail_out == 0 || (fim && m_z.internal_state.state != ZSTATE_END));
    return true;
}

bool GravadorGzip::escreve(const char* dados, qint64 tamanho)
{
    return m_aberto && comprime(dados, tamanho, false);
}

bool GravadorGzip::termina()
{
    return m_aberto && comprime(nullptr, 0, true);
}

GravadorGzipParalelo::GravadorGzipParalelo(QIODevice* destino) : m_gz(destino)
{
    m_thread = std::thread([this] { trabalha(); });
}

GravadorGzipParalelo::~GravadorGzipParalelo()
{
    {
        std::lock_guard<std::mutex> t(m_trava);
        m_fim = true;
        // Destroying the writer without termina drops the queued pieces; the worker then sees
        // m_fim with an empty queue and exits.
        m_fila.clear();
    }
    m_mudou.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void GravadorGzipParalelo::trabalha()
{
    for (;;) {
        QByteArray pedaco;
        {
            std::unique_lock<std::mutex> t(m_trava);
            m_mudou.wait(t, [this] { return !m_fila.empty() || m_fim; });
            // Exits only when the queue is empty, so after termina sets m_fim the pieces still
            // queued are compressed first.
            if (m_fila.empty())
                break;
            pedaco = std::move(m_fila.front());
            m_fila.pop_front();
        }
        // Wakes a producer that is waiting for room in the queue.
        m_mudou.notify_all();
        if (!m_gz.escreve(pedaco.constData(), pedaco.size())) {
            std::lock_guard<std::mutex> t(m_trava);
            // With the queue cleared and m_falhou set, a blocked escreve wakes on the final notify
            // and returns false.
            m_falhou = true;
            m_fila.clear();
            break;
        }
    }
    m_mudou.notify_all();
}

bool GravadorGzipParalelo::escreve(QByteArray dados)
{
    std::unique_lock<std::mutex> t(m_trava);
    // Fila curta: a leitura espera a gravação em vez de acumular o dump na memória.
    m_mudou.wait(t, [this] { return m_fila.size() < 16 || m_falhou; });
    if (m_falhou)
        return false;
    m_fila.push_back(std::move(dados));
    t.unlock();
    m_mudou.notify_all();
    return true;
}

bool GravadorGzipParalelo::termina()
{
    {
        std::lock_guard<std::mutex> t(m_trava);
        m_fim = true;
    }
    m_mudou.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    if (m_falhou)
        return false;
    // The trailer is written only after the join, so no other thread touches the stream.
    return m_gz.termina();
}

QString GravadorGzipParalelo::erro() const
{
    std::lock_guard<std::mutex> t(m_trava);
    return m_gz.erro();
}

bool descompactaGzip(QIODevice* origem, const std::function<bool(const char*, qint64)>& recebe, QString* erro)
{
    auto z = std::make_unique<inflate_state>();
    isal_inflate_init(z.get());
    z->crc_flag = ISAL_GZIP;  // lê o cabeçalho e confere o CRC e o tamanho do fim do gzip
    QByteArray entrada(Bloco, Qt::Uninitialized);
    QByteArray saida(4 * Bloco, Qt::Uninitialized);
    bool ok = true;
    while (ok && z->block_state != ISAL_BLOCK_FINISH) {
        const qint64 lidos = origem->read(entrada.data(), entrada.size());
        if (lidos < 0) {
            *erro = origem->errorString();
            return false;
        }
        // The device ended before ISAL_BLOCK_FINISH, so the stream was cut short.
        if (lidos == 0) {
            *erro = QStringLiteral("arquivo truncado (o fim da compactação não foi encontrado)");
            return false;
        }
        z->next_in = reinterpret_cast<uint8_t*>(entrada.data());
        z->avail_in = uint32_t(lidos);
        // Repete enquanto há entrada ou a saída encheu (resta saída pendente).
        do {
            z->next_out = reinterpret_cast<uint8_t*>(saida.data());
            z->avail_out = uint32_t(saida.size());
            const int r = isal_inflate(z.get());
            if (r < 0) {
                *erro = r == ISAL_INCORRECT_CHECKSUM ? QStringLiteral("arquivo danificado (CRC do gzip não confere)")
                                                     : QStringLiteral("arquivo danificado (dados compactados inválidos)");
                return false;
            }
            const qint64 n = saida.size() - z->avail_out;
            if (n > 0 && !recebe(saida.constData(), n)) {
                *erro = QStringLiteral("leitura interrompida");
                // Ends both loops; the function then returns false with this message.
                ok = false;
            }
        } while (ok && z->block_state != ISAL_BLOCK_FINISH && (z->avail_in > 0 || z->avail_out == 0));
    }
    return ok;
}
