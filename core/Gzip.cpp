#include "core/Gzip.h"

#include <QIODevice>

namespace {
constexpr int Bloco = 1 << 18;
}

GravadorGzip::GravadorGzip(QIODevice* destino, int nivel) : m_destino(destino), m_saida(Bloco, Qt::Uninitialized)
{
    // 15 + 16: janela de 32 KiB com cabeçalho e CRC do gzip.
    m_aberto = deflateInit2(&m_z, nivel, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    if (!m_aberto)
        m_erro = QStringLiteral("falha ao iniciar a compactação");
}

GravadorGzip::~GravadorGzip()
{
    if (m_aberto)
        deflateEnd(&m_z);
}

bool GravadorGzip::comprime(int modo)
{
    int r = Z_OK;
    do {
        m_z.next_out = reinterpret_cast<Bytef*>(m_saida.data());
        m_z.avail_out = uInt(m_saida.size());
        r = deflate(&m_z, modo);
        if (r == Z_STREAM_ERROR) {
            m_erro = QStringLiteral("falha na compactação");
            return false;
        }
        const qint64 n = m_saida.size() - m_z.avail_out;
        if (n > 0 && m_destino->write(m_saida.constData(), n) != n) {
            m_erro = m_destino->errorString();
            return false;
        }
        m_hash.addData(QByteArrayView(m_saida.constData(), n));
    } while (m_z.avail_out == 0 || (modo == Z_FINISH && r != Z_STREAM_END));
    return true;
}

bool GravadorGzip::escreve(const char* dados, qint64 tamanho)
{
    if (!m_aberto)
        return false;
    m_z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dados));
    m_z.avail_in = uInt(tamanho);
    return comprime(Z_NO_FLUSH);
}

bool GravadorGzip::termina()
{
    if (!m_aberto)
        return false;
    m_z.next_in = nullptr;
    m_z.avail_in = 0;
    return comprime(Z_FINISH);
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
            if (m_fila.empty())
                break;
            pedaco = std::move(m_fila.front());
            m_fila.pop_front();
        }
        m_mudou.notify_all();
        if (!m_gz.escreve(pedaco.constData(), pedaco.size())) {
            std::lock_guard<std::mutex> t(m_trava);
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
    return m_gz.termina();
}

QString GravadorGzipParalelo::erro() const
{
    std::lock_guard<std::mutex> t(m_trava);
    return m_gz.erro();
}

bool descompactaGzip(QIODevice* origem, const std::function<bool(const char*, qint64)>& recebe, QString* erro)
{
    z_stream z{};
    if (inflateInit2(&z, 15 + 16) != Z_OK) {
        *erro = QStringLiteral("falha ao iniciar a descompactação");
        return false;
    }
    QByteArray entrada(Bloco, Qt::Uninitialized);
    QByteArray saida(4 * Bloco, Qt::Uninitialized);
    int r = Z_OK;
    bool ok = true;
    while (ok && r != Z_STREAM_END) {
        const qint64 lidos = origem->read(entrada.data(), entrada.size());
        if (lidos < 0) {
            *erro = origem->errorString();
            ok = false;
            break;
        }
        if (lidos == 0) {
            *erro = QStringLiteral("arquivo truncado (o fim da compactação não foi encontrado)");
            ok = false;
            break;
        }
        z.next_in = reinterpret_cast<Bytef*>(entrada.data());
        z.avail_in = uInt(lidos);
        // Repete enquanto há entrada ou a saída encheu (resta saída pendente).
        do {
            z.next_out = reinterpret_cast<Bytef*>(saida.data());
            z.avail_out = uInt(saida.size());
            r = inflate(&z, Z_NO_FLUSH);
            if (r != Z_OK && r != Z_STREAM_END && r != Z_BUF_ERROR) {
                *erro = QStringLiteral("arquivo danificado (%1)").arg(QString::fromLatin1(z.msg ? z.msg : "erro de dados"));
                ok = false;
                break;
            }
            const qint64 n = saida.size() - z.avail_out;
            if (n > 0 && !recebe(saida.constData(), n)) {
                *erro = QStringLiteral("leitura interrompida");
                ok = false;
            }
        } while (ok && r != Z_STREAM_END && (z.avail_in > 0 || z.avail_out == 0));
    }
    inflateEnd(&z);
    return ok;
}
