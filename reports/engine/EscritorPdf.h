#pragma once
// PDF escrito direto do modelo de página, uma página de cada vez: cada texto
// é um operador de texto em fonte TrueType simples (WinAnsi, que cobre o
// português) ou, para os demais caracteres, em fonte composta com glifos e
// mapa ToUnicode; as fontes entram no fim, só com os glifos usados. Só as
// listas de objetos e o que as fontes usaram ficam na memória.
#include "reports/engine/Documento.h"
#include "reports/engine/PreRenderizador.h"

#include <memory>

class QIODevice;

namespace rel {

class EscritorPdf {
public:
    // `nivel`: 0, o padrão, é o deflate rápido da ISA-L (mais rápido que o
    // nível 1 do zlib e com arquivo menor); 1 a 9, a compressão do zlib.
    static constexpr int kDeflateRapido = 0;
    explicit EscritorPdf(QIODevice& saida, int nivel = kDeflateRapido);
    ~EscritorPdf();
    EscritorPdf(const EscritorPdf&) = delete;
    EscritorPdf& operator=(const EscritorPdf&) = delete;

    // Falso (e `erro()`) quando a escrita no dispositivo falha; depois de uma
    // falha as chamadas seguintes não escrevem nada e devolvem falso.
    bool comeca(const QString& titulo);
    bool escreve(const Pagina& pagina);
    bool termina();
    QString erro() const;
    int paginas() const;

private:
    struct Dados;
    std::unique_ptr<Dados> d;
};

// Receptor do pré-renderizador que grava cada página assim que ela fecha.
class PdfEmFluxo : public ReceptorPaginas {
public:
    explicit PdfEmFluxo(EscritorPdf& pdf) : m_pdf(pdf) {}
    void recebe(Pagina&& pagina) override
    {
        if (m_ok)
            m_ok = m_pdf.escreve(pagina);
    }
    // uma escrita falhou: não adianta montar as páginas seguintes
    bool interrompe() const override { return !m_ok; }

private:
    EscritorPdf& m_pdf;
    bool m_ok = true;
};

} // namespace rel
